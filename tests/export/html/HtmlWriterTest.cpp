// The HTML export's text routines on tables of cases written out by hand, and a page
// built from them read by parsers nobody here wrote (xmllint, python3-html5lib).

#include "export/html/xrHtml.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace {

// The colour is taken as it stands, with no check and no "#" added. The style text repeats it the
// same way, so the default shows up as "1px solid 000000" while "#0000FF" keeps its sign. Width
// and style are separate arguments because a border with cbsNone can still carry a width, and the
// cases rely on that.
TCssCellBorderStyle border(int width, TCssBorderStyle style, const char* color = "000000")
{
    TCssCellBorderStyle b;
    b.Width = width;
    b.Style = style;
    b.Color = QString::fromLatin1(color);
    return b;
}

// The set function gets a newly made TCssStyle and changes the fields the case is about. The css
// text therefore also shows what untouched fields yield in the given layout, such as
// text-align:left in a table.
struct StyleCase {
    const char* name;
    std::function<void(TCssStyle&)> set;
    THtmlDocumentLayout layout;
    const char* css;  // Sep is "\n"
};

// Whole texts are compared, so a piece that is missing, added or moved fails its case. The layout
// decides much of the outcome: middle alignment turns a division into a flex box but yields
// nothing in a table, and left alignment is written out for a table but not for a division.
TEST(HtmlStyleText, PiecesInOrderAndUnderTheirConditions)
{
    const StyleCase cases[] = {
        {"box less padding and drawn borders",
         [](TCssStyle& s) {
             s.Height = 30;
             s.Width = 100;
             // Padding counts on both sides and a drawn border once. The height is 30 - 2*2 - 1 =
             // 25 and the width 100 - 2*2 - 3 = 93.
             s.Padding = 2;
             s.BorderTop = border(1, cbsSolid);
             s.BorderLeft = border(3, cbsSolid);
             s.BorderRight = border(5, cbsNone);  // not drawn, so not subtracted; written for its width
         },
         hdlTable,
         "text-align:left;\nvertical-align:top;\npadding:2px;\nwhite-space: nowrap;\noverflow: hidden;\nheight:25px;\nwidth:93px;\n"
         "border-left:3px solid 000000;\nborder-right:5px  000000;\nborder-top:1px solid 000000;\n"},
        {"text style in its order",
         [](TCssStyle& s) {
             s.TextStyle.Color = "FF0000";
             s.TextStyle.FontFamily = "Arial";
             s.TextStyle.FontSize = 10;
             s.TextStyle.FontWeight = cfwBold;
             s.TextStyle.FontStyle = cfsItalic;
             s.TextStyle.TextDecoration = tdLineThrough;
             // With wrapping on, the white-space and overflow pieces drop out, which keeps the
             // expected text down to what the case is about.
             s.WordWrap = true;
         },
         hdlDivs,
         "color:#FF0000;\nfont-family:Arial;\nfont-size:10pt;\nfont-weight:bold;\nfont-style:italic;\n"
         "text-decoration:line-through;\nvertical-align:top;\n"},
        {"middle-aligned division is a flex box",
         [](TCssStyle& s) {
             s.VertAlign = cvaMiddle;
             // In a flex box the horizontal alignment comes out as justify-content instead of
             // text-align. The left-aligned case that follows has neither.
             s.TextHorzAlign = chaCenter;
             s.WordWrap = true;
         },
         hdlDivs, "display:flex;\njustify-content:center;\nalign-items:center;\n"},
        {"bottom-aligned left division",
         [](TCssStyle& s) {
             s.VertAlign = cvaBottom;
             s.WordWrap = true;
         },
         hdlDivs, "display:flex;\nalign-items:flex-end;\n"},
        {"middle in a table cell has no vertical-align",
         [](TCssStyle& s) {
             s.VertAlign = cvaMiddle;
             s.TextHorzAlign = chaRight;
             s.WordWrap = true;
         },
         hdlTable, "text-align:right;\n"},
        {"rotation: five prefixes then display block",
         [](TCssStyle& s) {
             s.RotationAngle = -90;
             s.WordWrap = true;
         },
         hdlDivs,
         "vertical-align:top;\n-webkit-transform: rotate(-90deg);\n-moz-transform: rotate(-90deg);\n"
         "-o-transform: rotate(-90deg);\n-ms-transform: rotate(-90deg);\ntransform: rotate(-90deg);\n"
         "display: block;\n"},
        {"placed, no wrap, overflow allowed, background",
         [](TCssStyle& s) {
             s.Position = cpAbsolute;
             s.Left = 5;
             s.Top = 7;
             // Allowing overflow removes overflow: hidden, while white-space: nowrap stays because
             // wrapping is still off.
             s.BlockOverflow = true;
             s.Background = "FFFF00";
             // Set to show that it leaves no trace in the style text. The z-index a page gets
             // comes from the division's own fields.
             s.ZIndex = 9;
         },
         hdlDivs,
         "vertical-align:top;\nposition:absolute;\nwhite-space: nowrap;\nbackground:#FFFF00;\nleft:5px;\ntop:7px;\n"},
        {"borders written left, right, top, bottom",
         [](TCssStyle& s) {
             s.WordWrap = true;
             // The borders are assigned in another order than they are written, and each has its
             // own style, so a swapped pair would show.
             s.BorderBottom = border(2, cbsDouble, "#0000FF");
             s.BorderTop = border(1, cbsDotted);
             s.BorderRight = border(1, cbsOutset);
             s.BorderLeft = border(1, cbsGroove);
         },
         hdlTable,
         "text-align:left;\nvertical-align:top;\nborder-left:1px groove 000000;\nborder-right:1px outset 000000;\n"
         "border-top:1px dotted 000000;\nborder-bottom:2px double #0000FF;\n"},
    };
    for (const StyleCase& c : cases) {
        // A new style for each case keeps the fields set by one case out of the next.
        TCssStyle s;
        c.set(s);
        EXPECT_EQ(GetCssStyleText(s, c.layout, QStringLiteral("\n")).toStdString(), c.css) << c.name;
    }
}

