// The main window's menus: the context menu of the page area with every command, the
// drop-downs of the tool buttons made as copies of its submenus, the language switch
// that translates the window, the preferences, the about box, the hints and the
// status bar's first panel.

#include "viewer/windows/PreviewFrm.h"

#include "platform/printing/Printer.h"
#include "viewer/core/HelpServices.h"
#include "viewer/core/LanguageModules.h"
#include "viewer/windows/QtCatalogue.h"
#include "viewer/core/UIServices.h"
#include "viewer/core/ViewerSettings.h"
#include "viewer/core/WindowFont.h"
#include "viewer/windows/AboutFrm.h"
#include "viewer/windows/ControlImages.h"
#include "viewer/windows/DialogForm.h"
#include "viewer/windows/FindDlg.h"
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
#include <span>

namespace {

// The item's tag (the command it selects), kept as a property of the action.
int tagOf(const QAction* Item)
{
    // An action without the property yields 0, which is also a real tag (NText, NEnglish,
    // NPrintQuick). A submenu's action never passes through menuItem, so it has no tag and would
    // read as 0 here.
    return Item->property("tag").toInt();
}

// The short part of a text of the form "short|long".
QString shortPart(const QString& Text)
{
    // Section 0 runs up to the first bar, so "PDF|Long text" gives "PDF"; a text without a bar
    // comes back whole.
    return Text.section(QLatin1Char('|'), 0, 0);
}

// ---- the menus as tables of entries ----

// A command that acts on the item chosen (its tag, or the item itself).
using TItemCommand = void (*)(TPreviewFrm& Window, QAction* Item);

// The values are single bits, so an entry can join several with |. An entry with no flags is
// visible, enabled and not checkable; mfChecked is read only together with mfCheckable.
enum TMenuFlag : unsigned {
    mfHidden = 1,
    mfDisabled = 2,
    mfCheckable = 4,
    mfChecked = 8,
    // The submenu's default item (shown bold, chosen by the drop-down's button).
    mfDefault = 16,
    // A submenu whose checkable items are radio items, none of which need be chosen.
    mfOptionalChoice = 32,
};

// One entry of a menu in its order: an item, a submenu or a separator. Captions are the
// English defaults, which the language switch replaces; the window keeps each item and
// submenu in its field of the design's name.
struct TMenuEntry {
    // fillMenu tests this pointer to tell a separator from the rest, and for a separator it then
    // reads mfHidden and nothing else.
    const char* Name = nullptr;  // none: a separator
    const char* Caption = "";
    // What the number means depends on the table: a page command from 1 to 4, an export kind, a
    // negative zoom percentage or a language number. Equal tags in different tables have nothing
    // to do with each other.
    int Tag = 0;
    int Image = -1;  // a picture of ControlImages
    // The empty combination counts as no shortcut.
    QKeyCombination Shortcut = {};
    unsigned Flags = 0;
    // A pointer to member lets the table stay constant while fillMenu supplies the window. An
    // entry that has a Name and no Submenu must set it, since fillMenu stores the new action
    // through it without a test.
    QAction* TPreviewFrm::*Item = nullptr;
    // For a command that needs no argument. fillMenu connects Command and ItemCommand
    // independently, so an entry that set both would run both on one click.
    void (TPreviewFrm::*Command)() = nullptr;
    TItemCommand ItemCommand = nullptr;
    // A submenu: its field, its entries and the group its checkable items form.
    QMenu* TPreviewFrm::*Submenu = nullptr;
    // The span only refers to the table it is given, so a submenu's table has to be a static array
    // defined above the one that names it.
    std::span<const TMenuEntry> Entries = {};
    // Without a group the submenu's checkable items are independent of each other.
    QActionGroup* TPreviewFrm::*Radio = nullptr;
};

// The default entry has no Name, which is what makes it a separator.
constexpr TMenuEntry Separator{};

// The tags are those MoveToPageBtnClick switches on: 1 first, 2 previous, 3 next, 4 last. Any
// other number leaves the page as it is.
void toPage(TPreviewFrm& Window, QAction* Item)
{
    Window.MoveToPageBtnClick(tagOf(Item));
}

// NTextClick serves every export item; it takes the kind from the tag of the item passed, so a new
// export entry needs a tag that ExportKindOfMenuTag knows.
void exportAs(TPreviewFrm& Window, QAction* Item)
{
    Window.NTextClick(Item);
}

// All the zoom percentages share this one command, which gets the item itself; OpenReport calls
// the same method with N100 to reset the zoom.
void zoomTo(TPreviewFrm& Window, QAction* Item)
{
    Window.N10Click(Item);
}

// Passing the item marks this as a choice made in the menu: NEnglishClick treats a null sender as
// the call made at the window's creation.
void speak(TPreviewFrm& Window, QAction* Item)
{
    Window.NEnglishClick(Item);
}

// EdgeBtnClick takes an argument, so it does not fit the Command field; this wrapper gives it the
// signature of an item command.
void toggleEdge(TPreviewFrm& Window, QAction*)
{
    Window.EdgeBtnClick(true);
}

// Stop unchecks the timer item as its own click would.
void stopRefresh(TPreviewFrm& Window, QAction*)
{
    // NRefreshByTimerClick reads the check as already changed, so the check must flip first.
    // setChecked does not emit triggered, which is why the command is then called by hand.
    // RefreshPopupPopup shows the stop item only while the timer item is checked, so the flip
    // means unchecking; from an unchecked state it would ask for an interval instead.
    Window.NRefreshByTimer->setChecked(!Window.NRefreshByTimer->isChecked());
    Window.NRefreshByTimerClick();
}

// The window whose fields and commands the tables name.
using TWindow = TPreviewFrm;

// Only the placeholder is fixed. AddRecentReport inserts the recent reports above it and hides it
// once there is one.
const TMenuEntry ReopenEntries[] = {
    {.Name = "NEmpty", .Caption = "<Empty>", .Flags = mfDisabled, .Item = &TWindow::NEmpty},
};

// The tags choose the export kind and are independent of the order shown, so entries can be moved
// without renumbering them.
const TMenuEntry ExportEntries[] = {
    {.Name = "NSRQ", .Caption = "Static report (SRQ)", .Tag = 10, .Item = &TWindow::NSRQ, .ItemCommand = exportAs},
    Separator,
    {.Name = "NPDF", .Caption = "PDF", .Tag = 3, .Item = &TWindow::NPDF, .ItemCommand = exportAs},
    {.Name = "NXLSX", .Caption = "XLSX", .Tag = 4, .Item = &TWindow::NXLSX, .ItemCommand = exportAs},
    {.Name = "NHTML", .Caption = "HTML", .Tag = 1, .Item = &TWindow::NHTML, .ItemCommand = exportAs},
    {.Name = "NXLS", .Caption = "XLS", .Tag = 2, .Item = &TWindow::NXLS, .ItemCommand = exportAs},
    {.Name = "NText", .Caption = "Text", .Tag = 0, .Item = &TWindow::NText, .ItemCommand = exportAs},
    Separator,
    {.Name = "NBMP", .Caption = "BMP", .Tag = 20, .Item = &TWindow::NBMP, .ItemCommand = exportAs},
    {.Name = "NPNG", .Caption = "PNG", .Tag = 25, .Item = &TWindow::NPNG, .ItemCommand = exportAs},
    {.Name = "NJPG", .Caption = "JPG", .Tag = 22, .Item = &TWindow::NJPG, .ItemCommand = exportAs},
    {.Name = "NGIF", .Caption = "GIF", .Tag = 24, .Item = &TWindow::NGIF, .ItemCommand = exportAs},
    {.Name = "NEMF", .Caption = "EMF", .Tag = 23, .Flags = mfHidden, .Item = &TWindow::NEMF, .ItemCommand = exportAs},
};

// The print items' commands are connected with the printing (CreatePrintingAndHelp).
const TMenuEntry PrintEntries[] = {
    {.Name = "NPrintQuick", .Caption = "Print", .Tag = 0, .Flags = mfDefault, .Item = &TWindow::NPrintQuick},
    {.Name = "NPrint", .Caption = "Print...", .Tag = 1, .Item = &TWindow::NPrint},
    {.Name = "NPrintOld", .Caption = "Print...", .Tag = 2, .Flags = mfHidden, .Item = &TWindow::NPrintOld},
    Separator,
    {.Name = "NPrintFromFile", .Caption = "Print from PRN file...", .Tag = 3, .Item = &TWindow::NPrintFromFile},
    Separator,
    {.Name = "NCheckPrnSettings", .Caption = "View Current Printer Settings...", .Item = &TWindow::NCheckPrnSettings},
};

// The zoom in percent; the tag is its negative.
const TMenuEntry ZoomEntries[] = {
    {.Name = "N125", .Caption = "125", .Tag = -125, .Flags = mfCheckable, .Item = &TWindow::N125, .ItemCommand = zoomTo},
    {.Name = "N100", .Caption = "100", .Tag = -100, .Flags = mfCheckable | mfChecked, .Item = &TWindow::N100, .ItemCommand = zoomTo},
    {.Name = "N75", .Caption = "75", .Tag = -75, .Flags = mfCheckable, .Item = &TWindow::N75, .ItemCommand = zoomTo},
    {.Name = "N50", .Caption = "50", .Tag = -50, .Flags = mfCheckable, .Item = &TWindow::N50, .ItemCommand = zoomTo},
    {.Name = "N25", .Caption = "25", .Tag = -25, .Flags = mfCheckable, .Item = &TWindow::N25, .ItemCommand = zoomTo},
    {.Name = "N10", .Caption = "10", .Tag = -10, .Flags = mfCheckable, .Item = &TWindow::N10, .ItemCommand = zoomTo},
    Separator,
    {.Name = "NZoomIn", .Caption = "Zoom In", .Shortcut = Qt::CTRL | Qt::Key_Plus, .Item = &TWindow::NZoomIn, .Command = &TWindow::NZoomInClick},
    {.Name = "NZoomOut", .Caption = "Zoom Out", .Shortcut = Qt::CTRL | Qt::Key_Minus, .Item = &TWindow::NZoomOut, .Command = &TWindow::NZoomOutClick},
};

// The languages' tags are the settings' language numbers.
const TMenuEntry LanguageEntries[] = {
    {.Name = "NEnglish", .Caption = "English", .Tag = 0, .Flags = mfCheckable | mfChecked, .Item = &TWindow::NEnglish, .ItemCommand = speak},
    {.Name = "NGerman", .Caption = "German", .Tag = 2, .Flags = mfCheckable, .Item = &TWindow::NGerman, .ItemCommand = speak},
    {.Name = "NUkrainian", .Caption = "Ukrainian", .Tag = 1, .Flags = mfCheckable, .Item = &TWindow::NUkrainian, .ItemCommand = speak},
    {.Name = "NPolish", .Caption = "Polish", .Tag = 3, .Flags = mfCheckable, .Item = &TWindow::NPolish, .ItemCommand = speak},
    {.Name = "NFrench", .Caption = "French", .Tag = 4, .Flags = mfCheckable, .Item = &TWindow::NFrench, .ItemCommand = speak},
    {.Name = "NSpanish", .Caption = "Spanish", .Tag = 5, .Flags = mfCheckable, .Item = &TWindow::NSpanish, .ItemCommand = speak},
};

// The help item's command is connected with the help (CreatePrintingAndHelp).
const TMenuEntry HelpEntries[] = {
    {.Name = "NHelp", .Caption = "Help", .Item = &TWindow::NHelp},
    Separator,
    {.Name = "NPref", .Caption = "Preferences...", .Item = &TWindow::NPref, .Command = &TWindow::NPrefClick},
    {.Name = "NLanguage", .Caption = "Language", .Submenu = &TWindow::NLanguage, .Entries = LanguageEntries, .Radio = &TWindow::LanguageGroup},
    {.Flags = mfHidden},
    {.Name = "NAbout", .Caption = "About", .Item = &TWindow::NAbout, .Command = &TWindow::NAboutClick},
};

// The context menu of the page area, which repeats every command.
const TMenuEntry PopupEntries[] = {
    {.Name = "NFirstPage", .Caption = "First Page", .Tag = 1, .Image = ciFirst, .Item = &TWindow::NFirstPage, .ItemCommand = toPage},
    {.Name = "NPrevPage", .Caption = "Previous Page", .Tag = 2, .Image = ciPrevious, .Item = &TWindow::NPrevPage, .ItemCommand = toPage},
    {.Name = "NNextPage", .Caption = "Next Page", .Tag = 3, .Image = ciNext, .Item = &TWindow::NNextPage, .ItemCommand = toPage},
    {.Name = "NLastPage", .Caption = "Last Page", .Tag = 4, .Image = ciLast, .Item = &TWindow::NLastPage, .ItemCommand = toPage},
    Separator,
    {.Name = "NOpen", .Caption = "Open...", .Image = ciOpen, .Shortcut = Qt::CTRL | Qt::Key_O, .Item = &TWindow::NOpen, .Command = &TWindow::OpenBtnClick},
    {.Name = "NReopen", .Caption = "Reopen", .Submenu = &TWindow::NReopen, .Entries = ReopenEntries},
    {.Name = "NClose", .Caption = "Close", .Image = ciClose, .Item = &TWindow::NClose, .Command = &TWindow::CloseBtnClick},
    Separator,
    {.Name = "NExport", .Caption = "Export", .Image = ciExport, .Submenu = &TWindow::NExport, .Entries = ExportEntries},
    {.Name = "NCopy", .Caption = "Copy", .Image = ciCopy, .Shortcut = Qt::CTRL | Qt::Key_C, .Item = &TWindow::NCopy, .Command = &TWindow::CopyBtnClick},
    {.Name = "NPopupPrint", .Caption = "Print", .Image = ciPrint, .Submenu = &TWindow::NPopupPrint, .Entries = PrintEntries},
    Separator,
    {.Name = "NZoom", .Caption = "Zoom", .Flags = mfOptionalChoice, .Submenu = &TWindow::NZoom, .Entries = ZoomEntries, .Radio = &TWindow::ZoomGroup},
    {.Name = "NNonprintableArea", .Caption = "Nonprintable Area Borders", .Image = ciEdge, .Item = &TWindow::NNonprintableArea, .ItemCommand = toggleEdge},
    {.Name = "NInfo", .Caption = "Info...", .Image = ciInfo, .Item = &TWindow::NInfo, .Command = &TWindow::InfoBtnClick},
    {.Name = "NFind", .Caption = "Find...", .Image = ciFind, .Shortcut = Qt::CTRL | Qt::Key_F, .Item = &TWindow::NFind, .Command = &TWindow::FindBtnClick},
    Separator,
    {.Name = "NEdit", .Caption = "Edit", .Image = ciEdit, .Item = &TWindow::NEdit, .Command = &TWindow::EditBtnClick},
    Separator,
    {.Name = "NHelpMain", .Caption = "Help", .Image = ciHelp, .Submenu = &TWindow::NHelpMain, .Entries = HelpEntries},
};

// The refresh button's drop-down. The timer item's check has changed by the click
// itself when its command runs.
const TMenuEntry RefreshEntries[] = {
    {.Name = "NRefresh", .Caption = "Refresh Report", .Item = &TWindow::NRefresh, .Command = &TWindow::RefreshBtnClick},
    {.Name = "NRefreshByTimer", .Caption = "Refresh Report by Timer...", .Flags = mfCheckable, .Item = &TWindow::NRefreshByTimer, .Command = &TWindow::NRefreshByTimerClick},
    {.Name = "NStopRefresh", .Caption = "Stop Refreshing", .Item = &TWindow::NStopRefresh, .ItemCommand = stopRefresh},
};

// The commands of the tool buttons when clicked (the page buttons' and the border's
// are given where they are connected).
const std::pair<TxrSoftButton* TWindow::*, void (TWindow::*)()> ButtonCommands[] = {
    {&TWindow::CloseBtn, &TWindow::CloseBtnClick}, {&TWindow::CopyBtn, &TWindow::CopyBtnClick},
    {&TWindow::InfoBtn, &TWindow::InfoBtnClick},   {&TWindow::FindBtn, &TWindow::FindBtnClick},
    {&TWindow::EditBtn, &TWindow::EditBtnClick},
};
// This table is apart from ButtonCommands because a pointer to a TxrPopupButton* field does not
// convert to a pointer to a TxrSoftButton* field, even though the buttons themselves convert.
const std::pair<TxrPopupButton* TWindow::*, void (TWindow::*)()> PopupButtonCommands[] = {
    {&TWindow::OpenBtn, &TWindow::OpenBtnClick}, {&TWindow::RefreshBtn, &TWindow::RefreshBtnClick}, {&TWindow::SaveBtn, &TWindow::SaveBtnClick},
    {&TWindow::SizeBtn, &TWindow::SizeBtnClick}, {&TWindow::HelpBtn, &TWindow::HelpBtnClick},
};

// The drop-downs of the tool buttons, filled when they open.
const std::pair<QMenu* TWindow::*, const char*> DropDowns[] = {
    {&TWindow::FileTypePopup, "FileTypePopup"}, {&TWindow::SizePopup, "SizePopup"}, {&TWindow::PrintPopup, "PrintPopup"},
    {&TWindow::HelpPopup, "HelpPopup"},         {&TWindow::MRUPopup, "MRUPopup"},   {&TWindow::RefreshPopup, "RefreshPopup"},
};

// An item of the window's menus: its hint shows in the status bar while it is hovered.
QAction* menuItem(TPreviewFrm& Window, QMenu* Menu, const char* Name, const QString& Caption, int Tag)
{
    // The menu owns the action it creates here, so the window's field is only a reference to it.
    QAction* Item = Menu->addAction(Caption);
    Item->setObjectName(QLatin1String(Name));
    Item->setProperty("tag", Tag);
    // Qt may leave shortcuts out of context menus, depending on the platform; asking for them on
    // each item shows them regardless.
    Item->setShortcutVisibleInContextMenu(true);
    // The status tip is read when the item is hovered, not when it is connected, so a tip set or
    // changed later is the one shown.
    QObject::connect(Item, &QAction::hovered, &Window,
                     [&Window, Item] { Window.AppOnHint(LongHint(Item->statusTip())); });
    return Item;
}

// Adds the entries to the menu, each item and submenu kept in its field of the window;
// the checkable items go into Radio when there is one.
void fillMenu(TPreviewFrm& Window, QMenu* Menu, std::span<const TMenuEntry> Entries, QActionGroup* Radio)
{
    // Radio belongs to the level being filled; each submenu gets its own group, or none, in the
    // recursive call.
    for (const TMenuEntry& Entry : Entries) {
        if (!Entry.Name) {
            // A hidden separator is still added, as the one before NAbout is, so it keeps its
            // place in the menu.
            Menu->addSeparator()->setVisible(!(Entry.Flags & mfHidden));
            continue;
        }
        QAction* Item = nullptr;
        if (Entry.Submenu) {
            QMenu* Submenu = Menu->addMenu(QString::fromLatin1(Entry.Caption));
            Submenu->setObjectName(QLatin1String(Entry.Name));
            // The field is set here rather than in menuItem because TranslateWindow and
            // DropDownCopy need the QMenu, not its action.
            Window.*Entry.Submenu = Submenu;
            // From here on the submenu is handled through its action, so the picture, visibility
            // and enabling below work alike for items and submenus.
            Item = Submenu->menuAction();
            Item->setObjectName(QLatin1String(Entry.Name));
            QActionGroup* Group = nullptr;
            if (Entry.Radio) {
                // A new group is exclusive: one language is checked and clicking it again does not
                // clear it. The zoom submenu loosens that below, so that no percentage need be
                // checked.
                Group = new QActionGroup(&Window);
                if (Entry.Flags & mfOptionalChoice)
                    Group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
                Window.*Entry.Radio = Group;
            }
            // The new group is passed on, not Radio: with no group of its own a submenu passes
            // null, and its checkable items do not join the parent's.
            fillMenu(Window, Submenu, Entry.Entries, Group);
        } else {
            Item = menuItem(Window, Menu, Entry.Name, QString::fromLatin1(Entry.Caption), Entry.Tag);
            Window.*Entry.Item = Item;
        }
        if (Entry.Image >= 0)
            Item->setIcon(ControlImageIcon(TControlImage(Entry.Image)));
        if (Entry.Shortcut.toCombined() != 0)
            Item->setShortcut(QKeySequence(Entry.Shortcut));
        // These run for every entry, so a flag left out means visible and enabled rather than
        // unchanged.
        Item->setVisible(!(Entry.Flags & mfHidden));
        Item->setEnabled(!(Entry.Flags & mfDisabled));
        if (Entry.Flags & mfCheckable) {
            // The item joins its group before it is checked, so the group knows the initial choice
            // (N100, NEnglish) and unchecks it when another is chosen. Checking emits toggled and
            // not triggered, so building the menu runs no command.
            Item->setCheckable(true);
            if (Radio)
                Radio->addAction(Item);
            Item->setChecked(Entry.Flags & mfChecked);
        }
        // A menu has one default item; if two entries of a table had the flag, the later one would
        // win.
        if (Entry.Flags & mfDefault)
            Menu->setDefaultAction(Item);
        // The member pointer is copied into the lambda, which therefore does not depend on the
        // table entry. With the window as context, the connection ends when the window is
        // destroyed.
        if (const auto Command = Entry.Command)
            QObject::connect(Item, &QAction::triggered, &Window, [&Window, Command] { Guarded([&] { (Window.*Command)(); }); });
        // The lambda passes the very action it is connected to, so the function can read that
        // action's tag.
        if (const TItemCommand Command = Entry.ItemCommand)
            QObject::connect(Item, &QAction::triggered, &Window,
                             [&Window, Command, Item] { Guarded([&] { Command(Window, Item); }); });
    }
}

} // namespace

