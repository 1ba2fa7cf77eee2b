// Probes of the PDF writer: font names and the width estimate, escaping and number
// formatting, pixel conversion, the content lines of a text box, and a static
// report exported whole.

#include "tools/xrprobe/Probe.h"

#include "export/pdf/PdfEmbeddedFont.h"
#include "export/pdf/PdfFonts.h"
#include "export/pdf/PdfSyntax.h"
#include "export/pdf/xrPDF.h"
#include "export/xrReportExportPDF.h"
#include "platform/rtl/rtlEncoding.h"
#include "platform/rtl/rtlStreams.h"
#include "xrreport/XRReport.h"
#include "xrreport/xrStaticReport.h"

#include <QFileInfo>

namespace {

const QString kWinAnsi = QStringLiteral("windows-1252");

// The content stream of the document's only page, written uncompressed.
QByteArray firstPageContent(const QByteArray& file)
{
    const int object = file.indexOf("\r\n6 0 obj\r\n");
    const int start = file.indexOf("stream\r\n", object) + 8;
    return file.mid(start, file.indexOf("endstream\r\n", start) - start);
}

// A shown string as characters: a literal string from windows-1252, glyph ids
// through the face the entry embeds.
QString shownText(const QByteArray& operand, const QHash<unsigned, QString>& characters)
{
    if (operand.startsWith('('))
        return QLatin1Char('(') + rtl::StringFromAnsi(operand.mid(1, operand.size() - 2), kWinAnsi) + QLatin1Char(')');
    QString text;
    for (int i = 1; i + 4 <= operand.size() - 1; i += 4)
        text += characters.value(operand.mid(i, 4).toUInt(nullptr, 16), QStringLiteral("?"));
    return QLatin1Char('<') + text + QLatin1Char('>');
}

} // namespace

XRPROBE(PDFFontName)
{
    return xrpdf::PDFFontName(args.text(0), args.boolean(1), args.boolean(2));
}

XRPROBE(PDFTextLenCoef)
{
    return double(xrpdf::PDFTextLenCoef(args.text(0), args.boolean(1), args.boolean(2)));
}

// The text in windows-1252, escaped, shown as characters again.
XRPROBE(EscapeText)
{
    return rtl::StringFromAnsi(xrpdf::EscapeText(xrpdf::ToWinAnsi(args.text(0))), kWinAnsi);
}

XRPROBE(FloatToPdfStr)
{
    return QString::fromLatin1(xrpdf::FloatToPdfStr(args.number(0)));
}

XRPROBE(PdfReal)
{
    return QString::fromLatin1(xrpdf::PdfReal(args.number(0)));
}

// The string as written into the information dictionary, delimiters included.
XRPROBE(PdfTextString)
{
    return QString::fromLatin1(xrpdf::PdfTextString(args.text(0)));
}

XRPROBE(PdfUriString)
{
    return QString::fromLatin1(xrpdf::PdfUriString(args.text(0)));
}

XRPROBE(PixelsToPointsRounded)
{
    return qint64(PixelsToPointsRounded(int(args.integer(0))));
}

XRPROBE(MeasureFontName)
{
    return xrpdf::MeasureFontName(args.text(0));
}

// Font name, bold, italic, size; left, top, right, bottom in points; alignment
// (0 left, 1 right, 2 centre); vertical alignment (0 top, 1 centre, 2 bottom); word
// wrap; text. One item per content line, clipped to the box, bottom margin 0.
XRPROBE(WriteTextBox)
{
    rtl::TMemoryStream stream;
    TxrPDFDocument document(stream);
    const bool bold = args.boolean(1), italic = args.boolean(2);
    const QString text = args.text(11);
    TPdfTextBoxOptions options;
    options.PDFFontInternalName = document.CheckAddFont(args.text(0), bold, italic);
    options.FontSize = int(args.integer(3));
    TxrPdfRect r{float(args.number(4)), float(args.number(5)), float(args.number(6)), float(args.number(7))};
    options.AAlignment = TAlignment(args.integer(8));
    options.AVertAlignment = TTextLayout(args.integer(9));
    options.AWordWrap = args.boolean(10);
    options.AClipRect = true;
    options.ClipRect = r;
    document.NoteFontText(options.PDFFontInternalName, text);

    QHash<unsigned, QString> characters;
    const TPDFFont& font = document.Fonts().first();
    if (font.Embedded) {
        const xrpdf::TPdfFontFace face(
            xrpdf::FindFaceFile(xrpdf::LiberationFamily(font.PDFName), font.Bold, font.Italic));
        for (const char32_t c : text.toUcs4())
            characters.insert(face.Glyph(c), QString::fromUcs4(&c, 1));
    }

    TPdfHeaderOptions header;
    header.ACompress = false;
    header.APageWidth = 596;
    header.APageHeight = 842;
    document.WriteHeader(header);
    document.WritePageHeader();
    QStringList remaining;
    document.WriteTextBox(text, options, r, remaining);
    document.WriteFooter();

    QStringList items;
    for (const QByteArray& line : firstPageContent(stream.Data()).split('\n')) {
        const QByteArray content = line.endsWith('\r') ? line.chopped(1) : line;
        if (content.endsWith(" Tj"))
            items << shownText(content.chopped(3), characters) + QStringLiteral(" Tj");
        else if (!content.isEmpty())
            items << QString::fromLatin1(content);
    }
    return items;
}

// A static report file exported to PDF: the report file, the PDF file, the first and
// last page (-1 and -1: all), title, author. The size of the file written.
XRPROBE(ExportReportPdf)
{
    TXRReport report;
    rtl::TMemoryStream pages;
    pages.LoadFromFile(args.text(0));
    report.SetStream(&pages);
    HeaderFromStream(report, pages, false);
    TxrReportExportPdf exporter(report);
    exporter.FileName = args.text(1);
    exporter.PageStart = qint32(args.integer(2));
    exporter.PageEnd = qint32(args.integer(3));
    exporter.DocTitle = args.textOr(4, QString());
    exporter.Author = args.textOr(5, QString());
    exporter.Execute();
    report.SetStream(nullptr);
    return qint64(QFileInfo(exporter.FileName).size());
}
