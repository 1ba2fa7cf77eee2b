// Printing from the main window on the test scheduler (its queue made from a PPD, and
// queues made here from the fixtures' PPDs), whose listener saves each job as the
// device gets it: the quick print, the platform's print dialog with pages, copies,
// another queue (one added after the start too, and the pages and the timer after the
// report was formatted for it) and printing into a file, the printer-change prompt, the
// print dialog of pages and copies, printer files, Esc while a job runs, the printer
// chooser of a report whose queue is missing, and the printer settings. QtTest answers the dialogs;
// pdfinfo, pdftotext, ipptool, lpstat and cmp check what the scheduler got.

#include "WidgetsApplication.h"
#include "support/OutsideTools.h"
#include "support/TestSupport.h"

#include "platform/printing/Printer.h"
#include "platform/printing/ScopedPrinter.h"
#include "viewer/core/LanguageCatalogue.h"
#include "viewer/core/PrintCommands.h"
#include "viewer/core/RunOptions.h"
#include "viewer/core/RunPrompts.h"
#include "viewer/core/UIServices.h"
#include "viewer/core/ViewerSettings.h"
#include "viewer/windows/EnterFrm.h"
#include "viewer/windows/FileFrm.h"
#include "viewer/windows/PreviewFrm.h"
#include "viewer/windows/PrintDlgs.h"
#include "viewer/windows/StatusPanels.h"
#include "viewer/windows/WindowPrompts.h"
#include "viewer/windows/XRButton.h"
#include "xrreport/engine/XRReport.h"
#include "xrreport/engine/xrPrinterUtils.h"
#include "xrreport/model/xrDeviceMetrics.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <deque>
#include <gtest/gtest.h>

namespace {

// Answers the modal dialogs as they come up, each with the next handler in turn; a
// dialog no handler waits for is closed and counted.
class TAnswers {
public:
    using THandler = std::function<void(QWidget* Dialog)>;
    // The zero-interval timer also fires inside the event loop that a modal dialog runs, so a
    // handler can answer a dialog while the call that opened it, such as PrintBtnClick, is still
    // blocked. The object must therefore exist before that call.
    explicit TAnswers(std::initializer_list<THandler> Handlers) : handlers_(Handlers)
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            // The same dialog stays the active modal widget over many ticks, so it is answered
            // once only. A tick with no modal dialog leaves last_ as it is.
            if (!modal || modal == last_)
                return;
            // Noted before the handler runs, so that ticks during an event loop started by the
            // handler do not answer the same dialog again.
            last_ = modal;
            // Closing the surplus dialog lets the blocked call return. The test then fails in
            // AllAnswered instead of hanging.
            if (handlers_.empty()) {
                ++unexpected_;
                modal->close();
                return;
            }
            // The handler is copied and taken off the queue before it is called. If its click
            // brings up the next dialog before it returns, the front of the queue is already the
            // handler for that one.
            THandler handler = handlers_.front();
            handlers_.pop_front();
            handler(modal);
        });
        // With an interval of 0 the timer fires each time the event loop has nothing else to do,
        // so a dialog is answered soon after it comes up, with no waiting time to tune.
        timer_.start(0);
    }
    // Every handler ran and no other dialog came.
    bool AllAnswered() const { return handlers_.empty() && unexpected_ == 0; }

private:
    // The connection made in the constructor captures this and ends with the timer, so no tick
    // arrives once the answers object has gone out of scope. The inner blocks in the tests rely on
    // that to separate one round of dialogs from the next.
    QTimer timer_;
    // Handlers still waiting, in the order in which the dialogs are expected. Any left at the end
    // make AllAnswered false, which is how a dialog that never came is noticed.
    std::deque<THandler> handlers_;
    // The dialog answered last. It is compared by address and never dereferenced, as the dialog
    // may be gone by the next tick.
    QWidget* last_ = nullptr;
    int unexpected_ = 0;
};

// Gives the dialog as the type the handler expects. For another type it records a failure, closes
// the dialog so that the blocked call can return, and gives null, so a caller must test the result
// before using it.
template <class T>
T* dialogAs(QWidget* Dialog)
{
    T* d = dynamic_cast<T*>(Dialog);
    if (!d) {
        ADD_FAILURE() << "another dialog came up: " << Dialog->metaObject()->className();
        Dialog->close();
    }
    return d;
}

// OK on the prompt that the printer was changed.
void formatAgain(QWidget* Dialog)
{
    if (auto* prompt = dialogAs<TPrnPromptFrm>(Dialog))
        prompt->OKBtn->click();
}

// A name for a queue of this test program alone.
QString queueNamed(const char* stem)
{
    // The process id keeps the names of two test programs running at once apart: "small" in
    // process 4711 gives tly-small-4711.
    return QStringLiteral("tly-%1-%2").arg(QLatin1String(stem)).arg(QCoreApplication::applicationPid());
}

// A queue's paper when a job names none.
bool setDefaultPaper(const QString& queue, const QString& paper)
{
    // Starts as a failure, so success is reported only when an exit status of 0 was stored here.
    int status = -1;
    const QStringList arguments{QStringLiteral("-p"), queue, QStringLiteral("-o"), QStringLiteral("PageSize=") + paper};
    tlytest::runProgram(tool("lpadmin"), arguments, &status);
    return status == 0;
}

// The platform's print dialog on that queue, with every page or the pages typed.
std::function<void(QWidget*)> printOn(const QString& queue, int first = 0, int last = 0)
{
    // Everything is captured by value, because the handler runs later, from the timer of TAnswers,
    // when the parameters of printOn no longer exist.
    return [queue, first, last](QWidget* d) {
        auto* dialog = dialogAs<QPrintDialog>(d);
        if (!dialog)
            return;
        // The widgets are found by the object names used inside Qt's own print dialog, here and in
        // the tests below. They are not part of Qt's documented interface, so another Qt version
        // may need other names.
        auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        // findText gives -1 for a queue that the dialog does not list, which the next check
        // reports with the queue's name.
        const int index = printers->findText(queue);
        EXPECT_GE(index, 0) << qPrintable(queue);
        printers->setCurrentIndex(index);
        // With first at 0 the dialog keeps the range it came up with, which is every page.
        if (first > 0) {
            dialog->findChild<QRadioButton*>(QStringLiteral("printRange"))->setChecked(true);
            dialog->findChild<QSpinBox*>(QStringLiteral("from"))->setValue(first);
            dialog->findChild<QSpinBox*>(QStringLiteral("to"))->setValue(last);
        }
        dialog->accept();
    };
}

