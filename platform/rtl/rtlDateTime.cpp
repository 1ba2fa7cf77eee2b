#include "platform/rtl/rtlDateTime.h"

#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStrUtils.h"

#include <QDateTime>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>

namespace rtl {

namespace {

constexpr qint64 kMSecsPerDay = 86400000;
// Days from 0001-01-01 (day 1) to 1899-12-30 (serial 0).
constexpr qint64 kDateDelta = 693594;

// A serial split the platform's way: whole days counted from 0001-01-01 as day 1,
// and the milliseconds into that day.
struct TimeStamp {
    qint64 date = 0;
    int time = 0;
};

// The platform rounds the serial to whole milliseconds on the x87 unit (extended
// precision, halves to even) before splitting it; long double reproduces that. The
// day is the quotient truncated toward zero and the time the remainder's magnitude,
// which is what makes the fraction of a negative serial count forward.
TimeStamp toTimeStamp(TDateTime value)
{
    qint64 total;
    if (std::fabs(value) < 1e9 && value == std::trunc(value)) {
        // A whole day, as most dates are, has exact milliseconds: nothing to round.
        total = static_cast<qint64>(value) * kMSecsPerDay;
    } else {
        const long double ms = std::nearbyint(static_cast<long double>(value) * kMSecsPerDay);
        // The platform's Round traps (EInvalidOp) when the result leaves the 64-bit range.
        if (!std::isfinite(ms) || std::fabs(ms) >= 9223372036854775807.0L)
            throw EInvalidOp(QString::fromLatin1(msg::InvalidOp));
        total = static_cast<qint64>(ms);
    }
    TimeStamp stamp;
    stamp.date = kDateDelta + total / kMSecsPerDay;
    stamp.time = static_cast<int>(std::abs(total % kMSecsPerDay));
    return stamp;
}

bool isLeap(qint64 year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int monthDays(qint64 year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeap(year) ? 29 : days[month - 1];
}

struct YearMonthDay {
    qint64 year = 0;
    int month = 0;
    int day = 0;
};

// Day numbers before 0001-01-01 decode to 0-0-0, as the platform's do. Counted in 64
// bits with divisions, so that absurd serials give a year rather than a long loop.
YearMonthDay decodeDays(qint64 dayNumber)
{
    constexpr qint64 d1 = 365;
    constexpr qint64 d4 = d1 * 4 + 1;
    constexpr qint64 d100 = d4 * 25 - 1;
    constexpr qint64 d400 = d100 * 4 + 1;
    YearMonthDay result;
    if (dayNumber <= 0)
        return result;
    qint64 t = dayNumber - 1;
    qint64 year = 1 + t / d400 * 400;
    t %= d400;
    qint64 i = t / d100;
    qint64 d = t % d100;
    if (i == 4) {
        --i;
        d += d100;
    }
    year += i * 100;
    year += d / d4 * 4;
    d %= d4;
    i = d / d1;
    d %= d1;
    if (i == 4) {
        --i;
        d += d1;
    }
    year += i;
    int month = 1;
    while (d >= monthDays(year, month)) {
        d -= monthDays(year, month);
        ++month;
    }
    result.year = year;
    result.month = month;
    result.day = static_cast<int>(d) + 1;
    return result;
}

// 1 = Sunday; day 1 (0001-01-01) was a Monday.
int dayOfWeek(qint64 dayNumber)
{
    return static_cast<int>(((dayNumber % 7) + 7) % 7) + 1;
}

// The number's digits with zeros in front up to the given count (before a minus sign
// too), written straight onto the text: a date has several of them.
void appendPadded(QString& out, qint64 number, int digits)
{
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, number);
    const int length = static_cast<int>(result.ptr - text);
    for (int i = length; i < digits; ++i)
        out += u'0';
    out += QLatin1StringView(text, length);
}

// The platform reads format texts up to the first NUL character.
QString untilNul(const QString& text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

bool startsWithNoCase(const QString& text, qsizetype at, QLatin1String what)
{
    return QStringView(text).mid(at).startsWith(what, Qt::CaseInsensitive);
}

// An unquoted am/pm, a/p or ampm anywhere in one format text puts every hour of that
// text on the 12-hour clock.
bool usesTwelveHourClock(const QString& format)
{
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == u'"' || c == u'\'') {
            const qsizetype close = format.indexOf(c, i + 1);
            if (close < 0)
                return false;
            i = close;
        } else if ((c == u'a' || c == u'A') &&
                   (startsWithNoCase(format, i, QLatin1String("am/pm")) ||
                    startsWithNoCase(format, i, QLatin1String("a/p")) ||
                    startsWithNoCase(format, i, QLatin1String("ampm")))) {
            return true;
        }
    }
    return false;
}

// One run of the formatter over a serial. Date and time are decoded only when a
// pattern letter needs them, so literal-only formats never fail.
class DateTimeFormatter {
public:
    DateTimeFormatter(TDateTime value, const TFormatSettings& settings)
        : value_(value), settings_(settings)
    {
    }