// Builds the menus and connects the tool buttons. The buttons and the status bar must exist
// already, since their fields are dereferenced here. The context menu comes first because it
// creates the submenus (NExport, NZoom and so on) that the buttons' drop-downs are copied from
// later.
void TPreviewFrm::CreateMenus()
{
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    // The top level has no checkable items, so it needs no group; the submenus bring theirs.
    fillMenu(*this, PopupMenu, PopupEntries, nullptr);
    // These start empty. RefreshPopup gets its own entries just below; the others are refilled by
    // DropDownCopy whenever their button opens them.
    for (const auto& [Field, Name] : DropDowns) {
        this->*Field = new QMenu(this);
        (this->*Field)->setObjectName(QLatin1String(Name));
    }
    // This must follow the loop above, which creates RefreshPopup.
    fillMenu(*this, RefreshPopup, RefreshEntries, nullptr);
    // The captions and the enabled state depend on whether the timer is on, so they are set at
    // each opening. RefreshBtnPopup sets them before it opens the menu too; doing it twice gives
    // the same result.
    connect(RefreshPopup, &QMenu::aboutToShow, this, [this] { Guarded([this] { RefreshPopupPopup(); }); });
    // The search goes through all levels, so it reaches the submenus, but only menus that exist by
    // now. Submenus that DropDownCopy makes later take their font from the menu they are added to.
    for (QMenu* Menu : findChildren<QMenu*>())
        Menu->setFont(WindowQFont());

    // Work is held by value in the connection, so the callers' temporary lambdas may go out of
    // scope. Taking QAbstractButton lets both kinds of tool button pass.
    const auto clicked = [this](QAbstractButton* Button, std::function<void()> Work) {
        connect(Button, &QAbstractButton::clicked, this, [Work] { Guarded(Work); });
    };
    // The page buttons carry the same tags, 1 to 4, as the page items of the context menu, and the
    // tag is read at the click.
    for (TxrSoftButton* Button : {FirstBtn, PrevBtn, NextBtn, LastBtn})
        clicked(Button, [this, Button] { MoveToPageBtnClick(Button->property("tag").toInt()); });
    clicked(EdgeBtn, [this] { EdgeBtnClick(true); });
    for (const auto& [Field, Command] : ButtonCommands)
        clicked(this->*Field, [this, Command = Command] { (this->*Command)(); });
    for (const auto& [Field, Command] : PopupButtonCommands)
        clicked(this->*Field, [this, Command = Command] { (this->*Command)(); });
    // OnPopup opens the drop-down, while the click handlers connected above run the button's main
    // command. The flag passed by reference is left as it came.
    OpenBtn->OnPopup = [this](TxrPopupButton*, bool&) { Guarded([this] { OpenBtnPopup(); }); };
    PrintBtn->OnPopup = [this](TxrPopupButton*, bool&) { Guarded([this] { PrintBtnPopup(); }); };
    RefreshBtn->OnPopup = [this](TxrPopupButton*, bool&) { Guarded([this] { RefreshBtnPopup(); }); };
    // The handler's name speaks of a mouse press, but it runs on a double click. It opens the
    // warnings only when there are some and X lies to the right of the first three panels.
    StatusBar->OnDoubleClick = [this](int X) { Guarded([this, X] { StatusBarMouseDown(X); }); };
}

