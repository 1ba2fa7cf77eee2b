// The main window's menus: the context menu of the page area with every command, the
// drop-downs of the tool buttons made as copies of its submenus, the language switch
// that translates the window, the preferences, the about box, the hints and the
// status bar's first panel.

#include "viewer/windows/PreviewFrm.h"

#include "platform/printing/Printer.h"
#include "viewer/core/HelpServices.h"
#include "viewer/core/LanguageModules.h"
#include "viewer/core/UIServices.h"
#include "viewer/core/ViewerSettings.h"
#include "viewer/core/WindowFont.h"
#include "viewer/windows/AboutFrm.h"
#include "viewer/windows/ControlImages.h"
#include "viewer/windows/DialogForm.h"
#include "viewer/windows/OptionsFrm.h"
#include "viewer/windows/StatusPanels.h"
#include "viewer/windows/WindowGuard.h"
#include "viewer/windows/XRButton.h"
#include "xrcommon/xrGraphicUtils.h"
#include "xrcommon/xrStrUtils.h"

#include <QAction>
#include <QActionGroup>
#include <QFileInfo>
#include <QMenu>

namespace {

// The item's tag (the command it selects), kept as a property of the action.
int tagOf(const QAction* Item)
{
    return Item->property("tag").toInt();
}

// The short part of a text of the form "short|long".
QString shortPart(const QString& Text)
{
    return Text.section(QLatin1Char('|'), 0, 0);
}

} // namespace

QAction* TPreviewFrm::MenuItem(QMenu* Menu, const char* Name, const QString& Caption, int Tag)
{
    QAction* Item = Menu->addAction(Caption);
    Item->setObjectName(QLatin1String(Name));
    Item->setProperty("tag", Tag);
    Item->setShortcutVisibleInContextMenu(true);
    connect(Item, &QAction::hovered, this, [this, Item] { AppOnHint(LongHint(Item->statusTip())); });
    return Item;
}

