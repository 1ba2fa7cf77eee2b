#pragma once
// The one entry to the export subsystem: the export kinds, their extensions and
// names, a document export (static report, PDF, XLSX, HTML, XLS, delimited text) run
// by the exporter of its kind, and a range of pages exported as one picture.
//
// Text and XLS are built in. The PDF, XLSX and HTML exporters each provide their
// factory from their own unit; the program's start-up registers them with
// RegisterReportExporter, so this unit names none of their classes.

#include "export/xrReportExportBase.h"

#include <QChar>
#include <QString>
#include <functional>
#include <memory>

namespace rtl {
class TCanvas;
}
class TXRCustomReport;

// The ordinals are kept in settings and menus.
enum TxrReportExportType {
    retNone,
    retSrq,
    retPdf,
    retXlsx,
    retHtml,
    retXls,
    RetText,
    retBmp,
    retPng,
    retJpeg,
    retGif,
    retEmf
};

// The picture format code of SavePictureToFile for a kind (1, the bitmap's own, for
// every kind that is no picture).
int ExportKindToPictureFormat(TxrReportExportType Kind);
QString ExportKindToExt(TxrReportExportType Kind, bool WithDot);
QString ExportKindToName(TxrReportExportType Kind);
// By upper-cased name; every unknown name, "JPG" and "HTML" among them, is HTML.
TxrReportExportType ExportKindFromName(const QString& Name);

// The options of one export, under the names the export call gives them: one record
// travels from where they are read (the settings file, the command line, the export
// options dialog) to the exporter, so that a new option touches the record, its reader
// and its user alone.
struct TxrReportExportOptions {
    bool SeparatePages = false;
    // Of the picture exports: a file per page, and grey in place of colours.
    bool SeparateFiles = false;
    bool GrayScale = false;
    // The program opens the written file with the desktop's handler afterwards.
    bool FileOpen = false;
    qint32 HorzCellDiff = 12;
    qint32 VertCellDiff = 8;
    QString DocTitle;
    QString Author;
    // Of delimited text: its first character; none is a tab.
    QString TextSeparator = QStringLiteral("\t");
    QString LineSeparator = QStringLiteral("\r\n");
    // Of the text exports: HTML and delimited text; empty is the system code page.
    QString Encoding;
    qint32 PageStart = -1;
    qint32 PageEnd = -1;
    TReportExportAfterWritePageEvent OnAfterWritePage;
    // Told what the export did otherwise than asked (an encoding no code page answers to).
    TReportExportWarningEvent OnWarning;
    QString TargetImageType;
    QString Layout;
};

// Makes the exporter of one kind for the report and gives it the settings only its
// kind has; the dispatcher sets the shared ones (file, range, tolerances, line end,
// progress) afterwards.
using TxrReportExporterFactory =
    std::function<std::unique_ptr<TxrReportExport>(const TxrPreparedPages& Pages, const TxrReportExportOptions& Options)>;

// Installs the factory of a document kind (PDF, XLSX, HTML), at start-up only.
void RegisterReportExporter(TxrReportExportType Kind, TxrReportExporterFactory Factory);
// Removes every registered factory (the built-in text and XLS remain).
void ClearReportExporters();
// The factory registered for a kind; empty when there is none.
TxrReportExporterFactory ReportExporterFactory(TxrReportExportType Kind);

inline const QString ExportKindNotAvailableMessage = QStringLiteral("Export to %1 is not available yet.");

// The exporter that ExportReportToFile would run for Kind, with its kind's settings;
// the text exporter for every kind without one of its own. ExportKindNotAvailable-
// Message for a registered kind whose factory is not installed.
std::unique_ptr<TxrReportExport> CreateReportExporter(const TxrPreparedPages& Pages, TxrReportExportType Kind,
                                                      const TxrReportExportOptions& Options);

inline const QString ExportRangePastEndMessage =
    QStringLiteral("The export starts at page %1, but the report has %2 page(s).");
// Raises ExportRangePastEndMessage when a range starts past the last page: such a
// range holds no page, and a document or picture without pages is no export.
void CheckExportPageStart(qint32 PageStart, qint32 PageCount);

// Exports the report's prepared pages as a document: the report object (the engine's,
// whose prepared pages this reads) is handed to the exporter only as its prepared
// pages. retSrq only saves the static report (no progress; it holds every page). A
// range end beyond the last page is cut to it; a range that starts past it is refused
// before any file is written. Every kind writes beside the target and replaces it only
// once complete; a target that is not a regular file is refused.
void ExportReportToFile(TXRCustomReport& Report, const QString& FileName, TxrReportExportType Kind,
                        const TxrReportExportOptions& Options);

// The tallest picture of each kind: JPEG's 16-bit sides stop at 65500, GIF's at 65535;
// the other kinds hold more than this program draws (rtl::kMaxBitmapSide).
qint64 ExportPictureMaxSide(TxrReportExportType Kind);
inline const QString ExportPictureTooLargeMessage =
    QStringLiteral("A picture of %1 x %2 pixels is larger than %3 holds (%4 pixels a side). Export fewer pages.");
inline const QString ExportPictureOverLimitMessage =
    QStringLiteral("A picture of %1 x %2 pixels is beyond this program's limit of %3 pixels a side. Export fewer pages.");

// Pages PageStart to PageEnd, one below the other, as one picture of the kind; with
// SeparatorLines a black pixel row between pages, with GrayScale in shades of grey.
// A range end beyond the last page is cut to it; a range that starts past it, a picture
// its kind cannot hold, or one too large to allocate, raises before any file is written,
// as does a target that is not a regular file; the picture replaces the target only
// once written.
void ExportPagesToPicture(TXRCustomReport& Report, const QString& FileName, TxrReportExportType Kind, bool SeparatorLines,
                          bool GrayScale, qint32 PageStart, qint32 PageEnd,
                          const TReportExportAfterWritePageEvent& OnAfterWritePage);