// Refills Popup with copies of Source's items and opens it under Button. Each copy passes its
// click and hover on to the original, so commands, checks and hints are handled in one place.
// Copying afresh at each opening picks up the current captions, checks and visibility without any
// further synchronizing.
void TPreviewFrm::DropDownCopy(QMenu* Popup, QMenu* Source, bool SubItems, QWidget* Button)
{
    Popup->clear();
    // clear() deletes the actions the menu owns, but a submenu is a child widget that owns its own
    // action and would stay behind. Without this line each opening of the help menu would leave
    // one more language submenu.
    qDeleteAll(Popup->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly));
    // A std::function gives the lambda a name it can call itself by. It captures itself by
    // reference, which holds because it runs only within this call.
    const std::function<void(QMenu*, QMenu*, bool)> copy = [&copy](QMenu* Into, QMenu* From, bool Deeper) {
        for (QAction* Item : From->actions()) {
            if (Item->isSeparator()) {
                // Hidden separators are copied as hidden, so the copy has the same gaps as the
                // source.
                Into->addSeparator()->setVisible(Item->isVisible());
                continue;
            }
            if (Item->menu()) {
                // Without Deeper a submenu is dropped, not flattened into its parent.
                if (!Deeper)
                    continue;
                QMenu* Sub = Into->addMenu(Item->text());
                // The fonts were set once in CreateMenus, before this submenu existed.
                Sub->setFont(Into->font());
                Sub->menuAction()->setVisible(Item->isVisible());
                Sub->menuAction()->setEnabled(Item->isEnabled());
                // Passing false limits the copy to one level of submenus: Help brings Language
                // with its items, and a menu inside Language would be left out.
                copy(Sub, Item->menu(), false);
                continue;
            }
            // The shortcut is not copied, so the key stays with the original item alone.
            QAction* Copy = Into->addAction(Item->icon(), Item->text());
            // Radio items stay radio items: one group per copied menu.
            if (Item->actionGroup() && Item->actionGroup()->isExclusive()) {
                // A group is a child of the menu and not one of its actions, so clear() keeps it.
                // It is found and reused at the next opening, while the deleted actions have left
                // it by themselves.
                auto* Group = Into->findChild<QActionGroup*>(QString(), Qt::FindDirectChildrenOnly);
                if (!Group) {
                    Group = new QActionGroup(Into);
                    // The copy allows no choice at all, as the zoom's own group does. For the
                    // languages this is looser than the original, but the check that counts is the
                    // original's, and the copy is rebuilt at the next opening.
                    Group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
                }
                Group->addAction(Copy);
            }
            Copy->setStatusTip(Item->statusTip());
            Copy->setVisible(Item->isVisible());
            Copy->setEnabled(Item->isEnabled());
            Copy->setProperty("tag", Item->property("tag"));
            Copy->setCheckable(Item->isCheckable());
            // The check follows the joining of the group, so the group of copies knows which one
            // is current.
            Copy->setChecked(Item->isChecked());
            if (From->defaultAction() == Item)
                Into->setDefaultAction(Copy);
            // Triggering the original toggles its check and runs its command just as its own click
            // would. The original is also the connection's context: if a recent report's item is
            // deleted, its copy does nothing instead of reaching a dead action.
            QObject::connect(Copy, &QAction::triggered, Item, [Item] { Item->trigger(); });
            // The original's hovered handler shows its hint, so hovering the copy shows the same
            // text in the status bar.
            QObject::connect(Copy, &QAction::hovered, Item, [Item] { emit Item->hovered(); });
        }
    };
    copy(Popup, Source, SubItems);
    // The menu opens with its corner at the button's lower left: for a button 30 pixels high, 30
    // below its top. popup() returns at once, so the menu has to outlive this call, which a field
    // of the window does.
    Popup->popup(Button->mapToGlobal(QPoint(0, Button->height())));
}

