// Printing a report into a file, as the print dialog's "print to file" and /print with
// a file do (PrintReportPages: each page drawn on the printer's canvas, the job written
// by the printer object), beside the PDF export of the same formatted report in the
// same run, at 100 and 1,000 pages of a title, 24 labels and a frame each. The printer
// is a queue of the print scheduler CUPS_SERVER names (the test command's, from its PPD
// at 300 dots an inch); without one the runs say so. After two pages were printed or
// exported once untimed, reports the time, the run's own peak (the peak resident size
// during the print or export above the size before it, the kernel's peak mark reset
// through clear_refs first) and the process's peak. Peaks mean little in the sanitized
// build, whose freed memory waits in quarantine: measure them in a build without.
// Goals: printing 1,000 pages takes at most three times the export's time; its peak at
// 1,000 pages is at most 1.2 times its peak at 100.

#include "bench/support/ProcessMemory.h"
#include "export/xrReportExport.h"
#include "platform/printing/Printer.h"
#include "platform/printing/ScopedPrinter.h"
#include "viewer/core/HeadlessHost.h"
#include "xrreport/engine/XRReport.h"
#include "xrreport/model/xrDeviceMetrics.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// One page a record: a title line, 24 fields in three columns and a frame.
QString templateText(const QString& DataFile)
{
    QString Objects;
    for (int i = 0; i < 24; ++i)
        Objects += QStringLiteral("  object F%1: TXRLabel\n    LeftMM = %2s\n    TopMM = %3s\n    WidthMM = 55s\n"
                                  "    HeightMM = 6s\n    FontSize = 10\n    Text = 'Field %1 of the record, some text'\n"
                                  "  end\n")
                       .arg(i)
                       .arg(5 + (i % 3) * 60)
                       .arg(20 + (i / 3) * 9);
    return QStringLiteral("object TXRReport\n"
                          "  object ReportOptions: TxrReportReportOptions\n"
                          "    DocumentTitle = 'Long list'\n"
                          "    EngineVersion = '4.0.2.1'\n"
                          "  end\n"
                          "  object PageOptions: TxrReportPageOptions\n"
                          "    LeftMarginMM = 15s\n    RightMarginMM = 15s\n    TopMarginMM = 15s\n    BottomMarginMM = 15s\n"
                          "  end\n"
                          "  object DataOptions: TxrReportDataOptions\n"
                          "    DataSourceType = rdstTextFile\n"
                          "    ConnectionAttrs = <\n      item\n        Parameter = cprDatabase\n        Value = '%1'\n"
                          "      end>\n"
                          "  end\n"
                          "  object DataBand: TXRBand\n    HeightMM = 120s\n    ForceNewPage = True\n    Visible = True\n  end\n"
                          "  object ListItem: TXRDBText\n    WidthMM = 150s\n    HeightMM = 10s\n    FontSize = 16\n"
                          "    FontStyle = 1\n    Text = 'ListItem'\n  end\n"
                          "  object Frame: TXRShape\n    TopMM = 12s\n    WidthMM = 180s\n    HeightMM = 100s\n  end\n"
                          "%2"
                          "end\n")
        .arg(DataFile, Objects);
}

// The scheduler's queue for the run: the test command's, else the default one.
std::unique_ptr<rtl::TScopedPrinter> schedulerPrinter()
{
    if (qEnvironmentVariableIsEmpty("CUPS_SERVER"))
        return nullptr;
    auto Scope = std::make_unique<rtl::TScopedPrinter>();
    const int Index = int(Scope->Printer().Printers().indexOf(qEnvironmentVariable("TLY_TEST_CUPS_QUEUE")));
    if (Index >= 0)
        Scope->Printer().SetPrinterIndex(Index);
    if (!Scope->Printer().CurrentPaper())
        return nullptr;
    return Scope;
}

enum class TOutput { Print, Pdf };

void run(benchmark::State& State, TOutput Output)
{
    const std::unique_ptr<rtl::TScopedPrinter> Scope = schedulerPrinter();
    if (!Scope) {
        State.SkipWithError("no print queue: set CUPS_SERVER to the test command's scheduler");
        return;
    }
    const int Pages = int(State.range(0));
    QTemporaryDir Dir;
    const QString Data = Dir.filePath(QStringLiteral("records.txt"));
    QFile Records(Data);
    Records.open(QIODevice::WriteOnly);
    for (int i = 1; i <= Pages; ++i)
        Records.write(QByteArray("Record ") + QByteArray::number(i) + '\n');
    Records.close();
    const QString Template = Dir.filePath(QStringLiteral("list.drq"));
    QFile Text(Template);
    Text.open(QIODevice::WriteOnly);
    Text.write(templateText(Data).toUtf8());
    Text.close();
    const QString Out = Dir.filePath(Output == TOutput::Print ? QStringLiteral("printed.pdf") : QStringLiteral("export.pdf"));
    qint64 PeakKb = 0;
    qint64 ProcessPeakKb = 0;
    for (auto _ : State) {
        State.PauseTiming();
        {
            THeadlessHost Host;
            Host.Report().LoadFromFile(Template);
            Host.FormatReport(InitDeviceMetrics(), nullptr);
            if (Host.Report().PageCount != Pages) {
                State.SkipWithError("the report did not get its pages");
                return;
            }
            // Fonts, the PDF writer and the printer's canvas once, untimed: the first use
            // of each is no cost of the pages.
            const QString Warm = Dir.filePath(QStringLiteral("warm.pdf"));
            if (Output == TOutput::Print) {
                Host.PrintReport(Warm, QStringLiteral("1-2"), 1, false, false);
            } else {
                TxrReportExportOptions First;
                First.PageStart = 1;
                First.PageEnd = 2;
                ExportReportToFile(Host.Report(), Warm, retPdf, First);
            }
            ResetPeak();
            const qint64 BeforeKb = StatusKb("VmRSS");
            State.ResumeTiming();
            if (Output == TOutput::Print)
                Host.PrintReport(Out, QString(), 1, false, false);
            else
                ExportReportToFile(Host.Report(), Out, retPdf, {});
            State.PauseTiming();
            const qint64 PeakMarkKb = StatusKb("VmHWM");
            ProcessPeakKb = std::max(ProcessPeakKb, PeakMarkKb);
            PeakKb = std::max(PeakKb, PeakMarkKb - BeforeKb);
        }
        State.ResumeTiming();
    }
    State.counters["pages"] = Pages;
    State.counters["run_peak_MB"] = double(PeakKb) / 1024.0;
    State.counters["process_peak_MB"] = double(ProcessPeakKb) / 1024.0;
    State.counters["file_MB"] = double(QFileInfo(Out).size()) / (1024.0 * 1024.0);
}

void PrintIntoFile(benchmark::State& State)
{
    run(State, TOutput::Print);
}

void ExportPdf(benchmark::State& State)
{
    run(State, TOutput::Pdf);
}

} // namespace

BENCHMARK(PrintIntoFile)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ExportPdf)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
