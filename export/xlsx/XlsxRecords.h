#pragma once
// The records the XLSX writer's units share with the document (xrXlsx.h) and with each
// other: cells, sheets and names, ranges, styles and pictures, and the routines that
// turn them into the text of the parts. The units include this header, never the
// document's, so that the document is built on them and not the other way round.

#include "platform/graphics/Graphics.h"
#include "platform/rtl/Colors.h"
#include "platform/rtl/rtlDateTime.h"

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

// ---- routines ---------------------------------------------------------------------

// Text for XML: characters XML 1.0 forbids are dropped (controls below 32 but TAB,
// LF and CR; U+FFFE, U+FFFF; unpaired surrogates), then "&", "<", ">" and, with
// EscapeQuotes, the double quote become entities.
QString XmlEscape(const QString& S, bool EscapeQuotes);
// "B3" for row 2, column 1 (both 0-based); with Absolute "$B$3".
QString XlsxCellRef(int Row, int Col, bool Absolute);
// The letters of a 1-based column number ("A", "Z", "AA", ... "XFD"); empty outside 1-16384.
QString XlsxColumnName(int N);
// "A1:C4" with the corners put in order; a single cell is never absolute; empty
// when a corner lies outside the sheet.
QString XlsxRangeRef(int Row1, int Col1, int Row2, int Col2, bool Absolute);
// A column width in characters for a width in pixels.
float XlsxColumnWidth(int Pixels);
// The general text of X with up to 15 significant digits and "." as the decimal point.
QString XlsxFloatToStr(double X);
// A local date and time as W3C text in UTC: "2026-12-14T13:05:09Z".
QString XlsxDateTimeToW3C(rtl::TDateTime T);
// The SpreadsheetML paper-size number of a paper name (without letter case); 0 when unknown.
int XlsxPaperSize(const QString& Name);
// "FFRRGGBB" of a colour, system colours resolved.
QString XlsxColor(rtl::TColor Color);
// Removes the private folders that documents of runs that were killed left in the
// temporary folder, where their records prove them this program's and their makers
// gone (RemoveAbandonedProcessFolders, platform/output/WorkingFolder.h); returns how
// many.
int RemoveAbandonedXlsxTempFolders();

// ---- cells, sheets and names ------------------------------------------------------

enum TxlsxDataType { xdtNone, xdtText, xdtInlineText, xdtInt, xdtFloat, xdtBoolean, xdtDate };

struct TXlsxSheet {
    QString Name;
    int PaperSize = 9;
    bool IsLandscape = false;
    float LeftMargin = 0, RightMargin = 0, TopMargin = 0, BottomMargin = 0;  // inches
    int FirstDataRow = 0;  // 0-based row of the auto-filter
};

struct TXlsxDefinedRange {
    QString Name;
    QString SheetName;
    int Row1 = 0, Col1 = 0, Row2 = 0, Col2 = 0;  // 0-based
};

// Sorts defined names by Name without letter case; equal names keep their order.
void SortDefinedRanges(std::vector<TXlsxDefinedRange>& Ranges);

struct TXlsxColSetting {
    int StartIndex = 0, EndIndex = 0;  // 1-based columns
    float Width = 0;
    int ActualMaxCharWidth = 0;        // what the sheet's width is written from
    bool CustomWidth = false;
    static TXlsxColSetting Create(int StartIndex, int EndIndex, int Width, int ActualMaxCharWidth, bool CustomWidth);
};

// The row being built: its cell elements as finished UTF-8 text, so a row costs one
// growing buffer and no object per cell.
struct TXlsxRow {
    int r = -1;  // 0-based
    int Height = 0, MaxHeight = 0;  // points
    bool CustomHeight = false;
    std::string Data;
};

struct TXlsxHyperlink {
    QString Ref;
    QString URL;
};

struct TXlsxMergedRange {
    int Row1 = 0, Col1 = 0, Row2 = 0, Col2 = 0;  // 0-based
};

// ---- styles -----------------------------------------------------------------------

