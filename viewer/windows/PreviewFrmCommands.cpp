// The main window's commands: opening a report (the open dialog, the recent reports,
// dropped files), closing it, paging, refreshing it once or by timer, exporting it
// through the export options dialog, starting the report designer, the report's
// properties and the warnings panel; and the handlers the window installs on the
// report's events while it formats.

#include "viewer/windows/PreviewFrm.h"

#include "platform/rtl/rtlScopeGuard.h"
#include "platform/rtl/rtlStrUtils.h"
#include "viewer/core/ExportOptions.h"
#include "viewer/core/LanguageModules.h"
#include "viewer/core/RepProcs.h"
#include "viewer/core/ReportActions.h"
#include "viewer/core/RunOptions.h"
#include "viewer/core/UIServices.h"
#include "viewer/core/ViewerSettings.h"
#include "viewer/core/WindowCommands.h"
#include "viewer/windows/ControlImages.h"
#include "viewer/windows/EnterFrm.h"
#include "viewer/windows/ExpOptionsFrm.h"
#include "viewer/windows/PageImageView.h"
#include "viewer/windows/RepWarnFrm.h"
#include "viewer/windows/StatusPanels.h"
#include "viewer/windows/WindowGuard.h"
#include "viewer/windows/XRButton.h"
#include "viewer/windows/XRDialog.h"
#include "xrcommon/myutils.h"
#include "xrcommon/xrUtils.h"
#include "xrreport/engine/XRReport.h"
#include "xrreport/model/xrDataOptions.h"
#include "xrreport/model/xrDeviceMetrics.h"
#include "xrreport/model/xrReportOptions.h"
#include "xrreport/pages/xrPageImage.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <cmath>

// ---- opening and closing ----

void TPreviewFrm::OpenBtnClick()
{
    if (CommandsLocked())
        return;
    TXROpenDialog Dialog(this);
    Dialog.Filter = QStringList{ViewerText(245), ViewerText(243), ViewerText(244), ViewerText(204)}.join(QLatin1Char('|'));
    Dialog.DefaultExt = QStringLiteral("drq");
    if (Dialog.Execute())
        OpenReport(Dialog.FileName);
}

void TPreviewFrm::OpenReport(const QString& FileName)
{
    if (CommandsLocked())
        return;
    // 1-4.
    FFoundRect = rtl::TRect();
    CloseBtnClick();
    if (FPrinterChanged) {
        InitDeviceMetrics();
        FPrinterChanged = false;
    }
    InitImage();
    // A database the report names relatively lies beside it, whichever way the window
    // opened it (the Open dialog, Reopen, a drop): not in the folder of a report opened
    // before.
    if (QFileInfo(FileName).isFile())
        QDir::setCurrent(QFileInfo(FileName).absolutePath());
    // 5. A run that raises leaves the zoom and the recent reports as they were.
    {
        TRunScope Running(*this);
        FRunState.CommandLine.ReportPath = FileName;
        RunReportFile(FileName, FRunState.CommandLine, *this);
    }
    // 6, 7.
    N10Click(N100);
    SetRecentReports(UpdateRecentReports(RecentReports(), FileName));
}

void TPreviewFrm::ReopenFile(const QAction* Sender)
{
    if (CommandsLocked())
        return;
    OpenReport(Sender->statusTip());
}

void TPreviewFrm::DropFiles(const QStringList& FileNames)
{
    if (CommandsLocked() || FileNames.isEmpty())
        return;
    const QString& FileName = FileNames.first();
    if (!IsReportFileName(FileName)) {
        ShowPromptDlg(ViewerText(156), pbOK, piError);
        return;
    }
    OpenReport(FileName);
}

void TPreviewFrm::CloseBtnClick()
{
    if (CommandsLocked())
        return;
    CloseReport(true);
}

