#include "viewer/windows/PreviewFrm.h"

#include "database/xrDBObjectList.h"
#include "platform/components/Classes.h"
#include "platform/printing/Printer.h"
#include "platform/rtl/rtlInterrupt.h"
#include "platform/rtl/rtlScopeGuard.h"
#include "platform/rtl/rtlStrUtils.h"
#include "platform/rtl/rtlSystem.h"
#include "viewer/core/BatchRun.h"
#include "viewer/core/CommandLine.h"
#include "viewer/core/HelpServices.h"
#include "viewer/core/LanguageModules.h"
#include "viewer/core/PrinterOptions.h"
#include "viewer/core/RepProcs.h"
#include "viewer/core/ReportActions.h"
#include "viewer/core/RunOptions.h"
#include "viewer/core/UIServices.h"
#include "viewer/core/ViewerSettings.h"
#include "viewer/windows/ControlImages.h"
#include "viewer/windows/DialogForm.h"
#include "viewer/windows/PageImageView.h"
#include "viewer/windows/PrinterSetupDlg.h"
#include "viewer/windows/StatusPanels.h"
#include "viewer/windows/WindowGuard.h"
#include "viewer/windows/XRButton.h"
#include "xrcommon/xrUtils.h"
#include "xrreport/engine/XRReport.h"
#include "xrreport/model/xrPageOptions.h"
#include "xrreport/model/xrReportOptions.h"
#include "xrreport/pages/xrPageImage.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QMimeData>
#include <QUrl>

namespace {

// The design's client size and the smallest window, frame included.
constexpr QSize DefaultClientSize(632, 441);
constexpr QSize MinimumFrameSize(648, 400);
constexpr int ToolPanelHeight = 37;

// Status panels: progress and messages, formatting time, page, warnings.
const QVector<int> PanelWidths{300, 50, 100, 50};

// A tool button of the tool bar, left to right: a plain one (with its tag and edge) or
// one with a drop-down (a separate part of it, or the whole button); its place, and
// its picture of ControlImages (none: a caption instead).
struct TToolButtonEntry {
    TxrSoftButton* TPreviewFrm::*Button = nullptr;
    TxrPopupButton* TPreviewFrm::*PopupButton = nullptr;
    int Left = 0;
    int Width = 0;
    int Image = -1;
    int Tag = 0;
    TxrControlEdgeType Edge = efRoundRect;
    bool SeparateDropDown = false;
};

using TWindow = TPreviewFrm;

const TToolButtonEntry ToolButtons[] = {
    {.Button = &TWindow::FirstBtn, .Left = 6, .Width = 26, .Image = ciFirst, .Tag = 1, .Edge = efRoundRectLeft},
    {.Button = &TWindow::PrevBtn, .Left = 32, .Width = 26, .Image = ciPrevious, .Tag = 2, .Edge = efRect},
    {.Button = &TWindow::NextBtn, .Left = 58, .Width = 26, .Image = ciNext, .Tag = 3, .Edge = efRect},
    {.Button = &TWindow::LastBtn, .Left = 84, .Width = 26, .Image = ciLast, .Tag = 4, .Edge = efRoundRectRight},
    {.PopupButton = &TWindow::OpenBtn, .Left = 118, .Width = 40, .Image = ciOpen, .SeparateDropDown = true},
    {.Button = &TWindow::CloseBtn, .Left = 158, .Width = 28, .Image = ciClose},
    {.PopupButton = &TWindow::RefreshBtn, .Left = 192, .Width = 40, .Image = ciRefresh, .SeparateDropDown = true},
    {.PopupButton = &TWindow::SaveBtn, .Left = 232, .Width = 40, .Image = ciExport},
    {.Button = &TWindow::CopyBtn, .Left = 272, .Width = 28, .Image = ciCopy},
    {.PopupButton = &TWindow::PrintBtn, .Left = 306, .Width = 40, .Image = ciPrint, .SeparateDropDown = true},
    {.PopupButton = &TWindow::SizeBtn, .Left = 346, .Width = 56},
    {.Button = &TWindow::EdgeBtn, .Left = 408, .Width = 28, .Image = ciEdge},
    {.Button = &TWindow::InfoBtn, .Left = 436, .Width = 28, .Image = ciInfo},
    {.Button = &TWindow::FindBtn, .Left = 464, .Width = 28, .Image = ciFind},
    {.Button = &TWindow::EditBtn, .Left = 498, .Width = 28, .Image = ciEdit},
    {.PopupButton = &TWindow::HelpBtn, .Left = 532, .Width = 40, .Image = ciHelp},
};

} // namespace