void TPreviewFrm::CreateMenus()
{
    const auto submenu = [](QMenu* Parent, const char* Name, const QString& Caption) {
        QMenu* Menu = Parent->addMenu(Caption);
        Menu->setObjectName(QLatin1String(Name));
        Menu->menuAction()->setObjectName(QLatin1String(Name));
        return Menu;
    };
    const auto guarded = [this](QAction* Item, std::function<void()> Work) {
        connect(Item, &QAction::triggered, this, [Work] { Guarded(Work); });
    };

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    NFirstPage = MenuItem(PopupMenu, "NFirstPage", QStringLiteral("First Page"), 1);
    NPrevPage = MenuItem(PopupMenu, "NPrevPage", QStringLiteral("Previous Page"), 2);
    NNextPage = MenuItem(PopupMenu, "NNextPage", QStringLiteral("Next Page"), 3);
    NLastPage = MenuItem(PopupMenu, "NLastPage", QStringLiteral("Last Page"), 4);
    NFirstPage->setIcon(ControlImageIcon(ciFirst));
    NPrevPage->setIcon(ControlImageIcon(ciPrevious));
    NNextPage->setIcon(ControlImageIcon(ciNext));
    NLastPage->setIcon(ControlImageIcon(ciLast));
    PopupMenu->addSeparator();
    NOpen = MenuItem(PopupMenu, "NOpen", QStringLiteral("Open..."));
    NOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    NOpen->setIcon(ControlImageIcon(ciOpen));
    NReopen = submenu(PopupMenu, "NReopen", QStringLiteral("Reopen"));
    NEmpty = MenuItem(NReopen, "NEmpty", QStringLiteral("<Empty>"));
    NEmpty->setEnabled(false);
    NClose = MenuItem(PopupMenu, "NClose", QStringLiteral("Close"));
    NClose->setIcon(ControlImageIcon(ciClose));
    PopupMenu->addSeparator();
    NExport = submenu(PopupMenu, "NExport", QStringLiteral("Export"));
    NExport->menuAction()->setIcon(ControlImageIcon(ciExport));
    NSRQ = MenuItem(NExport, "NSRQ", QStringLiteral("Static report (SRQ)"), 10);
    NExport->addSeparator();
    NPDF = MenuItem(NExport, "NPDF", QStringLiteral("PDF"), 3);
    NXLSX = MenuItem(NExport, "NXLSX", QStringLiteral("XLSX"), 4);
    NHTML = MenuItem(NExport, "NHTML", QStringLiteral("HTML"), 1);
    NXLS = MenuItem(NExport, "NXLS", QStringLiteral("XLS"), 2);
    NText = MenuItem(NExport, "NText", QStringLiteral("Text"), 0);
    NExport->addSeparator();
    NBMP = MenuItem(NExport, "NBMP", QStringLiteral("BMP"), 20);
    NPNG = MenuItem(NExport, "NPNG", QStringLiteral("PNG"), 25);
    NJPG = MenuItem(NExport, "NJPG", QStringLiteral("JPG"), 22);
    NGIF = MenuItem(NExport, "NGIF", QStringLiteral("GIF"), 24);
    NEMF = MenuItem(NExport, "NEMF", QStringLiteral("EMF"), 23);
    NEMF->setVisible(false);
    NCopy = MenuItem(PopupMenu, "NCopy", QStringLiteral("Copy"));
    NCopy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    NCopy->setIcon(ControlImageIcon(ciCopy));
    NPopupPrint = submenu(PopupMenu, "NPopupPrint", QStringLiteral("Print"));
    NPopupPrint->menuAction()->setIcon(ControlImageIcon(ciPrint));
    NPrintQuick = MenuItem(NPopupPrint, "NPrintQuick", QStringLiteral("Print"), 0);
    NPopupPrint->setDefaultAction(NPrintQuick);
    NPrint = MenuItem(NPopupPrint, "NPrint", QStringLiteral("Print..."), 1);
    NPrintOld = MenuItem(NPopupPrint, "NPrintOld", QStringLiteral("Print..."), 2);
    NPrintOld->setVisible(false);
    NPopupPrint->addSeparator();
    NPrintFromFile = MenuItem(NPopupPrint, "NPrintFromFile", QStringLiteral("Print from PRN file..."), 3);
    NPopupPrint->addSeparator();
    NCheckPrnSettings = MenuItem(NPopupPrint, "NCheckPrnSettings", QStringLiteral("View Current Printer Settings..."));
    PopupMenu->addSeparator();
    NZoom = submenu(PopupMenu, "NZoom", QStringLiteral("Zoom"));
    ZoomGroup = new QActionGroup(this);
    ZoomGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    QAction** ZoomItems[] = {&N125, &N100, &N75, &N50, &N25, &N10};
    const char* ZoomNames[] = {"N125", "N100", "N75", "N50", "N25", "N10"};
    const int ZoomTags[] = {125, 100, 75, 50, 25, 10};
    for (int i = 0; i < 6; ++i) {
        QAction* Item = MenuItem(NZoom, ZoomNames[i], QString::number(ZoomTags[i]), -ZoomTags[i]);
        Item->setCheckable(true);
        ZoomGroup->addAction(Item);
        guarded(Item, [this, Item] { N10Click(Item); });
        *ZoomItems[i] = Item;
    }
    N100->setChecked(true);
    NZoom->addSeparator();
    NZoomIn = MenuItem(NZoom, "NZoomIn", QStringLiteral("Zoom In"));
    NZoomIn->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Plus));
    NZoomOut = MenuItem(NZoom, "NZoomOut", QStringLiteral("Zoom Out"));
    NZoomOut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    NNonprintableArea = MenuItem(PopupMenu, "NNonprintableArea", QStringLiteral("Nonprintable Area Borders"));
    NNonprintableArea->setIcon(ControlImageIcon(ciEdge));
    NInfo = MenuItem(PopupMenu, "NInfo", QStringLiteral("Info..."));
    NInfo->setIcon(ControlImageIcon(ciInfo));
    NFind = MenuItem(PopupMenu, "NFind", QStringLiteral("Find..."));
    NFind->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    NFind->setIcon(ControlImageIcon(ciFind));
    PopupMenu->addSeparator();
    NEdit = MenuItem(PopupMenu, "NEdit", QStringLiteral("Edit"));
    NEdit->setIcon(ControlImageIcon(ciEdit));
    PopupMenu->addSeparator();
    NHelpMain = submenu(PopupMenu, "NHelpMain", QStringLiteral("Help"));
    NHelpMain->menuAction()->setIcon(ControlImageIcon(ciHelp));
    NHelp = MenuItem(NHelpMain, "NHelp", QStringLiteral("Help"));
    NHelpMain->addSeparator();
    NPref = MenuItem(NHelpMain, "NPref", QStringLiteral("Preferences..."));
    NLanguage = submenu(NHelpMain, "NLanguage", QStringLiteral("Language"));
    LanguageGroup = new QActionGroup(this);
    const struct {
        QAction** Item;
        const char* Name;
        const char* Caption;
        int Tag;
    } Languages[] = {
        {&NEnglish, "NEnglish", "English", 0}, {&NGerman, "NGerman", "German", 2},
        {&NUkrainian, "NUkrainian", "Ukrainian", 1}, {&NPolish, "NPolish", "Polish", 3},
        {&NFrench, "NFrench", "French", 4}, {&NSpanish, "NSpanish", "Spanish", 5},
    };
    for (const auto& L : Languages) {
        QAction* Item = MenuItem(NLanguage, L.Name, QString::fromLatin1(L.Caption), L.Tag);
        Item->setCheckable(true);
        LanguageGroup->addAction(Item);
        guarded(Item, [this, Item] { NEnglishClick(Item); });
        *L.Item = Item;
    }
    NEnglish->setChecked(true);
    NHelpMain->addSeparator()->setVisible(false);
    NAbout = MenuItem(NHelpMain, "NAbout", QStringLiteral("About"));

    for (QAction* Item : {NFirstPage, NPrevPage, NNextPage, NLastPage})
        guarded(Item, [this, Item] { MoveToPageBtnClick(tagOf(Item)); });
    guarded(NOpen, [this] { OpenBtnClick(); });
    guarded(NClose, [this] { CloseBtnClick(); });
    for (QAction* Item : NExport->actions())
        if (!Item->isSeparator())
            guarded(Item, [this, Item] { NTextClick(Item); });
    guarded(NInfo, [this] { InfoBtnClick(); });
    guarded(NEdit, [this] { EditBtnClick(); });
    guarded(NCopy, [this] { CopyBtnClick(); });
    guarded(NZoomIn, [this] { NZoomInClick(); });
    guarded(NZoomOut, [this] { NZoomOutClick(); });
    guarded(NNonprintableArea, [this] { EdgeBtnClick(true); });
    guarded(NFind, [this] { FindBtnClick(); });
    guarded(NPref, [this] { NPrefClick(); });
    guarded(NAbout, [this] { NAboutClick(); });

    // The tool buttons' drop-downs, filled when they open.
    const auto popup = [this](const char* Name) {
        auto* Menu = new QMenu(this);
        Menu->setObjectName(QLatin1String(Name));
        return Menu;
    };
    FileTypePopup = popup("FileTypePopup");
    SizePopup = popup("SizePopup");
    PrintPopup = popup("PrintPopup");
    HelpPopup = popup("HelpPopup");
    MRUPopup = popup("MRUPopup");
    RefreshPopup = popup("RefreshPopup");
    NRefresh = MenuItem(RefreshPopup, "NRefresh", QStringLiteral("Refresh Report"));
    NRefreshByTimer = MenuItem(RefreshPopup, "NRefreshByTimer", QStringLiteral("Refresh Report by Timer..."));
    NRefreshByTimer->setCheckable(true);
    NStopRefresh = MenuItem(RefreshPopup, "NStopRefresh", QStringLiteral("Stop Refreshing"));
    connect(RefreshPopup, &QMenu::aboutToShow, this, [this] { Guarded([this] { RefreshPopupPopup(); }); });
    guarded(NRefresh, [this] { RefreshBtnClick(); });
    // The item's check has changed by the click itself; Stop changes it the same way.
    guarded(NRefreshByTimer, [this] { NRefreshByTimerClick(); });
    guarded(NStopRefresh, [this] {
        NRefreshByTimer->setChecked(!NRefreshByTimer->isChecked());
        NRefreshByTimerClick();
    });

    for (QMenu* Menu : findChildren<QMenu*>())
        Menu->setFont(WindowQFont());

    const auto clicked = [this](QAbstractButton* Button, std::function<void()> Work) {
        connect(Button, &QAbstractButton::clicked, this, [Work] { Guarded(Work); });
    };
    for (TxrSoftButton* Button : {FirstBtn, PrevBtn, NextBtn, LastBtn})
        clicked(Button, [this, Button] { MoveToPageBtnClick(Button->property("tag").toInt()); });
    clicked(OpenBtn, [this] { OpenBtnClick(); });
    clicked(CloseBtn, [this] { CloseBtnClick(); });
    clicked(RefreshBtn, [this] { RefreshBtnClick(); });
    clicked(InfoBtn, [this] { InfoBtnClick(); });
    clicked(EditBtn, [this] { EditBtnClick(); });
    clicked(SaveBtn, [this] { SaveBtnClick(); });
    clicked(SizeBtn, [this] { SizeBtnClick(); });
    clicked(HelpBtn, [this] { HelpBtnClick(); });
    clicked(CopyBtn, [this] { CopyBtnClick(); });
    clicked(EdgeBtn, [this] { EdgeBtnClick(true); });
    clicked(FindBtn, [this] { FindBtnClick(); });
    OpenBtn->OnPopup = [this](TxrPopupButton*, bool&) { Guarded([this] { OpenBtnPopup(); }); };
    PrintBtn->OnPopup = [this](TxrPopupButton*, bool&) { Guarded([this] { PrintBtnPopup(); }); };
    RefreshBtn->OnPopup = [this](TxrPopupButton*, bool&) { Guarded([this] { RefreshBtnPopup(); }); };
    StatusBar->OnDoubleClick = [this](int X) { Guarded([this, X] { StatusBarMouseDown(X); }); };
}

