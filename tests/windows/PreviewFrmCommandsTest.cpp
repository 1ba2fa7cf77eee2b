// The main window's commands on the offscreen platform: one export of every kind from
// the export options dialog, checked by the tools people open the files with, and the
// remark of one that lost letters; opening
// (the dialog, the recent reports, drops), closing and paging; refreshing once and by
// timer (the intervals, the statements PostgreSQL logs, the ticks that wait out a
// dialog); commands that arrive while a run formats; the designer; the properties,
// keys, status bar and warnings panel.

#include "WindowCommandsSupport.h"
#include "support/ServerClients.h"

#include "database/xrDBConnection.h"
#include "platform/rtl/rtlExceptions.h"
#include "viewer/core/RepProcs.h"
#include "viewer/core/WindowCommands.h"
#include "viewer/windows/EnterFrm.h"
#include "viewer/windows/ExpOptionsFrm.h"
#include "viewer/windows/FindDlg.h"
#include "viewer/windows/PageImageView.h"
#include "viewer/windows/PreviewFrm.h"
#include "viewer/windows/RepWarnFrm.h"
#include "viewer/windows/StatusPanels.h"
#include "viewer/windows/WindowGuard.h"
#include "viewer/windows/XRButton.h"
#include "xrreport/engine/XRReport.h"
#include "xrreport/model/xrDataOptions.h"
#include "xrreport/pages/xrPageImage.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

namespace {

using tlytest::whenModal;

// Gives each test a five-page report in its own folder and the helpers to open, export and count
// runs. Entries of Messages read as a number, a colon and the text shown, such as "16:Invalid
// parameter."; tests clear the list before a step whose messages they compare.
class PreviewFrmCommands : public tlytest::WindowCommandsFixture {
protected:
    void SetUp() override
    {
        WindowCommandsFixture::SetUp();
        Reports = path(QStringLiteral("reports"));
        // Pages is the path of the template. Its records come from pages.txt in the same folder,
        // one page a record, so rewriting that file before opening changes the page count.
        Pages = pagesReport(Reports);
    }

    void TearDown() override
    {
        // The timer test switches to a German locale. Resetting it here also covers a test that
        // stops halfway through.
        QLocale::setDefault(QLocale::c());
        WindowCommandsFixture::TearDown();
    }

    // The window without arguments, shown.
    std::unique_ptr<TPreviewFrm> window()
    {
        auto W = std::make_unique<TPreviewFrm>(QStringList(), tlytest::programFolder());
        W->ShowPlaced();
        // Two rounds, because work put off during the first, such as a zero timer started there,
        // can be left for the second.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return W;
    }

    // Counts the window report's formatting runs (each passes its warnings once).
    static std::shared_ptr<int> countRuns(TPreviewFrm& W)
    {
        // Shared between the handler and the caller, so the count stays valid whichever of them
        // goes first.
        auto Runs = std::make_shared<int>(0);
        TXRBeforePreviewEvent Window = W.Report().OnBeforePreview;
        // Wraps the window's own handler instead of replacing it: the window still gets its
        // warnings and can still set Abort.
        W.Report().OnBeforePreview = [Runs, Window](rtl::TPersistent* Sender, const TWarningDescrs& Warnings, bool& Abort) {
            ++*Runs;
            Window(Sender, Warnings, Abort);
        };
        return Runs;
    }

    // Exports through the export options dialog of the menu item, into File; Edit
    // changes the dialog's options before OK.
    void exportThrough(TPreviewFrm& W, QAction* Item, const QString& File,
                       const std::function<void(TExpOptionsFrm&)>& Edit = {})
    {
        // Set up before the command runs, since NTextClick does not return until the dialog is
        // closed.
        whenModal<TExpOptionsFrm>([&](TExpOptionsFrm& D) {
            D.FileEdit->setEditText(File);
            // Nothing is opened in a desktop program under test.
            D.chkOpenFile->setChecked(false);
            // Comes after the file name and the open flag, so a test can override either. Without
            // Edit the dialog's other defaults stand.
            if (Edit)
                Edit(D);
            D.OKBtn->click();
        });
        // As the menu's handler does: a failure is shown, not thrown at the caller.
        Guarded([&] { W.NTextClick(Item); });
    }

    QString Reports;
    QString Pages;
};

// Files dragged from another program and dropped on the window.
void dropOn(QWidget& Window, const QStringList& Files)
{
    // The events hold just a pointer to Data, so it has to outlive both of them.
    QMimeData Data;
    QList<QUrl> Urls;
    for (const QString& F : Files)
        Urls << QUrl::fromLocalFile(F);
    Data.setUrls(Urls);
    // A real drag enters before it drops, and the window must accept the enter first. sendEvent
    // delivers directly, but callers still process events afterwards, as the opening itself may
    // come later.
    QDragEnterEvent Enter(QPoint(100, 100), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&Window, &Enter);
    EXPECT_TRUE(Enter.isAccepted());
    QDropEvent Drop(QPointF(100, 100), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&Window, &Drop);
    EXPECT_TRUE(Drop.isAccepted());
}

QString python(const QString& Script, const QStringList& Arguments)
{
    // Starts at -1, so a program that could not be run does not pass for one that ended with 0.
    int Code = -1;
    const QString Out =
        tlytest::runProgram(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), Script} + Arguments, &Code);
    // The script's output is part of the failure text, and print's line end is trimmed so callers
    // can compare whole strings.
    EXPECT_EQ(Code, 0) << Out.toStdString();
    return Out.trimmed();
}