TPreviewFrm::TPreviewFrm(const QStringList& Arguments, const QString& ProgramFolder, bool LanguageLoaded,
                         QWidget* Parent)
    : QWidget(Parent)
    , ControlImages(MakeControlImages(rtl::clBtnFace))
    , FArguments(Arguments)
    , FProgramFolder(ProgramFolder)
    , FConnectionOwner(std::make_unique<rtl::TComponent>(nullptr))
    , FLanguageLoaded(LanguageLoaded)
{
    setWindowTitle(ProductName);
    setWindowIcon(ProgramIcon());
    setFont(WindowQFont());
    CreateControls();
    CreateMenus();
    CreatePrintingAndHelp();

    // 1.
    DisableEditing = false;
    DisableExporting = false;
    FPrinterChanged = false;
    ZoomFactor = 100;
    FFoundRect = rtl::TRect();
    FMouseRect = rtl::TRect();
    // 3. The saved language and the window's texts; a module that the start-up already
    // loaded is taken over, not loaded again.
    NEnglishClick(nullptr);
    // 4.
    SetApplicationErrorHandler([this](const QString& Message) { AppOnError(Message); });
    // 5. Settings, recent reports, placement.
    TViewerSettings& Settings = ViewerSettings();
    const QScreen* Screen = QGuiApplication::primaryScreen();
    const QRect Available = Screen ? Screen->availableGeometry() : QRect(QPoint(0, 0), DefaultClientSize);
    QRect DefaultRect(QPoint(0, 0), DefaultClientSize);
    DefaultRect.moveCenter(Available.center());
    resize(DefaultClientSize);
    LoadSettings(SettingsFilePath(), Settings, DefaultRect);
    FRefreshIntervalSeconds = Settings.RefreshIntervalSeconds;
    SetOnlineHelpFlag(Settings.OnlineHelp);
    for (qsizetype i = Settings.RecentReports.size() - 1; i >= 0; --i)
        AddRecentReport(Settings.RecentReports[i]);
    // 6.
    FStartMinimized = StartsMinimized(FArguments);
    if (!FStartMinimized)
        RestorePlacement();
    // 7.
    try {
        PreviewWarnings.clear();
        FReport = std::make_unique<TXRReport>();
        FReport->OnAfterFormatPage = [this](rtl::TPersistent*, qint32 PageCount, bool& NeedAbort) {
            ReportOnAfterFormatPage(PageCount, NeedAbort);
        };
        FReport->OnFormatProgress = [this](rtl::TPersistent*, qint32 RecCount) { ReportOnFormatProgress(RecCount); };
        FReport->OnBeforePreview = [this](rtl::TPersistent*, const TWarningDescrs& Warnings, bool& NeedAbort) {
            ReportOnBeforePreview(Warnings, NeedAbort);
        };
        SetApplicationHintHandler([this](const QString& Hint) { AppOnHint(Hint); });
        // The table check of a folder database shows the busy cursor while it runs,
        // then the cursor that was there before it.
        SetBusyCursorHook([] {
            const bool WasBusy = QGuiApplication::overrideCursor() != nullptr;
            BeginBusyProgress();
            return std::function<void()>([WasBusy] { EndBusyProgress(WasBusy ? crHourGlass : crDefault); });
        });
        setAcceptDrops(true);
        ApplyToolButtonStyle(this);
        ScrollBox1->horizontalScrollBar()->setTracking(true);
        ScrollBox1->verticalScrollBar()->setTracking(true);
    } catch (const std::exception& E) {
        RestorePlacement();
        ShowPromptDlg(QString::fromUtf8(E.what()), pbOK, piError);
    }
    // The language's help file, chosen once the rest of the creation is done.
    SetApplicationHelpFile(HelpFileForLanguage(Settings.Language, FProgramFolder));
    // The window sees its keys before its controls do.
    qApp->installEventFilter(this);
    FCommandLinePending = !FArguments.isEmpty();
    // A signal closes the window; the first is the one that counts, so the window
    // listens for no other.
    if (const int Descriptor = rtl::InterruptDescriptor(); Descriptor >= 0) {
        auto* Signals = new QSocketNotifier(Descriptor, QSocketNotifier::Read, this);
        connect(Signals, &QSocketNotifier::activated, this, [this, Signals] {
            Signals->setEnabled(false);
            Guarded([this] { InterruptReceived(); });
        });
    }
    // 8. The start-up goes on once the window shows.
    QTimer::singleShot(0, this, [this] { Guarded([this] { WMStartUp(); }); });
}

