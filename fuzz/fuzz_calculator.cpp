// The expression calculator's Parse in each of its forms, whole or embedded, with
// one host function, and the listing of function calls.

#include "fuzz/support/FuzzInput.h"
#include "platform/rtl/rtlExceptions.h"
#include "xrcommon/xrCalculator.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const auto calcType = static_cast<TCalcType>(input.ConsumeIntegralInRange(0, 3));
    const bool partial = input.ConsumeBool();
    const bool caseSensitive = input.ConsumeBool();
    const QString text = FuzzRestText(input);

    TXrCalculator calc;
    calc.SetCalcType(calcType);
    calc.SetFunctionNamesCaseSensitive(caseSensitive);
    calc.SetGlobalFunctionName(QStringLiteral("xr"));
    calc.SetExternalFunctions(QStringLiteral("field,"));
    calc.OnGetFunctionParamCount = [](TXrCalculator*, const QString& name, int& count, TFunctionParamDefs&) {
        if (name.compare(u"field", Qt::CaseInsensitive) == 0)
            count = 1;
    };
    calc.OnGetFunctionValue = [](TXrCalculator*, const QString&, const TFunctionParams& params,
                                 TFunctionValue& value, bool&, QString&) {
        value = {params.isEmpty() ? QString() : params.first().ParamValue, fptString};
    };
    try {
        bool cancel = false;
        char16_t kind = 0;
        calc.Parse(text, partial, cancel, kind);
        // A second parse of the same text takes the cached compiled form.
        calc.Parse(text, partial, cancel, kind);
    } catch (const rtl::Exception&) {
    }
    try {
        TFunctionDescrs calls;
        calc.ListFunctionParams(text, QStringLiteral("field,sum,"), QStringLiteral("c"), QStringLiteral("p"),
                                partial, true, calls);
    } catch (const rtl::Exception&) {
    }
    return 0;
}
