// Float texts and rounding of the run-time library.

#include "tools/xrprobe/Probe.h"

#include "platform/rtl/rtlFloat.h"
#include "platform/rtl/rtlMath.h"

XRPROBE(FormatFloat)
{
    return rtl::FormatFloat(args.text(0), args.number(1));
}

XRPROBE(FloatToStr)
{
    return rtl::FloatToStr(args.number(0));
}

// Format 0-4: ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency.
XRPROBE(FloatToStrF)
{
    return rtl::FloatToStrF(args.number(0), static_cast<rtl::TFloatFormat>(args.integer(1)),
                            static_cast<int>(args.integer(2)), static_cast<int>(args.integer(3)));
}

XRPROBE(StrToFloat)
{
    return rtl::StrToFloat(args.text(0));
}

XRPROBE(Round)
{
    return rtl::Round(args.number(0));
}

XRPROBE(Trunc)
{
    return rtl::Trunc(args.number(0));
}

// Arguments: value, what it is meant for (such as "field 'N'").
XRPROBE(RoundToInt64)
{
    return rtl::RoundToInt64(args.number(0), args.text(1));
}

XRPROBE(TruncToInt64)
{
    return rtl::TruncToInt64(args.number(0), args.text(1));
}

XRPROBE(MulDiv)
{
    return static_cast<qint64>(rtl::MulDiv(static_cast<int>(args.integer(0)),
                                           static_cast<int>(args.integer(1)),
                                           static_cast<int>(args.integer(2))));
}
