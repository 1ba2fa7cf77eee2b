/*
 * Builds HTML and CSS text from plain value records, by two routes. Style declarations are joined
 * as ordinary strings, while divisions, rows and cells are first measured for their longest form
 * and then written straight into the receiving text by TMarkup. The two routes meet in the style
 * number: GetCssStyleSheet names a style by its index + 1, and addClass writes that number into
 * the element. Contents and style values go in as given, so text has to pass HtmlEscape first and
 * LineBreaksToHtml after it, or the added tags would be escaped too.
 */
#include "export/html/xrHtml.h"

#include <algorithm>
#include <charconv>
#include <limits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Elements' markup written in place into the text that receives it: the caller makes
// room for all it writes at once (a page holds thousands of elements, and an append of
// each bit costs far more than its few units), and the text takes the length written
// when the markup ends. The rooms below are each element's longest markup.
class TMarkup {
public:
    // Room must cover everything written before the destructor runs, since no add checks for
    // space. Until then Out must not be changed elsewhere or given to a second TMarkup: At and
    // Units point into its buffer, and its size still includes unused room.
    TMarkup(QString& Out, qsizetype Room) : Out(Out)
    {
        const qsizetype start = Out.size();
        Out.resize(start + Room);
        // Taken only after the resize, which may move the buffer; data() also detaches a text that
        // shares its buffer with another.
        Units = reinterpret_cast<char16_t*>(Out.data());
        At = Units + start;
    }
    ~TMarkup()
    {
        // Checked before the resize below, which would make the condition true whatever was
        // written. It reports an overrun in debug builds and does nothing to prevent one.
        Q_ASSERT(At - Units <= Out.size());
        Out.resize(At - Units);
    }
    TMarkup(const TMarkup&) = delete;
    TMarkup& operator=(const TMarkup&) = delete;

    // A literal's length is known here: its units are widened in one fixed-length copy.
    template <std::size_t N>
    TMarkup& add(const char (&Text)[N])
    {
        // N counts the closing zero, which is not copied. Each char is widened by itself, so
        // literals have to be plain ASCII.
        for (std::size_t i = 0; i + 1 < N; ++i)
            At[i] = char16_t(Text[i]);
        At += N - 1;
        return *this;
    }
    // Int arguments such as spans and style numbers arrive here too, widened to 64 bits, so one
    // routine and one room serve every number.
    TMarkup& add(qint64 Value)
    {
        // to_chars writes no closing zero, so NumberRoom units are enough for any 64-bit value and
        // the call cannot run out of space.
        char Digits[NumberRoom];
        const char* const End = std::to_chars(Digits, Digits + sizeof Digits, Value).ptr;
        for (const char* p = Digits; p != End; ++p)
            *At++ = char16_t(*p);
        return *this;
    }
    TMarkup& add(const QString& Text)
    {
        // Copied unit by unit without escaping: the text is taken to be finished markup.
        At = std::copy_n(reinterpret_cast<const char16_t*>(Text.constData()), Text.size(), At);
        return *this;
    }
    // Name + N + "px;".
    template <std::size_t N>
    TMarkup& addPixels(const char (&Name)[N], qint64 Value)
    {
        return add(Name).add(Value).add("px;");
    }
    // Style numbers start at 1, so 0 or less writes nothing. 3 gives class="style3" with a leading
    // blank, which matches the rule ".style3" of the style sheet.
    TMarkup& addClass(int StyleIndex)
    {
        if (StyleIndex > 0)
            add(" class=\"style").add(StyleIndex).add("\"");
        return *this;
    }

    // The most units a number takes: "-9223372036854775808".
    static constexpr qsizetype NumberRoom = 20;

private:
    // A reference, not a copy: the receiving text must outlive this object.
    QString& Out;
    char16_t* Units = nullptr;
    char16_t* At = nullptr;
};

// The length comes from the array's type, so the rooms below are compile-time constants and follow
// the literals they are built from.
template <std::size_t N>
constexpr qsizetype lengthOf(const char (&)[N])
{
    return qsizetype(N - 1);
}

