/*
 * Checks how HTML is split into tokens, how broken strings are reported and how the character set
 * is found in meta tags. Most tests go through GetHTMLTokens, whose options decide whether text is
 * split into words and numbers and whether blanks and comments are kept. One drives the parser
 * directly to see the error's message.
 */
#include "platform/rtl/rtlExceptions.h"
#include "xrcommon/xrHTMLParser.h"

#include <gtest/gtest.h>

// GoogleTest finds this overload through QString's own namespace, the global one, so it can't move
// into the unnamed namespace below.
static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

QString q(const char* s)
{
    return QString::fromUtf8(s);
}

// Flattens the tokens to "type:text" items in one string, so that a single comparison covers their
// number, order, types and texts.
QString describe(const QString& html, bool details, bool keepComments = true)
{
    QStringList items;
    for (const THTMLToken& t : GetHTMLTokens(html, {.ParseDetails = details, .KeepComments = keepComments}))
        items << QStringLiteral("%1:%2").arg(int(t.TokenType)).arg(t.TokenString);
    return items.join(QStringLiteral(" | "));
}

} // namespace

TEST(HTMLScanner, PlainAndDetailTokens)
{
    // Type 6 is a comment, 7 a tag and 8 the text between tags. With details, text splits into
    // words (1), quoted strings (2) and numbers (3 and 4), and other characters have their own
    // code as type, such as 58 for a colon. A tag or comment left open at the end gives no token.
    const struct {
        bool details;
        const char* html;
        const char* expected;
    } cases[] = {
        {false, "<p>Hello <b>world</b></p>", "7:<p> | 8:Hello  | 7:<b> | 8:world | 7:</b> | 7:</p>"},
        {false, "<!-- a > b --> x <!-->y", "6:<!-- a > b --> | 8:x  | 6:<!--> | 8:y"},
        {false, "text <div", "8:text "},
        {false, "a <!-- open", "8:a "},
        {true, "<td>Total: 1.5e+3</td>", "7:<td> | 1:Total | 58:: | 4:1.5e+3 | 7:</td>"},
        {true, "'x' \"say \"\"hi\"\"\" -2 +", "39:' | 1:x | 39:' | 2:\"say \"\"hi\"\"\" | 3:-2 | 3:+"},
        {true, "\xD0\xA1\xD1\x83\xD0\xBC\xD0\xB0 \xE2\x82\xAC\xC2\xA0" "5 $ #",
         "1:\xD0\xA1\xD1\x83\xD0\xBC\xD0\xB0 | 8364:\xE2\x82\xAC | 160:\xC2\xA0 | 3:5 | 36:$ | 35:#"},
        {true, "   ", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(describe(q(c.html), c.details), q(c.expected)) << c.html;
    EXPECT_EQ(describe(QStringLiteral("<!-- a > b --><i>"), false, false), QStringLiteral("7:<i>"));
}

TEST(HTMLScanner, TokensRebuildLongTexts)
{
    const QString html = QStringLiteral("<html>\n<body>") +
                         q("<p class=\"x\">Привіт, світ € 😀</p>\r\n").repeated(2000) + QString(20000, u'z') +
                         QStringLiteral("</body></html>\n");
    for (const bool details : {false, true}) {
        QString rebuilt;
        const THTMLScanOptions keepAll{.ParseDetails = details, .KeepBlanks = true, .KeepComments = true};
        for (const THTMLToken& t : GetHTMLTokens(html, keepAll))
            rebuilt += t.BlanksBeforeToken + t.TokenString;
        // Blanks are kept with the token after them, so those at the very end belong to none and
        // have to be trimmed from the original.
        EXPECT_EQ(rebuilt, html.trimmed()) << details;
    }
}

TEST(HTMLScanner, BrokenStringsAreReportedOnTheirLine)
{
    try {
        TxrHTMLParser parser(QStringLiteral("\"fine\"\n\"broken\nstring\""), true);
        parser.NextToken();
        FAIL() << "no error";
    } catch (const rtl::EParserError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Invalid string constant on line 2"));
    }
    // An error after the first token ends the list quietly; one in the first is raised.
    EXPECT_EQ(GetHTMLTokens(QStringLiteral("<p> \"a\nb\""), {.ParseDetails = true}).size(), 1);
    EXPECT_THROW(GetHTMLTokens(QStringLiteral("\"a\nb\""), {.ParseDetails = true}), rtl::EParserError);
}

TEST(HTMLScanner, CharsetOfTheMetaTag)
{
    // Case and blanks around the equals sign don't matter. In the fourth case the name and its
    // value come from two separate tags and are still put together, while the same words outside a
    // meta tag count for nothing.
    const struct {
        const char* html;
        int encoding;  // -1: none
    } cases[] = {
        {"<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF8\"></head>", int(rtl::TTextEncoding::Utf8)},
        {"<META CONTENT=\"text/html; Charset = utf-8\" />", int(rtl::TTextEncoding::Utf8)},
        {"<meta content=\"text/html; charset=windows-1251\">", int(rtl::TTextEncoding::Ansi)},
        {"<meta name=\"x\"><meta content=\"charset\"><meta content=\"=ascii\">", int(rtl::TTextEncoding::Ascii)},
        {"<p>charset=utf-8</p>", -1},
        {"", -1},
    };
    for (const auto& c : cases) {
        const auto found = DetectHTMLCharset(q(c.html));
        EXPECT_EQ(found ? int(*found) : -1, c.encoding) << c.html;
    }
    // Only the beginning of the text is searched, so a tag behind 5000 blanks is not found.
    EXPECT_FALSE(DetectHTMLCharset(QString(5000, u' ') + q(cases[0].html)));
    EXPECT_EQ(GetTagInnerText(QStringLiteral("  <br />  ")), QStringLiteral("br "));
    EXPECT_EQ(GetTagInnerText(QStringLiteral("<")), QString());
}