TEST_F(PreviewFrmCommands, EveryKindExportsFromTheDialogAsItsToolsReadIt)
{
    for (const char* Tool : {"qpdf", "pdfinfo", "xmllint", "identify", "pngcheck", "file"})
        REQUIRE_TOOL(Tool);
    auto W = window();
    W->OpenReport(Pages);
    // The later sizes and counts rest on these five pages, one region on each: north, south, east,
    // west and centre.
    ASSERT_EQ(W->Report().PageCount, 5);
    const QString Out = path(QStringLiteral("out"));
    QDir().mkpath(Out);
    const auto file = [&](const char* Name) { return QDir(Out).filePath(QLatin1String(Name)); };

    exportThrough(*W, W->NPDF, file("r.pdf"), [](TExpOptionsFrm& D) {
        D.AuthorEdit->setText(QStringLiteral("Dee Writer"));
        D.DocTitleEdit->setText(QStringLiteral("Regions by page"));
    });
    int Code = -1;
    tlytest::runProgram(tool("qpdf"), {QStringLiteral("--check"), file("r.pdf")}, &Code);
    EXPECT_EQ(Code, 0);
    const QString Info = tlytest::runProgram(tool("pdfinfo"), {file("r.pdf")});
    EXPECT_TRUE(Info.contains(QRegularExpression(QStringLiteral("Title:\\s+Regions by page\n")))) << Info.toStdString();
    EXPECT_TRUE(Info.contains(QRegularExpression(QStringLiteral("Author:\\s+Dee Writer\n")))) << Info.toStdString();
    EXPECT_TRUE(Info.contains(QRegularExpression(QStringLiteral("Pages:\\s+5\n")))) << Info.toStdString();
    // The status is empty again after the export.
    EXPECT_TRUE(W->StatusBar->PanelText(0).isEmpty());

    exportThrough(*W, W->NXLSX, file("r.xlsx"));
    EXPECT_EQ(python(QStringLiteral("import openpyxl, sys\nws = openpyxl.load_workbook(sys.argv[1]).active\n"
                                    "print(' '.join(str(c.value) for r in ws.iter_rows() for c in r if c.value is not None))"),
                     {file("r.xlsx")}),
              QStringLiteral("north 1200 south 1200 east 1200 west 1200 centre 1200"));

    exportThrough(*W, W->NXLS, file("r.xls"));
    // xlrd returns numeric cells as floats, so "1200.0" shows that the amount was stored as a
    // number; a text cell would read "1200". The first four values are enough to see the order and
    // both kinds of cell.
    EXPECT_EQ(python(QStringLiteral("import xlrd, sys\ns = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                                    "print(' '.join(str(s.cell_value(r, c)) for r in range(s.nrows) for c in range(s.ncols) "
                                    "if s.cell_value(r, c) != ''))"),
                     {file("r.xls")})
                  .split(QLatin1Char(' '))
                  .mid(0, 4),
              QStringList({"north", "1200.0", "south", "1200.0"}));

    exportThrough(*W, W->NHTML, file("r.html"), [](TExpOptionsFrm& D) {
        D.DocTitleEdit->setText(QStringLiteral("Regions on the web"));
    });
    tlytest::runProgram(tool("xmllint"), {QStringLiteral("--html"), QStringLiteral("--noout"), file("r.html")}, &Code);
    EXPECT_EQ(Code, 0);
    EXPECT_EQ(tlytest::runProgram(tool("xmllint"), {QStringLiteral("--html"), QStringLiteral("--xpath"),
                                                    QStringLiteral("string(//title)"), file("r.html")})
                  .trimmed(),
              QStringLiteral("Regions on the web"));

    // SepBtn3 must give commas, the separator Python's csv.reader expects by default.
    exportThrough(*W, W->NText, file("r.txt"), [](TExpOptionsFrm& D) { D.SepBtn3->click(); });
    // utf-8-sig skips a byte order mark if there is one, newline='' leaves line ends to the csv
    // module, and "if r" drops blank lines. What is left must be five rows.
    EXPECT_EQ(python(QStringLiteral("import csv, sys\n"
                                    "rows = [r for r in csv.reader(open(sys.argv[1], newline='', encoding='utf-8-sig')) if r]\n"
                                    "print(len(rows), rows[0], rows[4])"),
                     {file("r.txt")}),
              QStringLiteral("5 ['north', '1200'] ['centre', '1200']"));

    // Pictures: all pages one below the other, or the pages chosen.
    exportThrough(*W, W->NBMP, file("r.bmp"));
    // A page is 794x1123 pixels here, and five stacked pages make 5 * 1123 = 5615 rows.
    EXPECT_EQ(tlytest::runProgram(tool("identify"), {QStringLiteral("-format"), QStringLiteral("%m %wx%h"), file("r.bmp")}),
              QStringLiteral("BMP3 794x5615"));
    // A start of 3 with the end left empty means that page alone, hence the height of a single
    // page below.
    exportThrough(*W, W->NPNG, file("r.png"), [](TExpOptionsFrm& D) {
        D.RBtn3->click();
        D.Edit3->setText(QStringLiteral("3"));
        D.Edit4->clear();
    });
    EXPECT_EQ(tlytest::runProgram(tool("identify"), {QStringLiteral("-format"), QStringLiteral("%m %wx%h"), file("r.png")}),
              QStringLiteral("PNG 794x1123"));
    tlytest::runProgram(tool("pngcheck"), {file("r.png")}, &Code);
    EXPECT_EQ(Code, 0);
    exportThrough(*W, W->NJPG, file("r.jpg"), [](TExpOptionsFrm& D) {
        D.RBtn3->click();
        D.Edit3->setText(QStringLiteral("2"));
        D.Edit4->setText(QStringLiteral("3"));
        D.chkSeparatePages->setChecked(true);
    });
    // Pages 2 and 3 take 2 * 1123 = 2246 rows; separating the pages adds one more between them,
    // 2247.
    EXPECT_EQ(tlytest::runProgram(tool("identify"), {QStringLiteral("-format"), QStringLiteral("%m %wx%h"), file("r.jpg")}),
              QStringLiteral("JPEG 794x2247"));
    // RBtn2 exports a single page, so the height is 1123 again.
    exportThrough(*W, W->NGIF, file("r.gif"), [](TExpOptionsFrm& D) {
        D.RBtn2->click();
        D.chkGrayScale->setChecked(true);
    });
    EXPECT_EQ(tlytest::runProgram(tool("identify"), {QStringLiteral("-format"), QStringLiteral("%m %wx%h"), file("r.gif")}),
              QStringLiteral("GIF 794x1123"));
    exportThrough(*W, W->NEMF, file("r.emf"));
    EXPECT_TRUE(tlytest::runProgram(tool("file"), {QStringLiteral("-b"), file("r.emf")}).contains(QLatin1String("Enhanced Metafile")));

    // The static report opens again with its five pages.
    exportThrough(*W, W->NSRQ, file("r.srq"));
    W->OpenReport(file("r.srq"));
    EXPECT_EQ(W->Report().PageCount, 5);
    EXPECT_EQ(W->StatusBar->PanelText(2), QStringLiteral("Page 1 of 5"));
    // Has to stand before the failing export, which adds the first message. Up to here no export
    // may have prompted.
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('|')).toStdString();

    // A failing export: the reason under "Cannot write the file.", the status cleared.
    exportThrough(*W, W->NText, path(QStringLiteral("missing/folder/r.txt")));
    // An assertion, because the next line reads Messages[0].
    ASSERT_EQ(Messages.size(), 1);
    // Compares the fixed heading alone; the reason after it depends on the system.
    EXPECT_TRUE(Messages[0].startsWith(QStringLiteral("16:Cannot write the file.\r\nMessage:\r\n\r\n"))) << Messages[0].toStdString();
    EXPECT_TRUE(W->StatusBar->PanelText(0).isEmpty());
}

// An export that writes letters its code page cannot hold as "?" says so in the window's
// message dialog, with the warning icon, where the person who asked for it looks; the
// file is written all the same.
TEST_F(PreviewFrmCommands, AnExportThatLosesLettersSaysSoInTheWindow)
{
    REQUIRE_TOOL("python3");
    // Four Cyrillic letters of two UTF-8 bytes each, then a plain word. Two records give two
    // pages, and the four letters are the ones windows-1252 lacks. Written before the report is
    // opened, as the run reads the file then.
    writeFile(QDir(Reports).filePath(QStringLiteral("pages.txt")), "\xd0\x9a\xd0\xb8\xd1\x97\xd0\xb2\nnorth\n");
    auto W = window();
    W->OpenReport(Pages);
    ASSERT_EQ(W->Report().PageCount, 2);
    const QString Xls = path(QStringLiteral("r.xls"));
    exportThrough(*W, W->NXLS, Xls);
    EXPECT_EQ(Messages.join(QLatin1Char('|')).toStdString(),
              QStringLiteral("48:4 character(s) that windows-1252 cannot hold were written as \"?\" in \"%1\".")
                  .arg(Xls)
                  .toStdString());
    // One question mark stands for each lost letter, so the cell keeps its length.
    EXPECT_EQ(python(QStringLiteral("import xlrd, sys\n"
                                    "print(xlrd.open_workbook(sys.argv[1]).sheet_by_index(0).cell_value(0, 0))"),
                     {Xls}),
              QStringLiteral("????"));
}

// The example names its database relatively. Two copies of it, each beside a database
// of its own (300 and 900 orders): whichever way the window opens one (a drop into a
// fresh window, the Open dialog, a drop after the dialog made the other's folder
// current, Reopen), its folder becomes current and its pages show its own database.
TEST_F(PreviewFrmCommands, TheExampleFindsTheDatabaseBesideItWhicheverWayTheWindowOpensIt)
{
    REQUIRE_TOOL("sqlite3");
    const QByteArray Script = tlytest::readFile(tlytest::sourcePath(QStringLiteral("examples/sales.sql")));
    // replace() changes nothing when its text is not found. Without this check both databases
    // would get the same orders and the test would tell nothing.
    ASSERT_TRUE(Script.contains("WHERE i < 300)"));
    const auto example = [&](const char* Name, const QByteArray& Orders) {
        const QString Folder = path(QString::fromLatin1(Name));
        EXPECT_TRUE(QDir().mkpath(Folder));
        EXPECT_TRUE(QFile::copy(tlytest::sourcePath(QStringLiteral("examples/sales.drq")),
                                Folder + QStringLiteral("/sales.drq")));
        int Code = -1;
        // Works on a copy of Script, so the second call still finds the 300 to replace.
        tlytest::runProgram(tool("sqlite3"), {Folder + QStringLiteral("/sales.sqlite")}, &Code,
                            QByteArray(Script).replace("WHERE i < 300)", "WHERE i < " + Orders + ")"));
        EXPECT_EQ(Code, 0);
        return Folder;
    };
    const QString Data = example("data", "300");
    const QString Big = example("big", "900");
    // "dialog" and "reopen" are matched by name; another word, here "drop", drops the template on
    // the window.
    const auto open = [&](TPreviewFrm& W, const char* How, const QString& Folder) {
        const QString Template = Folder + QStringLiteral("/sales.drq");
        if (qstrcmp(How, "dialog") == 0) {
            whenModal<QFileDialog>([&](QFileDialog& D) {
                D.selectFile(Template);
                // accept() is protected in QFileDialog but public in QDialog. The call is virtual,
                // so the file dialog's own version still runs.
                static_cast<QDialog&>(D).accept();
            });
            W.OpenBtn->click();
        } else if (qstrcmp(How, "reopen") == 0) {
            // The item's text is just the file name, the same for both copies; the status tip
            // holds the full path. The loop ends right after the trigger, because opening a report
            // changes the list this menu shows.
            for (QAction* Item : W.NReopen->actions())
                if (Item->statusTip() == Template) {
                    Item->trigger();
                    break;
                }
        } else {
            dropOn(W, {Template});
        }
        // A drop or a menu command can leave the opening to the event loop, so it is given a turn
        // before anything is checked.
        QCoreApplication::processEvents();
    };
    // The pages of each database, as a fresh window at its folder shows them.
    QMap<QString, int> Pages;
    for (const QString& Folder : {Data, Big}) {
        // The current folder is set by hand here, so the reference counts do not depend on the
        // window changing it.
        QDir::setCurrent(Folder);
        auto W = window();
        W->OpenReport(Folder + QStringLiteral("/sales.drq"));
        Pages[Folder] = W->Report().PageCount;
    }
    // The steps tell the databases apart by page count alone, so the counts must differ, and more
    // than one page shows that the smaller one has orders too.
    ASSERT_GT(Pages[Big], Pages[Data]);
    ASSERT_GT(Pages[Data], 1);
    // Neither example lives here, so the first step cannot pass on a current folder left over from
    // the loop above.
    QDir::setCurrent(Reports);

    auto W = window();
    // Each step goes to the other folder than the one before it, so a folder that was not changed
    // would show the wrong page count. Reopen can find Data because the dialog step has put it on
    // the recent list.
    const struct {
        const char* How;
        QString Folder;
    } Steps[] = {
        {"drop", Big},
        {"dialog", Data},
        {"drop", Big},
        {"reopen", Data},
        {"drop", Big},
    };
    for (const auto& S : Steps) {
        SCOPED_TRACE(std::string(S.How) + " " + QFileInfo(S.Folder).fileName().toStdString());
        Messages.clear();
        open(*W, S.How, S.Folder);
        EXPECT_EQ(Messages.join(u'|'), QString());
        EXPECT_EQ(QDir::currentPath(), S.Folder);
        EXPECT_EQ(W->windowTitle(), S.Folder + QStringLiteral("/sales.drq - Tallyra Viewer"));
        EXPECT_EQ(W->Report().PageCount, Pages[S.Folder]);
        EXPECT_TRUE(W->PrintBtn->isEnabled());
    }
}

TEST_F(PreviewFrmCommands, OpeningKeepsTheRecentReportsAndDropsOpenTheFirstReport)
{
    auto W = window();
    QStringList Copies;
    const QString Static = path(QStringLiteral("reports/pages.srq"));
    staticPages(Pages, Static);
    // One more than the list holds: after r13 the oldest, r01, has fallen off.
    for (int i = 1; i <= 13; ++i) {
        // Pads to two digits, so 1 gives r01.srq. Copies counts from zero: Copies[4] is r05.srq.
        Copies << path(QStringLiteral("reports/r%1.srq").arg(i, 2, 10, QLatin1Char('0')));
        ASSERT_TRUE(QFile::copy(Static, Copies.last()));
        W->OpenReport(Copies.last());
    }
    QStringList Expected;
    // Newest first, from r13 down to r02, which makes the twelve entries.
    for (int i = 13; i >= 2; --i)
        Expected << Copies[i - 1];
    EXPECT_EQ(W->RecentReports(), Expected);
    EXPECT_FALSE(W->NEmpty->isVisible());
    EXPECT_EQ(W->NReopen->actions().first()->text(), QStringLiteral("r13.srq"));
    // The same file again: one entry, on top, opened through the menu.
    QAction* Fifth = nullptr;
    for (QAction* Item : W->NReopen->actions())
        if (Item->statusTip() == Copies[4])
            Fifth = Item;
    ASSERT_TRUE(Fifth);
    // Moves away from the reports folder, so the current path checked below can only come from
    // reopening.
    QDir::setCurrent(Home.path());
    Fifth->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(W->RecentReports().first(), Copies[4]);
    EXPECT_EQ(W->RecentReports().count(Copies[4]), 1);
    EXPECT_EQ(W->RecentReports().size(), 12);
    EXPECT_EQ(QDir::currentPath(), Reports);
    // A name differing only in case is another file.
    const QString Upper = path(QStringLiteral("reports/R05.srq"));
    // copy() does not overwrite, so on a file system that ignores case this would fail: r05.srq is
    // already there.
    ASSERT_TRUE(QFile::copy(Static, Upper));
    W->OpenReport(Upper);
    EXPECT_EQ(W->RecentReports().mid(0, 2), QStringList({Upper, Copies[4]}));

    // A run that fails leaves the list and the window without a page.
    const QStringList Before = W->RecentReports();
    const QString Broken = path(QStringLiteral("reports/broken.drq"));
    // The class name is unknown to the loader, so reading the template throws, and Guarded turns
    // the exception into the one message expected.
    writeFile(Broken, "object TXRReport\n  object Nothing: TNoSuchClass\n");
    Guarded([&] { W->OpenReport(Broken); });
    EXPECT_EQ(Messages.size(), 1);
    EXPECT_EQ(W->RecentReports(), Before);
    Messages.clear();

    // A drop of three files opens the first; a text file gives the format's message.
    const auto drop = [&](const QStringList& Files) {
        dropOn(*W, Files);
        QCoreApplication::processEvents();
    };
    drop({Copies[0], Copies[1], Copies[2]});
    EXPECT_EQ(W->RecentReports().first(), Copies[0]);
    // r02 left the list when R05.srq came in as a new entry. Its absence shows that the second
    // file of the drop was not opened.
    EXPECT_EQ(W->RecentReports().count(Copies[1]), 0);
    EXPECT_EQ(W->windowTitle(), Copies[0] + QStringLiteral(" - Tallyra Viewer"));
    const QString Text = path(QStringLiteral("reports/notes.txt"));
    writeFile(Text, "x");
    // The text file comes first, so the report behind it must not be opened in its place.
    drop({Text, Copies[3]});
    EXPECT_EQ(Messages, QStringList{QStringLiteral("16:Unknown data format.")});
    EXPECT_EQ(W->RecentReports().first(), Copies[0]);

    // The list is what the settings keep.
    W.reset();
    // Read after the window is gone and by a separate parser. QSettings writes the space of the
    // group name as %20 in an INI file; entry 0 is the newest report.
    EXPECT_EQ(configparser("c['Recent%20Reports']['0'], len(c['Recent%20Reports'])"), Copies[0] + QStringLiteral(" 12"));
}

TEST_F(PreviewFrmCommands, OpenDialogOffersTheReportsAndCloseTakesTheReportDown)
{
    auto W = window();
    whenModal<QFileDialog>([&](QFileDialog& Files) {
        EXPECT_EQ(Files.nameFilters(), QStringList({"All reports (*.drq *.srq)", "Dynamic report templates (*.drq)",
                                                    "Static reports (*.srq)", "All files (*)"}));
        EXPECT_EQ(Files.defaultSuffix(), QStringLiteral("drq"));
        Files.selectFile(Pages);
        static_cast<QDialog&>(Files).accept();
    });
    // Ctrl+O works with Shift held too. The key press does not return until the callback has
    // accepted the file dialog.
    QTest::keyClick(W->ScrollBox1->viewport(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(W->Image1);
    EXPECT_EQ(W->RecentReports(), QStringList{Pages});
    EXPECT_TRUE(W->RefreshBtn->isEnabled());
    EXPECT_TRUE(W->InfoBtn->isEnabled());
    // The properties.
    W->InfoBtn->click();
    EXPECT_EQ(Messages, QStringList{QStringLiteral("0:Report Properties:\r\n\r\nDescription: One region a page\r\n\r\n"
                                                   "Report version: 1.0.0.0\r\n\r\nAuthor: Ann Example\r\n\r\n"
                                                   "Changed by: Bo Example\r\n\r\nEngine version: 4.0.2.1")});
    // Closing: no page, the status panels empty, the report's buttons off, the title.
    W->Zoom(50);
    W->CloseBtn->click();
    EXPECT_FALSE(W->Image1);
    EXPECT_FALSE(W->Report().InPreview());
    // Image1 is gone as well as the view: a closed report leaves neither the page object nor its
    // widget on show.
    EXPECT_TRUE(W->Image2View->isHidden());
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(W->StatusBar->PanelText(i).isEmpty()) << i;
    // Open, Help and Edit need no report and stay enabled; the other buttons directly on the panel
    // must be off. The hint names the button that fails.
    for (TxrSoftButton* B : SoftButtonsOf(W->ToolPanel, Qt::FindDirectChildrenOnly))
        EXPECT_EQ(B->isEnabled(), B == W->OpenBtn || B == W->HelpBtn || B == W->EditBtn) << B->Hint().toStdString();
    EXPECT_EQ(W->windowTitle(), QStringLiteral("Tallyra Viewer"));
}

TEST_F(PreviewFrmCommands, PagingAndTheLastPageWhileFormatting)
{
    auto W = window();
    // While page 5 is laid out, Last shows page 3 and the report's page is put back.
    TXRAfterFormatPageEvent Window = W->Report().OnAfterFormatPage;
    int LastWhileFormatting = 0;
    qint32 ReportPageAfter = 0;
    // The window's handler runs first, so that it has taken in page 5 before Last is clicked. The
    // results go to locals and are compared once the run is over.
    W->Report().OnAfterFormatPage = [&](rtl::TPersistent* Sender, qint32 Count, bool& Abort) {
        Window(Sender, Count, Abort);
        if (Count == 5) {
            EXPECT_TRUE(W->LastBtn->isEnabled());
            W->LastBtn->click();
            LastWhileFormatting = W->CurPage;
            ReportPageAfter = W->Report().CurrentPage;
        }
    };
    W->OpenReport(Pages);
    EXPECT_EQ(LastWhileFormatting, 3);
    // Showing page 3 moves the report's current page for a moment. It has to be back at 5, or the
    // run would go on from the wrong page.
    EXPECT_EQ(ReportPageAfter, 5);
    // The wrapper refers to locals that are destroyed before W, so the window's own handler goes
    // back in.
    W->Report().OnAfterFormatPage = Window;
    // The page chosen meanwhile stays.
    EXPECT_EQ(W->CurPage, 3);
    EXPECT_EQ(W->StatusBar->PanelText(2), QStringLiteral("Page 3 of 5"));
    // Starts from page 3, where the run left the window: Next 4, Last 5, Prev 4, First 1.
    // FirstPrev is false on page 1 and NextLast on page 5; on the pages between both pairs of
    // buttons are enabled.
    const struct {
        QAbstractButton* Button;
        int Page;
        bool FirstPrev;
        bool NextLast;
    } Steps[] = {
        {W->NextBtn, 4, true, true}, {W->LastBtn, 5, true, false}, {W->PrevBtn, 4, true, true}, {W->FirstBtn, 1, false, true},
    };
    for (const auto& S : Steps) {
        S.Button->click();
        EXPECT_EQ(W->CurPage, S.Page);
        EXPECT_EQ(W->Report().CurrentPage, S.Page);
        EXPECT_EQ(W->FirstBtn->isEnabled(), S.FirstPrev);
        EXPECT_EQ(W->PrevBtn->isEnabled(), S.FirstPrev);
        EXPECT_EQ(W->NextBtn->isEnabled(), S.NextLast);
        EXPECT_EQ(W->LastBtn->isEnabled(), S.NextLast);
        EXPECT_EQ(W->StatusBar->PanelText(2), QStringLiteral("Page %1 of 5").arg(S.Page));
    }
    // The menu's items page too.
    W->NLastPage->trigger();
    EXPECT_EQ(W->CurPage, 5);
    const QString Picture = path(QStringLiteral("page5.png"));
    const QString Static = path(QStringLiteral("pages.srq"));
    staticPages(Pages, Static);
    // Draws page 5 of a static copy through the DrawPage probe, so the window's bitmap is compared
    // with a picture the window did not make.
    tlytest::runProbe(QStringLiteral("DrawPage"), {Static + QStringLiteral("\t5\t100\t") + Picture});
    // QImage's comparison depends on the format as well, so both are brought to RGB32 and just the
    // pixels count.
    EXPECT_EQ(W->Image1->Bitmap.Image().convertToFormat(QImage::Format_RGB32), QImage(Picture).convertToFormat(QImage::Format_RGB32));
}

TEST_F(PreviewFrmCommands, RefreshByTimerTakesAWholeNumberOfSecondsOrStaysOff)
{
    auto W = window();
    W->OpenReport(Pages);
    const std::shared_ptr<int> Runs = countRuns(*W);
    // Fractions are cut off: "2,5" gives 2 seconds, while "0,5" gives 0 and is refused like a
    // typed zero. 9999999 seconds would be 9999999000 ms, more than the 2147483647 an int interval
    // can hold.
    const struct {
        const char* Name;
        const char* Locale;
        const char* Typed;
        int Seconds;  // 0: refused
    } Cases[] = {
        {"two", "C", "2", 2},
        {"two and a half with a decimal comma", "de_DE", "2,5", 2},
        {"zero", "C", "0", 0},
        {"two zeros", "C", "00", 0},
        {"zero and a half", "de_DE", "0,5", 0},
        {"beyond the timer", "C", "9999999", 0},
        {"pasted letters", "C", "abc", 0},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Set before the dialog opens, as the locale decides whether the comma in "2,5" is a
        // decimal sign.
        QLocale::setDefault(QLocale(QLatin1String(C.Locale)));
        Messages.clear();
        *Runs = 0;
        // The dialog is answered from here while the trigger below waits for it. An empty box
        // disables OK; a bad text leaves it enabled and is refused after the click.
        whenModal<TEnterFrm>([&](TEnterFrm& D) {
            EXPECT_EQ(D.windowTitle(), QStringLiteral("Timer Interval"));
            EXPECT_EQ(D.Label1->text(), QStringLiteral("Timer interval in seconds:"));
            EXPECT_TRUE(D.NumbersOnly());
            D.Edit1->clear();
            EXPECT_FALSE(D.OKBtn->isEnabled());
            // Pasted: the typing filter does not see it.
            D.Edit1->setText(QLatin1String(C.Typed));
            D.OKBtn->click();
        });
        W->NRefreshByTimer->trigger();
        if (C.Seconds) {
            EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('|')).toStdString();
            // Starting the timer refreshes right away, without waiting for the first interval.
            EXPECT_EQ(*Runs, 1);  // at once
            EXPECT_TRUE(W->Timer1->isActive());
            EXPECT_EQ(W->Timer1->interval(), C.Seconds * 1000);
            EXPECT_EQ(W->FRefreshIntervalSeconds, C.Seconds);
            EXPECT_TRUE(W->NRefreshByTimer->isChecked());
            EXPECT_TRUE(W->RefreshBtn->Down());
            EXPECT_EQ(W->RefreshBtn->GroupIndex(), 1);
            // Brings the popup's texts and states up to date, as opening it would. Calling it
            // directly spares the test a real menu.
            W->RefreshPopupPopup();
            EXPECT_EQ(W->NRefreshByTimer->text(), QStringLiteral("Refresh Report by Timer"));
            EXPECT_TRUE(W->NStopRefresh->isVisible());
            EXPECT_FALSE(W->NRefresh->isEnabled());
            EXPECT_FALSE(W->NRefreshByTimer->isEnabled());
            // Each tick refreshes.
            W->Timer1Timer();
            // The tick was called directly, so the count goes from 1 to 2 without waiting for the
            // interval.
            EXPECT_EQ(*Runs, 2);
            W->NStopRefresh->trigger();
        } else {
            EXPECT_EQ(Messages, QStringList{QStringLiteral("16:Invalid parameter.")});
            EXPECT_EQ(*Runs, 0);
        }
        // Stopping and being refused must leave the same state, so both branches are checked here.
        EXPECT_FALSE(W->Timer1->isActive());
        EXPECT_FALSE(W->NRefreshByTimer->isChecked());
        EXPECT_FALSE(W->RefreshBtn->Down());
        EXPECT_EQ(W->RefreshBtn->GroupIndex(), 0);
        W->RefreshPopupPopup();
        EXPECT_EQ(W->NRefreshByTimer->text(), QStringLiteral("Refresh Report by Timer..."));
        EXPECT_FALSE(W->NStopRefresh->isVisible());
        EXPECT_TRUE(W->NRefresh->isEnabled());
    }
    QLocale::setDefault(QLocale::c());
    // The refused entries after "2,5" did not overwrite the last good interval.
    EXPECT_EQ(W->FRefreshIntervalSeconds, 2);
    // Cancel leaves it off; the refresh button refreshes once.
    *Runs = 0;
    whenModal<TEnterFrm>([](TEnterFrm& D) { D.CancelBtn->click(); });
    W->NRefreshByTimer->trigger();
    EXPECT_FALSE(W->NRefreshByTimer->isChecked());
    EXPECT_EQ(*Runs, 0);
    W->RefreshBtn->click();
    EXPECT_EQ(*Runs, 1);
    EXPECT_EQ(W->StatusBar->PanelText(2), QStringLiteral("Page 1 of 5"));

    // No tick while a dialog of the window waits, and none while a run formats.
    whenModal<TEnterFrm>([](TEnterFrm& D) {
        D.Edit1->setText(QStringLiteral("1"));
        D.OKBtn->click();
    });
    W->NRefreshByTimer->trigger();
    ASSERT_TRUE(W->Timer1->isActive());
    *Runs = 0;
    // One millisecond between ticks, so that the three awaited below come quickly.
    W->Timer1->setInterval(1);
    whenModal<TExpOptionsFrm>([&](TExpOptionsFrm& D) {
        // One tick called directly, then real ones from the timer: both must be ignored while this
        // dialog is open.
        W->Timer1Timer();
        // The timer goes on firing while the dialog waits; its ticks change nothing.
        QSignalSpy Ticks(W->Timer1, &QTimer::timeout);
        EXPECT_TRUE(QTest::qWaitFor([&] { return Ticks.count() >= 3; }, 10000));
        EXPECT_EQ(*Runs, 0);
        D.reject();
    });
    W->NTextClick(W->NPDF);
    EXPECT_EQ(*Runs, 0);
    // Set by hand, the flag stands for a run in progress. The first tick is dropped because of it;
    // after it is cleared the next one runs, which makes exactly one.
    W->RunState().FormattingActive = true;
    W->Timer1Timer();
    W->RunState().FormattingActive = false;
    EXPECT_EQ(*Runs, 0);
    W->Timer1Timer();
    EXPECT_EQ(*Runs, 1);
    W->StopRefreshReport();
    // The interval is kept with the settings.
    W.reset();
    // The seconds entered in the dialog are kept. Setting the timer's interval directly, as above,
    // does not count as a new choice.
    EXPECT_EQ(configparser("c['Settings']['RefreshIntervalSeconds']"), QStringLiteral("1"));
}

TEST_F(PreviewFrmCommands, RefreshRunsTheQueryAgainOnPostgreSQL)
{
    TLY_REQUIRE_SERVER("PG");
    REQUIRE_TOOL("psql");
    using servertest::env;
    const QString Table = QStringLiteral("refresh_regions");
    // Dropping the table first clears away what an interrupted run may have left. Two rows make
    // two pages.
    servertest::psql(QStringLiteral("drop table if exists %1; create table %1 (region varchar(10)); "
                                    "insert into %1 values ('north'), ('south')").arg(Table));
    // A mark in the statement finds its lines in the server's log.
    const QString Mark = QStringLiteral("refresh_mark_%1").arg(QCoreApplication::applicationPid());
    const QString Template = path(QStringLiteral("reports/refresh.drq"));
    {
        // A scope of its own, so this report is gone before the window loads the template it
        // saved.
        TXRReport Report;
        Report.LoadFromFile(Pages);
        TConnectionAttrs Attrs;
        Attrs.Initialize(dbtFireDAC, ddPGSQL, dntAlias);
        Attrs.SetParamValue(cprDriverID, QStringLiteral("PG"));
        Attrs.SetParamValue(cprServer, env("TLY_TEST_PG_HOST"));
        Attrs.SetParamValue(cprPort, env("TLY_TEST_PG_PORT"));
        Attrs.SetParamValue(cprDatabase, env("TLY_TEST_PG_DATABASE"));
        Attrs.SetParamValue(cprUserName, env("TLY_TEST_PG_USER"));
        Attrs.SetParamValue(cprPassword, env("TLY_TEST_PG_PASSWORD"));
        // Takes the layout of the five-page report and changes just where its records come from.
        Report.DataOptions()->SetConnectionAttrs(Attrs);
        Report.DataOptions()->SetDataSourceType(rdstDB);
        Report.DataOptions()->SetDatasetType(rdstQuery);
        // The quotes keep the capitals of ListItem, which PostgreSQL would otherwise fold to lower
        // case. The mark is a selected constant, so it travels in the statement's text and reaches
        // the log.
        Report.DataOptions()->SetDatasetText(QStringLiteral("select region as \"ListItem\", '%1' as mark from %2")
                                                 .arg(Mark, Table));
        Report.SaveToFile(Template);
    }
    // Reads the whole log afresh at each call, so a difference between two calls is what the
    // server ran in between.
    const auto logged = [&] {
        QFile Log(env("TLY_TEST_PG_LOG"));
        EXPECT_TRUE(Log.open(QIODevice::ReadOnly));
        int Count = 0;
        // PostgreSQL logs a simple query as "statement: " and a prepared one as "execute ". Other
        // lines that repeat the mark, such as those of an error, are not counted.
        for (const QByteArray& Line : Log.readAll().split('\n'))
            if (Line.contains(Mark.toUtf8()) && (Line.contains("statement: ") || Line.contains("execute ")))
                ++Count;
        return Count;
    };
    auto W = window();
    W->OpenReport(Template);
    ASSERT_TRUE(W->Image1) << Messages.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(W->Report().PageCount, 2);
    // Opening may send the statement more than once, so the later counts are taken relative to
    // this one.
    const int Opened = logged();
    EXPECT_GE(Opened, 1);

    whenModal<TEnterFrm>([](TEnterFrm& D) {
        D.Edit1->setText(QStringLiteral("2"));
        D.OKBtn->click();
    });
    W->NRefreshByTimer->trigger();
    EXPECT_TRUE(W->Timer1->isActive());
    EXPECT_EQ(W->Timer1->interval(), 2000);
    // The refresh made when the timer starts costs exactly one statement.
    EXPECT_EQ(logged(), Opened + 1);
    servertest::psql(QStringLiteral("insert into %1 values ('east')").arg(Table));
    W->Timer1Timer();
    EXPECT_EQ(logged(), Opened + 2);
    // The row inserted before the tick has become a third page: the refresh read the table again
    // instead of reusing its records.
    EXPECT_EQ(W->Report().PageCount, 3);
    W->Timer1Timer();
    EXPECT_EQ(logged(), Opened + 3);
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('|')).toStdString();

    // A refresh that fails closes the report, stops the timer and tells why.
    servertest::psql(QStringLiteral("drop table %1").arg(Table));
    W->Timer1Timer();
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].startsWith(QStringLiteral("16:"))) << Messages[0].toStdString();
    // The server's error names the missing table, so finding it here shows that the database's
    // reason reaches the user.
    EXPECT_TRUE(Messages[0].contains(Table)) << Messages[0].toStdString();
    EXPECT_FALSE(W->Image1);
    EXPECT_FALSE(W->Timer1->isActive());
    EXPECT_FALSE(W->NRefreshByTimer->isChecked());
}

