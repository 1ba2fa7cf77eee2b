// Every dialog the main window shows, on the display, in each of the six interface
// languages: no label, button, radio button, check box or group box title shows its
// text cut (ClippedTexts.h measures each with Qt's metrics and style). The window runs
// a report on the test scheduler's queue, and each dialog comes up as the window
// brings it (its commands, the run's prompts), is checked and closed. With
// TLY_DIALOG_PICTURES naming a folder, each dialog's picture is left there as
// <language>-<dialog>.png for a person to look at.

#include "ClippedTexts.h"
#include "DesktopApplication.h"
#include "support/OutsideTools.h"

#include "platform/graphics/TextWrap.h"
#include "platform/printing/Printer.h"
#include "platform/printing/ScopedPrinter.h"
#include "viewer/core/LanguageCatalogue.h"
#include "viewer/core/LanguageModules.h"
#include "viewer/core/PrintCommands.h"
#include "viewer/core/PromptLayout.h"
#include "viewer/core/RunOptions.h"
#include "viewer/core/UIServices.h"
#include "viewer/core/ViewerSettings.h"
#include "viewer/core/WindowFont.h"
#include "viewer/windows/FindDlg.h"
#include "viewer/windows/ParamFrm.h"
#include "viewer/windows/PreviewFrm.h"
#include "viewer/windows/PrintDlgs.h"
#include "viewer/windows/PrinterSetupDlg.h"
#include "viewer/windows/PromptDlg.h"
#include "viewer/windows/RepWarnFrm.h"
#include "viewer/windows/WindowPrompts.h"
#include "xrreport/engine/XRReport.h"
#include "xrreport/model/xrDeviceMetrics.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The message dialog's labels draw the lines of the layout's wrapping glyph by glyph:
// each line, measured so in the font Qt draws with, must fit the label's width, and the
// lines its height.
bool promptLabelPlace(const QWidget* Control, tlytest::clipped::TTextPlace& Place)
{
    const auto* Label = dynamic_cast<const TPromptLabel*>(Control);
    if (!Label)
        return false;
    rtl::TFontMeasurer Measurer(WindowFont());
    const QFontMetrics Metrics(Measurer.QtFont());
    const rtl::TTextLayout Layout = PromptLabelLayout(Label->text(), Label->width(), Measurer);
    int Width = 0;
    for (const rtl::TTextLine& Line : Layout.lines) {
        int LineWidth = 0;
        for (const QChar Glyph : Line.text.trimmed())
            LineWidth += Metrics.horizontalAdvance(Glyph);
        Width = std::max(Width, LineWidth);
    }
    Place.Text = Label->text();
    Place.Room = Label->rect();
    Place.Drawn = QRect(0, 0, Width, int(Layout.lines.size()) * Metrics.height());
    return true;
}

// Checks each modal dialog that comes up while it lives, once it is laid out on the
// display, and closes it (as Cancel does).
class TDialogCheck {
public:
    explicit TDialogCheck(const QString& Language) : FLanguage(Language)
    {
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            QWidget* Modal = QApplication::activeModalWidget();
            if (!Modal || Modal == FLast)
                return;
            FLast = Modal;
            Check(Modal);
            Modal->close();
        });
        FTimer.start(0);
    }

    // Checks a dialog that shows; its findings are named after Dialog.
    void Check(QWidget* Shown)
    {
        if (!QTest::qWaitForWindowExposed(Shown)) {
            Found << FDialog + QStringLiteral(": never showed");
            return;
        }
        QCoreApplication::processEvents();
        ++Checked;
        for (const QString& Text : tlytest::clippedTexts(Shown, promptLabelPlace))
            Found << QStringLiteral("%1 (%2): %3").arg(FDialog, Shown->windowTitle(), Text);
        const QString Pictures = qEnvironmentVariable("TLY_DIALOG_PICTURES");
        if (!Pictures.isEmpty())
            Shown->grab().save(QDir(Pictures).filePath(QStringLiteral("%1-%2.png").arg(FLanguage, FDialog)));
    }

    void SetDialog(const QString& Name) { FDialog = Name; }

    QStringList Found;
    int Checked = 0;

