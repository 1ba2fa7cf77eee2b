/*
 * Builds the format settings record with its English names, holds the one shared instance, and
 * changes it by field name or for the length of a scope. Text setters go through small parsers
 * that write their target only once the value has proved good, so a refused value leaves the
 * record as it was. The scoped class copies the shared record on entry and writes that copy back
 * at its end, so nested scopes must end in reverse order.
 */
#include "platform/rtl/rtlFormatSettings.h"

#include <QStringList>

namespace rtl {

namespace {

const char* const kShortMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kLongMonths[12] = {"January", "February", "March",     "April",
                                     "May",     "June",     "July",      "August",
                                     "September", "October", "November", "December"};
const char* const kShortDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kLongDays[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                  "Thursday", "Friday", "Saturday"};

// The count is checked before the first write, so a short list never leaves names half replaced.
// Items are kept as split, blanks and empty ones included: "Jan, Feb" gives " Feb" as its second
// item.
template <std::size_t N>
bool setNames(std::array<QString, N>& names, const QString& value)
{
    const QStringList items = value.split(u',');
    if (items.size() != static_cast<qsizetype>(N))
        return false;
    for (std::size_t i = 0; i < N; ++i)
        names[i] = items[static_cast<qsizetype>(i)];
    return true;
}

// Takes exactly one UTF-16 unit: an empty text is refused, and so is a character stored as a
// surrogate pair, whose size is 2.
bool setChar(QChar& c, const QString& value)
{
    if (value.size() != 1)
        return false;
    c = value[0];
    return true;
}

bool setInt(int& i, const QString& value)
{
    bool ok = false;
    // toInt gives 0 on failure, so the result waits in v until ok is known. Only the syntax is
    // checked: "-5" is accepted for any integer field.
    const int v = value.toInt(&ok);
    if (ok)
        i = v;
    return ok;
}

} // namespace

TFormatSettings::TFormatSettings()
{
    for (int i = 0; i < 12; ++i) {
        ShortMonthNames[i] = QString::fromLatin1(kShortMonths[i]);
        LongMonthNames[i] = QString::fromLatin1(kLongMonths[i]);
    }
    for (int i = 0; i < 7; ++i) {
        ShortDayNames[i] = QString::fromLatin1(kShortDays[i]);
        LongDayNames[i] = QString::fromLatin1(kLongDays[i]);
    }
}

TFormatSettings& FormatSettings()
{
    // Built on the first call, so static initializers elsewhere may already use it.
    static TFormatSettings settings;
    return settings;
}

TFormatSettings DefaultFormatSettings()
{
    return TFormatSettings();
}

bool SetFormatSettingsField(TFormatSettings& s, const QString& field, const QString& value)
{
    // Lowercased once, so the names compared below must be all lowercase to match.
    const QString f = field.toLower();
    if (f == u"currencystring") { s.CurrencyString = value; return true; }
    if (f == u"currencyformat") return setInt(s.CurrencyFormat, value);
    if (f == u"negcurrformat") return setInt(s.NegCurrFormat, value);
    if (f == u"currencydecimals") return setInt(s.CurrencyDecimals, value);
    if (f == u"thousandseparator") return setChar(s.ThousandSeparator, value);
    if (f == u"decimalseparator") return setChar(s.DecimalSeparator, value);
    if (f == u"dateseparator") return setChar(s.DateSeparator, value);
    if (f == u"timeseparator") return setChar(s.TimeSeparator, value);
    if (f == u"listseparator") return setChar(s.ListSeparator, value);
    if (f == u"shortdateformat") { s.ShortDateFormat = value; return true; }
    if (f == u"longdateformat") { s.LongDateFormat = value; return true; }
    if (f == u"shorttimeformat") { s.ShortTimeFormat = value; return true; }
    if (f == u"longtimeformat") { s.LongTimeFormat = value; return true; }
    if (f == u"timeamstring") { s.TimeAMString = value; return true; }
    if (f == u"timepmstring") { s.TimePMString = value; return true; }
    if (f == u"shortmonthnames") return setNames(s.ShortMonthNames, value);
    if (f == u"longmonthnames") return setNames(s.LongMonthNames, value);
    if (f == u"shortdaynames") return setNames(s.ShortDayNames, value);
    if (f == u"longdaynames") return setNames(s.LongDayNames, value);
    if (f == u"twodigityearcenturywindow") return setInt(s.TwoDigitYearCenturyWindow, value);
    return false;
}

ScopedFormatSettings::ScopedFormatSettings()
    : saved_(FormatSettings())
{
}

ScopedFormatSettings::ScopedFormatSettings(const TFormatSettings& replacement)
    : saved_(FormatSettings())
{
    // saved_ already holds the old record here, as members are initialized before the body runs.
    FormatSettings() = replacement;
}

ScopedFormatSettings::~ScopedFormatSettings()
{
    // Also drops changes made directly to the shared record within the scope.
    FormatSettings() = saved_;
}

} // namespace rtl
