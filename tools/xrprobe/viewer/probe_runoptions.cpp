// The command line's SQL parameter lists as the run hands them to the datasets.

#include "tools/xrprobe/Probe.h"
#include "viewer/core/RunOptions.h"

// (names, values, types): one line per parameter, name, type, value and null flag.
XRPROBE(ParseSQLParamLists)
{
    probe::Lines out;
    for (const TxrSQLParam& p : ParseSQLParamLists(args.text(0), args.text(1), args.text(2), CommandLineListSeparator))
        out.add(QStringList{p.Name, FieldTypeToStr(p.Datatype), p.Value,
                            p.IsNull ? QStringLiteral("True") : QStringLiteral("False")});
    return out;
}
