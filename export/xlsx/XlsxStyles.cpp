// The cell formats of the XLSX writer: four de-duplicated tables (fonts, fills,
// borders, number formats), the cell formats that combine them with an alignment,
// and the styles part.

#include "export/xlsx/XlsxStyles.h"

#include "export/xlsx/XlsxXml.h"

#include <unordered_map>

namespace {

// Ids in the styles part: fixed entries stand in front of each table.
constexpr int kFontIdOffset = 1;
// Ids 0 and 1 belong to the two fixed fills that Xml writes first, so fillStyles_[0] has id 2. The
// offset must equal the number of fixed fills written there, or each format would point at the
// wrong fill.
constexpr int kFillIdOffset = 2;
constexpr int kBorderIdOffset = 1;
// Ids below 164 are left to the built-in formats. The mask at position p of numberStyles_ gets 164
// + p, in Add as well as in Xml.
constexpr int kFirstCustomNumberFormat = 164;

// SpreadsheetML rotates text by 0-90 degrees up and 91-180 degrees down (90 + a
// downward angle); our angles run counter-clockwise round the circle.
int spreadsheetRotation(int degrees)
{
    // Steep angles the format cannot express are held at the nearer upright: 91 to 180 give 90,
    // and 181 to 269 give 180. The lower right quarter maps to a downward angle: 315 gives 90 + 45
    // = 135, and 270 gives 180.
    if (degrees <= 0)
        return 0;
    if (degrees <= 90)
        return degrees;
    if (degrees >= 270 && degrees <= 359)
        return 90 + (360 - degrees);
    if (degrees <= 180)
        return 90;
    return 180;
}

} // namespace

QString XlsxBorderStyleName(TXlsxCellBorderStyle Style)
{
    // Indexed by the enumeration's value, so the names must stay in the order of its members, with
    // xcbsSlantedDashDot last. A value beyond that reads as "none" instead of running past the
    // array.
    static const char* const names[] = {"none",   "thin",   "medium",     "thick",        "dotted",
                                        "dashed", "dashDot", "dashDotDot", "double",       "hair",
                                        "mediumDashDot", "mediumDashDotDot", "mediumDashed", "slantDashDot"};
    return QString::fromLatin1(names[Style <= xcbsSlantedDashDot ? Style : xcbsNone]);
}

QString XlsxHorzAlignmentName(TXlsxHorzAlignment Align)
{
    switch (Align) {
    case xhaRight: return QStringLiteral("right");
    case xhaCenter: return QStringLiteral("center");
    // General alignment has no value of its own here: whatever is neither right nor center is
    // written as left.
    default: return QStringLiteral("left");
    }
}

QString XlsxVertAlignmentName(TXlsxVertAlignment Align)
{
    switch (Align) {
    case xvaTop: return QStringLiteral("top");
    case xvaCenter: return QStringLiteral("center");
    default: return QStringLiteral("bottom");
    }
}

TXlsxFontStyle TXlsxFontStyle::Create(const QString& Name, int Size, rtl::TFontStyles Style, rtl::TColor Color)
{
    return {Name,
            Size,
            (Style & rtl::fsBold) != 0,
            (Style & rtl::fsItalic) != 0,
            (Style & rtl::fsUnderline) != 0,
            (Style & rtl::fsStrikeOut) != 0,
            Color};
}

TXlsxFillStyle TXlsxFillStyle::Create(rtl::TColor Color)
{
    return {Color};
}

TXlsxBorderStyle TXlsxBorderStyle::Create(TXlsxCellBorderStyle LeftStyle, TXlsxCellBorderStyle RightStyle,
                                          TXlsxCellBorderStyle TopStyle, TXlsxCellBorderStyle BottomStyle,
                                          rtl::TColor LeftColor, rtl::TColor RightColor, rtl::TColor TopColor,
                                          rtl::TColor BottomColor)
{
    return {LeftStyle, RightStyle, TopStyle, BottomStyle, LeftColor, RightColor, TopColor, BottomColor};
}

TxlsxNumberStyle TxlsxNumberStyle::Create(int PredefinedID, const QString& Mask)
{
    // A style holds either a predefined id or a mask. The mask is dropped when there is an id, so
    // id 14 with mask "0.00" keeps only the 14.
    return {PredefinedID, PredefinedID == 0 ? Mask : QString()};
}

