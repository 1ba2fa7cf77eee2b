// The main window's printing and help: the print command in its four forms (quick
// print, the platform's print dialog, the print dialog of pages and copies, a printer
// file), the prompt when the printer changed, the window around a print job (progress,
// Esc), the current printer's settings, the help command with the application's help
// handler, and the help information download of an interactive start.

#include "viewer/windows/PreviewFrm.h"

#include "platform/printing/Printer.h"
#include "platform/rtl/rtlScopeGuard.h"
#include "viewer/core/CommandLine.h"
#include "viewer/windows/HelpDownload.h"
#include "viewer/core/HelpServices.h"
#include "viewer/core/LanguageModules.h"
#include "viewer/core/PageList.h"
#include "viewer/core/PrintCommands.h"
#include "viewer/core/RepProcs.h"
#include "viewer/core/ReportActions.h"
#include "viewer/core/RunOptions.h"
#include "viewer/core/UIServices.h"
#include "viewer/core/ViewerSettings.h"
#include "viewer/windows/FileFrm.h"
#include "viewer/windows/PageImageView.h"
#include "viewer/windows/PrintDlgs.h"
#include "viewer/windows/StatusPanels.h"
#include "viewer/windows/WindowGuard.h"
#include "viewer/windows/XRButton.h"
#include "xrreport/engine/XRReport.h"
#include "xrreport/engine/xrPrinterUtils.h"
#include "xrreport/model/xrDeviceMetrics.h"
#include "xrreport/model/xrPageOptions.h"
#include "xrreport/model/xrReportOptions.h"
#include "xrreport/model/xrReportUtils.h"
#include "xrreport/pages/xrPageImage.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPageRanges>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QTimer>

namespace {

// The page list of a range: empty for every page.
QString pageRange(int First, int Last, int PageCount)
{
    if (First <= 1 && Last >= PageCount)
        return {};
    return QStringLiteral("%1-%2").arg(First).arg(Last);
}

// The platform's print dialog starts from the printer object: its queue, paper,
// orientation and copies.
void setUpPlatformPrinter(QPrinter& Target, const rtl::TPrinter& Printer)
{
    Target.setPrinterName(Printer.PrinterName());
    if (const rtl::TPrinterPaper* Paper = Printer.CurrentPaper())
        Target.setPageSize(Paper->PageSize());
    Target.setPageOrientation(Printer.Orientation() == rtl::TPrinterOrientation::poLandscape
                                  ? QPageLayout::Landscape
                                  : QPageLayout::Portrait);
    Target.setCopyCount(Printer.Copies());
    // The duplex printing the job would have now: a dialog left as it is changes none.
    switch (PrinterSupportsDuplex() ? GetPrinterDuplexMode() : dpmNone) {
    case dpmVert:
        Target.setDuplex(QPrinter::DuplexLongSide);
        break;
    case dpmHorz:
        Target.setDuplex(QPrinter::DuplexShortSide);
        break;
    case dpmSimplex:
    case dpmNone:
        Target.setDuplex(QPrinter::DuplexNone);
        break;
    }
}

// The duplex printing chosen in the dialog goes to the printer object, on a queue that
// prints on both sides (the dialog offers it for no other): the long edge is the
// vertical binding, the short one the horizontal.
void takeOverPlatformDuplex(const QPrinter& Source)
{
    if (!PrinterSupportsDuplex())
        return;
    switch (Source.duplex()) {
    case QPrinter::DuplexNone:
        SetPrinterDuplexMode(dpmSimplex);
        break;
    case QPrinter::DuplexAuto:
    case QPrinter::DuplexLongSide:
        SetPrinterDuplexMode(dpmVert);
        break;
    case QPrinter::DuplexShortSide:
        SetPrinterDuplexMode(dpmHorz);
        break;
    }
}

// The dialog's choices go back to the printer object: the queue by its name (none when
// the job goes into a file; the dialog also lists queues added since the start), the
// paper by its key or name, the orientation, the copies.
void takeOverPlatformPrinter(const QPrinter& Source, rtl::TPrinter& Printer)
{
    const int Index = Source.outputFileName().isEmpty() ? Printer.FindPrinter(Source.printerName()) : -1;
    if (Index >= 0)
        Printer.SetPrinterIndex(Index);
    const QPageSize Size = Source.pageLayout().pageSize();
    quint16 Paper = 0;
    if (FindPaperByName(Size.key(), Paper) || FindPaperByName(Size.name(), Paper))
        SetPrinterPaper(Paper);
    Printer.SetOrientation(Source.pageLayout().orientation() == QPageLayout::Landscape
                               ? rtl::TPrinterOrientation::poLandscape
                               : rtl::TPrinterOrientation::poPortrait);
    Printer.SetCopies(Source.copyCount());
}

// The pages chosen in the platform's dialog as a page list: what was typed under
// "Pages", or the range of "Pages from"; empty for every page. The typed text is read
// from the dialog's own field: Qt keeps no copy of it, and its reading of a list
// ("8-", "3,8-") gives every page where this program's reader gives the pages listed.
QString chosenPages(const QPrintDialog& Dialog, const QPrinter& Platform)
{
    const auto* Listed = Dialog.findChild<QRadioButton*>(QStringLiteral("pagesRadioButton"));
    const auto* Typed = Dialog.findChild<QLineEdit*>(QStringLiteral("pagesLineEdit"));
    if (Listed && Typed && Listed->isChecked())
        return Typed->text();
    if (Dialog.printRange() != QAbstractPrintDialog::PageRange)
        return {};
    QStringList Ranges;
    for (const QPageRanges::Range& Range : Platform.pageRanges().toRangeList())
        Ranges << QStringLiteral("%1-%2").arg(Range.from).arg(Range.to);
    if (Ranges.isEmpty())
        Ranges << QStringLiteral("%1-%2").arg(Platform.fromPage()).arg(Platform.toPage());
    return Ranges.join(u',');
}

// The page set of the dialog's options: Qt hands it on only as an option of a job that
// the print system lays out itself, and this program draws each page of its jobs, so the
// choice is read from the dialog.
TPageSet chosenPageSet(const QPrintDialog& Dialog)
{
    const auto* Choice = Dialog.findChild<QComboBox*>(QStringLiteral("pageSetCombo"));
    if (!Choice || !Choice->isEnabled())
        return TPageSet::All;
    // The dialog lists them in this order: all pages, odd pages, even pages.
    switch (Choice->currentIndex()) {
    case 1: return TPageSet::Odd;
    case 2: return TPageSet::Even;
    default: return TPageSet::All;
    }
}

} // namespace

