// Probes of the field, file and expression texts.

#include "tools/xrprobe/Probe.h"

#include "platform/rtl/rtlExceptions.h"
#include "xrcommon/xrTypes.h"
#include "xrreport/model/xrFieldTexts.h"

namespace {

// "ftFloat" or "Float".
rtl::TFieldType fieldTypeOf(const QString& name)
{
    const QString bare = name.startsWith(QLatin1String("ft")) ? name.mid(2) : name;
    for (int t = rtl::ftUnknown; t <= rtl::ftSingle; ++t)
        if (FieldTypeToStr(rtl::TFieldType(t)).compare(bare, Qt::CaseInsensitive) == 0)
            return rtl::TFieldType(t);
    if (bare.compare(QLatin1String("Unknown"), Qt::CaseInsensitive) == 0)
        return rtl::ftUnknown;
    throw rtl::EConvertError(QStringLiteral("no field type %1").arg(name));
}

} // namespace

// Expression text, the type it yields, mask, HideZeros, value: the formatted value.
XRPROBE(FormatValue)
{
    return FormatExpressionValue({args.text(0), args.text(2), args.boolean(3), fieldTypeOf(args.text(1))},
                                 args.text(4));
}