    QString run(const QString& format)
    {
        // Room for the usual date and time, so that the text grows at most once.
        out_.reserve(32);
        append(format.isEmpty() ? QStringLiteral("C") : format);
        return out_;
    }

private:
    const TimeStamp& stamp()
    {
        if (!stampDecoded_) {
            stamp_ = toTimeStamp(value_);
            stampDecoded_ = true;
        }
        return stamp_;
    }

    const YearMonthDay& date()
    {
        if (!dateDecoded_) {
            date_ = decodeDays(stamp().date);
            dateDecoded_ = true;
        }
        return date_;
    }

    int hour() { return stamp().time / 3600000; }
    int minute() { return stamp().time / 60000 % 60; }
    int second() { return stamp().time / 1000 % 60; }
    int msec() { return stamp().time % 1000; }

    template <std::size_t N>
    static QString name(const std::array<QString, N>& names, qint64 oneBased)
    {
        return oneBased >= 1 && oneBased <= static_cast<qint64>(N) ? names[oneBased - 1] : QString();
    }

    // The platform expands c, ddddd, dddddd, t and tt one level deep only: a
    // settings format that itself holds such a letter adds nothing there.
    void append(const QString& rawFormat)
    {
        if (level_ >= 2)
            return;
        ++level_;
        const QString format = untilNul(rawFormat);
        const bool twelveHour = usesTwelveHourClock(format);
        QChar lastToken = u' ';
        qsizetype i = 0;
        const qsizetype n = format.size();
        while (i < n) {
            const QChar starter = format[i];
            if (starter.isHighSurrogate() && i + 1 < n && format[i + 1].isLowSurrogate()) {
                out_ += format.mid(i, 2);
                i += 2;
                lastToken = u' ';
                continue;
            }
            ++i;
            QChar token = AsciiUpper(starter);
            if (token >= u'A' && token <= u'Z') {
                if (token == u'M' && lastToken == u'H')
                    token = u'N';
                lastToken = token;
            }
            // The run of the same character (case as written) starting at the token.
            auto count = [&] {
                const qsizetype first = i - 1;
                while (i < n && format[i] == starter)
                    ++i;
                return static_cast<int>(i - first);
            };
            switch (token.unicode()) {
            case u'Y': {
                const int c = count();
                appendPadded(out_, c <= 2 ? date().year % 100 : date().year, c <= 2 ? 2 : 4);
                break;
            }
            case u'M': {
                const int c = count();
                if (c <= 2)
                    appendPadded(out_, date().month, c);
                else if (c == 3)
                    out_ += name(settings_.ShortMonthNames, date().month);
                else
                    out_ += name(settings_.LongMonthNames, date().month);
                break;
            }
            case u'D': {
                const int c = count();
                if (c <= 2)
                    appendPadded(out_, date().day, c);
                else if (c == 3)
                    out_ += name(settings_.ShortDayNames, dayOfWeek(stamp().date));
                else if (c == 4)
                    out_ += name(settings_.LongDayNames, dayOfWeek(stamp().date));
                else if (c == 5)
                    append(settings_.ShortDateFormat);
                else
                    append(settings_.LongDateFormat);
                break;
            }
            case u'H': {
                const int c = std::min(count(), 2);
                int h = hour();
                if (twelveHour)
                    h = h == 0 ? 12 : (h > 12 ? h - 12 : h);
                appendPadded(out_, h, c);
                break;
            }
            case u'N':
                appendPadded(out_, minute(), std::min(count(), 2));
                break;
            case u'S':
                appendPadded(out_, second(), std::min(count(), 2));
                break;
            case u'Z':
                appendPadded(out_, msec(), std::min(count(), 3));
                break;
            case u'T':
                append(count() == 1 ? settings_.ShortTimeFormat : settings_.LongTimeFormat);
                break;
            case u'A':
                appendAmPm(format, i);
                break;
            case u'C':
                count();
                append(settings_.ShortDateFormat);
                // Milliseconds alone do not count: 00:00:00.500 shows as midnight.
                if (stamp().time >= 1000) {
                    out_ += u' ';
                    append(settings_.LongTimeFormat);
                }
                break;
            case u'/':
                if (!settings_.DateSeparator.isNull())
                    out_ += settings_.DateSeparator;
                break;
            case u':':
                if (!settings_.TimeSeparator.isNull())
                    out_ += settings_.TimeSeparator;
                break;
            case u'"':
            case u'\'': {
                const qsizetype close = format.indexOf(starter, i);
                const qsizetype end = close < 0 ? n : close;
                out_ += format.mid(i, end - i);
                i = close < 0 ? n : close + 1;
                break;
            }
            default:
                out_ += starter;
            }
        }
        --level_;
    }

