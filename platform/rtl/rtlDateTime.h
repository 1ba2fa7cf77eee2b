#pragma once
// Dates and times as the platform keeps them: a double counting days since
// 1899-12-30, the fraction being the time of day. For negative values the fraction
// counts forward from the (negative) day: -1.25 is 1899-12-29 06:00.

#include "platform/rtl/rtlFormatSettings.h"

#include <QDateTime>
#include <QString>

namespace rtl {

using TDateTime = double;

TDateTime EncodeDate(int year, int month, int day);       // EConvertError "Invalid argument to date encode"
TDateTime EncodeTime(int hour, int min, int sec, int msec);  // EConvertError "Invalid argument to time encode"
bool TryEncodeDate(int year, int month, int day, TDateTime& date);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& time);
// The serial is first rounded to whole milliseconds. Days before 0001-01-01 decode
// as 0-0-0; NaN, infinities and serials beyond the 64-bit millisecond range raise
// EInvalidOp "Invalid floating point operation", as everything below that decodes.
void DecodeDate(TDateTime date, int& year, int& month, int& day);
void DecodeTime(TDateTime time, int& hour, int& min, int& sec, int& msec);
int DayOfWeek(TDateTime date);  // 1 = Sunday
bool IsLeapYear(int year);
int DaysInAMonth(int year, int month);  // 0 for a month outside 1..12

TDateTime Date();
TDateTime Time();
TDateTime Now();

QString DateToStr(TDateTime date);
QString DateToStr(TDateTime date, const TFormatSettings& settings);
QString TimeToStr(TDateTime time);
QString TimeToStr(TDateTime time, const TFormatSettings& settings);
QString DateTimeToStr(TDateTime dateTime);  // no time part when h, n and s are all 0
QString DateTimeToStr(TDateTime dateTime, const TFormatSettings& settings);

// Lenient readers as the platform's: numbers only (no month names), order from
// ShortDateFormat, the settings' date separator, a missing year is this year,
// two-digit years through the window, blanks around the parts, the time with optional
// minutes and seconds, AM/PM before or after it. EConvertError "'%s' is not a valid
// date" / "time" / "date and time".
TDateTime StrToDate(const QString& s);
TDateTime StrToDate(const QString& s, const TFormatSettings& settings);
TDateTime StrToTime(const QString& s);
TDateTime StrToTime(const QString& s, const TFormatSettings& settings);
TDateTime StrToDateTime(const QString& s);
TDateTime StrToDateTime(const QString& s, const TFormatSettings& settings);
bool TryStrToDate(const QString& s, TDateTime& value);
bool TryStrToDate(const QString& s, TDateTime& value, const TFormatSettings& settings);
bool TryStrToTime(const QString& s, TDateTime& value);
bool TryStrToTime(const QString& s, TDateTime& value, const TFormatSettings& settings);
bool TryStrToDateTime(const QString& s, TDateTime& value);
bool TryStrToDateTime(const QString& s, TDateTime& value, const TFormatSettings& settings);

// Every pattern letter of the platform: c d dd ddd dddd ddddd dddddd m mm mmm mmmm
// (m after h is minutes) yy yyyy h hh n nn s ss z zzz t tt am/pm a/p ampm aaa aaaa
// / : "..." '...'; other characters are copied. An empty format is "c".
QString FormatDateTime(const QString& format, TDateTime dateTime);
QString FormatDateTime(const QString& format, TDateTime dateTime, const TFormatSettings& settings);

// Conversions to and from Qt's types (local time, no time zone shift). An invalid
// QDateTime gives 0; a serial before 0001-01-01 gives an invalid QDateTime.
TDateTime FromQDateTime(const QDateTime& value);
QDateTime ToQDateTime(TDateTime value);
// A calendar date and a wall-clock time as they stand, without a time zone: no hour
// a zone skips or repeats moves them, and no zone is asked. An invalid date gives 0,
// an invalid time midnight.
TDateTime FromDateAndTime(const QDate& date, const QTime& time);

} // namespace rtl
