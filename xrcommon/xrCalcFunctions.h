#pragma once
// The functions that the calculator computes itself: their names, signatures and
// values, and the number conversions that every calculator value goes through
// ("." as decimal separator, the platform's general format).

#include "xrcommon/xrCalculator.h"

// The built-in names, each followed by ",": the main list, and the functions of no
// argument that stand for values.
const QString& BuiltInFunctionNames();
const QString& BuiltInValueFunctionNames();
// Every built-in name in list order (the main list, then the value functions).
const QStringList& BuiltInFunctionNameList();

// The index of a built-in function in BuiltInFunctionNameList, or -1.
int FindBuiltInFunction(const QString& name, bool caseSensitive);
int BuiltInFunctionParamCount(int index);
TFunctionParamDefs BuiltInFunctionParamDefs(int index);

// Computes a built-in function. Faults come back in errMsg ("CalcErr-00001: ..." for a
// type check, the exception's message for anything raised inside the function);
// date, time, date_time, emptystr, dbnull, unquote and parse run unguarded.
void CalculateBuiltInFunction(TXrCalculator& calculator, int index, const TFunctionParams& params,
                              TFunctionValue& value, bool& cancel, QString& errMsg);

// Numbers as calculator texts: the general format with 15 significant digits and ".".
QString CalcFloatToStr(double value);
bool CalcTryStrToFloat(const QString& text, double& value);
double CalcStrToFloat(const QString& text);  // EConvertError with the platform's message