// 13 + 20 + 1 = 34 units.
constexpr qsizetype ClassRoom = lengthOf(" class=\"style") + TMarkup::NumberRoom + lengthOf("\"");
// "height:" is the longest property name passed to addPixels, so this room of 7 + 20 + 3 = 30
// units also covers width, left and top.
constexpr qsizetype PixelsRoom = lengthOf("height:") + TMarkup::NumberRoom + lengthOf("px;");
// Every optional part is counted as if present, 101 units in all. An attribute added to writeCell
// must be added here as well, or the write passes the end of the buffer; the same holds for
// writeRow with RowRoom and AppendHtmlDivText with DivRoom.
constexpr qsizetype CellRoom = lengthOf("<td") + lengthOf(" colspan=") + lengthOf(" rowspan=") +
                               2 * TMarkup::NumberRoom + ClassRoom + lengthOf("></td>");
constexpr qsizetype RowRoom =
    lengthOf("<tr") + ClassRoom + lengthOf(" style=\"") + PixelsRoom + lengthOf("\">") + lengthOf("</tr>");
// Four sizes are counted, for left, top, width and height. The division's data and the separator
// vary in length and are added by the caller.
constexpr qsizetype DivRoom = lengthOf("<div") + ClassRoom + lengthOf(" style=\"") + 4 * PixelsRoom +
                              lengthOf(" z-index:") + TMarkup::NumberRoom + lengthOf("\">") + lengthOf("</div>");

// The only part without a fixed limit is the data: a cell holding 5 units asks for 101 + 5 = 106.
qsizetype cellRoom(const THtmlTableCell& Cell)
{
    return CellRoom + Cell.Data.size();
}

qsizetype rowRoom(const THtmlTableRow& Row)
{
    qsizetype Room = RowRoom;
    for (const THtmlTableCell& Cell : Row.Cells)
        Room += cellRoom(Cell);
    return Room;
}

// Cells come out in list order; their Index is not looked at. Spans of 0 and 1 both mean a single
// column or row, which is HTML's default, so only larger ones are written.
void writeCell(TMarkup& Markup, const THtmlTableCell& Cell)
{
    Markup.add("<td");
    if (Cell.ColSpan > 1)
        Markup.add(" colspan=").add(Cell.ColSpan);
    if (Cell.RowSpan > 1)
        Markup.add(" rowspan=").add(Cell.RowSpan);
    Markup.addClass(Cell.StyleIndex).add(">").add(Cell.Data).add("</td>");
}

// The height is written as it stands, with no padding or border taken off, unlike a division's.
void writeRow(TMarkup& Markup, const THtmlTableRow& Row)
{
    Markup.add("<tr").addClass(Row.StyleIndex);
    if (Row.Height > 0)
        Markup.add(" style=\"").addPixels("height:", Row.Height).add("\"");
    Markup.add(">");
    for (const THtmlTableCell& Cell : Row.Cells)
        writeCell(Markup, Cell);
    Markup.add("</tr>");
}

// The characters a replacement picks, all below 64. A text is read eight units at a
// time, compared with each character at once, and its last few units with one test
// each against a mask of them: report texts are mostly short runs without any.
template <char16_t... Picked>
struct TPickedUnits {
    // The mask has one bit for each code unit value, so a picked character of 64 or more would
    // have no bit.
    static_assert(((Picked < 64) && ...));
    static constexpr quint64 Mask = ((quint64(1) << Picked) | ...);

    // The first of Units[From, Count) that is picked, Count when none is.
    static qsizetype find(const char16_t* Units, qsizetype From, qsizetype Count)
    {
        qsizetype i = From;
#ifdef __SSE2__
        // A block is read only when eight units remain, so nothing past Count is touched. A hit
        // merely stops this loop; the one below finds which of the eight units it was.
        for (; i + 8 <= Count; i += 8) {
            const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Units + i));
            // One comparison for each picked character, joined by "or": a matching unit becomes
            // all ones, and a non-zero byte mask then means a hit somewhere in the block.
            const __m128i found = (_mm_cmpeq_epi16(eight, _mm_set1_epi16(short(Picked))) | ...);
            if (_mm_movemask_epi8(found) != 0)
                break;
        }
