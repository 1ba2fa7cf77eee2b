/*
 * Checks the date and time routines on double serials, where day 0 is 1899-12-30 and the fraction
 * is the time of day. The small helpers build serials from calendar parts and turn results or
 * raised exceptions into strings, so that one table row is one comparison. The expected values
 * come from hand-written tables, from Python's and Qt's calendars, and from a Pascal reference
 * program that formats the same serials. Reference cases go out as lines holding a serial's bits
 * and a pattern, and the answers are matched to our own results by position, so both lists must
 * keep their order and length. Random inputs come from fixed seeds and repeat on each run.
 */
#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlExceptions.h"

#include "support/TestSupport.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

using namespace rtl;

namespace {

// 24 * 60 * 60 * 1000, held as a double so that dividing whole milliseconds by it gives a fraction
// of a day instead of an integer quotient.
constexpr double kMSecsPerDay = 86400000.0;

// A serial from a day number and milliseconds into the day, the platform's way
// round for negative days (the time counts forward from the day).
double serial(double days, qint64 ms)
{
    // The fraction's size is the time of day whatever the sign, so for a negative day it is
    // subtracted. Day -1 with 21600000 ms (06:00) gives -1 - 0.25 = -1.25. Adding it would give
    // -0.75, which is day 0 at 18:00.
    return days >= 0 ? days + ms / kMSecsPerDay : days - ms / kMSecsPerDay;
}

double at(int y, int m, int d, int h = 0, int n = 0, int s = 0, int z = 0)
{
    // The time is summed in whole milliseconds before the one division: 09:07:03.045 is ((9 * 60 +
    // 7) * 60 + 3) * 1000 + 45 = 32823045. EncodeDate raises on an impossible date, but the time
    // parts are taken as given, so a row must pass valid ones.
    return serial(EncodeDate(y, m, d), ((h * 60 + n) * 60 + s) * 1000 + z);
}

// Returns the class and the message together, as in "EConvertError: Invalid argument to date
// encode", so one comparison checks both. A call that raises nothing gives a text that matches
// none of the expected errors, which makes a missing exception fail the test.
QString thrownClass(const std::function<void()>& f)
{
    // Only the library's Exception is turned into text; an exception of another family passes
    // through and fails the test by itself.
    try {
        f();
    } catch (const Exception& e) {
        return e.ClassName() + QStringLiteral(": ") + e.Message();
    }
    return QStringLiteral("no exception");
}

// Date and time are decoded by two separate calls on the same serial and then joined, so a time
// that rounds up to midnight shows whether both calls moved to the next day. A serial without a
// date comes out as 0000-00-00, still with its time.
QString decoded(double value)
{
    int y = 0, m = 0, d = 0, h = 0, n = 0, s = 0, z = 0;
    DecodeDate(value, y, m, d);
    DecodeTime(value, h, n, s, z);
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d.%03d", y, m, d, h, n, s, z);
}

} // namespace

