#pragma once
// The XLSX package writer: an Office Open XML spreadsheet (SpreadsheetML) written in
// one forward pass with flat memory. Every part goes into a private temporary
// folder as a file, the rows of the open sheet stream through a memory buffer into a
// row file, and at the end the folder is zipped into the target. It knows nothing of
// reports: the XLSX exporter feeds it sheets, rows, cells, formats, merged ranges,
// column widths and pictures. One unit per part of the package, each with its own
// header: the workbook and its properties (XlsxWorkbook), a worksheet
// (XlsxWorksheet), the shared strings (XlsxSharedStrings), the styles (XlsxStyles),
// the media and drawings (XlsxDrawings), the content types and relationships
// (XlsxRelationships), the package's folder and zip (XlsxPackage); XlsxXml builds
// their text. The document only ties them together.

#include "platform/graphics/Graphics.h"
#include "platform/rtl/Colors.h"
#include "platform/rtl/rtlDateTime.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace xlsx {
class TDrawings;
class TPackage;
class TSharedStringTable;
class TStyles;
class TWorksheet;
struct TUsedRange;
} // namespace xlsx

namespace rtl {
class TBitmap;
class TPicture;
class TStream;
} // namespace rtl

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
// Removes a folder with everything in it; links are removed, never followed.
void DeleteFolderTree(const QString& Folder);
// Removes the private folders of documents whose process no longer exists (a run
// that was killed) from the temporary folder; returns how many. Each document's own
// folder carries its process's number for this.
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

// ---- the document -----------------------------------------------------------------

class TxrXlsxDocument {
public:
    TxrXlsxDocument();
    ~TxrXlsxDocument();
    TxrXlsxDocument(const TxrXlsxDocument&) = delete;
    TxrXlsxDocument& operator=(const TxrXlsxDocument&) = delete;

    const QString& FileName() const { return fileName_; }
    void SetFileName(const QString& Value) { fileName_ = Value; }
    // The package goes into Output when one is given (its owner puts it in place, and
    // FileName only names it in messages); else into a new file that replaces FileName
    // once complete.
    void SetOutput(rtl::TStream* Output) { output_ = Output; }
    // A caller's folder is kept, and its other files go into the package; without
    // one the document makes a private folder and removes it when it goes.
    const QString& TempFolder() const { return tempFolder_; }
    void SetTempFolder(const QString& Value) { tempFolder_ = Value; }
    const QString& Creator() const { return creator_; }
    void SetCreator(const QString& Value) { creator_ = Value; }
    const QString& LastModifiedBy() const { return lastModifiedBy_; }
    void SetLastModifiedBy(const QString& Value) { lastModifiedBy_ = Value; }
    const QString& Company() const { return company_; }
    void SetCompany(const QString& Value) { company_ = Value; }
    const QString& AppVersion() const { return appVersion_; }
    // Stored as major.minor: "." after the first dropped, ".0" added, four digits after the point.
    void SetAppVersion(const QString& Value);
    bool UseSharedStrings() const { return useSharedStrings_; }
    void SetUseSharedStrings(bool Value) { useSharedStrings_ = Value; }
    bool UseMemoryStream() const { return useMemoryStream_; }
    void SetUseMemoryStream(bool Value) { useMemoryStream_ = Value; }
    int MemoryStreamFlushSize() const { return memoryStreamFlushSize_; }
    void SetMemoryStreamFlushSize(int Value) { memoryStreamFlushSize_ = Value; }
    bool UseRawData() const { return useRawData_; }
    void SetUseRawData(bool Value) { useRawData_ = Value; }
    bool AutoFilterAll() const { return autoFilterAll_; }
    void SetAutoFilterAll(bool Value) { autoFilterAll_ = Value; }
    int RowBufferSize() const { return rowBufferSize_; }
    void SetRowBufferSize(int Value) { rowBufferSize_ = Value; }
    // The open sheet's merged range of a number while the sheet keeps it at hand (the
    // newest, many pages' worth), else none.
    const TXlsxMergedRange* SheetMergedCell(int Index) const;
    const std::vector<TXlsxDefinedRange>& DefinedRages() const { return definedRanges_; }
    const std::vector<TXlsxSheet>& Sheets() const { return sheets_; }
    int Col() const;
    int Row() const;
    // Every part and media file made so far, in the order made.
    const QStringList& Files() const;