enum TXlsxCellBorderStyle : std::uint8_t {
    xcbsNone, xcbsThin, xcbsMedium, xcbsThick, xcbsDotted, xcbsDashed, xcbsDashDot, xcbsDashDotDot,
    xcbsDouble, xcbsHair, xcbsMediumDashDot, xcbsMediumDashDotDot, xcbsMediumDashed, xcbsSlantedDashDot
};
enum TXlsxHorzAlignment { xhaLeft, xhaRight, xhaCenter };
enum TXlsxVertAlignment { xvaBottom, xvaTop, xvaCenter };

QString XlsxBorderStyleName(TXlsxCellBorderStyle Style);
QString XlsxHorzAlignmentName(TXlsxHorzAlignment Align);
QString XlsxVertAlignmentName(TXlsxVertAlignment Align);

struct TXlsxFontStyle {
    QString Name;
    int Size = 0;  // points
    bool Bold = false, Italic = false, Underline = false, Strikeout = false;
    rtl::TColor Color = rtl::clNone;
    // Style: the platform's font style bits (rtl::fsBold and the rest).
    static TXlsxFontStyle Create(const QString& Name, int Size, rtl::TFontStyles Style, rtl::TColor Color);
};

struct TXlsxFillStyle {
    rtl::TColor Color = rtl::clNone;
    static TXlsxFillStyle Create(rtl::TColor Color);
};

struct TXlsxBorderStyle {
    TXlsxCellBorderStyle LeftStyle = xcbsNone, RightStyle = xcbsNone, TopStyle = xcbsNone, BottomStyle = xcbsNone;
    rtl::TColor LeftColor = rtl::clNone, RightColor = rtl::clNone, TopColor = rtl::clNone, BottomColor = rtl::clNone;
    static TXlsxBorderStyle Create(TXlsxCellBorderStyle LeftStyle, TXlsxCellBorderStyle RightStyle,
                                   TXlsxCellBorderStyle TopStyle, TXlsxCellBorderStyle BottomStyle,
                                   rtl::TColor LeftColor, rtl::TColor RightColor, rtl::TColor TopColor,
                                   rtl::TColor BottomColor);
};

struct TxlsxNumberStyle {
    int PredefinedID = 0;  // a built-in number format id; 0 for a mask of our own
    QString Mask;
    static TxlsxNumberStyle Create(int PredefinedID, const QString& Mask);
};

struct TXlsxCellAlignment {
    TXlsxHorzAlignment Horz = xhaLeft;
    TXlsxVertAlignment Vert = xvaBottom;
    int Rotation = 0;  // degrees, 0-359
    bool WrapText = false;
    static TXlsxCellAlignment Create(TXlsxHorzAlignment Horz, TXlsxVertAlignment Vert, int Rotation, bool WrapText);
    bool operator==(const TXlsxCellAlignment&) const = default;
};

// The parts of a cell format AddStyle takes from its arguments; the others stay the
// defaults.
struct TXlsxUsedParts {
    bool Font = false;
    bool Fill = false;
    bool Border = false;
    bool NumberFormat = false;
};

struct TXlsxStyle {
    int NumberFormatIndex = 0;
    int FontIndex = 0;
    int FillIndex = 0;
    int BorderIndex = 0;
    TXlsxCellAlignment Alignment;
};

// ---- pictures ---------------------------------------------------------------------

enum TXlsxImageAnchor { xiaAbsoluteAnchor, xiaOneCellAnchor, xiaTwoCellAnchor };

// One picture anchored on a sheet, written into its sheet's drawing as it comes.
// Identical pictures share one media file: its name counts the distinct pictures.
struct TXlsxMedia {
    QString Name;      // "Image" + the 1-based number of its media file
    QString FileName;  // in xl/media
    int SheetNum = 0;
    int DrawingNum = 0;  // 1-based drawing part
    int Row1 = 0, Col1 = 0, Row2 = 0, Col2 = 0;
    int Width = 0, Height = 0;  // pixels
    TXlsxImageAnchor Anchor = xiaOneCellAnchor;
};
