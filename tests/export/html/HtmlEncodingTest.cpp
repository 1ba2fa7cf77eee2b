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