TPreviewFrm::~TPreviewFrm()
{
    ReleasePrintingAndHelp();
    qApp->removeEventFilter(this);
    Timer1->stop();
    SetApplicationHintHandler(nullptr);
    SetBusyCursorHook(nullptr);
    // The page views go before the pictures they show.
    delete Image1View;
    delete Image2View;
    // 1-6.
    try {
        ReleaseReportHost(*this, FReport, &PreviewWarnings);
    } catch (...) {
        // The window is going: a report that fails to unload has nothing left to show.
    }
    SetApplicationErrorHandler(nullptr);
    // 7.
    if (!FRunState.CommandLine.BatchClosing) {
        // A signal that closed the window is answered: the settings are written as the
        // close box writes them, not refused as an output the signal stopped.
        rtl::ResetInterrupt();
        TViewerSettings& Settings = ViewerSettings();
        Settings.RefreshIntervalSeconds = FRefreshIntervalSeconds;
        Settings.RecentReports = RecentReports();
        Settings.Placement.Rect = (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)) ? normalGeometry() : geometry();
        Settings.Placement.Maximized = windowState() & Qt::WindowMaximized;
        SaveSettings(SettingsFilePath(), Settings);
    }
}

void TPreviewFrm::CreateControls()
{
    QPalette Face = palette();
    Face.setColor(QPalette::Window, rtl::ToQColor(rtl::clBtnFace));
    setPalette(Face);
    setAutoFillBackground(true);

    ToolPanel = new QWidget(this);
    ToolPanel->setFixedHeight(ToolPanelHeight);
    for (const TToolButtonEntry& Entry : ToolButtons) {
        TxrSoftButton* Button = nullptr;
        if (Entry.PopupButton) {
            auto* Popup = new TxrPopupButton(ToolPanel);
            Popup->SetSeparateDropDown(Entry.SeparateDropDown);
            this->*Entry.PopupButton = Popup;
            Button = Popup;
        } else {
            Button = new TxrSoftButton(ToolPanel);
            this->*Entry.Button = Button;
        }
        Button->setProperty("tag", Entry.Tag);
        Button->SetEdgeType(Entry.Edge);
        Button->setGeometry(Entry.Left, 5, Entry.Width, 27);
        Button->setEnabled(false);
        Button->SetTransparent(true);
        Button->SetShowHint(true);
        if (Entry.Image >= 0) {
            Button->SetImages(&ControlImages);
            Button->SetImageIndex(Entry.Image);
            Button->SetDisabledImageIndex(DisabledControlImage + Entry.Image);
        }
    }
    SizeBtn->setText(QStringLiteral("100%"));
    // The buttons that need no report.
    OpenBtn->setEnabled(true);
    HelpBtn->setEnabled(true);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setFrameShape(QFrame::StyledPanel);
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->verticalScrollBar()->setSingleStep(8);
    ScrollBox1->horizontalScrollBar()->setSingleStep(8);
    PageArea = new QWidget;
    PageArea->setAutoFillBackground(true);
    PageArea->resize(1, 1);
    ScrollBox1->setWidget(PageArea);
    ScrollBox1->viewport()->installEventFilter(this);
    // The scroll area answers its viewport's context menu requests, with the point in
    // the viewport.
    ScrollBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ScrollBox1, &QWidget::customContextMenuRequested, this, [this](const QPoint& At) {
        Guarded([&] {
            PopupMenuPopup();
            PopupMenu->popup(ScrollBox1->viewport()->mapToGlobal(At));
        });
    });

    StatusBar = new TStatusPanels(PanelWidths, this);
    StatusBar->OnDrawPanel = [this](rtl::TCanvas& Canvas, const rtl::TRect& Rect) { StatusBarDrawPanel(Canvas, Rect); };

    Timer1 = new QTimer(this);
    Timer1->setInterval(5000);
    connect(Timer1, &QTimer::timeout, this, [this] { Guarded([this] { Timer1Timer(); }); });

    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    Layout->addWidget(ToolPanel);
    Layout->addWidget(ScrollBox1, 1);
    Layout->addWidget(StatusBar);
}

