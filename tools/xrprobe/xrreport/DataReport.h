#pragma once
// A report whose expressions read the current record of its data options, for the
// probes and tests of the data sources: field('Name') gives the field's text and
// number('Name') its number, as the engine's record functions will.

#include "platform/rtl/rtlFloat.h"
#include "platform/rtl/rtlFormatSettings.h"
#include "tools/xrprobe/xrreport/CalcReport.h"
#include "xrreport/model/xrDataOptions.h"

class TDataReport : public TCalcReport {
public:
    TDataReport()
    {
        TXrCalculator& calculator = Calculator();
        calculator.SetExternalFunctions(QStringLiteral("field,number,"));
        calculator.OnGetFunctionParamCount = [](TXrCalculator*, const QString&, int& count, TFunctionParamDefs&) {
            count = 1;
        };
        calculator.OnGetFunctionValue = [this](TXrCalculator*, const QString& name, const TFunctionParams& params,
                                                TFunctionValue& value, bool&, QString&) {
            QString field = params.value(0).ParamValue;
            if (field.size() >= 2 && field.startsWith(u'\'') && field.endsWith(u'\''))
                field = field.mid(1, field.size() - 2);
            if (name.compare(u"number", Qt::CaseInsensitive) == 0) {
                rtl::TFormatSettings c = rtl::FormatSettings();
                c.DecimalSeparator = u'.';
                value = {rtl::FloatToStr(DataOptions()->DatasetFieldFloatVal(field), c), fptNumeric};
            } else {
                value = {DataOptions()->DatasetFieldStringVal(field), fptString};
            }
        };
    }
};