// Value of one line of pdfinfo's output, or an empty string when no line has that field. The colon
// belongs to the comparison: "Pages" finds "Pages:          10", skips six characters and trims
// the rest to "10".
QString pdfinfoField(const QString& path, const char* field)
{
    const QString out = tlytest::runProgram(tool("pdfinfo"), {path});
    for (const QString& line : out.split(u'\n'))
        if (line.startsWith(QLatin1String(field) + u':'))
            return line.mid(int(qstrlen(field)) + 1).trimmed();
    return {};
}

// The text of each page, pages separated by "|".
QString pdfPages(const QString& path)
{
    // The "-" sends the text to standard output, where pdftotext ends every page with a form feed.
    QStringList pages = tlytest::runProgram(tool("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")})
                            .split(QChar(u'\f'));
    // The form feed after the last page leaves an empty part behind it: pages 2 and 3 split into
    // "Page 2", "Page 3" and "". One part is dropped and no more, so a blank last page of the job
    // still shows as an empty entry.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    // Line ends and runs of blanks become single blanks, so a page with several rows reads "Row 1
    // Row 2 Row 3" whatever layout pdftotext chose.
    for (QString& p : pages)
        p = p.simplified();
    return pages.join(u'|');
}

// The expected result of pdfPages for the ten-page report, whose pages hold nothing but their
// label: 2 and 3 give "Page 2|Page 3".
QString pageLabels(int first, int last)
{
    QStringList labels;
    for (int p = first; p <= last; ++p)
        labels << QStringLiteral("Page %1").arg(p);
    return labels.join(u'|');
}

// Every test opens a report with open(), prints through the window, and compares the jobs saved by
// the device and the job ids of the queue with lists taken beforehand. Lists are needed because
// the test queue is shared and may hold jobs from earlier tests.
class PreviewFrmPrint : public ::testing::Test {
protected:
    void SetUp() override
    {
        TLY_REQUIRE_SERVER(QStringLiteral("CUPS"));
        // The programs are looked up before anything is printed, so that a missing one is named
        // here and does not show up later as an empty page count or text.
        for (const char* name : {"pdfinfo", "pdftotext", "ipptool", "lpstat", "lpadmin", "cmp"})
            if (tool(name).isEmpty())
                TLY_CHECKER_MISSING(name);
        ASSERT_TRUE(home.isValid());
        // Set before a window is made, so that the settings are looked for in the temporary folder
        // and not in the configuration of the person running the tests.
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
        ViewerSettings() = TViewerSettings();
        SetLanguageModule(nullptr);
        SetUnattendedMode(false);
        // Message boxes are recorded and answered here without a dialog, so TAnswers does not see
        // them. Most tests end by checking that the list stayed empty. The handler captures this,
        // which is why TearDown has to remove it.
        SetPromptDlgHandler([this](const QString& Msg, int Buttons, int Icon, int, const QString&) {
            messages << QStringLiteral("%1:%2").arg(Icon).arg(Msg);
            return Buttons == 4 ? int(mrNo) : int(mrOk);
        });
        // The data goes next to the place where report() writes the report. flowingReport()
        // overwrites this copy, so the fixture itself stays unchanged.
        QFile::copy(tlytest::fixturePath(QStringLiteral("viewer/ten-pages.txt")), home.filePath(QStringLiteral("ten-pages.txt")));
        queue = TTestQueue::queueOfTests();
    }
    void TearDown() override
    {
        // The window goes before the printer scope, since it works with the printer object that
        // the scope provides.
        window.reset();
        scope.reset();
        SetRunPrompts(nullptr);
        SetPromptDlgHandler(nullptr);
        InitDeviceMetrics();
    }

    // The ten-page report, with these lines added to its report options and page options.
    QString report(const QByteArray& reportOptions = {}, const QByteArray& pageOptions = {})
    {
        // The fixture is changed as text. Added lines need their own indentation and line end, and
        // they go in right after a known line. If the fixture no longer had that line, replace
        // would change nothing and the options would silently be missing.
        QFile source(tlytest::fixturePath(QStringLiteral("viewer/ten-pages.drq")));
        EXPECT_TRUE(source.open(QIODevice::ReadOnly));
        QByteArray text = source.readAll();
        text.replace("    EngineVersion = '4.0.2.1'\n", "    EngineVersion = '4.0.2.1'\n" + reportOptions);
        text.replace("    BottomMarginMM = 15s\n", "    BottomMarginMM = 15s\n" + pageOptions);
        const QString path = home.filePath(QStringLiteral("ten-pages.drq"));
        tlytest::writeFile(path, text);
        return path;
    }

    // The ten-page report's band without its page breaks, over that many rows: its pages
    // follow the paper.
    QString flowingReport(int rows)
    {
        // The rows become "Row 1", "Row 2" and so on, one to a line, so the first row on a printed
        // page tells where the page break fell.
        QByteArray lines;
        for (int row = 1; row <= rows; ++row)
            lines += "Row " + QByteArray::number(row) + "\n";
        tlytest::writeFile(home.filePath(QStringLiteral("ten-pages.txt")), lines);
        const QString path = report();
        QByteArray text = tlytest::readFile(path);
        // Without the forced break after each row the paper decides the pages. At twelve rows to
        // an A4 page, 40 rows give four pages.
        text.replace("    ForceNewPage = True\n", "");
        tlytest::writeFile(path, text);
        return path;
    }

    // The scheduler's printer object (its queues as they are now) with the test queue
    // current, then the window showing the report of that many pages.
    void open(const QString& path, int pages = 10)
    {
        // The scope is made here and not in SetUp, so that queues a test makes before open() are
        // in the printer list. A queue made after open() is not in it, which one test below
        // depends on.
        scope = std::make_unique<rtl::TScopedPrinter>();
        const int index = int(rtl::Printer().Printers().indexOf(queue));
        ASSERT_GE(index, 0);
        rtl::Printer().SetPrinterIndex(index);
        // The report is handed over as a command-line argument, so the window opens it the way it
        // does at a start of the program with a file.
        window = std::make_unique<TPreviewFrm>(QStringList{path}, tlytest::programFolder());
        window->ShowPlaced();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        ASSERT_EQ(window->Report().PageCount, pages);
    }

