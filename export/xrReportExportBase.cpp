#include "export/xrReportExportBase.h"

#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFileNames.h"
#include "platform/rtl/rtlInterrupt.h"
#include "platform/output/OutputFile.h"
#include "platform/rtl/rtlScratchFile.h"
#include "platform/rtl/rtlStrUtils.h"
#include "platform/rtl/rtlStreams.h"
#include "xrcommon/myutils.h"
#include "xrcommon/xrUtils.h"
#include "xrreport/model/xrBand.h"
#include "xrreport/model/xrPageStream.h"
#include "xrreport/model/xrPrintable.h"
#include "xrreport/model/xrReportCellPositions.h"
#include "xrreport/model/xrReportOptions.h"
#include "xrreport/model/xrReportUtils.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numeric>

namespace {

// Page streams before this engine carry no stored table of cell positions.
const QString StoredCellTableVersion = QStringLiteral("3.0.3.0");

// The byte size of the anchor table that ends before the stream's last int32, checked
// against the stream.
qint32 anchorTableSize(rtl::TStream& stream)
{
    return 4 * PageStreamPageCount(stream);
}

} // namespace

bool IsScriptLink(const QString& Link)
{
    QString scheme;
    for (const QChar c : Link)
        if (c.unicode() > 0x20 && c.category() != QChar::Other_Control && !c.isSpace())
            scheme += c;
    scheme = scheme.toLower();
    return scheme.startsWith(QLatin1String("javascript:")) || scheme.startsWith(QLatin1String("vbscript:")) ||
           scheme.startsWith(QLatin1String("data:"));
}

QString ExportCodePageNamed(const QString& Name)
{
    static const QString asciiProbe = QStringLiteral(" !\"#$%&'()*+,-./0123456789:;<=>?@AZ[\\]^_`az{|}~\r\n\t");
    const QString name = Name.trimmed();
    if (name.isEmpty())
        return {};
    try {
        return rtl::AnsiFromString(asciiProbe, name) == asciiProbe.toLatin1() ? name : QString();
    } catch (const rtl::Exception&) {
        return {};
    }
}

TxrReportExport::TxrReportExport(const TxrPreparedPages& Pages) : FPages(Pages) {}

TxrReportExport::~TxrReportExport() = default;

qint32 TxrReportExport::PageCount() const
{
    return FPages.PageCount();
}

qint32 TxrReportExport::RangeFirst() const
{
    return PageStart < 1 ? 1 : PageStart;
}

qint32 TxrReportExport::RangeLast() const
{
    if (PageStart < 1 && PageEnd < 1)
        return PageCount();
    return PageEnd;
}

qint32 TxrReportExport::Snap(qint32 X, qint32 Step)
{
    const qint32 step = std::max(1, Step);
    return static_cast<qint32>(std::nearbyint(double(X) / step)) * step;
}

bool TxrReportExport::StartsNewRow(const rtl::TRect& ObjRect) const
{
    return FPreviousTop != -10000 && Snap(ObjRect.Top, FVertCellDiff) > Snap(FPreviousTop, FVertCellDiff);
}

bool TxrReportExport::Execute()
{
    // The reader's objects belong to the report, and its window to the report's
    // stream: they go when the run ends, however it ends, not with the exporter.
    struct TRunEnd {
        TxrReportExport& e;
        ~TRunEnd()
        {
            e.reader_.reset();
            e.storedItems_.reset();
            e.spill_.reset();
        }
    } runEnd{*this};
    try {
        ReadPageAnchorsSize(FPageAnchorsSize);
        BeginExport();
        const qint32 last = RangeLast();
        for (qint32 p = RangeFirst(); p <= last; ++p) {
            // A signal stops the export between pages, as a cancel would.
            rtl::CheckInterrupted();
            WritePage(p);
        }
        EndExport();
    } catch (const rtl::EWriteError& E) {
        // A working file failed (its message names it and the system's reason): the
        // export's own file is named first.
        rtl::RaiseWriteErrorFor(FileName, E);
    }
    // Only now, whole, does the output take the target's place; bytes still waiting
    // in the file's buffer leave it here, so a full disk may show only here.
    CommitOutput();
    // Once, not a line for each cell: the file is whole, but not every character made it.
    if (replaced_ > 0 && ReportExportWarning)
        ReportExportWarning(ExportReplacedCharactersMessage.arg(replaced_).arg(replacedIn_, rtl::ShownFileName(FileName)));
    return true;
}

