#pragma once
// The program's main window: a tool bar of tool buttons, a scroll box that shows the
// current page as a picture, a status bar of four panels, a context menu that repeats
// every command, and the refresh timer. It owns the program's report object and is the
// host of every report run (IReportHost) and of a command-line run's batch actions
// (IBatchHost). Its creation, start-up, destruction, placement, formatting and keys are
// here; the page view (zoom, find, hyperlinks, border, copy) in PreviewFrmPageView.cpp;
// the menus, drop-downs, language switch, preferences and about box in
// PreviewFrmMenus.cpp; the commands (open, close, paging, refresh, export, designer,
// properties, the warnings panel) and the report's event handlers in
// PreviewFrmCommands.cpp; the print command, printer settings and help in
// PreviewFrmPrint.cpp.

#include "platform/graphics/ImageList.h"
#include "platform/rtl/Colors.h"
#include "viewer/core/BatchActions.h"
#include "viewer/core/ReportHost.h"
#include "viewer/core/ReportRunState.h"
#include "xrreport/engine/xrPreviewWarnings.h"

#include <QIcon>
#include <QStringList>
#include <QVector>
#include <QWidget>
#include <memory>
#include <optional>

class QAction;
class QActionGroup;
class QKeyEvent;
class QMenu;
class QScrollArea;
class QTimer;
class TFindDlg;
class THelpInfoDownload;
class TPageImageView;
class TStatusPanels;
class TXRPageImage;
class TxrPopupButton;
class TxrSoftButton;

namespace rtl {
class TComponent;
struct TDeviceMode;
}

class TPreviewFrm : public QWidget, public IReportHost, public IBatchHost {
public:
    // Creates the window for the program's arguments (without the program's name);
    // ProgramFolder holds the language modules and help files. LanguageLoaded: the
    // start-up has already loaded the interface language's module (or told that it is
    // missing or broken), and the window takes that over instead of loading it again.
    TPreviewFrm(const QStringList& Arguments, const QString& ProgramFolder, bool LanguageLoaded = false,
                QWidget* Parent = nullptr);
    ~TPreviewFrm() override;

    // Shows the window as its creation placed it: normal, maximized, or minimized and
    // off the screen.
    void ShowPlaced();
    // The exit status of the command-line run (0 without one).
    int ExitStatus() const { return FExitStatus; }

    // ---- tool bar, page area, status bar ----
    QWidget* ToolPanel;
    TxrSoftButton* FirstBtn;
    TxrSoftButton* PrevBtn;
    TxrSoftButton* NextBtn;
    TxrSoftButton* LastBtn;
    TxrPopupButton* OpenBtn;
    TxrSoftButton* CloseBtn;
    TxrPopupButton* RefreshBtn;
    TxrPopupButton* SaveBtn;
    TxrSoftButton* CopyBtn;
    TxrPopupButton* PrintBtn;
    TxrPopupButton* SizeBtn;
    TxrSoftButton* EdgeBtn;
    TxrSoftButton* InfoBtn;
    TxrSoftButton* FindBtn;
    TxrSoftButton* EditBtn;
    TxrPopupButton* HelpBtn;
    QScrollArea* ScrollBox1;
    QWidget* PageArea;
    TStatusPanels* StatusBar;
    TFindDlg* FindDlg = nullptr;
    QTimer* Timer1;

    // ---- the context menu and the tool buttons' drop-downs ----
    QMenu* PopupMenu;
    QAction* NFirstPage;
    QAction* NPrevPage;
    QAction* NNextPage;
    QAction* NLastPage;
    QAction* NOpen;
    QMenu* NReopen;
    QAction* NEmpty;
    QAction* NClose;
    QMenu* NExport;
    QAction* NSRQ;
    QAction* NPDF;
    QAction* NXLSX;
    QAction* NHTML;
    QAction* NXLS;
    QAction* NText;
    QAction* NBMP;
    QAction* NPNG;
    QAction* NJPG;
    QAction* NGIF;
    QAction* NEMF;
    QAction* NCopy;
    QMenu* NPopupPrint;
    QAction* NPrintQuick;
    QAction* NPrint;
    QAction* NPrintOld;
    QAction* NPrintFromFile;
    QAction* NCheckPrnSettings;
    QMenu* NZoom;
    QActionGroup* ZoomGroup;
    QAction* N125;
    QAction* N100;
    QAction* N75;
    QAction* N50;
    QAction* N25;
    QAction* N10;
    QAction* NZoomIn;
    QAction* NZoomOut;
    QAction* NNonprintableArea;
    QAction* NInfo;
    QAction* NFind;
    QAction* NEdit;
    QMenu* NHelpMain;
    QAction* NHelp;
    QAction* NPref;
    QMenu* NLanguage;
    QActionGroup* LanguageGroup;
    QAction* NEnglish;
    QAction* NGerman;
    QAction* NUkrainian;
    QAction* NPolish;
    QAction* NFrench;
    QAction* NSpanish;
    QAction* NAbout;
    QMenu* FileTypePopup;
    QMenu* SizePopup;
    QMenu* PrintPopup;
    QMenu* HelpPopup;
    QMenu* MRUPopup;
    QMenu* RefreshPopup;
    QAction* NRefresh;
    QAction* NRefreshByTimer;
    QAction* NStopRefresh;
    rtl::TImageList ControlImages;

