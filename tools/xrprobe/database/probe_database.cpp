// The connection layer: connection-string text, database kinds from texts, connection
// strings for database files, the ODBC installation and protected passwords. Database
// kinds print as their ordinals; a protected text is given and printed as the hex
// digits of its bytes (two per code unit, low byte first).

#include "database/xrADOUtils.h"
#include "database/xrCrypt.h"
#include "database/xrODBCUtils.h"
#include "platform/rtl/rtlStringList.h"
#include "tools/xrprobe/Probe.h"


XRPROBE(GetConStrValue) { return GetConStrValue(args.text(0), args.text(1)); }
XRPROBE(GetConStrUserName) { return GetConStrUserName(args.text(0)); }
XRPROBE(GetConStrPassword) { return GetConStrPassword(args.text(0)); }
XRPROBE(ExpandUdlConnectionString) { return ExpandUdlConnectionString(args.text(0)); }
XRPROBE(GetConStrDriverName) { return GetConStrDriverName(args.text(0)); }

// ConnectionString, UserName, Password, SetUser, SetPassword
XRPROBE(SetConStrUserPassword)
{
    return SetConStrUserPassword(args.text(0), args.text(1), args.text(2), args.boolean(3), args.boolean(4));
}

// Key, ConnectionString: prints the result and the string after the call.
XRPROBE(DeleteConStrKey)
{
    QString text = args.text(1);
    const bool found = DeleteConStrKey(args.text(0), text);
    return QStringList{found ? QStringLiteral("True") : QStringLiteral("False"), text};
}

XRPROBE(DBDrvFromText) { return qint64(DBDrvFromText(args.text(0))); }

// FileName: prints the connection string, DriverName, UserName, Password, then the
// candidates.
XRPROBE(ConnectionStringFromFile)
{
    rtl::TStringList candidates;
    QString driver, user, password;
    const QString result = ConnectionStringFromFile(args.text(0), &candidates, driver, user, password);
    return QStringList{result, driver, user, password} + candidates.ToQStringList();
}

XRPROBE(GetODBCDriverList)
{
    rtl::TStringList list;
    GetODBCDriverList(list);
    return list.ToQStringList();
}

XRPROBE(GetODBCDataSourceNames)
{
    rtl::TStringList list;
    GetODBCDataSourceNames(list);
    return list.ToQStringList();
}

XRPROBE(GetODBCDataSourceDriver) { return GetODBCDataSourceDriver(args.text(0)); }
XRPROBE(FindODBCDriver) { return FindODBCDriver(args.text(0)); }

// Value, Entropy: the protected text's bytes.
XRPROBE(ProtectString) { return ProtectedTextToBytes(ProtectString(args.text(0), args.text(1))); }
// Protected bytes, Entropy.
XRPROBE(UnprotectString) { return UnprotectString(BytesToProtectedText(args.bytes(0)), args.text(1)); }