void TPreviewFrm::DropDownCopy(QMenu* Popup, QMenu* Source, bool SubItems, QWidget* Button)
{
    Popup->clear();
    qDeleteAll(Popup->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly));
    const std::function<void(QMenu*, QMenu*, bool)> copy = [&copy](QMenu* Into, QMenu* From, bool Deeper) {
        for (QAction* Item : From->actions()) {
            if (Item->isSeparator()) {
                Into->addSeparator()->setVisible(Item->isVisible());
                continue;
            }
            if (Item->menu()) {
                if (!Deeper)
                    continue;
                QMenu* Sub = Into->addMenu(Item->text());
                Sub->setFont(Into->font());
                Sub->menuAction()->setVisible(Item->isVisible());
                Sub->menuAction()->setEnabled(Item->isEnabled());
                copy(Sub, Item->menu(), false);
                continue;
            }
            QAction* Copy = Into->addAction(Item->icon(), Item->text());
            // Radio items stay radio items: one group per copied menu.
            if (Item->actionGroup() && Item->actionGroup()->isExclusive()) {
                auto* Group = Into->findChild<QActionGroup*>(QString(), Qt::FindDirectChildrenOnly);
                if (!Group) {
                    Group = new QActionGroup(Into);
                    Group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
                }
                Group->addAction(Copy);
            }
            Copy->setStatusTip(Item->statusTip());
            Copy->setVisible(Item->isVisible());
            Copy->setEnabled(Item->isEnabled());
            Copy->setProperty("tag", Item->property("tag"));
            Copy->setCheckable(Item->isCheckable());
            Copy->setChecked(Item->isChecked());
            if (From->defaultAction() == Item)
                Into->setDefaultAction(Copy);
            QObject::connect(Copy, &QAction::triggered, Item, [Item] { Item->trigger(); });
            QObject::connect(Copy, &QAction::hovered, Item, [Item] { emit Item->hovered(); });
        }
    };
    copy(Popup, Source, SubItems);
    Popup->popup(Button->mapToGlobal(QPoint(0, Button->height())));
}