    // ---- fields ----
    rtl::TRect FFoundRect;
    rtl::TRect FMouseRect;
    quint32 PrepareTime = 0;
    std::unique_ptr<TXRPageImage> Image1;
    std::unique_ptr<TXRPageImage> Image2;
    TPageImageView* Image1View = nullptr;
    TPageImageView* Image2View = nullptr;
    bool FPrinterChanged = false;
    int FRefreshIntervalSeconds = 300;
    int CurPage = 0;
    quint16 ProgressValue = 0;
    quint16 PrevProgress = 0;
    bool ShowEdge = false;
    bool Formatting = false;
    bool DisableEditing = false;
    bool DisableExporting = false;
    int ZoomFactor = 100;
    TWarningDescrs PreviewWarnings;
    // The warnings dialog shows before every preview; its check box changes it.
    bool AlwaysShowWarnings = false;
    // One 16 x 16 icon per export kind in the export menu's order (SRQ, PDF, XLSX,
    // HTML, XLS, text, BMP, PNG, JPEG, GIF, EMF); a null icon where the desktop has none.
    QVector<QIcon> ExportTypeImages;

    // ---- life cycle ----
    void FormResize();
    void PopupMenuPopup();
    void AppOnError(const QString& Message);
    void AppOnHint(const QString& LongHint);
    void RestorePlacement();
    void RestoreIfMinimized();
    void WMStartUp();
    // SIGTERM, SIGINT or SIGHUP: the window closes as its close box closes it, after
    // the questions open are cancelled (a run stops first, as Esc stops it). A run that
    // stops so ends the program with 3 and its "Interrupted by signal" line. From then
    // on nothing waits for a person: a message goes to standard error instead.
    void InterruptReceived();
    void InitImage();
    // Status panel 2: "Page %s of %s".
    void ShowPageNumber(const QString& Current, const QString& Count);
    // Part of the formatting's end: the report commands enabled as the run succeeded.
    void EnableReportCommands(bool Succeeded);
    void CreateExportTypeImages();
    bool AddExportTypeImage(const QString& Ext);
    // A key of the window, before its controls see it; true when it was a command.
    bool FormKeyDown(const QKeyEvent& Key);

    // ---- running reports ----
    // A report is being run, formatted or printed: the pages, pictures and report the
    // run works on must stay, so the commands that would free or replace them (open,
    // close, refresh, zoom, language, export, print) do nothing meanwhile. The run pumps
    // events after every page, which is how those commands could arrive.
    bool CommandsLocked() const;
    // Marks a run of the window (opening, formatting, refreshing, printing the report or
    // a printer file, exporting) from its start to its end; the close box pressed
    // meanwhile closes the window once the last run has returned, and a signal that came
    // meanwhile ends the program with 3 and its "Interrupted by signal" line, however
    // the run ended.
    class TRunScope {
    public:
        explicit TRunScope(TPreviewFrm& Window);
        ~TRunScope();
        TRunScope(const TRunScope&) = delete;
        TRunScope& operator=(const TRunScope&) = delete;

    private:
        TPreviewFrm& FWindow;
    };
    // Between two pages of a run: the window paints what changed and hears a signal.
    // With PersonToo, keys and clicks come through as well (Esc, paging, find), for a
    // run whose pages the view may draw meanwhile; else they wait until the run is over.
    void LetEventsThrough(bool PersonToo);

    // ---- commands ----
    void OpenBtnClick();
    void OpenReport(const QString& FileName);
    void ReopenFile(const QAction* Sender);
    // Dropped files: the first one is opened when it is a report.
    void DropFiles(const QStringList& FileNames);
    void CloseBtnClick();
    void CloseReport(bool NeedUnload);
    void MoveToPageBtnClick(int Tag);
    void RefreshBtnClick();
    void RefreshBtnPopup();
    void RefreshPopupPopup();
    // NRefreshByTimer's check has just changed (by its click, or by NStopRefresh's).
    void NRefreshByTimerClick();
    void Timer1Timer();
    void RefreshReport();
    void StopRefreshReport();
    void NTextClick(const QAction* Sender);
    void EditBtnClick();
    void InfoBtnClick();
    void StatusBarMouseDown(int X);
    // The maker's settings files the designer's location is read from.
    static QString DesignerUserIni();
    static QString DesignerSystemIni();

    // ---- the report's events ----
    void ReportOnAfterFormatPage(int PageCount, bool& NeedAbort);
    void ReportOnFormatProgress(int RecCount);
    void ReportOnBeforePreview(const TWarningDescrs& WarningDescrs, bool& NeedAbort);
    bool ShowReportWarnings(const TWarningDescrs& WarningDescrs);