TEST(DateTime, DecodesSerialsTheWayThePlatformCountsThem)
{
    struct Case {
        double serial;
        const char* expected;
    };
    // Day 60 is 28 February and day 61 is 1 March because 1900 was no leap year: day 2 is 1
    // January, day 32 is 31 January, and 28 days more make 60. The pairs at -693593 and -693594
    // stand on either side of the first day that has a date.
    const Case cases[] = {
        {0.0, "1899-12-30 00:00:00.000"},
        {-1.25, "1899-12-29 06:00:00.000"},
        {-0.25, "1899-12-30 06:00:00.000"},  // the day is truncated toward zero
        {-1.0, "1899-12-29 00:00:00.000"},
        {-2.75, "1899-12-28 18:00:00.000"},
        {1.5, "1899-12-31 12:00:00.000"},
        {60.0, "1900-02-28 00:00:00.000"},
        {61.0, "1900-03-01 00:00:00.000"},
        {-693593.0, "0001-01-01 00:00:00.000"},
        {-693594.0, "0000-00-00 00:00:00.000"},  // before year 1: no date
        {2958465.0, "9999-12-31 00:00:00.000"},
        {2958465.0 + 86399999 / kMSecsPerDay, "9999-12-31 23:59:59.999"},
        {36585.0 - 1.0, "2000-02-28 00:00:00.000"},
        {36585.0, "2000-02-29 00:00:00.000"},
        {45351.0, "2024-02-29 00:00:00.000"},
        // Milliseconds are rounded, not truncated: 0.9996 ms is 1 ms, and a time that
        // rounds up to midnight moves to the next day.
        {0.9996 / kMSecsPerDay, "1899-12-30 00:00:00.001"},
        {1.0 - 0.4 / kMSecsPerDay, "1899-12-31 00:00:00.000"},
        {1.0 - 0.6 / kMSecsPerDay, "1899-12-30 23:59:59.999"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decoded(c.serial), QString::fromLatin1(c.expected)) << c.serial;
}

// A whole day is split without rounding; less than half a millisecond either side of
// it goes through the rounding and must land on the very same day and time.
TEST(DateTime, WholeDaysSplitAsTheRoundedSerialsBesideThem)
{
    // The given settings are used throughout, so the result does not depend on the settings of the
    // process.
    const TFormatSettings s = DefaultFormatSettings();
    const QString pattern = QStringLiteral("yyyy-mm-dd hh:nn:ss.zzz ddd");
    // Both ends of the calendar are here with the days just outside them: -693593 is the first day
    // of year 1 and 2958465 the last of 9999. The random days below reach from -2000000 to
    // 3999999, well past both ends.
    QVector<double> days = {0,        1,        -1,       -2,       60,        61,       36585,
                            45351,    2958465,  2958466,  -693593,  -693594,   -693595,  -700000,
                            -1000000, 3000000,  9999999,  -9999999, 1e6 + 17,  -36524,   -109572};
    QRandomGenerator random(11);
    for (int i = 0; i < 2000; ++i)
        days << double(random.bounded(-2000000, 4000000));
    // 0.4 ms is under the half millisecond where rounding would go to the next one. At day 9999999
    // neighbouring doubles are about 0.16 ms apart, so the sum may be off by another 0.08 ms; 0.48
    // ms still rounds back to the whole day. A larger offset would not leave that room.
    const double nearly = 0.4 / kMSecsPerDay;
    for (const double day : days) {
        const QString whole = FormatDateTime(pattern, day, s);
        // For a negative day the rounding has to happen before the day is cut off: -1 plus the
        // offset is about -0.999999995, which truncates to day 0, yet the expected result is day
        // -1 at midnight. For positive days the subtraction below is the matching case.
        EXPECT_EQ(whole, FormatDateTime(pattern, day + nearly, s)) << day;
        EXPECT_EQ(whole, FormatDateTime(pattern, day - nearly, s)) << day;
        // The pattern ends in a blank and a three-letter weekday, which decoded does not print;
        // dropping four characters leaves the same date and time layout.
        EXPECT_EQ(whole.chopped(4), decoded(day)) << day;
    }
    // Far out the serial has no room for milliseconds: the rounding path alone.
    EXPECT_EQ(FormatDateTime(QStringLiteral("hh:nn:ss.zzz"), 1e9, s), QStringLiteral("00:00:00.000"));
    // Near 1e9 neighbouring doubles are about 10 ms apart, so adding 0.4 ms would give the same
    // double back and prove nothing. These rows therefore only check that whole days of this size
    // still come out as midnight.
    EXPECT_EQ(FormatDateTime(QStringLiteral("hh:nn:ss.zzz"), 1e9 - 1, s), QStringLiteral("00:00:00.000"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("hh:nn:ss.zzz"), -1e9 + 1, s), QStringLiteral("00:00:00.000"));
}

// The script prints year, month, day, the days since 1899-12-30 and a weekday for each date, and
// both directions of our conversion must agree with it. isoweekday() % 7 + 1 turns Python's Monday
// 1 to Sunday 7 into DayOfWeek's numbering from Sunday: Sunday is 7 % 7 + 1 = 1, Saturday 6 % 7 +
// 1 = 7.
TEST(DateTime, EncodesAndDecodesLikePythonsCalendar)
{
    // Python's proleptic Gregorian calendar counts the days independently of us.
    const QString script = QStringLiteral(
        "import datetime, random\n"
        "random.seed(7)\n"
        "base = datetime.date(1899, 12, 30)\n"
        "days = [datetime.date(1, 1, 1), datetime.date(9999, 12, 31), datetime.date(1900, 2, 28),\n"
        "        datetime.date(1900, 3, 1), datetime.date(1600, 2, 29), datetime.date(1899, 12, 29)]\n"
        "days += [datetime.date.fromordinal(random.randint(1, 3652059)) for _ in range(400)]\n"
        "for d in days:\n"
        "    print(d.year, d.month, d.day, (d - base).days, d.isoweekday() % 7 + 1)\n");
    int exitCode = -1;
    const QString out = tlytest::runProgram(QStringLiteral("python3"),
                                            {QStringLiteral("-c"), script}, &exitCode);
    ASSERT_EQ(exitCode, 0) << "python3 is needed for this check";
    const QStringList lines = out.split(u'\n', Qt::SkipEmptyParts);
    // Six fixed dates and 400 random ones. The check also keeps a script that printed too little
    // from passing with fewer comparisons.
    ASSERT_EQ(lines.size(), 406);
    for (const QString& line : lines) {
        const QStringList f = line.split(u' ');
        const int y = f[0].toInt(), m = f[1].toInt(), d = f[2].toInt();
        const double days = f[3].toDouble();
        EXPECT_EQ(EncodeDate(y, m, d), days) << qPrintable(line);
        int yy = 0, mm = 0, dd = 0;
        DecodeDate(days, yy, mm, dd);
        EXPECT_EQ(QString::asprintf("%d %d %d", yy, mm, dd), f.mid(0, 3).join(u' '))
            << qPrintable(line);
        EXPECT_EQ(DayOfWeek(days), f[4].toInt()) << qPrintable(line);
        EXPECT_EQ(IsLeapYear(y), QDate::isLeapYear(y));
    }
}

TEST(DateTime, EncodeRejectsInvalidArguments)
{
    const QString dateError = QStringLiteral("EConvertError: Invalid argument to date encode");
    const QString timeError = QStringLiteral("EConvertError: Invalid argument to time encode");
    struct DateCase {
        int y, m, d;
        bool valid;
    };
    // The rows pair each limit with the value just past it, and use both kinds of century year:
    // 1900 has no 29 February, 2000 has one. 65537 would become the valid year 1 if it were cut to
    // 16 bits before the range check.
    const DateCase dates[] = {
        {1, 1, 1, true},     {9999, 12, 31, true}, {0, 1, 1, false},    {10000, 1, 1, false},
        {2024, 2, 29, true}, {2023, 2, 29, false}, {1900, 2, 29, false}, {2000, 2, 29, true},
        {2024, 0, 1, false}, {2024, 13, 1, false}, {2024, 4, 31, false}, {2024, 1, 0, false},
        {-1, 1, 1, false},   {65537, 1, 1, false},
    };
    for (const DateCase& c : dates) {
        // A value no row encodes to: still finding -7 after a refused date shows that the output
        // was left untouched.
        TDateTime v = -7;
        EXPECT_EQ(TryEncodeDate(c.y, c.m, c.d, v), c.valid) << c.y << "-" << c.m << "-" << c.d;
        if (!c.valid) {
            EXPECT_EQ(v, -7);
            EXPECT_EQ(thrownClass([&] { EncodeDate(c.y, c.m, c.d); }), dateError);
        }
    }
    struct TimeCase {
        int h, n, s, z;
        bool valid;
    };
    const TimeCase times[] = {
        {0, 0, 0, 0, true},     {23, 59, 59, 999, true}, {24, 0, 0, 0, false},
        {0, 60, 0, 0, false},   {0, 0, 60, 0, false},    {0, 0, 0, 1000, false},
        {-1, 0, 0, 0, false},   {12, 30, 0, 0, true},
    };
    for (const TimeCase& c : times) {
        TDateTime v = -7;
        EXPECT_EQ(TryEncodeTime(c.h, c.n, c.s, c.z, v), c.valid) << c.h << ":" << c.n;
        if (!c.valid) {
            EXPECT_EQ(thrownClass([&] { EncodeTime(c.h, c.n, c.s, c.z); }), timeError);
        }
    }
    // Half and quarter days are exact in binary, so these can be compared for equality.
    EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);
    EXPECT_EQ(EncodeTime(6, 0, 0, 0), 0.25);
    EXPECT_EQ(DaysInAMonth(2024, 2), 29);
    EXPECT_EQ(DaysInAMonth(1900, 2), 28);
    // A month out of range has 0 days here; it raises nothing.
    EXPECT_EQ(DaysInAMonth(2024, 13), 0);
}