rtl::TOutputFile& TxrReportExport::OutputFile()
{
    if (!FOutput)
        FOutput = std::make_unique<rtl::TOutputFile>(FileName);
    return *FOutput;
}

void TxrReportExport::CommitOutput()
{
    if (FOutput)
        FOutput->Commit();
}

void TxrReportExport::ReadPageAnchorsSize(qint32& Size)
{
    FReportEngineVersion = EngineVersionConst;
    if (FPages.Static() && !FPages.ReportOptions().EngineVersion().isEmpty())
        FReportEngineVersion = FPages.ReportOptions().EngineVersion();
    rtl::TStream& stream = FPages.Stream();
    Size = anchorTableSize(stream);
    stream.Seek(-(qint64(Size) + 4), rtl::soEnd);
}

void TxrReportExport::NewRow()
{
    ++FCurRow;
    FCurCol = 0;
}

void TxrReportExport::EndRow() {}

void TxrReportExport::BeginExport()
{
    FCurRow = -1;
    FCurCol = -1;
    FColCount = 0;
    FRowCount = 0;
    if (UseBaseStream)
        FStream = &OutputFile();
    pageCount_ = PageCount();
    reader_ = FPages.RecordReader();
    if (position_.Count() == 0)
        position_.Add();
    FColumnPositions.clear();
    FRowPositions.clear();
    FBlankRowPositions.clear();
    FCellCoords.reset();
    grid_ = TCellGrid();
    spill_.reset();
    slices_.clear();
    storedItems_.reset();
    nextItem_.reset();
    pageItems_.clear();
    FAllowedClasses = GetAllowedClasses();
    allowedCodes_.Assign(FAllowedClasses);
    if (ReadCellPositions)
        CollectCellPositions();
}

void TxrReportExport::EndExport()
{
    FCellCoords.reset();
    gridBuilder_.reset();
    gridPage_.clear();
    spill_.reset();
    slices_.clear();
    storedItems_.reset();
    pageItems_.clear();
}

TStringArray TxrReportExport::GetAllowedClasses()
{
    return {QStringLiteral("TxrBand"), QStringLiteral("TxrLabel"), QStringLiteral("TxrImage"),
            QStringLiteral("TxrShape"), QStringLiteral("TxrCheckbox")};
}

void TxrReportExport::TAllowedCodes::Assign(const TStringArray& Classes)
{
    codes_.reset();
    for (qint64 code = 0; code < kCodeLimit; ++code) {
        const QString name = CellPositionClassName(quint16(code));
        codes_[std::size_t(code)] = !name.isEmpty() && Classes.contains(name, Qt::CaseInsensitive);
    }
}

bool TxrReportExport::allowedItem(const TCellItem& Item) const
{
    if (!allowedCodes_.Contains(Item.ObjectType))
        return false;
    return (PageStart < 1 && PageEnd < 1) || (Item.PageNum >= RangeFirst() && Item.PageNum <= RangeLast());
}

bool TxrReportExport::storedTableHolds(qint64& Allowed, bool& PagesInOrder, bool Grid)
{
    Allowed = 0;
    PagesInOrder = true;
    if (CompareVersions(FReportEngineVersion, StoredCellTableVersion) < 0)
        return false;
    tableVersion_ = FPages.EngineVersion().isEmpty() ? EngineVersionConst : FPages.EngineVersion();
    rtl::TStream& stream = FPages.Stream();
    const qint64 end = stream.Size() - (qint64(anchorTableSize(stream)) + 4);
    // A table that points beside its records is not trusted: the pages say where the
    // objects are. The items are checked as the table is read, each page's records read
    // once for all of its items; the checks stop at the first item that fails. The table
    // this program's writer made for the pages as they stand needs none. A broken
    // item is still reported where it lies, before anything the checks met: what they
    // raise waits until the whole table has been read.
    TStoredCellTableReader items(stream, end, tableVersion_);
    bool holds = true;
    std::exception_ptr checkError;
    std::unique_ptr<TStoredPositionsCheck> check;
    try {
        check = FPages.StoredPositionsCheck();
    } catch (...) {
        checkError = std::current_exception();
    }
    TCellItem item;
    qint32 lastPage = 0;
    while (items.Next(item)) {
        if (check && holds && !checkError) {
            try {
                holds = check->Holds(item.PageNum, item.StreamPos, item.ObjectType);
            } catch (...) {
                checkError = std::current_exception();
            }
        }
        if (allowedItem(item)) {
            ++Allowed;
            PagesInOrder = PagesInOrder && item.PageNum >= lastPage;
            lastPage = item.PageNum;
            if (Grid && holds && !checkError && PagesInOrder)
                addToGrid(item);
        }
    }
    if (checkError)
        std::rethrow_exception(checkError);
    return holds;
}

