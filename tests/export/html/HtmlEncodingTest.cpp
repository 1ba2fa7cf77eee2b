// The HTML export's bytes and declared charset: python3 decodes the bytes with the
// declared charset and resolves the references, and must get the text back.

#include "export/html/xrHtmlEncoding.h"
#include "export/xrReportExportBase.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// python3's reading: the bytes decoded with the charset, then html.unescape.
QString pythonReading(const QByteArray& bytes, const QString& charset)
{
    int code = -1;
    const QString out = tlytest::runProgram(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import html, sys; b = bytes.fromhex(sys.argv[1]); "
                        "sys.stdout.buffer.write(html.unescape(b.decode(sys.argv[2])).encode('utf-8'))"),
         QString::fromLatin1(bytes.toHex()), charset},
        &code);
    EXPECT_EQ(code, 0) << "python3 cannot decode with " << qPrintable(charset);
    return out;
}

} // namespace

TEST(HtmlEncoding, TheDeclaredCharsetReadsTheBytesBackWithoutLoss)
{
    struct Case {
        const char* name;
        QString encoding;
        rtl::TTextEncoding chosen;
        QString charset;
        QByteArray bytes;  // of the text below
    };
    const QString text = QStringLiteral("Петро & Ä €");
    const Case cases[] = {
        {"UTF-8", QStringLiteral("UTF-8"), rtl::TTextEncoding::Utf8, QStringLiteral("UTF-8"),
         QByteArray::fromHex("d09fd0b5d182d180d0be202620c38420e282ac")},
        {"a Cyrillic code page: Ä becomes a reference", QStringLiteral("windows-1251"), rtl::TTextEncoding::Ansi,
         QStringLiteral("windows-1251"), QByteArray::fromHex("cfe5f2f0ee202620") + "&#196; " + QByteArray::fromHex("88")},
        {"ISO-8859-5: no euro there", QStringLiteral("ISO-8859-5"), rtl::TTextEncoding::Ansi,
         QStringLiteral("ISO-8859-5"), QByteArray::fromHex("bfd5e2e0de202620") + "&#196; &#8364;"},
        {"an unknown name: the ANSI page, named", QStringLiteral("no-such-charset"), rtl::TTextEncoding::Ansi,
         QStringLiteral("windows-1252"),
         "&#1055;&#1077;&#1090;&#1088;&#1086; & " + QByteArray::fromHex("c42080")},
        {"no name", QString(), rtl::TTextEncoding::Ansi, QStringLiteral("windows-1252"),
         "&#1055;&#1077;&#1090;&#1088;&#1086; & " + QByteArray::fromHex("c42080")},
        {"UTF-7 would change the markup: the ANSI page", QStringLiteral("UTF-7"), rtl::TTextEncoding::Ansi,
         QStringLiteral("windows-1252"),
         "&#1055;&#1077;&#1090;&#1088;&#1086; & " + QByteArray::fromHex("c42080")},
        {"ASCII", QStringLiteral("ASCII"), rtl::TTextEncoding::Ascii, QStringLiteral("ASCII"),
         "&#1055;&#1077;&#1090;&#1088;&#1086; & &#196; &#8364;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TxrHtmlEncoding encoding(c.encoding, c.chosen, ExportCodePageNamed(c.encoding));
        EXPECT_EQ(encoding.Charset(), c.charset);
        const QByteArray bytes = encoding.Encode(text);
        EXPECT_EQ(bytes.toHex(), c.bytes.toHex());
        // The reference for "&" itself is the escaper's business, not the encoding's.
        EXPECT_EQ(pythonReading(bytes, c.charset), text);
    }
}

TEST(HtmlEncoding, CharactersBeyondTheBasicPlaneAndLoneSurrogates)
{
    const TxrHtmlEncoding ascii(QStringLiteral("ASCII"), rtl::TTextEncoding::Ascii, QString());
    const QString text = QStringLiteral("a\U0001F600b") + QChar(0xD800) + QStringLiteral("c");
    EXPECT_EQ(ascii.Encode(text), QByteArray("a&#128512;b&#65533;c"));
    EXPECT_EQ(ascii.Encode(QStringLiteral("Пa"), THtmlUnmappable::CssEscape), QByteArray("\\41F a"))
        << "a style sheet escapes as CSS does";
}

// A page's text is encoded in one call: every character a code page holds keeps its
// own bytes, those python3 gives it, whatever runs of ASCII stand between them, and
// the characters it lacks become references that read back as themselves.
TEST(HtmlEncoding, EveryCharacterOfEachCodePageKeepsItsBytes)
{
    const QStringList pages = {QStringLiteral("windows-1250"), QStringLiteral("windows-1251"),
                               QStringLiteral("windows-1252"), QStringLiteral("windows-1253"),
                               QStringLiteral("windows-1257"), QStringLiteral("KOI8-U"),
                               QStringLiteral("KOI8-R"),       QStringLiteral("ISO-8859-2"),
                               QStringLiteral("ISO-8859-5"),   QStringLiteral("ISO-8859-15"),
                               QStringLiteral("CP866"),        QStringLiteral("GBK"),
                               QStringLiteral("UTF-8")};
    // python3 names, per page, every character it reads from the page's bytes (for the
    // double-byte page those of one lead byte), each behind an ASCII letter, and the
    // bytes that text has in the page: as hexadecimal UTF-8, then the bytes.
    int code = -1;
    const QString out = tlytest::runProgram(
        QStringLiteral("/usr/bin/python3"),
        QStringList{QStringLiteral("-c"),
         QStringLiteral(
             "import sys\n"
             "for cp in sys.argv[1:]:\n"
             "    if cp == 'UTF-8':\n"
             "        chars = [chr(c) for c in range(0x80, 0x30000, 31) if not 0xD800 <= c < 0xE000]\n"
             "    elif cp == 'GBK':\n"
             "        chars = [bytes([0xB0, t]).decode(cp, 'ignore') for t in range(0xA1, 0xFF)]\n"
             "    else:\n"
             "        chars = [bytes([b]).decode(cp, 'ignore') for b in range(0x80, 0x100)]\n"
             "    text = ''.join('a' + c for c in chars if c)\n"
             "    print(cp, text.encode('utf-8').hex(), text.encode(cp).hex())\n")} +
            pages,
        &code);
    ASSERT_EQ(code, 0) << qPrintable(out);
    const QStringList lines = out.trimmed().split(u'\n');
    ASSERT_EQ(lines.size(), pages.size()) << qPrintable(out);
    for (const QString& line : lines) {
        const QStringList fields = line.split(u' ');
        ASSERT_EQ(fields.size(), 3) << qPrintable(line);
        SCOPED_TRACE(qPrintable(fields[0]));
        const QString text = QString::fromUtf8(QByteArray::fromHex(fields[1].toLatin1()));
        EXPECT_GT(text.size(), 60);
        const TxrHtmlEncoding encoding(fields[0], rtl::TTextEncoding::Ansi, ExportCodePageNamed(fields[0]));
        EXPECT_EQ(encoding.Charset(), fields[0]);
        EXPECT_EQ(encoding.Encode(text).toHex(), fields[2].toLatin1());
        // Characters of other scripts between them: references, and the rest unchanged.
        const QString mixed = text.left(40) + QStringLiteral("ΩЖ中\U0001F600") + text.mid(40);
        EXPECT_EQ(pythonReading(encoding.Encode(mixed), fields[0]), mixed);
    }
}
