// Probes of the formatting run: a template formatted over an SQLite file into a static
// report, the stretch of a band, and the second pass's fitting of a final value.

#include "tools/xrprobe/Probe.h"

#include "platform/data/DataSet.h"
#include "platform/data/SqliteEngine.h"
#include "xrreport/engine/XRReport.h"
#include "xrreport/model/xrDataOptions.h"
#include "xrreport/model/xrLabelRecord.h"
#include "xrreport/pages/xrPageImage.h"

#include <memory>

// Template path, SQLite path (empty: the template's own source), output .srq path:
// the page count and the record count.
XRPROBE(FormatPages)
{
    TXRReport report;
    report.LoadFromFile(args.text(0));
    std::unique_ptr<rtl::TSQLiteConnection> connection;
    rtl::TDataSet data;
    if (!args.text(1).isEmpty()) {
        connection = std::make_unique<rtl::TSQLiteConnection>(args.text(1));
        data.SetConnection(connection.get());
        data.SetSQL(report.DataOptions()->DatasetText());
        data.Open();
        report.DataOptions()->SetDataset(&data);
    }
    TXRPageImage image;
    if (!report.FormatPages(100, &image))
        return QStringList{QStringLiteral("aborted")};
    if (!args.text(2).isEmpty())
        report.SaveStaticReport(args.text(2));
    return QStringList{QString::number(report.PageCount), QString::number(report.FRecNo)};
}

// Template path, band index: the lowest bottom its stretching objects need, in pixels.
XRPROBE(MaxBottom)
{
    TXRReport report;
    report.LoadFromFile(args.text(0));
    TXRPageImage image;
    image.SetSize(794, 1123);
    return QString::number(report.MaxBottom(args.integer(1), &image.Canvas()));
}

// Text, recorded length, Align: the final value as the second pass writes it back.
XRPROBE(ApplyDoublePassValue)
{
    return FitAnchoredText(args.text(0), args.integer(1), args.integer(2));
}