    // At an "a" or "A" (i is just past it): am/pm and a/p keep the case as written,
    // ampm gives the settings' strings, aaaa and aaa the day names; a lone "a" is text.
    void appendAmPm(const QString& format, qsizetype& i)
    {
        const qsizetype at = i - 1;
        stamp();  // the platform decodes the time for every "a", even a literal one
        if (startsWithNoCase(format, at, QLatin1String("am/pm"))) {
            out_ += format.mid(hour() >= 12 ? at + 3 : at, 2);
            i += 4;
        } else if (startsWithNoCase(format, at, QLatin1String("a/p"))) {
            out_ += format.mid(hour() >= 12 ? at + 2 : at, 1);
            i += 2;
        } else if (startsWithNoCase(format, at, QLatin1String("ampm"))) {
            out_ += hour() < 12 ? settings_.TimeAMString : settings_.TimePMString;
            i += 3;
        } else if (startsWithNoCase(format, at, QLatin1String("aaaa"))) {
            out_ += name(settings_.LongDayNames, dayOfWeek(stamp().date));
            i += 3;
        } else if (startsWithNoCase(format, at, QLatin1String("aaa"))) {
            out_ += name(settings_.ShortDayNames, dayOfWeek(stamp().date));
            i += 2;
        } else {
            out_ += format[at];
        }
    }

    TDateTime value_;
    const TFormatSettings& settings_;
    QString out_;
    int level_ = 0;
    TimeStamp stamp_;
    YearMonthDay date_;
    bool stampDecoded_ = false;
    bool dateDecoded_ = false;
};

// The platform's lenient text scanner: positions are 0-based here, blanks are
// spaces only, and a number stops taking digits once it reaches 1000.
class DateTimeScanner {
public:
    DateTimeScanner(const QString& text, const TFormatSettings& settings)
        : s_(text), settings_(settings)
    {
    }

    qsizetype pos = 0;

    bool atEnd() const { return pos >= s_.size(); }
    qsizetype size() const { return s_.size(); }
    QChar at(qsizetype i) const { return s_[i]; }

    void skipBlanks(qsizetype& p) const
    {
        while (p < s_.size() && s_[p] == u' ')
            ++p;
    }
    void skipBlanks() { skipBlanks(pos); }

    void skipToNumber(qsizetype& p) const
    {
        while (p < s_.size() && !isDigit(s_[p]))
            ++p;
    }

    bool number(int& value, int& length)
    {
        skipBlanks();
        qsizetype i = pos;
        int n = 0;
        while (i < s_.size() && isDigit(s_[i]) && n < 1000) {
            n = n * 10 + (s_[i].unicode() - u'0');
            ++i;
        }
        if (i == pos)
            return false;
        length = static_cast<int>(i - pos);
        pos = i;
        value = n;
        return true;
    }

