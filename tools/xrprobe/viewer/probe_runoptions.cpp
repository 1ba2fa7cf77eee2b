// The command line's SQL parameter lists as the run hands them to the datasets.

#include "tools/xrprobe/Probe.h"
#include "viewer/core/RunOptions.h"
#include "viewer/core/SQLMacros.h"

// (names, values, types): one line per parameter, name, type, value and null flag.
XRPROBE(ParseSQLParamLists)
{
    probe::Lines out;
    for (const TxrSQLParam& p : ParseSQLParamLists(args.text(0), args.text(1), args.text(2), CommandLineListSeparator))
        out.add(QStringList{p.Name, FieldTypeToStr(p.Datatype), p.Value,
                            p.IsNull ? QStringLiteral("True") : QStringLiteral("False")});
    return out;
}

// (database kind, name, name list, value list): the macro's value in a command-line run
// with those lists, or "not found" (nobody is asked: the probe runs unattended).
XRPROBE(GetSQLMacroValue)
{
    const QStringList arguments = {QStringLiteral("/sqlmacronames=") + args.text(2),
                                   QStringLiteral("/sqlmacrovalues=") + args.text(3)};
    QString value;
    if (!GetSQLMacroValue(StrToDBDrv(args.text(0)), args.text(1), value, arguments, true))
        return QStringLiteral("not found");
    return value;
}
