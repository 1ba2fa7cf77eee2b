// Standard font names, the width estimate and the measuring face.
#include "export/pdf/PdfFonts.h"

#include <gtest/gtest.h>

using namespace xrpdf;

// Checks the pure functions that map a requested font to a standard PDF font, give its width
// coefficient, pick a measuring face and write the font object. Two tests walk tables whose rows
// carry a name that is printed on failure. The names PDFFontName returns are the kind
// PDFTextLenCoef takes, together with the same bold and italic flags. The tests share no state and
// can run in any order.
struct FontNameCase {
    const char* name;
    const char* family;
    bool bold;
    bool italic;
    const char* expected;
};

TEST(PdfFonts, StandardFontNames)
{
    // Letter case is ignored, but the family must match closely: CourierX and plain Times both
    // fall back to Helvetica, as does an unrelated family such as Tahoma. Times calls its slanted
    // style Italic and its plain style Roman; the other two use Oblique and no suffix.
    const FontNameCase cases[] = {
        {"Courier New is Courier", "Courier New", false, false, "Courier"},
        {"courier alone", "courier", false, false, "Courier"},
        {"Courier without the blank is not Courier", "CourierX", false, false, "Helvetica"},
        {"Times New Roman is Times", "Times New Roman", false, false, "Times-Roman"},
        {"Times alone is Helvetica", "Times", false, false, "Helvetica"},
        {"Arial", "Arial", false, false, "Helvetica"},
        {"bold Helvetica", "Arial", true, false, "Helvetica-Bold"},
        {"bold italic Helvetica", "Tahoma", true, true, "Helvetica-BoldOblique"},
        {"italic Helvetica", "Arial", false, true, "Helvetica-Oblique"},
        {"bold Times", "times new roman", true, false, "Times-Bold"},
        {"italic Times", "Times New Roman", false, true, "Times-Italic"},
        {"bold italic Times", "Times New Roman", true, true, "Times-BoldItalic"},
        {"bold Courier", "Courier New", true, false, "Courier-Bold"},
        {"italic Courier", "Courier New", false, true, "Courier-Oblique"},
        {"bold italic Courier", "Courier New", true, true, "Courier-BoldOblique"},
    };
    for (const FontNameCase& c : cases)
        EXPECT_EQ(PDFFontName(QString::fromUtf8(c.family), c.bold, c.italic), QString::fromUtf8(c.expected)) << c.name;
}

struct CoefCase {
    const char* name;
    const char* pdfName;
    bool bold;
    bool italic;
    float expected;  // the single-precision value
};

TEST(PdfFonts, CoefficientsInSinglePrecision)
{
    // Courier keeps 1.5 in the styles listed, as its characters share one width. Helvetica changes
    // only for bold, while Times has a separate value for each of its four styles.
    const CoefCase cases[] = {
        {"Courier", "Courier", false, false, 1.5f},
        {"Courier bold italic", "Courier-BoldOblique", true, true, 1.5f},
        {"Times", "Times-Roman", false, false, 2.319999933242798f},
        {"Times bold", "Times-Bold", true, false, 2.1886792182922363f},
        {"Times italic", "Times-Italic", false, true, 2.297029733657837f},
        {"Times bold italic", "Times-BoldItalic", true, true, 2.230769157409668f},
        {"Helvetica", "Helvetica", false, false, 2.140000104904175f},
        {"Helvetica bold", "Helvetica-Bold", true, false, 1.9633028507232666f},
        {"Helvetica italic keeps the base", "Helvetica-Oblique", false, true, 2.140000104904175f},
        {"Helvetica bold italic", "Helvetica-BoldOblique", true, true, 1.9633028507232666f},
    };
    // The comparison is exact, so the result must be rounded to float: 2.32 kept as a double would
    // not equal 2.319999933242798f.
    for (const CoefCase& c : cases)
        EXPECT_EQ(PDFTextLenCoef(QString::fromUtf8(c.pdfName), c.bold, c.italic), c.expected) << c.name;
}

TEST(PdfFonts, MeasuringFaces)
{
    // Symbol and ZapfDingbats keep their own names only on a full match; Symbol Sans below falls
    // back to Helvetica.
    EXPECT_EQ(MeasureFontName(QStringLiteral("Symbol")), QStringLiteral("Symbol"));
    EXPECT_EQ(MeasureFontName(QStringLiteral("ZapfDingbats")), QStringLiteral("ZapfDingbats"));
    EXPECT_EQ(MeasureFontName(QStringLiteral("Times")), QStringLiteral("Times New Roman"));
    // Timeless shares just its first four letters with Times, and that is enough here. This is
    // looser than PDFFontName, which turns plain Times into Helvetica.
    EXPECT_EQ(MeasureFontName(QStringLiteral("Timeless")), QStringLiteral("Times New Roman"));
    EXPECT_EQ(MeasureFontName(QStringLiteral("Courier New")), QStringLiteral("Courier"));
    EXPECT_EQ(MeasureFontName(QStringLiteral("Arial")), QStringLiteral("Helvetica"));
    EXPECT_EQ(MeasureFontName(QStringLiteral("Symbol Sans")), QStringLiteral("Helvetica"));
}

TEST(PdfFonts, StandardFontObject)
{
    // Compares the whole object, so an added key or a changed line ending fails. It carries no
    // widths or descriptor, since readers know the metrics of the standard fonts.
    EXPECT_EQ(StandardFontObject(5, QStringLiteral("Times-Bold")),
              QByteArray("5 0 obj\r\n<< /Type /Font\r\n/Subtype /Type1\r\n/BaseFont /Times-Bold\r\n"
                         "/Encoding /WinAnsiEncoding\r\n>>\r\nendobj\r\n"));
}