TEST(DateTime, FormatsEveryPatternLetter)
{
    const TFormatSettings s = DefaultFormatSettings();
    // Day, month, hour, minute and second all have one digit, so padded and unpadded letters print
    // differently. The minute (7) differs from the month (3), so an m read the wrong way shows in
    // the result.
    const double tue = at(2024, 3, 5, 9, 7, 3, 45);       // a Tuesday morning
    const double evening = at(2024, 3, 5, 21, 47, 0, 5);
    struct Case {
        const char* pattern;
        double value;
        const char* expected;
    };
    // The c rows at midnight fix when the time is printed: hour, minute and second decide, and
    // milliseconds alone do not count. 00:00:00.999 gives the date alone, 00:00:01 gives date and
    // time. An empty pattern acts as c.
    const Case cases[] = {
        {"d dd ddd dddd", tue, "5 05 Tue Tuesday"},
        {"ddddd|dddddd|ddddddd", tue, "2024-03-05|Tuesday, 5 March 2024|Tuesday, 5 March 2024"},
        {"m mm mmm mmmm mmmmm", tue, "3 03 Mar March March"},
        {"y yy yyy yyyy yyyyy", tue, "24 24 2024 2024 2024"},
        {"h hh hhh n nn nnn s ss sss", tue, "9 09 09 7 07 07 3 03 03"},
        {"z zz zzz zzzz", tue, "45 45 045 045"},
        {"hh:mm mm", tue, "09:07 03"},           // m right after h is minutes, once
        {"h:m:s", tue, "9:7:3"},
        {"hh 'x' mm", tue, "09 x 07"},           // quotes and blanks keep the h before m
        {"hh x mm", tue, "09 x 03"},             // any letter in between ends it
        {"t|tt|ttt", evening, "21:47|21:47:00|21:47:00"},
        {"c", tue, "2024-03-05 09:07:03"},
        {"c", at(2024, 3, 5), "2024-03-05"},     // no time part at midnight
        {"c", at(2024, 3, 5, 0, 0, 0, 999), "2024-03-05"},
        {"c", at(2024, 3, 5, 0, 0, 1), "2024-03-05 00:00:01"},
        {"", evening, "2024-03-05 21:47:00"},
        {"yyyy/mm/dd hh:nn", tue, "2024-03-05 09:07"},
        {"\"d/m\" 'h:n' x", tue, "d/m h:n x"},
        {"'unterminated d", tue, "unterminated d"},
        {"dd.mm.yyyy, #%&", tue, "05.03.2024, #%&"},
        {"Q X W", tue, "Q X W"},
        {"DD-MM-YYYY HH:NN:SS", tue, "05-03-2024 09:07:03"},
        {"aaa aaaa", tue, "Tue Tuesday"},
        {"a b", tue, "a b"},
        {"\xc3\xa9 d", tue, "\xc3\xa9 5"},
        // Dates before 1899-12-30 keep their time of day.
        {"yyyy-mm-dd hh:nn", -1.25, "1899-12-29 06:00"},
        {"yyyy-mm-dd hh:nn:ss.zzz", at(1, 1, 1, 23, 59, 59, 999), "0001-01-01 23:59:59.999"},
        {"yyyy-mm-dd ddd", at(9999, 12, 31), "9999-12-31 Fri"},
        {"yyyy-mm-dd", at(2000, 2, 29), "2000-02-29"},
    };
    // Patterns are read as UTF-8 because one row holds a two-byte character, which must be copied
    // as one character and not be taken apart.
    for (const Case& c : cases)
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.pattern), c.value, s),
                  QString::fromUtf8(c.expected))
            << c.pattern;
}

