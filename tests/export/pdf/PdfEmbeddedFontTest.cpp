// The embedded fonts: the face's advances against its own tables, the subset's
// name, widths and ToUnicode map on exact bytes.
#include "export/pdf/PdfEmbeddedFont.h"
#include "support/TestSupport.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace xrpdf;

// Checks how text becomes an embedded PDF font, from choosing a Liberation face to writing the
// font's objects. FindFaceFile turns a family and two style flags into a file, TPdfFontFace reads
// that file, and TPdfEmbeddedFont shares the face through a shared pointer. ShowText has to run
// before Objects, since the objects describe the glyphs shown so far. The expected glyph ids and
// widths come from the installed face, while the map and tag tests use fixed glyph numbers.
TEST(PdfEmbeddedFont, FacesStandForTheStandardFonts)
{
    EXPECT_EQ(LiberationFamily(QStringLiteral("Helvetica-BoldOblique")), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(LiberationFamily(QStringLiteral("Times-Roman")), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(LiberationFamily(QStringLiteral("Courier-Oblique")), QStringLiteral("Liberation Mono"));
    EXPECT_TRUE(FindFaceFile(QStringLiteral("Liberation Serif"), true, true).endsWith(QStringLiteral("/LiberationSerif-BoldItalic.ttf")));
    EXPECT_TRUE(FindFaceFile(QStringLiteral("Liberation Mono"), false, false).endsWith(QStringLiteral("/LiberationMono-Regular.ttf")));
}

// Advances read straight from the font's cmap and hmtx tables by a script.
TEST(PdfEmbeddedFont, AdvancesAgreeWithTheFontTables)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    ASSERT_FALSE(python.isEmpty()) << "python3 is needed to read the font tables";
    const QString file = FindFaceFile(QStringLiteral("Liberation Sans"), false, false);
    const TPdfFontFace face(file);
    // Fatal on a mismatch, because the script's argument and the width sum below both assume 2048
    // units per em.
    ASSERT_EQ(face.UnitsPerEm(), 2048);
    EXPECT_EQ(face.PostScriptName(), QByteArray("LiberationSans"));
    // Each character here is a single UTF-16 unit, so indexing by QChar visits whole characters;
    // one outside the basic plane would be split in two.
    const QString text = QStringLiteral("AWaЖжІїҐ€é1");
    const QStringList lines =
        tlytest::runProgram(python, {tlytest::fixturePath(QStringLiteral("graphics/ttf_advances.py")), file,
                                     QStringLiteral("2048"), text})
            .split(u'\n', Qt::SkipEmptyParts);
    // The script prints one line before those of the characters, so character i is read from line
    // i + 1.
    ASSERT_EQ(lines.size(), text.size() + 1);
    qint64 total = 0;
    for (int i = 0; i < text.size(); ++i) {
        const int expected = lines[i + 1].section(u' ', 1).toInt();
        EXPECT_EQ(face.Advance(face.Glyph(text[i].unicode())), expected) << qPrintable(QString(text[i]));
        // Glyph 0 is the face's missing-glyph box. Without this check an unmapped character could
        // pass by having the box's advance on both sides.
        EXPECT_NE(face.Glyph(text[i].unicode()), 0u);
        total += expected;
    }
    TPdfEmbeddedFont font(std::make_shared<TPdfFontFace>(file));
    // Font units scale by size over units per em: a total of 1024 units at size 10 gives 5.
    EXPECT_DOUBLE_EQ(font.TextWidth(text, 10), double(total) * 10 / 2048);
}

TEST(PdfEmbeddedFont, SubsetTagsAreSixCapitalsOfTheGlyphs)
{
    const QByteArray a = SubsetTag("LiberationSans", {3, 36, 1090});
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Z]{6}$")).match(QString::fromLatin1(a)).hasMatch());
    // The tag depends on its input alone: equal input repeats it, while one changed glyph or
    // another font name gives a different one.
    EXPECT_EQ(SubsetTag("LiberationSans", {3, 36, 1090}), a);
    EXPECT_NE(SubsetTag("LiberationSans", {3, 36, 1091}), a);
    EXPECT_NE(SubsetTag("LiberationSerif", {3, 36, 1090}), a);
}