private:
    QString FLanguage;
    QString FDialog;
    QTimer FTimer;
    // A dialog that went may leave its place to the next one.
    QPointer<QWidget> FLast;
};

class DialogTextsDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        TLY_REQUIRE_DISPLAY();
        TLY_REQUIRE_SERVER(QStringLiteral("CUPS"));
        ASSERT_TRUE(Home.isValid());
        qputenv("XDG_CONFIG_HOME", Home.filePath(QStringLiteral("config")).toUtf8());
        ViewerSettings() = TViewerSettings();
        SetLanguageModule(nullptr);
        SetUnattendedMode(false);
        InstallWindowPrompts();
        Scope = std::make_unique<rtl::TScopedPrinter>();
        const int Index = rtl::Printer().FindPrinter(TTestQueue::queueOfTests());
        ASSERT_GE(Index, 0);
        rtl::Printer().SetPrinterIndex(Index);
        InitDeviceMetrics();
        for (const char* Name : {"ten-pages.drq", "ten-pages.txt"})
            ASSERT_TRUE(QFile::copy(tlytest::fixturePath(QStringLiteral("viewer/") + QLatin1String(Name)),
                                    Home.filePath(QLatin1String(Name))));
    }
    void TearDown() override
    {
        Window.reset();
        Scope.reset();
        SetRunPrompts(nullptr);
        SetPromptDlgHandler(nullptr);
        SetLanguageModule(nullptr);
        InitDeviceMetrics();
    }

    QTemporaryDir Home;
    std::unique_ptr<rtl::TScopedPrinter> Scope;
    std::unique_ptr<TPreviewFrm> Window;
};