    bool character(QChar c)
    {
        skipBlanks();
        if (pos < s_.size() && s_[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    }

    bool symbol(qsizetype& p, const QString& text) const
    {
        if (text.isEmpty())
            return false;
        skipBlanks(p);
        if (QStringView(s_).mid(p, text.size()).compare(text, Qt::CaseInsensitive) != 0)
            return false;
        p += text.size();
        return true;
    }

    bool amOrPm(qsizetype& p, bool pm) const
    {
        return pm ? symbol(p, settings_.TimePMString) || symbol(p, QStringLiteral("PM"))
                  : symbol(p, settings_.TimeAMString) || symbol(p, QStringLiteral("AM"));
    }

    bool date(TDateTime& value);
    bool time(TDateTime& value);

private:
    static bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

    const QString& s_;
    const TFormatSettings& settings_;
};

// The year of the local calendar now. localtime_r reads the system's zone once, where
// each local QDateTime asks it again (a stat of /etc/localtime): a date read per
// record asks only when it has no year of four digits.
int currentYear()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_year + 1900;
}

enum class DateOrder { MDY, DMY, YMD };

// The first of the letters e, y, m, d in the short date format decides the order;
// the platform folds case by clearing bit 5 of the whole code unit.
DateOrder dateOrder(const QString& shortDateFormat)
{
    for (const QChar c : shortDateFormat) {
        switch (c.unicode() & 0xDF) {
        case u'E':
        case u'Y':
            return DateOrder::YMD;
        case u'M':
            return DateOrder::MDY;
        case u'D':
            return DateOrder::DMY;
        default:
            break;
        }
    }
    return DateOrder::MDY;
}

bool DateTimeScanner::date(TDateTime& value)
{
    const DateOrder order = dateOrder(settings_.ShortDateFormat);
    const QChar separator = settings_.DateSeparator;
    int n1 = 0, n2 = 0, n3 = 0, l1 = 0, l2 = 0, l3 = 0;
    if (!(number(n1, l1) && character(separator) && number(n2, l2)))
        return false;
    int y = 0, m = 0, d = 0;
    if (character(separator)) {
        if (!number(n3, l3))
            return false;
        int yearLength = 0;
        switch (order) {
        case DateOrder::MDY: y = n3; yearLength = l3; m = n1; d = n2; break;
        case DateOrder::DMY: y = n3; yearLength = l3; m = n2; d = n1; break;
        case DateOrder::YMD: y = n1; yearLength = l1; m = n2; d = n3; break;
        }
        if (yearLength <= 2) {
            const int window = settings_.TwoDigitYearCenturyWindow;
            const int centuryBase = currentYear() - window;
            y += centuryBase / 100 * 100;
            if (window > 0 && y < centuryBase)
                y += 100;
        }
    } else {
        y = currentYear();
        if (order == DateOrder::DMY) {
            d = n1;
            m = n2;
        } else {
            m = n1;
            d = n2;
        }
    }
    character(separator);
    skipBlanks();
    return TryEncodeDate(y, m, d, value);
}

bool DateTimeScanner::time(TDateTime& value)
{
    int baseHour = -1;
    if (amOrPm(pos, false))
        baseHour = 0;
    else if (amOrPm(pos, true))
        baseHour = 12;
    if (baseHour >= 0)
        skipBlanks();
    int hour = 0, min = 0, sec = 0, msec = 0, length = 0;
    if (!number(hour, length))
        return false;
    if (character(settings_.TimeSeparator)) {
        if (!number(min, length))
            return false;
        if (character(settings_.TimeSeparator)) {
            if (!number(sec, length))
                return false;
            // The digits after the decimal separator are read as a count of
            // milliseconds, not as a fraction: "10:00:00.5" is 5 ms past ten.
            if (character(settings_.DecimalSeparator) && !number(msec, length))
                return false;
        }
    }
    if (baseHour < 0) {
        if (amOrPm(pos, false))
            baseHour = 0;
        else if (amOrPm(pos, true))
            baseHour = 12;
    }
    if (baseHour >= 0) {
        if (hour == 0 || hour > 12)
            return false;
        if (hour == 12)
            hour = 0;
        hour += baseHour;
    }
    skipBlanks();
    return TryEncodeTime(hour, min, sec, msec, value);
}

// Where the time starts after a date: at an AM/PM string that stands after a blank
// before the first digit, else at that digit.
qsizetype timeStart(const DateTimeScanner& scanner, qsizetype numberPos)
{
    for (qsizetype p = scanner.pos; p < numberPos; ++p) {
        if (p != scanner.pos && scanner.at(p - 1) != u' ')
            continue;
        qsizetype probe = p;
        if (scanner.amOrPm(probe, false) || scanner.amOrPm(probe, true))
            return p;
    }
    return numberPos;
}

using TryReader = bool (*)(const QString&, TDateTime&, const TFormatSettings&);

TDateTime readOrRaise(TryReader read, const QString& s, const TFormatSettings& settings,
                      const char* message)
{
    TDateTime value = 0;
    if (!read(s, value, settings))
        RaiseConvertError(message, s);
    return value;
}

} // namespace

bool IsLeapYear(int year)
{
    return isLeap(year);
}

int DaysInAMonth(int year, int month)
{
    return month >= 1 && month <= 12 ? monthDays(year, month) : 0;
}

bool TryEncodeDate(int year, int month, int day, TDateTime& date)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > monthDays(year, month))
        return false;
    for (int m = 1; m < month; ++m)
        day += monthDays(year, m);
    const qint64 y = year - 1;
    date = static_cast<double>(y * 365 + y / 4 - y / 100 + y / 400 + day - kDateDelta);
    return true;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& time)
{
    if (hour < 0 || hour >= 24 || min < 0 || min >= 60 || sec < 0 || sec >= 60 || msec < 0 ||
        msec >= 1000)
        return false;
    time = static_cast<double>(hour * 3600000 + min * 60000 + sec * 1000 + msec) / kMSecsPerDay;
    return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
    TDateTime result = 0;
    if (!TryEncodeDate(year, month, day, result))
        throw EConvertError(QString::fromLatin1(msg::DateEncodeError));
    return result;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec)
{
    TDateTime result = 0;
    if (!TryEncodeTime(hour, min, sec, msec, result))
        throw EConvertError(QString::fromLatin1(msg::TimeEncodeError));
    return result;
}

