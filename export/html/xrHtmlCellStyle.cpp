/*
 * Turns the look of one exported object into a CSS style record and prepares its font name,
 * colours, link and file name for output. MakeHtmlCellStyle leads: it gives no style for a plain
 * look, and otherwise sends each colour through a normaliser and then CssColorHex, and the font
 * name through HtmlFontFamily. What does not fit the expected form is replaced by a default or
 * dropped, so the style text can later write these values without checking them. HtmlLinkedData
 * and UrlPathSegment work on their own, for markup and addresses.
 */
#include "export/html/xrHtmlCellStyle.h"

#include "export/xrReportExportBase.h"
#include "platform/rtl/rtlFileNames.h"

namespace {

// Border colour, pen width and pen style are not looked at, since without a frame no border is
// drawn. VertAlign has to be 2, so a look left at its initial values is not plain. Size 11 counts
// as usual, 14 does not.
bool isPlainLook(const TxrHtmlCellLook& l)
{
    const bool usualSize = l.FontSize == 0 || (l.FontSize >= 10 && l.FontSize <= 13);
    return l.FontColor.isEmpty() && usualSize && l.FontName.isEmpty() && l.FontStyle == 0 && l.HorzAlign <= 0 &&
           l.VertAlign == 2 && l.Rotation == 0 && l.Background.isEmpty() && l.Frame <= 0 && l.Height <= 0 &&
           l.Width <= 0 && l.Left <= 0 && l.Top <= 0 && l.Padding <= 0 && l.WordWrap && l.Position == cpStatic;
}

// Ranges are spelled out because QChar's own digit test also accepts the digits of other scripts.
bool isAsciiHexDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

} // namespace

// Covers the same fields as operator==, so that equal looks hash alike; a new field belongs in
// both.
size_t qHash(const TxrHtmlCellLook& Look, size_t Seed)
{
    return qHashMulti(Seed, int(Look.Position), Look.FontColor, Look.FontSize, Look.FontName, Look.FontStyle,
                      Look.HorzAlign, Look.VertAlign, Look.Rotation, int(Look.WordWrap), Look.Background,
                      Look.BorderColor, Look.Frame, Look.PenWidth, Look.PenStyle, Look.Height, Look.Width, Look.Left,
                      Look.Top, Look.Padding);
}

// Works on a text without "#", so the normaliser must run first. "12345" fails by its length and
// "12G" by its last character; both give Default.
QString CssColorHex(const QString& NormalisedHex, const QString& Default)
{
    if (NormalisedHex.size() != 3 && NormalisedHex.size() != 6)
        return Default;
    for (const QChar c : NormalisedHex)
        if (!isAsciiHexDigit(c.unicode()))
            return Default;
    return NormalisedHex;
}

QString HtmlFontFamily(const QString& FontName)
{
    const QString name = FontName.toLower();
    // The order decides when a name fits several families: this test comes first, so any name with
    // both "sans" and "serif" ends here, such as "MS Sans Serif".
    if ((name.contains(QLatin1String("sans")) && name.contains(QLatin1String("serif"))) ||
        name.contains(QLatin1String("arial")) || name.contains(QLatin1String("helvetica")))
        return QStringLiteral("Arial, Helvetica, sans-serif");
    if (name.startsWith(QLatin1String("times")))
        return HtmlQuote + QStringLiteral("Times New Roman") + HtmlQuote + QStringLiteral(", Times, serif");
    if (name.contains(QLatin1String("courier")))
        return HtmlQuote + QStringLiteral("Courier New") + HtmlQuote + QStringLiteral(", Courier, monospace");
    if (name.startsWith(QLatin1String("georgia")))
        return QStringLiteral("Georgia, ") + HtmlQuote + QStringLiteral("Times New Roman") + HtmlQuote +
               QStringLiteral(", Times, serif");
    if (name.startsWith(QLatin1String("verdana")))
        return QStringLiteral("Verdana, Arial, Helvetica, sans-serif");
    if (name.startsWith(QLatin1String("geneva")))
        return QStringLiteral("Geneva, Arial, Helvetica, sans-serif");
    // Quotes, semicolons, braces, "<" and backslashes could end the string, the
    // declaration or the style element.
    QString kept;
    // Letters of any script stay, but a character stored as two surrogates is lost, as neither
    // half counts as a letter. "Foo;Bar" becomes "FooBar" in quotes.
    for (const QChar c : FontName)
        if (c.isLetterOrNumber() || c == u' ' || c == u'-' || c == u'_' || c == u'.')
            kept += c;
    kept = kept.trimmed();
    return kept.isEmpty() ? QString() : HtmlQuote + kept + HtmlQuote;
}

