/*
 * Fills one table of callbacks per server family and registers it under each driver kind, so that
 * a dialect's routines are reached through the kind alone. Each builder returns a TDialectServices
 * whose lambdas fit the dialect's own signature to the table's common one: they drop arguments the
 * dialect has no use for and fix others. An entry that a builder leaves out stays as
 * TDialectServices constructs it. Install and uninstall must cover the same kinds, so a kind added
 * to one belongs in the other too.
 */
#include "dialects/xrDialectServices.h"

#include "database/xrMetadata.h"
#include "dialects/xrColumnTypeToSQL.h"
#include "dialects/xrDialectNames.h"
#include "dialects/xrUtils_FB.h"
#include "dialects/xrUtils_IB.h"
#include "dialects/xrUtils_MSSQL.h"
#include "dialects/xrUtils_MySQL.h"
#include "dialects/xrUtils_Ora.h"
#include "dialects/xrUtils_PGSQL.h"

namespace {

// UninstallDialectServices walks this list; a kind registered below but left out here would stay
// registered after it.
constexpr TDBDrv installedKinds[] = {ddORA, ddIB, ddFB, ddMSSQL, ddMSSQLCE, ddMYSQL, ddPGSQL};

// The table's split entry hands back the parts without quotes.
TDialectServices oracleServices()
{
    TDialectServices s;
    s.QuoteName = [](const QString& Name, const QString&, bool WholeName) { return OraQuoteName(Name, WholeName); };
    // The dataset is left out: the split gets only the name and the schema, so it has no
    // connection to ask through this entry.
    s.SplitObjectName = [](const QString& Name, const QString& Schema, rtl::TDataSet*, QString& Object,
                           QString& Owner) { OraSplitObjectName(Name, Schema, true, Object, Owner); };
    s.OraUserHasDBARole = OraUserHasDBARole;
    // The entry takes ColDefs by reference and the reader takes a pointer, so a reader reached
    // through the services has a list to fill.
    s.GetTableColDefs = [](rtl::TDataSet& Dataset, const QString& Table, const QString& Owner, TxrColDefs& ColDefs) {
        return OraGetTableColDefs(Dataset, Table, Owner, &ColDefs);
    };
    s.GetObjectDDL = OraGetObjectDDL;
    return s;
}

// InterBase and Firebird tables have no owner part.
TDialectServices interBaseServices(TIBFamily family)
{
    // Neither member of the family sets a quoting or splitting entry; only the column and DDL
    // entries differ from a default table.
    TDialectServices s;
    if (family == TIBFamily::InterBase) {
        // The owner is ignored, and the nullptr declines the reader's separate list of names of
        // the columns that are not computed.
        s.GetTableColDefs = [](rtl::TDataSet& Dataset, const QString& Table, const QString&, TxrColDefs& ColDefs) {
            return IBGetTableColDefs(Dataset, Table, &ColDefs, nullptr);
        };
        s.GetObjectDDL = IBGetObjectDDL;
    } else {
        s.GetTableColDefs = [](rtl::TDataSet& Dataset, const QString& Table, const QString&, TxrColDefs& ColDefs) {
            return FBGetTableColDefs(Dataset, Table, &ColDefs, nullptr);
        };
        s.GetObjectDDL = FBGetObjectDDL;
    }
    return s;
}

TDialectServices sqlServerServices()
{
    TDialectServices s;
    s.QuoteName = MSSQLQuoteName;
    s.SplitObjectName = [](const QString& Name, const QString& Schema, rtl::TDataSet* Dataset, QString& Object,
                           QString& Owner) {
        // The split also yields a database part, which the entry's signature has no place for; it
        // is dropped here.
        QString database;
        MSSQLSplitObjectName(Name, Schema, Dataset, true, Object, Owner, database);
    };
    s.MSSQLIs2005OrLater = MSSQLIs2005OrLater;
    s.MSSQLHasInformationSchema = MSSQLHasInformationSchema;
    s.GetTableColDefs = [](rtl::TDataSet& Dataset, const QString& Object, const QString& Owner, TxrColDefs& ColDefs) {
        return MSSQLGetTableColDefs(Dataset, Object, Owner, &ColDefs);
    };
    s.GetObjectDDL = MSSQLGetObjectDDL;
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
    s.GetTableColDefs = [](rtl::TDataSet& Dataset, const QString& Table, const QString& Owner, TxrColDefs& ColDefs) {
        return MySQLGetTableColDefs(Dataset, Table, Owner, QString(), QString(), nullptr, false, &ColDefs);
    };
    s.GetObjectDDL = MySQLGetObjectDDL;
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
        // The double quotes are taken off the object here, after the split, so that "Orders" in
        // quotes is handed back as Orders; the owner goes out as the split gave it.
        Object = UnencloseName(Object, u'"', u'"');
    };
    s.PGGetServerMajorVersion = PGGetServerMajorVersion;
    // By name: an empty table id, as "0" would find no table.
    s.GetTableColDefs = [](rtl::TDataSet& Dataset, const QString& Table, const QString& Owner, TxrColDefs& ColDefs) {
        return PGGetTableColDefs(Dataset, QString(), Table, Owner, &ColDefs, false);
    };
    s.GetObjectDDL = PGGetObjectDDL;
    return s;
}

} // namespace

void InstallDialectServices()
{
    RegisterColumnTypeToSQL(ColumnTypeToSQL);
    RegisterDialectServices(ddORA, oracleServices());
    RegisterDialectServices(ddIB, interBaseServices(TIBFamily::InterBase));
    RegisterDialectServices(ddFB, interBaseServices(TIBFamily::Firebird));
    // Built once and registered under two kinds, so SQL Server Compact gets the same entries as
    // SQL Server.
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
    // An empty value takes the place of ColumnTypeToSQL, as the column type text is a single entry
    // and not one per kind.
    RegisterColumnTypeToSQL({});
}