    // The one job the queue got since the ids before.
    int newJobId(const QString& onQueue, const QList<int>& before)
    {
        // Removes the earlier ids from the present ones: 7 before and 7, 8 now leave 8. More or
        // fewer than one new job fails the check, and with none the result is 0.
        QList<int> ids = queueJobIds(onQueue);
        for (int id : before)
            ids.removeOne(id);
        EXPECT_EQ(ids.size(), 1);
        return ids.value(0);
    }

    // A new folder for every test, as GoogleTest makes a new fixture object each time. It holds
    // the configuration, the report, its data and files printed to, and is deleted with the
    // object.
    QTemporaryDir home;
    QString queue;
    // Texts of the message boxes, each as the icon number, a colon and the message.
    QStringList messages;
    // Declared before the window, so that even without TearDown the window would be destroyed
    // first.
    std::unique_ptr<rtl::TScopedPrinter> scope;
    std::unique_ptr<TPreviewFrm> window;
};

// The click returns only when printing is over, so a timer takes samples from inside it, at the
// moments when the print loop lets events through.
TEST_F(PreviewFrmPrint, QuickPrintSendsEveryPageAndShowsItsProgress)
{
    open(report());
    TPreviewFrm& w = *window;
    const QStringList before = savedJobs();
    QList<int> shares;
    QStringList statuses;
    bool statusBarEnabled = true;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // A sample counts when a job runs and the share differs from the last one noted, so a
        // value seen on many ticks is listed once.
        if (rtl::Printer().Printing() && (shares.isEmpty() || shares.last() != w.ProgressValue)) {
            shares << w.ProgressValue;
            statuses << w.StatusBar->PanelText(0);
            // Turns false at the first sample that finds the status bar disabled and then stays
            // false.
            statusBarEnabled = statusBarEnabled && w.StatusBar->isEnabled();
        }
    });
    watch.start(0);
    w.PrintBtn->click();
    watch.stop();
    // Ten pages make steps of ten: after page 3 the share is 3 of 10, or 30. A missing value would
    // mean that the window got no chance to handle events between two pages.
    EXPECT_EQ(shares, QList<int>({10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    EXPECT_EQ(statuses.value(0), QStringLiteral("Printing... (Press Esc to cancel)"));
    EXPECT_FALSE(statusBarEnabled);
    // The bar is usable again, and its text and the share are cleared, by the time the click
    // returns.
    EXPECT_TRUE(w.StatusBar->isEnabled());
    EXPECT_EQ(w.StatusBar->PanelText(0), QString());
    EXPECT_EQ(w.ProgressValue, 0);
    const QString job = newSavedJob(before);
    ASSERT_FALSE(job.isEmpty()) << "the device received no job";
    EXPECT_EQ(pdfinfoField(job, "Pages"), QStringLiteral("10"));
    EXPECT_EQ(pdfPages(job), pageLabels(1, 10));
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'|'));
}

// Argument 1 of PrintBtnClick brings up the platform's dialog. The handler changes the range,
// copies and collation in it, and the job is then checked both as a file and by its attributes.
TEST_F(PreviewFrmPrint, ThePlatformDialogPrintsItsPagesCopiesAndCollation)
{
    open(report());
    const QStringList before = savedJobs();
    TAnswers answers{[](QWidget* d) {
        auto* dialog = dialogAs<QPrintDialog>(d);
        if (!dialog)
            return;
        // It starts on the printer object's queue with every page.
        EXPECT_EQ(dialog->findChild<QComboBox*>(QStringLiteral("printers"))->currentText(),
                  TTestQueue::queueOfTests());
        EXPECT_EQ(dialog->findChild<QSpinBox*>(QStringLiteral("to"))->value(), 10);
        dialog->findChild<QRadioButton*>(QStringLiteral("printRange"))->setChecked(true);
        dialog->findChild<QSpinBox*>(QStringLiteral("from"))->setValue(2);
        dialog->findChild<QSpinBox*>(QStringLiteral("to"))->setValue(3);
        dialog->findChild<QSpinBox*>(QStringLiteral("copies"))->setValue(2);
        dialog->findChild<QCheckBox*>(QStringLiteral("collate"))->setChecked(true);
        dialog->accept();
    }};
    window->PrintBtnClick(1);
    EXPECT_TRUE(answers.AllAnswered());
    // The dialog was accepted on the queue that was already current, so no change of printer is
    // noted and no prompt comes up.
    EXPECT_FALSE(window->FPrinterChanged);
    const QString job = newSavedJob(before);
    ASSERT_FALSE(job.isEmpty()) << "the device received no job";
    // The file holds pages 2 and 3 once, not four pages. The second copy is asked for through the
    // job attributes below and is left to the scheduler.
    EXPECT_EQ(pdfinfoField(job, "Pages"), QStringLiteral("2"));
    EXPECT_EQ(pdfPages(job), pageLabels(2, 3));
    const QHash<QString, QString> attributes = jobAttributes(rtl::Printer().LastJobId());
    EXPECT_EQ(attributes.value(QStringLiteral("copies")), QStringLiteral("2"));
    EXPECT_EQ(attributes.value(QStringLiteral("collate")), QStringLiteral("true"));
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'|'));
}