void TPreviewFrm::CreatePrintingAndHelp()
{
    const auto item = [this](QAction* Item, std::function<void()> Work) {
        connect(Item, &QAction::triggered, this, [Work] { Guarded(Work); });
    };
    for (QAction* Print : {NPrintQuick, NPrint, NPrintOld, NPrintFromFile})
        item(Print, [this, Print] { PrintBtnClick(Print->property("tag").toInt()); });
    connect(PrintBtn, &QAbstractButton::clicked, this, [this] { Guarded([this] { PrintBtnClick(0); }); });
    item(NCheckPrnSettings, [this] { NCheckPrnSettingsClick(); });
    item(NHelp, [this] { NHelpClick(); });
    SetHelpTopicHandler([this](const QString&) { AppOnHelp(); });
}

void TPreviewFrm::ReleasePrintingAndHelp()
{
    StopHelpInfoDownload();
    SetHelpTopicHandler(nullptr);
}

// ---- the print command ----

void TPreviewFrm::PrintBtnClick(int Tag)
{
    // A job or a formatting run is under way: its pages are not to be printed again.
    if (CommandsLocked())
        return;
    rtl::TPrinter& Printer = rtl::Printer();
    if (Printer.Printers().isEmpty()) {
        ShowPromptDlg(NoPrinterMessage(), pbOK, piError);
        return;
    }
    if (Tag == 3) {
        PrintFromPrnFile();
        return;
    }
    if (FReport->PageCount < 1)
        return;
    if (Tag == 1)
        PrintWithPlatformDialog();
    else if (Tag == 2)
        PrintWithPrnFrm();
    else
        PrintReport(QString(), QString(), 1, false, FRunState.StretchPrint);
}