TEST_F(PreviewFrmCommands, CommandsThatWouldFreeTheReportWaitOutARunAndTheCloseBoxEndsIt)
{
    // 2000 records make a run long enough that the close at page 8 ends it far from its natural
    // end.
    const QString Long = pagesReport(path(QStringLiteral("long")), QStringLiteral("long.drq"), 2000, QStringLiteral("long.txt"));
    const QString Other = path(QStringLiteral("reports/other.srq"));
    staticPages(Pages, Other);
    auto W = window();
    const std::shared_ptr<int> Runs = countRuns(*W);
    const TXRAfterFormatPageEvent Window = W->Report().OnAfterFormatPage;
    int Highest = 0;
    // Used to compare addresses alone. If a command replaced the page object during the run, the
    // pointer after it would differ.
    const TXRPageImage* Picture = nullptr;
    // Runs in the middle of formatting, when the report and its pages are in use. At page 5 it
    // fires the commands that must be ignored, at page 8 it asks the window to close.
    W->Report().OnAfterFormatPage = [&](rtl::TPersistent* Sender, qint32 Count, bool& Abort) {
        Highest = std::max(Highest, int(Count));
        if (Count == 5) {
            Picture = W->Image1.get();
            W->OpenReport(Other);
            W->DropFiles({Other});
            dropOn(*W, {Other});
            W->CloseBtnClick();
            W->CloseBtn->click();
            W->NClose->trigger();
            W->RefreshReport();
            W->RefreshBtn->click();
            W->Timer1Timer();
            W->N10Click(W->N50);
            W->NZoomInClick();
            W->FormMouseWheel(true, Qt::ControlModifier);
            QTest::keyClick(W->ScrollBox1->viewport(), Qt::Key_Equal, Qt::ControlModifier);
            QTest::keyClick(W->ScrollBox1->viewport(), Qt::Key_O, Qt::ControlModifier);
            W->NGerman->trigger();
            W->NTextClick(W->NPDF);
            // Paging, copying and finding stay allowed.
            W->MoveToPageBtnClick(3);
            W->CopyBtnClick();
        }
        if (Count == 8) {
            // The close is turned down for now, because the run is still on the stack. It is
            // remembered, ends the run and then closes the window.
            EXPECT_FALSE(W->close());
        }
        Window(Sender, Count, Abort);
        // Checked after the window's own handler, so a command it had merely put off until then
        // would be noticed as well.
        if (Count == 5) {
            EXPECT_EQ(W->Image1.get(), Picture);
            EXPECT_EQ(W->ZoomFactor, 100);
            EXPECT_EQ(LanguageModule(), nullptr);
            // Paging is still allowed and went one page on from page 1. The 3 passed to
            // MoveToPageBtnClick is therefore not a page number.
            EXPECT_EQ(W->CurPage, 2);
        }
    };
    W->OpenReport(Long);
    // The close box ended the run after its page, then the window.
    EXPECT_GE(Highest, 8);
    // At most one page more is laid out after the request to close, out of 2000.
    EXPECT_LE(Highest, 9);
    // Neither the refresh commands nor the tick started a second run, or queued one for later.
    EXPECT_EQ(*Runs, 1);
    EXPECT_FALSE(W->Image1);
    // The window closes from the event loop after the run has unwound, so it needs these rounds
    // before it is hidden.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(W->isVisible());
    EXPECT_NE(W->windowTitle(), Other + QStringLiteral(" - Tallyra Viewer"));
    EXPECT_FALSE(W->RecentReports().contains(Other));
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('|')).toStdString();
    // Once closed, the window can be closed again and commands work again.
    W->OpenReport(Other);
    EXPECT_TRUE(W->Image1);
}

