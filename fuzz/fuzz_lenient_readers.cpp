// The lenient readers of dates, times, numbers and truth values, under several
// format settings; a text each accepts writes back and reads again.

#include "fuzz/support/FuzzInput.h"
#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFloat.h"
#include "platform/rtl/rtlStrUtils.h"

#include <QString>

// Offers one text to the date, time, number and truth-value readers in turn, under the same
// settings. The Try forms report refusal by their result, so one reader's refusal lets the next
// have its turn. Results are not compared; a run checks only that nothing but an rtl::Exception
// escapes a reader or writer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const rtl::TFormatSettings settings = FuzzFormatSettings(input);
    const QString text = FuzzRestText(input);
    rtl::TDateTime when = 0;
    double number = 0;
    qint64 whole = 0;
    int small = 0;
    bool truth = false;
    try {
        if (rtl::TryStrToDate(text, when, settings))
            rtl::DateToStr(when, settings);
        if (rtl::TryStrToTime(text, when, settings))
            rtl::TimeToStr(when, settings);
        if (rtl::TryStrToDateTime(text, when, settings))
            rtl::DateTimeToStr(when, settings);
        if (rtl::TryStrToFloat(text, number, settings))
            rtl::StrToFloat(rtl::FloatToStr(number, settings), settings);
        rtl::TryStrToInt64(text, whole);
        rtl::TryStrToInt(text, small);
        rtl::TryStrToBool(text, truth);
        rtl::StrToFloatDef(text, 0, settings);
    } catch (const rtl::Exception&) {
    }
    // The raising form has its own try block, so it runs even when an exception ended the block
    // above.
    try {
        rtl::StrToDateTime(text, settings);
    } catch (const rtl::Exception&) {
    }
    return 0;
}