TEST(DateTime, TwelveHourClock)
{
    const TFormatSettings s = DefaultFormatSettings();
    struct Case {
        const char* pattern;
        int hour;
        const char* expected;
    };
    // Hour 0 prints as 12 am, 12 as 12 pm and 13 as 1 pm. The am/pm and a/p forms print the
    // letters in the case the pattern has them, so Am/pM gives Am or pM, while ampm prints the
    // settings' strings whatever its own case. One marker switches the hours of the whole pattern,
    // also those before it.
    const Case cases[] = {
        {"h am/pm", 0, "12 am"},
        {"h am/pm", 11, "11 am"},
        {"h am/pm", 12, "12 pm"},
        {"h am/pm", 13, "1 pm"},
        {"hh AM/PM", 23, "11 PM"},
        {"hh Am/pM", 0, "12 Am"},
        {"hh Am/pM", 15, "03 pM"},
        {"h a/p", 1, "1 a"},
        {"h A/P", 14, "2 P"},
        {"h ampm", 9, "9 AM"},
        {"h AmPm", 21, "9 PM"},
        {"am/pm h", 13, "pm 1"},          // the specifier may come first
        {"h \"am/pm\"", 13, "13 am/pm"},  // quoted: no 12-hour clock
        {"tt am/pm", 13, "13:00:00 pm"},  // the expanded long time is its own format
        {"hh:nn", 0, "00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDateTime(QString::fromLatin1(c.pattern), EncodeTime(c.hour, 0, 0, 0), s),
                  QString::fromLatin1(c.expected))
            << c.pattern << " at " << c.hour;

    // Only the ampm form takes its words from the settings, so the long time format uses it here
    // to bring both strings into TimeToStr's result.
    TFormatSettings twelve = s;
    twelve.LongTimeFormat = QStringLiteral("h:nn ampm");
    twelve.TimeAMString = QStringLiteral("vorm.");
    twelve.TimePMString = QStringLiteral("nachm.");
    EXPECT_EQ(TimeToStr(EncodeTime(0, 5, 0, 0), twelve), QStringLiteral("12:05 vorm."));
    EXPECT_EQ(TimeToStr(EncodeTime(12, 5, 0, 0), twelve), QStringLiteral("12:05 nachm."));
}

TEST(DateTime, ExpandsSettingsFormatsOneLevelDeep)
{
    // The short date format names c, t and ddddd, which expand to settings formats again, this one
    // included, so expansion without a limit would never end. Inside an expanded format those
    // letters therefore give nothing: ddddd prints 05.03.24 and then only the blank and bars in
    // the brackets.
    TFormatSettings s = DefaultFormatSettings();
    s.ShortDateFormat = QStringLiteral("dd/mm/yy [c|t|ddddd]");
    s.LongTimeFormat = QStringLiteral("hh:nn [tt]");
    s.DateSeparator = u'.';
    // The separator is a pattern letter on purpose: it must come out as text in 09h07 and not be
    // read as an hour.
    s.TimeSeparator = u'h';
    const double v = at(2024, 3, 5, 9, 7);
    // One level down, c adds only its blank before the (empty) time.
    EXPECT_EQ(FormatDateTime(QStringLiteral("ddddd"), v, s), QStringLiteral("05.03.24 [ ||]"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("c"), v, s),
              QStringLiteral("05.03.24 [ ||] 09h07 []"));
    EXPECT_EQ(DateTimeToStr(v, s), QStringLiteral("05.03.24 [ ||] 09h07 []"));
    // DateToStr uses the short date format as the pattern itself, so the letters in its brackets
    // are still at the top level and expand once. Its c gives the whole result of the line above,
    // its t gives 09h07 and its ddddd gives 05.03.24 [ ||]. Through ddddd, as tested before, the
    // same letters are already one level down and stay empty.
    EXPECT_EQ(DateToStr(v, s),
              QStringLiteral("05.03.24 [05.03.24 [ ||] 09h07 []|09h07|05.03.24 [ ||]]"));
    s.DateSeparator = QChar(0);  // a NUL separator adds nothing
    EXPECT_EQ(FormatDateTime(QStringLiteral("d/m"), v, s), QStringLiteral("53"));
}

TEST(DateTime, UsesProcessSettingsOrTheGivenOnes)
{
    TFormatSettings dotted = DefaultFormatSettings();
    dotted.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    dotted.DateSeparator = u'.';
    dotted.LongTimeFormat = QStringLiteral("h:nn");
    const double v = at(2024, 3, 5, 9, 7);
    {
        // Until the block ends, the overloads without a settings argument use dotted, for reading
        // as well as for writing. A settings argument still wins over it, as the last check in the
        // block shows.
        ScopedFormatSettings scope(dotted);
        EXPECT_EQ(DateTimeToStr(v), QStringLiteral("05.03.2024 9:07"));
        EXPECT_EQ(DateToStr(v), QStringLiteral("05.03.2024"));
        EXPECT_EQ(TimeToStr(v), QStringLiteral("9:07"));
        EXPECT_EQ(StrToDate(QStringLiteral("5.3.2024")), EncodeDate(2024, 3, 5));
        EXPECT_EQ(DateTimeToStr(v, DefaultFormatSettings()), QStringLiteral("2024-03-05 09:07:00"));
    }
    // The former process settings are in force again once the scope object is gone, while passing
    // dotted explicitly keeps working.
    EXPECT_EQ(DateTimeToStr(v), QStringLiteral("2024-03-05 09:07:00"));
    EXPECT_EQ(StrToDate(QStringLiteral("5.3.2024"), dotted), EncodeDate(2024, 3, 5));
}

TEST(DateTime, BadInputNeverCrashes)
{
    const TFormatSettings s = DefaultFormatSettings();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const QString invalidOp = QStringLiteral("EInvalidOp: Invalid floating point operation");
    // The finite values are here for their size: 1e15 days are 8.64e22 milliseconds, far more than
    // the 9.2e18 a 64-bit integer can hold. They must raise the same error as a NaN or an
    // infinity.
    for (const double v : {nan, inf, -inf, 1e15, -1e15, 1e300}) {
        EXPECT_EQ(thrownClass([&] { FormatDateTime(QStringLiteral("yyyy"), v, s); }), invalidOp) << v;
        EXPECT_EQ(thrownClass([&] { DateTimeToStr(v, s); }), invalidOp) << v;
        EXPECT_EQ(thrownClass([&] { DayOfWeek(v); }), invalidOp) << v;
        EXPECT_EQ(thrownClass([&] { ToQDateTime(v); }), invalidOp) << v;
    }
    // Nothing to decode, nothing to fail.
    EXPECT_EQ(FormatDateTime(QStringLiteral("\"x\" /"), nan, s), QStringLiteral("x -"));
    // Far beyond 9999 the calendar simply goes on; before year 1 there is no date.
    EXPECT_EQ(FormatDateTime(QStringLiteral("yyyy-mm-dd"), 1e7, s), QStringLiteral("29279-01-24"));
    // The weekday follows from the serial alone and is still printed where no date exists. Month 0
    // has no name, so mmm leaves nothing between its two blanks.
    EXPECT_EQ(FormatDateTime(QStringLiteral("yyyy-mm-dd mmm [ddd]"), -1e6, s),
              QStringLiteral("0000-00-00  [Fri]"));
    // The platform reads a format up to a NUL.
    EXPECT_EQ(FormatDateTime(QStringLiteral("yyyy") + QChar(0) + QStringLiteral("mm"), 0, s),
              QStringLiteral("1899"));

    // Random formats from the pattern alphabet, NULs and lone surrogates included.
    const QString alphabet = QStringLiteral("cdmyhnszta/:\"' AMPampXx") + QChar(0) + QChar(0xD800);
    // A fixed seed makes a failing format come up again on the next run.
    QRandomGenerator random(1234);
    for (int i = 0; i < 3000; ++i) {
        QString format;
        const int length = static_cast<int>(random.bounded(12));
        for (int k = 0; k < length; ++k)
            format += alphabet[static_cast<qsizetype>(random.bounded(alphabet.size()))];
        // Gives serials from -1050000 up to 2450000, so part of the runs fall before year 1, where
        // no date can be decoded.
        const double v = (random.generateDouble() - 0.3) * 3.5e6;
        EXPECT_NO_THROW(FormatDateTime(format, v, s)) << qPrintable(format);
        TDateTime parsed = 0;
        // The result does not matter, since hardly any of these texts is a date; the call only has
        // to return without raising.
        TryStrToDateTime(format, parsed, s);
    }
}

TEST(DateTime, ReadsDatesLeniently)
{
    const int thisYear = QDate::currentDate().year();
    // The short date format sets the order in which the numbers are read: 5 March 2024 is
    // 2024-03-05, 5.3.2024 and 3/5/2024 under these three. That is why 13/5/2024 fails with the
    // last one, where 13 stands for the month.
    TFormatSettings ymd = DefaultFormatSettings();
    TFormatSettings dmy = DefaultFormatSettings();
    dmy.ShortDateFormat = QStringLiteral("dd.MM.yyyy");
    dmy.DateSeparator = u'.';
    TFormatSettings mdy = DefaultFormatSettings();
    mdy.ShortDateFormat = QStringLiteral("M/d/yyyy");
    mdy.DateSeparator = u'/';
    struct Case {
        const TFormatSettings* settings;
        const char* text;
        int y, m, d;  // y 0: not a date
    };
    const Case cases[] = {
        {&ymd, "2024-03-05", 2024, 3, 5},
        {&ymd, " 2024 - 3 - 5 ", 2024, 3, 5},
        {&ymd, "2024-03-05-", 2024, 3, 5},
        {&ymd, "0001-01-01", 1, 1, 1},
        {&ymd, "9999-12-31", 9999, 12, 31},
        {&ymd, "0099-1-2", 99, 1, 2},     // four digits: no century window
        {&ymd, "2024-02-29", 2024, 2, 29},
        {&ymd, "2023-02-29", 0, 0, 0},
        {&ymd, "3-5", thisYear, 3, 5},    // no year: this year, month first
        {&ymd, "2024/03/05", 0, 0, 0},    // only the settings' separator
        {&ymd, "2024-Mar-05", 0, 0, 0},   // no month names
        {&ymd, "12345-01-02", 0, 0, 0},
        {&ymd, "2024-03-05 x", 0, 0, 0},
        {&ymd, "", 0, 0, 0},
        {&ymd, "2024-03", 0, 0, 0},       // read as month 2024
        {&ymd, "\t2024-03-05", 0, 0, 0},  // only spaces are blanks
        {&dmy, "5.3.2024", 2024, 3, 5},
        {&dmy, "05.03", thisYear, 3, 5},  // no year: day first
        {&dmy, "31.4.2024", 0, 0, 0},
        {&mdy, "3/5/2024", 2024, 3, 5},
        {&mdy, "3/5", thisYear, 3, 5},
        {&mdy, "13/5/2024", 0, 0, 0},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        TDateTime v = -7;
        const bool ok = TryStrToDate(text, v, *c.settings);
        EXPECT_EQ(ok, c.y != 0) << c.text;
        if (c.y != 0) {
            EXPECT_EQ(v, EncodeDate(c.y, c.m, c.d)) << c.text;
        } else {
            EXPECT_EQ(v, -7) << c.text;
            // The message quotes the text as it was given, with blanks and tabs untouched.
            EXPECT_EQ(thrownClass([&] { StrToDate(text, *c.settings); }),
                      QStringLiteral("EConvertError: '%1' is not a valid date").arg(text));
        }
    }
}

TEST(DateTime, TwoDigitYearsFollowTheWindow)
{
    const int thisYear = QDate::currentDate().year();
    // The platform's rule: a year below (this year - window) moves up a century.
    auto expected = [&](int twoDigits, int window) {
        // Were this year 2025 and the window 50, the base would be 1975: 75 stays 1975, while 74
        // gives 1974, lies below the base and becomes 2074. With a window of 0 the shift is off
        // and a year stays in the current century.
        const int base = thisYear - window;
        int y = base / 100 * 100 + twoDigits;
        if (window > 0 && y < base)
            y += 100;
        return y;
    };
    for (const int window : {0, 1, 50, 99}) {
        TFormatSettings s = DefaultFormatSettings();
        s.TwoDigitYearCenturyWindow = window;
        // The last two digits of the base year, where the century changes. The list below adds the
        // year before it and the one after; adding 99 or 1 modulo 100 keeps them at two digits
        // when the edge is 0 or 99.
        const int edge = (thisYear - window) % 100;
        for (const int yy : {0, 1, 49, 50, 99, edge, (edge + 99) % 100, (edge + 1) % 100}) {
            const QString text = QStringLiteral("%1-06-15").arg(yy, 2, 10, QChar(u'0'));
            int y = 0, m = 0, d = 0;
            DecodeDate(StrToDate(text, s), y, m, d);
            EXPECT_EQ(y, expected(yy, window)) << qPrintable(text) << " window " << window;
            // One digit counts as two.
            if (yy < 10) {
                DecodeDate(StrToDate(QStringLiteral("%1-06-15").arg(yy), s), y, m, d);
                EXPECT_EQ(y, expected(yy, window));
            }
        }
        // The window never reaches below the century base or a century above it.
        const int lowest = thisYear - window;
        int y = 0, m = 0, d = 0;
        DecodeDate(StrToDate(QStringLiteral("%1-06-15").arg(lowest % 100, 2, 10, QChar(u'0')), s), y, m, d);
        // With a window, the hundred years from the base on are the possible results, and the
        // base's own two digits must give the base itself. Without one the range is the century
        // that holds this year.
        EXPECT_GE(y, window > 0 ? lowest : lowest / 100 * 100);
        EXPECT_LT(y, window > 0 ? lowest + 100 : lowest / 100 * 100 + 100);
    }
}

TEST(DateTime, ReadsTimesLeniently)
{
    const TFormatSettings s = DefaultFormatSettings();
    struct Case {
        const char* text;
        int h, n, sec, ms;  // h -1: not a time
    };
    // With a marker, hours run from 1 to 12, so 0 am and 13 pm are refused; 12 am is hour 0 and 12
    // pm stays 12. The marker may stand before or after the time, but it needs a number: am alone
    // is no time.
    const Case cases[] = {
        {"10:20:30", 10, 20, 30, 0},
        {"10:20", 10, 20, 0, 0},
        {"10", 10, 0, 0, 0},
        {" 7 : 05 ", 7, 5, 0, 0},
        {"10:20:30.5", 10, 20, 30, 5},     // a count of milliseconds, not a fraction
        {"10:20:30.250", 10, 20, 30, 250},
        {"10:20:30.1234", -1, 0, 0, 0},
        {"12 am", 0, 0, 0, 0},
        {"12:30 AM", 0, 30, 0, 0},
        {"12 pm", 12, 0, 0, 0},
        {"1:15 pm", 13, 15, 0, 0},
        {"PM 1:15", 13, 15, 0, 0},
        {"pm1:15", 13, 15, 0, 0},
        {"0 am", -1, 0, 0, 0},
        {"13 pm", -1, 0, 0, 0},
        {"24:00", -1, 0, 0, 0},
        {"10:60", -1, 0, 0, 0},
        {"10:", -1, 0, 0, 0},
        {"10:20 x", -1, 0, 0, 0},
        {"", -1, 0, 0, 0},
        {"am", -1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        TDateTime v = -7;
        EXPECT_EQ(TryStrToTime(text, v, s), c.h >= 0) << c.text;
        if (c.h >= 0) {
            EXPECT_EQ(v, EncodeTime(c.h, c.n, c.sec, c.ms)) << c.text;
        } else {
            EXPECT_EQ(thrownClass([&] { StrToTime(text, s); }),
                      QStringLiteral("EConvertError: '%1' is not a valid time").arg(text));
        }
    }
    TFormatSettings german = s;
    german.TimeAMString = QStringLiteral("vorm.");
    german.TimePMString = QStringLiteral("nachm.");
    german.TimeSeparator = u'.';
    german.DecimalSeparator = u',';
    // The settings' separators apply here: points between the parts and a comma before the 6
    // milliseconds. The marker is matched without regard to case, and its own final point is not
    // taken for a time separator.
    EXPECT_EQ(StrToTime(QStringLiteral("3.04.05,6 NACHM."), german), EncodeTime(15, 4, 5, 6));
    // The plain pm is understood even though the settings name another word.
    EXPECT_EQ(StrToTime(QStringLiteral("3 pm"), german), EncodeTime(15, 0, 0, 0));
}

TEST(DateTime, ReadsDatesWithTimes)
{
    const TFormatSettings s = DefaultFormatSettings();
    struct Case {
        const char* text;
        double expected;  // NaN: not a date and time
    };
    // Every ordinary number is a serial, 0 and negative ones too, so NaN marks the rows that must
    // fail. It is tested with isnan because a NaN does not compare equal to itself.
    const double no = std::numeric_limits<double>::quiet_NaN();
    // Text after a date may be ignored only if it has no digits: noon is skipped, but 25:00 counts
    // as a time and makes the whole text fail. A time without a date gets no such leniency, so
    // 10:20 x is refused.
    const Case cases[] = {
        {"2024-03-05", at(2024, 3, 5)},
        {"2024-03-05 10:20:30", at(2024, 3, 5, 10, 20, 30)},
        {"2024-03-05 10:20", at(2024, 3, 5, 10, 20)},
        {"2024-03-05 5", at(2024, 3, 5, 5)},
        {"2024-03-05 pm 3:15", at(2024, 3, 5, 15, 15)},
        {"2024-03-05 3:15 PM", at(2024, 3, 5, 15, 15)},
        {"2024-03-05T10:20", at(2024, 3, 5, 10, 20)},
        {"1899-12-29 06:00", -1.25},
        {"0001-01-01 23:59:59.999", at(1, 1, 1, 23, 59, 59, 999)},
        {"on 2024-03-05", at(2024, 3, 5)},          // text before the date is skipped
        {"2024-03-05 noon", at(2024, 3, 5)},        // and text without digits after it
        {"2024-03-05 10:20 CET", at(2024, 3, 5, 10, 20)},
        {"10:20", EncodeTime(10, 20, 0, 0)},
        {"2:00 am", EncodeTime(2, 0, 0, 0)},
        {"2024-03-05 25:00", no},
        {"2024-02-30 10:00", no},
        {"10:20 x", no},
        {"", no},
        {"x", no},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        TDateTime v = -7;
        const bool ok = TryStrToDateTime(text, v, s);
        EXPECT_EQ(ok, !std::isnan(c.expected)) << c.text;
        if (!std::isnan(c.expected)) {
            // The texts agree to the millisecond; the check below allows 1e-9 of a day, about 0.09
            // ms, for the last bits in which two ways of adding date and time may differ.
            EXPECT_EQ(decoded(v), decoded(c.expected)) << c.text;
            EXPECT_NEAR(v, c.expected, 1e-9) << c.text;
        } else {
            EXPECT_EQ(thrownClass([&] { StrToDateTime(text, s); }),
                      QStringLiteral("EConvertError: '%1' is not a valid date and time").arg(text));
        }
    }
}

TEST(DateTime, ConvertsToAndFromQt)
{
    const QDateTime cases[] = {
        QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3, 45)),
        QDateTime(QDate(1899, 12, 29), QTime(6, 0)),
        QDateTime(QDate(1, 1, 1), QTime(0, 0)),
        QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999)),
    };
    for (const QDateTime& q : cases) {
        const double v = FromQDateTime(q);
        EXPECT_EQ(FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss.zzz"), v, DefaultFormatSettings()),
                  q.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
        EXPECT_EQ(ToQDateTime(v), q);
    }
    // The round trips above would also pass if both directions mishandled negative days in the
    // same way; the fixed serial rules that out. An invalid QDateTime becomes 0, and a serial
    // before year 1 becomes an invalid QDateTime without an exception.
    EXPECT_EQ(FromQDateTime(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
    EXPECT_EQ(FromQDateTime(QDateTime()), 0.0);
    EXPECT_FALSE(ToQDateTime(-700000).isValid());
    // Now, Date and Time agree with each other and with the clock.
    const double before = FromQDateTime(QDateTime::currentDateTime());
    // Taken after the first reading of the clock, so it cannot be smaller; a minute is allowed for
    // a slow machine.
    const double now = Now();
    const double date = Date();
    EXPECT_GE(now, before);
    EXPECT_LT(now - before, 60.0 / 86400);
    EXPECT_EQ(date, std::floor(now));
    EXPECT_GE(Time(), 0.0);
    EXPECT_LT(Time(), 1.0);
}

TEST(DateTime, ProbesPrintTheRoutinesResults)
{
    // Each input string holds the arguments of one call, separated by tabs, and each gives one
    // result in the same order. A decoded value with several parts comes back separated by tabs
    // too, and an exception comes back as an exclamation mark with its class and message. The
    // --set arguments replace single settings for that run.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("FormatDateTime"),
                                {QStringLiteral("yyyy-mm-dd hh:nn\t-1.25"),
                                 QStringLiteral("dddd am/pm\t45356.75"),
                                 QStringLiteral("yyyy\tnan")}),
              QStringList({QStringLiteral("1899-12-29 06:00"), QStringLiteral("Tuesday pm"),
                           QStringLiteral("!EInvalidOp: Invalid floating point operation")}));
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("StrToDate"),
                                {QStringLiteral("2024-03-05"), QStringLiteral("5.3.2024")}),
              QStringList({QStringLiteral("45356"),
                           QStringLiteral("!EConvertError: '5.3.2024' is not a valid date")}));
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("StrToDate"), {QStringLiteral("5.3.2024")},
                                {QStringLiteral("--set"), QStringLiteral("DateSeparator=."),
                                 QStringLiteral("--set"), QStringLiteral("ShortDateFormat=d.m.yyyy")}),
              QStringList({QStringLiteral("45356")}));
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("DecodeDate"), {QStringLiteral("-1.25")}),
              QStringList({QStringLiteral("1899\t12\t29")}));
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("DecodeTime"), {QStringLiteral("-1.25")}),
              QStringList({QStringLiteral("6\t0\t0\t0")}));
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("EncodeDate"),
                                {QStringLiteral("2024\t2\t29"), QStringLiteral("2023\t2\t29")}),
              QStringList({QStringLiteral("45351"),
                           QStringLiteral("!EConvertError: Invalid argument to date encode")}));
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("EncodeTime"), {QStringLiteral("18\t0\t0\t0")}),
              QStringList({QStringLiteral("0.75")}));
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("DateTimeToStr"),
                                {QStringLiteral("45356"), QStringLiteral("45356.5")}),
              QStringList({QStringLiteral("2024-03-05"), QStringLiteral("2024-03-05 12:00:00")}));
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("StrToDateTime"), {QStringLiteral("2024-03-05 18:00")}),
              QStringList({QStringLiteral("45356.75")}));
}

