// Page objects, resources, the page tree, link annotations and the cross-reference
// table, on exact bytes.
#include "export/pdf/PdfPages.h"
#include "export/pdf/PdfXRef.h"
#include "platform/rtl/rtlStreams.h"

#include <gtest/gtest.h>

using namespace xrpdf;

// Checks the objects that tie a PDF together: pages, their resources, the page tree, link
// annotations and the closing cross-reference table. The objects refer to one another by number,
// so the expected texts hold fixed numbers that must agree: pages name object 3 as their parent,
// the tree is written as object 3, and the trailer points to 1 and 2. Most inputs are small enough
// to compare whole, and one long table is built in a loop beside its expected text.
TEST(PdfPages, PageWithoutLinksInADocumentWithout)
{
    TPdfPageObject page;
    page.ObjectNo = 5;
    page.Width = 596;
    page.Height = 842;
    page.Contents = 6;
    page.Resources = 7;
    EXPECT_EQ(PageObject(page), QByteArray("5 0 obj\r\n<< /Type /Page\r\n/Parent 3 0 R\r\n/MediaBox [0 0 596 842]\r\n"
                                           "/Contents 6 0 R\r\n/Resources 7 0 R\r\n>>\r\nendobj\r\n"));
}

TEST(PdfPages, AnnotationArraysInADocumentWithLinks)
{
    TPdfPageObject page;
    page.ObjectNo = 8;
    page.Width = 100;
    page.Height = 200;
    page.Contents = 9;
    page.Resources = 10;
    // This flag, not the list, decides whether the key is written: with the list still empty the
    // page gets "/Annots []".
    page.WithAnnots = true;
    EXPECT_TRUE(PageObject(page).contains("/Resources 10 0 R\r\n/Annots []\r\n>>"));
    page.Annots = {6, 7};
    EXPECT_TRUE(PageObject(page).contains("/Resources 10 0 R\r\n/Annots [6 0 R 7 0 R]\r\n>>"));
}

TEST(PdfPages, ResourcesListEveryFontAndThePagesImages)
{
    // Without images the /XObject entry is left out altogether, not written empty.
    EXPECT_EQ(ResourcesObject(7, {{"F0", 4}, {"F1", 5}}, {}),
              QByteArray("7 0 obj\r\n<<\r\n/Font << /F0 4 0 R /F1 5 0 R >>\r\n/ProcSet [ /PDF /Text ]\r\n>>\r\nendobj\r\n"));
    EXPECT_EQ(ResourcesObject(9, {{"F0", 4}}, {{"Img1", 5}, {"Img2", 6}}),
              QByteArray("9 0 obj\r\n<<\r\n/Font << /F0 4 0 R >>\r\n/ProcSet [ /PDF /Text ]\r\n"
                         "/XObject << /Img1 5 0 R /Img2 6 0 R >>\r\n>>\r\nendobj\r\n"));
}

TEST(PdfPages, PageTree)
{
    EXPECT_EQ(PageTreeObject({6, 9}),
              QByteArray("3 0 obj\r\n<< /Type /Pages\r\n/Kids [ 6 0 R 9 0 R ]\r\n/Count 2\r\n>>\r\nendobj\r\n"));
    // A document without pages still gets a well-formed tree, with an empty list and a count of 0.
    EXPECT_EQ(PageTreeObject({}),
              QByteArray("3 0 obj\r\n<< /Type /Pages\r\n/Kids [ ]\r\n/Count 0\r\n>>\r\nendobj\r\n"));
}

TEST(PdfPages, LinkAnnotationEscapesItsTarget)
{
    // The parentheses and the backslash of the target each gain one backslash, so the string ends
    // only at its own closing parenthesis.
    EXPECT_EQ(LinkObject(6, 10, 20.5f, 110.25f, 32, QStringLiteral("https://e.org/?a=(1)&b=\\x")),
              QByteArray("6 0 obj\r\n<< /Type /Annot\r\n/Subtype /Link\r\n/Rect [ 10.00 20.50 110.25 32.00 ]\r\n"
                         "/A << /Type /Action /S /URI /URI (https://e.org/?a=\\(1\\)&b=\\\\x) >>\r\n>>\r\nendobj\r\n"));
}

TEST(PdfXRef, EntriesOfTwentyBytesInNumberOrder)
{
    rtl::TMemoryStream stream;
    // The offsets belong to objects 1, 2 and 3 in turn. Entry 0 is the free one, so three offsets
    // give a size of 4. An entry is 10 + 1 + 5 + 1 + 1 characters and a two-byte line end, 20
    // bytes in all, which lets a reader jump straight to an object's entry.
    WriteXRefAndTrailer(stream, {10, 60, 123456}, 200);
    EXPECT_EQ(stream.Data(), QByteArray("xref\r\n0 4\r\n"
                              "0000000000 65535 f\r\n"
                              "0000000010 00000 n\r\n"
                              "0000000060 00000 n\r\n"
                              "0000123456 00000 n\r\n"
                              "trailer\r\n<< /Root 1 0 R\r\n/Info 2 0 R\r\n/Size 4\r\n>>\r\n"
                              "startxref\r\n200\r\n%%EOF\r\n"));
}

// A table larger than a piece of the writer's comes out whole and in order.
TEST(PdfXRef, ALargeTableIsWrittenWhole)
{
    std::vector<qint64> offsets;
    QByteArray expected = "xref\r\n0 10001\r\n0000000000 65535 f\r\n";
    // The last offset is 15 + 9999 x 977 = 9769038, still below the table's own position of
    // 9770000 and within ten digits.
    for (qint64 i = 0; i < 10000; ++i) {
        offsets.push_back(15 + i * 977);
        expected += QByteArray::number(15 + i * 977).rightJustified(10, '0') + " 00000 n\r\n";
    }
    expected += "trailer\r\n<< /Root 1 0 R\r\n/Info 2 0 R\r\n/Size 10001\r\n>>\r\nstartxref\r\n9770000\r\n%%EOF\r\n";
    rtl::TMemoryStream stream;
    WriteXRefAndTrailer(stream, offsets, 9770000);
    // Compared whole, without printing 200 KB when they differ.
    EXPECT_EQ(stream.Data().size(), expected.size());
    EXPECT_TRUE(stream.Data() == expected);
}
