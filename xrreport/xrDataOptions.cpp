/*
 * Holds a report's data settings and tells that report about changes. The setters for single
 * values go through SetModelField, while the two list setters copy a whole list and mark the
 * report modified themselves. Connection attributes and data source type are linked:
 * SetConnectionAttrs derives the type from the interface, so a caller who wants another type has
 * to set it afterwards.
 */
#include "xrreport/xrDataOptions.h"

#include "xrreport/xrCustomReport.h"
#include "xrreport/xrParams.h"

// The defaults rdstDB and rdstQuery repeat those in SetToDefaults. The two lists are declared with
// a getter alone, so property access works on the list objects owned here and does not replace
// them.
const rtl::TClassInfo& TxrReportDataOptions::StaticClassInfo()
{
    static const rtl::TClassInfo info = [] {
        using T = TxrReportDataOptions;
        using rtl::TPropKind;
        rtl::TClassInfo i(QStringLiteral("TxrReportDataOptions"), &rtl::TComponent::StaticClassInfo(),
                          [](rtl::TComponent* owner) -> rtl::TPersistent* { return new T(owner); });
        rtl::TPropertyDeclarer<T>(i)
            .Ordinal(QStringLiteral("DataSourceType"), TPropKind::Enumeration, &T::DataSourceType,
                     &T::SetDataSourceType, rdstDB,
                     {QStringLiteral("rdstDB"), QStringLiteral("rdstFileSystem"), QStringLiteral("rdstTextFile"),
                      QStringLiteral("rdstList")})
            .Collection(QStringLiteral("ConnectionAttrs"), &T::ConnectionAttrs)
            .Collection(QStringLiteral("ParamList"), &T::ParamList)
            .Ordinal(QStringLiteral("DatasetType"), TPropKind::Enumeration, &T::DatasetType, &T::SetDatasetType,
                     rdstQuery,
                     {QStringLiteral("rdstQuery"), QStringLiteral("rdstTable"), QStringLiteral("rdstXmlDescription"),
                      QStringLiteral("rdstUnknown")})
            .String(QStringLiteral("DatasetText"), &T::DatasetText, &T::SetDatasetText)
            .String(QStringLiteral("SortOrder"), &T::SortOrder, &T::SetSortOrder)
            .String(QStringLiteral("Filter"), &T::Filter, &T::SetFilter)
            .String(QStringLiteral("StartCommand"), &T::StartCommand, &T::SetStartCommand)
            .String(QStringLiteral("FinalCommand"), &T::FinalCommand, &T::SetFinalCommand);
        return i;
    }();
    return info;
}

// An owner that is not a TXRCustomReport leaves FReport null. FReport is declared above the lists
// in the class and is therefore set before the parameter list receives it; declared below them, it
// would be read uninitialised.
TxrReportDataOptions::TxrReportDataOptions(rtl::TComponent* AOwner)
    : rtl::TComponent(nullptr), FReport(dynamic_cast<TXRCustomReport*>(AOwner)),
      FConnectionAttrs(std::make_unique<TConnectionAttrs>()),
      FQueryParamList(std::make_unique<TxrParamList>(FReport))
{
    SetName(QStringLiteral("DataOptions"));
    // Has to follow the creation of both lists, because it clears them.
    SetToDefaults();
}

// Defined here because the header only forward declares TxrParamList, and unique_ptr needs the
// complete type to delete it.
TxrReportDataOptions::~TxrReportDataOptions() = default;

void TxrReportDataOptions::SetToDefaults()
{
    FConnectionAttrs->Clear();
    FQueryParamList->Clear();
    FDatasetType = rdstQuery;
    FDataSourceType = rdstDB;
    FFilter.clear();
    FSortOrder.clear();
    FStartCommand.clear();
    FFinalCommand.clear();
}

void TxrReportDataOptions::Assign(const rtl::TPersistent* Source)
{
    const auto* source = dynamic_cast<const TxrReportDataOptions*>(Source);
    if (!source) {
        rtl::TComponent::Assign(Source);
        return;
    }
    // The guard lives until the method returns, so it spans the list copies as well as the fields.
    // FReport is not copied: the target stays with its own report.
    TReportUpdate lock(FReport);
    FDatasetType = source->FDatasetType;
    FDatasetText = source->FDatasetText;
    FDataSourceType = source->FDataSourceType;
    FFilter = source->FFilter;
    FSortOrder = source->FSortOrder;
    FQueryParamList->Assign(source->FQueryParamList.get());
    // Copied through the list's own Assign, not SetConnectionAttrs, which would replace the type
    // copied above: rdstTextFile would end as rdstFileSystem or rdstDB.
    FConnectionAttrs->Assign(source->FConnectionAttrs.get());
    FStartCommand = source->FStartCommand;
    FFinalCommand = source->FFinalCommand;
}

void TxrReportDataOptions::SetDataSourceType(TxrReportDataSourceType Value)
{
    SetModelField(FReport, this, "DataSourceType", FDataSourceType, Value);
}

void TxrReportDataOptions::SetDatasetType(TxrDatasetType Value)
{
    SetModelField(FReport, this, "DatasetType", FDatasetType, Value);
}

void TxrReportDataOptions::setText(const char* Property, const QString& Value, QString& Field)
{
    SetModelField(FReport, this, Property, Field, Value);
}

void TxrReportDataOptions::SetDatasetText(const QString& Value)
{
    setText("DatasetText", Value, FDatasetText);
}

void TxrReportDataOptions::SetSortOrder(const QString& Value)
{
    setText("SortOrder", Value, FSortOrder);
}

void TxrReportDataOptions::SetFilter(const QString& Value)
{
    setText("Filter", Value, FFilter);
}

void TxrReportDataOptions::SetStartCommand(const QString& Value)
{
    setText("StartCommand", Value, FStartCommand);
}

void TxrReportDataOptions::SetFinalCommand(const QString& Value)
{
    setText("FinalCommand", Value, FFinalCommand);
}

void TxrReportDataOptions::SetParamList(const TxrParamList& Value)
{
    // Copies the contents, so a pointer obtained from ParamList stays valid. The report is marked
    // modified even when both lists were equal.
    FQueryParamList->Assign(&Value);
    if (FReport)
        FReport->SetModified(true);
}

void TxrReportDataOptions::SetConnectionAttrs(const TConnectionAttrs& Value)
{
    FConnectionAttrs->Assign(&Value);
    // Read after the copy, so the new interface decides. Anything but dbtFileSystem gives rdstDB,
    // and an earlier rdstList is lost. Editing the list through ConnectionAttrs() does not touch
    // the type.
    FDataSourceType = FConnectionAttrs->DBInterface() == dbtFileSystem ? rdstFileSystem : rdstDB;
    if (FReport)
        FReport->SetModified(true);
}
