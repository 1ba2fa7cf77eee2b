// The file dialogs over Qt's own dialog: the viewer's filter texts as Qt matches them
// (the files a filter shows in a folder), the optional panel and its events, the
// current folder after a file was chosen, and the
// message dialog's and about box's controls.

#include "WidgetsApplication.h"
#include "support/TestSupport.h"

#include "viewer/core/HelpServices.h"
#include "viewer/core/LanguageCatalogue.h"
#include "viewer/core/LanguageModules.h"
#include "viewer/core/UIServices.h"
#include "viewer/core/ViewerSettings.h"
#include "viewer/windows/AboutFrm.h"
#include "viewer/windows/OptionsFrm.h"
#include "viewer/windows/PromptDlg.h"
#include "viewer/windows/XRButton.h"
#include "viewer/windows/XRDialog.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Finds the list by the object name that Qt's own widget dialog gives it. The result is null when
// there is no such view or when its model is not a QFileSystemModel, and callers check for that.
QFileSystemModel* fileModel(QFileDialog* Dialog)
{
    auto* View = Dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
    return View ? qobject_cast<QFileSystemModel*>(View->model()) : nullptr;
}

// The names the dialog's file list shows in its folder.
QStringList shownFiles(QFileDialog* Dialog)
{
    auto* View = Dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
    QFileSystemModel* Model = fileModel(Dialog);
    if (!View || !Model)
        return {};
    QStringList Names;
    // The model holds a whole tree of folders, so rows are counted and read under the view's root
    // index, the folder on display.
    for (int Row = 0; Row < Model->rowCount(View->rootIndex()); ++Row)
        Names << Model->index(Row, 0, View->rootIndex()).data().toString();
    // Sorting makes the result independent of the order in the view. QString compares by character
    // code, so capitals come first and README stands before a.drq.
    Names.sort();
    return Names;
}

TEST(XRDialog, FiltersMatchAsTheTextsSay)
{
    // The filter texts expected below are the ones ViewerText gives with no language module set.
    SetLanguageModule(nullptr);
    QTemporaryDir Folder;
    // The names cover both report extensions, an extension in capitals, a file without one and a
    // file that only the last filter shows.
    for (const char* Name : {"a.drq", "b.srq", "README", "notes.txt", "c.DRQ"}) {
        QFile F(Folder.filePath(QString::fromLatin1(Name)));
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    }
    TXROpenDialog Dialog;
    Dialog.Filter = ViewerText(245) + QLatin1Char('|') + ViewerText(243) + QLatin1Char('|') + ViewerText(244) +
                    QLatin1Char('|') + ViewerText(204);
    Dialog.InitialDir = Folder.path();
    Dialog.DefaultExt = QStringLiteral(".drq");
    QStringList Filters;
    QList<QStringList> Shown;
    // Execute runs the dialog in its own event loop and returns only when it closes. The checks
    // are therefore queued with a zero timer, which fires inside that loop, and their results are
    // kept in the lists outside for reading afterwards.
    QTimer::singleShot(0, [&] {
        QFileDialog* D = Dialog.Dialog();
        QFileSystemModel* Model = D ? fileModel(D) : nullptr;
        if (!Model)
            return;
        // The folder is read in the model's own thread; a filter takes effect when the
        // model has sorted its rows again.
        if (Model->rowCount(Model->index(Folder.path())) == 0) {
            // The wait is needed only when the folder has no rows yet. If they are already there,
            // the signal may have passed and waiting for it would run into the time limit.
            QSignalSpy Loaded(Model, &QFileSystemModel::directoryLoaded);
            EXPECT_TRUE(QTest::qWaitFor([&] { return Loaded.count() > 0; }, 10000));
        }
        Filters = D->nameFilters();
        for (const QString& Filter : Filters) {
            // The spy is created before the filter is chosen, otherwise a signal sent during the
            // call would be missed. Reading the names without the wait could return the previous
            // filter's rows.
            QSignalSpy Sorted(Model, &QAbstractItemModel::layoutChanged);
            D->selectNameFilter(Filter);
            EXPECT_TRUE(QTest::qWaitFor([&] { return Sorted.count() > 0; }, 10000)) << qPrintable(Filter);
            Shown << shownFiles(D);
        }
        // Rejecting ends the loop that Execute runs, which is why it returns false below.
        D->reject();
    });
    EXPECT_FALSE(Dialog.Execute());
    EXPECT_EQ(Filters, QStringList({"All reports (*.drq *.srq)", "Dynamic report templates (*.drq)",
                                    "Static reports (*.srq)", "All files (*)"}));
    // This stops the test before the indexing below if the lambda left early and collected fewer
    // lists.
    ASSERT_EQ(Shown.size(), 4);
    // Qt matches patterns without regard to case, as the desktop's dialog does.
    EXPECT_EQ(Shown[0], QStringList({"a.drq", "b.srq", "c.DRQ"}));
    EXPECT_EQ(Shown[1], QStringList({"a.drq", "c.DRQ"}));
    EXPECT_EQ(Shown[2], QStringList({"b.srq"}));
    EXPECT_EQ(Shown[3], QStringList({"README", "a.drq", "b.srq", "c.DRQ", "notes.txt"}));
}

