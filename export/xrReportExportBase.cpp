#include "export/xrReportExportBase.h"

#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlInterrupt.h"
#include "platform/rtl/rtlOutputFile.h"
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
    } catch (const rtl::EWriteError&) {
        throw rtl::EWriteError(ExportWriteErrorMessage.arg(FileName, FOutput ? FOutput->ErrorString() : QString()));
    }
    // Only now, whole, does the output take the target's place; bytes still waiting
    // in the file's buffer leave it here, so a full disk may show only here.
    CommitOutput();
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
    if (FCellCoords)
        FCellCoords->Clear();
    else
        FCellCoords = std::make_unique<TxrReportCellPositions>();
    FCellCoords->HorzCellDiff = FHorzCellDiff;
    FCellCoords->VertCellDiff = FVertCellDiff;
    CollectCellPositions();
}

void TxrReportExport::EndExport()
{
    FCellCoords.reset();
    pagePositions_.clear();
}

TStringArray TxrReportExport::GetAllowedClasses()
{
    return {QStringLiteral("TxrBand"), QStringLiteral("TxrLabel"), QStringLiteral("TxrImage"),
            QStringLiteral("TxrShape"), QStringLiteral("TxrCheckbox")};
}

void TxrReportExport::CollectCellPositions()
{
    FAllowedClasses = GetAllowedClasses();
    FCellCoords->HorzCellDiff = FHorzCellDiff;
    FCellCoords->VertCellDiff = FVertCellDiff;
    FCellCoords->SeparatePages = SeparatePages;
    bool rebuild = CompareVersions(FReportEngineVersion, StoredCellTableVersion) < 0;
    if (!rebuild) {
        FCellCoords->ReportEngineVersion =
            FPages.EngineVersion().isEmpty() ? EngineVersionConst : FPages.EngineVersion();
        rtl::TStream& stream = FPages.Stream();
        stream.Seek(-(qint64(anchorTableSize(stream)) + 4), rtl::soEnd);
        FCellCoords->LoadFromStream(stream);
        // A table that points beside its records is not trusted: the pages say where
        // the objects are.
        rebuild = !FPages.StoredPositionsHold(*FCellCoords);
        if (!rebuild) {
            const bool allPages = PageStart < 1 && PageEnd < 1;
            FCellCoords->Filter(FAllowedClasses, allPages ? -1 : RangeFirst(), allPages ? -1 : RangeLast());
        }
    }
    if (rebuild)
        rebuildCellPositions();
    if (SortObjects)
        FCellCoords->Sort();
    if (CalculateColumnAndRowPositions)
        FCellCoords->CalculateColumnAndRowPositions(SeparatePages, SuppressBlankRows, SuppressBlankCols,
                                                    CollapseBlankCols, CollapseBlankRows, AdjustCellBounds,
                                                    FColumnPositions, FRowPositions, FBlankRowPositions);
    FColCount = static_cast<qint32>(FColumnPositions.size());
    FRowCount = static_cast<qint32>(FRowPositions.size());
    groupPositionsByPage();
}

void TxrReportExport::rebuildCellPositions()
{
    FCellCoords->Clear();
    if (FAllowedClasses.isEmpty())
        return;
    qint32 zOrder = -1;
    const qint32 pages = PageCount();
    for (qint32 p = 1; p <= pages; ++p) {
        TxrReportCellPositions read;
        FPages.ReadPageRecords(FPages.LocatePage(p), FAllowedClasses, read);
        for (int i = 0; i < read.Count(); ++i) {
            const TxrReportCellPosition& item = *read.GetItem(i);
            const qint32 band = item.BandIndex();
            if (!SeparatePages && (band == PageHeaderBandIndex || band == PageFooterBandIndex ||
                                   (p > 1 && band == ColumnHeaderBandIndex)))
                continue;
            // Older engines recorded no positions: the rebuilt ones lie on the grid the
            // stored ones would have been snapped to.
            FCellCoords->Add(Snap(item.Left(), FHorzCellDiff), Snap(item.Top(), FVertCellDiff), ++zOrder,
                             Snap(item.Width(), FHorzCellDiff), Snap(item.Height(), FVertCellDiff),
                             item.ObjectType(), p, -1, item.StreamPos());
        }
    }
}

void TxrReportExport::groupPositionsByPage()
{
    pagePositions_.clear();
    for (int i = 0; i < FCellCoords->Count(); ++i)
        pagePositions_[FCellCoords->GetItem(i)->PageNum()].append(i);
}

void TxrReportExport::BeginPage(qint32 PageNum)
{
    // A page beyond the anchor table has nothing to read: the range may run past the
    // last page, and its pages still open their rows and report their progress.
    pageLocated_ = PageNum >= 1 && PageNum <= PageCount();
    if (pageLocated_) {
        currentPage_ = FPages.LocatePage(PageNum);
        FPages.Stream().SetPosition(currentPage_.RecordsStart);
    }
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
    BeginPage(PageNum);
    QVector<int> list;
    if (FCellCoords && pageLocated_)
        list = pagePositions_.value(PageNum);
    if (SortObjects)
        std::stable_sort(list.begin(), list.end(), [this](int a, int b) {
            const TxrReportCellPosition& x = *FCellCoords->GetItem(a);
            const TxrReportCellPosition& y = *FCellCoords->GetItem(b);
            return x.Row() < y.Row() || (x.Row() == y.Row() && x.Col() < y.Col());
        });
    FPreviousTop = -10000;
    rtl::TStream& stream = FPages.Stream();
    for (int index : list) {
        const TxrReportCellPosition& position = *FCellCoords->GetItem(index);
        if (qint64(position.StreamPos()) < currentPage_.RecordsStart ||
            qint64(position.StreamPos()) + 4 > currentPage_.End)
            RaiseInvalidReportStructure(currentPage_.SizePos);
        stream.SetPosition(position.StreamPos());
        const qint32 code = ReadPageInt32(stream);
        const std::unique_ptr<TXRPrintable> object = FPages.CreateRecordObject(code);
        rtl::TRect r;
        bool visible = true;
        object->Draw(nullptr, r, visible);
        if (stream.Position() > currentPage_.End)
            RaiseInvalidReportStructure(position.StreamPos());
        WriteObject(*object, code > 200, r, position);
        FPreviousTop = r.Top;
    }
    EndPage();
    if (ReportExportAfterWritePage) {
        if (PageStart < 1 && PageEnd < 1)
            ReportExportAfterWritePage(this, PageNum, PageCount());
        else
            ReportExportAfterWritePage(this, PageNum - RangeFirst() + 1, RangeLast() - RangeFirst() + 1);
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
    if (FEncodingObj == rtl::TTextEncoding::Ansi && !FCodePage.isEmpty())
        Stream.WriteBytes(rtl::AnsiFromString(S, FCodePage));
    else
        Stream.WriteBytes(rtl::Encode(S, FEncodingObj));
}

void TxrReportExport::WriteStringLine(rtl::TStream& Stream, const QString& S)
{
    WriteString(Stream, S + LineSeparator);
}