void TPreviewFrm::SaveBtnClick()
{
    DropDownCopy(FileTypePopup, NExport, false, SaveBtn);
}

void TPreviewFrm::PrintBtnPopup()
{
    DropDownCopy(PrintPopup, NPopupPrint, false, PrintBtn);
}

void TPreviewFrm::SizeBtnClick()
{
    DropDownCopy(SizePopup, NZoom, false, SizeBtn);
}

void TPreviewFrm::OpenBtnPopup()
{
    DropDownCopy(MRUPopup, NReopen, false, OpenBtn);
}

void TPreviewFrm::HelpBtnClick()
{
    DropDownCopy(HelpPopup, NHelpMain, true, HelpBtn);
}

QAction* TPreviewFrm::AddRecentReport(const QString& FileName)
{
    const QList<QAction*> Items = NReopen->actions();
    auto* Item = new QAction(QFileInfo(FileName).fileName(), NReopen);
    Item->setStatusTip(FileName);
    Item->setIcon(ControlImageIcon(
        QFileInfo(FileName).suffix().compare(QLatin1String("srq"), Qt::CaseInsensitive) == 0 ? ciStaticReport : ciTemplate));
    connect(Item, &QAction::hovered, this, [this, Item] { AppOnHint(LongHint(Item->statusTip())); });
    connect(Item, &QAction::triggered, this, [this, Item] { Guarded([this, Item] { ReopenFile(Item); }); });
    NReopen->insertAction(Items.isEmpty() ? nullptr : Items.first(), Item);
    NEmpty->setVisible(NReopen->actions().size() == 1);
    return Item;
}