void TPreviewFrm::PrintWithPlatformDialog()
{
    rtl::TPrinter& Printer = rtl::Printer();
    const int Count = FReport->PageCount;
    const QString SavedName = Printer.PrinterName();
    const int SavedHeight = Printer.PageHeight();
    const int SavedWidth = Printer.PageWidth();
    const rtl::TPrinterOrientation SavedOrientation = Printer.Orientation();
    const std::optional<rtl::TDeviceMode> SavedMode =
        Printer.DeviceMode() ? std::optional<rtl::TDeviceMode>(*Printer.DeviceMode()) : std::nullopt;

    QPrinter Platform(QPrinter::HighResolution);
    setUpPlatformPrinter(Platform, Printer);
    QPrintDialog Dialog(&Platform, this);
    Dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                      QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize);
    Dialog.setMinMax(1, Count);
    Dialog.setFromTo(1, Count);
    Dialog.setPrintRange(QAbstractPrintDialog::AllPages);
    // The pages print in the report's order, as the report draws them: the choices of
    // the reverse order and of a colour mode are not offered.
    if (auto* Reverse = Dialog.findChild<QCheckBox*>(QStringLiteral("reverse")))
        Reverse->hide();
    if (auto* ColorMode = Dialog.findChild<QWidget*>(QStringLiteral("colorMode")))
        ColorMode->hide();
    const QPrinter::DuplexMode ShownDuplex = Platform.duplex();
    if (Dialog.exec() != QDialog::Accepted)
        return;
    // Every page is every page the report has when the job starts, which formatting for
    // another printer may change; pages typed stay as typed.
    const QString Chosen = chosenPages(Dialog, Platform);
    const TPageSet Set = chosenPageSet(Dialog);
    takeOverPlatformPrinter(Platform, Printer);
    const bool NameChanged = Printer.PrinterName() != SavedName;
    FPrinterChanged = NameChanged || Printer.PageHeight() != SavedHeight || Printer.PageWidth() != SavedWidth ||
                      Printer.Orientation() != SavedOrientation;
    // Formatting for the new printer can be cancelled (Esc, the close box): then
    // nothing is printed.
    if (FPrinterChanged && !FormatForChangedPrinter(NameChanged, SavedName, SavedMode))
        return;
    // A choice without a page (the even pages of a report of one) prints nothing, and
    // says so: an empty job would be no answer at all.
    const std::optional<QString> Pages = PageListOfTypedChoice(Chosen, Set, FReport->PageCount);
    if (!Pages) {
        ShowPromptDlg(ViewerText(40796), pbOK, piWarning);
        return;
    }
    // A duplex printing chosen in the dialog wins over the report's own, which a new
    // queue may have taken; one left as shown changes nothing.
    if (Platform.duplex() != ShownDuplex)
        takeOverPlatformDuplex(Platform);
    PrintReport(Platform.outputFileName(), *Pages, Printer.Copies(), Platform.collateCopies(), false);
}

bool TPreviewFrm::FormatForChangedPrinter(bool NameChanged, const QString& SavedName,
                                          const std::optional<rtl::TDeviceMode>& SavedMode)
{
    rtl::TPrinter& Printer = rtl::Printer();
    // 1.
    TPrnPromptFrm Prompt(this);
    if (NameChanged) {
        Prompt.ChkApplySettings->setChecked(true);
        Prompt.ChkApplySettings->show();
        QStringList Lines;
        {
            BeginBusyProgress();
            const rtl::TScopeGuard NotBusy([] { EndBusyProgress(crDefault); });
            Lines = PrinterChangeWarnings(FReport->PageOptions()->PaperSizeName(),
                                          FReport->ReportOptions()->PaperSourceName(),
                                          FReport->ReportOptions()->DuplexMode());
        }
        Prompt.ShowWarnings(Lines);
    }
    // 2. The printer as it was, with every setting: selecting its queue again alone
    // would start from the queue's defaults.
    if (Prompt.exec() != QDialog::Accepted) {
        const int Index = Printer.FindPrinter(SavedName);
        if (Index >= 0)
            Printer.SetPrinterIndex(Index);
        if (SavedMode && Printer.DeviceMode())
            *Printer.DeviceMode() = *SavedMode;
        return false;
    }
    // 3. Closing stops refreshing by timer, as closing the report always does.
    CloseReport(true);
    if (Prompt.ChkApplySettings->isChecked()) {
        FReport->ApplyPageSettings(QString());
        FReport->ApplyPrinterSettings(dpmNone, QString());
    }
    SetPrintCaptions(ViewerText(40736) + QStringLiteral(" (") + Printer.PrinterName() + QLatin1Char(')'));
    const TXRDeviceMetrics Metrics = InitDeviceMetrics();
    InitImage();
    bool Formatted = false;
    {
        TRunScope Running(*this);
        Formatted = FormatReport(Metrics, FRunState.CommandLine.RunVariables.get());
    }
    repaint();
    return Formatted && FReport->PageCount > 0 && !FCloseAfterRun;
}