// The pages typed as a list and the page set of the dialog's options reach the queue
// exactly: the pages chosen, in order, and no other; the reverse order is not offered.
// The list is read as the command line reads /pages=.
TEST_F(PreviewFrmPrint, ThePlatformDialogPrintsThePageListAndThePageSetAsChosen)
{
    open(report());
    const struct {
        const char* name;
        const char* list;   // typed as "Pages", when not empty
        int from, to;       // the "from" and "to" boxes, when not 0
        int pageSet;        // the options' page set: 0 all, 1 odd, 2 even
        QList<int> pages;
    } cases[] = {
        {"two pages apart", "2,7", 0, 0, 0, {2, 7}},
        {"a page and a range", "1,4-5", 0, 0, 0, {1, 4, 5}},
        {"odd pages", "", 0, 0, 1, {1, 3, 5, 7, 9}},
        {"even pages", "", 0, 0, 2, {2, 4, 6, 8, 10}},
        {"even pages of a list", "2-7,9", 0, 0, 2, {2, 4, 6}},
        {"odd pages from an even page", "", 2, 7, 1, {3, 5, 7}},
        // Read as /pages= reads them: a range open at one end is its one page.
        {"a list with a range open at its end", "3,8-", 0, 0, 0, {3, 8}},
        {"a range open at its start", "-2", 0, 0, 0, {2}},
        {"ranges, one open at its end", "1-3,9-", 0, 0, 0, {1, 2, 3, 9}},
        {"a list with a blank, which /pages= refuses: every page", "3, 5", 0, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    };
    // All cases use the same window and report, so each also shows that the choice made in the
    // case before does not carry over.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = savedJobs();
        TAnswers answers{[&](QWidget* d) {
            auto* dialog = dialogAs<QPrintDialog>(d);
            if (!dialog)
                return;
            // A typed list comes before the from and to boxes. With neither, the dialog stays at
            // every page and the page set alone makes the selection.
            if (qstrlen(c.list) > 0) {
                dialog->findChild<QRadioButton*>(QStringLiteral("pagesRadioButton"))->setChecked(true);
                dialog->findChild<QLineEdit*>(QStringLiteral("pagesLineEdit"))->setText(QString::fromLatin1(c.list));
            } else if (c.from > 0) {
                dialog->findChild<QRadioButton*>(QStringLiteral("printRange"))->setChecked(true);
                dialog->findChild<QSpinBox*>(QStringLiteral("from"))->setValue(c.from);
                dialog->findChild<QSpinBox*>(QStringLiteral("to"))->setValue(c.to);
            }
            // The pages print in the report's order: no reverse order is offered.
            auto* reverse = dialog->findChild<QCheckBox*>(QStringLiteral("reverse"));
            // isHidden is true when the widget itself was hidden. isVisible would not tell this
            // apart from a box that merely lies on a part of the dialog not shown now.
            EXPECT_TRUE(reverse && reverse->isHidden());
            auto* pageSet = dialog->findChild<QComboBox*>(QStringLiteral("pageSetCombo"));
            EXPECT_TRUE(pageSet && pageSet->isEnabled());
            // The page set filters the pages selected above: "2-7,9" with even pages keeps 2, 4
            // and 6, while 2 to 7 with odd pages keeps 3, 5 and 7.
            if (pageSet)
                pageSet->setCurrentIndex(c.pageSet);
            dialog->accept();
        }};
        window->PrintBtnClick(1);
        EXPECT_TRUE(answers.AllAnswered());
        const QString job = newSavedJob(before);
        ASSERT_FALSE(job.isEmpty()) << "the device received no job";
        QStringList labels;
        for (int p : c.pages)
            labels << QStringLiteral("Page %1").arg(p);
        EXPECT_EQ(pdfinfoField(job, "Pages"), QString::number(c.pages.size()));
        EXPECT_EQ(pdfPages(job), labels.join(u'|'));
    }
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'|'));
}

// Two rounds with the same choice of queue: Cancel on the prompt must leave the printer, its job
// options and the formatted pages alone, then OK must format again and print on the second queue.
TEST_F(PreviewFrmPrint, AnotherQueueFormatsAgainWithTheReportsSettingsOrCancelKeepsTheFirst)
{
    const TTestQueue second(QStringLiteral("tly-second-%1").arg(QCoreApplication::applicationPid()),
                            QStringLiteral("printing/tallyra-test.ppd"));
    ASSERT_TRUE(second.Made());
    // The tray, duplex mode and paper named here are expected again in the job's attributes at the
    // end, which shows that the report's settings were applied to the new queue.
    open(report("    PaperSourceName = 'Upper Tray'\n    DuplexMode = dpmVert\n", "    PaperSizeName = 'A5'\n"));
    TPreviewFrm& w = *window;
    const QStringList before = savedJobs();
    const QList<int> firstBefore = queueJobIds(queue);
    // The page file's name stands for the formatted report: the same name after Cancel means it
    // was not formatted again, another name after OK means it was.
    const QString pageFile = w.Report().PageFileName();
    const QStringList options = rtl::Printer().JobOptions();
    const auto chooseSecond = [&second](QWidget* d) {
        if (auto* dialog = dialogAs<QPrintDialog>(d)) {
            auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
            printers->setCurrentIndex(printers->findText(second.Name()));
            dialog->accept();
        }
    };
    // The flags start at the opposite of what is expected, so a prompt that never came up fails
    // the checks.
    bool boxShown = false;
    bool boxMarked = false;
    bool warningShown = true;
    // Makes a handler that notes what the prompt shows and then presses OK or Cancel. The flags
    // are captured by reference because they are read after the dialog, but Ok by value, since the
    // parameter is gone when the handler runs.
    const auto prompt = [&](bool Ok) {
        return [&, Ok](QWidget* d) {
            if (auto* p = dialogAs<TPrnPromptFrm>(d)) {
                boxShown = !p->ChkApplySettings->isHidden();
                boxMarked = p->ChkApplySettings->isChecked();
                warningShown = !p->Label2->isHidden();
                (Ok ? p->OKBtn : p->CancelBtn)->click();
            }
        };
    };

    {
        // The handlers stand in the order of the dialogs: the platform's dialog first, then the
        // prompt that its changed queue brings up.
        TAnswers answers{chooseSecond, prompt(false)};
        w.PrintBtnClick(1);
        EXPECT_TRUE(answers.AllAnswered());
    }
    EXPECT_TRUE(boxShown);
    EXPECT_TRUE(boxMarked);
    EXPECT_FALSE(warningShown);
    // The dialog had already been accepted with the second queue, so Cancel on the prompt has to
    // bring back the first one together with its options.
    EXPECT_EQ(rtl::Printer().PrinterName(), queue);
    EXPECT_EQ(rtl::Printer().JobOptions(), options);
    EXPECT_EQ(w.Report().PageFileName(), pageFile);
    EXPECT_EQ(savedJobs(), before);

    // Taken between the two rounds, so that the one new id on this queue belongs to the round
    // ended with OK.
    const QList<int> secondBefore = queueJobIds(second.Name());
    {
        TAnswers answers{chooseSecond, prompt(true)};
        w.PrintBtnClick(1);
        EXPECT_TRUE(answers.AllAnswered());
    }
    EXPECT_TRUE(w.FPrinterChanged);
    EXPECT_EQ(rtl::Printer().PrinterName(), second.Name());
    // Formatted again into a new page file, the print captions naming the queue.
    EXPECT_NE(w.Report().PageFileName(), pageFile);
    EXPECT_EQ(w.Report().PageCount, 10);
    EXPECT_EQ(w.NPrintQuick->text(), QStringLiteral("Print (%1)").arg(second.Name()));
    EXPECT_EQ(w.PrintBtn->Hint(), QStringLiteral("Print (%1)").arg(second.Name()));
    // The list from before both rounds still serves, because the cancelled round was shown to add
    // no job.
    const QString job = newSavedJob(before);
    ASSERT_FALSE(job.isEmpty()) << "the device received no job";
    // pdfinfo writes the size as width, "x", height and "pts". The two captures take the numbers
    // and leave out the name of the paper that may follow.
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("([\\d.]+) x ([\\d.]+) pts")).match(pdfinfoField(job, "Page size"));
    ASSERT_TRUE(size.hasMatch()) << qPrintable(pdfinfoField(job, "Page size"));
    // A5 is 148 x 210 mm, which is 419.5 x 595.3 points. The tolerance of 0.6 also accepts a size
    // rounded to whole points, 420 x 595.
    EXPECT_NEAR(size.captured(1).toDouble(), 419.5, 0.6);
    EXPECT_NEAR(size.captured(2).toDouble(), 595.3, 0.6);
    const QHash<QString, QString> attributes = jobAttributes(newJobId(second.Name(), secondBefore));
    EXPECT_EQ(attributes.value(QStringLiteral("media")), QStringLiteral("A5"));
    // The report's "Upper Tray" arrives as the queue's choice Upper, and dpmVert as printing on
    // both sides along the long edge.
    EXPECT_EQ(attributes.value(QStringLiteral("InputSlot")), QStringLiteral("Upper"));
    EXPECT_EQ(attributes.value(QStringLiteral("sides")), QStringLiteral("two-sided-long-edge"));
    EXPECT_EQ(queueJobIds(queue), firstBefore);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'|'));
}

