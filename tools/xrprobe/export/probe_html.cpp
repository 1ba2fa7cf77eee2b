// The HTML export's text routines: escaping, line breaks, colour texts, the CSS text
// of a style and a table cell.

#include "export/html/xrHtml.h"
#include "export/html/xrHtmlCellStyle.h"
#include "export/html/xrHtmlEncoding.h"
#include "export/xrReportExportBase.h"
#include "platform/rtl/rtlExceptions.h"
#include "tools/xrprobe/Probe.h"

#include <functional>
#include <map>

namespace {

// The ordinal of a value name within names; the name must be one of them.
int ordinal(const QString& value, std::initializer_list<const char*> names)
{
    // The result is the position in the list, and callers cast it straight to an enumeration. Each
    // list must therefore keep the declaration order of its type: a name added or moved in the
    // middle shifts the values after it without any error.
    int i = 0;
    for (const char* name : names) {
        // The comparison is exact and case-sensitive, so a value in another case, or an empty one,
        // runs through the list and ends in the exception.
        if (value == QLatin1String(name))
            return i;
        ++i;
    }
    throw rtl::EConvertError(QStringLiteral("'%1' is not a value of this field").arg(value));
}

// Four spellings are accepted and nothing else; "true" in lower case is refused.
bool flag(const QString& value)
{
    if (value == QLatin1String("True") || value == QLatin1String("1"))
        return true;
    // False has to be spelled out as well, so an empty or mistyped value raises an error and is
    // not taken for False.
    if (value == QLatin1String("False") || value == QLatin1String("0"))
        return false;
    throw rtl::EConvertError(QStringLiteral("'%1' is not a Boolean").arg(value));
}

int number(const QString& value)
{
    // toInt returns 0 for text it cannot read, so only this flag tells a bad value from a real 0.
    // Negative numbers pass, and no range is checked beyond that of int.
    bool ok = false;
    const int n = value.toInt(&ok);
    if (!ok)
        throw rtl::EConvertError(QStringLiteral("'%1' is not an integer").arg(value));
    return n;
}

// A style given as Field=Value items separated by "|", with the record's field names.
TCssStyle parseStyle(const QString& text)
{
    // Fields the text does not name keep the values a new style starts with.
    TCssStyle s;
    using Setter = std::function<void(const QString&)>;
    // The setters hold a reference to s, so the map must not outlive this call. Keys and value
    // names are matched as written, including cFixed and tdLineThrough, which do not have the
    // prefix of their neighbours.
    std::map<QString, Setter> fields = {
        {"Position", [&](const QString& v) { s.Position = TCssPosition(ordinal(v, {"cpStatic", "cpRelative", "cFixed", "cpAbsolute"})); }},
        {"TextStyle.Color", [&](const QString& v) { s.TextStyle.Color = v; }},
        {"TextStyle.FontFamily", [&](const QString& v) { s.TextStyle.FontFamily = v; }},
        {"TextStyle.FontWeight", [&](const QString& v) { s.TextStyle.FontWeight = TCssFontWeight(ordinal(v, {"cfwNormal", "cfwBold", "cfwBolder", "cfwLighter"})); }},
        {"TextStyle.FontStyle", [&](const QString& v) { s.TextStyle.FontStyle = TCssFontStyle(ordinal(v, {"cfsNormal", "cfsItalic", "cfsOblique"})); }},
        {"TextStyle.FontSize", [&](const QString& v) { s.TextStyle.FontSize = number(v); }},
        {"TextStyle.TextDecoration", [&](const QString& v) { s.TextStyle.TextDecoration = TCssTextDecoration(ordinal(v, {"ctdNone", "ctdUnderline", "ctdOverline", "tdLineThrough"})); }},
        {"TextHorzAlign", [&](const QString& v) { s.TextHorzAlign = TCssHorzAlign(ordinal(v, {"chaLeft", "chaRight", "chaCenter"})); }},
        {"VertAlign", [&](const QString& v) { s.VertAlign = TCssVertAlign(ordinal(v, {"cvaTop", "cvaBottom", "cvaMiddle"})); }},
        {"RotationAngle", [&](const QString& v) { s.RotationAngle = number(v); }},
        {"WordWrap", [&](const QString& v) { s.WordWrap = flag(v); }},
        {"Background", [&](const QString& v) { s.Background = v; }},
        {"Height", [&](const QString& v) { s.Height = number(v); }},
        {"Width", [&](const QString& v) { s.Width = number(v); }},
        {"Left", [&](const QString& v) { s.Left = number(v); }},
        {"Top", [&](const QString& v) { s.Top = number(v); }},
        {"ZIndex", [&](const QString& v) { s.ZIndex = number(v); }},
        {"Padding", [&](const QString& v) { s.Padding = number(v); }},
        {"BlockOverflow", [&](const QString& v) { s.BlockOverflow = flag(v); }},
    };
    // The pointers lead into s itself, so the border setters change the style that is returned.
    const std::pair<const char*, TCssCellBorderStyle*> borders[] = {{"BorderLeft", &s.BorderLeft},
                                                                   {"BorderRight", &s.BorderRight},
                                                                   {"BorderTop", &s.BorderTop},
                                                                   {"BorderBottom", &s.BorderBottom}};
    for (const auto& [name, border] : borders) {
        // The setters run after this loop has ended, so they capture the pointer by value; a
        // reference to this local would dangle by then.
        TCssCellBorderStyle* b = border;
        // For the top border the prefix is "BorderTop.", which gives the keys BorderTop.Width,
        // BorderTop.Color and BorderTop.Style.
        const QString prefix = QString::fromLatin1(name) + QLatin1Char('.');
        fields[prefix + "Width"] = [b](const QString& v) { b->Width = number(v); };
        fields[prefix + "Color"] = [b](const QString& v) { b->Color = v; };
        fields[prefix + "Style"] = [b](const QString& v) {
            b->Style = TCssBorderStyle(ordinal(v, {"cbsNone", "cbsDotted", "cbsDashed", "cbsSolid", "cbsDouble",
                                                   "cbsGroove", "cbsRidge", "cbsInset", "cbsOutset"}));
        };
    }
    // Empty parts are skipped, so an empty text gives the starting style and a doubled or trailing
    // bar does no harm. A value cannot itself contain a bar.
    for (const QString& item : text.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        // Only the first equals sign separates, so a value may contain more of them. In
        // "Width=120" it is at 5: the name is the first five characters and the value starts at 6.
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        // Without an equals sign eq is -1 and left returns the whole item. That item could match a
        // field name, which is why the next test checks eq too; the error then quotes the item in
        // full.
        const auto field = fields.find(item.left(eq));
        if (eq < 0 || field == fields.end())
            throw rtl::EConvertError(QStringLiteral("'%1' is not a style field").arg(item.left(eq)));
        // Items are applied in the order given, so the last one wins when a field is repeated. An
        // empty value clears a text field but raises an error for a number, flag or named value.
        field->second(item.mid(eq + 1));
    }
    return s;
}

} // namespace

