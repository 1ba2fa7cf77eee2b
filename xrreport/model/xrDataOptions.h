#pragma once
// Where a report's rows come from ("DataOptions"): the kind of data source, the
// connection parameters, the query parameters, the dataset text, a sort order, a
// filter and two command texts; and the one way the engine walks those rows. A
// database source walks a dataset that the run pipeline opened and handed in; a file
// listing, a text file or a list is built here, and its current record is the
// report's record number (counted from 1).

#include "database/xrConnectDatabase.h"
#include "database/xrDBConnection.h"
#include "platform/components/Classes.h"
#include "platform/data/FieldTypes.h"
#include "xrcommon/xrTypes.h"
#include "xrreport/model/xrReportErrors.h"
#include "xrreport/model/xrReportTypes.h"

#include <memory>

namespace rtl {
class TDataSet;
class TStringList;
}
class TXRCustomReport;
class TXRDBStat;
class TxrParamList;


class TxrReportDataOptions : public rtl::TComponent {
    RTL_DECLARE_CLASS()
public:
    // The report is kept, not made the owner.
    explicit TxrReportDataOptions(rtl::TComponent* AOwner);
    ~TxrReportDataOptions() override;

    void Assign(const rtl::TPersistent* Source) override;
    void SetToDefaults();

    TxrReportDataSourceType DataSourceType() const { return FDataSourceType; }
    void SetDataSourceType(TxrReportDataSourceType Value);
    TConnectionAttrs* ConnectionAttrs() { return FConnectionAttrs.get(); }
    void SetConnectionAttrs(const TConnectionAttrs& Value);
    TxrParamList* ParamList() { return FQueryParamList.get(); }
    void SetParamList(const TxrParamList& Value);
    TxrDatasetType DatasetType() const { return FDatasetType; }
    void SetDatasetType(TxrDatasetType Value);
    QString DatasetText() const { return FDatasetText; }
    void SetDatasetText(const QString& Value);
    QString SortOrder() const { return FSortOrder; }
    void SetSortOrder(const QString& Value);
    QString Filter() const { return FFilter; }
    void SetFilter(const QString& Value);
    QString StartCommand() const { return FStartCommand; }
    void SetStartCommand(const QString& Value);
    QString FinalCommand() const { return FFinalCommand; }
    void SetFinalCommand(const QString& Value);

    // An outside dataset: the caller keeps owning it, and the options never free it.
    rtl::TDataSet* Dataset() const { return FDataset; }
    void SetDataset(rtl::TDataSet* Value);
    // Frees a dataset that the options made themselves; an outside one stays set.
    void FreeOwnDataset()
    {
        if (FInternalDataset)
            freeInternalDataset();
    }
    // The lines of a text-file or list source (nullptr while there are none).
    rtl::TStringList* DataList() const { return FDataList.get(); }
    // The host of a list source fills the lines it walks.
    rtl::TStringList& CreateDataList();
    TStringMatrix& FileFolderList() { return FFileFolderList; }
    bool DestroyDbObj() const { return FDestroyDBObj; }
    void SetDestroyDbObj(bool Value) { FDestroyDBObj = Value; }
    TCustomConnection* DBObj() const { return FDBObj; }
    TDBConnectionInfoList* DBConnectionInfoList = nullptr;

    // Keeps ParamList in step with the ":name" parameters of DatasetText.
    void UpdateParams();

    void DatasetFirst();
    void DatasetNext();
    void DatasetPrev();
    void DatasetLast();
    bool IsDatasetEmpty() const;
    bool IsDatasetEof() const;
    bool DatasetFieldIsNull(const QString& FieldName) const;
    QString DatasetFieldStringVal(const QString& FieldName) const;
    QString DatasetFieldHexStringVal(const QString& FieldName) const;
    bool DatasetFieldBooleanVal(const QString& FieldName) const;
    double DatasetFieldFloatVal(const QString& FieldName) const;
    bool DatasetFieldUnknown(const QString& FieldName) const;
    // Adds the field names of the source (nothing for a database source without dataset).
    void GetDatasetFieldList(rtl::TStringList& List) const;
    rtl::TFieldType DatasetFieldDataType(const QString& FieldName) const;
    qint32 DatasetFieldSize(const QString& FieldName) const;
    void ActivateDataset();
    void DeactivateDataset();
    bool IsDatasetActive() const;
    bool DatabaseSQLBased() const;

    QString CheckFilter(const QString& Filter) const;
    void ApplyFilter();
    void ApplySortOrder();

    // The field values for the report's aggregates.
    void GetDatasetFieldVal(TXRDBStat* Sender, const QString& FieldName, QString& FieldVal, bool& IsNull,
                            rtl::TFieldType& DataType) const;
    QString Description() const;

    // Connects through ConnectDatabase with the options' connection parameters and
    // keeps the connection it hands back.
    bool Connect(const TConnectDatabaseOptions& Options, TCustomConnection*& DBObj, TConnectDatabaseState& State);
    // Opens Dataset, or connects and makes a dataset of the options' own; reports
    // failure in ErrorMsg instead of raising.
    bool OpenDataset(QString& ErrorMsg);

    TXRCustomReport* FReport = nullptr;

private:
    void setText(const char* Property, const QString& Value, QString& Field);
    void disconnectDBObject();
    void freeInternalDataset();
    [[noreturn]] void raiseError(const QString& Message);
    qint32& recNo() const;
    bool isFileListing() const { return FDataSourceType == rdstFileSystem; }
    bool isLineSource() const { return FDataSourceType == rdstTextFile || FDataSourceType == rdstList; }
    qint32 rowCount() const;
    const TStringArray& currentRow() const;
    QString currentLine() const;
    rtl::TDataSet& dataset() const;
    // Raises the given error when the source has field names and the text names none.
    void checkNamesField(const QString& Text, const QString& Error);
    void buildFileFolderList();
    void loadDataList();
    void filterRows(const QString& Filter);

    TCustomConnection* FDBObj = nullptr;
    bool FDestroyDBObj = false;
    rtl::TDataSet* FDataset = nullptr;
    bool FInternalDataset = false;
    std::unique_ptr<rtl::TStringList> FDataList;
    TStringMatrix FFileFolderList;
    mutable qint32 ownRecNo_ = 0;  // the record number when the options have no report
    std::unique_ptr<TConnectionAttrs> FConnectionAttrs;
    std::unique_ptr<TxrParamList> FQueryParamList;
    TxrDatasetType FDatasetType = rdstQuery;
    QString FDatasetText;
    TxrReportDataSourceType FDataSourceType = rdstDB;
    QString FSortOrder, FFilter, FStartCommand, FFinalCommand;
};
