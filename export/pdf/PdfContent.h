#pragma once
// The content part: the lines of a page's content stream. Colours and the few path
// and image operators, and the text box: how a text is broken into lines, where the
// box lies, and the text operators that show it.

#include "platform/rtl/Colors.h"
#include "xrreport/model/xrReportTypes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

// A rectangle in points, single precision.
struct TxrPdfRect {
    float Left = 0;
    float Top = 0;
    float Right = 0;
    float Bottom = 0;
    bool operator==(const TxrPdfRect&) const = default;
};

// How WriteTextBox writes a text, under the system's parameter names.
struct TPdfTextBoxOptions {
    bool CalcOnly = false;  // stop after the vertical layout
    QString PDFFontInternalName;
    int FontSize = 10;
    rtl::TColor FontColor = rtl::clBlack;
    TAlignment AAlignment = taLeftJustify;
    TTextLayout AVertAlignment = tlTop;
    bool AWordWrap = false;
    bool AClipRect = false;
    TxrPdfRect ClipRect;
};

namespace xrpdf {

// The red, green and blue of a colour (system colours resolved) as
// FloatToPdfStr of each byte / 255, joined by blanks.
QByteArray ColorToPdfRGB(rtl::TColor color);

QByteArray FillColorLine(rtl::TColor color);    // "r g b rg"
QByteArray StrokeColorLine(rtl::TColor color);  // "r g b RG"
QByteArray LineWidthLine(double width);          // "w"
QByteArray MoveToLine(double x, double y);       // "m"
QByteArray LineToLine(double x, double y);       // "l"
QByteArray RectangleLine(double x, double y, double width, double height);  // "re"
QByteArray ImageBoxLine(double x, double y, double width, double height);   // "cm"

// Where a text box's lines go, and how many fit (the estimate, not the
// measurement, decides the breaks).
struct TPdfTextBoxLayout {
    int MaxChars = 0;    // characters per line
    int LineHeight = 0;  // font size and leading
    int MaxLines = 0;    // lines that fit above the bottom margin
    QStringList Lines;
};
// Steps that need no canvas: the estimate from the standard font, the lines, and
// R moved to the lines' place.
TPdfTextBoxLayout LayoutTextBox(const QString& text, const QString& pdfName, bool bold, bool italic,
                                const TPdfTextBoxOptions& options, float bottomMargin, TxrPdfRect& r);

struct TPdfTextShow {
    // The width of a line in points.
    std::function<double(const QString&)> Width;
    // The string operand of a line: "(...)" or "<...>".
    std::function<QByteArray(const QString&)> Operand;
};
// The content lines of a laid-out box; the lines that do not fit go to remaining.
QByteArray TextBoxContent(const TPdfTextBoxLayout& layout, const TPdfTextBoxOptions& options,
                          const TxrPdfRect& r, const TPdfTextShow& show, QStringList& remaining);

} // namespace xrpdf
