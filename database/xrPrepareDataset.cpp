/*
 * Turns a table name or SQL text into an open dataset. The choice between table and query comes
 * first, from the requested type, the text or the passed dataset's class name. Then a dataset is
 * closed or created, given its kind, tied to the connection and filled with the text before Open.
 */
#include "database/xrPrepareDataset.h"

#include "database/xrUtils_DDL.h"
#include "platform/rtl/rtlExceptions.h"

#include <memory>

namespace {

bool describesTable(const rtl::TDataSet* dataset, TDbEngine engine, TxrDatasetType type, const QString& text,
                    TDBDrv drv)
{
    switch (type) {
    case rdstTable: return true;
    case rdstQuery:
    case rdstXmlDescription: return false;
    case rdstUnknown: break;
    }
    if (!dataset)
        return !IsResultSetStatement(text, drv);
    if (engine == dbtFireDAC || engine == dbtIB)
        return dataset->ClassName() == u"TFDTable" || dataset->ClassName() == u"TIBTable";
    return dataset->ClassName().contains(QLatin1String("table"), Qt::CaseInsensitive);
}

rtl::TDataSetEngineTag engineTagOf(TDbEngine engine)
{
    switch (engine) {
    case dbtFireDAC: return rtl::TDataSetEngineTag::FireDAC;
    case dbtIB: return rtl::TDataSetEngineTag::IBX;
    // A new dataset for dbtUnknown also ends up here, as ADO.
    default: return rtl::TDataSetEngineTag::ADO;
    }
}

} // namespace

bool PrepareDataset(rtl::TDataSet*& Dataset, TCustomConnection* Connection, TDbEngine DBE, TDBDrv Drv,
                    TxrDatasetType DatasetType, const QString& DatasetText, const TxrSQLParams&, bool)
{
    if (!Connection)
        throw rtl::EDatabaseError(QStringLiteral("No connection for the dataset"));
    // Has to precede describesTable, which compares class names differently for FireDAC and IBX.
    if (DBE == dbtUnknown && Dataset)
        DBE = GetDatasetEngine(Dataset);
    const bool table = describesTable(Dataset, DBE, DatasetType, DatasetText, Drv);
    // Holds a new dataset until Open has succeeded, so that an exception on the way frees it.
    std::unique_ptr<rtl::TDataSet> created;
    rtl::TDataSet* dataset = Dataset;
    if (dataset) {
        dataset->Close();
    } else {
        created = std::make_unique<rtl::TDataSet>();
        created->SetEngine(engineTagOf(DBE));
        dataset = created.get();
    }
    dataset->SetKind(table ? rtl::TDataSetKind::Table : rtl::TDataSetKind::Query);
    // A connection that is already open is used as it is.
    if (!Connection->Connected())
        Connection->Open();
    dataset->SetConnection(Connection->SQLConnection());
    if (table)
        dataset->SetTableName(DatasetText);
    else
        dataset->SetSQL(DatasetText);
    dataset->Open();
    if (created)
        Dataset = created.release();
    return true;
}
