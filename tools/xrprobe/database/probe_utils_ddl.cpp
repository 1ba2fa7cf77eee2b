// Between datasets and SQL text: the parameters a statement names. The database kind
// is given by its code text ("POSTGRESQL", "MYSQL", ...; an empty text is the generic
// kind).

#include "database/xrUtils_DDL.h"
#include "tools/xrprobe/Probe.h"

// Arguments: kind, SQL. One line per parameter: name, 0-based offset and length of
// its text, separated by TAB.
XRPROBE(FindSQLParamOccurrences)
{
    const QString kind = args.text(0);
    probe::Lines out;
    for (const rtl::TParamOccurrence& p : FindSQLParamOccurrences(args.text(1), kind.isEmpty() ? ddBdeStd : StrToDBDrv(kind)))
        out.add(QStringList{p.Name, QString::number(p.Offset), QString::number(p.Length)});
    return out;
}
