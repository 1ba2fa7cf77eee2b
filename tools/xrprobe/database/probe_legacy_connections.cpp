// Connection lists of the older form, read and taken over by the current list: one
// line per definition with its name, engine, database kind, database, user and
// whether a password is held (never the password itself).

#include "database/xrDBConnectionList.h"
#include "database/xrLegacyConnections.h"
#include "tools/xrprobe/Probe.h"

XRPROBE(ReadLegacyConnectionList)
{
    TxrDBInfoList legacy;
    legacy.LoadFromFile(args.text(0));
    TDBConnectionInfoList list;
    list.Assign(&legacy);
    probe::Lines lines;
    for (int i = 0; i < list.Count(); ++i) {
        const TDBConnectionInfo* info = list.Items(i);
        lines.add(QStringList{info->Name(), DbEngineToStr(info->DBInterface()), DBDrvToStr(info->DBDriver()),
                              info->DBName(), info->User_Name(),
                              info->Password().isEmpty() ? QStringLiteral("no password")
                                                         : QStringLiteral("password set")});
    }
    return lines;
}
