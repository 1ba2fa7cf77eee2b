// FormatDateTime masks with any serial: every pattern letter, quoted literals,
// AM/PM forms, and serials outside the calendar.

#include "fuzz/support/FuzzInput.h"
#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlExceptions.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const rtl::TFormatSettings settings = FuzzFormatSettings(input);
    double serial = 0;
    switch (input.ConsumeIntegralInRange(0, 2)) {
    case 0:
        // Days from 0001-01-01 to 9999-12-31 with a time of day.
        serial = input.ConsumeFloatingPointInRange(-693593.0, 2958466.0);
        break;
    case 1: serial = static_cast<double>(input.ConsumeIntegral<qint32>()) / 7.0; break;
    default: serial = input.ConsumeFloatingPoint<double>(); break;
    }
    const QString mask = FuzzRestText(input);
    try {
        rtl::FormatDateTime(mask, serial, settings);
    } catch (const rtl::Exception&) {
    }
    return 0;
}