TEST(XRDialog, PanelEventsAndTheChosenFile)
{
    QTemporaryDir Folder;
    // The name has no extension, so the result also shows DefaultExt at work: "out" comes back as
    // "out.txt".
    const QString Target = Folder.filePath(QStringLiteral("out"));
    const struct {
        const char* Name;
        bool Panel;
        bool Accept;
    } Cases[] = {{"plain, chosen", false, true}, {"with the panel, chosen", true, true}, {"cancelled", true, false}};
    for (const auto& C : Cases) {
        TXRSaveDialog Dialog;
        Dialog.Filter = QStringLiteral("Text files (*.txt)|*.txt");
        Dialog.DefaultExt = QStringLiteral("txt");
        Dialog.InitialDir = Folder.path();
        Dialog.FileName = Target;
        bool PanelShown = false;
        // -1 stands for a handler that was not called, which sets a cancelled dialog apart from
        // one that reported false.
        int Checked = -1;
        // Setting this handler is what brings up the panel. The plain case leaves it unset and
        // expects no such box.
        if (C.Panel)
            Dialog.OnGetCheckParams = [](QCheckBox* Box) {
                Box->setText(QStringLiteral("Open afterwards"));
                Box->setChecked(true);
            };
        Dialog.OnGetChecked = [&](bool Value) { Checked = Value; };
        QTimer::singleShot(0, [&] {
            QFileDialog* D = Dialog.Dialog();
            if (!D)
                return;
            // Qt's dialog may have check boxes of its own, so the panel's box is recognised by the
            // text its handler gave it.
            for (QCheckBox* Box : D->findChildren<QCheckBox*>())
                PanelShown |= Box->isVisibleTo(D) && Box->text() == QLatin1String("Open afterwards");
            // QFileDialog overrides accept as a protected method; through a QDialog pointer the
            // public one is called and still reaches the override.
            QDialog* Plain = D;
            C.Accept ? Plain->accept() : Plain->reject();
        });
        EXPECT_EQ(Dialog.Execute(), C.Accept) << C.Name;
        EXPECT_EQ(PanelShown, C.Panel) << C.Name;
        // The box's state reaches the caller only for a chosen file; unchecked without the panel.
        EXPECT_EQ(Checked, C.Accept ? int(C.Panel) : -1) << C.Name;
        if (C.Accept) {
            EXPECT_EQ(Dialog.FileName, Target + QStringLiteral(".txt")) << C.Name;
        }
    }
}

