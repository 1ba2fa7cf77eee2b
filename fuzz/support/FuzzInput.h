#pragma once
// What the fuzz targets share: the input cut into texts and choices. Choices come
// from the end of the input and texts from its start, so a plain text seed stays a
// text the reader sees almost whole.

#include "platform/rtl/rtlFormatSettings.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QByteArray>
#include <QString>

// The next text, up to a backslash (a doubled one is a backslash), as UTF-8.
inline QString FuzzText(FuzzedDataProvider& input)
{
    const std::string bytes = input.ConsumeRandomLengthString();
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// The rest of the input as UTF-8 text.
inline QString FuzzRestText(FuzzedDataProvider& input)
{
    const std::string bytes = input.ConsumeRemainingBytesAsString();
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

inline QByteArray FuzzRestBytes(FuzzedDataProvider& input)
{
    const std::string bytes = input.ConsumeRemainingBytesAsString();
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Format settings as the readers meet them: the defaults, a day-first locale with a
// decimal comma, a month-first one with two-digit years, and separators that clash.
inline rtl::TFormatSettings FuzzFormatSettings(FuzzedDataProvider& input)
{
    rtl::TFormatSettings settings;
    switch (input.ConsumeIntegralInRange(0, 3)) {
    case 1:
        settings.DateSeparator = u'.';
        settings.DecimalSeparator = u',';
        settings.ThousandSeparator = u'.';
        settings.ShortDateFormat = QStringLiteral("dd.mm.yyyy");
        settings.ShortTimeFormat = QStringLiteral("h:nn");
        break;
    case 2:
        settings.DateSeparator = u'/';
        settings.ShortDateFormat = QStringLiteral("m/d/yy");
        settings.LongTimeFormat = QStringLiteral("h:nn:ss AMPM");
        settings.TwoDigitYearCenturyWindow = input.ConsumeIntegralInRange(0, 99);
        break;
    case 3:
        settings.DateSeparator = u' ';
        settings.TimeSeparator = u'.';
        settings.DecimalSeparator = u'.';
        settings.ThousandSeparator = u' ';
        settings.ShortDateFormat = QStringLiteral("yyyy mm dd");
        settings.TimeAMString = QString();
        settings.TimePMString = QStringLiteral("pm");
        break;
    default:
        break;
    }
    return settings;
}
