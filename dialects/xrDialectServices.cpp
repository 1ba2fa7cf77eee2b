#include "dialects/xrDialectServices.h"

#include "database/xrMetadata.h"
#include "dialects/xrDialectNames.h"
#include "dialects/xrUtils_MSSQL.h"
#include "dialects/xrUtils_MySQL.h"
#include "dialects/xrUtils_Ora.h"
#include "dialects/xrUtils_PGSQL.h"

namespace {

constexpr TDBDrv installedKinds[] = {ddORA, ddMSSQL, ddMSSQLCE, ddMYSQL, ddPGSQL};

// The table's split entry hands back the parts without quotes.
TDialectServices oracleServices()
{
    TDialectServices s;
    s.QuoteName = [](const QString& Name, const QString&, bool WholeName) { return OraQuoteName(Name, WholeName); };
    s.SplitObjectName = [](const QString& Name, const QString& Schema, rtl::TDataSet*, QString& Object,
                           QString& Owner) { OraSplitObjectName(Name, Schema, true, Object, Owner); };
    s.OraUserHasDBARole = OraUserHasDBARole;
    return s;
}

TDialectServices sqlServerServices()
{
    TDialectServices s;
    s.QuoteName = MSSQLQuoteName;
    s.SplitObjectName = [](const QString& Name, const QString& Schema, rtl::TDataSet* Dataset, QString& Object,
                           QString& Owner) {
        QString database;
        MSSQLSplitObjectName(Name, Schema, Dataset, true, Object, Owner, database);
    };
    s.MSSQLIs2005OrLater = MSSQLIs2005OrLater;
    s.MSSQLHasInformationSchema = MSSQLHasInformationSchema;
    return s;
}

TDialectServices mySQLServices()
{
    TDialectServices s;
    s.QuoteName = MySQLQuoteName;
    s.SplitObjectName = [](const QString& Name, const QString& Schema, rtl::TDataSet* Dataset, QString& Object,
                           QString& Owner) {
        QString leftmost;
        MySQLSplitObjectName(Name, Schema, Dataset, true, Object, Owner, leftmost);
    };
    return s;
}

TDialectServices postgresServices()
{
    TDialectServices s;
    s.QuoteName = PGQuoteName;
    s.QuoteRoleName = PGQuoteRoleName;
    s.SplitObjectName = [](const QString& Name, const QString& Schema, rtl::TDataSet* Dataset, QString& Object,
                           QString& Owner) {
        QString database;
        PGSplitObjectName(Name, Schema, Dataset, true, Object, Owner, database);
        Object = UnencloseName(Object, u'"', u'"');
    };
    s.PGGetServerMajorVersion = PGGetServerMajorVersion;
    return s;
}

} // namespace

void InstallDialectServices()
{
    RegisterDialectServices(ddORA, oracleServices());
    const TDialectServices sqlServer = sqlServerServices();
    RegisterDialectServices(ddMSSQL, sqlServer);
    RegisterDialectServices(ddMSSQLCE, sqlServer);
    RegisterDialectServices(ddMYSQL, mySQLServices());
    RegisterDialectServices(ddPGSQL, postgresServices());
}

void UninstallDialectServices()
{
    for (TDBDrv drv : installedKinds)
        UnregisterDialectServices(drv);
}