TXlsxCellAlignment TXlsxCellAlignment::Create(TXlsxHorzAlignment Horz, TXlsxVertAlignment Vert, int Rotation,
                                              bool WrapText)
{
    return {Horz, Vert, Rotation, WrapText};
}

namespace xlsx {

// ---- equality and defaults --------------------------------------------------------

bool SameFontStyle(const TXlsxFontStyle& A, const TXlsxFontStyle& B)
{
    // The numbers and flags are compared first, and the name without letter case only when the
    // exact comparison fails. "Arial" and "ARIAL" are therefore one font, and the table keeps the
    // spelling that came first.
    return A.Size == B.Size && A.Bold == B.Bold && A.Italic == B.Italic && A.Underline == B.Underline &&
           A.Strikeout == B.Strikeout && A.Color == B.Color &&
           (A.Name == B.Name || A.Name.compare(B.Name, Qt::CaseInsensitive) == 0);
}

bool SameFillStyle(const TXlsxFillStyle& A, const TXlsxFillStyle& B)
{
    return A.Color == B.Color;
}

bool SameBorderStyle(const TXlsxBorderStyle& A, const TXlsxBorderStyle& B)
{
    return A.LeftStyle == B.LeftStyle && A.RightStyle == B.RightStyle && A.TopStyle == B.TopStyle &&
           A.BottomStyle == B.BottomStyle && A.LeftColor == B.LeftColor && A.RightColor == B.RightColor &&
           A.TopColor == B.TopColor && A.BottomColor == B.BottomColor;
}

bool SameNumberStyle(const TxlsxNumberStyle& A, const TxlsxNumberStyle& B)
{
    // PredefinedID takes no part: two predefined styles have empty masks and count as equal, also
    // to a default style. Callers that care about the id must test it themselves, as addFromParts
    // does.
    return A.Mask == B.Mask;
}

} // namespace xlsx

// ---- lookups ----------------------------------------------------------------------

namespace {

// A font's name counts without letter case, as SameFontStyle compares it: the hash
// folds each character as the comparison does.
size_t foldedNameHash(const QString& name)
{
    size_t hash = 0;
    const qsizetype n = name.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = name[i].unicode();
        if (c < 0x80) {
            // Folding ASCII by hand gives what toCaseFolded would give ('A', 65, becomes 97)
            // without a lookup for each letter.
            hash = hash * 31 + (c >= u'A' && c <= u'Z' ? c + 32 : c);
            continue;
        }
        // A surrogate pair is folded as one character, and ++i steps over its low half. A
        // surrogate without its partner goes through the folding alone.
        if (QChar::isHighSurrogate(c) && i + 1 < n && name[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), name[++i].unicode());
        hash = hash * 31 + QChar::toCaseFolded(c);
    }
    return hash;
}

// Fonts that FontSame calls equal must have equal hashes, or the map would store the same font
// twice. So the name goes in folded, and a field added to SameFontStyle may be added here too, but
// never one that SameFontStyle ignores.
struct FontHash {
    size_t operator()(const TXlsxFontStyle& f) const
    {
        return qHashMulti(0, foldedNameHash(f.Name), f.Size, int(f.Bold), int(f.Italic), int(f.Underline),
                          int(f.Strikeout), f.Color);
    }
};
struct FontSame {
    bool operator()(const TXlsxFontStyle& a, const TXlsxFontStyle& b) const
    {
        return xlsx::SameFontStyle(a, b);
    }
};
struct BorderHash {
    size_t operator()(const TXlsxBorderStyle& b) const
    {
        return qHashMulti(0, int(b.LeftStyle), int(b.RightStyle), int(b.TopStyle), int(b.BottomStyle), b.LeftColor,
                          b.RightColor, b.TopColor, b.BottomColor);
    }
};
struct BorderSame {
    bool operator()(const TXlsxBorderStyle& a, const TXlsxBorderStyle& b) const
    {
        return xlsx::SameBorderStyle(a, b);
    }
};
struct MaskHash {
    size_t operator()(const QString& mask) const { return qHash(mask); }
};
// Works on the finished ids, not on the fonts and fills themselves: those tables are free of
// duplicates, so equal parts already have equal ids. The alignment is the only part hashed by its
// own fields.
struct FormatHash {
    size_t operator()(const TXlsxStyle& s) const
    {
        const TXlsxCellAlignment& a = s.Alignment;
        return qHashMulti(0, s.NumberFormatIndex, s.FontIndex, s.FillIndex, s.BorderIndex, int(a.Horz), int(a.Vert),
                          a.Rotation, int(a.WrapText));
    }
};
struct FormatSame {
    bool operator()(const TXlsxStyle& a, const TXlsxStyle& b) const
    {
        return a.NumberFormatIndex == b.NumberFormatIndex && a.FontIndex == b.FontIndex &&
               a.FillIndex == b.FillIndex && a.BorderIndex == b.BorderIndex && a.Alignment == b.Alignment;
    }
};

} // namespace