// Each row changes one field of a copy. If the comparison skipped that field, the two styles would
// count as the same and the row would fail under its name. A field newly added to TCssStyle needs
// its own row, since nothing here notices that one is absent.
TEST(HtmlStyleText, SameStyleComparesEveryFieldButZIndex)
{
    const std::pair<const char*, std::function<void(TCssStyle&)>> changes[] = {
        {"Position", [](TCssStyle& s) { s.Position = cpRelative; }},
        {"TextStyle.Color (letter case)", [](TCssStyle& s) { s.TextStyle.Color = "ff0000"; }},
        {"TextStyle.FontFamily", [](TCssStyle& s) { s.TextStyle.FontFamily = "arial"; }},
        {"TextStyle.FontWeight", [](TCssStyle& s) { s.TextStyle.FontWeight = cfwLighter; }},
        {"TextStyle.FontStyle", [](TCssStyle& s) { s.TextStyle.FontStyle = cfsOblique; }},
        {"TextStyle.FontSize", [](TCssStyle& s) { s.TextStyle.FontSize = 11; }},
        {"TextStyle.TextDecoration", [](TCssStyle& s) { s.TextStyle.TextDecoration = ctdOverline; }},
        {"TextHorzAlign", [](TCssStyle& s) { s.TextHorzAlign = chaRight; }},
        {"VertAlign", [](TCssStyle& s) { s.VertAlign = cvaBottom; }},
        {"RotationAngle", [](TCssStyle& s) { s.RotationAngle = 90; }},
        {"WordWrap", [](TCssStyle& s) { s.WordWrap = true; }},
        {"Background", [](TCssStyle& s) { s.Background = "FFFFFE"; }},
        {"BorderLeft.Width", [](TCssStyle& s) { s.BorderLeft.Width = 2; }},
        {"BorderRight.Color", [](TCssStyle& s) { s.BorderRight.Color = "000001"; }},
        {"BorderTop.Style", [](TCssStyle& s) { s.BorderTop.Style = cbsInset; }},
        {"BorderBottom.Width", [](TCssStyle& s) { s.BorderBottom.Width = 3; }},
        {"Height", [](TCssStyle& s) { s.Height = 1; }},
        {"Width", [](TCssStyle& s) { s.Width = 1; }},
        {"Left", [](TCssStyle& s) { s.Left = 1; }},
        {"Top", [](TCssStyle& s) { s.Top = 1; }},
        {"Padding", [](TCssStyle& s) { s.Padding = 1; }},
        {"BlockOverflow", [](TCssStyle& s) { s.BlockOverflow = true; }},
    };
    // The colour and font family are filled in so that "ff0000" and "arial" differ from them in
    // letter case alone, which must still count as a difference.
    TCssStyle base;
    base.TextStyle.Color = "FF0000";
    base.TextStyle.FontFamily = "Arial";
    TCssStyle other = base;
    // The one difference that must not separate two styles.
    other.ZIndex = 42;
    EXPECT_TRUE(SameCssStyle(base, other));
    for (const auto& [name, change] : changes) {
        TCssStyle changed = base;
        change(changed);
        EXPECT_FALSE(SameCssStyle(base, changed)) << name;
        // Asked in both directions, so that the answer can't depend on which style comes first.
        EXPECT_FALSE(SameCssStyle(changed, base)) << name;
    }
}

