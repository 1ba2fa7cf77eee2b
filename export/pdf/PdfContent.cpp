/*
 * Writes the operators of a page's content stream. A text box takes two steps: LayoutTextBox
 * estimates the characters per line, breaks the text and adjusts the rectangle, then
 * TextBoxContent turns that layout and the adjusted rectangle into text operators. Both steps need
 * the same options, as alignment and clipping are read in each. The small path, colour and image
 * helpers return one operator without a line end, while TextBoxContent ends each of its lines
 * itself.
 */
#include "export/pdf/PdfContent.h"

#include "export/pdf/PdfFonts.h"
#include "export/pdf/PdfSyntax.h"
#include "platform/rtl/rtlFloat.h"
#include "platform/rtl/rtlStrUtils.h"
#include "platform/rtl/rtlStringList.h"
#include "xrcommon/xrStrUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace xrpdf {

QByteArray ColorToPdfRGB(rtl::TColor color)
{
    // Pages set the same few colours over and over: the last one is kept.
    thread_local rtl::TColor lastColor = rtl::clNone;
    thread_local QByteArray lastText;
    // The text is empty only before the thread's first call, so a first request for clNone is
    // still worked out.
    if (color == lastColor && !lastText.isEmpty())
        return lastText;
    const rtl::TColor c = rtl::ColorToRGB(color);
    // Each byte is scaled to the range 0 to 1 that PDF expects: 51 becomes 0.2.
    lastText = FloatToPdfStr(rtl::GetRValue(c) / 255.0) + ' ' + FloatToPdfStr(rtl::GetGValue(c) / 255.0) + ' ' +
               FloatToPdfStr(rtl::GetBValue(c) / 255.0);
    lastColor = color;
    return lastText;
}

QByteArray FillColorLine(rtl::TColor color)
{
    return ColorToPdfRGB(color) + " rg";
}

QByteArray StrokeColorLine(rtl::TColor color)
{
    return ColorToPdfRGB(color) + " RG";
}

QByteArray LineWidthLine(double width)
{
    return PdfReal(width) + " w";
}

QByteArray MoveToLine(double x, double y)
{
    return PdfReal(x) + ' ' + PdfReal(y) + " m";
}

QByteArray LineToLine(double x, double y)
{
    return PdfReal(x) + ' ' + PdfReal(y) + " l";
}

QByteArray RectangleLine(double x, double y, double width, double height)
{
    QByteArray out;
    out.reserve(48);
    for (const double value : {x, y, width, height}) {
        AppendPdfReal(out, value);
        out += ' ';
    }
    out += "re";
    return out;
}

QByteArray ImageBoxLine(double x, double y, double width, double height)
{
    // PDF draws an image in the unit square; this matrix scales it to width by height with its
    // lower left corner at x, y. The operator adds to the current matrix, so it stays in force
    // until the graphics state is restored.
    return PdfReal(width) + " 0 0 " + PdfReal(height) + ' ' + PdfReal(x) + ' ' + PdfReal(y) + " cm";
}

namespace {

int boundedCount(double value)
{
    // Converting a double outside int's range is undefined, so values are clamped first and NaN or
    // infinity becomes 0. Half the range leaves room for small sums on the counts.
    constexpr double limit = std::numeric_limits<int>::max() / 2;
    return std::isfinite(value) ? int(std::clamp(value, -limit, limit)) : 0;
}

// AnsiUpperCase(text) == text, without making the upper-cased copy for plain ASCII.
bool isUpperCaseText(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return rtl::AnsiUpperCase(text) == text;
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            return false;
    }
    // A text without letters, even an empty one, counts as upper case.
    return true;
}

} // namespace

