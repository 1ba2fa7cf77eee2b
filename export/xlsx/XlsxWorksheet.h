#pragma once
// Internal to the XLSX writer (and its tests): a worksheet. Its rows stream through
// a memory buffer into a row file while it is open; closing it writes the sheet part
// around them, with its columns, merged ranges, hyperlinks and page set-up, and its
// relationships.

#include "export/xlsx/XlsxRecords.h"

#include <QString>
#include <memory>
#include <string>
#include <vector>

namespace rtl {
class TScratchFile;
} // namespace rtl

namespace xlsx {

class TPackage;
class TSharedStringTable;

// The cut and escaped form of a cell text (32,767 characters at most, no broken
// entity or surrogate pair at the end); a raw text is only cut.
QString PrepareCellText(const QString& Text, bool UseRawData);

struct TWorksheetOptions {
    bool UseMemoryStream = true;
    int MemoryStreamFlushSize = 16384;
    int RowBufferSize = 16384;
    bool UseRawData = false;
    bool AutoFilterAll = false;
};

// The cells used, 0-based, -1 while none: the document keeps one for all its sheets.
struct TUsedRange {
    int MinCol = -1, MaxCol = -1, MinRow = -1, MaxRow = -1;
    // "A1" while nothing is used.
    QString Ref() const;
};

class TWorksheet {
public:
    // Number is 1-based. Text cells go to Strings, or inline when there is none; the
    // cells written widen Used.
    TWorksheet(TPackage& Package, int Number, const TXlsxSheet& Sheet, const TWorksheetOptions& Options,
               TSharedStringTable* Strings, TUsedRange& Used);
    ~TWorksheet();
    TWorksheet(const TWorksheet&) = delete;
    TWorksheet& operator=(const TWorksheet&) = delete;

    int Number() const { return number_; }
    const TXlsxSheet& Sheet() const { return sheet_; }
    bool IsOpen() const { return open_; }
    // The 0-based row and column of the last row and cell added; -1 before the first.
    int Row() const { return row_; }
    int Col() const { return col_; }
    // The merged ranges added so far; the range of that number while it is among
    // the newest, which the sheet keeps at hand (a page's ranges), else none.
    int MergedCount() const { return mergedCount_; }
    const TXlsxMergedRange* MergedCell(int Index) const;

    int AddRow(int Height, bool CustomHeight);
    // The next cell of the row (a row is begun when there is none); an empty value
    // without a format only moves on. Returns the cell's column.
    int AddCell(const QString& DataVal, TxlsxDataType DataType, int StyleIndex, int RowHeight, const QString& URL);
    // -1 when the range overlaps one added before.
    int AddMergedCell(int Row1, int Col1, int Row2, int Col2);
    void AddColSetting(const TXlsxColSetting& Setting);
    // Writes the sheet's part and, when it has hyperlinks or a drawing, its
    // relationships; Drawing is the number of its drawing part (0 for none).
    void Close(int Drawing);

private:
    void writeRowBytes(const char* data, std::size_t size);
    void flushMemoryStream();
    void closeRow();
    bool mergeOverlaps(int row1, int col1, int row2, int col2) const;
    bool overlapsForgotten(int top, int left, int bottom, int right) const;
    void forgetOlderMerges();
    template <typename Visit>
    void forEachSpooled(int count, Visit visit) const;

    TPackage& package_;
    int number_;
    TXlsxSheet sheet_;
    TWorksheetOptions options_;
    TSharedStringTable* strings_;
    TUsedRange& used_;
    bool open_ = true;
    std::unique_ptr<rtl::TScratchFile> rowFile_;
    std::string memoryStream_;
    bool memoryStreamOpen_ = false;
    int col_ = -1, row_ = -1;
    TXlsxRow currentRow_;
    std::vector<TXlsxHyperlink> hyperlinks_;
    std::vector<TXlsxColSetting> colSettings_;
    // Every merged range goes to a scratch file as it comes; memory keeps the newest
    // (from number firstKept_ on), so that a sheet of a million rows holds no
    // million ranges. Ranges mostly come in row order: one that reaches up to a
    // forgotten range's rows (its top at most forgottenBottom_) is checked against
    // the file as well.
    std::unique_ptr<rtl::TScratchFile> mergeSpool_;
    int mergedCount_ = 0;
    int firstKept_ = 0;
    long long forgottenBottom_ = -1;
    std::vector<TXlsxMergedRange> mergedCells_;
    // The kept ranges by their top row (positions in mergedCells_), with the tallest
    // range's height: an overlap check looks at a window of rows, not at every range.
    std::vector<int> mergesByTop_;
    int tallestMerge_ = 0;
};

} // namespace xlsx