namespace {

// Serials for the reference run: edge days (leap days, year 1, 9999, both sides of
// 1899-12-30) with edge times, plus random ones. Times are whole milliseconds, far
// from the half-millisecond where the platform and the reference round differently.
QVector<double> referenceSerials()
{
    QVector<double> days;
    const int edges[][3] = {{1, 1, 1},     {1, 12, 31},    {4, 2, 29},     {100, 3, 1},
                            {1600, 2, 29}, {1899, 12, 28}, {1899, 12, 29}, {1899, 12, 30},
                            {1899, 12, 31}, {1900, 2, 28}, {1900, 3, 1},   {2000, 2, 29},
                            {2024, 2, 29}, {2024, 12, 31}, {9999, 12, 31}};
    for (const auto& e : edges)
        days << EncodeDate(e[0], e[1], e[2]);
    QRandomGenerator random(99);
    // The upper bound is exclusive, so 2958465, the last day of 9999, can still be drawn.
    for (int i = 0; i < 15; ++i)
        days << static_cast<double>(random.bounded(-693593, 2958466));
    // The values lie close to midnight and noon, where the day or the am/pm marker changes:
    // 43200000 is 12:00:00.000, with a millisecond on either side of it.
    const qint64 times[] = {0, 1, 999, 3600000, 43199999, 43200000, 43200001, 46800000,
                            86399999, 34023045};
    QVector<double> serials;
    for (int i = 0; i < days.size(); ++i) {
        serials << days[i];
        // Each of the 30 days gives three serials: midnight, one of the ten listed times in turn,
        // and a random time. serial() makes the times of negative days count forward.
        serials << serial(days[i], times[i % std::size(times)]);
        serials << serial(days[i], random.bounded(86400000));
    }
    return serials;
}

// Patterns on which the reference and the platform agree; ReferenceDifferences
// below lists where they part.
QStringList referencePatterns()
{
    // A pattern added here must stay clear of the listed differences: zz alone, aaa, unquoted
    // letters without a meaning, runs in mixed case, and blanks or quoted text between h and an m.
    return {QStringLiteral("c"),
            QString(),
            QStringLiteral("d dd ddd dddd"),
            QStringLiteral("ddddd"),
            QStringLiteral("dddddd"),
            QStringLiteral("m mm mmm mmmm"),
            QStringLiteral("yy yyyy"),
            QStringLiteral("h hh n nn s ss"),
            QStringLiteral("z zzz"),
            QStringLiteral("t tt"),
            QStringLiteral("hh:mm:ss"),
            QStringLiteral("h:m"),
            QStringLiteral("yyyy/mm/dd hh:nn:ss.zzz"),
            QStringLiteral("hh:nn am/pm"),
            QStringLiteral("h:nn AM/PM"),
            QStringLiteral("hh Am/pM"),
            QStringLiteral("h a/p"),
            QStringLiteral("h A/P"),
            QStringLiteral("h:nn ampm"),
            QStringLiteral("am/pm h"),
            QStringLiteral("tt am/pm"),
            QStringLiteral("hh \"am/pm\""),
            QStringLiteral("\"day\" d 'of' mmmm"),
            QStringLiteral("'unterminated hh"),
            QStringLiteral("dd.mm.yyyy, hh-nn"),
            QStringLiteral("DD-MM-YYYY HH:NN:SS"),
            QStringLiteral("dddd, mmmm d, yyyy"),
            QStringLiteral("c hh"),
            QStringLiteral("yyyymmddhhnnsszzz"),
            QStringLiteral("mmmmm yyyyy y yyy"),
            QStringLiteral("hhh nnn sss zzzz"),
            QStringLiteral("ttt ddddddd"),
            QStringLiteral("hh:nn:ss AMPM ampm"),
            QStringLiteral("nn:mm ss mm"),
            QStringLiteral("c c"),
            QStringLiteral("a/p A/p"),
            QStringLiteral("yyyy'mm'dd \"\""),
            QStringLiteral("AMPM hh"),
            QStringLiteral("hh hh am/pm"),
            QStringLiteral("hhmm hh-mm hh/mm hh::mm")};
}

// The reference program; empty when fpc is missing, "!" when it does not compile.
QString referenceProgram()
{
    QString error;
    const QString program =
        tlytest::fpcProgram(tlytest::fixturePath(QStringLiteral("platform/fpcdate/fpcdate.pas")), &error);
    // The two ways of having no program must stay apart: the tests treat an empty result as a
    // missing checker, but "!" fails them, since a reference that stopped compiling would
    // otherwise go unnoticed.
    return program.isEmpty() && !error.isEmpty() ? QStringLiteral("!") : program;
}

QString hexBits(double value)
{
    // The serial travels as its 64 bits in 16 hex digits, 1.0 as 3ff0000000000000, so neither
    // side's conversion to or from decimal can change it. Copying the bytes is the defined way to
    // read a double's bits as an integer.
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return QStringLiteral("%1").arg(bits, 16, 16, QChar(u'0'));
}

QStringList runReference(const QString& program, const QStringList& cases)
{
    QByteArray input;
    for (const QString& c : cases)
        input += c.toUtf8() + '\n';
    int exitCode = -1;
    const QString out = tlytest::runProgram(program, {}, &exitCode, input);
    // Empty lines in the middle are kept because an empty result is an answer too, and dropping it
    // would shift all later ones against their cases. Only the piece after the final newline is
    // removed: "a\nb\n" splits into a, b and an empty string.
    QStringList lines = out.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

TEST(DateTime, FormatsAsTheReferenceImplementation)
{
    const QString program = referenceProgram();
    if (program.isEmpty())
        TLY_CHECKER_MISSING("fpc");
    ASSERT_NE(program, QStringLiteral("!")) << "fpc could not compile the reference program";
    const TFormatSettings s = DefaultFormatSettings();
    // Both lists grow in the same step, so an index means the same serial and pattern in each, and
    // in the reference's answers.
    QStringList cases, ours;
    for (const double v : referenceSerials()) {
        for (const QString& p : referencePatterns()) {
            cases << hexBits(v) + u'\t' + p;
            ours << FormatDateTime(p, v, s);
        }
    }
    const QStringList theirs = runReference(program, cases);
    // Has to hold before the loop indexes the answers; a reference run that broke off early is
    // caught here.
    ASSERT_EQ(theirs.size(), cases.size());
    int mismatches = 0;
    // There are 90 serials times 40 patterns, 3600 rows, and one wrong pattern can fail on many of
    // them. Twenty reports are enough to see the cause.
    for (qsizetype i = 0; i < cases.size() && mismatches < 20; ++i) {
        if (ours[i] != theirs[i]) {
            ++mismatches;
            ADD_FAILURE() << qPrintable(cases[i]) << ": ours [" << qPrintable(ours[i])
                          << "] reference [" << qPrintable(theirs[i]) << "]";
        }
    }
}

// Where the reference differs from the platform we stand in for, the reference run
// must show that difference, so that the list stays true as either side changes.
TEST(DateTime, ReferenceDifferences)
{
    const QString program = referenceProgram();
    if (program.isEmpty())
        TLY_CHECKER_MISSING("fpc");
    ASSERT_NE(program, QStringLiteral("!"));
    const TFormatSettings s = DefaultFormatSettings();
    // 5 milliseconds show the padding of zz, and minute 7 against month 3 shows how an m was read.
    const double v = at(2024, 3, 5, 21, 7, 3, 5);
    struct Case {
        const char* pattern;
        const char* ours;
        const char* reference;
    };
    const Case cases[] = {
        {"z zz", "5 05", "5 005"},         // zz pads to two digits on the platform
        {"h x m", "21 x 3", "21 X 3"},    // unknown letters are copied as written
        {"aaa", "Tue", "!EConvertError"},  // day names; a lone a is text
        {"h a", "21 a", "!EConvertError"},
        // After h, m means minutes up to the next letter, blanks and quotes between.
        {"hh mm", "21 07", "21 03"},
        {"hh 'x' mm", "21 x 07", "21 x 03"},
        // A run counts the same character as written: Mm is two one-letter months.
        {"Mm dD", "33 55", "03 05"},
    };
    QStringList lines;
    for (const Case& c : cases)
        lines << hexBits(v) + u'\t' + QString::fromLatin1(c.pattern);
    const QStringList theirs = runReference(program, lines);
    ASSERT_EQ(theirs.size(), std::ssize(cases));
    for (qsizetype i = 0; i < theirs.size(); ++i) {
        // Both columns are checked. If the reference comes to agree with us, its column fails, and
        // the row can leave this table for the common patterns.
        EXPECT_EQ(FormatDateTime(QString::fromLatin1(cases[i].pattern), v, s),
                  QString::fromLatin1(cases[i].ours));
        EXPECT_EQ(theirs[i], QString::fromLatin1(cases[i].reference)) << cases[i].pattern;
    }
}