void TPreviewFrm::PrintWithPrnFrm()
{
    ApplyPrinterOptions();
    const rtl::TPrinter& Printer = rtl::Printer();
    const int Count = FReport->PageCount;
    TPrnFrm Dialog(Count, FRunState.StretchPrint, this);
    Dialog.Label4->setText(Printer.PrinterName());
    const rtl::TPrinterQueue* Queue = Printer.Queue();
    Dialog.EnableCopies(Queue && Queue->MakesCopies);
    Dialog.EnableCollate(Queue && Queue->Collates && Count > 1);
    if (Dialog.exec() != QDialog::Accepted)
        return;
    const TPrintDialogCheck& Chosen = Dialog.Accepted();
    const QString Pages = Chosen.CurrentPage ? QString::number(CurPage) : pageRange(Chosen.First, Chosen.Last, Count);
    const int Copies = Dialog.Edit3->isEnabled() ? Chosen.Copies : 1;
    const bool Collate = Dialog.CollateCheck->isEnabled() && Dialog.CollateCheck->isChecked();
    PrintReport(QString(), Pages, Copies, Collate, FRunState.StretchPrint);
}

void TPreviewFrm::PrintFromPrnFile()
{
    const int Index = rtl::Printer().PrinterIndex();
    TFileFrm Dialog(this);
    Dialog.Label1->setText(ViewerText(40774));
    if (Dialog.exec() != QDialog::Accepted)
        return;
    TRunScope Running(*this);
    PrintPrnFileToPrinter(Dialog.FileEdit->currentText(), Index);
}

// ---- the window around a print job ----

bool TPreviewFrm::PrintReport(const QString& DestFile, const QString& Pages, int Copies, bool Collate,
                              bool StretchPrint)
{
    // 1. The status bar shows the job's progress and takes no clicks meanwhile.
    StatusBar->setEnabled(false);
    ProgressValue = 0;
    TRunScope Running(*this);
    FRunState.FormattingActive = true;
    const rtl::TScopeGuard Finish([this] {
        FRunState.FormattingActive = false;
        StatusBar->setEnabled(true);
        ProgressValue = 0;
        SetStatusText(QString());
    });
    return PrintReportPages(*this, *this, DestFile, Pages, Copies, Collate, StretchPrint,
                            [this] { return FRunState.FormattingActive; },
                            [this](int Percent) {
                                ProgressValue = quint16(Percent);
                                StatusBar->repaint();
                                // Esc, the close box and a signal reach the window between
                                // the pages.
                                LetEventsThrough(true);
                            });
}

void TPreviewFrm::CancelPrinting()
{
    FRunState.FormattingActive = false;
    const rtl::TPrinter& Printer = rtl::Printer();
    if (Printer.Printing() && !Printer.Aborted()) {
        StatusBar->SetPanelText(0, ViewerText(40785));
        ProgressValue = 0;
        StatusBar->repaint();
    }
}

// ---- printer settings and help ----

void TPreviewFrm::NCheckPrnSettingsClick()
{
    TPrnSettingsFrm Dialog(this);
    const rtl::TPrinter& Printer = rtl::Printer();
    {
        BeginBusyProgress();
        const rtl::TScopeGuard NotBusy([] { EndBusyProgress(crDefault); });
        Dialog.Label2->setText(Printer.PrinterName());
        Dialog.Label4->setText(GetPrinterPaperName() + QStringLiteral(" (") + QString::number(Printer.PageWidth()) +
                               QStringLiteral(" x ") + QString::number(Printer.PageHeight()) +
                               QStringLiteral(" pixels)"));
        Dialog.Label6->setText(
            ViewerText(Printer.Orientation() == rtl::TPrinterOrientation::poLandscape ? 40085 : 40084));
        Dialog.Label8->setText(GetPrinterPaperSourceName());
        Dialog.Label10->setText(PrinterSupportsDuplex() ? DuplexModeName(DuplexModeToInt(GetPrinterDuplexMode()))
                                                        : ViewerText(40797));
    }
    Dialog.exec();
}

void TPreviewFrm::NHelpClick()
{
    ShowHelpTopic(QStringLiteral("introduction"));
}

void TPreviewFrm::AppOnHelp()
{
    AskForOnlineHelp(isVisible());
}

void TPreviewFrm::StartHelpInfoDownload(const QString& Url)
{
    // Once per run.
    if (FHelpInfoDownload)
        return;
    FHelpInfoDownload = new THelpInfoDownload(Url, ProductName, HelpInfoDownloaded, this);
    FHelpInfoDownload->Start();
}

void TPreviewFrm::StopHelpInfoDownload()
{
    if (FHelpInfoDownload)
        FHelpInfoDownload->Stop();
}
