// The server probes and comment readers of the dialect services. Each case begins with
// the Query probe's engine, driver and database; the driver "replay" with a fixture
// file stands in for Oracle and SQL Server.

#include "dialects/xrUtils_FB.h"
#include "dialects/xrUtils_MSSQL.h"
#include "dialects/xrUtils_MySQL.h"
#include "dialects/xrUtils_Ora.h"
#include "dialects/xrUtils_PGSQL.h"
#include "tools/xrprobe/dialects/DialectProbeArgs.h"

using probe::ProbeDataset;

// Major version TAB Redshift major version.
XRPROBE(PGGetServerMajorVersion)
{
    ProbeDataset dataset(args);
    int redshift = 0;
    const int major = PGGetServerMajorVersion(*dataset, redshift);
    return QStringList{QString::number(major), QString::number(redshift)};
}
// Version text TAB Redshift version text.
XRPROBE(PGGetServerVersionText)
{
    ProbeDataset dataset(args);
    QString redshift;
    const QString text = PGGetServerVersionText(*dataset, redshift);
    return QStringList{text, redshift};
}
// Full name, object, schema, oid.
XRPROBE(PGGetTableComment)
{
    ProbeDataset dataset(args);
    return PGGetTableComment(args.text(3), args.text(4), args.text(5), args.text(6), *dataset);
}

XRPROBE(MySQLGetServerMajorVersion)
{
    ProbeDataset dataset(args);
    return qint64(MySQLGetServerMajorVersion(*dataset));
}
XRPROBE(MySQLGetServerVersion)
{
    ProbeDataset dataset(args);
    return MySQLGetServerVersion(*dataset);
}
XRPROBE(MySQLGetCurrentDatabase)
{
    ProbeDataset dataset(args);
    return MySQLGetCurrentDatabase(*dataset);
}
XRPROBE(MySQLHasInformationSchema)
{
    ProbeDataset dataset(args);
    return MySQLHasInformationSchema(*dataset);
}
// Qualified name, object, database.
XRPROBE(MySQLGetTableComment)
{
    ProbeDataset dataset(args);
    return MySQLGetTableComment(args.text(3), args.text(4), args.text(5), *dataset);
}

XRPROBE(FBGetEngineVersion)
{
    ProbeDataset dataset(args);
    return FBGetEngineVersion(*dataset);
}

XRPROBE(OraGetVersionBanner)
{
    ProbeDataset dataset(args);
    return OraGetVersionBanner(*dataset);
}
XRPROBE(OraGetServerMajorVersion)
{
    ProbeDataset dataset(args);
    return qint64(OraGetServerMajorVersion(*dataset));
}
XRPROBE(OraGetCurrentUser)
{
    ProbeDataset dataset(args);
    return OraGetCurrentUser(*dataset);
}
XRPROBE(OraUserHasDBARole)
{
    ProbeDataset dataset(args);
    return OraUserHasDBARole(*dataset);
}
// Full name, table, owner.
XRPROBE(OraGetTableComment)
{
    ProbeDataset dataset(args);
    return OraGetTableComment(args.text(3), args.text(4), args.text(5), *dataset);
}

XRPROBE(MSSQLGetServerYear)
{
    ProbeDataset dataset(args);
    return qint64(MSSQLGetServerYear(*dataset));
}
XRPROBE(MSSQLIs2005OrLater)
{
    ProbeDataset dataset(args);
    return MSSQLIs2005OrLater(*dataset);
}
XRPROBE(MSSQLHasInformationSchema)
{
    ProbeDataset dataset(args);
    return MSSQLHasInformationSchema(*dataset);
}
XRPROBE(MSSQLGetCurrentSchema)
{
    ProbeDataset dataset(args);
    return MSSQLGetCurrentSchema(*dataset);
}
// Qualified name, object, schema.
XRPROBE(MSSQLGetTableComment)
{
    ProbeDataset dataset(args);
    return MSSQLGetTableComment(args.text(3), args.text(4), args.text(5), *dataset);
}