// The click itself exports nothing: it opens the kinds of export, and the item chosen leads to
// NTextClick through its original.
void TPreviewFrm::SaveBtnClick()
{
    DropDownCopy(FileTypePopup, NExport, false, SaveBtn);
}

void TPreviewFrm::PrintBtnPopup()
{
    DropDownCopy(PrintPopup, NPopupPrint, false, PrintBtn);
}

// The percentage shown as checked is the one checked in NZoom at this moment.
void TPreviewFrm::SizeBtnClick()
{
    DropDownCopy(SizePopup, NZoom, false, SizeBtn);
}

// When there are no recent reports the copy shows the disabled placeholder, as its visibility and
// enabling are copied too.
void TPreviewFrm::OpenBtnPopup()
{
    DropDownCopy(MRUPopup, NReopen, false, OpenBtn);
}

// The help menu holds the Language submenu, which would be missing from the drop-down if submenus
// were not copied.
void TPreviewFrm::HelpBtnClick()
{
    DropDownCopy(HelpPopup, NHelpMain, true, HelpBtn);
}

// Puts the report at the top of the Reopen menu. SetRecentReports therefore adds its list from the
// end: for A, B it adds B, then A above it, and the menu reads A, B. Duplicates are not looked for
// here.
QAction* TPreviewFrm::AddRecentReport(const QString& FileName)
{
    // Taken before the insertion, so that the first entry, a report or the placeholder, is the one
    // the new item goes in front of.
    const QList<QAction*> Items = NReopen->actions();
    auto* Item = new QAction(QFileInfo(FileName).fileName(), NReopen);
    // The caption shows only the file's name; the full path is kept here. RecentReports and
    // ReopenFile read it back, so the tip must stay the bare path.
    Item->setStatusTip(FileName);
    // The suffix is compared without regard to case, so "SALES.SRQ" gets the static report's
    // picture; any other suffix, or none, gets the template's.
    Item->setIcon(ControlImageIcon(
        QFileInfo(FileName).suffix().compare(QLatin1String("srq"), Qt::CaseInsensitive) == 0 ? ciStaticReport : ciTemplate));
    connect(Item, &QAction::hovered, this, [this, Item] { AppOnHint(LongHint(Item->statusTip())); });
    connect(Item, &QAction::triggered, this, [this, Item] { Guarded([this, Item] { ReopenFile(Item); }); });
    // With no entry to go in front of, the null makes Qt append the item.
    NReopen->insertAction(Items.isEmpty() ? nullptr : Items.first(), Item);
    // actions() counts hidden items as well, so a size of 1 would mean the placeholder is alone.
    // After an insertion beside it the size is at least 2, and it hides.
    NEmpty->setVisible(NReopen->actions().size() == 1);
    return Item;
}