void TxrReportExport::CollectCellPositions()
{
    FAllowedClasses = GetAllowedClasses();
    qint64 allowed = 0;
    bool pagesInOrder = true;
    rebuiltZOrder_ = -1;
    rebuiltPages_ = 0;
    grid_ = TCellGrid();
    // The table is read once: its items go into the grid as they are checked, and what
    // was built is dropped when the table does not hold or its pages come out of order.
    if (CalculateColumnAndRowPositions)
        startGrid();
    fromStoredTable_ = storedTableHolds(allowed, pagesInOrder, CalculateColumnAndRowPositions);
    if (CalculateColumnAndRowPositions && !(fromStoredTable_ && pagesInOrder)) {
        dropGrid();
        if (!fromStoredTable_) {
            // Every page, not only the range: the grid is that of the whole report.
            startGrid();
            qint32 zOrder = -1;
            for (qint32 p = 1; p <= pageCount_; ++p) {
                rebuildPage(p, zOrder, &gridPage_);
                addPageToGrid();
            }
        }
    }
    if (fromStoredTable_ && !pagesInOrder) {
        // A table whose pages do not come in order is taken whole: the positions of
        // all pages are held while they are computed.
        loadAllPositions(allowed);
        if (SortObjects)
            FCellCoords->Sort();
        if (CalculateColumnAndRowPositions) {
            FCellCoords->CalculateColumnAndRowPositions(CellGridOptions(), FColumnPositions, FRowPositions,
                                                        FBlankRowPositions);
            grid_ = FCellCoords->Grid();
        }
        spillPositions();
    } else if (CalculateColumnAndRowPositions) {
        finishGrid();
    } else if (fromStoredTable_) {
        // Without a grid each page's positions are read with the page, from the table
        // whose items come page by page.
        rtl::TStream& stream = FPages.Stream();
        storedItems_ = std::make_unique<TStoredCellTableReader>(
            stream, stream.Size() - (qint64(anchorTableSize(stream)) + 4), tableVersion_);
    }
    FColCount = static_cast<qint32>(FColumnPositions.size());
    FRowCount = static_cast<qint32>(FRowPositions.size());
}

void TxrReportExport::startGrid()
{
    // The grid spans the pages, but a page's positions are merged into it and put on
    // the scratch file before the next page's are read.
    gridBuilder_ = std::make_unique<TCellGridBuilder>(FHorzCellDiff, FVertCellDiff, CellGridOptions(),
                                                      FBlankRowPositions);
    gridPage_.clear();
    spill_ = std::make_unique<rtl::TScratchFile>();
    slices_.clear();
}

void TxrReportExport::addToGrid(const TCellItem& Item)
{
    if (!gridPage_.empty() && Item.PageNum != gridPage_.front().PageNum)
        addPageToGrid();
    gridPage_.push_back(Item);
}

void TxrReportExport::addPageToGrid()
{
    if (gridPage_.empty())
        return;
    if (SortObjects)
        sortPage(gridPage_);
    gridBuilder_->AddPage(gridPage_);
    spillPage(gridPage_);
    gridPage_.clear();
}

void TxrReportExport::finishGrid()
{
    addPageToGrid();
    gridBuilder_->Finish(FColumnPositions, FRowPositions, grid_);
    gridBuilder_.reset();
}

void TxrReportExport::dropGrid()
{
    gridBuilder_.reset();
    gridPage_.clear();
    spill_.reset();
    slices_.clear();
}

void TxrReportExport::sortPage(std::vector<TCellItem>& Items) const
{
    TCellTable page;
    page.SeparatePages = SeparatePages;
    page.Items().swap(Items);
    page.Sort();
    page.Items().swap(Items);
}