// Rules are named style1, style2 and so on by their place in the list, counted from 1. The
// StyleIndex of divisions and cells refers to the same numbers, so reordering the list would
// change what they point to.
TEST(HtmlStyleSheet, TypeAttributeBelowHtml5AndCommentMarkersAlways)
{
    TCssStyle bold;
    bold.TextStyle.FontWeight = cfwBold;
    bold.WordWrap = true;
    // A copy that differs in alignment alone, so the two expected rules differ in their name and
    // in one line.
    TCssStyle right = bold;
    right.TextHorzAlign = chaRight;
    const QString nl = QStringLiteral("\r\n");

    // An empty list still gives the whole style element with its comment markers. The two calls on
    // it differ in the version alone: 4.0 writes the type attribute and 5.0 leaves it out.
    EXPECT_EQ(GetCssStyleSheet({}, hdlDivs, nl, QStringLiteral("  "), nl, 4.0f).toStdString(),
              "<style type=\"text/css\">\r\n<!--\r\n-->\r\n</style>\r\n");
    EXPECT_EQ(GetCssStyleSheet({}, hdlDivs, nl, QStringLiteral("  "), nl, 5.0f).toStdString(),
              "<style>\r\n<!--\r\n-->\r\n</style>\r\n");
    // The indent goes before each declaration and before the closing brace, but not before the
    // selector.
    EXPECT_EQ(GetCssStyleSheet({bold, right}, hdlTable, nl, QStringLiteral("  "), nl, 5.0f).toStdString(),
              "<style>\r\n<!--\r\n"
              ".style1 {\r\n  font-weight:bold;\r\n  text-align:left;\r\n  vertical-align:top;\r\n  }\r\n"
              ".style2 {\r\n  font-weight:bold;\r\n  text-align:right;\r\n  vertical-align:top;\r\n  }\r\n"
              "-->\r\n</style>\r\n");
}

TEST(HtmlDivisions, PlacementLessTheStylesBoxAndZIndexWithoutSemicolon)
{
    // This style makes a box of 100 by 30 into 100 - 2*2 - 3 = 93 by 30 - 2*2 - 1 = 25. The bottom
    // border has a width of 4 but no style, so it takes nothing off the height.
    TCssStyle padded;
    padded.Padding = 2;
    padded.BorderTop = border(1, cbsSolid);
    padded.BorderLeft = border(3, cbsSolid);
    padded.BorderBottom = border(4, cbsNone);

    // Has no style number and no placement, so neither a class nor left, top, width or height is
    // expected, just the z-index.
    THtmlDiv onlyZ;
    onlyZ.UseZIndex = true;
    onlyZ.ZIndex = 7;
    onlyZ.Data = "a";
    THtmlDiv placed;
    placed.StyleIndex = 1;
    placed.Left = 10;
    placed.Top = 20;
    placed.Width = 100;
    placed.Height = 30;
    // The markup comes out unchanged, so Data is HTML already and plain text has to be escaped
    // before it is put here.
    placed.Data = "<b>b</b>";
    THtmlDiv plain;
    plain.Data = "c";
    THtmlDiv unknownStyle = placed;  // a number past the sheet counts as no style
    // The class name style5 is still written, but there is no style 5 to take padding and borders
    // from, so the box keeps its full 100 by 30.
    unknownStyle.StyleIndex = 5;
    unknownStyle.Data = "d";

    EXPECT_EQ(GetHtmlDivsText({onlyZ, placed, plain, unknownStyle}, {padded}, QStringLiteral("\n")).toStdString(),
              "<div style=\" z-index:7\">a</div>\n"
              "<div class=\"style1\" style=\"left:10px;top:20px;width:93px;height:25px;\"><b>b</b></div>\n"
              "<div>c</div>\n"
              "<div class=\"style5\" style=\"left:10px;top:20px;width:100px;height:30px;\">d</div>\n");
    EXPECT_EQ(GetHtmlDivsText({}, {}, QStringLiteral("\n")), QString());
}

