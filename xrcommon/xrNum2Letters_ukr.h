#pragma once
// Amounts in Ukrainian words with currencies, fractions and grammatical forms, and the
// ordinal and quantitative numerals with their case and gender endings.

#include <QChar>
#include <QString>

QString NumberToWordsUkr(double Value, const QString& Options);
// Case letters A-F (either letter case); gender "F"/"f" feminine, "N"/"n" neuter, else masculine.
QString OrdinalNumberUkr(qint32 N, QChar CaseLetter, QChar GenderLetter);
QString QuantitativeNumeralUkr(qint32 N, QChar CaseLetter, QChar GenderLetter);
