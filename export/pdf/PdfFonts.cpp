/*
 * Turns a font family and style into the name of a standard PDF font, gives the related wrapping
 * and measuring figures, and writes the object that names such a font. The three lookups
 * lower-case the family first and fall back to Helvetica, so an unknown family still gets an
 * answer. They match differently, by whole name, by first word or by prefix, so a name such as
 * "Times" is Helvetica to one and Times New Roman to another.
 */
#include "export/pdf/PdfFonts.h"

#include "export/pdf/PdfObjects.h"
#include "export/pdf/PdfSyntax.h"
#include "platform/rtl/rtlStrUtils.h"

namespace xrpdf {

QString PDFFontName(const QString& fontName, bool bold, bool italic)
{
    const QString name = rtl::AnsiLowerCase(fontName);
    QString family = QStringLiteral("Helvetica");
    // The blank in the prefix lets "Courier New" through, while "couriernew" stays Helvetica.
    if (name == QLatin1String("courier") || name.startsWith(QLatin1String("courier ")))
        family = QStringLiteral("Courier");
    else if (name == QLatin1String("times new roman"))
        family = QStringLiteral("Times");
    const bool times = family == QLatin1String("Times");
    if (italic) {
        if (times)
            return family + (bold ? QStringLiteral("-BoldItalic") : QStringLiteral("-Italic"));
        return family + (bold ? QStringLiteral("-BoldOblique") : QStringLiteral("-Oblique"));
    }
    if (bold)
        return family + QStringLiteral("-Bold");
    // The regular Times face has a suffix of its own; Helvetica and Courier are named by the bare
    // family.
    return times ? QStringLiteral("Times-Roman") : family;
}

float PDFTextLenCoef(const QString& fontName, bool bold, bool italic)
{
    // Every text box asks for its font's estimate: the last name's lower case is kept.
    thread_local QString lastName;
    thread_local QString lastLowered;
    if (fontName != lastName || lastLowered.isEmpty()) {
        lastLowered = rtl::AnsiLowerCase(fontName);
        lastName = fontName;
    }
    // Single-precision bases divided in double precision, as the estimate was tuned.
    const QString& name = lastLowered;
    if (name.startsWith(QLatin1String("courier")))
        return 1.5f;
    if (name.startsWith(QLatin1String("times"))) {
        // A larger divisor means fewer characters per em: bold italic gives 2.32 / 1.04, about
        // 2.231, and bold about 2.189.
        const double base = 2.32f;
        if (bold && italic)
            return float(base / 1.04);
        if (bold)
            return float(base / 1.06);
        if (italic)
            return float(base / 1.01);
        return 2.32f;
    }
    // Italic does not change this estimate: 2.14 for upright and italic, about 1.963 for bold.
    const double base = 2.14f;
    if (bold)
        return float(base / 1.09);
    return 2.14f;
}

QString MeasureFontName(const QString& family)
{
    const QString name = rtl::AnsiLowerCase(family);
    if (name == QLatin1String("symbol"))
        return QStringLiteral("Symbol");
    if (name == QLatin1String("zapfdingbats"))
        return QStringLiteral("ZapfDingbats");
    if (name.startsWith(QLatin1String("time")))
        return QStringLiteral("Times New Roman");
    if (name.startsWith(QLatin1String("courier")))
        return QStringLiteral("Courier");
    return QStringLiteral("Helvetica");
}

QByteArray StandardFontObject(int objectNo, const QString& pdfName)
{
    QByteArray out = ObjectHead(objectNo);
    AddLine(out, "<< /Type /Font");
    AddLine(out, "/Subtype /Type1");
    AddLine(out, "/BaseFont /" + pdfName.toLatin1());
    AddLine(out, "/Encoding /WinAnsiEncoding");
    AddLine(out, ">>");
    return out + ObjectTail();
}

} // namespace xrpdf