// The menu itself is the list of recent reports, read from the top down, so the latest one comes
// first. The placeholder is skipped because it holds no path.
QStringList TPreviewFrm::RecentReports() const
{
    QStringList Paths;
    for (const QAction* Item : NReopen->actions())
        if (Item != NEmpty)
            Paths << Item->statusTip();
    return Paths;
}

// Switches the language to the sender's tag or, with no sender, sets up the saved one at creation.
// The setting, the check in the menu and the window's texts change together: if loading fails, the
// setting stays, the check goes back and nothing is retranslated.
void TPreviewFrm::NEnglishClick(QAction* Sender)
{
    TViewerSettings& Settings = ViewerSettings();
    // 1, 2.
    int Idx = Sender ? tagOf(Sender) : Settings.Language;
    // Arguments on the command line or unattended mode make the start non-interactive. This is
    // handed to the loading and decides whether the warning below may open a dialog at creation.
    const bool Interactive = FArguments.isEmpty() && !UnattendedMode();
    // Checks the item of the language in the settings, read at the time of the call; the group
    // then unchecks the other. It is needed on refusal because the click has already moved the
    // check: with English saved, a click on German checks German until this puts English back.
    const auto checkCurrent = [&] {
        for (QAction* Item : LanguageGroup->actions())
            if (tagOf(Item) == Settings.Language)
                Item->setChecked(true);
    };
    // The texts a run is showing stay while it runs.
    if (Sender && CommandsLocked()) {
        // The click has already checked the new language, though it is not taken up.
        checkCurrent();
        return;
    }
    // A choice in the menu always loads. At creation the loading is skipped when a language module
    // is present or one was loaded before, and the window is only translated.
    if (Sender || (!LanguageModule() && !FLanguageLoaded)) {
        if (!LoadLanguageModule(!Sender, Idx, FProgramFolder, Interactive)) {
            checkCurrent();
            return;
        }
        // Stored only after the loading succeeded, and before the check and the translation below,
        // which both read it.
        Settings.Language = Idx;
    }
    // 3, 4.
    checkCurrent();
    TranslateWindow();
    // 5.
    if (Interactive || Sender) {
        // A choice in the menu can show the warning even if the program was started with
        // arguments, since someone is there to answer it. An empty text means there is nothing to
        // warn about.
        const QString Warning = ObsoleteLanguagePackWarning();
        if (!Warning.isEmpty())
            ShowPromptDlg(Warning, pbOK, piWarning);
    }
    // 7. At creation the help file is chosen once the creation is done.
    if (Sender)
        SetApplicationHelpFile(HelpFileForLanguage(Settings.Language, FProgramFolder));
}

