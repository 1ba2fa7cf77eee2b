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

#include "export/xlsx/XlsxRecords.h"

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