TEST_F(DialogTextsDesktop, EveryDialogShowsItsTextsWholeInEveryLanguage)
{
    Window = std::make_unique<TPreviewFrm>(QStringList{Home.filePath(QStringLiteral("ten-pages.drq"))},
                                           tlytest::programFolder());
    TPreviewFrm& W = *Window;
    W.ShowPlaced();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&W));
    ASSERT_TRUE(QTest::qWaitFor([&] { return W.Report().PageCount == 10; }, 30000));
    TWindowPrompts Prompts;
    const auto exportAs = [&W](QAction* Item) { return [&W, Item] { W.NTextClick(Item); }; };
    const struct {
        const char* Name;
        std::function<void()> Show;
    } Dialogs[] = {
        {"export-srq", exportAs(W.NSRQ)},
        {"export-pdf", exportAs(W.NPDF)},
        {"export-xlsx", exportAs(W.NXLSX)},
        {"export-html", exportAs(W.NHTML)},
        {"export-xls", exportAs(W.NXLS)},
        {"export-text", exportAs(W.NText)},
        {"export-bmp", exportAs(W.NBMP)},
        {"export-png", exportAs(W.NPNG)},
        {"export-jpeg", exportAs(W.NJPG)},
        {"export-gif", exportAs(W.NGIF)},
        {"export-emf", exportAs(W.NEMF)},
        {"print", [&W] { W.PrintBtnClick(2); }},
        {"print-platform", [&W] { W.PrintBtnClick(1); }},
        {"printer-changed",
         [&W] {
             TPrnPromptFrm Prompt(&W);
             Prompt.ChkApplySettings->setChecked(true);
             Prompt.ChkApplySettings->show();
             Prompt.ShowWarnings(PrinterChangeWarnings(QStringLiteral("Tabloid"), QStringLiteral("Envelope Feeder"),
                                                       dpmNone));
             Prompt.exec();
         }},
        {"printer-settings", [&W] { W.NCheckPrnSettingsClick(); }},
        {"printer-file", [&W] { W.PrintBtnClick(3); }},
        {"printer-setup", [] { ShowPrinterSetupDialog(); }},
        {"printer-choice",
         [&Prompts] {
             int Index = 0;
             Prompts.ChoosePrinter(ViewerText(59).replace(QStringLiteral("%s"), QStringLiteral("Office")),
                                   rtl::Printer().Printers(), Index);
         }},
        {"preferences", [&W] { W.NPrefClick(); }},
        {"about", [&W] { W.NAboutClick(); }},
        {"open", [&W] { W.OpenBtnClick(); }},
        {"timer-interval", [&W] { W.NRefreshByTimer->trigger(); }},
        {"warnings",
         [&W] {
             bool Always = true;
             TRepWarnFrm Dialog({QStringLiteral("Label1: the field TOTAL does not exist"),
                                 QStringLiteral("Picture2: the file logo.png does not exist")},
                                Always, &W);
             Dialog.exec();
         }},
        {"parameter",
         [&W] {
             TxrSQLParam Param;
             Param.Name = QStringLiteral("FROM");
             Param.Datatype = rtl::ftDate;
             Param.PromptText = QStringLiteral("First day of the period");
             EditSQLParam(&W, ddPGSQL, Param);
         }},
        {"value", [&Prompts] {
             QString Value = QStringLiteral("north");
             Prompts.EnterValue(QStringLiteral("REGION"), QStringLiteral("Region of the orders"), Value);
         }},
        {"connection-string",
         [&Prompts] {
             QString Text = QStringLiteral("Driver={PostgreSQL Unicode};Server=127.0.0.1;Database=sales");
             Prompts.EditConnectionString(QStringLiteral("could not connect to server: Connection refused"), Text);
         }},
        {"login",
         [&Prompts] {
             QString User = QStringLiteral("report");
             QString Password;
             Prompts.Login(QStringLiteral("password authentication failed for user \"report\""),
                           QStringLiteral("127.0.0.1:5432/sales"), User, Password);
         }},
        {"driver", [&Prompts] {
             QString Line;
             Prompts.ChooseDriver({QStringLiteral("PostgreSQL Unicode"), QStringLiteral("SQLite3")}, 0, Line);
         }},
        {"password",
         [&Prompts] { Prompts.CheckStaticPassword(QStringLiteral("pages.srq"), QStringLiteral("secret")); }},
        {"message", [] { ShowInteractivePrompt(ViewerText(58), 3, 32, 1, QStringLiteral("preferences")); }},
        {"error", [] { ShowInteractivePrompt(ViewerText(78), 1, 16, 0, QString()); }},
    };
    // The menu's order of the languages and the files' names they are shown under.
    const struct {
        QAction* Item;
        const char* Name;
    } Languages[] = {{W.NEnglish, "english"}, {W.NUkrainian, "ukrainian"}, {W.NGerman, "german"},
                     {W.NPolish, "polish"},   {W.NFrench, "french"},       {W.NSpanish, "spanish"}};
    QStringList Found;
    for (const auto& Language : Languages) {
        TDialogCheck Check{QLatin1String(Language.Name)};
        // A language pack older than the program would say so here.
        Check.SetDialog(QStringLiteral("language"));
        W.NEnglishClick(Language.Item);
        ASSERT_TRUE(Language.Item->isChecked()) << Language.Name;
        for (const auto& Dialog : Dialogs) {
            Check.SetDialog(QLatin1String(Dialog.Name));
            const int Before = Check.Checked;
            Dialog.Show();
            EXPECT_EQ(Check.Checked, Before + 1) << Language.Name << " " << Dialog.Name;
        }
        // The find dialog stays open beside the window.
        Check.SetDialog(QStringLiteral("find"));
        W.FindBtnClick();
        ASSERT_TRUE(W.FindDlg);
        Check.Check(W.FindDlg);
        W.FindDlg->close();
        for (const QString& Line : Check.Found)
            Found << QLatin1String(Language.Name) + QStringLiteral(": ") + Line;
    }
    EXPECT_TRUE(Found.isEmpty()) << Found.size() << " texts or controls cut:\n" << qPrintable(Found.join(u'\n'));
}

} // namespace
