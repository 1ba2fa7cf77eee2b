#include "export/html/xrHtml.h"

#include <algorithm>
#include <limits>

namespace {

const QString Q = QStringLiteral("\"");

QString classAttribute(int StyleIndex)
{
    return StyleIndex > 0 ? QStringLiteral(" class=\"style%1\"").arg(StyleIndex) : QString();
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
    static const char* const Words[] = {"flex-start", "flex-end", "center"};
    return QString::fromLatin1(Words[Value]);
}

QString CssVertAlignToFlex(TCssVertAlign Value)
{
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
        for (const char* Prefix : {"-webkit-", "-moz-", "-o-", "-ms-", ""})
            add(QString::fromLatin1(Prefix) + QStringLiteral("transform: rotate(%1deg);").arg(Style.RotationAngle));
        add(QStringLiteral("display: block;"));
    }
    if (!Style.WordWrap) {
        add(QStringLiteral("white-space: nowrap;"));
        if (!Style.BlockOverflow)
            add(QStringLiteral("overflow: hidden;"));
    }
    if (!Style.Background.isEmpty())
        add(QStringLiteral("background:#") + Style.Background + QLatin1Char(';'));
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
    for (const auto& [Name, Border] : Borders)
        if (Border->Width > 0)
            add(QString::fromLatin1(Name) + GetCssBorderText(*Border) + QLatin1Char(';'));
    return Result;
}

QString GetCssStyleSheet(const TCssStyles& Styles, THtmlDocumentLayout Layout, const QString& LineSep,
                         const QString& Indent, const QString& BlockSep, float HTMLVer)
{
    // HTML 5 made text/css the default; older documents name it.
    QString Result = QStringLiteral("<style");
    if (HTMLVer < 5)
        Result += QStringLiteral(" type=") + Q + QStringLiteral("text/css") + Q;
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
    for (const THtmlDiv& Div : Divs) {
        // A division's own size is its style's box: padding and drawn borders come off.
        TCssStyle Box;
        if (Div.StyleIndex > 0 && Div.StyleIndex <= Styles.size())
            Box = Styles[Div.StyleIndex - 1];
        Box.Width = Div.Width;
        Box.Height = Div.Height;

        Result += QStringLiteral("<div") + classAttribute(Div.StyleIndex);
        if (Div.Left > 0 || Div.Top > 0 || Div.Width > 0 || Div.Height > 0 || Div.UseZIndex) {
            Result += QStringLiteral(" style=") + Q;
            if (Div.Left > 0)
                Result += QStringLiteral("left:%1px;").arg(Div.Left);
            if (Div.Top > 0)
                Result += QStringLiteral("top:%1px;").arg(Div.Top);
            if (Div.Width > 0)
                Result += QStringLiteral("width:%1px;").arg(contentWidth(Box));
            if (Div.Height > 0)
                Result += QStringLiteral("height:%1px;").arg(contentHeight(Box));
            if (Div.UseZIndex)
                Result += QStringLiteral(" z-index:%1").arg(Div.ZIndex);
            Result += Q;
        }
        Result += QLatin1Char('>') + Div.Data + QStringLiteral("</div>") + Sep;
    }
    return Result;
}

QString GetHtmlTableCellText(const THtmlTableCell& Cell)
{
    QString Result = QStringLiteral("<td");
    if (Cell.ColSpan > 1)
        Result += QStringLiteral(" colspan=%1").arg(Cell.ColSpan);
    if (Cell.RowSpan > 1)
        Result += QStringLiteral(" rowspan=%1").arg(Cell.RowSpan);
    return Result + classAttribute(Cell.StyleIndex) + QLatin1Char('>') + Cell.Data + QStringLiteral("</td>");
}

QString GetHtmlTableRowText(const THtmlTableRow& Row)
{
    QString Result = QStringLiteral("<tr") + classAttribute(Row.StyleIndex);
    if (Row.Height > 0)
        Result += QStringLiteral(" style=") + Q + QStringLiteral("height:%1px;").arg(Row.Height) + Q;
    Result += QLatin1Char('>');
    for (const THtmlTableCell& Cell : Row.Cells)
        Result += GetHtmlTableCellText(Cell);
    return Result + QStringLiteral("</tr>");
}

QString GetHtmlTableRowsText(const THtmlTableRows& Rows, const QString& Sep)
{
    QString Result;
    for (const THtmlTableRow& Row : Rows)
        Result += GetHtmlTableRowText(Row) + Sep;
    return Result;
}

QString LineBreaksToHtml(const QString& S)
{
    const QString Br = QStringLiteral("<br>");
    return QString(S)
        .replace(QStringLiteral("\r\n"), Br)
        .replace(QLatin1Char('\r'), Br)
        .replace(QLatin1Char('\n'), Br);
}

QString HtmlEscape(const QString& S)
{
    return QString(S)
        .replace(QLatin1Char('&'), QStringLiteral("&amp;"))
        .replace(QLatin1Char('<'), QStringLiteral("&lt;"))
        .replace(QLatin1Char('>'), QStringLiteral("&gt;"))
        .replace(QLatin1Char('"'), QStringLiteral("&quot;"));
}

QString HtmlBackgroundColorHex(const QString& S)
{
    return colorHex(S, QStringLiteral("FFFFFF"));
}

QString HtmlTextColorHex(const QString& S)
{
    return colorHex(S, QStringLiteral("000000"));
}
