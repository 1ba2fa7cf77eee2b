#pragma once
// Floating-point texts as the platform writes and reads them. Every routine has an
// overload with explicit settings; the others read the process-wide record.

#include "platform/rtl/rtlFormatSettings.h"

#include <QString>

namespace rtl {

enum class TFloatFormat { ffGeneral = 0, ffExponent = 1, ffFixed = 2, ffNumber = 3, ffCurrency = 4 };

// General format, 15 significant digits ("1E20", "1.5E-5", "INF", "NAN").
QString FloatToStr(double value);
QString FloatToStr(double value, const TFormatSettings& settings);
QString FloatToStrF(double value, TFloatFormat format, int precision, int digits);
QString FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                    const TFormatSettings& settings);
// The full mask language: 0 # . , E+ E- e+ e- 'literal' "literal", up to three ';' sections
// (positive;negative;zero). Digits come from the value's 18-digit decimal expansion, rounded
// halves away from zero; a value that rounds to zero takes the zero section.
QString FormatFloat(const QString& mask, double value);
QString FormatFloat(const QString& mask, double value, const TFormatSettings& settings);

// Blanks, sign, digits with the settings' decimal separator, an optional exponent, blanks;
// a value beyond a double's range is not valid.
// EConvertError "'%s' is not a valid floating point value".
double StrToFloat(const QString& s);
double StrToFloat(const QString& s, const TFormatSettings& settings);
bool TryStrToFloat(const QString& s, double& value);
bool TryStrToFloat(const QString& s, double& value, const TFormatSettings& settings);
double StrToFloatDef(const QString& s, double fallback);
double StrToFloatDef(const QString& s, double fallback, const TFormatSettings& settings);

} // namespace rtl