XRPROBE(HtmlEscape) { return HtmlEscape(args.text(0)); }
XRPROBE(LineBreaksToHtml) { return LineBreaksToHtml(args.text(0)); }
XRPROBE(HtmlTextColorHex) { return HtmlTextColorHex(args.text(0)); }
XRPROBE(HtmlBackgroundColorHex) { return HtmlBackgroundColorHex(args.text(0)); }
XRPROBE(GetCssStyleText)
{
    // The layout is read before the style, so when both are wrong the error names the layout.
    const auto layout = THtmlDocumentLayout(ordinal(args.text(1), {"hdlDivs", "hdlTable"}));
    return GetCssStyleText(parseStyle(args.text(0)), layout, QStringLiteral("\n"));
}
XRPROBE(GetHtmlTableCellText)
{
    // The cell carries its style as an index only, and no list of styles is passed along, so the
    // probe does not check that the index belongs to one.
    THtmlTableCell cell;
    cell.Index = int(args.integer(0));
    cell.StyleIndex = int(args.integer(1));
    cell.Data = args.text(2);
    cell.ColSpan = int(args.integer(3));
    cell.RowSpan = int(args.integer(4));
    return GetHtmlTableCellText(cell);
}

// The export's safe forms of template and report texts.
XRPROBE(HtmlFontFamily) { return HtmlFontFamily(args.text(0)); }
XRPROBE(IsScriptLink) { return IsScriptLink(args.text(0)); }
// Data, link: the data inside the link, or alone.
XRPROBE(HtmlLinkedData) { return HtmlLinkedData(args.text(0), args.text(1)); }
XRPROBE(UrlPathSegment) { return UrlPathSegment(args.text(0)); }
// Text, encoding name, chosen encoding (Ansi, Ascii, Utf8, Utf16LE, Utf16BE): the
// declared charset and the bytes.
XRPROBE(HtmlEncode)
{
    // The list must follow the order of rtl::TTextEncoding, since the position becomes the value:
    // Utf8 gives 2.
    const auto chosen = rtl::TTextEncoding(ordinal(args.text(2), {"Ansi", "Ascii", "Utf8", "Utf16LE", "Utf16BE"}));
    // Argument 1 is used twice, as the encoding's name and to look up its code page, while the
    // chosen encoding comes from argument 2 alone. Nothing here makes the two agree.
    const TxrHtmlEncoding encoding(args.text(1), chosen, ExportCodePageNamed(args.text(1)));
    // The bytes are printed as hex digits because encoded text can hold zero bytes and others that
    // a printed line would not carry intact; the bytes 41 00 appear as 4100.
    return QStringList{encoding.Charset(), QString::fromLatin1(encoding.Encode(args.text(0)).toHex())};
}