// A padding or border as large as an int takes the content box to the end of an int,
// never past it.
TEST(HtmlDivisions, ContentBoxesOfExtremeStylesStayInAnInt)
{
    // The box is 100 by 30, less twice the padding and the two borders on that axis. With a
    // padding of 2147483647 the width would be 100 - 4294967294, far below the lowest int, so
    // -2147483648 is expected. The lowest padding overshoots the other way and ends at 2147483647.
    constexpr int hi = std::numeric_limits<int>::max(), lo = std::numeric_limits<int>::min();
    const struct {
        const char* name;
        int padding, border;
        const char* box;
    } cases[] = {
        {"plain", 2, 1, "width:94px;height:24px;"},
        {"padding as large as an int", hi, 0, "width:-2147483648px;height:-2147483648px;"},
        {"the lowest padding", lo, 0, "width:2147483647px;height:2147483647px;"},
        {"borders as wide as an int", 0, hi, "width:-2147483648px;height:-2147483648px;"},
    };
    for (const auto& c : cases) {
        TCssStyle style;
        style.Padding = c.padding;
        // All four sides are drawn alike, so the plain case gives 100 - 4 - 2 = 94 and 30 - 4 - 2
        // = 24.
        style.BorderLeft = style.BorderRight = style.BorderTop = style.BorderBottom = border(c.border, cbsSolid);
        THtmlDiv div;
        div.StyleIndex = 1;
        div.Width = 100;
        div.Height = 30;
        const QString text = GetHtmlDivsText({div}, {style}, QStringLiteral("\n"));
        // Looks for the box alone, since the division's text also holds its class and data.
        EXPECT_TRUE(text.contains(QLatin1String(c.box))) << c.name << ": " << text.toStdString();
    }
}

TEST(HtmlTable, CellsAndRowsWithUnquotedSpans)
{
    // The fields are filled by position. The second is the style number, and the last two are the
    // column span and the row span, given different values here so that a swap would show. The
    // first does not appear in the cell's text.
    THtmlTableCell spanned{3, 2, QStringLiteral("x"), 2, 3};
    // Style number 0 means no class, and a span of 1 is left out.
    THtmlTableCell single{0, 0, QStringLiteral("y"), 1, 1};
    EXPECT_EQ(GetHtmlTableCellText(spanned).toStdString(), "<td colspan=2 rowspan=3 class=\"style2\">x</td>");
    EXPECT_EQ(GetHtmlTableCellText(single).toStdString(), "<td>y</td>");

    // A row takes its style number, its height and its cells. The row after it has zeros and no
    // cells, so it comes down to a bare tr element.
    THtmlTableRow row{4, 18, {single, spanned}};
    THtmlTableRow bare{0, 0, {}};
    EXPECT_EQ(GetHtmlTableRowText(row).toStdString(),
              "<tr class=\"style4\" style=\"height:18px;\"><td>y</td><td colspan=2 rowspan=3 class=\"style2\">x</td></tr>");
    // The line break follows each row, the last one included, so whatever is appended starts on a
    // new line.
    EXPECT_EQ(GetHtmlTableRowsText({bare, bare}, QStringLiteral("\r\n")).toStdString(), "<tr></tr>\r\n<tr></tr>\r\n");
    EXPECT_EQ(GetHtmlTableRowsText({}, QStringLiteral("\r\n")), QString());
}