void DecodeDate(TDateTime date, int& year, int& month, int& day)
{
    const YearMonthDay ymd = decodeDays(toTimeStamp(date).date);
    // Below the 64-bit millisecond limit the year stays under 300 million.
    year = static_cast<int>(ymd.year);
    month = ymd.month;
    day = ymd.day;
}

void DecodeTime(TDateTime time, int& hour, int& min, int& sec, int& msec)
{
    const int ms = toTimeStamp(time).time;
    hour = ms / 3600000;
    min = ms / 60000 % 60;
    sec = ms / 1000 % 60;
    msec = ms % 1000;
}

int DayOfWeek(TDateTime date)
{
    return dayOfWeek(toTimeStamp(date).date);
}

TDateTime Date()
{
    const QDate today = QDate::currentDate();
    return EncodeDate(today.year(), today.month(), today.day());
}

TDateTime Time()
{
    const QTime now = QTime::currentTime();
    return EncodeTime(now.hour(), now.minute(), now.second(), now.msec());
}

TDateTime Now()
{
    return FromQDateTime(QDateTime::currentDateTime());
}

QString DateToStr(TDateTime date)
{
    return DateToStr(date, FormatSettings());
}

QString DateToStr(TDateTime date, const TFormatSettings& settings)
{
    return FormatDateTime(settings.ShortDateFormat, date, settings);
}

QString TimeToStr(TDateTime time)
{
    return TimeToStr(time, FormatSettings());
}

QString TimeToStr(TDateTime time, const TFormatSettings& settings)
{
    return FormatDateTime(settings.LongTimeFormat, time, settings);
}

QString DateTimeToStr(TDateTime dateTime)
{
    return DateTimeToStr(dateTime, FormatSettings());
}

