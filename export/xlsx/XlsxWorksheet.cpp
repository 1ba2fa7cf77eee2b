// A worksheet of the XLSX package: its rows stream through a memory buffer into a row
// file while the sheet is open; closing it writes the sheet part around them, with its
// columns, merged ranges, hyperlinks and page setup.

#include "export/xlsx/XlsxWorksheet.h"

#include "export/xlsx/XlsxPackage.h"
#include "export/xlsx/XlsxRelationships.h"
#include "export/xlsx/XlsxSharedStrings.h"
#include "export/xlsx/XlsxXml.h"

#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStrUtils.h"
#include "platform/rtl/rtlStreams.h"
#include "platform/rtl/rtlScratchFile.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// The longest text a cell holds.
constexpr int kMaxCellText = 32767;
// The merged ranges a sheet keeps at hand: many pages' worth.
constexpr std::size_t kKeptMerges = std::size_t(1) << 16;

// The corners of a range may come in either order, so its top is the smaller row. The sorted list
// of merges and the searches in it all use this value and must agree on it.
int topOf(const TXlsxMergedRange& m)
{
    return std::min(m.Row1, m.Row2);
}

} // namespace

// From 13 pixels on, the first 12 count as 0.67 and every 6 more add 1: 72 pixels give 60 / 6 +
// 0.67 = 10.67. Narrower columns stay at 0.67, so the result cannot reach zero or go below it.
float XlsxColumnWidth(int Pixels)
{
    if (Pixels < 13)
        return 0.67f;
    return static_cast<float>((Pixels - 12) / 6.0 + 0.67);
}