void TPreviewFrm::CloseReport(bool NeedUnload)
{
    // 1-3.
    StopRefreshReport();
    if (Image2View)
        Image2View->hide();
    PreviewWarnings.clear();
    // 4.
    if (FReport->InPreview() && NeedUnload)
        FReport->UnloadPreview();
    // 5. The view goes before the picture it shows.
    delete Image1View;
    Image1View = nullptr;
    Image1.reset();
    FMouseRect = rtl::TRect();
    UpdatePageArea();
    // 6-8.
    for (int i = 0; i < StatusBar->PanelCount(); ++i)
        StatusBar->SetPanelText(i, QString());
    for (TxrSoftButton* Button : {FirstBtn, PrevBtn, NextBtn, LastBtn, static_cast<TxrSoftButton*>(CloseBtn),
                                  static_cast<TxrSoftButton*>(RefreshBtn), static_cast<TxrSoftButton*>(SaveBtn),
                                  CopyBtn, static_cast<TxrSoftButton*>(PrintBtn), FindBtn,
                                  static_cast<TxrSoftButton*>(SizeBtn), EdgeBtn, InfoBtn})
        Button->setEnabled(false);
    setWindowTitle(ProductName);
}

void TPreviewFrm::SetRecentReports(const QStringList& Paths)
{
    // An item may be the one whose click opened the report: it goes once that is over.
    for (QAction* Item : NReopen->actions())
        if (Item != NEmpty) {
            NReopen->removeAction(Item);
            Item->deleteLater();
        }
    for (qsizetype i = Paths.size() - 1; i >= 0; --i)
        AddRecentReport(Paths[i]);
    NEmpty->setVisible(Paths.isEmpty());
}

// ---- paging ----

void TPreviewFrm::MoveToPageBtnClick(int Tag)
{
    if (!Image1 || !FReport->Stream())
        return;
    FFoundRect = rtl::TRect();
    // While formatting, the page being laid out is not complete yet.
    const int Count = Formatting ? std::max(1, FReport->PageCount - 1) : FReport->PageCount;
    switch (Tag) {
    case 1: CurPage = 1; break;
    case 2: CurPage = CurPage - 1; break;
    case 3: CurPage = CurPage + 1; break;
    case 4: CurPage = LastPageTarget(FReport->PageCount, Formatting); break;
    default: return;
    }
    CurPage = std::clamp(CurPage, 1, Count);
    const qint32 Saved = FReport->CurrentPage;
    FReport->CurrentPage = CurPage;
    {
        const rtl::TScopeGuard Restore([&] {
            if (Formatting)
                FReport->CurrentPage = Saved;
        });
        DrawShownPage();
    }
    FirstBtn->setEnabled(CurPage > 1);
    PrevBtn->setEnabled(CurPage > 1);
    LastBtn->setEnabled(CurPage < Count);
    NextBtn->setEnabled(CurPage < Count);
    ShowPageNumber(QString::number(CurPage), QString::number(FReport->PageCount));
}

// ---- refreshing ----

void TPreviewFrm::RefreshBtnClick()
{
    if (NRefreshByTimer->isChecked())
        StopRefreshReport();
    else
        RefreshReport();
}

void TPreviewFrm::RefreshBtnPopup()
{
    RefreshPopupPopup();
    RefreshPopup->popup(RefreshBtn->mapToGlobal(QPoint(0, RefreshBtn->height())));
}

void TPreviewFrm::RefreshPopupPopup()
{
    const bool On = NRefreshByTimer->isChecked();
    NRefresh->setText(ViewerText(41501));
    QString ByTimer = ViewerText(41502);
    if (On) {
        const qsizetype Dots = ByTimer.indexOf(QLatin1String("..."));
        if (Dots >= 0)
            ByTimer.remove(Dots, 3);
    }
    NRefreshByTimer->setText(ByTimer);
    NStopRefresh->setText(ViewerText(41503));
    NStopRefresh->setVisible(On);
    NRefreshByTimer->setEnabled(!On);
    NRefresh->setEnabled(!On);
}