TEST(PdfEmbeddedFont, WidthsAndToUnicode)
{
    EXPECT_EQ(WidthsArray({{3, 278}, {36, 667}}), QByteArray("3 [278] 36 [667]"));
    // Keys are glyph ids and values are characters: 1090 is 0442 in hex. U+1F600 lies above FFFF
    // and needs a surrogate pair: F600 remains after subtracting 10000, giving D83D and DE00.
    const QByteArray cmap = ToUnicodeCMap({{3, U' '}, {1090, U'Ж'}, {2000, char32_t(0x1F600)}});
    EXPECT_EQ(cmap, QByteArray("/CIDInit /ProcSet findresource begin\r\n12 dict begin\r\nbegincmap\r\n"
                               "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\r\n"
                               "/CMapName /Adobe-Identity-UCS def\r\n/CMapType 2 def\r\n"
                               "1 begincodespacerange\r\n<0000> <FFFF>\r\nendcodespacerange\r\n"
                               "3 beginbfchar\r\n<0003> <0020>\r\n<0442> <0416>\r\n<07D0> <D83DDE00>\r\nendbfchar\r\n"
                               "endcmap\r\nCMapName currentdict /CMap defineresource pop\r\nend\r\nend\r\n"));
    // A CMap block holds at most 100 entries, so 150 glyphs split into 100 and 50, the second
    // starting at glyph 101, or 0065.
    std::map<unsigned, char32_t> many;
    for (unsigned g = 1; g <= 150; ++g)
        many[g] = U'a';
    const QByteArray blocks = ToUnicodeCMap(many);
    EXPECT_TRUE(blocks.contains("\r\n100 beginbfchar\r\n<0001> <0061>\r\n"));
    EXPECT_TRUE(blocks.contains("\r\nendbfchar\r\n50 beginbfchar\r\n<0065> <0061>\r\n"));
}

// The glyph ids shown are the face's own, and only the glyphs shown are described.
TEST(PdfEmbeddedFont, ObjectsOfASubset)
{
    const auto face = std::make_shared<TPdfFontFace>(FindFaceFile(QStringLiteral("Liberation Sans"), true, false));
    TPdfEmbeddedFont font(face);
    const unsigned zhe = face->Glyph(U'Ж');
    // Setting bit 16 forces five hex digits, and dropping the first leaves four with leading zeros
    // kept: 2A becomes 1002A, then 002A.
    const QByteArray hex = QByteArray::number(zhe | 0x10000, 16).mid(1).toUpper();
    EXPECT_EQ(font.ShowText(QStringLiteral("ЖЖ")), "<" + hex + hex + ">");
    // The Type0 font takes number 4 and the other four objects run from 9 to 12, which the
    // references checked below must follow.
    const auto objects = font.Objects(4, 9, false);
    ASSERT_EQ(objects.size(), 5);
    EXPECT_EQ(objects[0].first, 4);
    EXPECT_EQ(objects[4].first, 12);
    const QByteArray type0 = objects[0].second;
    EXPECT_TRUE(type0.contains("/Subtype /Type0\r\n/BaseFont /"));
    EXPECT_TRUE(type0.contains("+LiberationSans-Bold\r\n/Encoding /Identity-H\r\n/DescendantFonts [ 9 0 R ]\r\n"
                               "/ToUnicode 12 0 R\r\n"));
    // Widths are in thousandths of an em, so an advance of 1366 units becomes 667. The closing
    // bracket right after it proves that a glyph shown twice is listed once, with no other glyph.
    EXPECT_TRUE(objects[1].second.contains("/CIDToGIDMap /Identity\r\n/W [ " + QByteArray::number(zhe) + " [" +
                                           QByteArray::number(qRound(face->Advance(zhe) * 1000.0 / 2048)) + "] ]\r\n"));
    EXPECT_TRUE(objects[2].second.contains("/FontFile2 11 0 R\r\n"));
    EXPECT_TRUE(objects[3].second.startsWith("11 0 obj\r\n<< /Length1 "));
    EXPECT_TRUE(objects[4].second.contains("<" + hex + "> <0416>"));
}