// Compares the whole name without regard to case, against up to two spellings per paper: "a4"
// gives 9, "Envelope DL" and "DL Envelope" both give 27. An unknown name gives 0.
int XlsxPaperSize(const QString& Name)
{
    struct Paper {
        int number;
        const char* names[2];
    };
    static const Paper papers[] = {
        {1, {"Letter", nullptr}}, {2, {"Letter Small", nullptr}}, {3, {"Tabloid", nullptr}},
        {4, {"Ledger", nullptr}}, {5, {"Legal", nullptr}}, {6, {"Statement", nullptr}},
        {7, {"Executive", nullptr}}, {8, {"A3", nullptr}}, {9, {"A4", nullptr}},
        {10, {"A4 small", nullptr}}, {11, {"A5", nullptr}}, {12, {"B4", nullptr}},
        {13, {"B5", nullptr}}, {14, {"Folio", nullptr}}, {15, {"Quarto", nullptr}},
        {16, {"10x14", nullptr}}, {17, {"10x17", nullptr}}, {18, {"Note", nullptr}},
        {19, {"#9 Envelope", "Envelope #9"}}, {20, {"#10 Envelope", "Envelope #10"}},
        {21, {"#11 Envelope", "Envelope #11"}}, {22, {"#12 Envelope", "Envelope #12"}},
        {23, {"#14 Envelope", "Envelope #14"}}, {24, {"C Size Sheet", "C Sheet"}},
        {25, {"D Size Sheet", "D Sheet"}}, {26, {"E Size Sheet", "E Sheet"}},
        {27, {"DL Envelope", "Envelope DL"}}, {28, {"C5 Envelope", "Envelope C5"}},
        {29, {"C3 Envelope", "Envelope C3"}}, {30, {"C4 Envelope", "Envelope C4"}},
        {31, {"C6 Envelope", "Envelope C6"}}, {32, {"C65 Envelope", "Envelope C65"}},
        {33, {"B4 Envelope", "Envelope B4"}}, {34, {"B5 Envelope", "Envelope B5"}},
        {35, {"B6 Envelope", "Envelope B6"}}, {36, {"Italy Envelope", "Envelope Invite"}},
        {37, {"Monarch Envelope", "Envelope Monarch"}}, {38, {"6 3/4 Envelope", "Envelope 6 3/4"}},
        {39, {"US Standard Fanfold", "US Std Fanfold"}}, {40, {"German Std. Fanfold", "German Std Fanfold"}},
        {41, {"German Legal Fanfold", nullptr}},
    };
    for (const Paper& p : papers)
        for (const char* name : p.names)
            if (name && Name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return p.number;
    return 0;
}

TXlsxColSetting TXlsxColSetting::Create(int StartIndex, int EndIndex, int Width, int ActualMaxCharWidth,
                                        bool CustomWidth)
{
    TXlsxColSetting s;
    s.StartIndex = StartIndex;
    s.EndIndex = EndIndex;
    s.Width = static_cast<float>(Width);
    s.ActualMaxCharWidth = ActualMaxCharWidth;
    s.CustomWidth = CustomWidth;
    return s;
}

namespace xlsx {

QString TUsedRange::Ref() const
{
    // The bounds start at -1 and move when AddRow and AddCell are called; while all four are still
    // -1 the sheet is empty and its dimension is given as the single cell A1.
    if (MinRow == -1 && MinCol == -1 && MaxRow == -1 && MaxCol == -1)
        return QStringLiteral("A1");
    return XlsxRangeRef(MinRow, MinCol, MaxRow, MaxCol, false);
}

TWorksheet::TWorksheet(TPackage& Package, int Number, const TXlsxSheet& Sheet, const TWorksheetOptions& Options,
                       TSharedStringTable* Strings, TUsedRange& Used)
    : package_(Package), number_(Number), sheet_(Sheet), options_(Options), strings_(Strings), used_(Used)
{
    // A scratch file without a name: no part of the package, and nothing is left of it.
    rowFile_ = std::make_unique<rtl::TScratchFile>();
    // With the option set, row text gathers in memory first; without it, every piece goes straight
    // to the row file.
    memoryStreamOpen_ = options_.UseMemoryStream;
}

TWorksheet::~TWorksheet() = default;

void TWorksheet::writeRowBytes(const char* data, std::size_t size)
{
    if (memoryStreamOpen_) {
        memoryStream_.append(data, size);
        // The lower bound of 1 matters for a zero or negative setting: it makes each non-empty
        // write flush at once, where a negative number turned into size_t would become huge and
        // hold the rows in memory until Close.
        if (memoryStream_.size() >= static_cast<std::size_t>(std::max(1, options_.MemoryStreamFlushSize)))
            flushMemoryStream();
    } else {
        writeBytes(*rowFile_, data, size);
    }
}

void TWorksheet::flushMemoryStream()
{
    writeBytes(*rowFile_, memoryStream_.data(), memoryStream_.size());
    memoryStream_.clear();
}

// Starts a row and returns its zero-based index. The row before it is written now and not earlier,
// because its height stands in the start tag and each cell added could still raise it. Until then
// the cells' text gathers in currentRow_. A height of zero or less becomes 1.
int TWorksheet::AddRow(int Height, bool CustomHeight)
{
    if (row_ >= 0)
        closeRow();
    ++row_;
    col_ = -1;
    currentRow_.r = row_;
    currentRow_.Height = Height > 0 ? Height : 1;
    currentRow_.MaxHeight = currentRow_.Height;
    currentRow_.CustomHeight = CustomHeight;
    currentRow_.Data.clear();
    currentRow_.Data.reserve(static_cast<std::size_t>(std::max(0, options_.RowBufferSize)));
    if (used_.MinRow == -1)
        used_.MinRow = 0;
    used_.MaxRow = std::max(used_.MaxRow, row_);
    return row_;
}

// The limit applies to the escaped text, so entities count in full: 8000 "&" grow to 40000
// characters, are cut at 32767 in the middle of an entity and end at 32765, which is 6553 whole
// "&amp;". With UseRawData the text is taken as escaped already, but it is cut in the same way.
QString PrepareCellText(const QString& Text, bool UseRawData)
{
    if (!UseRawData && Text.size() <= kMaxCellText && plainLength(Text, false) == Text.size())
        return Text;
    QString text = UseRawData ? Text : XmlEscape(Text, false);
    if (text.size() > kMaxCellText) {
        // Never leave half of a surrogate pair at the end.
        text.truncate(isHighSurrogate(text[kMaxCellText - 1].unicode()) ? kMaxCellText - 1 : kMaxCellText);
        // The cut may fall inside an entity, and half of one would make the XML malformed. An "&"
        // close to the end with no ";" after it is removed with what follows. A five-character
        // "&amp;" that starts at 32762 just fits and stays.
        const qsizetype amp = text.lastIndexOf(u'&');
        if (amp > kMaxCellText - 5 && text.indexOf(u';', amp) < 0)
            text.truncate(amp);
    }
    return text;
}

// Adds the next cell of the current row and returns its zero-based column, opening a first row if
// there is none. An empty value without a style writes no element, but it still takes its column,
// so the cells after it keep their places. Its link is not recorded either, while its height still
// counts for the row.
int TWorksheet::AddCell(const QString& DataVal, TxlsxDataType DataType, int StyleIndex, int RowHeight,
                        const QString& URL)
{
    if (row_ == -1)
        AddRow(0, false);
    ++col_;
    if (!DataVal.isEmpty() || StyleIndex > 0) {
        // Without a shared string table there is no index to refer to, so the text is stored in
        // the cell itself.
        if (DataType == xdtText && !strings_)
            DataType = xdtInlineText;
        // The element's start is built in place: a sheet has millions of cells.
        char head[96];
        // The buffer has to hold the whole start of the element and, for a shared string, also the
        // index and the closing tags. Check its size before adding an attribute.
        char* p = putText(head, "<c r=\"");
        p = putColumnLetters(p, col_);
        // Rows count from 0 here and from 1 in the file: row 0, column 0 is written as A1.
        p = putNumber(p, qint64(row_) + 1);
        *p++ = '"';
        if (StyleIndex > 0) {
            p = putNumber(putText(p, " s=\""), StyleIndex);
            *p++ = '"';
        }
        static constexpr std::string_view types[] = {
            "", " t=\"s\"", " t=\"inlineStr\"", " t=\"n\"", " t=\"n\"", " t=\"b\"", " t=\"d\""};
        // The table is indexed by the data type's value, so its entries must stay in the order of
        // that enumeration.
        p = putText(p, types[DataType]);
        std::string& out = currentRow_.Data;
        if (DataType == xdtText) {
            p = putText(p, "><v>");
            p = putNumber(p, strings_->Use(PrepareCellText(DataVal, options_.UseRawData)));
            out.append(head, putText(p, "</v></c>"));
        } else if (DataType == xdtInlineText) {
            out.append(head, putText(p, "><is>"));
            // Short texts cannot reach the cut even when every character becomes an entity.
            if (!options_.UseRawData && DataVal.size() <= kMaxCellText / 6) {
                // At most 32767 / 6 = 5461 characters come this way, and at six characters each
                // they make 32766. Spaces at either edge need xml:space="preserve", or a reader
                // may drop them.
                const bool edges = !DataVal.isEmpty() && (DataVal.front().isSpace() || DataVal.back().isSpace());
                out += edges ? "<t xml:space=\"preserve\">" : "<t>";
                appendEscaped(out, DataVal, false);
                out += "</t>";
            } else {
                XmlWriter cell;
                // The writer borrows the row's buffer and appends to it, which saves copying the
                // cell's text. The second swap must follow, or the row would lose all the cells
                // gathered so far.
                cell.out.swap(out);
                cell.textElement(PrepareCellText(DataVal, options_.UseRawData));
                out.swap(cell.out);
            }
            out += "</is></c>";
        } else if (DataVal.isEmpty()) {
            // A formatted cell without a value has no value element.
            out.append(head, putText(p, "/>"));
        } else {
            out.append(head, putText(p, "><v>"));
            // The value is written as it stands, so it must already have the form its type asks
            // for, such as 1 or 0 for a boolean.
            appendUtf8(out, DataVal);
            out += "</v></c>";
        }
        if (!URL.isEmpty())
            hyperlinks_.push_back({XlsxCellRef(row_, col_, false), URL});
    }
    currentRow_.MaxHeight = std::max(currentRow_.MaxHeight, RowHeight);
    if (used_.MinCol == -1)
        used_.MinCol = 0;
    used_.MaxCol = std::max(used_.MaxCol, col_);
    return col_;
}

// Writes the finished row. A cell taller than the row raises the height and marks it as custom: a
// row added with height 0 starts at 1, and a cell of 20 makes it ht="20" customHeight="1". AddRow
// and Close call this once for each row; a second call would write the row again without its
// cells.
void TWorksheet::closeRow()
{
    if (currentRow_.Height < currentRow_.MaxHeight) {
        currentRow_.Height = currentRow_.MaxHeight;
        currentRow_.CustomHeight = true;
    }
    std::string head = "<row r=\"";
    appendNumber(head, qint64(currentRow_.r) + 1);
    head += '"';
    if (currentRow_.CustomHeight)
        head += " customHeight=\"1\"";
    if (currentRow_.Height > 0) {
        head += " ht=\"";
        appendNumber(head, currentRow_.Height);
        head += '"';
    }
    head += '>';
    writeRowBytes(head.data(), head.size());
    writeRowBytes(currentRow_.Data.data(), currentRow_.Data.size());
    writeRowBytes("</row>", 6);
    currentRow_.Data.clear();
}

// Tells whether the range shares a cell with an earlier one; the edges count as part of a range.
// It looks through the kept ranges first and reads the scratch file when the range starts no lower
// than the bottom of the forgotten ones.
bool TWorksheet::mergeOverlaps(int row1, int col1, int row2, int col2) const
{
    const int top = std::min(row1, row2), bottom = std::max(row1, row2);
    const int left = std::min(col1, col2), right = std::max(col1, col2);
    // No range reaches more than tallestMerge_ rows below its top, so those starting higher cannot
    // touch this one. With a tallest of 3 and a top of 10 the search begins at row 7, as a range
    // from row 6 ends at row 9 at the latest.
    const long long from = static_cast<long long>(top) - tallestMerge_;
    auto it = std::lower_bound(mergesByTop_.begin(), mergesByTop_.end(), from, [&](int index, long long row) {
        return topOf(mergedCells_[static_cast<std::size_t>(index)]) < row;
    });
    for (; it != mergesByTop_.end(); ++it) {
        const TXlsxMergedRange& m = mergedCells_[static_cast<std::size_t>(*it)];
        // The list is sorted by top row, so all later ranges start below this one too.
        if (topOf(m) > bottom)
            break;
        if (std::max(m.Row1, m.Row2) >= top && std::max(m.Col1, m.Col2) >= left && std::min(m.Col1, m.Col2) <= right)
            return true;
    }
    return top <= forgottenBottom_ && overlapsForgotten(top, left, bottom, right);
}

// The first Count ranges of the scratch file, read back in blocks.
template <typename Visit>
void TWorksheet::forEachSpooled(int count, Visit visit) const
{
    std::vector<TXlsxMergedRange> block(std::size_t(1) << 12);
    for (int done = 0; done < count;) {
        const int n = std::min(count - done, static_cast<int>(block.size()));
        // A range's place in the file is its index times its size, because AddMergedCell appends
        // each one as raw bytes. The type must therefore stay plain data without pointers. With
        // 10000 ranges the blocks hold 4096, 4096 and 1808; with a count of 0 the file is not
        // touched and need not exist.
        mergeSpool_->ReadAt(qint64(done) * qint64(sizeof(TXlsxMergedRange)), block.data(),
                            qint64(n) * qint64(sizeof(TXlsxMergedRange)));
        for (int i = 0; i < n; ++i)
            visit(block[static_cast<std::size_t>(i)]);
        done += n;
    }
}

bool TWorksheet::overlapsForgotten(int top, int left, int bottom, int right) const
{
    bool overlaps = false;
    forEachSpooled(firstKept_, [&](const TXlsxMergedRange& m) {
        overlaps = overlaps || (std::max(m.Row1, m.Row2) >= top && topOf(m) <= bottom &&
                                std::max(m.Col1, m.Col2) >= left && std::min(m.Col1, m.Col2) <= right);
    });
    return overlaps;
}

// The older half of the kept ranges is let go; the file keeps them.
void TWorksheet::forgetOlderMerges()
{
    // At the limit of 65536 kept ranges this lets 32768 go. Their lowest row is noted before they
    // are erased, since mergeOverlaps uses it to decide whether the file must be read.
    const std::size_t half = mergedCells_.size() / 2;
    for (std::size_t i = 0; i < half; ++i)
        forgottenBottom_ = std::max<long long>(forgottenBottom_, std::max(mergedCells_[i].Row1, mergedCells_[i].Row2));
    mergedCells_.erase(mergedCells_.begin(), mergedCells_.begin() + static_cast<std::ptrdiff_t>(half));
    firstKept_ += static_cast<int>(half);
    // The sorted list holds positions in mergedCells_, which have just moved down by half. Entries
    // of erased ranges go first, then the rest are lowered by the same amount, which keeps their
    // order. tallestMerge_ may stay too high, which just starts a search earlier.
    std::erase_if(mergesByTop_, [&](int position) { return position < static_cast<int>(half); });
    for (int& position : mergesByTop_)
        position -= static_cast<int>(half);
}

// Takes an index returned by AddMergedCell. The -1 of a refused range, an index past the end and a
// range no longer kept all give null. The pointer leads into a vector, so use it before the next
// AddMergedCell or Close.
const TXlsxMergedRange* TWorksheet::MergedCell(int Index) const
{
    if (Index < firstKept_ || Index >= mergedCount_)
        return nullptr;
    return &mergedCells_[static_cast<std::size_t>(Index - firstKept_)];
}

// Refuses a range that overlaps an earlier one: it returns -1 and stores nothing. Otherwise the
// range goes both to the scratch file, from which Close writes them all, and to the kept ones for
// quick checks. The returned index counts all ranges added, so it stays the same when older ones
// are let go.
int TWorksheet::AddMergedCell(int Row1, int Col1, int Row2, int Col2)
{
    if (mergeOverlaps(Row1, Col1, Row2, Col2))
        return -1;
    const TXlsxMergedRange range{Row1, Col1, Row2, Col2};
    if (!mergeSpool_)
        mergeSpool_ = std::make_unique<rtl::TScratchFile>();
    mergeSpool_->WriteBuffer(&range, sizeof range);
    const int index = mergedCount_++;
    const int position = static_cast<int>(mergedCells_.size());
    mergedCells_.push_back(range);
    // Ranges mostly come in row order, so this is nearly always an append.
    const auto at = std::upper_bound(mergesByTop_.begin(), mergesByTop_.end(), topOf(range), [&](int row, int i) {
        return row < topOf(mergedCells_[static_cast<std::size_t>(i)]);
    });
    mergesByTop_.insert(at, position);
    tallestMerge_ = std::max(tallestMerge_, std::abs(Row2 - Row1));
    if (mergedCells_.size() >= kKeptMerges)
        forgetOlderMerges();
    return index;
}

// Close writes the columns in the order of these calls and takes the number of calls, not the
// columns they span, for the width of the auto filter.
void TWorksheet::AddColSetting(const TXlsxColSetting& Setting)
{
    colSettings_.push_back(Setting);
}

// Finishes the sheet: the last row and the buffer go to the row file, then the relationships are
// written, then the sheet part with the rows copied into it. Drawing is 0 for a sheet without one.
// A call after a completed Close does nothing.
void TWorksheet::Close(int Drawing)
{
    if (!open_)
        return;
    if (row_ >= 0)
        closeRow();
    if (memoryStreamOpen_) {
        flushMemoryStream();
        memoryStreamOpen_ = false;
        // Swapping with an empty string gives the buffer's memory back, which clear() need not do.
        std::string().swap(memoryStream_);
    }
    // A full disk shows first when the rows kept behind are written out.
    rowFile_->Flush();
    int drawingId = 0;
    if (!hyperlinks_.empty() || Drawing > 0) {
        // This comes before the sheet part because it also sets drawingId, which the drawing
        // element near the end refers to.
        package_.Write(QStringLiteral("xl/worksheets/_rels/sheet%1.xml.rels").arg(number_),
                       SheetRelationshipsXml(hyperlinks_, Drawing, drawingId));
    }

    const std::unique_ptr<TPartFile> part = package_.Create(QStringLiteral("xl/worksheets/sheet%1.xml").arg(number_));
    XmlWriter& xml = part->Xml;
    xml.declaration();
    // The format fixes the order of the elements inside a worksheet: columns, rows, filter,
    // merges, links, margins, page setup, drawing. Keep it when adding one, or readers may reject
    // the sheet.
    xml.open("worksheet").attr("xmlns", nsMain).attr("xmlns:r", nsR).attr("xmlns:mc", nsMc)
        .attr("mc:Ignorable", "x14ac").attr("xmlns:x14ac", nsX14ac).close();
    xml.open("dimension").attr("ref", used_.Ref()).empty();
    xml.open("sheetViews").close().open("sheetView");
    if (number_ == 1)
        xml.attr("tabSelected", "1");
    xml.attr("workbookViewId", "0").empty().end("sheetViews");
    xml.open("sheetFormatPr").attr("defaultRowHeight", "15").attr("x14ac:dyDescent", "0.25").empty();
    // The columns gather in a writer of their own because every setting may be skipped, and the
    // format does not allow a cols element with nothing in it.
    XmlWriter cols;
    for (const TXlsxColSetting& s : colSettings_) {
        // 10 characters give (70 + 5) / 7, about 10.71, and 0 still give about 0.71. A negative
        // count makes the width negative, and the setting is left out.
        const double w = (s.ActualMaxCharWidth * 7.0 + 5) / 7;
        if (w > 0) {
            cols.open("col").attr("min", s.StartIndex).attr("max", s.EndIndex).attr("width", XlsxFloatToStr(w))
                .attr("customWidth", s.CustomWidth ? "1" : "0").empty();
        }
    }
    if (!cols.out.empty()) {
        xml.open("cols").close();
        xml.out += cols.out;
        xml.end("cols");
    }
    const int colSettingCount = static_cast<int>(colSettings_.size());
    colSettings_.clear();
    xml.open("sheetData").close();
    // The text written so far must reach the part before the rows, which WriteBytes adds directly.
    part->Flush();

    // The rows, copied in fixed blocks: the row file is never read whole.
    {
        std::string block(1 << 16, '\0');
        const qint64 size = rowFile_->Size();
        for (qint64 at = 0; at < size;) {
            const qint64 count = std::min<qint64>(qint64(block.size()), size - at);
            rowFile_->ReadAt(at, block.data(), count);
            part->WriteBytes(block.data(), static_cast<std::size_t>(count));
            at += count;
        }
    }
    xml.end("sheetData");
    // FirstDataRow counts from 0 and the file from 1. The sum is made in a wider type so that the
    // largest int cannot overflow; a negative row gives no filter.
    const long long filterRow = static_cast<long long>(sheet_.FirstDataRow) + 1;
    if (options_.AutoFilterAll && filterRow >= 1 && filterRow <= 999999) {
        xml.open("autoFilter")
            .attr("ref", QStringLiteral("A%1:%2%1").arg(filterRow).arg(XlsxColumnName(colSettingCount)))
            .empty();
    }
    if (mergedCount_ > 0) {
        xml.open("mergeCells").attr("count", static_cast<long long>(mergedCount_)).close();
        // The ranges are read from the scratch file because memory may hold just the newer ones.
        forEachSpooled(mergedCount_, [&](const TXlsxMergedRange& m) {
            xml.open("mergeCell").attr("ref", XlsxRangeRef(m.Row1, m.Col1, m.Row2, m.Col2, false)).empty();
            part->FlushLarge();
        });
        xml.end("mergeCells");
        mergeSpool_.reset();
        mergedCount_ = firstKept_ = 0;
        forgottenBottom_ = -1;
        mergedCells_.clear();
        mergesByTop_.clear();
        tallestMerge_ = 0;
    }
    if (!hyperlinks_.empty()) {
        xml.open("hyperlinks").close();
        int i = 0;
        for (const TXlsxHyperlink& link : hyperlinks_) {
            // The ids run from rId1 in the order of hyperlinks_, the list SheetRelationshipsXml
            // was given. Reordering it in between would send links to the wrong targets.
            xml.open("hyperlink").attr("ref", link.Ref).attr("r:id", "rId" + std::to_string(++i)).empty();
            part->FlushLarge();
        }
        xml.end("hyperlinks");
    }
    xml.open("pageMargins").attr("left", XlsxFloatToStr(sheet_.LeftMargin))
        .attr("right", XlsxFloatToStr(sheet_.RightMargin)).attr("top", XlsxFloatToStr(sheet_.TopMargin))
        .attr("bottom", XlsxFloatToStr(sheet_.BottomMargin)).attr("header", "0.3").attr("footer", "0.3").empty();
    // A portrait sheet on paper 9, which is A4 in XlsxPaperSize, gets no page setup element.
    if (sheet_.IsLandscape || sheet_.PaperSize != 9) {
        xml.open("pageSetup").attr("paperSize", sheet_.PaperSize);
        if (sheet_.IsLandscape)
            xml.attr("orientation", "landscape");
        xml.empty();
    }
    if (drawingId > 0)
        xml.open("drawing").attr("r:id", "rId" + std::to_string(drawingId)).empty();
    xml.end("worksheet");
    part->Close();

    rowFile_.reset();
    hyperlinks_.clear();
    open_ = false;
}

} // namespace xlsx