QStringList TPreviewFrm::RecentReports() const
{
    QStringList Paths;
    for (const QAction* Item : NReopen->actions())
        if (Item != NEmpty)
            Paths << Item->statusTip();
    return Paths;
}

void TPreviewFrm::NEnglishClick(QAction* Sender)
{
    TViewerSettings& Settings = ViewerSettings();
    // 1, 2.
    int Idx = Sender ? tagOf(Sender) : Settings.Language;
    const bool Interactive = FArguments.isEmpty() && !UnattendedMode();
    const auto checkCurrent = [&] {
        for (QAction* Item : LanguageGroup->actions())
            if (tagOf(Item) == Settings.Language)
                Item->setChecked(true);
    };
    // The texts a run is showing stay while it runs.
    if (Sender && CommandsLocked()) {
        checkCurrent();
        return;
    }
    if (Sender || (!LanguageModule() && !FLanguageLoaded)) {
        if (!LoadLanguageModule(!Sender, Idx, FProgramFolder, Interactive)) {
            checkCurrent();
            return;
        }
        Settings.Language = Idx;
    }
    // 3, 4.
    checkCurrent();
    TranslateWindow();
    // 5.
    if (Interactive || Sender) {
        const QString Warning = ObsoleteLanguagePackWarning();
        if (!Warning.isEmpty())
            ShowPromptDlg(Warning, 0, 48);
    }
    // 7. At creation the help file is chosen once the creation is done.
    if (Sender)
        SetApplicationHelpFile(HelpFileForLanguage(Settings.Language, FProgramFolder));
}