void TxrReportExport::spillPage(const std::vector<TCellItem>& Items)
{
    if (Items.empty())
        return;
    const qint32 page = Items.front().PageNum;
    if (page < 1 || page > pageCount_)
        return;
    if (slices_.size() <= std::size_t(page))
        slices_.resize(std::size_t(page) + 1);
    slices_[std::size_t(page)] = TPageSlice{spill_->Position(), qint64(Items.size())};
    spill_->WriteBuffer(Items.data(), qint64(Items.size()) * qint64(sizeof(TCellItem)));
}

void TxrReportExport::rebuildPage(qint32 PageNum, qint32& ZOrder, std::vector<TCellItem>* Items)
{
    if (FAllowedClasses.isEmpty())
        return;
    reader_->Load(PageNum);
    TPageRecordReader::TRecord record;
    while (reader_->Next(record)) {
        if (!record.Visible ||
            !FAllowedClasses.contains(record.Object->ClassInfo().ClassName(), Qt::CaseInsensitive))
            continue;
        const qint32 band = record.Band;
        if (!SeparatePages && (band == PageHeaderBandIndex || band == PageFooterBandIndex ||
                               (PageNum > 1 && band == ColumnHeaderBandIndex)))
            continue;
        ++ZOrder;
        if (!Items)
            continue;
        if (record.Pos > 0x7FFFFFFF)
            throw rtl::ERangeError(QString::fromLatin1(rtl::msg::RangeError));
        // Older engines recorded no positions: the rebuilt ones lie on the grid the
        // stored ones would have been snapped to.
        const rtl::TRect& r = record.R;
        TCellItem item;
        item.StreamPos = quint32(record.Pos);
        item.ZOrder = ZOrder;
        item.PageNum = PageNum;
        item.ObjectType = quint16(record.Code);
        item.Left = Snap(r.Left, FHorzCellDiff);
        item.Top = Snap(r.Top, FVertCellDiff);
        item.Width = Snap(r.Right - r.Left, FHorzCellDiff);
        item.Height = Snap(r.Bottom - r.Top, FVertCellDiff);
        Items->push_back(item);
    }
}

void TxrReportExport::loadAllPositions(qint64 Allowed)
{
    FCellCoords = std::make_unique<TCellTable>();
    FCellCoords->HorzCellDiff = FHorzCellDiff;
    FCellCoords->VertCellDiff = FVertCellDiff;
    FCellCoords->SeparatePages = SeparatePages;
    std::vector<TCellItem>& items = FCellCoords->Items();
    if (!fromStoredTable_) {
        // Every page, not only the range: the grid is that of the whole report.
        qint32 zOrder = -1;
        for (qint32 p = 1; p <= pageCount_; ++p)
            rebuildPage(p, zOrder, &items);
        return;
    }
    items.reserve(std::size_t(Allowed));
    rtl::TStream& stream = FPages.Stream();
    TStoredCellTableReader stored(stream, stream.Size() - (qint64(anchorTableSize(stream)) + 4), tableVersion_);
    TCellItem item;
    while (stored.Next(item))
        if (allowedItem(item))
            items.push_back(item);
}

void TxrReportExport::spillPositions()
{
    std::vector<TCellItem>& items = FCellCoords->Items();
    // The walk takes a page's items in their order: a table whose pages do not come in
    // order is put in page order, items of a page kept as they were.
    std::stable_sort(items.begin(), items.end(),
                     [](const TCellItem& a, const TCellItem& b) { return a.PageNum < b.PageNum; });
    spill_ = std::make_unique<rtl::TScratchFile>();
    slices_.clear();
    std::vector<TCellItem> page;
    for (auto first = items.begin(); first != items.end();) {
        const qint32 number = first->PageNum;
        const auto last =
            std::find_if(first, items.end(), [number](const TCellItem& item) { return item.PageNum != number; });
        page.assign(first, last);
        spillPage(page);
        first = last;
    }
    // The items are read back a page at a time.
    std::vector<TCellItem>().swap(items);
}

