#pragma once
// The CSS style of one exported object, built from the look its record gives, and the
// safe forms of the template's texts that reach the style sheet and the markup. Report
// data and templates come from other people: no colour text, font name or link may
// close the style element, add markup or run script.

#include "export/html/xrHtml.h"

#include <QHashFunctions>
#include <QString>
#include <algorithm>
#include <optional>

// The look of one object as the HTML export reads it, under the names the export's
// style routine gives its arguments.
struct TxrHtmlCellLook {
    TCssPosition Position = cpStatic;
    QString FontColor;
    int FontSize = 0;
    QString FontName;
    int FontStyle = 0;     // 1 bold, 2 italic, 4 line-through, 8 underline
    int HorzAlign = 0;     // 1 right, 2 centre, else left
    int VertAlign = 0;     // 1 bottom, 2 middle, else top
    int Rotation = 0;      // degrees
    bool WordWrap = true;
    QString Background;
    QString BorderColor;
    int Frame = 0;         // 1 left, 2 right, 4 top, 8 bottom
    int PenWidth = 0;
    int PenStyle = 0;      // 1 dashed, 2 dotted, else solid
    int Height = 0;
    int Width = 0;
    int Left = 0;
    int Top = 0;
    int Padding = 0;
    bool operator==(const TxrHtmlCellLook& Other) const;
};

// The numbers first, which tell most looks apart. A replayed record shares its colour
// texts and font name with the records before it, so that equal texts are mostly one
// buffer and need no reading of their units.
inline bool SameHtmlLookText(const QString& A, const QString& B)
{
    if (A.size() != B.size())
        return false;
    const QChar* const a = A.constData();
    const QChar* const b = B.constData();
    // Colour texts are short: their units are compared here, not in a call.
    return a == b || std::equal(a, a + A.size(), b);
}

inline bool TxrHtmlCellLook::operator==(const TxrHtmlCellLook& Other) const
{
    return Position == Other.Position && FontSize == Other.FontSize && FontStyle == Other.FontStyle &&
           HorzAlign == Other.HorzAlign && VertAlign == Other.VertAlign && Rotation == Other.Rotation &&
           WordWrap == Other.WordWrap && Frame == Other.Frame && PenWidth == Other.PenWidth &&
           PenStyle == Other.PenStyle && Height == Other.Height && Width == Other.Width && Left == Other.Left &&
           Top == Other.Top && Padding == Other.Padding && SameHtmlLookText(FontColor, Other.FontColor) &&
           SameHtmlLookText(FontName, Other.FontName) && SameHtmlLookText(Background, Other.Background) &&
           SameHtmlLookText(BorderColor, Other.BorderColor);
}
// Looks repeat from object to object: an export finds a look's style again by it.
size_t qHash(const TxrHtmlCellLook& Look, size_t Seed = 0);

// The style of a look, or none when the look is the plain one (no colours, a usual
// font size, no frame, no size or place, middle alignment, word wrap, static).
std::optional<TCssStyle> MakeHtmlCellStyle(const TxrHtmlCellLook& Look);

// 3 or 6 hexadecimal digits after the colour normaliser (blanks and one "#" gone);
// anything else gives Default.
QString CssColorHex(const QString& NormalisedHex, const QString& Default);
// The CSS font-family value of a font name: the usual families by name, any other
// name as a CSS string of its letters, digits, blanks, "-", "_" and "." only; empty
// when nothing is left.
QString HtmlFontFamily(const QString& FontName);
TCssBorderStyle PenStyleToCssBorderStyle(int PenStyle);

// Data inside the object's link, escaped; Data alone without a link or for a script
// link (taken by value: a caller's temporary passes through without a copy).
QString HtmlLinkedData(QString Data, const QString& HyperLink);
// A file or folder name as one segment of a URL path: UTF-8, percent-encoded but for
// letters, digits, "-", ".", "_" and "~".
QString UrlPathSegment(const QString& Name);