TEST(HtmlText, EscapingLineBreaksAndColourTexts)
{
    // The ampersand has to be replaced before the other characters, or the "&" of a fresh "&lt;"
    // would be escaped a second time. The quote is covered so that a value can't end a
    // double-quoted attribute.
    const std::pair<const char*, const char*> escapes[] = {
        {"a & b", "a &amp; b"},
        {"&lt;", "&amp;lt;"},  // an entity is escaped again
        {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"\" onmouseover=\"x", "&quot; onmouseover=&quot;x"},
        {"it's", "it's"},  // no apostrophe entity
    };
    for (const auto& [in, out] : escapes)
        EXPECT_EQ(HtmlEscape(QString::fromUtf8(in)).toStdString(), out) << in;

    // A "\r\n" pair counts as one break and a lone "\r" or "\n" as one each. So "\r\r\n" is two
    // breaks, a lone "\r" and then a pair, and "\n\r" is also two because that order is no pair.
    const std::pair<const char*, const char*> breaks[] = {
        {"a\r\r\nb", "a<br><br>b"},
        {"a\n\rb", "a<br><br>b"},
        {"a\r\nb\nc\rd", "a<br>b<br>c<br>d"},
        {"", ""},
    };
    for (const auto& [in, out] : breaks)
        EXPECT_EQ(LineBreaksToHtml(QString::fromUtf8(in)).toStdString(), out) << in;

    struct ColorCase {
        const char* in;
        const char* text;
        const char* background;
    };
    // White space goes first, inside the text too, and then one leading "#". When nothing is left,
    // the two functions part ways: text falls back to black and background to white. Other texts
    // pass unchecked, as "abc" shows.
    const ColorCase colors[] = {
        {" # FF 00 0A ", "FF000A", "FF000A"},
        {"##123456", "#123456", "#123456"},  // only one "#" is dropped
        {"", "000000", "FFFFFF"},
        {" # ", "000000", "FFFFFF"},
        {"\tabc\t", "abc", "abc"},
    };
    for (const ColorCase& c : colors) {
        EXPECT_EQ(HtmlTextColorHex(QString::fromLatin1(c.in)).toStdString(), c.text) << c.in;
        EXPECT_EQ(HtmlBackgroundColorHex(QString::fromLatin1(c.in)).toStdString(), c.background) << c.in;
    }
}

// A document put together from the routines, as the exporter does: the parsers must
// accept it, and escaped report values must come back as the very texts, not markup.
TEST(HtmlDocument, ParsersReadEscapedValuesAsText)
{
    const QString python = QStringLiteral("/usr/bin/python3");
    const QString xmllint = QStringLiteral("/usr/bin/xmllint");
    if (!QFileInfo::exists(xmllint))
        TLY_CHECKER_MISSING("xmllint");
    // Starts at -1 so that a run which leaves it untouched counts as failed. The import covers a
    // missing interpreter as well as a missing module.
    int code = -1;
    tlytest::runProgram(python, {QStringLiteral("-c"), QStringLiteral("import html5lib")}, &code);
    if (code != 0)
        TLY_CHECKER_MISSING("python3-html5lib");

    // One value for each way a text could turn into markup: an element, a quote that would end an
    // attribute, an ampersand beside letters outside ASCII, and a text that already looks like an
    // entity.
    const QStringList values = {QStringLiteral("<script>alert(1)</script>"), QStringLiteral("\" onmouseover=\"x"),
                                QStringLiteral("R&D \u0418\u0432\u0430\u043d"), QStringLiteral("&lt;")};
    TCssStyle style;
    style.Position = cpAbsolute;
    // The "#" is dropped here because the style text puts its own in front of the colour.
    style.TextStyle.Color = HtmlTextColorHex(QStringLiteral("#FF0000"));
    style.VertAlign = cvaMiddle;
    THtmlDivs divs;
    THtmlTableRow row;
    for (int i = 0; i < values.size(); ++i) {
        THtmlDiv div;
        div.StyleIndex = 1;
        div.Left = 10;
        div.Top = 20 * (i + 1);
        // Escaping comes first. The other way round, the br elements made from line breaks would
        // be escaped and shown as text. None of the values holds a break, which matters below
        // because the script reads texts alone and a br has none.
        div.Data = LineBreaksToHtml(HtmlEscape(values[i]));
        divs << div;
        row.Cells << THtmlTableCell{i, 1, HtmlEscape(values[i]), 1, 1};
    }
    const QString nl = QStringLiteral("\n");
    const QString html = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>t</title>\n") +
                         GetCssStyleSheet({style}, hdlDivs, nl, QStringLiteral("  "), nl, 5.0f) +
                         QStringLiteral("</head>\n<body>\n") + GetHtmlDivsText(divs, {style}, nl) +
                         QStringLiteral("<table>\n") + GetHtmlTableRowsText({row}, nl) +
                         QStringLiteral("</table>\n</body>\n</html>\n");

    // The directory is removed when this object goes, so it has to live until both parsers have
    // run.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.html"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(html.toUtf8());
    // Closing writes out what is still buffered, before other programs open the file.
    file.close();

    const QString lint = tlytest::runProgram(xmllint, {QStringLiteral("--html"), QStringLiteral("--noout"), path}, &code);
    EXPECT_EQ(code, 0) << lint.toStdString();

    // Prints, one a line: the texts of the divisions, the texts of the cells, then the
    // script elements and on* attributes found anywhere.
    const char* script = R"(
import sys, html5lib
p = html5lib.HTMLParser(tree=html5lib.getTreeBuilder('etree'), strict=True, namespaceHTMLElements=False)
doc = p.parse(open(sys.argv[1], 'rb').read(), transport_encoding='utf-8')
for d in doc.iter('div'): print(repr(''.join(d.itertext())))
for c in doc.iter('td'): print(repr(''.join(c.itertext())))
for e in doc.iter():
    if e.tag == 'script': print('SCRIPT')
    for a in e.attrib:
        if a.lower().startswith('on'): print('EVENT', a)
)";
    // The path follows the script and so arrives as sys.argv[1]. The parser is strict and raises
    // on a parse error, which ends the script with a code other than 0.
    const QString out = tlytest::runProgram(python, {QStringLiteral("-c"), QString::fromLatin1(script), path}, &code);
    ASSERT_EQ(code, 0) << out.toStdString();
    QStringList expected;
    // Two passes, since the script prints the divisions first and then the cells, which makes 2 *
    // 4 = 8 lines. A script element or an on* attribute would add a line and break the match.
    for (int pass = 0; pass < 2; ++pass)
        for (const QString& v : values) {
            QString quoted = v;
            // Follows the way Python's repr writes a text. Backslashes are doubled first, because
            // doing it after the quotes would also double the ones just added.
            quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
            expected << QLatin1Char('\'') + quoted + QLatin1Char('\'');
        }
    // Trimming removes the last line break, which would otherwise add an empty entry to the list.
    EXPECT_EQ(out.trimmed().split(QLatin1Char('\n')), expected) << out.toStdString();
}