// Replaces the tables' English captions and sets the buttons' hints by text number. It can run any
// number of times, as each caption is set anew. The refresh menu's items are not among them:
// RefreshPopupPopup sets their texts when that menu opens. A new menu entry needs a line here, or
// it keeps its English caption.
void TPreviewFrm::TranslateWindow()
{
    // The dialogs Qt makes follow the window's language.
    LoadQtCatalogue(ViewerSettings().Language);
    // Menu texts may mark their access key with an ampersand, which a hint would show as a plain
    // character.
    const auto stripped = [](int Id) { return StripAmpersand(ViewerText(Id)); };
    FirstBtn->SetHint(ViewerText(40732));
    PrevBtn->SetHint(ViewerText(40733));
    NextBtn->SetHint(ViewerText(40734));
    LastBtn->SetHint(ViewerText(40735));
    // The key is written out here and in the hints of CopyBtn and FindBtn; it has to be kept in
    // step with the Shortcut of the matching entry in PopupEntries.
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
    // A submenu is renamed through its title, which is also the text of its action in the parent
    // menu.
    NLanguage->setTitle(ViewerText(20320));
    NEnglish->setText(ViewerText(20310));
    NGerman->setText(ViewerText(20311));
    NUkrainian->setText(ViewerText(20316));
    NPolish->setText(ViewerText(20317));
    NFrench->setText(ViewerText(20315));
    NSpanish->setText(ViewerText(20313));

    // The export texts have a short and a long part divided by a bar; the menu has room for the
    // short one.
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

    // Kept without the printer's name, as it is the start of several captions.
    QString Print = ViewerText(40736);
    PrintBtn->SetHint(Print);
    NPrintQuick->setText(Print);
    NPrint->setText(Print + QStringLiteral("..."));
    NPrintOld->setText(Print + QStringLiteral("..."));
    // The queue's name once the scheduler has been asked: a window that has laid out
    // no report yet does not wait on it for a caption. None while no queue is current.
    const rtl::TPrinter& Printer = rtl::Printer();
    // The flag is tested first, so that the name is not asked for before the queues have been
    // read.
    if (Printer.QueuesRead() && !Printer.PrinterName().isEmpty()) {
        const QString Name = QStringLiteral(" (") + Printer.PrinterName() + QLatin1Char(')');
        // The name is added to the captions set just above, so a second language switch does not
        // add it twice. With a queue called Office the items read "Print (Office)" and "Print...
        // (Office)"; NPrint goes without it.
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
    // The find dialog lives on beside the window, as the window does.
    if (FindDlg)
        FindDlg->Translate();
}

// The tool buttons' style is applied again only when the dialog is accepted; cancelling leaves the
// window as it was.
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

// Paints the first panel from state that others set: its text and ProgressValue.
// ReportOnFormatProgress changes the value and repaints the status bar, which brings the new share
// to the screen during a run.
void TPreviewFrm::StatusBarDrawPanel(rtl::TCanvas& Canvas, const rtl::TRect& Rect)
{
    const QString Text = StatusBar->PanelText(0);
    if (!Text.isEmpty()) {
        Canvas.Font().Color = rtl::clBtnText;
        Canvas.TextOut(Rect.Left + 1, Rect.Top + 1, Text);
    }
    // Drawn after the text, and also when there is none. The value can pass 100 when more records
    // arrive than were counted: ReportOnFormatProgress limits it only to 0..65535.
    DrawProgressGauge(Canvas, Rect, ProgressValue);
}
