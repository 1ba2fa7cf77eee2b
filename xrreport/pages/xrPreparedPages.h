#pragma once
// What an exporter reads of a report: its prepared pages (the page stream of a run
// just made or of a static report) with the options they were made under, the
// objects replayed from their records, and the report saved as a static report. The
// report object hands it out; it changes nothing of the report's template, and an
// exporter sees nothing else of the report.

#include "xrcommon/xrTypes.h"
#include "xrreport/pages/xrPageStreamFormat.h"

#include <QString>
#include <memory>

namespace rtl {
class TCanvas;
class TPersistent;
class TStream;
}
class TXRBand;
class TXRCustomReport;
class TPageRecordReader;
class TStoredPositionsCheck;
class TXRPrintable;
class TxrReportCellPositions;
class TxrReportPageOptions;
class TxrReportReportOptions;

class TxrPreparedPages {
public:
    // Wherever an exporter is made for a report, the report stands for its pages.
    TxrPreparedPages(TXRCustomReport& Report) : report_(&Report) {}

    const TxrReportPageOptions& PageOptions() const;
    const TxrReportReportOptions& ReportOptions() const;
    // The engine version of the report object; a static report's stream is in the
    // layout of PageStreamEngineVersion.
    const QString& EngineVersion() const;
    QString PageStreamEngineVersion() const;
    bool HasStoredCellTable() const;
    bool Static() const;
    const TXRBand& Band(int Index) const;
    // The page stream; XRR-00004 when the report has none.
    rtl::TStream& Stream() const;

    // The pages of the finished stream, and where page k (from 1) lies.
    qint32 PageCount() const;
    TPageExtent LocatePage(qint32 PageNum) const;
    void ReadPageRecords(const TPageExtent& Page, const TStringArray& Filter,
                         TxrReportCellPositions& Positions) const;
    bool StoredPositionsHold(const TxrReportCellPositions& Positions) const;
    // The same check item by item (see TStoredPositionsCheck); none when the table is
    // the one this program's writer made for the stream as it stands, whose items
    // point at the very records they were made from.
    std::unique_ptr<TStoredPositionsCheck> StoredPositionsCheck() const;
    // A reader of the pages one at a time, each record into one object of its kind, in
    // the reading state (see TPageRecordReader).
    std::unique_ptr<TPageRecordReader> RecordReader() const;
    // The object a record of this code replays into.
    std::unique_ptr<TXRPrintable> CreateRecordObject(qint32 Code) const;
    // Page PageNum onto a canvas cleared to white over AWidth x AHeight, as on screen.
    void DrawPage(rtl::TCanvas& Canvas, qint32 PageNum, qint32 AWidth, qint32 AHeight) const;

    qint64 SaveStaticReport(const QString& FileName) const;
    // The sender that progress events name.
    rtl::TPersistent* Sender() const;

private:
    TXRCustomReport* report_;
};