// Runs the routines through the probe, with inputs as one line of text. Arguments are parted by
// tabs, and a style is a list of field=value pairs parted by "|". Line breaks in the result come
// back as a backslash and an "n", and a failed conversion as a text starting with "!".
TEST(HtmlProbes, StyleAndCellFromTheirFields)
{
    const struct {
        const char* probe;
        const char* input;
        const char* output;
    } cases[] = {
        {"GetCssStyleText",
         "Height=30|Width=100|Padding=2|BorderTop.Width=1|BorderTop.Style=cbsSolid|BorderLeft.Width=3|"
         "BorderLeft.Style=cbsSolid|WordWrap=True\thdlTable",
         "text-align:left;\\nvertical-align:top;\\npadding:2px;\\nheight:25px;\\nwidth:93px;\\nborder-left:3px solid ;\\n"
         "border-top:1px solid ;\\n"},
        {"GetCssStyleText", "VertAlign=cvaMiddle|TextStyle.FontWeight=cfwBold|WordWrap=1\thdlDivs",
         "font-weight:bold;\\ndisplay:flex;\\nalign-items:center;\\n"},
        {"GetCssStyleText", "VertAlign=middle\thdlDivs", "!EConvertError: 'middle' is not a value of this field"},
        {"GetHtmlTableCellText", "2\t3\ta<b\t2\t1", "<td colspan=2 class=\"style3\">a<b</td>"},
        {"HtmlEscape", "<a href=\"x\">", "&lt;a href=&quot;x&quot;&gt;"},
        {"HtmlBackgroundColorHex", " ", "FFFFFF"},
    };
    for (const auto& c : cases) {
        const QStringList out = tlytest::runProbe(QString::fromLatin1(c.probe), {QString::fromUtf8(c.input)});
        // Stops here on a wrong count, because the next line reads the first entry.
        ASSERT_EQ(out.size(), 1) << c.probe;
        EXPECT_EQ(out[0].toStdString(), c.output) << c.probe << " " << c.input;
    }
}

} // namespace
