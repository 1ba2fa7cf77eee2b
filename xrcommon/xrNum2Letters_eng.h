#pragma once
// Amounts in English words, with currency units and subunits, and English ordinals.
// Also the options text and the amount splitting that the Ukrainian words share.

#include <QString>

// Options: name=value pairs separated by "|", names matched ignoring case.
struct TNumberWordsOptions {
    bool ShowZeroSubunits = false;
    bool ProcessSubunits = false;
    int SubunitsDimension = 2;
    QString CurrencyCode;
    QString UnitsSubunitsSeparator = QStringLiteral(" ");
    bool UnitsShortened = false;
    bool SubUnitsShortened = false;
    bool Fraction = false;  // Type=fraction
};

// EConvertError when SubunitsDimension is no integer.
TNumberWordsOptions ReadNumberWordsOptions(const QString& Options);

// An absolute amount rounded to a number of decimal places, and its two parts.
struct TAmountParts {
    double Rounded = 0;
    qint64 Units = 0;
    double Fraction = 0;
};
TAmountParts SplitAmount(double AbsValue, int Dimension);
// The subunits of a fraction at a number of decimal places, rounded (halves to even).
qint64 SubunitsOf(double Fraction, int Dimension);
// Whether the subunits part is written at all.
bool WritesSubunits(const TAmountParts& Parts, const TNumberWordsOptions& Options, int Dimension);
// Digits padded with leading zeros to the dimension.
QString SubunitsDigits(qint64 Subunits, int Dimension);

QString NumberToWordsEng(double Value, const QString& Options);
QString OrdinalNumberEng(qint32 N);
QString QuantitativeNumeralEng(qint32 N);
// The words of a whole number, pieces joined as they are ("twenty one", "one hundred  thousand ").
QString IntegerWordsEng(qint64 N);