void TxrReportExport::loadPagePositions(qint32 PageNum)
{
    pageItems_.clear();
    if (spill_) {
        if (std::size_t(PageNum) >= slices_.size() || slices_[std::size_t(PageNum)].Count == 0)
            return;
        const TPageSlice& slice = slices_[std::size_t(PageNum)];
        pageItems_.resize(std::size_t(slice.Count));
        spill_->SetPosition(slice.Offset);
        spill_->ReadBuffer(pageItems_.data(), slice.Count * qint64(sizeof(TCellItem)));
        return;
    }
    if (storedItems_) {
        // The table's items come page by page; one of a later page waits for it.
        for (;;) {
            if (!nextItem_) {
                TCellItem item;
                if (!storedItems_->Next(item))
                    break;
                nextItem_ = item;
            }
            if (nextItem_->PageNum > PageNum)
                break;
            if (nextItem_->PageNum == PageNum && allowedItem(*nextItem_))
                pageItems_.push_back(*nextItem_);
            nextItem_.reset();
        }
    } else {
        // The z-order of rebuilt positions counts those of every page before.
        while (rebuiltPages_ < PageNum - 1)
            rebuildPage(++rebuiltPages_, rebuiltZOrder_, nullptr);
        rebuildPage(PageNum, rebuiltZOrder_, &pageItems_);
        rebuiltPages_ = PageNum;
    }
    if (SortObjects && !pageItems_.empty())
        sortPage(pageItems_);
}

const std::vector<TCellItem>& TxrReportExport::PageItems() const
{
    return pageItems_;
}

void TxrReportExport::BeginPage(qint32 PageNum)
{
    // A page beyond the anchor table has nothing to read: the range may run past the
    // last page, and its pages still open their rows and report their progress.
    if (pageLocated_)
        reader_->Load(PageNum);
    // Every page of the range but its first starts a new row.
    if (PageNum > RangeFirst())
        NewRow();
}

void TxrReportExport::EndPage()
{
    EndRow();
}

void TxrReportExport::WritePage(qint32 PageNum)
{
    pageLocated_ = PageNum >= 1 && PageNum <= pageCount_;
    pageItems_.clear();
    pageCells_.clear();
    if (pageLocated_ && ReadCellPositions) {
        loadPagePositions(PageNum);
        pageCells_.reserve(pageItems_.size());
        for (const TCellItem& item : pageItems_)
            pageCells_.push_back(grid_.Cell(item));
    }
    BeginPage(PageNum);
    FPreviousTop = -10000;
    if (pageLocated_) {
        if (ReadCellPositions)
            writePositions();
        else
            writeRecords(PageNum);
    }
    EndPage();
    if (ReportExportAfterWritePage) {
        if (PageStart < 1 && PageEnd < 1)
            ReportExportAfterWritePage(this, PageNum, pageCount_);
        else
            ReportExportAfterWritePage(this, PageNum - RangeFirst() + 1, RangeLast() - RangeFirst() + 1);
    }
}

void TxrReportExport::writePositions()
{
    TxrReportCellPosition& position = *position_.GetItem(0);
    // The grid order, by row and then column; objects of one cell keep their order.
    struct TCellOrder {
        qint32 Row, Col;
        std::size_t Index;
    };
    std::vector<TCellOrder> order;
    order.reserve(pageItems_.size());
    for (std::size_t i = 0; i < pageItems_.size(); ++i)
        order.push_back(TCellOrder{pageCells_[i].Row, pageCells_[i].Col, i});
    const auto before = [](const TCellOrder& a, const TCellOrder& b) {
        return a.Row < b.Row || (a.Row == b.Row && a.Col < b.Col);
    };
    // A page in reading order is mostly in grid order already: it is sorted only when not.
    if (SortObjects && !std::is_sorted(order.begin(), order.end(), before))
        std::stable_sort(order.begin(), order.end(), before);
    for (const TCellOrder& entry : order) {
        const TCellItem& item = pageItems_[entry.Index];
        TCellGrid::SetPosition(item, pageCells_[entry.Index], position);
        qint32 code = 0;
        rtl::TRect r;
        bool visible = true;
        TXRPrintable& object = reader_->ReadAt(item.StreamPos, code, r, visible);
        WriteObject(object, code > 200, r, position);
        FPreviousTop = r.Top;
    }
}