#endif
        // The test for below 64 has to come first, because shifting a 64-bit value by 64 or more
        // is undefined. It also rejects all other characters early.
        while (i < Count && !(Units[i] < 64 && ((Mask >> Units[i]) & 1) != 0))
            ++i;
        return i;
    }
};

using TLineBreakUnits = TPickedUnits<u'\r', u'\n'>;
using TMarkupUnits = TPickedUnits<u'&', u'<', u'>', u'"'>;

// Each character of S that Picked holds replaced by what Replace appends for it (given
// the text and the character's position; it answers how many code units it took); S
// stays as it is when it holds none of them: most report texts hold none.
template <typename Picked, typename Replace>
void replaceEach(QString& S, Replace replace)
{
    // These units belong to S, which is left untouched until the very end, so the pointer stays
    // valid while Result grows.
    const char16_t* const units = reinterpret_cast<const char16_t*>(S.constData());
    const qsizetype n = S.size();
    qsizetype i = Picked::find(units, 0, n);
    if (i == n)
        return;
    QString Result = S.left(i);
    // Room for the original text and a few replacements; with more of them the text simply grows
    // again.
    Result.reserve(n + 16);
    // Each round copies the run before the next picked character, then lets replace append its
    // text and say how far to move. For "a", CR, LF, "b" the search stops at 1, "<br>" is added,
    // the answer 2 moves on to 3, and the last round copies "b". The answer must be at least 1, or
    // the loop would not end.
    while (i < n) {
        const qsizetype run = i;
        i = Picked::find(units, i, n);
        Result.append(S.constData() + run, i - run);
        if (i < n)
            i += replace(Result, S, i);
    }
    S = std::move(Result);
}

// The border counts towards the box only when it is drawn.
int drawnWidth(const TCssCellBorderStyle& Border)
{
    return Border.Style == cbsNone ? 0 : Border.Width;
}