// After the report was formatted again for another queue, every page means every page
// it has now; pages the person typed stay those pages.
TEST_F(PreviewFrmPrint, AChangeOfQueuePrintsAllPagesAsFormattedForItOrThePagesTyped)
{
    const TTestQueue small(queueNamed("small"), QStringLiteral("printing/tallyra-test.ppd"));
    ASSERT_TRUE(small.Made());
    // The report is opened without a paper of its own, so the default of the queue decides how
    // many rows fit on a page.
    ASSERT_TRUE(setDefaultPaper(small.Name(), QStringLiteral("A5")));
    open(flowingReport(40), 4);
    TPreviewFrm& w = *window;
    // The cases build on each other and must keep their order: the first leaves the window on the
    // A5 queue, and the second changes back from there. Each is thus a change of queue that brings
    // up the prompt.
    const struct {
        const char* name;
        QString to;
        int first, last;
        QString paper;    // what the job's pages measure, in points
        int pages;        // of the report formatted for the queue
        QString printed;  // the pages' first rows
    } cases[] = {
        // Eight rows fit an A5 page and twelve an A4 page.
        {"every page, onto A5", small.Name(), 0, 0, QStringLiteral("420 x 595"), 5,
         QStringLiteral("Row 1|Row 9|Row 17|Row 25|Row 33")},
        {"pages 2 to 3, back onto A4", queue, 2, 3, QStringLiteral("595 x 842"), 4, QStringLiteral("Row 13|Row 25")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = savedJobs();
        {
            TAnswers answers{printOn(c.to, c.first, c.last), formatAgain};
            w.PrintBtnClick(1);
            EXPECT_TRUE(answers.AllAnswered());
        }
        EXPECT_EQ(rtl::Printer().PrinterName(), c.to);
        EXPECT_EQ(w.Report().PageCount, c.pages);
        const QString job = newSavedJob(before);
        ASSERT_FALSE(job.isEmpty()) << "the device received no job";
        // Typed pages count from first to last, so 2 to 3 gives 3 - 2 + 1 = 2. Otherwise the job
        // must have all pages of the new formatting, five on A5, and not the four it had when the
        // dialog came up.
        EXPECT_EQ(pdfinfoField(job, "Pages"), QString::number(c.first > 0 ? c.last - c.first + 1 : c.pages));
        EXPECT_TRUE(pdfinfoField(job, "Page size").startsWith(c.paper)) << qPrintable(pdfinfoField(job, "Page size"));
        QStringList firstRows;
        // The text up to the first " Row " is the first row: "Row 9 Row 10 Row 11" gives "Row 9".
        // The blank in front of the separator keeps the beginning of the page from matching.
        for (const QString& page : pdfPages(job).split(u'|'))
            firstRows << page.section(QStringLiteral(" Row "), 0, 0);
        EXPECT_EQ(firstRows.join(u'|'), c.printed);
    }
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'|'));
}

// A queue added while the window is open is found when the print dialog names it: the
// prompt offers the report's settings for it, the job goes there on its paper, and the
// print command names it.
TEST_F(PreviewFrmPrint, AQueueAddedAfterTheStartReceivesTheJobOnItsPaper)
{
    // The window is opened before the queue is made, the reverse of the other tests, so that the
    // printer list does not know the queue yet.
    open(report());
    TPreviewFrm& w = *window;
    const TTestQueue later(queueNamed("later"), QStringLiteral("printing/tallyra-test.ppd"));
    ASSERT_TRUE(later.Made());
    // A paper other than the A4 of the test queue, so that the page size of the job shows which
    // queue it was formatted for.
    ASSERT_TRUE(setDefaultPaper(later.Name(), QStringLiteral("Letter")));
    // Checks the starting point: if the list already had the queue, the test would pass without a
    // late queue being looked up at all.
    ASSERT_FALSE(rtl::Printer().Printers().contains(later.Name()));
    const QStringList before = savedJobs();
    const QList<int> firstBefore = queueJobIds(queue);
    bool boxShown = false;
    {
        TAnswers answers{printOn(later.Name()), [&boxShown](QWidget* d) {
                             if (auto* p = dialogAs<TPrnPromptFrm>(d)) {
                                 boxShown = !p->ChkApplySettings->isHidden() && p->ChkApplySettings->isChecked();
                                 p->OKBtn->click();
                             }
                         }};
        w.PrintBtnClick(1);
        EXPECT_TRUE(answers.AllAnswered());
    }
    EXPECT_TRUE(boxShown);
    EXPECT_EQ(rtl::Printer().PrinterName(), later.Name());
    EXPECT_EQ(w.NPrintQuick->text(), QStringLiteral("Print (%1)").arg(later.Name()));
    EXPECT_EQ(w.PrintBtn->Hint(), QStringLiteral("Print (%1)").arg(later.Name()));
    const QString job = newSavedJob(before);
    ASSERT_FALSE(job.isEmpty()) << "the device received no job";
    EXPECT_EQ(pdfinfoField(job, "Pages"), QStringLiteral("10"));
    // Letter is 8.5 x 11 inches, which at 72 points an inch is 612 x 792.
    EXPECT_TRUE(pdfinfoField(job, "Page size").startsWith(QStringLiteral("612 x 792")))
        << qPrintable(pdfinfoField(job, "Page size"));
    const QList<int> laterJobs = queueJobIds(later.Name());
    // The queue was made in this test, so its whole list of jobs must be the one just sent and no
    // list from before is needed.
    ASSERT_EQ(laterJobs.size(), 1);
    EXPECT_EQ(jobAttributes(laterJobs.first()).value(QStringLiteral("media")), QStringLiteral("Letter"));
    EXPECT_EQ(queueJobIds(queue), firstBefore);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'|'));
}

