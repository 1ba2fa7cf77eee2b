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
