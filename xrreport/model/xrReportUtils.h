#pragma once
// The report unit's plain routines and unit-wide values: the screen and printer
// metrics, the engine version constant and its check, packed version numbers, names
// for new objects and variables, colour texts, conversions of font styles,
// alignments, colour indexes and duplex modes, the page order of the bands, dates
// with Ukrainian month names and the data type an expression yields.

#include "platform/data/FieldTypes.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Colors.h"
#include "platform/rtl/rtlDateTime.h"
#include "xrcommon/xrTypes.h"
#include "xrreport/model/xrReportTypes.h"

#include <QString>
#include <array>
#include <functional>

namespace rtl {
class TComponent;
class TDataSet;
class TParam;
class TStringList;
}
class TXRCustomReport;

// The version of the report engine, written into new report options, page streams
// and exports.
inline const QString EngineVersionConst = QStringLiteral("4.0.2.1");
// The extension of static report files.
inline const QString StaticReportExt = QStringLiteral(".srq");
// The first engine whose cell-position records carry a band index.
inline const QString BandIndexVersion = QStringLiteral("4.0.1.9");
// The bands in the order they follow each other down a page.
inline constexpr std::array<int, xrBandCount> BandPageOrder{0, 1, 2, 3, 9, 10, 4, 12, 11, 5, 6, 7, 8};

// "XRR-10001: Invalid report engine version: %s" unless the text has four parts
// separated by ".", none empty, the last three one character each.
void CheckEngineVersionConstant(const QString& Version = EngineVersionConst);
// The major version of EngineVersionConst: the engine that writes streams and exports.
qint32 WriterMajorVersion();

void SplitVersionNumber(qint32 Number, qint32& Major, qint32& Minor, qint32& Release, qint32& Build);

// Variable definitions are lines NAME=initial value.
bool IsValidNewVariableName(const QString& Name, const rtl::TStringList& Variables);
QString MakeUniqueVariableName(const QString& Base, const rtl::TStringList& Variables);
// VarName trimmed and upper-cased, a leading "VARIABLES." dropped; a name that is no
// valid new name for Variables becomes VAR1, VAR2, ...
QString BeautifyVariableName(const QString& VarName, const rtl::TStringList& Variables);
// Variables refilled from Lines, each as NAME=value with its name beautified (a line
// without "=" is all name).
void SetVariableLines(rtl::TStringList& Variables, const rtl::TStringList& Lines);

// Mode 0: Base1, Base2, ...; mode 1: the text reduced to letters, digits and "_",
// then with 1, 2, ...; mode 2: Base_text, then with 1, 2, ... Modes 1 and 2 fall back
// to 0 for a text that reduces badly. IsTaken tells whether a name is in use;
// FirstNumber is where mode 0 may start counting (every lower number is taken).
QString GetUniqueObjectName(const std::function<bool(const QString&)>& IsTaken, int Mode, const QString& Base,
                            const QString& Text, qint64 FirstNumber = 1);
QString GetUniqueObjectName(const TXRCustomReport* Report, int Mode, const QString& Base, const QString& Text);

QString NormalizeColorText(const QString& Text);
// "=" expressions are evaluated by the component's report while it previews.
rtl::TColor ColorFromText(const QString& Text, const rtl::TComponent* Component);

void GetDatasetFieldNames(rtl::TStringList& List, TXRDataSourceType DataSourceType);
// The field types and sizes of a file listing, text file or list source; a name the
// source does not have counts as a text field.
rtl::TFieldType GetDatasetFieldDataType(const QString& FieldName, TxrReportDataSourceType DataSourceType);
qint32 GetDatasetFieldSize(const QString& FieldName, TxrReportDataSourceType DataSourceType);
// The parameter of an ADO dataset whose name equals Name exactly (case counts), or nullptr.
rtl::TParam* FindADOParameter(rtl::TDataSet* Dataset, const QString& Name);
TDbEngine DataSourceTypeToDbEngine(TXRDataSourceType DataSourceType);
QString GetTextPropertyValue(const QString& Text, const QString& PropertyName);
QString AddComponentNameToError(const QString& Message, const rtl::TComponent* Component,
                                const TXRCustomReport* Report);
QString AddOrderByToSQL(const QString& SQL, const QString& OrderList);

// Template style bits 1 bold, 2 italic, 4 strike-out, 8 underline, as canvas styles
// (whose 4 and 8 are the other way round).
rtl::TFontStyles FontStyleToFontStyles(qint32 Style);
rtl::TColor ColorIndexToColor(qint32 Index);
// Template pen styles 1 to 6 as the canvas's; anything else draws solid.
rtl::TPenStyle PenStyleOf(qint32 Style);
// What starts the name of a report variable in scripts and expressions.
inline const QString VariablesPrefix = QStringLiteral("VARIABLES.");
TAlignment AlignToAlignment(qint32 Align);
TTextLayout VertAlignToTextLayout(qint32 VertAlign);
// The format with every "{uk-UA}" removed, month names Ukrainian (genitive); the
// process-wide settings are not touched.
QString FormatDateTimeUkr(const QString& Format, rtl::TDateTime Value);
TDuplexMode IntToDuplexMode(qint32 Value);
qint32 DuplexModeToInt(TDuplexMode Mode);
QString DuplexModeName(qint32 Mode);
int BandOrderPosition(int BandIndex);
// VariableNames: the report's variables, each followed by "," (VarsCommaSeparated).
rtl::TFieldType GetExpressionDataType(const QString& Expression, const QString& VariableNames);
rtl::TFieldType GetExpressionDataType(const QString& Expression, const TXRCustomReport* Report);
QString ReportDataSourceTypeToStr(TxrReportDataSourceType Type);

// Millimetres to pixels: rounded halves to even, computed in double from the
// 32-bit factor. EInvalidOp for a result that is not a finite 32-bit integer.
qint32 MMToPixels(float MM, float PixInMM);
// A float taken to a 32-bit integer, rounded halves to even; EInvalidOp for NaN or a
// value outside 32 bits.
qint32 RoundToInt32(double Value);