// Formatting for another queue closes the report as closing does: refreshing by timer
// stops, and the window shows it stopped.
TEST_F(PreviewFrmPrint, AChangeOfQueueStopsRefreshingByTimer)
{
    const TTestQueue other(queueNamed("other"), QStringLiteral("printing/tallyra-test.ppd"));
    ASSERT_TRUE(other.Made());
    open(report());
    TPreviewFrm& w = *window;
    {
        TAnswers answers{[](QWidget* d) {
            if (auto* entry = dialogAs<TEnterFrm>(d)) {
                entry->Edit1->setText(QStringLiteral("600"));
                entry->OKBtn->click();
            }
        }};
        w.NRefreshByTimer->trigger();
        EXPECT_TRUE(answers.AllAnswered());
    }
    // Both must hold before the queue is changed. Otherwise the checks that refreshing has stopped
    // would pass for a timer that never ran.
    ASSERT_TRUE(w.Timer1->isActive());
    ASSERT_TRUE(w.RefreshBtn->Down());
    {
        TAnswers answers{printOn(other.Name()), formatAgain};
        w.PrintBtnClick(1);
        EXPECT_TRUE(answers.AllAnswered());
    }
    EXPECT_EQ(rtl::Printer().PrinterName(), other.Name());
    // The timer, the menu item and the button each carry the state, so all three are checked. A
    // stopped timer with the button still down would mislead the person at the window.
    EXPECT_FALSE(w.Timer1->isActive());
    EXPECT_FALSE(w.NRefreshByTimer->isChecked());
    EXPECT_FALSE(w.RefreshBtn->Down());
    EXPECT_EQ(w.RefreshBtn->GroupIndex(), 0);
    // Refreshing once works as before.
    EXPECT_TRUE(w.RefreshBtn->isEnabled());
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'|'));
}

// The same command as for a queue, but the dialog is pointed at a file: the scheduler must get no
// job, and the printer object must stay on its queue.
TEST_F(PreviewFrmPrint, ThePlatformDialogPrintsIntoAFile)
{
    open(report());
    const QList<int> before = queueJobIds(queue);
    const QString file = home.filePath(QStringLiteral("into file.pdf"));
    TAnswers answers{[&file](QWidget* d) {
        if (auto* dialog = dialogAs<QPrintDialog>(d)) {
            auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
            // Qt puts printing into a file last in the list, after the queues. Taking it by
            // position avoids its text, which depends on the language.
            printers->setCurrentIndex(printers->count() - 1);
            dialog->findChild<QLineEdit*>(QStringLiteral("filename"))->setText(file);
            dialog->accept();
        }
    }};
    window->PrintBtnClick(1);
    EXPECT_TRUE(answers.AllAnswered());
    EXPECT_EQ(pdfinfoField(file, "Pages"), QStringLiteral("10"));
    EXPECT_EQ(pdfPages(file), pageLabels(1, 10));
    EXPECT_EQ(queueJobIds(queue), before);
    EXPECT_EQ(rtl::Printer().PrinterName(), queue);
}

// Argument 2 of PrintBtnClick brings up the program's own dialog of pages and copies. It is
// answered once on a queue that makes copies and once on one that does not.
TEST_F(PreviewFrmPrint, ThePrintDialogOffersWhatTheQueueDoes)
{
    const TTestQueue basic(QStringLiteral("tly-basic-%1").arg(QCoreApplication::applicationPid()),
                           QStringLiteral("printing/tallyra-basic.ppd"));
    ASSERT_TRUE(basic.Made());
    open(report());
    TPreviewFrm& w = *window;
    // What the dialog showed when it came up. The second round overwrites it, so each round is
    // checked before the next one starts.
    struct TShown {
        QString printer;
        bool copies = false;
        bool collate = false;
    } shown;
    const auto answer = [&shown](const char* first, const char* last, const char* copies, bool collate) {
        return [&shown, first, last, copies, collate](QWidget* d) {
            if (auto* dialog = dialogAs<TPrnFrm>(d)) {
                // Read before the handler changes anything, since choosing a page range or copies
                // could alter which boxes are enabled.
                shown = {dialog->Label4->text(), dialog->Edit3->isEnabled(), dialog->CollateCheck->isEnabled()};
                dialog->RBtn3->setChecked(true);
                dialog->Edit1->setText(QString::fromLatin1(first));
                dialog->Edit2->setText(QString::fromLatin1(last));
                dialog->Edit3->setText(QString::fromLatin1(copies));
                dialog->CollateCheck->setChecked(collate);
                dialog->OKBtn->click();
            }
        };
    };
    QStringList before = savedJobs();
    {
        TAnswers answers{answer("3", "4", "2", true)};
        w.PrintBtnClick(2);
        EXPECT_TRUE(answers.AllAnswered());
    }
    EXPECT_EQ(shown.printer, queue);
    EXPECT_TRUE(shown.copies);
    EXPECT_TRUE(shown.collate);
    QString job = newSavedJob(before);
    ASSERT_FALSE(job.isEmpty()) << "the device received no job";
    EXPECT_EQ(pdfPages(job), pageLabels(3, 4));
    QHash<QString, QString> attributes = jobAttributes(rtl::Printer().LastJobId());
    EXPECT_EQ(attributes.value(QStringLiteral("copies")), QStringLiteral("2"));
    EXPECT_EQ(attributes.value(QStringLiteral("collate")), QStringLiteral("true"));

    // A queue that makes one copy only: copies and collation are not offered, and not sent.
    rtl::Printer().SetPrinterIndex(int(rtl::Printer().Printers().indexOf(basic.Name())));
    before = savedJobs();
    {
        TAnswers answers{answer("5", "", "3", true)};
        // An empty last page prints the first one alone, here page 5. The handler also writes 3
        // copies and sets the collation in the disabled boxes, so the job shows whether those
        // values are ignored.
        w.PrintBtnClick(2);
        EXPECT_TRUE(answers.AllAnswered());
    }
    EXPECT_EQ(shown.printer, basic.Name());
    EXPECT_FALSE(shown.copies);
    EXPECT_FALSE(shown.collate);
    job = newSavedJob(before);
    ASSERT_FALSE(job.isEmpty()) << "the device received no job";
    EXPECT_EQ(pdfPages(job), pageLabels(5, 5));
    attributes = jobAttributes(rtl::Printer().LastJobId());
    // One copy without collation reaches the scheduler, although the boxes held 3 and a set mark.
    EXPECT_EQ(attributes.value(QStringLiteral("copies")), QStringLiteral("1"));
    EXPECT_EQ(attributes.value(QStringLiteral("collate")), QStringLiteral("false"));
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'|'));
}

