#pragma once
// Where a report's rows come from ("DataOptions"): the kind of data source, the
// connection parameters, the query parameters, the dataset text, a sort order, a
// filter and two command texts. Opening and walking the data come with the engine.

#include "database/xrDBConnection.h"
#include "platform/components/Classes.h"
#include "xrcommon/xrTypes.h"
#include "xrreport/xrReportTypes.h"

#include <memory>

class TXRCustomReport;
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

    TXRCustomReport* FReport = nullptr;

private:
    void setText(const char* Property, const QString& Value, QString& Field);

    std::unique_ptr<TConnectionAttrs> FConnectionAttrs;
    std::unique_ptr<TxrParamList> FQueryParamList;
    TxrDatasetType FDatasetType = rdstQuery;
    QString FDatasetText;
    TxrReportDataSourceType FDataSourceType = rdstDB;
    QString FSortOrder, FFilter, FStartCommand, FFinalCommand;
};