namespace xlsx {

// Every entry of the tables by its fields, with its 1-based position.
struct TStyles::TLookups {
    std::unordered_map<TXlsxFontStyle, int, FontHash, FontSame> Fonts;
    // The colour alone is the key because it is all that SameFillStyle compares.
    std::unordered_map<rtl::TColor, int> Fills;
    std::unordered_map<TXlsxBorderStyle, int, BorderHash, BorderSame> Borders;
    // Holds masks only. Predefined formats never enter this map or numberStyles_, since Add uses
    // their id as it is.
    std::unordered_map<QString, int, MaskHash> Numbers;
    std::unordered_map<TXlsxStyle, int, FormatHash, FormatSame> Formats;
};

TStyles::TStyles() : lookups_(std::make_unique<TLookups>()) {}

// Defined here because TLookups is complete only in this file, and destroying lookups_ needs the
// whole type.
TStyles::~TStyles() = default;

namespace {

// The 1-based position of the entry equal to style, appended to the table when new.
template <typename Map, typename Key, typename T>
int positionOrAppend(Map& map, const Key& key, std::vector<T>& table, const T& style)
{
    // The candidate position is worked out before anything is inserted: with three entries in the
    // table a new key gets 4, and a known key keeps its old number. This holds only while map and
    // table grow together, so nothing else may append to the table or remove from it.
    const auto [at, added] = map.try_emplace(key, int(table.size()) + 1);
    if (added)
        table.push_back(style);
    return at->second;
}

} // namespace

// ---- cell formats -------------------------------------------------------------------

int TStyles::Add(const TXlsxUsedParts& Used, const TXlsxFontStyle& FontStyle, const TXlsxFillStyle& FillStyle,
                 const TXlsxBorderStyle& BorderStyle, const TxlsxNumberStyle& NumberStyle,
                 const TXlsxCellAlignment& Alignment)
{
    // Turns each used part into its id in the styles part, then looks up the combination of ids. A
    // part not marked in Used is ignored, whatever its argument holds, and keeps the index a new
    // TXlsxStyle starts with.
    TLookups& lookups = *lookups_;
    TXlsxStyle style;
    style.Alignment = Alignment;
    // One fixed font stands in front, so the 1-based position is already the id: the first font
    // gets 1. The same goes for borders below.
    if (Used.Font)
        style.FontIndex = positionOrAppend(lookups.Fonts, FontStyle, fontStyles_, FontStyle);
    // Two fixed fills stand in front, so the position is shifted: the first fill gets 1 - 1 + 2 =
    // 2.
    if (Used.Fill)
        style.FillIndex = positionOrAppend(lookups.Fills, FillStyle.Color, fillStyles_, FillStyle) - 1 + kFillIdOffset;
    if (Used.Border)
        style.BorderIndex = positionOrAppend(lookups.Borders, BorderStyle, borderStyles_, BorderStyle);
    if (Used.NumberFormat) {
        if (NumberStyle.PredefinedID != 0) {
            style.NumberFormatIndex = NumberStyle.PredefinedID;
        } else {
            // The first mask gets 164 - 1 + 1 = 164.
            style.NumberFormatIndex = kFirstCustomNumberFormat - 1 +
                                      positionOrAppend(lookups.Numbers, NumberStyle.Mask, numberStyles_, NumberStyle);
        }
    }
    // The number returned is also the index in cellXfs, because Xml writes one default format
    // ahead of these. Equal combinations return the same number.
    return positionOrAppend(lookups.Formats, style, styles_, style);
}

TXlsxBorderStyle TStyles::Border(int StyleIndex) const
{
    // StyleIndex is the number Add returned. 0, the default format, and numbers out of range have
    // no entry and give a default border.
    if (StyleIndex >= 1 && StyleIndex <= static_cast<int>(styles_.size())) {
        const int border = styles_[static_cast<std::size_t>(StyleIndex - 1)].BorderIndex;
        if (border > 0)
            return borderStyles_[static_cast<std::size_t>(border - 1)];
    }
    return TXlsxBorderStyle();
}

TXlsxFillStyle TStyles::Fill(int StyleIndex) const
{
    if (StyleIndex >= 1 && StyleIndex <= static_cast<int>(styles_.size())) {
        const int fill = styles_[static_cast<std::size_t>(StyleIndex - 1)].FillIndex;
        // Ids 0 and 1 are the fixed fills and have no entry in fillStyles_; id 2 is its first.
        if (fill > 1)
            return fillStyles_[static_cast<std::size_t>(fill - kFillIdOffset)];
    }
    return TXlsxFillStyle();
}

namespace {

TXlsxCellAlignment defaultAlignment()
{
    // With no number format set, these are the values for which Xml writes no alignment element.
    return TXlsxCellAlignment::Create(xhaLeft, xvaBottom, 0, false);
}

} // namespace

// The parts of an existing format, so that a derived one can be built from them.
struct TStyles::TParts {
    TXlsxFontStyle Font;
    TXlsxFillStyle Fill;
    TXlsxBorderStyle Border;
    TxlsxNumberStyle Number;
    TXlsxCellAlignment Alignment;
};

TStyles::TParts TStyles::parts(int StyleIndex) const
{
    // StyleIndex is not checked here: the caller makes sure it lies between 1 and the number of
    // formats. The parts are copied out, so they stay valid when Add makes the tables grow.
    const TXlsxStyle& s = styles_[static_cast<std::size_t>(StyleIndex - 1)];
    TParts parts;
    // A part without an entry of its own stays at its default, which addFromParts takes as not
    // used.
    if (s.FontIndex > 0)
        parts.Font = fontStyles_[static_cast<std::size_t>(s.FontIndex - 1)];
    if (s.FillIndex >= kFillIdOffset)
        parts.Fill = fillStyles_[static_cast<std::size_t>(s.FillIndex - kFillIdOffset)];
    if (s.BorderIndex > 0)
        parts.Border = borderStyles_[static_cast<std::size_t>(s.BorderIndex - 1)];
    // From 164 up the id is a place in numberStyles_ (165 is entry 1), and below that a built-in
    // id. A PredefinedID must therefore stay under 164 to be read back properly.
    if (s.NumberFormatIndex >= kFirstCustomNumberFormat)
        parts.Number = numberStyles_[static_cast<std::size_t>(s.NumberFormatIndex - kFirstCustomNumberFormat)];
    else if (s.NumberFormatIndex > 0)
        parts.Number = TxlsxNumberStyle::Create(s.NumberFormatIndex, QString());  // a built-in format carries over
    parts.Alignment = s.Alignment;
    return parts;
}

int TStyles::addFromParts(const TParts& parts)
{
    // The id is tested apart because SameNumberStyle sees only masks: a style with id 14 and an
    // empty mask would pass for a default one, and the format would lose it.
    const bool useNumber = parts.Number.PredefinedID != 0 || !SameNumberStyle(parts.Number, TxlsxNumberStyle());
    // Which parts are used is worked out again by comparing them with the defaults. Setting a part
    // back to its default thus takes it out of the format, which returns to id 0 for that part.
    const TXlsxUsedParts used{.Font = !SameFontStyle(parts.Font, TXlsxFontStyle()),
                              .Fill = !SameFillStyle(parts.Fill, TXlsxFillStyle()),
                              .Border = !SameBorderStyle(parts.Border, TXlsxBorderStyle()),
                              .NumberFormat = useNumber};
    return Add(used, parts.Font, parts.Fill, parts.Border, parts.Number, parts.Alignment);
}

// The existing format is left as it is, since other cells may share its number. The caller gets
// the number of a format with the new border, found or added, and has to store it in the cell.
int TStyles::ChangeBorder(int StyleIndex, const TXlsxBorderStyle& NewStyle)
{
    if (StyleIndex >= 1 && StyleIndex <= static_cast<int>(styles_.size())) {
        TParts parts = this->parts(StyleIndex);
        parts.Border = NewStyle;
        return addFromParts(parts);
    }
    // There is no format to start from, and a default border asks for none, so the cell stays with
    // the default format 0.
    if (SameBorderStyle(NewStyle, TXlsxBorderStyle()))
        return 0;
    return Add({.Border = true}, TXlsxFontStyle(), TXlsxFillStyle(), NewStyle,
               TxlsxNumberStyle(), defaultAlignment());
}

int TStyles::ChangeFill(int StyleIndex, const TXlsxFillStyle& NewStyle)
{
    // Works as ChangeBorder does: a known format keeps its other parts, and any other StyleIndex
    // starts from the defaults.
    if (StyleIndex >= 1 && StyleIndex <= static_cast<int>(styles_.size())) {
        TParts parts = this->parts(StyleIndex);
        parts.Fill = NewStyle;
        return addFromParts(parts);
    }
    if (SameFillStyle(NewStyle, TXlsxFillStyle()))
        return 0;
    return Add({.Fill = true}, TXlsxFontStyle(), NewStyle, TXlsxBorderStyle(),
               TxlsxNumberStyle(), defaultAlignment());
}

// ---- the styles part ------------------------------------------------------------------

std::string TStyles::Xml() const
{
    XmlWriter xml;
    xml.declaration();
    // A prefix named in mc:Ignorable has to be declared, so xmlns:x14ac is needed though no
    // element below uses it. The tables that follow stand in the order the schema sets for
    // styleSheet.
    xml.open("styleSheet").attr("xmlns", nsMain).attr("xmlns:mc", nsMc).attr("mc:Ignorable", "x14ac")
        .attr("xmlns:x14ac", nsX14ac).close();
    if (!numberStyles_.empty()) {
        xml.open("numFmts").attr("count", static_cast<long long>(numberStyles_.size())).close();
        for (std::size_t p = 0; p < numberStyles_.size(); ++p) {
            xml.open("numFmt").attr("numFmtId", static_cast<long long>(kFirstCustomNumberFormat + p))
                .attr("formatCode", numberStyles_[p].Mask).empty();
        }
        xml.end("numFmts");
    }
    xml.open("fonts").attr("count", static_cast<long long>(fontStyles_.size() + kFontIdOffset)).close();
    // Font 0, used by each format without a font of its own. It is counted through kFontIdOffset:
    // three fonts in the table give a count of 4.
    xml.open("font").close();
    xml.open("sz").attr("val", "11").empty().open("color").attr("rgb", "00000000").empty();
    xml.open("name").attr("val", "Arial").empty().open("family").attr("val", "2").empty();
    xml.open("charset").attr("val", "204").empty().open("scheme").attr("val", "minor").empty();
    xml.end("font");
    // Each font's elements in the order the spreadsheet programs write them.
    for (const TXlsxFontStyle& f : fontStyles_) {
        xml.open("font").close();
        if (f.Bold)
            xml.out += "<b/>";
        if (f.Italic)
            xml.out += "<i/>";
        if (f.Strikeout)
            xml.out += "<strike/>";  // SpreadsheetML's element; "s" is none of its font elements
        if (f.Underline)
            xml.out += "<u/>";
        if (f.Size > 0)
            xml.open("sz").attr("val", f.Size).empty();
        // Only a colour above 0 and other than clNone is written; otherwise the element is left
        // out and the choice is the reader's.
        if (f.Color > 0 && f.Color != rtl::clNone)
            xml.open("color").attr("rgb", XlsxColor(f.Color)).empty();
        if (!f.Name.isEmpty())
            xml.open("name").attr("val", f.Name).empty();
        xml.end("font");
    }
    xml.end("fonts");

    xml.open("fills").attr("count", static_cast<long long>(fillStyles_.size() + kFillIdOffset)).close();
    // Readers reserve the first two fills for "none" and "gray125" whatever the file says, so both
    // are written and own fills begin behind them.
    xml.open("fill").close().open("patternFill").attr("patternType", "none").empty().end("fill");
    xml.open("fill").close().open("patternFill").attr("patternType", "gray125").empty().end("fill");
    for (const TXlsxFillStyle& f : fillStyles_) {
        const QString rgb = XlsxColor(f.Color);
        xml.open("fill").close().open("patternFill").attr("patternType", "solid").close();
        // A solid pattern shows its foreground colour, so fgColor is the one that fills the cell.
        xml.open("fgColor").attr("rgb", rgb).empty().open("bgColor").attr("rgb", rgb).empty();
        xml.end("patternFill").end("fill");
    }
    xml.end("fills");

    xml.open("borders").attr("count", static_cast<long long>(borderStyles_.size() + kBorderIdOffset)).close();
    xml.out += "<border><left/><right/><top/><bottom/><diagonal/></border>";
    for (const TXlsxBorderStyle& b : borderStyles_) {
        xml.open("border").close();
        // The sides stand in the order the schema expects, left, right, top, bottom, so the loop
        // must not be reordered.
        const struct {
            const char* name;
            TXlsxCellBorderStyle style;
            rtl::TColor color;
        } sides[] = {{"left", b.LeftStyle, b.LeftColor},
                     {"right", b.RightStyle, b.RightColor},
                     {"top", b.TopStyle, b.TopColor},
                     {"bottom", b.BottomStyle, b.BottomColor}};
        // Every side, and the diagonal, as the spreadsheet programs write them: a side
        // without a line is empty.
        for (const auto& side : sides) {
            if (side.style == xcbsNone) {
                xml.open(side.name).empty();
                continue;
            }
            xml.open(side.name).attr("style", XlsxBorderStyleName(side.style)).close();
            if (side.color > 0 && side.color != rtl::clNone)
                xml.open("color").attr("rgb", XlsxColor(side.color)).empty();
            xml.end(side.name);
        }
        xml.open("diagonal").empty().end("border");
    }
    xml.end("borders");

    xml.open("cellStyleXfs").attr("count", "1").close();
    xml.open("xf").attr("numFmtId", "0").attr("fontId", "0").attr("fillId", "0").attr("borderId", "0").empty();
    xml.end("cellStyleXfs");
    // One more than the table for the default format written first. It takes index 0 and makes the
    // numbers from Add fit without a shift.
    xml.open("cellXfs").attr("count", static_cast<long long>(styles_.size() + 1)).close();
    xml.open("xf").attr("numFmtId", "0").attr("fontId", "0").attr("fillId", "0").attr("borderId", "0")
        .attr("xfId", "0").empty();
    for (const TXlsxStyle& s : styles_) {
        const TXlsxCellAlignment& a = s.Alignment;
        // An alignment is written only when it differs from what the cell would show anyway: left
        // without a number format, right with one. Right with format 2, at the bottom, without
        // wrapping or rotation, needs nothing; left with format 2 must be written out.
        const bool align = (a.Horz != xhaLeft && s.NumberFormatIndex == 0) ||
                           (a.Horz != xhaRight && s.NumberFormatIndex > 0) || a.Vert != xvaBottom || a.WrapText ||
                           a.Rotation > 0;
        xml.open("xf").attr("numFmtId", s.NumberFormatIndex).attr("fontId", s.FontIndex)
            .attr("fillId", s.FillIndex).attr("borderId", s.BorderIndex).attr("xfId", "0");
        // In the schema's order.
        if (s.NumberFormatIndex > 0)
            xml.attr("applyNumberFormat", "1");
        if (s.FontIndex > 0)
            xml.attr("applyFont", "1");
        if (s.FillIndex > 0)
            xml.attr("applyFill", "1");
        if (s.BorderIndex > 0)
            xml.attr("applyBorder", "1");
        if (!align) {
            xml.empty();
            continue;
        }
        xml.attr("applyAlignment", "1").close();
        xml.open("alignment").attr("horizontal", XlsxHorzAlignmentName(a.Horz))
            .attr("vertical", XlsxVertAlignmentName(a.Vert));
        // For example, 330 degrees, which is 30 downwards, is written as 90 + 30 = 120.
        if (a.Rotation > 0)
            xml.attr("textRotation", spreadsheetRotation(a.Rotation));
        if (a.WrapText)
            xml.attr("wrapText", "1");
        xml.empty().end("xf");
    }
    xml.end("cellXfs");
    // The Normal style the cell formats derive from (xfId 0): readers expect the
    // workbook to name its default style.
    xml.open("cellStyles").attr("count", "1").close();
    xml.open("cellStyle").attr("name", "Normal").attr("xfId", "0").attr("builtinId", "0").empty();
    xml.end("cellStyles").end("styleSheet");
    // The text is a member of a local object, so a plain return would copy it; the move hands it
    // over.
    return std::move(xml.out);
}

} // namespace xlsx