void TPreviewFrm::NRefreshByTimerClick()
{
    if (NRefreshByTimer->isChecked()) {
        int Seconds = 0;
        {
            TEnterFrm Dialog(this);
            Dialog.setWindowTitle(ViewerText(42001));
            Dialog.Label1->setText(ViewerText(42002));
            Dialog.SetNumbersOnly(true);
            Dialog.SetAllowBlank(false);
            Dialog.Edit1->setText(QString::number(FRefreshIntervalSeconds));
            if (Dialog.exec() != QDialog::Accepted) {
                NRefreshByTimer->setChecked(false);
                return;
            }
            const QString Separator = QLocale().decimalPoint();
            Seconds = ParseRefreshInterval(Dialog.Edit1->text(), Separator.isEmpty() ? QLatin1Char('.') : Separator[0]);
        }
        if (Seconds == 0) {
            NRefreshByTimer->setChecked(false);
            ShowPromptDlg(ViewerText(98), pbOK, piError);
            return;
        }
        FRefreshIntervalSeconds = Seconds;
        Timer1Timer();
        // A first refresh that failed closed the report, and refreshing by timer with it.
        if (NRefreshByTimer->isChecked()) {
            Timer1->setInterval(FRefreshIntervalSeconds * 1000);
            Timer1->start();
        }
    } else {
        StopRefreshReport();
    }
    const bool On = NRefreshByTimer->isChecked();
    if (On) {
        RefreshBtn->SetGroupIndex(1);
        RefreshBtn->SetAllowAllUp(true);
        RefreshBtn->SetDown(true);
    } else {
        RefreshBtn->SetDown(false);
        RefreshBtn->SetGroupIndex(0);
        RefreshBtn->SetAllowAllUp(false);
    }
}

void TPreviewFrm::Timer1Timer()
{
    // A tick while a run goes on, or while a dialog waits for an answer, is skipped:
    // a refresh then would close the report beneath the one or the other.
    if (CommandsLocked() || QApplication::activeModalWidget())
        return;
    RefreshReport();
}

void TPreviewFrm::RefreshReport()
{
    if (CommandsLocked())
        return;
    TRunScope Running(*this);
    try {
        TxrReportDataOptions& Data = *FReport->DataOptions();
        if (FReport->InPreview()) {
            Data.DeactivateDataset();
            FReport->UnloadPreview();
        }
        Data.ActivateDataset();
        FormatReport(InitDeviceMetrics(), FRunState.CommandLine.RunVariables.get());
    } catch (const rtl::EAbort&) {
        CloseReport(true);
    } catch (const rtl::Exception& E) {
        CloseReport(true);
        HandleApplicationError(E.Message());
    } catch (const std::exception& E) {
        CloseReport(true);
        HandleApplicationError(QString::fromUtf8(E.what()));
    }
}

void TPreviewFrm::StopRefreshReport()
{
    Timer1->stop();
    RefreshBtn->SetAllowAllUp(true);
    RefreshBtn->SetDown(false);
    RefreshBtn->SetGroupIndex(0);
    NRefreshByTimer->setChecked(false);
}

// ---- exporting ----

void TPreviewFrm::NTextClick(const QAction* Sender)
{
    if (CommandsLocked() || !Image1 || !FReport->InPreview())
        return;
    const TxrReportExportType Kind = ExportKindOfMenuTag(Sender ? Sender->property("tag").toInt() : 0);
    QString FileName;
    if (!ShowExportOptions(this, *FReport, FRunState.ExportTexts, Kind, false, &ExportTypeImages, FileName) || FileName.isEmpty())
        return;
    ExportReport(ExportRequestFromDefaults(FileName, Kind, FRunState.ExportTexts, ViewerSettings().ExportDefaults));
}

void TPreviewFrm::ExportReport(const TExportRequest& Request)
{
    QStringList Remarks;
    {
        TRunScope Running(*this);
        SetStatusText(ViewerText(912));
        repaint();
        const rtl::TScopeGuard ClearStatus([this] { SetStatusText(QString()); });
        // The exporter reads the page stream page by page, which paging and find would
        // read too: a person's commands wait until it is done.
        Remarks = ExportReportRequest(*FReport, Request, [this] { LetEventsThrough(false); });
    }
    // Said once the run is over: the output is in its place, and a signal while the
    // remark's dialog is open stops nothing.
    for (const QString& Remark : Remarks)
        ShowRemark(Remark);
}

void TPreviewFrm::CreateExportTypeImages()
{
    ExportTypeImages.clear();
    const char* const Extensions[] = {".srq", ".pdf", ".xlsx", ".html", ".xls", ".txt",
                                      ".bmp", ".png", ".jpg", ".gif", ".emf"};
    try {
        for (const char* Ext : Extensions)
            AddExportTypeImage(QLatin1String(Ext));
    } catch (...) {
        // The menu goes without the pictures it could not get.
    }
}