TCssBorderStyle PenStyleToCssBorderStyle(int PenStyle)
{
    switch (PenStyle) {
    case 1:
        return cbsDashed;
    case 2:
        return cbsDotted;
    default:
        return cbsSolid;
    }
}

std::optional<TCssStyle> MakeHtmlCellStyle(const TxrHtmlCellLook& Look)
{
    if (isPlainLook(Look))
        return std::nullopt;
    TCssStyle s;
    s.Position = Look.Position;
    s.Height = Look.Height;
    s.Width = Look.Width;
    s.Left = Look.Left;
    s.Top = Look.Top;
    s.Padding = Look.Padding;
    // An empty colour stays empty and writes no declaration; only a given but unusable one turns
    // into the default.
    if (!Look.FontColor.isEmpty())
        s.TextStyle.Color = CssColorHex(HtmlTextColorHex(Look.FontColor), QStringLiteral("000000"));
    if (!Look.Background.isEmpty())
        s.Background = CssColorHex(HtmlBackgroundColorHex(Look.Background), QStringLiteral("FFFFFF"));
    // An empty border colour normalises to black, so a frame without a colour of its own is drawn
    // in "000000".
    const QString borderHex = CssColorHex(HtmlTextColorHex(Look.BorderColor), QStringLiteral("000000"));
    if (!Look.BorderColor.isEmpty())
        for (TCssCellBorderStyle* b : {&s.BorderLeft, &s.BorderRight, &s.BorderTop, &s.BorderBottom})
            b->Color = borderHex;
    s.TextStyle.FontSize = Look.FontSize;
    s.TextStyle.FontFamily = HtmlFontFamily(Look.FontName);
    if (Look.FontStyle & 1)
        s.TextStyle.FontWeight = cfwBold;
    if (Look.FontStyle & 2)
        s.TextStyle.FontStyle = cfsItalic;
    // Only one decoration can be held, and line-through wins: 12, which is 4 + 8, gives no
    // underline.
    if (Look.FontStyle & 4)
        s.TextStyle.TextDecoration = tdLineThrough;
    else if (Look.FontStyle & 8)
        s.TextStyle.TextDecoration = ctdUnderline;
    s.TextHorzAlign = Look.HorzAlign == 1 ? chaRight : Look.HorzAlign == 2 ? chaCenter : chaLeft;
    s.VertAlign = Look.VertAlign == 1 ? cvaBottom : Look.VertAlign == 2 ? cvaMiddle : cvaTop;
    s.RotationAngle = Look.Rotation;
    s.WordWrap = Look.WordWrap;
    if (Look.Frame > 0) {
        // Frame is a sum of side bits: 5 is 1 + 4, so the left and top borders are drawn.
        const std::pair<int, TCssCellBorderStyle*> borders[] = {
            {1, &s.BorderLeft}, {2, &s.BorderRight}, {4, &s.BorderTop}, {8, &s.BorderBottom}};
        for (const auto& [bit, border] : borders) {
            if (!(Look.Frame & bit))
                continue;
            // A negative pen width becomes 0, and GetCssStyleText then leaves the border out.
            border->Width = qMax(Look.PenWidth, 0);
            // The frame's colour keeps its "#": the border text writes it as it stands.
            border->Color = QLatin1Char('#') + borderHex;
            border->Style = PenStyleToCssBorderStyle(Look.PenStyle);
        }
    }
    return s;
}

QString HtmlLinkedData(QString Data, const QString& HyperLink)
{
    // Most objects have no link: nothing to trim.
    if (HyperLink.isEmpty())
        return Data;
    const QString link = HyperLink.trimmed();
    // The trimmed link is tested, so one of blanks only counts as no link and blanks in front do
    // not hide a script link from the test.
    if (link.isEmpty() || IsScriptLink(link))
        return Data;
    // Only the link is escaped, so a quote in it cannot end the attribute; Data goes in as
    // finished markup. "a?x=1&y=2" is written as "a?x=1&amp;y=2".
    return QStringLiteral("<a href=") + HtmlQuote + HtmlEscape(link) + HtmlQuote + QLatin1Char('>') + Data +
           QStringLiteral("</a>");
}

QString UrlPathSegment(const QString& Name)
{
    // The name's own bytes, also those of a name that is no UTF-8.
    return QString::fromLatin1(rtl::EncodeFileName(Name).toPercentEncoding());
}