// CSS sizes are of the content box: the padding and the drawn borders come off, in 64
// bits (a style holds what a record gave) and kept to what an int holds.
int contentSize(int Size, int Padding, const TCssCellBorderStyle& A, const TCssCellBorderStyle& B)
{
    const qint64 size = qint64(Size) - 2 * qint64(Padding) - drawnWidth(A) - drawnWidth(B);
    return int(std::clamp<qint64>(size, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int contentHeight(const TCssStyle& Style)
{
    return contentSize(Style.Height, Style.Padding, Style.BorderTop, Style.BorderBottom);
}

int contentWidth(const TCssStyle& Style)
{
    return contentSize(Style.Width, Style.Padding, Style.BorderLeft, Style.BorderRight);
}

bool sameBorder(const TCssCellBorderStyle& A, const TCssCellBorderStyle& B)
{
    return A.Width == B.Width && A.Color == B.Color && A.Style == B.Style;
}

// "# FF 00 00" gives "FF0000". The test for empty comes last, so a text of only blanks or a lone
// "#" also gives Empty. The digits themselves are not checked here; CssColorHex does that.
QString colorHex(const QString& S, const QString& Empty)
{
    QString Result = QString(S).remove(QLatin1Char(' ')).trimmed();
    if (Result.startsWith(QLatin1Char('#')))
        Result.remove(0, 1);
    return Result.isEmpty() ? Empty : Result;
}

} // namespace

QString CssFontWeightToStr(TCssFontWeight Value)
{
    // Indexed by the enum's value, as in the functions that follow: the words must keep the order
    // in which the header declares the enumerators, and a value outside the enum would read past
    // the table.
    static const char* const Words[] = {"normal", "bold", "bolder", "lighter"};
    return QString::fromLatin1(Words[Value]);
}

QString CssFontStyleToStr(TCssFontStyle Value)
{
    static const char* const Words[] = {"normal", "italic", "oblique"};
    return QString::fromLatin1(Words[Value]);
}

QString CssTextDecorationToStr(TCssTextDecoration Value)
{
    static const char* const Words[] = {"none", "underline", "overline", "line-through"};
    return QString::fromLatin1(Words[Value]);
}

QString CssHorzAlignToStr(TCssHorzAlign Value)
{
    // Right comes before center, as in TCssHorzAlign.
    static const char* const Words[] = {"left", "right", "center"};
    return QString::fromLatin1(Words[Value]);
}

QString CssVertAlignToStr(TCssVertAlign Value)
{
    static const char* const Words[] = {"top", "bottom", "middle"};
    return QString::fromLatin1(Words[Value]);
}

QString CssHorzAlignToFlex(TCssHorzAlign Value)
{
    // The flex box names for the same three values: left is the start of the line and right its
    // end.
    static const char* const Words[] = {"flex-start", "flex-end", "center"};
    return QString::fromLatin1(Words[Value]);
}

QString CssVertAlignToFlex(TCssVertAlign Value)
{
    // The middle is "center" in a flex box, where vertical-align says "middle".
    static const char* const Words[] = {"flex-start", "flex-end", "center"};
    return QString::fromLatin1(Words[Value]);
}

QString CssPositionToStr(TCssPosition Value)
{
    static const char* const Words[] = {"static", "relative", "fixed", "absolute"};
    return QString::fromLatin1(Words[Value]);
}

QString CssBorderStyleToStr(TCssBorderStyle Value)
{
    static const char* const Words[] = {"",      "dotted", "dashed", "solid", "double",
                                        "groove", "ridge",  "inset",  "outset"};
    return QString::fromLatin1(Words[Value]);
}

// A field that comes to influence the style text has to be compared here and hashed in qHash, or
// two different styles could be taken for one.
bool SameCssStyle(const TCssStyle& A, const TCssStyle& B)
{
    const TCssTextStyle& T = A.TextStyle;
    const TCssTextStyle& U = B.TextStyle;
    return A.Position == B.Position && T.Color == U.Color && T.FontFamily == U.FontFamily &&
           T.FontWeight == U.FontWeight && T.FontStyle == U.FontStyle && T.FontSize == U.FontSize &&
           T.TextDecoration == U.TextDecoration && A.TextHorzAlign == B.TextHorzAlign &&
           A.VertAlign == B.VertAlign && A.RotationAngle == B.RotationAngle && A.WordWrap == B.WordWrap &&
           A.Background == B.Background && sameBorder(A.BorderLeft, B.BorderLeft) &&
           sameBorder(A.BorderRight, B.BorderRight) && sameBorder(A.BorderTop, B.BorderTop) &&
           sameBorder(A.BorderBottom, B.BorderBottom) && A.Height == B.Height && A.Width == B.Width &&
           A.Left == B.Left && A.Top == B.Top && A.Padding == B.Padding && A.BlockOverflow == B.BlockOverflow;
}

size_t qHash(const TCssStyle& Style, size_t Seed)
{
    const TCssTextStyle& T = Style.TextStyle;
    Seed = qHashMulti(Seed, int(Style.Position), T.Color, T.FontFamily, int(T.FontWeight), int(T.FontStyle),
                      T.FontSize, int(T.TextDecoration), int(Style.TextHorzAlign), int(Style.VertAlign),
                      Style.RotationAngle, int(Style.WordWrap), Style.Background, Style.Height, Style.Width,
                      Style.Left, Style.Top, Style.Padding, int(Style.BlockOverflow));
    // Each border's hash seeds the next, so the side counts: the same border on the left or on the
    // right leads to different hashes as a rule.
    for (const TCssCellBorderStyle* Border : {&Style.BorderLeft, &Style.BorderRight, &Style.BorderTop, &Style.BorderBottom})
        Seed = qHashMulti(Seed, Border->Width, Border->Color, int(Border->Style));
    return Seed;
}

// Defaults are left out, so a default text style gives an empty text and the element inherits its
// font. Each declaration ends with ";" and then Sep, the last one too.
QString GetCssTextStyleText(const TCssTextStyle& TextStyle, const QString& Sep)
{
    const QString End = QStringLiteral(";") + Sep;
    QString Result;
    if (!TextStyle.Color.isEmpty())
        Result += QStringLiteral("color:#") + TextStyle.Color + End;
    if (!TextStyle.FontFamily.isEmpty())
        Result += QStringLiteral("font-family:") + TextStyle.FontFamily + End;
    if (TextStyle.FontSize > 0)
        Result += QStringLiteral("font-size:%1pt").arg(TextStyle.FontSize) + End;
    if (TextStyle.FontWeight != cfwNormal)
        Result += QStringLiteral("font-weight:") + CssFontWeightToStr(TextStyle.FontWeight) + End;
    if (TextStyle.FontStyle != cfsNormal)
        Result += QStringLiteral("font-style:") + CssFontStyleToStr(TextStyle.FontStyle) + End;
    if (TextStyle.TextDecoration != ctdNone)
        Result += QStringLiteral("text-decoration:") + CssTextDecorationToStr(TextStyle.TextDecoration) + End;
    return Result;
}

// The colour is written as it stands, so a hexadecimal one must already carry its "#", unlike the
// text and background colours.
QString GetCssBorderText(const TCssCellBorderStyle& Border)
{
    return QStringLiteral("%1px ").arg(Border.Width) + CssBorderStyleToStr(Border.Style) + QLatin1Char(' ') +
           Border.Color;
}

QString GetCssStyleText(const TCssStyle& Style, THtmlDocumentLayout Layout, const QString& Sep)
{
    QString Result = GetCssTextStyleText(Style.TextStyle, Sep);
    auto add = [&](const QString& Piece) { Result += Piece + Sep; };

    // Divisions cannot align vertically by vertical-align: bottom and middle need a flex box.
    // A table cell names its alignment also when it is left: it would take its row's.
    if (Layout == hdlTable || Style.VertAlign == cvaTop) {
        if (Style.TextHorzAlign != chaLeft || Layout == hdlTable)
            add(QStringLiteral("text-align:") + CssHorzAlignToStr(Style.TextHorzAlign) + QLatin1Char(';'));
        // Middle is the browsers' own default for a table cell, so it needs no declaration.
        // Divisions reach this line only when aligned to the top.
        if (Style.VertAlign != cvaMiddle)
            add(QStringLiteral("vertical-align:") + CssVertAlignToStr(Style.VertAlign) + QLatin1Char(';'));
    } else {
        add(QStringLiteral("display:flex;"));
        if (Style.TextHorzAlign != chaLeft)
            add(QStringLiteral("justify-content:") + CssHorzAlignToFlex(Style.TextHorzAlign) + QLatin1Char(';'));
        add(QStringLiteral("align-items:") + CssVertAlignToFlex(Style.VertAlign) + QLatin1Char(';'));
    }
    if (Style.Position != cpStatic)
        add(QStringLiteral("position:") + CssPositionToStr(Style.Position) + QLatin1Char(';'));
    if (Style.Padding > 0)
        add(QStringLiteral("padding:%1px;").arg(Style.Padding));
    if (Style.RotationAngle != 0) {
        // Browser prefixes come first and the plain property last, so that a browser knowing both
        // uses the standard one.
        for (const char* Prefix : {"-webkit-", "-moz-", "-o-", "-ms-", ""})
            add(QString::fromLatin1(Prefix) + QStringLiteral("transform: rotate(%1deg);").arg(Style.RotationAngle));
        add(QStringLiteral("display: block;"));
    }
    // Text kept on one line may be wider than its box; it is cut off there unless BlockOverflow
    // lets it run out. With word wrap neither declaration is written.
    if (!Style.WordWrap) {
        add(QStringLiteral("white-space: nowrap;"));
        if (!Style.BlockOverflow)
            add(QStringLiteral("overflow: hidden;"));
    }
    if (!Style.Background.isEmpty())
        add(QStringLiteral("background:#") + Style.Background + QLatin1Char(';'));
    // The test looks at the outer size, where 0 or less means not set; the value written is the
    // content size.
    if (Style.Height > 0)
        add(QStringLiteral("height:%1px;").arg(contentHeight(Style)));
    if (Style.Width > 0)
        add(QStringLiteral("width:%1px;").arg(contentWidth(Style)));
    if (Style.Left > 0)
        add(QStringLiteral("left:%1px;").arg(Style.Left));
    if (Style.Top > 0)
        add(QStringLiteral("top:%1px;").arg(Style.Top));
    const std::pair<const char*, const TCssCellBorderStyle*> Borders[] = {{"border-left:", &Style.BorderLeft},
                                                                        {"border-right:", &Style.BorderRight},
                                                                        {"border-top:", &Style.BorderTop},
                                                                        {"border-bottom:", &Style.BorderBottom}};
    // Width alone decides whether a border is written, whereas contentSize also looks at its
    // style.
    for (const auto& [Name, Border] : Borders)
        if (Border->Width > 0)
            add(QString::fromLatin1(Name) + GetCssBorderText(*Border) + QLatin1Char(';'));
    return Result;
}

// Rules are numbered in list order from 1, so the list must not be reordered once elements hold
// its numbers. LineSep + Indent follows each declaration and lines up the next one.
QString GetCssStyleSheet(const TCssStyles& Styles, THtmlDocumentLayout Layout, const QString& LineSep,
                         const QString& Indent, const QString& BlockSep, float HTMLVer)
{
    // HTML 5 made text/css the default; older documents name it.
    QString Result = QStringLiteral("<style");
    if (HTMLVer < 5)
        Result += QStringLiteral(" type=") + HtmlQuote + QStringLiteral("text/css") + HtmlQuote;
    // The comment marks keep browsers that do not know the style element from showing the rules as
    // text.
    Result += QLatin1Char('>') + BlockSep + QStringLiteral("<!--") + BlockSep;
    for (int i = 0; i < Styles.size(); ++i)
        Result += QStringLiteral(".style%1 {").arg(i + 1) + BlockSep + Indent +
                  GetCssStyleText(Styles[i], Layout, LineSep + Indent) + QLatin1Char('}') + BlockSep;
    Result += QStringLiteral("-->") + BlockSep + QStringLiteral("</style>") + BlockSep;
    return Result;
}

QString GetHtmlDivsText(const THtmlDivs& Divs, const TCssStyles& Styles, const QString& Sep)
{
    QString Result;
    for (const THtmlDiv& Div : Divs)
        AppendHtmlDivText(Result, Div, Styles, Sep);
    return Result;
}

void AppendHtmlDivText(QString& Out, const THtmlDiv& Div, const TCssStyles& Styles, const QString& Sep)
{
    // A division's own size is its style's box: padding and drawn borders come off.
    static const TCssStyle NoStyle;
    // StyleIndex is a number from 1, so style 1 is Styles[0]. With 0 or a number past the list
    // nothing is subtracted, though addClass still writes any number above 0.
    const TCssStyle& Box =
        Div.StyleIndex > 0 && Div.StyleIndex <= Styles.size() ? Styles[Div.StyleIndex - 1] : NoStyle;

    TMarkup Markup(Out, DivRoom + Div.Data.size() + Sep.size());
    Markup.add("<div").addClass(Div.StyleIndex);
    // Without a place, size or z-index the style attribute is left out altogether.
    if (Div.Left > 0 || Div.Top > 0 || Div.Width > 0 || Div.Height > 0 || Div.UseZIndex) {
        Markup.add(" style=\"");
        if (Div.Left > 0)
            Markup.addPixels("left:", Div.Left);
        if (Div.Top > 0)
            Markup.addPixels("top:", Div.Top);
        // Subtracted here as well because an inline width overrides the one in the style's rule.
        // Width 100 with padding 2 and two solid borders of 1 gives "width:94px;".
        if (Div.Width > 0)
            Markup.addPixels("width:", contentSize(Div.Width, Box.Padding, Box.BorderLeft, Box.BorderRight));
        if (Div.Height > 0)
            Markup.addPixels("height:", contentSize(Div.Height, Box.Padding, Box.BorderTop, Box.BorderBottom));
        if (Div.UseZIndex)
            Markup.add(" z-index:").add(Div.ZIndex);
        Markup.add("\"");
    }
    Markup.add(">").add(Div.Data).add("</div>").add(Sep);
}

QString GetHtmlTableCellText(const THtmlTableCell& Cell)
{
    QString Result;
    AppendHtmlTableCellText(Result, Cell);
    return Result;
}

void AppendHtmlTableCellText(QString& Out, const THtmlTableCell& Cell)
{
    // The room is measured from the same cell that is written next, and Out gets its true length
    // when Markup goes out of scope.
    TMarkup Markup(Out, cellRoom(Cell));
    writeCell(Markup, Cell);
}

QString GetHtmlTableRowText(const THtmlTableRow& Row)
{
    QString Result;
    AppendHtmlTableRowText(Result, Row);
    return Result;
}

void AppendHtmlTableRowText(QString& Out, const THtmlTableRow& Row)
{
    TMarkup Markup(Out, rowRoom(Row));
    writeRow(Markup, Row);
}

QString GetHtmlTableRowsText(const THtmlTableRows& Rows, const QString& Sep)
{
    QString Result;
    AppendHtmlTableRowsText(Result, Rows, Sep);
    return Result;
}

void AppendHtmlTableRowsText(QString& Out, const THtmlTableRows& Rows, const QString& Sep)
{
    // All rows are measured first, so Out is enlarged once for the whole list. Both loops must
    // count the same parts: each row and one Sep after it, the last row included. An empty list
    // leaves Out as it was.
    qsizetype Room = 0;
    for (const THtmlTableRow& Row : Rows)
        Room += rowRoom(Row) + Sep.size();
    TMarkup Markup(Out, Room);
    for (const THtmlTableRow& Row : Rows) {
        writeRow(Markup, Row);
        Markup.add(Sep);
    }
}

QString LineBreaksToHtml(QString S)
{
    // CR LF is one break: the answer 2 skips its LF. The length is tested before the next unit is
    // read, so a CR at the very end counts alone.
    replaceEach<TLineBreakUnits>(S, [](QString& Out, const QString& Text, qsizetype At) -> qsizetype {
        Out += QLatin1String("<br>");
        return Text[At] == u'\r' && At + 1 < Text.size() && Text[At + 1] == u'\n' ? 2 : 1;
    });
    return S;
}

QString HtmlEscape(QString S)
{
    // A single pass over the original text, so the "&" of an added entity is not escaped again:
    // "a<b&c" becomes "a&lt;b&amp;c". Text that was already escaped does get escaped a second
    // time.
    replaceEach<TMarkupUnits>(S, [](QString& Out, const QString& Text, qsizetype At) -> qsizetype {
        switch (Text[At].unicode()) {
        case u'&': Out += QLatin1String("&amp;"); break;
        case u'<': Out += QLatin1String("&lt;"); break;
        case u'>': Out += QLatin1String("&gt;"); break;
        // Only the four characters of TMarkupUnits arrive here, so what remains is the double
        // quote. A character added there needs its own case.
        default: Out += QLatin1String("&quot;"); break;
        }
        return 1;
    });
    return S;
}

QString HtmlBackgroundColorHex(const QString& S)
{
    return colorHex(S, QStringLiteral("FFFFFF"));
}

QString HtmlTextColorHex(const QString& S)
{
    return colorHex(S, QStringLiteral("000000"));
}
