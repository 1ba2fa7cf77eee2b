// The run-time library's date and time routines, for checks against outside tools.

#include "tools/xrprobe/Probe.h"

#include "platform/rtl/rtlDateTime.h"

namespace {

// Passes text and number arguments to the library's date and time routines and returns what they
// give, so parsing, formatting, encoding and decoding can each be checked alone. Decoding yields
// several integers at once, which are turned into a string list and so print as separate cells.
QStringList numbers(std::initializer_list<int> values)
{
    QStringList items;
    for (const int v : values)
        items << QString::number(v);
    return items;
}

} // namespace

XRPROBE(FormatDateTime) { return rtl::FormatDateTime(args.text(0), args.number(1)); }
XRPROBE(StrToDate) { return rtl::StrToDate(args.text(0)); }
XRPROBE(StrToTime) { return rtl::StrToTime(args.text(0)); }
XRPROBE(StrToDateTime) { return rtl::StrToDateTime(args.text(0)); }

XRPROBE(EncodeDate)
{
    return rtl::EncodeDate(static_cast<int>(args.integer(0)), static_cast<int>(args.integer(1)),
                           static_cast<int>(args.integer(2)));
}

XRPROBE(EncodeTime)
{
    return rtl::EncodeTime(static_cast<int>(args.integer(0)), static_cast<int>(args.integer(1)),
                           static_cast<int>(args.integer(2)), static_cast<int>(args.integer(3)));
}

XRPROBE(DecodeDate)
{
    int y = 0, m = 0, d = 0;
    rtl::DecodeDate(args.number(0), y, m, d);
    // The order in the braces is the order of the printed cells, and it matches EncodeDate's
    // arguments, so a decoded line can be fed back as a case there.
    return numbers({y, m, d});
}

XRPROBE(DecodeTime)
{
    int h = 0, n = 0, s = 0, z = 0;
    rtl::DecodeTime(args.number(0), h, n, s, z);
    return numbers({h, n, s, z});
}

XRPROBE(DateToStr) { return rtl::DateToStr(args.number(0)); }
XRPROBE(TimeToStr) { return rtl::TimeToStr(args.number(0)); }
XRPROBE(DateTimeToStr) { return rtl::DateTimeToStr(args.number(0)); }
