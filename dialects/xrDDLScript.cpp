#include "dialects/xrDDLScript.h"

#include "database/xrFDUtils.h"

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