TEST_F(PreviewFrmCommands, DesignerStartsWithTheTemplateAsOneArgument)
{
    // A stub designer where only an administrator installs programs, removed at the end.
    int Code = -1;
    // mktemp replaces the X's and creates the folder, so runs side by side do not share one. The
    // test needs the right to write under /opt and stops here without it.
    const QString Folder = tlytest::runProgram(QStringLiteral("/usr/bin/mktemp"),
                                               {QStringLiteral("-d"), QStringLiteral("/opt/tly-designer.XXXXXX")}, &Code)
                               .trimmed();
    ASSERT_EQ(Code, 0) << "mktemp -d under /opt";
    // A destructor, because a failed ASSERT leaves the function early and the folder must still
    // go.
    struct TRemove {
        QString Folder;
        ~TRemove() { QDir(Folder).removeRecursively(); }
    } Remove{Folder};
    const QString Designer = QDir(Folder).filePath(QStringLiteral("designer"));
    const QString Log = QDir(Folder).filePath(QStringLiteral("argv.log"));
    // Writes the number of arguments and then each one in brackets on its own line. The text goes
    // to a ".part" file that is renamed when complete, so whoever waits for the log does not read
    // half of it.
    writeFile(Designer, "#!/bin/sh\n{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; } > '" +
                            Log.toUtf8() + ".part'\nmv '" + Log.toUtf8() + ".part' '" + Log.toUtf8() + "'\n");
    // A written file is not executable by itself; without this the designer could not be started.
    QFile::setPermissions(Designer, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Spaces, both kinds of quotes and a $ are what a shell would split or expand. The path has to
    // arrive unchanged as one argument.
    const QString Odd = pagesReport(path(QStringLiteral("my reports")), QStringLiteral("it's \"q\" $HOME.drq"));
    // Replaces the settings file of one scope. A null Value leaves the scope without a file, which
    // is how a missing setting is played.
    const auto location = [&](const char* Scope, const QString& Value) {
        const QString Ini = path(QLatin1String(Scope)) + QStringLiteral("/Tallyra Works.ini");
        QFile::remove(Ini);
        // The QSettings object writes its file when it is destroyed at the end of this block, so
        // the setting is on disk when location() returns.
        if (!Value.isNull()) {
            QSettings S(Ini, QSettings::IniFormat);
            S.setValue(DesignerLocationKey, Value);
        }
    };
    const auto started = [&] {
        // The designer is a separate process, so its log appears some time after the click. An
        // empty result means that it did not come within ten seconds.
        if (!QTest::qWaitFor([&] { return QFileInfo::exists(Log); }, 10000))
            return QString();
        QFile F(Log);
        if (!F.open(QIODevice::ReadOnly))
            return QString();
        const QString Text = QString::fromUtf8(F.readAll());
        F.close();
        // Removed after reading, so the next call waits for a new start and does not read this one
        // again.
        F.remove();
        return Text;
    };
    auto W = window();
    W->OpenReport(Odd);
    ASSERT_TRUE(W->EditBtn->isEnabled());
    // Makes sure the window reads its designer setting from the test's folder, where location()
    // writes it.
    EXPECT_EQ(TPreviewFrm::DesignerUserIni(), path(QStringLiteral("maker-user/Tallyra Works.ini")));

    location("maker-user", Designer);
    location("maker-system", QString());
    W->EditBtn->click();
    // One argument, and the path between the brackets is exactly the one opened.
    EXPECT_EQ(started(), QStringLiteral("1\n[") + Odd + QStringLiteral("]\n"));
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('|')).toStdString();

    // Found only in the system's settings.
    location("maker-user", QString());
    location("maker-system", Designer);
    W->NEdit->trigger();
    EXPECT_EQ(started(), QStringLiteral("1\n[") + Odd + QStringLiteral("]\n"));

    // Under a home folder it is no installed designer, whatever the system's says.
    const QString Private = path(QStringLiteral("designer"));
    // copy() takes the permissions along, so this designer could run; it is refused for where it
    // lies. The system's settings still name the good one, and they must not be used in its place.
    ASSERT_TRUE(QFile::copy(Designer, Private));
    location("maker-user", Private);
    W->EditBtn->click();
    EXPECT_EQ(Messages, QStringList{QStringLiteral("16:Tallyra software not found.")});
    // A location that names no file.
    Messages.clear();
    location("maker-user", QDir(Folder).filePath(QStringLiteral("gone")));
    W->EditBtn->click();
    EXPECT_EQ(Messages, QStringList{QStringLiteral("16:Tallyra software not found.")});
    EXPECT_FALSE(QFileInfo::exists(Log));
}