void TPreviewFrm::ShowPlaced()
{
    const TWindowPlacement& Placement = ViewerSettings().Placement;
    if (FStartMinimized) {
        // Off the screen until the run restores it.
        const QScreen* Screen = QGuiApplication::primaryScreen();
        move(Screen ? Screen->geometry().width() : 0, y());
        showMinimized();
    } else if (Placement.Maximized) {
        showMaximized();
    } else {
        show();
    }
}

void TPreviewFrm::RestorePlacement()
{
    QVector<TMonitorArea> Monitors;
    for (const QScreen* Screen : QGuiApplication::screens())
        Monitors.append({Screen->geometry(), Screen->availableGeometry(), Screen == QGuiApplication::primaryScreen()});
    TWindowPlacement& Placement = ViewerSettings().Placement;
    setGeometry(PlacementOnMonitors(Placement.Rect, Monitors));
    if (isVisible()) {
        if (Placement.Maximized)
            showMaximized();
        else
            showNormal();
        raise();
        activateWindow();
    }
}

void TPreviewFrm::RestoreIfMinimized()
{
    if (!FStartMinimized || FRestored || FRunState.CommandLine.BatchClosing)
        return;
    FRestored = true;
    RestorePlacement();
    if (!isVisible() || isMinimized())
        ViewerSettings().Placement.Maximized ? showMaximized() : showNormal();
}

void TPreviewFrm::WMStartUp()
{
    // A signal came before: the window is closing, and the run is not begun.
    if (rtl::InterruptRequested())
        return;
    FCommandLinePending = false;
    if (FArguments.isEmpty()) {
        if (!ViewerSettings().OnlineHelp)
            StartHelpInfoDownload(HelpInfoUrl());
        return;
    }
    TCommandLineHost Run;
    Run.ProgramFolder = FProgramFolder;
    Run.ShowPrinterSetup = ShowPrinterSetupDialog;
    Run.RunReportFile = [this](const QString& FileName) {
        if (!Image1)
            InitImage();
        TRunScope Running(*this);
        return ::RunReportFile(FileName, FRunState.CommandLine, *this);
    };
    Run.Batch = this;
    Run.Windowed = true;
    Run.OptionsParsed = [this](const TRunOptions& Options) {
        if (Options.DisableOpening)
            OpenBtn->setEnabled(false);
        DisableExporting = Options.DisableExporting;
        DisableEditing = Options.DisableEditing;
    };
    Run.RestoreIfMinimized = [this] { RestoreIfMinimized(); };
    // The batch actions after the run ask their questions of the same host.
    const TReportHostScope Scope(*this);
    FCommandLineRunning = true;
    const rtl::TScopeGuard Over([this] { FCommandLineRunning = false; });
    FExitStatus = ProcessParams(FArguments, FRunState.CommandLine, Run);
}

void TPreviewFrm::InterruptReceived()
{
    // The command line's run says itself which signal stopped it. A command line not
    // begun, or a run of the window's own that the signal stops (now, or already where
    // the formatting looks at it), is said here.
    if (FCommandLinePending || (!FCommandLineRunning && (CommandsLocked() || FSignalStoppedRun))) {
        WriteStandardError(rtl::InterruptMessage(rtl::InterruptSignal()));
        FExitStatus = esRunFailed;
        FCommandLinePending = false;
    }
    // Whoever sent the signal waits for the program to end, not for a person: a question
    // the run would ask, or a message (a settings file that cannot be written), goes to
    // standard error answered as Esc would answer it.
    SetUnattendedMode(true);
    for (QWidget* Shown : QApplication::topLevelWidgets())
        if (Shown != this && Shown->isVisible() && Shown->isModal())
            Shown->close();
    close();
}