    void WriteHeader();
    void AddSheet(const QString& SheetName, int PaperSize, bool IsLandscape, float LeftMargin, float RightMargin,
                  float TopMargin, float BottomMargin);
    int AddRow(int Height, bool CustomHeight);
    int AddColData(const QString& DataVal, TxlsxDataType DataType, int StyleIndex, int RowHeight,
                   const QString& URL = QString());
    int AddMergedCell(int Row1, int Col1, int Row2, int Col2);
    void AddColSetting(const TXlsxColSetting& Setting);
    void AddRange(const QString& RangeName, const QString& SheetName, int Row1, int Col1, int Row2, int Col2);
    int AddImage(const rtl::TPicture* Graphic, int Col, int Row, int ImageWidth, int ImageHeight);
    int AddImage(const rtl::TBitmap* Graphic, int Col, int Row, int ImageWidth, int ImageHeight);
    void WriteFooter();

    // Cell formats; the index goes into a cell's StyleIndex (0: none).
    int AddStyle(const TXlsxUsedParts& Used, const TXlsxFontStyle& FontStyle, const TXlsxFillStyle& FillStyle,
                 const TXlsxBorderStyle& BorderStyle, const TxlsxNumberStyle& NumberStyle,
                 const TXlsxCellAlignment& Alignment);
    int ChangeBorderStyle(int StyleIndex, const TXlsxBorderStyle& NewStyle);
    int ChangeFillStyle(int StyleIndex, const TXlsxFillStyle& NewStyle);
    TXlsxBorderStyle GetBorderStyle(int StyleIndex) const;
    TXlsxFillStyle GetFillStyle(int StyleIndex) const;

    static bool SameFontStyle(const TXlsxFontStyle& A, const TXlsxFontStyle& B);
    static bool SameFillStyle(const TXlsxFillStyle& A, const TXlsxFillStyle& B);
    static bool SameBorderStyle(const TXlsxBorderStyle& A, const TXlsxBorderStyle& B);
    static bool SameNumberStyle(const TxlsxNumberStyle& A, const TxlsxNumberStyle& B);
    static TXlsxFontStyle DefaultFontStyle();
    static TXlsxFillStyle DefaultFillStyle();
    static TXlsxBorderStyle DefaultBorderStyle();
    static TxlsxNumberStyle DefaultNumberStyle();

    // The cut and escaped form of a cell text (32,767 characters at most, no broken
    // entity or surrogate pair at the end).
    QString PrepareCellText(const QString& Text) const;

private:
    void closeSheet();
    // Anchors the media file at the cell with the given size, or its own when both are 0.
    int addPicture(const QString& file, int col, int row, int width, int height, int ownWidth, int ownHeight);

    QString fileName_;
    rtl::TStream* output_ = nullptr;
    QString tempFolder_;
    QString creator_, lastModifiedBy_;
    rtl::TDateTime created_ = 0, modified_ = 0;
    bool useSharedStrings_ = false;
    bool useMemoryStream_ = true;
    int memoryStreamFlushSize_ = 16384;
    bool useRawData_ = false;
    QString company_;
    QString appVersion_ = QStringLiteral("1.0");
    bool autoFilterAll_ = false;
    int rowBufferSize_ = 16384;
    std::unique_ptr<xlsx::TPackage> package_;
    std::vector<TXlsxSheet> sheets_;
    // The open sheet, or the last one once closed (its row and column stay).
    std::unique_ptr<xlsx::TWorksheet> sheet_;
    std::unique_ptr<xlsx::TUsedRange> used_;
    std::unique_ptr<xlsx::TSharedStringTable> sharedStrings_;
    std::unique_ptr<xlsx::TStyles> styles_;
    std::unique_ptr<xlsx::TDrawings> drawings_;
    std::vector<TXlsxDefinedRange> definedRanges_;
};