// Esc is pressed from a timer while the print loop handles events. The job must end without
// reaching the scheduler, and the window and printer must be as they were.
TEST_F(PreviewFrmPrint, EscStopsTheJobBeforeAnythingIsSent)
{
    open(report());
    TPreviewFrm& w = *window;
    const QStringList before = savedJobs();
    const QList<int> ids = queueJobIds(queue);
    // The job's settings are what must not change.
    const auto settings = [] { return rtl::Printer().JobOptions(); };
    const QStringList options = settings();
    QString shownWhileEnding;
    bool pressed = false;
    QTimer esc;
    QObject::connect(&esc, &QTimer::timeout, [&] {
        // 30 is the share after the third of ten pages, so the key comes in the middle of the job
        // with pages both done and still to do.
        if (pressed || w.ProgressValue != 30)
            return;
        // Set before the key is sent, because handling the key may run events, and with them this
        // timer, once more.
        pressed = true;
        QTest::keyClick(&w, Qt::Key_Escape);
        // Read at once: the message is cleared by the time PrintBtnClick returns, as the check
        // further down expects.
        shownWhileEnding = w.StatusBar->PanelText(0);
        EXPECT_EQ(w.ProgressValue, 0);
    });
    esc.start(0);
    w.PrintBtnClick(0);
    esc.stop();
    ASSERT_TRUE(pressed);
    EXPECT_EQ(shownWhileEnding, QStringLiteral("Printing canceled by user"));
    EXPECT_FALSE(rtl::Printer().Printing());
    // No id was added to the queue, so the job was dropped before it was handed over, not
    // cancelled at the scheduler afterwards.
    EXPECT_EQ(queueJobIds(queue), ids);
    EXPECT_EQ(savedJobs(), before);
    // Afterwards the status bar and the printer are as before.
    EXPECT_EQ(w.StatusBar->PanelText(0), QString());
    EXPECT_TRUE(w.StatusBar->isEnabled());
    EXPECT_EQ(rtl::Printer().PrinterName(), queue);
    EXPECT_EQ(settings(), options);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'|'));
}

// Like the test of Esc, but the timer tries every print command and then closes the window while
// the print loop is still on the stack.
TEST_F(PreviewFrmPrint, WhileAJobRunsPrintWaitsAndTheCloseBoxStopsItThenClosesTheWindow)
{
    open(report());
    TPreviewFrm& w = *window;
    const QStringList before = savedJobs();
    const QList<int> ids = queueJobIds(queue);
    // Starts as true, so the check below holds only if close() was called and refused.
    bool closed = true;
    bool pressed = false;
    QTimer close;
    QObject::connect(&close, &QTimer::timeout, [&] {
        if (pressed || w.ProgressValue != 30)
            return;
        pressed = true;
        // The print commands do nothing while the job runs: no second job starts.
        w.PrintBtn->click();
        w.NPrintQuick->trigger();
        // If this were not ignored, a modal dialog would come up, and no TAnswers waits here to
        // close it.
        w.PrintBtnClick(2);
        // The window may not go while PrintBtnClick is still running in it. So close() is refused
        // for now, the job is stopped, and the window closes later from the event loop.
        closed = w.close();
    });
    close.start(0);
    w.PrintBtnClick(0);
    close.stop();
    ASSERT_TRUE(pressed);
    // The close box waited for the job, which it stopped: nothing was sent.
    EXPECT_FALSE(closed);
    EXPECT_FALSE(rtl::Printer().Printing());
    EXPECT_EQ(queueJobIds(queue), ids);
    EXPECT_EQ(savedJobs(), before);
    EXPECT_TRUE(w.StatusBar->isEnabled());
    // Then the window goes.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // The window is closed but the object still belongs to the fixture, so the reference stays
    // valid until TearDown.
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'|'));
}

// The report names a queue that does not exist and asks for a selection. The chooser comes up when
// the report is opened, and again when the print dialog of pages and copies is asked for.
TEST_F(PreviewFrmPrint, AMissingQueueOffersTheSchedulersQueues)
{
    TWindowPrompts prompts;
    SetRunPrompts(&prompts);
    QStringList offered;
    QString prompt;
    // Makes a handler that notes the prompt and the offered queues, selects the test queue by its
    // name, and then presses OK or Cancel.
    const auto choose = [&](bool Ok) {
        return [&, Ok](QWidget* d) {
            if (auto* chooser = dialogAs<TFileFrm>(d)) {
                prompt = chooser->Label1->text();
                QStringList items;
                for (int i = 0; i < chooser->FileEdit->count(); ++i)
                    items << chooser->FileEdit->itemText(i);
                offered << items.join(u',');
                chooser->FileEdit->setCurrentIndex(int(items.indexOf(TTestQueue::queueOfTests())));
                (Ok ? chooser->OkBtn : chooser->CancelBtn)->click();
            }
        };
    };
    {
        // The answers are set up before open(), because the chooser already comes up while the
        // report is being opened.
        TAnswers answers{choose(true)};
        open(report("    SelectPrinter = True\n    PrinterName = 'tly-missing'\n"));
        EXPECT_TRUE(answers.AllAnswered());
    }
    {
        // The print dialog of pages and copies selects the report's printer first; Cancel
        // ends the command silently.
        TAnswers answers{choose(false)};
        window->NPrintOld->trigger();
        EXPECT_TRUE(answers.AllAnswered());
    }
    // lpstat -e names the queues one to a line. Both lists are sorted before they are compared, so
    // the order of the offer does not matter.
    QStringList scheduler = tlytest::runProgram(tool("lpstat"), {QStringLiteral("-e")}).split(u'\n', Qt::SkipEmptyParts);
    scheduler.sort();
    // Two entries mean that the chooser came up both times. The selection made at opening does not
    // replace the missing name in the report, so the second command asks again.
    ASSERT_EQ(offered.size(), 2);
    for (const QString& list : offered) {
        QStringList items = list.split(u',');
        items.sort();
        EXPECT_EQ(items, scheduler);
    }
    EXPECT_EQ(prompt, QStringLiteral("Printer tly-missing not found. Select the printer from the list:"));
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'|'));
}