void TPreviewFrm::TranslateWindow()
{
    const auto stripped = [](int Id) { return StripAmpersand(ViewerText(Id)); };
    FirstBtn->SetHint(ViewerText(40732));
    PrevBtn->SetHint(ViewerText(40733));
    NextBtn->SetHint(ViewerText(40734));
    LastBtn->SetHint(ViewerText(40735));
    OpenBtn->SetHint(stripped(18) + QStringLiteral("  (Ctrl+O)"));
    CloseBtn->SetHint(stripped(7));
    SaveBtn->SetHint(ViewerText(40737));
    CopyBtn->SetHint(ViewerText(40738) + QStringLiteral("  (Ctrl+C)"));
    EdgeBtn->SetHint(ViewerText(40740));
    SizeBtn->SetHint(ViewerText(40763));
    FindBtn->SetHint(ViewerText(40497) + QStringLiteral("  (Ctrl+F)"));
    HelpBtn->SetHint(ViewerText(40741));
    InfoBtn->SetHint(ViewerText(40079));
    EditBtn->SetHint(ViewerText(531));
    RefreshBtn->SetHint(ViewerText(40747));

    NHelp->setText(ViewerText(338));
    NAbout->setText(ViewerText(319));
    NPref->setText(ViewerText(331));
    NLanguage->setTitle(ViewerText(20320));
    NEnglish->setText(ViewerText(20310));
    NGerman->setText(ViewerText(20311));
    NUkrainian->setText(ViewerText(20316));
    NPolish->setText(ViewerText(20317));
    NFrench->setText(ViewerText(20315));
    NSpanish->setText(ViewerText(20313));

    NSRQ->setText(shortPart(ViewerText(41001)));
    NPDF->setText(shortPart(ViewerText(41002)) + QStringLiteral(" (Beta)"));
    NXLSX->setText(shortPart(ViewerText(41003)));
    NHTML->setText(shortPart(ViewerText(41004)));
    NXLS->setText(shortPart(ViewerText(41005)));
    NText->setText(shortPart(ViewerText(41006)));
    NBMP->setText(shortPart(ViewerText(41011)));
    NPNG->setText(shortPart(ViewerText(41012)));
    NJPG->setText(shortPart(ViewerText(41013)));
    NGIF->setText(shortPart(ViewerText(41014)));
    NEMF->setText(shortPart(ViewerText(41015)));

    QString Print = ViewerText(40736);
    PrintBtn->SetHint(Print);
    NPrintQuick->setText(Print);
    NPrint->setText(Print + QStringLiteral("..."));
    NPrintOld->setText(Print + QStringLiteral("..."));
    const rtl::TPrinter& Printer = rtl::Printer();
    if (!Printer.Printers().isEmpty()) {
        const QString Name = QStringLiteral(" (") + Printer.PrinterName() + QLatin1Char(')');
        NPrintQuick->setText(NPrintQuick->text() + Name);
        NPrintOld->setText(NPrintOld->text() + Name);
        PrintBtn->SetHint(PrintBtn->Hint() + Name);
    }
    NPrintFromFile->setText(ViewerText(40773));
    NCheckPrnSettings->setText(ViewerText(40772));

    NZoomIn->setText(ViewerText(40745));
    NZoomOut->setText(ViewerText(40746));
    NFirstPage->setText(ViewerText(40732));
    NPrevPage->setText(ViewerText(40733));
    NNextPage->setText(ViewerText(40734));
    NLastPage->setText(ViewerText(40735));
    NOpen->setText(ViewerText(18));
    NReopen->setTitle(ViewerText(347));
    NClose->setText(stripped(7));
    NExport->setTitle(ViewerText(40737));
    NCopy->setText(ViewerText(40738));
    NPopupPrint->setTitle(ViewerText(40736));
    NZoom->setTitle(ViewerText(40763));
    NInfo->setText(ViewerText(40079));
    NNonprintableArea->setText(ViewerText(40740));
    NEdit->setText(ViewerText(531));
    NFind->setText(ViewerText(40497));
    NHelpMain->setTitle(stripped(338));
}

void TPreviewFrm::NPrefClick()
{
    TOptionsFrm Dialog(this);
    if (Dialog.exec() == QDialog::Accepted)
        ApplyToolButtonStyle(this);
}

void TPreviewFrm::NAboutClick()
{
    TAboutFrm Dialog(this);
    Dialog.exec();
}

void TPreviewFrm::StatusBarDrawPanel(rtl::TCanvas& Canvas, const rtl::TRect& Rect)
{
    const QString Text = StatusBar->PanelText(0);
    if (!Text.isEmpty()) {
        Canvas.Font().Color = rtl::clBtnText;
        Canvas.TextOut(Rect.Left + 1, Rect.Top + 1, Text);
    }
    DrawProgressGauge(Canvas, Rect, ProgressValue);
}