bool TPreviewFrm::AddExportTypeImage(const QString& Ext)
{
    QIcon Icon = GetExtensionIcon(Ext);
    if (Icon.isNull())
        Icon = GetExtensionIcon(QString());
    if (Icon.isNull()) {
        // An empty entry keeps the others at their kinds' places.
        ExportTypeImages << QIcon();
        return false;
    }
    const QIcon Small(Icon.pixmap(16, 16));
    ExportTypeImages << Small;
    const std::pair<const char*, QAction*> Items[] = {
        {".srq", NSRQ}, {".pdf", NPDF}, {".xlsx", NXLSX}, {".html", NHTML}, {".xls", NXLS}, {".txt", NText},
        {".bmp", NBMP}, {".png", NPNG}, {".jpg", NJPG},  {".gif", NGIF},   {".emf", NEMF},
    };
    for (const auto& [Extension, Item] : Items)
        if (Ext == QLatin1String(Extension))
            Item->setIcon(Small);
    return true;
}

// ---- designer, properties, warnings ----

QString TPreviewFrm::DesignerUserIni()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, MakerKey).fileName();
}

QString TPreviewFrm::DesignerSystemIni()
{
    return QSettings(QSettings::IniFormat, QSettings::SystemScope, MakerKey).fileName();
}

void TPreviewFrm::EditBtnClick()
{
    const QString Location = DesignerLocation(DesignerUserIni(), DesignerSystemIni());
    // The template's name is one argument, whatever it holds: no shell reads it.
    if (!Location.isEmpty() && QFileInfo(Location).isFile() &&
        QProcess::startDetached(Location, {FReport->TemplateFileName()}))
        return;
    ShowPromptDlg(rtl::Format(ViewerText(43), {QStringLiteral("Tallyra")}), pbOK, piError);
}

void TPreviewFrm::InfoBtnClick()
{
    const TxrReportReportOptions& Options = *FReport->ReportOptions();
    ShowPromptDlg(ReportPropertiesText(Options.Description(), Options.ReportVersion(), Options.Author(),
                                       Options.ChangedBy(), Options.EngineVersion()),
                  pbOK, piNone);
}

void TPreviewFrm::StatusBarMouseDown(int X)
{
    if (PreviewWarnings.isEmpty())
        return;
    if (X <= StatusBar->PanelWidth(0) + StatusBar->PanelWidth(1) + StatusBar->PanelWidth(2))
        return;
    TRepWarnFrm Dialog(ReportWarningLines(PreviewWarnings), AlwaysShowWarnings, this);
    Dialog.IgnoreBtn->hide();
    Dialog.Button1->setText(ViewerText(7));
    Dialog.exec();
}

// ---- the report's events ----

void TPreviewFrm::ReportOnAfterFormatPage(int PageCount, bool& NeedAbort)
{
    ShowPageNumber(QString::number(CurPage), QString::number(PageCount));
    StatusBar->SetPanelText(1, GetElapsedTimeStr(PrepareTime));
    // The pages before the one just begun can be shown meanwhile.
    NextBtn->setEnabled(CurPage < PageCount - 1);
    LastBtn->setEnabled(CurPage < PageCount - 1);
    // Esc, the timer, paging and repaints are handled here while the run goes on.
    LetEventsThrough(true);
    NeedAbort = !FRunState.FormattingActive;
}

void TPreviewFrm::ReportOnFormatProgress(int RecCount)
{
    // Without a record count there is no share to show.
    const qint32 Records = FReport->FRecordCount;
    const qint64 Percent = Records > 0 ? std::llround(double(RecCount) * 100.0 / Records) : 0;
    ProgressValue = quint16(std::clamp<qint64>(Percent, 0, 0xFFFF));
    if (ProgressValue != PrevProgress) {
        StatusBar->repaint();
        PrevProgress = ProgressValue;
    }
}

void TPreviewFrm::ReportOnBeforePreview(const TWarningDescrs& WarningDescrs, bool& NeedAbort)
{
    if (!ShowReportWarnings(WarningDescrs))
        NeedAbort = true;
    StatusBar->SetPanelText(3, rtl::Format(ViewerText(40781), {int(PreviewWarnings.size())}));
}

bool TPreviewFrm::ShowReportWarnings(const TWarningDescrs& WarningDescrs)
{
    PreviewWarnings = WarningDescrs;
    return ::ShowReportWarnings(this, PreviewWarnings, AlwaysShowWarnings);
}
