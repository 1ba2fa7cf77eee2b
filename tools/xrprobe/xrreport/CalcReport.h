#pragma once
// A report with the expression calculator and no printer, for the probes, the tests
// and the benchmarks of the report model: its page stream is a memory stream.

#include "platform/data/DataSet.h"
#include "platform/rtl/rtlStreams.h"
#include "xrcommon/xrCalculator.h"
#include "xrreport/model/xrCustomReport.h"
#include "xrreport/model/xrReportUtils.h"

class TCalcReport : public TXRCustomReport {
public:
    explicit TCalcReport(rtl::TComponent* AOwner = nullptr) : TXRCustomReport(AOwner) { SetStream(&PageStream); }

    QString ExpressionValue(const QString& Expression, const rtl::TComponent* Component) override
    {
        bool cancel = false;
        char16_t kind = 0;
        const QString result = calculator_.Parse(Expression, false, cancel, kind);
        if (result.contains(QLatin1String("CalcErr-")))
            RaiseReportError(AddComponentNameToError(result, Component, this));
        return result;
    }
    void ApplyPrinterSettings(TDuplexMode, const QString&) override {}

    // Fields come from the dataset set here, when there is one.
    QString DatasetFieldStringVal(const QString& FieldName) override
    {
        if (!Dataset)
            return TXRCustomReport::DatasetFieldStringVal(FieldName);
        return Dataset->FieldByName(FieldName)->AsString();
    }
    rtl::TFieldType DatasetFieldDataType(const QString& FieldName) override
    {
        const rtl::TField* field = Dataset ? Dataset->FindField(FieldName) : nullptr;
        return field ? field->DataType() : rtl::ftUnknown;
    }

    // A static report recorded by an engine of the given version.
    void MakeStatic(const QString& EngineVersion)
    {
        setStatic(true);
        SetEngineVersion(EngineVersion);
    }
    void SetInPreview(bool Value) { setInPreview(Value); }
    void SetTemplateFileName(const QString& Value) { setTemplateFileName(Value); }

    rtl::TMemoryStream PageStream;
    rtl::TDataSet* Dataset = nullptr;

protected:
    TXrCalculator& Calculator() { return calculator_; }

private:
    TXrCalculator calculator_;
};
