// The SQL scanner and SQL text services. The database kind is given by its code text
// ("POSTGRESQL", "MYSQL", ...; an empty text is the generic kind).

#include "tools/xrprobe/Probe.h"

#include "xrcommon/xrSQLParser.h"
#include "xrcommon/xrSQLReservedWords.h"

namespace {

TDBDrv kindArg(const probe::Args& args, int i)
{
    const QString text = args.text(i);
    return text.isEmpty() ? ddBdeStd : StrToDBDrv(text);
}

} // namespace

// Arguments: kind, SQL, then optionally token kind (0 all, 6 parameters, 7 markers...),
// no duplicates, keep comments (on when not given), keep blanks, mode, offset, maximum
// count. One line per token: kind, offset and text, a parameter's type note in
// brackets; with blanks kept, the blanks follow after a TAB.
XRPROBE(GetSQLTokens)
{
    const auto flag = [&](int i) { return args.has(i) && args.boolean(i); };
    const auto number = [&](int i) { return args.has(i) ? static_cast<int>(args.integer(i)) : 0; };
    const bool keepBlanks = flag(5);
    const bool keepComments = args.has(4) ? flag(4) : true;
    const TSQLTokens tokens = GetSQLTokens(args.text(1), kindArg(args, 0),
                                           {.TokenType = static_cast<char16_t>(number(2)),
                                            .NoDuplicates = flag(3),
                                            .KeepComments = keepComments,
                                            .KeepBlanks = keepBlanks,
                                            .Mode = static_cast<TSQLTokensMode>(number(6)),
                                            .Offset = number(7),
                                            .MaxCount = number(8)});
    probe::Lines out;
    for (const TSQLToken& t : tokens) {
        QString line = QStringLiteral("%1 %2 %3").arg(int(t.TokenType)).arg(t.Offset).arg(t.TokenString);
        if (!t.AddData.isEmpty())
            line += QStringLiteral(" [%1]").arg(t.AddData);
        out.add(keepBlanks ? QStringList{line, t.BlanksBeforeToken} : QStringList{line});
    }
    return out;
}

XRPROBE(GetSQLStatementKind)
{
    return static_cast<qint64>(GetSQLStatementKind(args.text(1), kindArg(args, 0)));
}

XRPROBE(RemoveSQLComments)
{
    return RemoveSQLComments(args.text(1), kindArg(args, 0));
}

// Prints the SQL and the tail.
XRPROBE(StripOrderByClause)
{
    QString tail;
    const QString sql = StripOrderByClause(args.text(1), kindArg(args, 0), tail);
    return QStringList{sql, tail};
}

// Arguments: word, kind.
XRPROBE(IsSQLReservedWord)
{
    return IsSQLReservedWord(args.text(0), kindArg(args, 1));
}
