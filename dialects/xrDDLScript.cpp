#include "dialects/xrDDLScript.h"

#include "database/xrFDUtils.h"
#include "platform/rtl/rtlStrUtils.h"

QString DDLSectionLine(const QString& Title, TDDLCommentStyle Style)
{
    if (Style == TDDLCommentStyle::Block)
        return QStringLiteral("/* ") + Title + QStringLiteral(" */\r\n");
    return QStringLiteral("-- ") + Title + QStringLiteral("\r\n");
}

QString DDLDropText(const QString& Statement, bool CommentOut, bool AlwaysBlock)
{
    QString text = Statement;
    if (CommentOut) {
        const bool spansLines = text.contains(u'\r') || text.contains(u'\n');
        text = spansLines || AlwaysBlock ? QStringLiteral("/* ") + text + QStringLiteral(" */")
                                         : QStringLiteral("-- ") + text;
    }
    return text + QStringLiteral("\r\n");
}

QString JoinColumnBlock(const QStringList& Lines)
{
    return Lines.isEmpty() ? QString() : Lines.join(QStringLiteral(",\r\n")) + QStringLiteral("\r\n");
}

void AppendConstraintStatement(QString& Script, QString& Statement, QString& Body, const QString* List1,
                               const QString* List2, bool Inline)
{
    const std::pair<const char16_t*, const QString*> lists[] = {{u"%List1", List1}, {u"%List2", List2}};
    for (const auto& [placeholder, list] : lists) {
        if (!list)
            continue;
        Statement = rtl::StringReplace(Statement, QString::fromUtf16(placeholder), *list, rtl::ReplaceFlag::None);
        Body = rtl::StringReplace(Body, QString::fromUtf16(placeholder), *list, rtl::ReplaceFlag::None);
    }
    if (Inline && !Script.isEmpty())
        Script += QStringLiteral(",\r\n");
    Script += Statement;
    Statement.clear();
}

TIndexSelection IndexSelectionOf(qint64 Number)
{
    switch (Number) {
    case 1: return TIndexSelection::PrimaryKey;
    case 2: return TIndexSelection::AllButPrimaryKey;
    case 3: return TIndexSelection::NonUnique;
    default: return TIndexSelection::All;
    }
}

QString DDLConstraintBody(const TDDLConstraint& Constraint)
{
    if (Constraint.Kind == u"p")
        return QStringLiteral("PRIMARY KEY (") + Constraint.Columns + u')';
    if (Constraint.Kind == u"u")
        return QStringLiteral("UNIQUE (") + Constraint.Columns + u')';
    if (Constraint.Kind == u"c")
        return Constraint.Check;
    QString body = QStringLiteral("FOREIGN KEY (") + Constraint.Columns + QStringLiteral(") REFERENCES ") +
                   Constraint.RefTable + QStringLiteral(" (") + Constraint.RefColumns + u')';
    if (Constraint.DeleteRule != u"RESTRICT")
        body += QStringLiteral(" ON DELETE ") + Constraint.DeleteRule;
    if (Constraint.UpdateRule != u"RESTRICT")
        body += QStringLiteral(" ON UPDATE ") + Constraint.UpdateRule;
    return body;
}

TDBConstraintAttr DDLConstraintRecord(const TDDLConstraint& Constraint)
{
    TDBConstraintAttr attr;
    attr.ConstraintName = Constraint.Name;
    attr.ConstraintType = Constraint.Kind;
    attr.Expression = DDLConstraintBody(Constraint);
    attr.Columns = Constraint.Columns;
    attr.Enabled = true;
    if (Constraint.Kind == u"f") {
        attr.FKRefTable = Constraint.RefTableName;
        attr.FKRefColumns = Constraint.RefColumns;
        attr.FKModifyAction = Constraint.UpdateRule;
        attr.FKDeleteAction = Constraint.DeleteRule;
    }
    return attr;
}

void AppendConstraintStatement(QString& Result, const QString& Statement, bool Inline, const QString& Terminator)
{
    if (!Inline) {
        Result += Statement + Terminator + QStringLiteral("\r\n");
        return;
    }
    if (!Result.isEmpty())
        Result += QStringLiteral(",\r\n");
    Result += Statement;
}

QString CannotExtractDDLText()
{
    return QStringLiteral("/* Cannot extract DDL */\r\n");
}

bool RunGuardedSection(QString& Script, rtl::TDataSet& Dataset,
                       std::initializer_list<std::function<void()>> Attempts)
{
    for (const std::function<void()>& attempt : Attempts) {
        try {
            attempt();
            return true;
        } catch (const std::exception&) {
            // The next attempt is a fallback query of the same section.
        }
    }
    AppendCannotExtractDDL(Script, Dataset);
    return false;
}

void ClearPendingQuery(rtl::TDataSet& Dataset)
{
    try {
        SetQuerySQLText(QString(), Dataset);
    } catch (const std::exception&) {
        // Clearing a closed query's text cannot fail in a way the script could show.
    }
}

void AppendCannotExtractDDL(QString& Script, rtl::TDataSet& Dataset)
{
    Script += CannotExtractDDLText();
    ClearPendingQuery(Dataset);
}