    // ---- page view ----
    void Zoom(int sz);
    void N10Click(QAction* Sender);
    void NZoomInClick();
    void NZoomOutClick();
    // One notch of the wheel; Ctrl alone among the modifiers zooms, else it scrolls.
    void FormMouseWheel(bool Down, Qt::KeyboardModifiers Modifiers);
    void FindBtnClick();
    void FindDlgFind();
    void NFindNextClick();
    void Image1Click();
    void Image1MouseMove();
    void Image1MouseLeave();
    void EdgeBtnClick(bool Toggle);
    void CopyBtnClick();

    // ---- menus ----
    void SaveBtnClick();
    void PrintBtnPopup();
    void SizeBtnClick();
    void OpenBtnPopup();
    void HelpBtnClick();
    void NEnglishClick(QAction* Sender);
    void NPrefClick();
    void NAboutClick();
    void StatusBarDrawPanel(rtl::TCanvas& Canvas, const rtl::TRect& Rect);
    // A recent report on top of the Reopen menu (caption the file's name, hint its path).
    QAction* AddRecentReport(const QString& FileName);
    // The recent reports in menu order.
    QStringList RecentReports() const;
    // The Reopen menu holds these reports, in this order.
    void SetRecentReports(const QStringList& Paths);

    // ---- printing and help ----
    // The print command of PrintBtn and the print items; Tag selects its form: 0 the
    // quick print, 1 the platform's print dialog, 2 the print dialog of pages and
    // copies, 3 a printer file.
    void PrintBtnClick(int Tag);
    // Esc: a formatting run or a print job stops after its current page; a print job
    // says so in the status bar.
    void CancelPrinting();
    void NCheckPrnSettingsClick();
    void NHelpClick();
    // The application's help handler: the questions about a missing or outdated help file.
    void AppOnHelp();
    // The help information download, once per run; Stop aborts it and joins its thread.
    void StartHelpInfoDownload(const QString& Url);
    void StopHelpInfoDownload();
    THelpInfoDownload* HelpInfoDownload() const { return FHelpInfoDownload; }

    // ---- IReportHost ----
    TXRReport& Report() override;
    void ApplyPageOptions() override;
    // Formats the loaded report with page 1 drawn in the view as soon as it is complete,
    // then enables the report commands.
    bool FormatReport(const TXRDeviceMetrics& Metrics, const rtl::TStringList* VarInitValues) override;
    QString StatusText() const override;
    void SetStatusText(const QString& Text) override;
    void SetPrintCaptions(const QString& Caption) override;
    rtl::TComponent* ConnectionOwner() override;
    TReportRunState& RunState() override { return FRunState; }

    // ---- IBatchHost ----
    void ApplyPrinterOptions() override;
    bool PrintReport(const QString& DestFile, const QString& Pages, int Copies, bool Collate,
                     bool StretchPrint) override;
    int PageCount() const override;
    int ReportCopies() const override;
    void ExportReport(const TExportRequest& Request) override;
    void CloseWhenDone() override;

protected:
    void resizeEvent(QResizeEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void CreateControls();
    // The context menu, the drop-downs and the tool buttons' commands, from tables.
    void CreateMenus();
    // Empties Popup and fills it with copies of Source's items (one level of sub-items
    // when asked), then pops it up below Button.
    void DropDownCopy(QMenu* Popup, QMenu* Source, bool SubItems, QWidget* Button);
    void TranslateWindow();
    // The page picture(s) redrawn for CurPage at the zoom; the hover frame is gone with
    // the old picture and the border is drawn again when it is shown.
    void DrawShownPage();
    void UpdatePageArea();
    void InvertFound();
    void RemoveFoundHighlight();
    void InvertHoverFrame();
    bool HyperlinksActive() const;
    QPoint CursorOnImage1() const;
    void UpdateMinimumSize();
    // Printing and help: the items connected and the help handler installed; undone
    // (the download stopped) when the window goes.
    void CreatePrintingAndHelp();
    void ReleasePrintingAndHelp();
    void PrintWithPlatformDialog();
    void PrintWithPrnFrm();
    void PrintFromPrnFile();
    // The prompt after the printer changed: OK closes the report and formats it again
    // on the printer (with the report's settings when asked); anything else puts the
    // printer back as it was.
    bool FormatForChangedPrinter(bool NameChanged, const QString& SavedName,
                                 const std::optional<rtl::TDeviceMode>& SavedMode);

    QStringList FArguments;
    QString FProgramFolder;
    std::unique_ptr<rtl::TComponent> FConnectionOwner;
    TReportRunState FRunState;
    std::unique_ptr<TXRReport> FReport;
    bool FLanguageLoaded = false;
    bool FStartMinimized = false;
    bool FRestored = false;
    int FExitStatus = 0;
    // The command line has not been run yet; it is being run (its own end says which
    // signal stopped it).
    bool FCommandLinePending = false;
    bool FCommandLineRunning = false;
    // A signal came while a run of the window's own went on, and the run may have
    // noticed it before the window heard of it.
    bool FSignalStoppedRun = false;
    int FWheelRemainder = 0;
    THelpInfoDownload* FHelpInfoDownload = nullptr;
    int FRunDepth = 0;
    bool FCloseAfterRun = false;
    bool FExportImagesCreated = false;
};
