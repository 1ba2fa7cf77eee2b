/*
 * Answers what an exporter asks about a report by passing each question on to the report object or
 * to the page stream functions, so nothing is kept here but a pointer to a report it does not own.
 * The report must outlive this object and the readers and checks it hands out, which hold
 * references into the same report and stream.
 */
#include "xrreport/pages/xrPreparedPages.h"

#include "xrreport/model/xrCustomReport.h"
#include "xrreport/model/xrPageStream.h"
#include "xrreport/model/xrPrintable.h"
#include "xrreport/pages/xrPageDrawing.h"
#include "xrreport/pages/xrStaticReport.h"

const TxrReportPageOptions& TxrPreparedPages::PageOptions() const
{
    return *report_->PageOptions();
}

const TxrReportReportOptions& TxrPreparedPages::ReportOptions() const
{
    return *report_->ReportOptions();
}

const QString& TxrPreparedPages::EngineVersion() const
{
    return report_->EngineVersion();
}

QString TxrPreparedPages::PageStreamEngineVersion() const
{
    // The leading :: is needed wherever a method shares its name with a free function: without it
    // the name would find the method itself.
    return ::PageStreamEngineVersion(*report_);
}

bool TxrPreparedPages::HasStoredCellTable() const
{
    return ::HasStoredCellTable(*report_);
}

bool TxrPreparedPages::Static() const
{
    return report_->Static();
}

const TXRBand& TxrPreparedPages::Band(int Index) const
{
    return *report_->Bands(Index);
}

rtl::TStream& TxrPreparedPages::Stream() const
{
    // There is no stream to name a place in, hence -1. PageCount goes through here and fails the
    // same way.
    if (!report_->Stream())
        RaiseInvalidReportStructure(-1);
    return *report_->Stream();
}

qint32 TxrPreparedPages::PageCount() const
{
    return PageStreamPageCount(Stream());
}

TPageExtent TxrPreparedPages::LocatePage(qint32 PageNum) const
{
    return ::LocatePage(*report_, PageNum);
}

void TxrPreparedPages::ReadPageRecords(const TPageExtent& Page, const TStringArray& Filter,
                                       TxrReportCellPositions& Positions) const
{
    ::ReadPageRecords(*report_, Page, Filter, Positions);
}

bool TxrPreparedPages::StoredPositionsHold(const TxrReportCellPositions& Positions) const
{
    return ::StoredPositionsHold(*report_, Positions);
}

std::unique_ptr<TStoredPositionsCheck> TxrPreparedPages::StoredPositionsCheck() const
{
    const rtl::TStream* stream = report_->Stream();
    // Equal sizes mean the stream still ends where the run's writer left it. A null result
    // therefore tells the caller to take the items without a check; a static report gets a check
    // whatever its size.
    if (!report_->Static() && stream && report_->WrittenPagesSize == stream->Size())
        return nullptr;
    return std::make_unique<TStoredPositionsCheck>(*report_);
}

std::unique_ptr<TPageRecordReader> TxrPreparedPages::RecordReader() const
{
    return std::make_unique<TPageRecordReader>(*report_);
}

std::unique_ptr<TXRPrintable> TxrPreparedPages::CreateRecordObject(qint32 Code) const
{
    return ::CreateRecordObject(Code, *report_);
}

void TxrPreparedPages::DrawPage(rtl::TCanvas& Canvas, qint32 PageNum, qint32 AWidth, qint32 AHeight) const
{
    DrawPageEx(*report_, Canvas, nullptr, false, PageNum, AWidth, AHeight);
}

qint64 TxrPreparedPages::SaveStaticReport(const QString& FileName) const
{
    return ::SaveStaticReport(*report_, FileName);
}

rtl::TPersistent* TxrPreparedPages::Sender() const
{
    return report_;
}