void TPreviewFrm::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    Guarded([this] { FormResize(); });
    // The frame may have changed with the size (the window manager framed the window).
    // The smallest size is set once this event is over: a window that grows to it
    // inside its own resize event is not laid out again (the first start kept the
    // design's narrower layout, with a strip of the window left empty).
    QTimer::singleShot(0, this, [this] { Guarded([this] { UpdateMinimumSize(); }); });
}

void TPreviewFrm::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    if (!FExportImagesCreated) {
        FExportImagesCreated = true;
        CreateExportTypeImages();
    }
    // The frame's margins are known once the window shows, and again after the
    // window manager has framed it.
    QTimer::singleShot(0, this, [this] { Guarded([this] { UpdateMinimumSize(); }); });
}

void TPreviewFrm::UpdateMinimumSize()
{
    const QSize Frame = frameGeometry().size() - geometry().size();
    const QSize Wanted = MinimumFrameSize - Frame;
    if (minimumSize() != Wanted)
        setMinimumSize(Wanted);
}

void TPreviewFrm::FormResize()
{
    StatusBar->SetPanelWidth(0, StatusBar->width() / 2);
    StatusBar->SetPanelWidth(2, StatusBar->width() / 4);
}

void TPreviewFrm::wheelEvent(QWheelEvent* Event)
{
    eventFilter(ScrollBox1->viewport(), Event);
}

bool TPreviewFrm::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::KeyPress && Watched->isWidgetType() &&
        static_cast<QWidget*>(Watched)->window() == this) {
        bool Handled = false;
        Guarded([&] { Handled = FormKeyDown(*static_cast<QKeyEvent*>(Event)); });
        return Handled;
    }
    if (Watched == ScrollBox1->viewport() && Event->type() == QEvent::Wheel) {
        auto* Wheel = static_cast<QWheelEvent*>(Event);
        Guarded([&] {
            // Whole notches of 120 eighths of a degree; a fine-grained wheel adds up.
            FWheelRemainder += Wheel->angleDelta().y();
            while (std::abs(FWheelRemainder) >= 120) {
                const bool Down = FWheelRemainder < 0;
                FWheelRemainder += Down ? 120 : -120;
                FormMouseWheel(Down, Wheel->modifiers());
            }
        });
        Event->accept();
        return true;
    }
    return QWidget::eventFilter(Watched, Event);
}

void TPreviewFrm::PopupMenuPopup()
{
    const struct {
        QAction* Item;
        const QWidget* Button;
    } Pairs[] = {
        {NFirstPage, FirstBtn}, {NPrevPage, PrevBtn}, {NNextPage, NextBtn}, {NLastPage, LastBtn},
        {NOpen, OpenBtn}, {NReopen->menuAction(), OpenBtn}, {NClose, CloseBtn}, {NExport->menuAction(), SaveBtn},
        {NCopy, CopyBtn}, {NPopupPrint->menuAction(), PrintBtn}, {NZoom->menuAction(), SizeBtn},
        {NNonprintableArea, EdgeBtn}, {NInfo, InfoBtn}, {NFind, FindBtn}, {NEdit, EditBtn},
        {NHelpMain->menuAction(), HelpBtn},
    };
    for (const auto& Pair : Pairs)
        Pair.Item->setEnabled(Pair.Button->isEnabled());
}

void TPreviewFrm::AppOnError(const QString& Message)
{
    ShowPromptDlg(ApplicationErrorText(Message), pbOK, piError);
}

void TPreviewFrm::AppOnHint(const QString& LongHint)
{
    StatusBar->SetPanelText(0, LongHint);
}

void TPreviewFrm::InitImage()
{
    delete Image1View;
    Image1 = std::make_unique<TXRPageImage>(1, 1);
    Image1View = new TPageImageView(*Image1, PageArea);
    Image1View->OnClick = [this] { Image1Click(); };
    Image1View->OnMouseMove = [this] { Image1MouseMove(); };
    Image1View->OnMouseLeave = [this] { Image1MouseLeave(); };
    Image1View->setContextMenuPolicy(Qt::NoContextMenu);
    Image1View->move(0, 0);
    Image1View->show();
    FMouseRect = rtl::TRect();
    UpdatePageArea();
}