TPdfTextBoxLayout LayoutTextBox(const QString& text, const QString& pdfName, bool bold, bool italic,
                                const TPdfTextBoxOptions& options, float bottomMargin, TxrPdfRect& r)
{
    TPdfTextBoxLayout layout;
    float coef = PDFTextLenCoef(pdfName, bold, italic);
    // Capitals are wider than the estimate's average character; plain Courier is
    // fixed-pitch, and a number's digits are no wider than its small letters.
    double number = 0;
    if (pdfName != QLatin1String("Courier") && isUpperCaseText(text) && !rtl::TryStrToFloat(text, number))
        coef = float(double(coef) / 1.1);
    // The estimate needs a size of at least one point, whatever a record holds; its
    // counts are worked out in floating point and kept to what an int holds.
    const int fontSize = std::max(options.FontSize, 1);
    // With a coefficient of 2, a box 200 points wide and size 10, this gives 2 * 200 / 10 - 1 = 39
    // characters.
    layout.MaxChars = boundedCount(std::nearbyint(double(coef) * (double(r.Right) - double(r.Left)) / fontSize) - 1);
    // Size 10 gives 11 and size 14 gives 15. The result is at least 1, so the division below
    // cannot be by zero.
    layout.LineHeight = boundedCount(fontSize + std::nearbyint(fontSize * 0.1));
    layout.MaxLines =
        boundedCount(std::trunc(std::nearbyint(double(r.Top) - double(bottomMargin)) / layout.LineHeight) + 2);

    if (options.AWordWrap || !options.AClipRect) {
        // A box narrower than one character still shows all of its text: wrapped one
        // character a line, or unwrapped whole (the clip hides what overflows).
        const bool narrow = layout.MaxChars < 1;
        const bool right = options.AAlignment == taRightJustify;
        const bool left = options.AAlignment == taLeftJustify;
        rtl::TStringList lines;
        if (narrow && !options.AWordWrap)
            WrapText(text, std::max<int>(1, int(text.size())), false, right, left, right, lines);
        else
            WrapText(text, std::max(1, layout.MaxChars), options.AWordWrap, right, left, right, lines);
        for (int i = 0; i < lines.Count(); ++i)
            layout.Lines << lines[i];
    } else {
        // A clipped box without word wrap passes its text on as a single line, whatever its
        // length.
        layout.Lines << text;
    }

    // Only the lines that will be shown count towards the height used for alignment.
    const qint64 count = std::min<qint64>(layout.Lines.size(), layout.MaxLines);
    const float height = float(double(layout.LineHeight) * double(count));
    switch (options.AVertAlignment) {
    case tlTop:
        r.Bottom = float(double(r.Top) + height);
        break;
    case tlCenter:
        // For Top 100, Bottom 60 and two lines of 11 points, the new Top is 80 + 11 = 91.
        r.Top = float((double(r.Top) + r.Bottom) / 2 + double(height) / 2);
        break;
    case tlBottom:
        r.Top = float(double(r.Bottom) + height);
        break;
    }
    return layout;
}

QByteArray TextBoxContent(const TPdfTextBoxLayout& layout, const TPdfTextBoxOptions& options,
                          const TxrPdfRect& r, const TPdfTextShow& show, QStringList& remaining)
{
    // Every text of a page comes here: its lines are put straight into the result.
    QByteArray out;
    out.reserve(256);
    const auto line = [&out](const char* text) {
        out += text;
        out += kLineEnd;
    };
    // The clip lasts until its state is restored, so this q is paired with the second Q at the
    // end; "W n" sets the clip without painting the rectangle.
    if (options.AClipRect) {
        const TxrPdfRect& c = options.ClipRect;
        line("q");
        for (const double value : {double(c.Left), double(c.Top), double(c.Right) - c.Left, double(c.Bottom) - c.Top}) {
            AppendPdfReal(out, value);
            out += ' ';
        }
        line("re");
        line("W n");
    }
    line("q");
    out += ColorToPdfRGB(options.FontColor);
    line(" rg");
    line("BT");
    out += '/';
    // The name is written unescaped, one byte per character, so it must be ASCII without blanks or
    // PDF delimiters.
    for (const QChar c : options.PDFFontInternalName)
        out += char(c.unicode());
    out += ' ';
    out += QByteArray::number(options.FontSize);
    line(" Tf");
    QStringList rest;
    double previousX = 0;
    for (int i = 0; i < layout.Lines.size(); ++i) {
        const QString& text = layout.Lines[i];
        // Lines past the limit are kept in order. A limit of zero or less, from a top well below
        // the margin, sends every line there.
        if (i > layout.MaxLines - 1) {
            rest << text;
            continue;
        }
        double x = r.Left;
        if (options.AAlignment == taRightJustify)
            x = double(r.Right) - show.Width(text);
        else if (options.AAlignment == taCenter)
            x = (double(r.Left) + r.Right) / 2 - show.Width(text) / 2;
        if (i == 0) {
            AppendPdfReal(out, x);
            out += ' ';
            AppendPdfReal(out, double(r.Top) + 1);
            line(" Td");
        } else {
            // Text moves are relative to the start of the line before, hence previousX: centred
            // lines starting at 100 and then 90 move by -10. At size 10 the step down is 11.
            AppendPdfReal(out, x - previousX);
            out += " -";
            out += QByteArray::number(options.FontSize + 1);
            line(" TD");
        }
        previousX = x;
        out += show.Operand(text);
        line(" Tj");
    }
    line("ET");
    line("Q");
    if (options.AClipRect)
        line("Q");
    // The caller's list is replaced, so it is empty when every line fitted.
    remaining = rest;
    return out;
}

} // namespace xrpdf