void TxrReportExport::writeRecords(qint32 PageNum)
{
    // Streams of engines before stored tables hand out what rebuilt positions would
    // hold; later ones what their stored table holds.
    const bool stored = CompareVersions(FReportEngineVersion, StoredCellTableVersion) >= 0;
    TxrReportCellPosition& position = *position_.GetItem(0);
    TPageRecordReader::TRecord record;
    qint32 zOrder = 0;
    while (reader_->Next(record)) {
        if (!record.Visible)
            continue;
        if (stored) {
            if (!allowedCodes_.Contains(record.Code))
                continue;
        } else {
            const qint32 band = record.Band;
            if (FAllowedClasses.isEmpty() ||
                !FAllowedClasses.contains(record.Object->ClassInfo().ClassName(), Qt::CaseInsensitive) ||
                (!SeparatePages && (band == PageHeaderBandIndex || band == PageFooterBandIndex ||
                                    (PageNum > 1 && band == ColumnHeaderBandIndex))))
                continue;
        }
        const rtl::TRect& r = record.R;
        position.SetLeft(r.Left);
        position.SetTop(r.Top);
        position.SetWidth(r.Right - r.Left);
        position.SetHeight(r.Bottom - r.Top);
        position.SetZOrder(++zOrder);
        position.SetObjectType(quint16(record.Code));
        position.SetPageNum(PageNum);
        position.SetBandIndex(qint8(stored ? record.Band : -1));
        position.SetStreamPos(quint32(record.Pos));
        position.SetCol(-1);
        position.SetRow(-1);
        position.SetColSpan(0);
        position.SetRowSpan(0);
        WriteObject(*record.Object, record.Code > 200, r, position);
        FPreviousTop = r.Top;
    }
}

void TxrReportExport::WriteObject(TXRPrintable& /*Obj*/, bool /*IsReportObject*/, const rtl::TRect& /*ObjRect*/,
                                  const TxrReportCellPosition& /*Position*/)
{
}

void TxrReportExport::SetEncodingFromName()
{
    FEncodingObj = EncodingByName(Encoding);
    FCodePage.clear();
    if (FEncodingObj != rtl::TTextEncoding::Ansi)
        return;
    const QString name = Encoding.trimmed();
    FCodePage = ExportCodePageNamed(name);
    if (!FCodePage.isEmpty())
        return;
    FCodePage = rtl::AnsiCodePage();
    if (!name.isEmpty() && name.compare(QLatin1String("ANSI"), Qt::CaseInsensitive) != 0 && ReportExportWarning)
        ReportExportWarning(ExportUnknownEncodingMessage.arg(name, FCodePage));
}

void TxrReportExport::WriteBOM()
{
    if (FStream)
        FStream->WriteBytes(rtl::Encode(QString(), FEncodingObj, true));
}

void TxrReportExport::WriteString(rtl::TStream& Stream, const QString& S)
{
    if (FEncodingObj == rtl::TTextEncoding::Ansi && !FCodePage.isEmpty()) {
        Stream.WriteBytes(CodePageBytes(S, FCodePage));
        return;
    }
    const qsizetype before = replaced_;
    Stream.WriteBytes(rtl::Encode(S, FEncodingObj, false, &replaced_));
    countReplaced(before, FEncodingObj == rtl::TTextEncoding::Ascii ? QStringLiteral("ASCII") : rtl::AnsiCodePage());
}

QByteArray TxrReportExport::CodePageBytes(const QString& S, const QString& CodePage)
{
    const qsizetype before = replaced_;
    QByteArray bytes = rtl::AnsiFromString(S, CodePage, &replaced_);
    countReplaced(before, CodePage);
    return bytes;
}

void TxrReportExport::countReplaced(qsizetype Before, const QString& Encoding)
{
    if (replaced_ > Before && replacedIn_.isEmpty())
        replacedIn_ = Encoding;
}

void TxrReportExport::WriteStringLine(rtl::TStream& Stream, const QString& S)
{
    WriteString(Stream, S + LineSeparator);
}

void TxrReportExport::GetObjectBitmap(TXRPrintable& Obj, rtl::TBitmap& Bitmap)
{
    const QByteArray key = Obj.ForegroundKey();
    if (!key.isEmpty()) {
        if (const rtl::TBitmap* drawn = drawnPictures_.Find(key)) {
            Bitmap = *drawn;
            return;
        }
    }
    Obj.GetBitmap(false, &Bitmap);
    if (!key.isEmpty())
        drawnPictures_.Insert(key, Bitmap, Bitmap.Image().sizeInBytes());
}