void TPreviewFrm::ShowPageNumber(const QString& Current, const QString& Count)
{
    StatusBar->SetPanelText(2, rtl::Format(ViewerText(40782), {Current, Count}));
}

void TPreviewFrm::EnableReportCommands(bool Succeeded)
{
    const bool Static = FReport && FReport->Static();
    CloseBtn->setEnabled(Succeeded);
    CopyBtn->setEnabled(Succeeded);
    PrintBtn->setEnabled(Succeeded);
    FindBtn->setEnabled(Succeeded);
    SizeBtn->setEnabled(Succeeded);
    InfoBtn->setEnabled(Succeeded);
    RefreshBtn->setEnabled(Succeeded && !Static);
    SaveBtn->setEnabled(Succeeded && !DisableExporting);
    EditBtn->setEnabled(Succeeded && !DisableEditing);
    EdgeBtn->setEnabled(Succeeded && !rtl::Printer().Printers().isEmpty());
}

// ---- the report run's host ----

TXRReport& TPreviewFrm::Report()
{
    return *FReport;
}

rtl::TComponent* TPreviewFrm::ConnectionOwner()
{
    return FConnectionOwner.get();
}

void TPreviewFrm::ApplyPageOptions()
{
    ::ApplyPageOptions(*FReport, FRunState.CommandLine, RunPrinterChooser());
}

void TPreviewFrm::ApplyPrinterOptions()
{
    ::ApplyPrinterOptions(*FReport, FRunState.CommandLine, RunPrinterChooser());
}

QString TPreviewFrm::StatusText() const
{
    return StatusBar->PanelText(0);
}

void TPreviewFrm::SetStatusText(const QString& Text)
{
    StatusBar->SetPanelText(0, Text);
    StatusBar->repaint();
}

void TPreviewFrm::SetPrintCaptions(const QString& Caption)
{
    PrintBtn->SetHint(Caption);
    NPrintQuick->setText(Caption);
}

bool TPreviewFrm::FormatReport(const TXRDeviceMetrics& Metrics, const rtl::TStringList* VarInitValues)
{
    if (!Image1)
        InitImage();
    // 1-3.
    CurPage = 1;
    PrepareTime = rtl::GetTickCount();
    const QString Name = !FReport->TemplateFileName().isEmpty() ? FReport->TemplateFileName()
                                                                : FReport->ReportOptions()->DocumentTitle();
    setWindowTitle(Name.isEmpty() ? ProductName : Name + QStringLiteral(" - ") + ProductName);
    SetStatusText(ViewerText(40783));
    Formatting = true;
    FRunState.FormattingActive = true;
    ProgressValue = 0;
    PrevProgress = 0;
    // 4. Page 1 shows as soon as it is complete.
    bool Succeeded = false;
    std::exception_ptr Failure;
    try {
        if (!FReport->FormatReport(Metrics, VarInitValues, [this] {
                Image1->SetSize(FReport->PageOptions()->PageW(), FReport->PageOptions()->PageH());
                DrawShownPage();
            }))
            FRunState.FormattingActive = false;
        ShowPageNumber(QString::number(CurPage), QString::number(FReport->PageCount));
        if (FReport->PageCount > 1) {
            NextBtn->setEnabled(true);
            LastBtn->setEnabled(true);
        }
        Succeeded = true;
    } catch (...) {
        Failure = std::current_exception();
    }
    // 5.
    Formatting = false;
    ProgressValue = 0;
    TCommandLineState& State = FRunState.CommandLine;
    if (!FRunState.FormattingActive) {
        CloseReport(true);
        // The empty window says why it is empty.
        SetStatusText(ViewerText(40786));
        State.CommandLineRun = false;
    } else {
        FRunState.FormattingActive = false;
        SetStatusText(ViewerText(161));
        StatusBar->SetPanelText(1, GetElapsedTimeStr(PrepareTime));
        EnableReportCommands(Succeeded);
        if (!Succeeded)
            State.CommandLineRun = false;
    }
    // 6.
    if (Failure)
        std::rethrow_exception(Failure);
    return Succeeded && Image1 != nullptr;
}

bool TPreviewFrm::CommandsLocked() const
{
    return FRunDepth > 0 || Formatting || FRunState.FormattingActive;
}