TEST_F(PreviewFrmCommands, KeysStatusBarAndTheWarningsPanel)
{
    auto W = window();
    // Small enough that the page does not fit, which gives the vertical bar a range to scroll.
    W->resize(900, 700);
    W->OpenReport(Pages);
    QWidget* View = W->ScrollBox1->viewport();
    QScrollBar* Bar = W->ScrollBox1->verticalScrollBar();
    // Two Page Downs go 2 * 28 * 8 = 448 units. With a shorter range the second would stop early
    // and the values below would not hold.
    ASSERT_GT(Bar->maximum(), 448);
    // Page Down and Up by 28 increments of 8; End and Home.
    QTest::keyClick(View, Qt::Key_PageDown);
    EXPECT_EQ(Bar->value(), 224);
    QTest::keyClick(View, Qt::Key_PageDown);
    EXPECT_EQ(Bar->value(), 448);
    QTest::keyClick(View, Qt::Key_PageUp);
    EXPECT_EQ(Bar->value(), 224);
    QTest::keyClick(View, Qt::Key_End);
    EXPECT_EQ(Bar->value(), Bar->maximum());
    QTest::keyClick(View, Qt::Key_PageDown);
    // At either end a further step stays where it is: the bar holds the value within its range.
    EXPECT_EQ(Bar->value(), Bar->maximum());
    QTest::keyClick(View, Qt::Key_Home);
    EXPECT_EQ(Bar->value(), 0);
    QTest::keyClick(View, Qt::Key_PageUp);
    EXPECT_EQ(Bar->value(), 0);
    // Esc clears the run's flag.
    W->RunState().FormattingActive = true;
    // Escape does not stop a run directly; it clears the flag.
    QTest::keyClick(View, Qt::Key_Escape);
    EXPECT_FALSE(W->RunState().FormattingActive);
    // Ctrl alone: zoom in and out with the main keyboard's keys, not the keypad's.
    QTest::keyClick(View, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(W->ZoomFactor, 125);
    QTest::keyClick(View, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(W->ZoomFactor, 100);
    // Neither the keypad's minus nor Ctrl with Alt may zoom, so the factor is still 100 after
    // both.
    QTest::keyClick(View, Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    QTest::keyClick(View, Qt::Key_Minus, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(W->ZoomFactor, 100);
    // Copy and find with Ctrl alone.
    QApplication::clipboard()->clear();
    // The clipboard was emptied just before, so a null image means that this combination copied
    // nothing.
    QTest::keyClick(View, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(QApplication::clipboard()->image().isNull());
    QTest::keyClick(View, Qt::Key_C, Qt::ControlModifier);
    // The whole page at 100 percent, not the part in view. This relies on the zoom being back at
    // 100.
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(794, 1123));
    QTest::keyClick(View, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(W->FindDlg);
    EXPECT_TRUE(W->FindDlg->isVisible());
    W->FindDlg->hide();
    // Ctrl+O with Alt too opens the open dialog, once.
    int Opened = 0;
    whenModal<QFileDialog>([&](QFileDialog& Files) {
        ++Opened;
        Files.reject();
    });
    QTest::keyClick(View, Qt::Key_O, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(Opened, 1);

    // Panel 0: its text and the gauge of the progress.
    const auto teal = [&] {
        // Paints the bar into an image and counts the pixels of the gauge's colour across the
        // width of panel 0.
        const QImage Bar = W->StatusBar->grab().toImage();
        int Count = 0;
        for (int y = 0; y < Bar.height(); ++y)
            for (int x = 0; x < W->StatusBar->PanelWidth(0); ++x)
                if (QColor(Bar.pixel(x, y)) == QColor(0, 128, 128))
                    ++Count;
        return Count;
    };
    W->ProgressValue = 0;
    EXPECT_EQ(teal(), 0);
    W->ProgressValue = 50;
    // Checks just that a gauge is drawn; its length depends on the width of the panel.
    EXPECT_GT(teal(), 0);
    W->ProgressValue = 0;
    // The share of the records; without records none.
    W->Report().FRecordCount = 5;
    W->ReportOnFormatProgress(2);
    // 2 of 5 records is 40 percent.
    EXPECT_EQ(W->ProgressValue, 40);
    W->Report().FRecordCount = 0;
    W->ReportOnFormatProgress(3);
    // A record count of zero gives no share to work out, and the progress stays at 0.
    EXPECT_EQ(W->ProgressValue, 0);

    // The warnings: their number, then a double click on their panel lists them.
    EXPECT_EQ(W->StatusBar->PanelText(3), QStringLiteral("0 warning(s)"));
    // The widths of the first three panels plus 10 give a point 10 pixels inside the warnings
    // panel.
    const int WarningsAt = W->StatusBar->PanelWidth(0) + W->StatusBar->PanelWidth(1) + W->StatusBar->PanelWidth(2) + 10;
    {
        // With no warnings there is nothing to list, so the double click must not open a dialog.
        tlytest::TModalWatch Watch;
        QTest::mouseDClick(W->StatusBar, Qt::LeftButton, {}, QPoint(WarningsAt, 10));
        EXPECT_FALSE(Watch.DialogShown());
    }
    // Reads the template as text, since the warning is made by editing its source.
    QString Warned = QString::fromUtf8([&] {
        QFile F(Pages);
        F.open(QIODevice::ReadOnly);
        return F.readAll();
    }());
    // Puts a visible group header in front of the data band but no grouping expression, which is
    // the one condition the report warns about.
    Warned.replace(QStringLiteral("  object DataBand: TXRBand"),
                   QStringLiteral("  object GroupHeaderBand: TXRBand\n    HeightMM = 5s\n    Visible = True\n  end\n"
                                  "  object DataBand: TXRBand"));
    const QString WarnedPath = path(QStringLiteral("reports/warned.drq"));
    writeFile(WarnedPath, Warned.toUtf8());
    W->OpenReport(WarnedPath);
    EXPECT_EQ(W->StatusBar->PanelText(3), QStringLiteral("1 warning(s)"));
    // Not on the page panel.
    {
        tlytest::TModalWatch Watch;
        // 20 pixels to the left is 10 pixels inside the page panel, just across the border.
        QTest::mouseDClick(W->StatusBar, Qt::LeftButton, {}, QPoint(WarningsAt - 20, 10));
        EXPECT_FALSE(Watch.DialogShown());
    }
    // Opened from the status bar the dialog is a mere list: there is nothing to go on with, so the
    // ignore button is hidden and Button1 says Close.
    whenModal<TRepWarnFrm>([](TRepWarnFrm& D) {
        EXPECT_FALSE(D.IgnoreBtn->isVisible());
        EXPECT_EQ(D.Button1->text(), QStringLiteral("&Close"));
        ASSERT_EQ(D.ListBox1->count(), 1);
        EXPECT_EQ(D.ListBox1->item(0)->text(),
                  QStringLiteral("Group related band(s) visible, but the corresponding grouping expression not assigned"));
        // Ticking the box here is what sets AlwaysShowWarnings, checked after the dialog has
        // closed.
        D.CheckBox1->setChecked(true);
        D.Button1->click();
    });
    QTest::mouseDClick(W->StatusBar, Qt::LeftButton, {}, QPoint(WarningsAt, 10));
    EXPECT_TRUE(W->AlwaysShowWarnings);
    // Shown before the preview now: cancelling it closes the report.
    whenModal<TRepWarnFrm>([](TRepWarnFrm& D) {
        EXPECT_TRUE(D.IgnoreBtn->isVisible());
        // The same button now cancels the preview, as this time the dialog stands between the run
        // and its first page.
        D.Button1->click();
    });
    W->OpenReport(WarnedPath);
    // Cancelling leaves the window as after a close, without a page and with an empty warnings
    // panel, and it is not reported as an error.
    EXPECT_FALSE(W->Image1);
    EXPECT_TRUE(W->StatusBar->PanelText(3).isEmpty());
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('|')).toStdString();
}

} // namespace