// Argument 3 of PrintBtnClick asks for a printer file and sends it on. The device must get the
// same bytes, with no conversion on the way.
TEST_F(PreviewFrmPrint, APrinterFileGoesToTheDeviceAsItIs)
{
    open(report());
    const QString file = home.filePath(QStringLiteral("printed.prn"));
    // The carriage return with line feed would show a conversion of line ends, and the closing
    // sequence after the long middle part would show a file that was cut off.
    tlytest::writeFile(file, QByteArray("\x1b%-12345X@PJL\r\n%!PS\n") + QByteArray(70000, '\x7f') + "\x1b%-12345X");
    const QStringList before = savedJobs();
    QString label;
    TAnswers answers{[&](QWidget* d) {
        if (auto* chooser = dialogAs<TFileFrm>(d)) {
            label = chooser->Label1->text();
            chooser->FileEdit->setEditText(file);
            chooser->OkBtn->click();
        }
    }};
    window->PrintBtnClick(3);
    EXPECT_TRUE(answers.AllAnswered());
    EXPECT_EQ(label, QStringLiteral("Specify a PRN file, to which report was printed:"));
    const QString job = newSavedJob(before);
    ASSERT_FALSE(job.isEmpty()) << "the device received no job";
    int status = -1;
    // cmp ends with 0 only when the two files are the same byte for byte.
    tlytest::runProgram(tool("cmp"), {file, job}, &status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'|'));
}

// The settings window is read on two queues, and on the second after the orientation and paper
// were changed, so it must show the state of the printer object and not that of the report.
TEST_F(PreviewFrmPrint, PrinterSettingsShowTheCurrentPrinter)
{
    const TTestQueue basic(QStringLiteral("tly-basic-%1").arg(QCoreApplication::applicationPid()),
                           QStringLiteral("printing/tallyra-basic.ppd"));
    ASSERT_TRUE(basic.Made());
    open(report());
    QStringList values;
    // Collects the five values in the order printer, paper with size, orientation, tray and duplex
    // mode, then leaves by Cancel so that reading changes nothing.
    const auto read = [&values](QWidget* d) {
        if (auto* s = dialogAs<TPrnSettingsFrm>(d)) {
            values = QStringList{s->Label2->text(), s->Label4->text(), s->Label6->text(), s->Label8->text(),
                                 s->Label10->text()};
            s->CancelBtn->click();
        }
    };
    const rtl::TPrinter& printer = rtl::Printer();
    // Built from the first queue's page size, before the printer is switched below, and used for
    // that queue's check alone.
    const QString size = QStringLiteral(" (%1 x %2 pixels)").arg(printer.PageWidth()).arg(printer.PageHeight());
    {
        TAnswers answers{read};
        window->NCheckPrnSettings->trigger();
        EXPECT_TRUE(answers.AllAnswered());
    }
    EXPECT_EQ(values, QStringList({queue, QStringLiteral("A4") + size, QStringLiteral("Portrait"),
                                   QStringLiteral("Lower Tray"), QStringLiteral("Simplex")}));
    // A4 at 300 dots an inch within the queue's margins.
    EXPECT_EQ(size, QStringLiteral(" (2380 x 3358 pixels)"));

    rtl::Printer().SetPrinterIndex(int(rtl::Printer().Printers().indexOf(basic.Name())));
    rtl::Printer().SetOrientation(rtl::TPrinterOrientation::poLandscape);
    // The paper is chosen by its number, and the check below expects the name that the queue gives
    // it.
    SetPrinterPaper(11);
    {
        TAnswers answers{read};
        window->NCheckPrnSettingsClick();
        EXPECT_TRUE(answers.AllAnswered());
    }
    EXPECT_EQ(values.value(0), basic.Name());
    // Compared up to the bracket, because the pixel size behind it depends on the margins and
    // resolution of this queue.
    EXPECT_TRUE(values.value(1).startsWith(QStringLiteral("A5 Small Sheet ("))) << qPrintable(values.value(1));
    EXPECT_EQ(values.value(2), QStringLiteral("Landscape"));
    EXPECT_EQ(values.value(4), QStringLiteral("This function is not supported by the printer"));
}

} // namespace

// The duplex printing chosen in the platform's dialog reaches the job (the test queue
// prints on both sides); the dialog offers no colour mode, which the report's own
// drawing decides.
TEST_F(PreviewFrmPrint, ThePlatformDialogsDuplexChoiceReachesTheJobAndNoColourModeIsOffered)
{
    REQUIRE_TOOL("ipptool");
    open(report());
    // The one-sided case comes last, after both kinds of duplex printing, so it also shows that an
    // earlier choice does not stay with the printer.
    const struct {
        const char* button;
        const char* sides;
    } cases[] = {
        {"duplexLong", "two-sided-long-edge"},
        {"duplexShort", "two-sided-short-edge"},
        {"noDuplex", "one-sided"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        const QStringList before = savedJobs();
        TAnswers answers{[&](QWidget* d) {
            auto* dialog = dialogAs<QPrintDialog>(d);
            if (!dialog)
                return;
            auto* colorMode = dialog->findChild<QWidget*>(QStringLiteral("colorMode"));
            EXPECT_TRUE(colorMode && colorMode->isHidden());
            auto* button = dialog->findChild<QRadioButton*>(QString::fromLatin1(c.button));
            ASSERT_TRUE(button && button->isEnabled());
            button->setChecked(true);
            dialog->accept();
        }};
        window->PrintBtnClick(1);
        EXPECT_TRUE(answers.AllAnswered());
        // The job must have reached the device before its attributes are read, so that the last
        // job id is that of this case.
        ASSERT_FALSE(newSavedJob(before).isEmpty()) << "the device received no job";
        EXPECT_EQ(jobAttributes(rtl::Printer().LastJobId()).value(QStringLiteral("sides")), QString::fromLatin1(c.sides));
    }
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'|'));
}
