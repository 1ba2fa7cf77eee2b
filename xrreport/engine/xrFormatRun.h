#pragma once
// One formatting run of a dynamic report: the record loop with its group changes and
// totals, and the page layout routines that place bands and objects on pages. The
// report object creates it for the length of one FormatPages; its working values live
// here, the values that expressions read (record and page numbers) in the report.

#include "platform/graphics/Geometry.h"
#include "xrreport/pages/xrPageStreamFormat.h"

#include <QString>
#include <array>
#include <functional>

namespace rtl {
class TCanvas;
}
class TXRBand;
class TXRPrintable;
class TXRReport;
class TXRDBStats;

class TFormatRun {
public:
    // Canvas: what objects are measured on. Aggregates: the report's collection, when
    // there is one. DrawFirstPage shows page 1 when page 2 opens.
    TFormatRun(TXRReport& Report, rtl::TCanvas& Canvas, TXRDBStats* Aggregates, std::function<void()> DrawFirstPage);
    ~TFormatRun();
    TFormatRun(const TFormatRun&) = delete;
    TFormatRun& operator=(const TFormatRun&) = delete;

    // The record loop and the end of data up to the last page's free objects; false
    // when OnAfterFormatPage asked to abort (the stream then has no tail).
    bool FormatRecords();
    // The last page closed and the tail written.
    void Finish();

    // Page layout.
    void WriteObjectRecord(TXRPrintable& Object, rtl::TRect R);
    void PlaceBandObject(qint32 X, qint32 Y, int BandIndex, TXRPrintable& Object);
    void StartNewPage();
    void PrintPageHeader();
    void PrintColumnHeader();
    qint32 FirstLineTop() const;
    void CheckNextColumn(qint32 Height);
    bool CheckPageBreak(int BandIndex);
    void PrintPageTotals();
    void PrintPageFooter();
    void PrintFreeObjects();
    void PrintGroupHeader(int BandIndex);
    void PrintGroupTotals(int BandIndex);
    void StepBack();
    void StepForward();

    qint32 ColumnNo = 1;
    qint32 ColumnLeft = 0;
    qint32 CurrentTop = 0;
    qint32 LastBand = -1;
    qint32 BandHeight = 0;
    qint32 ContentBottom = 0;
    qint32 RecordCounter = 0;
    qint32 RecordsOnPage = -1;
    bool ContinueRun = true;
    bool GroupHeaderPrinted = false;
    bool SteppedBack = false;
    bool FillReportPending = false;
    bool FillPagePending = false;

private:
    TXRBand& band(int BandIndex) const;
    bool visible(int BandIndex) const;
    // A page band is shown on page 1 only when its OnFirstPage is set.
    bool shownOnPage(int BandIndex) const;
    // The common part of every band: its record, then its objects.
    void placeBand(int BandIndex, qint32 X, qint32 Y, qint32 Height);
    // A band placed at the current column and top, its height taken as BandHeight.
    void placeColumnBand(int BandIndex);
    bool dataAtEnd() const;
    void resetAggregates(qint32 Level);
    void fillAggregates(qint32 Level);
    void fillPending();
    void closePage();
    void processRecord();
    void endOfData();
    // Which of the three group levels change on this record.
    std::array<bool, 3> groupChanges();

    TXRReport& report_;
    rtl::TCanvas& canvas_;
    TXRDBStats* aggregates_;
    std::function<void()> drawFirstPage_;
    TPageStreamWriter writer_;
    qint32 pageWidth_ = 0, pageHeight_ = 0;
    qint32 leftMargin_ = 0, topMargin_ = 0, bottomMargin_ = 0;
    std::array<QString, 3> groupValues_;
    // Set once the record loop has passed the last record: the sources that keep their
    // cursor in the record number are brought back onto the last record then, which
    // their own end test no longer sees.
    bool dataEnded_ = false;
};