// A file chosen to open makes its folder the current one, as the platform's open dialog
// does; a cancelled dialog and the save dialog leave the current folder.
TEST(XRDialog, AFileChosenToOpenMakesItsFolderCurrent)
{
    QTemporaryDir Folder;
    ASSERT_TRUE(QDir(Folder.path()).mkpath(QStringLiteral("reports")));
    const QString Reports = Folder.filePath(QStringLiteral("reports"));
    const QString Chosen = Reports + QStringLiteral("/a.drq");
    tlytest::writeFile(Chosen, "x");
    // The current folder belongs to the whole process, so it is put back at the end, before the
    // temporary folder is removed.
    const QString Saved = QDir::currentPath();
    const struct {
        const char* Name;
        bool Save;
        bool Accept;
        QString Current;
    } Cases[] = {
        {"opened", false, true, Reports},
        {"open cancelled", false, false, Folder.path()},
        {"saved", true, true, Folder.path()},
    };
    for (const auto& C : Cases) {
        // Each case starts outside the folder of the chosen file. A dialog that changes the
        // current folder is then told from one that leaves it alone.
        QDir::setCurrent(Folder.path());
        // The save dialog is handled through a pointer to the open dialog, its base, so one loop
        // body serves both kinds.
        std::unique_ptr<TXROpenDialog> Dialog =
            C.Save ? std::make_unique<TXRSaveDialog>() : std::make_unique<TXROpenDialog>();
        Dialog->InitialDir = Reports;
        Dialog->FileName = Chosen;
        QTimer::singleShot(0, [&] {
            if (QDialog* D = Dialog->Dialog())
                C.Accept ? D->accept() : D->reject();
        });
        EXPECT_EQ(Dialog->Execute(), C.Accept) << C.Name;
        EXPECT_EQ(QDir::currentPath(), C.Current) << C.Name;
    }
    QDir::setCurrent(Saved);
}

// The message dialog's controls where AdjustAll puts them.
TEST(PromptFrm, ControlsStandWhereTheLayoutPutsThem)
{
    SetLanguageModule(nullptr);
    const struct {
        const char* Name;
        int Buttons;
        int Icon;
        QSize Client;
        // The left edges of buttons 92 wide. One button is centred: (276 - 92) / 2 = 92. Two stand
        // at 22 and 162, where 162 + 92 leaves 22 on the right. Three need the wider 368: 22, 138
        // and 254 leave gaps of 24 and again 22 on the right.
        int Yes, No, Cancel;  // -1: hidden
        QString YesCaption;
    } Cases[] = {
        {"OK", 0, 0, QSize(276, 147), 92, -1, -1, QStringLiteral("OK")},
        {"OK and Cancel", 1, 16, QSize(276, 147), 22, -1, 162, QStringLiteral("OK")},
        {"Yes and No", 4, 32, QSize(276, 147), 22, 162, -1, QStringLiteral("&Yes")},
        {"Yes, No and Cancel", 3, 48, QSize(368, 147), 22, 138, 254, QStringLiteral("&Yes")},
    };
    for (const auto& C : Cases) {
        TPromptFrm Dialog(C.Buttons, C.Icon, 0, QString(), nullptr);
        Dialog.AdjustAll(QStringLiteral("Tallyra Viewer"), QStringLiteral("Continue?"));
        EXPECT_EQ(Dialog.size(), C.Client) << C.Name;
        EXPECT_EQ(Dialog.YesBtn->geometry(), QRect(C.Yes, 105, 92, 31)) << C.Name;
        EXPECT_EQ(Dialog.YesBtn->text(), C.YesCaption) << C.Name;
        // The dialog is not shown here, so isVisible would be false for every button. isHidden
        // tells whether the button itself was hidden.
        EXPECT_EQ(!Dialog.NoBtn->isHidden(), C.No >= 0) << C.Name;
        if (C.No >= 0) {
            EXPECT_EQ(Dialog.NoBtn->geometry(), QRect(C.No, 105, 92, 31)) << C.Name;
        }
        EXPECT_EQ(!Dialog.CancelBtn->isHidden(), C.Cancel >= 0) << C.Name;
        if (C.Cancel >= 0) {
            EXPECT_EQ(Dialog.CancelBtn->geometry(), QRect(C.Cancel, 105, 92, 31)) << C.Name;
        }
        // With a width of 276 the copy button starts at 246 and ends 8 short of the right edge,
        // the same distance as from the top.
        EXPECT_EQ(Dialog.CopyBtn->geometry(), QRect(C.Client.width() - 30, 8, 22, 22)) << C.Name;
        EXPECT_TRUE(Dialog.HelpBtn->isHidden()) << C.Name;
        EXPECT_EQ(Dialog.CopyBtn->toolTip(), QStringLiteral("Copy")) << C.Name;
    }
}

