#pragma once
// The text-building routines of the HTML export: a CSS style record, its equality and
// its CSS text, the style sheet of a list of styles, absolutely placed divisions,
// table rows and cells, escaping, line breaks and colour texts. Pure functions on
// values: nothing here writes a file. Sep is the line break the caller passes.

#include <QHashFunctions>
#include <QString>
#include <QVector>

// The double quote around attribute values and font names.
inline const QString HtmlQuote = QStringLiteral("\"");

enum THtmlDocumentLayout { hdlDivs, hdlTable };
enum TCssHorzAlign { chaLeft, chaRight, chaCenter };
enum TCssVertAlign { cvaTop, cvaBottom, cvaMiddle };
enum TCssBorderStyle { cbsNone, cbsDotted, cbsDashed, cbsSolid, cbsDouble, cbsGroove, cbsRidge, cbsInset, cbsOutset };
enum TCssFontWeight { cfwNormal, cfwBold, cfwBolder, cfwLighter };
enum TCssFontStyle { cfsNormal, cfsItalic, cfsOblique };
enum TCssTextDecoration { ctdNone, ctdUnderline, ctdOverline, tdLineThrough };
enum TCssPosition { cpStatic, cpRelative, cFixed, cpAbsolute };

struct TCssTextStyle {
    QString Color;       // bare hexadecimal digits
    QString FontFamily;  // a CSS font-family value
    TCssFontWeight FontWeight = cfwNormal;
    TCssFontStyle FontStyle = cfsNormal;
    int FontSize = 0;    // points
    TCssTextDecoration TextDecoration = ctdNone;
};

struct TCssCellBorderStyle {
    int Width = 0;  // pixels
    QString Color;
    TCssBorderStyle Style = cbsNone;
};

struct TCssStyle {
    TCssPosition Position = cpStatic;
    TCssTextStyle TextStyle;
    TCssHorzAlign TextHorzAlign = chaLeft;
    TCssVertAlign VertAlign = cvaTop;
    int RotationAngle = 0;  // degrees
    bool WordWrap = false;
    QString Background;     // bare hexadecimal digits
    TCssCellBorderStyle BorderLeft;
    TCssCellBorderStyle BorderRight;
    TCssCellBorderStyle BorderTop;
    TCssCellBorderStyle BorderBottom;
    int Height = 0;
    int Width = 0;
    int Left = 0;
    int Top = 0;
    int ZIndex = 0;
    int Padding = 0;
    bool BlockOverflow = false;
};
// A style's number in the style sheet is its index + 1.
using TCssStyles = QVector<TCssStyle>;

struct THtmlDiv {
    int StyleIndex = 0;  // number of its style, 0 for none
    QString Data;        // inner HTML
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    int ZIndex = 0;
    bool UseZIndex = false;
};
using THtmlDivs = QVector<THtmlDiv>;

struct THtmlTableCell {
    int Index = 0;  // grid column
    int StyleIndex = 0;
    QString Data;
    int ColSpan = 0;
    int RowSpan = 0;
};
using THtmlTableCells = QVector<THtmlTableCell>;

struct THtmlTableRow {
    int StyleIndex = 0;
    int Height = 0;  // pixels
    THtmlTableCells Cells;
};
using THtmlTableRows = QVector<THtmlTableRow>;

QString CssFontWeightToStr(TCssFontWeight Value);
QString CssFontStyleToStr(TCssFontStyle Value);
QString CssTextDecorationToStr(TCssTextDecoration Value);
QString CssHorzAlignToStr(TCssHorzAlign Value);
QString CssVertAlignToStr(TCssVertAlign Value);
QString CssHorzAlignToFlex(TCssHorzAlign Value);
QString CssVertAlignToFlex(TCssVertAlign Value);
QString CssPositionToStr(TCssPosition Value);
// Empty for cbsNone.
QString CssBorderStyleToStr(TCssBorderStyle Value);

// Every field but ZIndex, which no style text uses.
bool SameCssStyle(const TCssStyle& A, const TCssStyle& B);
// A hash of the fields SameCssStyle compares: styles that are the same hash alike.
size_t qHash(const TCssStyle& Style, size_t Seed = 0);

QString GetCssTextStyleText(const TCssTextStyle& TextStyle, const QString& Sep);
QString GetCssBorderText(const TCssCellBorderStyle& Border);
QString GetCssStyleText(const TCssStyle& Style, THtmlDocumentLayout Layout, const QString& Sep);
QString GetCssStyleSheet(const TCssStyles& Styles, THtmlDocumentLayout Layout, const QString& LineSep,
                         const QString& Indent, const QString& BlockSep, float HTMLVer);

QString GetHtmlDivsText(const THtmlDivs& Divs, const TCssStyles& Styles, const QString& Sep);
QString GetHtmlTableCellText(const THtmlTableCell& Cell);
QString GetHtmlTableRowText(const THtmlTableRow& Row);
QString GetHtmlTableRowsText(const THtmlTableRows& Rows, const QString& Sep);
// The same texts appended to Out, one division's line at a time: an export builds
// each page's text in one buffer that keeps its room from page to page.
void AppendHtmlDivText(QString& Out, const THtmlDiv& Div, const TCssStyles& Styles, const QString& Sep);
void AppendHtmlTableCellText(QString& Out, const THtmlTableCell& Cell);
void AppendHtmlTableRowText(QString& Out, const THtmlTableRow& Row);
void AppendHtmlTableRowsText(QString& Out, const THtmlTableRows& Rows, const QString& Sep);

// CR LF, then a lone CR, then a lone LF become "<br>"; a text without them is returned
// as it is (taken by value: a caller's temporary passes through without a copy).
QString LineBreaksToHtml(QString S);
// "&", "<", ">" and the double quote, in that order; a text without them is returned as
// it is (taken by value, as above).
QString HtmlEscape(QString S);
// Blanks removed, trimmed, one leading "#" dropped; empty gives white (black for text).
QString HtmlBackgroundColorHex(const QString& S);
QString HtmlTextColorHex(const QString& S);
