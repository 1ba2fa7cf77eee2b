#pragma once
// One process-wide format settings record, as the platform keeps it, with a scoped
// override that restores the previous record on every exit (exceptions included).

#include <QChar>
#include <QString>
#include <array>

namespace rtl {

struct TFormatSettings {
    QString CurrencyString = QStringLiteral("$");
    int CurrencyFormat = 0;
    int NegCurrFormat = 0;
    int CurrencyDecimals = 2;
    QChar ThousandSeparator = u',';
    QChar DecimalSeparator = u'.';
    QChar DateSeparator = u'-';
    QChar TimeSeparator = u':';
    QChar ListSeparator = u',';
    QString ShortDateFormat = QStringLiteral("yyyy-mm-dd");
    QString LongDateFormat = QStringLiteral("dddd, d mmmm yyyy");
    QString ShortTimeFormat = QStringLiteral("hh:nn");
    QString LongTimeFormat = QStringLiteral("hh:nn:ss");
    QString TimeAMString = QStringLiteral("AM");
    QString TimePMString = QStringLiteral("PM");
    std::array<QString, 12> ShortMonthNames{};
    std::array<QString, 12> LongMonthNames{};
    std::array<QString, 7> ShortDayNames{};  // Sunday first, as the platform keeps them
    std::array<QString, 7> LongDayNames{};
    int TwoDigitYearCenturyWindow = 50;

    TFormatSettings();
};

// The record every routine without explicit settings reads.
TFormatSettings& FormatSettings();

// The fixed start values: English names, ISO-like date order, "." and ",".
TFormatSettings DefaultFormatSettings();

// Sets one field by its record name ("DecimalSeparator", "ShortDateFormat",
// "LongMonthNames" with 12 items separated by ","); false for an unknown field or a bad value.
bool SetFormatSettingsField(TFormatSettings& settings, const QString& field, const QString& value);

// Saves the process-wide record and restores it when the scope ends.
class ScopedFormatSettings {
public:
    ScopedFormatSettings();
    explicit ScopedFormatSettings(const TFormatSettings& replacement);
    ~ScopedFormatSettings();
    ScopedFormatSettings(const ScopedFormatSettings&) = delete;
    ScopedFormatSettings& operator=(const ScopedFormatSettings&) = delete;

private:
    TFormatSettings saved_;
};

} // namespace rtl