QString DateTimeToStr(TDateTime dateTime, const TFormatSettings& settings)
{
    return FormatDateTime(QString(), dateTime, settings);
}

QString FormatDateTime(const QString& format, TDateTime dateTime)
{
    return FormatDateTime(format, dateTime, FormatSettings());
}

QString FormatDateTime(const QString& format, TDateTime dateTime, const TFormatSettings& settings)
{
    return DateTimeFormatter(dateTime, settings).run(format);
}

bool TryStrToDate(const QString& s, TDateTime& value)
{
    return TryStrToDate(s, value, FormatSettings());
}

bool TryStrToDate(const QString& s, TDateTime& value, const TFormatSettings& settings)
{
    DateTimeScanner scanner(s, settings);
    TDateTime result = 0;
    if (!scanner.date(result) || !scanner.atEnd())
        return false;
    value = result;
    return true;
}

bool TryStrToTime(const QString& s, TDateTime& value)
{
    return TryStrToTime(s, value, FormatSettings());
}

bool TryStrToTime(const QString& s, TDateTime& value, const TFormatSettings& settings)
{
    DateTimeScanner scanner(s, settings);
    TDateTime result = 0;
    if (!scanner.time(result) || !scanner.atEnd())
        return false;
    value = result;
    return true;
}

bool TryStrToDateTime(const QString& s, TDateTime& value)
{
    return TryStrToDateTime(s, value, FormatSettings());
}

// As the platform: text before the first digit is skipped, a date may be followed by
// anything without digits, and after the date the time starts at its first digit or
// at an AM/PM string before it; text after a time that reads is ignored. A text with
// no date is read as a time alone.
bool TryStrToDateTime(const QString& s, TDateTime& value, const TFormatSettings& settings)
{
    DateTimeScanner scanner(s, settings);
    scanner.skipToNumber(scanner.pos);
    TDateTime date = 0;
    if (!scanner.date(date))
        return TryStrToTime(s, value, settings);
    qsizetype numberPos = scanner.pos;
    scanner.skipToNumber(numberPos);
    // The platform drops a time that is a single last digit ("2024-01-02 5"); it is
    // read here like any other hour.
    if (numberPos >= scanner.size()) {
        value = date;
        return true;
    }
    scanner.pos = timeStart(scanner, numberPos);
    TDateTime time = 0;
    if (!scanner.time(time))
        return false;
    value = date >= 0 ? date + time : date - time;
    return true;
}

TDateTime StrToDate(const QString& s)
{
    return StrToDate(s, FormatSettings());
}

TDateTime StrToDate(const QString& s, const TFormatSettings& settings)
{
    return readOrRaise(TryStrToDate, s, settings, msg::InvalidDate);
}

TDateTime StrToTime(const QString& s)
{
    return StrToTime(s, FormatSettings());
}

TDateTime StrToTime(const QString& s, const TFormatSettings& settings)
{
    return readOrRaise(TryStrToTime, s, settings, msg::InvalidTime);
}

TDateTime StrToDateTime(const QString& s)
{
    return StrToDateTime(s, FormatSettings());
}

TDateTime StrToDateTime(const QString& s, const TFormatSettings& settings)
{
    return readOrRaise(TryStrToDateTime, s, settings, msg::InvalidDateTime);
}

TDateTime FromQDateTime(const QDateTime& value)
{
    if (!value.isValid())
        return 0;
    return FromDateAndTime(value.date(), value.time());
}

TDateTime FromDateAndTime(const QDate& date, const QTime& time)
{
    if (!date.isValid())
        return 0;
    const qint64 days = date.toJulianDay() - QDate(1899, 12, 30).toJulianDay();
    const double fraction = time.isValid() ? static_cast<double>(time.msecsSinceStartOfDay()) / kMSecsPerDay : 0.0;
    return days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
}

QDateTime ToQDateTime(TDateTime value)
{
    const TimeStamp stamp = toTimeStamp(value);
    if (stamp.date <= 0)
        return {};
    const QDate date = QDate::fromJulianDay(QDate(1, 1, 1).toJulianDay() + stamp.date - 1);
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(stamp.time));
}

} // namespace rtl