TPreviewFrm::TRunScope::TRunScope(TPreviewFrm& Window)
    : FWindow(Window)
{
    ++FWindow.FRunDepth;
}

TPreviewFrm::TRunScope::~TRunScope()
{
    // The run looks at the signal where it looks at Esc, which may be before the
    // window hears of it; the command line's run says itself what stopped it.
    if (rtl::InterruptRequested() && !FWindow.FCommandLineRunning)
        FWindow.FSignalStoppedRun = true;
    if (--FWindow.FRunDepth > 0 || !FWindow.FCloseAfterRun)
        return;
    // Closed once the run's callers have returned too.
    QTimer::singleShot(0, &FWindow, [Window = &FWindow] {
        if (!Window->CommandsLocked())
            Window->close();
    });
}

void TPreviewFrm::LetEventsThrough(bool PersonToo)
{
    QCoreApplication::processEvents(PersonToo ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
}

void TPreviewFrm::closeEvent(QCloseEvent* Event)
{
    if (CommandsLocked()) {
        // As Esc: the run stops after its current page; the window goes once it has.
        FRunState.FormattingActive = false;
        FCloseAfterRun = true;
        Event->ignore();
        return;
    }
    FCloseAfterRun = false;
    QWidget::closeEvent(Event);
}

void TPreviewFrm::dragEnterEvent(QDragEnterEvent* Event)
{
    if (Event->mimeData()->hasUrls())
        Event->acceptProposedAction();
}

void TPreviewFrm::dropEvent(QDropEvent* Event)
{
    QStringList Names;
    for (const QUrl& Url : Event->mimeData()->urls())
        if (Url.isLocalFile())
            Names << Url.toLocalFile();
    // The drop is finished before anything is opened, so the program the files came
    // from is not held up by the run.
    Event->acceptProposedAction();
    if (!Names.isEmpty())
        QTimer::singleShot(0, this, [this, Names] { Guarded([&] { DropFiles(Names); }); });
}

bool TPreviewFrm::FormKeyDown(const QKeyEvent& Key)
{
    const Qt::KeyboardModifiers Modifiers =
        Key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool CtrlAlone = Modifiers == Qt::ControlModifier;
    const bool MainKeyboard = !(Key.modifiers() & Qt::KeypadModifier);
    QScrollBar* Bar = ScrollBox1->verticalScrollBar();
    switch (Key.key()) {
    case Qt::Key_Escape:
        CancelPrinting();
        return true;
    case Qt::Key_PageUp:
        Bar->setValue(std::max(0, Bar->value() - 28 * Bar->singleStep()));
        return true;
    case Qt::Key_PageDown:
        Bar->setValue(std::min(Bar->maximum(), Bar->value() + 28 * Bar->singleStep()));
        return true;
    case Qt::Key_End:
        Bar->setValue(Bar->maximum());
        return true;
    case Qt::Key_Home:
        Bar->setValue(0);
        return true;
    case Qt::Key_C:
        if (!CtrlAlone)
            return false;
        if (CopyBtn->isEnabled())
            CopyBtnClick();
        return true;
    case Qt::Key_F:
        if (!CtrlAlone)
            return false;
        if (FindBtn->isEnabled())
            FindBtnClick();
        return true;
    case Qt::Key_O:
        if (!(Key.modifiers() & Qt::ControlModifier))
            return false;
        OpenBtnClick();
        return true;
    case Qt::Key_Equal:
    case Qt::Key_Plus:
        if (!CtrlAlone || !MainKeyboard)
            return false;
        if (NZoomIn->isEnabled())
            NZoomInClick();
        return true;
    case Qt::Key_Minus:
        if (!CtrlAlone || !MainKeyboard)
            return false;
        if (NZoomOut->isEnabled())
            NZoomOutClick();
        return true;
    default:
        return false;
    }
}

// ---- the batch actions ----

int TPreviewFrm::PageCount() const
{
    return FReport->PageCount;
}

int TPreviewFrm::ReportCopies() const
{
    return FReport->ReportOptions()->PrinterCopies();
}

void TPreviewFrm::CloseWhenDone()
{
    close();
    QCoreApplication::quit();
}