TEST(PromptFrm, CopyTakesTheMessageAndHelpShowsItsTopic)
{
    // The topic is passed with blanks around it and still counts as one, so the help button
    // appears.
    TPromptFrm Dialog(0, 16, 0, QStringLiteral("  report-warnings "), nullptr);
    const QString Message = QStringLiteral("The first line of this message is long enough to run under the copy "
                                           "button\r\nsecond\r\nthird\r\nfourth");
    Dialog.AdjustAll(QStringLiteral("Tallyra Viewer"), Message);
    EXPECT_FALSE(Dialog.HelpBtn->isHidden());
    // QRect::right() is the last column inside the rectangle, so one is added to get the edge
    // where the copy button begins.
    EXPECT_EQ(Dialog.HelpBtn->geometry().right() + 1, Dialog.CopyBtn->x());
    EXPECT_EQ(Dialog.HelpBtn->toolTip(), QStringLiteral("Help"));
    // The label moved two lines down; the copy still takes the message as given.
    EXPECT_TRUE(Dialog.Label1->text().startsWith(QStringLiteral("\r\r")));
    QApplication::clipboard()->clear();
    QTest::keyClick(&Dialog, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), Message);
    // Cleared again so that the check after the button cannot pass on the text Ctrl+C left behind.
    QApplication::clipboard()->clear();
    Dialog.CopyBtn->Click();
    EXPECT_EQ(QApplication::clipboard()->text(), Message);
}

TEST(AboutFrm, ShowsTheProductTheEngineAndTheSites)
{
    SetLanguageModule(nullptr);
    TAboutFrm About;
    EXPECT_EQ(About.windowTitle(), QStringLiteral("About..."));
    EXPECT_EQ(About.size(), QSize(447, 282));
    // The version is taken from the application, so a new version number does not break this
    // check.
    EXPECT_EQ(About.Label1->text(), QStringLiteral("Tallyra Viewer ") + QCoreApplication::applicationVersion() +
                                        QStringLiteral(" 64-bit"));
    EXPECT_EQ(About.Label2->text(), QStringLiteral("Report engine version: 4.0.2.1"));
    EXPECT_EQ(About.Label12->text(), QStringLiteral("www.tallyra.example"));
    EXPECT_EQ(About.Label12->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(About.Label11->isHidden());
    // The button is centred: (447 - 83) / 2 = 182.
    EXPECT_EQ(About.OKBtn->geometry(), QRect(182, 240, 83, 31));
    EXPECT_FALSE(About.Image1->pixmap().isNull());
}

TEST(OptionsFrm, HelpComesFromWhereTheBoxSaysForThatTopicOnly)
{
    SetOnlineHelpFlag(true);
    // The flag and the settings are shared by the whole process, so both start from known values
    // here and are set again at the end.
    ViewerSettings() = TViewerSettings();
    QStringList Shown;
    // The handler notes the flag as it stands during the call. That is the only moment at which
    // the box's unconfirmed choice shows.
    SetHelpTopicHandler([&](const QString& Topic) {
        Shown << Topic + (OnlineHelpFlag() ? QStringLiteral(" online") : QStringLiteral(" local"));
    });
    TOptionsFrm Dialog;
    EXPECT_EQ(Dialog.windowTitle(), QStringLiteral("Preferences"));
    EXPECT_EQ(Dialog.OnlineHelpCheck->text(), QStringLiteral("Online Help (requires Internet connection)"));
    EXPECT_TRUE(Dialog.OnlineHelpCheck->isChecked());
    // Unticking the box changes nothing outside the dialog yet. The help button applies it while
    // the topic is shown and then puts the flag back, so the topic is recorded as local and the
    // flag reads true afterwards.
    Dialog.OnlineHelpCheck->setChecked(false);
    Dialog.HelpBtn->click();
    EXPECT_EQ(Shown, QStringList{QStringLiteral("preferences local")});
    EXPECT_TRUE(OnlineHelpFlag());
    // OK takes the box's choice for good.
    Dialog.OKBtnClick();
    EXPECT_FALSE(OnlineHelpFlag());
    EXPECT_FALSE(ViewerSettings().OnlineHelp);
    // The handler refers to the local Shown, so it must not outlive the test.
    SetHelpTopicHandler(nullptr);
    SetOnlineHelpFlag(true);
    ViewerSettings() = TViewerSettings();
}

} // namespace
