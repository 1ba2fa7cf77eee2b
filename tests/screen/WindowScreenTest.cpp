// tlyview as a person sees it, on the one Xvfb display the test command starts
// (TLY_TEST_DISPLAY): xdotool moves the mouse, clicks and types, ImageMagick's import
// takes the window's pixels and compare counts the ones that differ from the engine's
// own page pictures (xrprobe DrawPage), xclip reads the clipboard, and a stub xdg-open
// first on the path logs the links the window opens. The tests take the display one
// at a time (ctest's lock), since a window above another would be in its picture.

#include "support/GuiTestApplication.h"
#include "support/OutsideTools.h"
#include "support/SecretsInCore.h"
#include "support/TestSupport.h"
#include "xrreport/engine/XRReport.h"
#include "xrreport/model/xrDataOptions.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <iostream>
#include <sys/mount.h>
#include <unistd.h>

namespace {

QString tlyview()
{
    return tlytest::programFolder() + QStringLiteral("/tlyview");
}

// Where the page lies in the window's client area: below the 37-pixel tool bar,
// inside the scroll box's one-pixel frame; the zoomed picture 6 pixels further in.
constexpr int PageLeft = 1;
constexpr int PageTop = 38;
const QRect FullPage(PageLeft, PageTop, 794, 1123);
// Tool buttons, in the window's coordinates.
const QPoint SaveButton(252, 18);
const QPoint CopyButton(286, 18);
const QPoint PrintDropDown(340, 18);
const QPoint SizeButton(370, 18);
const QPoint EdgeButton(422, 18);
const QPoint FindButton(478, 18);

class WindowScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        Display = qEnvironmentVariable("TLY_TEST_DISPLAY");
        if (Display.isEmpty())
            FAIL() << "no display: the test command starts Xvfb and sets TLY_TEST_DISPLAY";
        for (const char* Name : {"xdotool", "import", "compare", "convert", "xclip", "xwininfo"})
            if (tool(Name).isEmpty())
                TLY_CHECKER_MISSING(Name);
        ASSERT_TRUE(Home.isValid());
        for (const char* Folder : {"config/Tallyra Works/Tallyra Viewer", "tmp", "runtime", "bin"})
            QDir(Home.path()).mkpath(QString::fromLatin1(Folder));
        QFile::setPermissions(Home.filePath(QStringLiteral("runtime")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // The whole page shows in the window.
        writeFile(QStringLiteral("config/Tallyra Works/Tallyra Viewer/6.ini"),
                  "[Placement]\nRPreviewLeft=10\nRPreviewTop=10\nRPreviewRight=850\nRPreviewBottom=1230\n");
        Log = Home.filePath(QStringLiteral("opened.log"));
        writeFile(QStringLiteral("bin/xdg-open"),
                  "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + Log.toUtf8() + "'; done\n");
        QFile::setPermissions(Home.filePath(QStringLiteral("bin/xdg-open")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        Report = Home.filePath(QStringLiteral("links.srq"));
        ASSERT_EQ(tlytest::runProbe(QStringLiteral("FormatPages"),
                                    {tlytest::fixturePath(QStringLiteral("viewer/links.drq")) + QStringLiteral("\t\t") + Report}),
                  QStringList{QStringLiteral("1\t0")});
    }

    void TearDown() override
    {
        if (Viewer.state() != QProcess::NotRunning) {
            Viewer.kill();
            Viewer.waitForFinished(10000);
        }
    }

    void writeFile(const QString& Relative, const QByteArray& Bytes)
    {
        QFile F(Home.filePath(Relative));
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        F.write(Bytes);
    }

    QProcessEnvironment environment(bool WithPrinter) const
    {
        QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
        Env.insert(QStringLiteral("DISPLAY"), Display);
        Env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        Env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        Env.remove(QStringLiteral("BROWSER"));
        Env.remove(QStringLiteral("DEFAULT_BROWSER"));
        Env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1"));
        Env.insert(QStringLiteral("XDG_CONFIG_HOME"), Home.filePath(QStringLiteral("config")));
        Env.insert(QStringLiteral("XDG_RUNTIME_DIR"), Home.filePath(QStringLiteral("runtime")));
        Env.insert(QStringLiteral("TMPDIR"), Home.filePath(QStringLiteral("tmp")));
        Env.insert(QStringLiteral("PATH"), Home.filePath(QStringLiteral("bin")) + QLatin1Char(':') + Env.value(QStringLiteral("PATH")));
        // Without a printer the page is A4 at 794 x 1123, as xrprobe draws it.
        if (!WithPrinter)
            Env.remove(QStringLiteral("CUPS_SERVER"));
        return Env;
    }

    // A program on the display; its standard output.
    QString x(const QString& Program, const QStringList& Arguments, int* Status = nullptr)
    {
        QProcess P;
        P.setProcessEnvironment(environment(false));
        P.start(tool(Program.toLatin1().constData()), Arguments);
        P.waitForFinished(20000);
        if (Status)
            *Status = P.exitStatus() == QProcess::NormalExit ? P.exitCode() : -1;
        return QString::fromUtf8(P.readAllStandardOutput()) + QString::fromUtf8(P.readAllStandardError());
    }

    // The visible windows of the viewer: title and id, in the order X lists them. A
    // viewer started under another program (a debugger) is not the process started: every
    // window of the display is then its, as the tests take the display one at a time.
    QList<QPair<QString, QString>> windows()
    {
        QList<QPair<QString, QString>> Found;
        QStringList Search{QStringLiteral("search"), QStringLiteral("--onlyvisible")};
        if (Viewer.program() == tlyview())
            Search << QStringLiteral("--pid") << QString::number(Viewer.processId());
        else
            Search << QStringLiteral("--name") << QString();
        const QString Ids = x(QStringLiteral("xdotool"), Search);
        for (const QString& Line : Ids.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QString Id = Line.trimmed();
            if (!Id.toLongLong())
                continue;
            Found.append({x(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), Id}).trimmed(), Id});
        }
        return Found;
    }

    QString windowTitled(const QString& Title, const QString& Except)
    {
        for (const auto& [Name, Id] : windows())
            if (Name == Title && Id != Except)
                return Id;
        return {};
    }

    // Waits for a window of that title (other than Except); its id. A sanitized start
    // on a loaded machine may take half a minute.
    QString waitForWindow(const QString& Title, const QString& Except = {})
    {
        QElapsedTimer Clock;
        Clock.start();
        while (Clock.elapsed() < 60000) {
            const QString Id = windowTitled(Title, Except);
            if (!Id.isEmpty() || !viewerRunsAfterPause())
                return Id;
        }
        return {};
    }

    // Waits a tenth of a second for the viewer to end; false once it has ended. QProcess
    // learns of the end only while it waits, so its state read after a sleep goes stale.
    bool viewerRunsAfterPause()
    {
        return Viewer.state() != QProcess::NotRunning && !Viewer.waitForFinished(100);
    }

    bool windowGone(const QString& Id)
    {
        QElapsedTimer Clock;
        Clock.start();
        while (Clock.elapsed() < 30000) {
            bool Shown = false;
            for (const auto& Window : windows())
                Shown |= Window.second == Id;
            if (!Shown)
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    // Starts tlyview (under Wrapper, a command its path and arguments follow, when not
    // empty) with its output in files of the test's folder: a pipe nobody reads would stop
    // the program once it filled.
    void launch(const QStringList& Arguments, bool WithPrinter = false, const QStringList& Wrapper = {})
    {
        Viewer.setProcessEnvironment(environment(WithPrinter));
        Viewer.setStandardOutputFile(Home.filePath(QStringLiteral("viewer.out")));
        Viewer.setStandardErrorFile(Home.filePath(QStringLiteral("viewer.err")));
        if (Wrapper.isEmpty())
            Viewer.start(tlyview(), Arguments);
        else
            Viewer.start(Wrapper.first(), Wrapper.mid(1) + QStringList{tlyview()} + Arguments);
    }

    // Starts tlyview (see launch); the id of its first window titled Title.
    QString launchUntilWindow(const QString& Title, const QStringList& Arguments, bool WithPrinter = false,
                              const QStringList& Wrapper = {})
    {
        launch(Arguments, WithPrinter, Wrapper);
        if (!Viewer.waitForStarted(20000))
            return {};
        return waitForWindow(Title);
    }

    // Starts tlyview; the main window's id once its title names the report.
    QString start(const QStringList& Arguments, bool WithPrinter = false)
    {
        return launchUntilWindow(Arguments.isEmpty() ? QStringLiteral("Tallyra Viewer")
                                                     : Arguments.first() + QStringLiteral(" - Tallyra Viewer"),
                                 Arguments, WithPrinter);
    }

    QString viewerOutput(const char* Name) const
    {
        QFile F(Home.filePath(QString::fromLatin1(Name)));
        return F.open(QIODevice::ReadOnly) ? QString::fromUtf8(F.readAll()) : QStringLiteral("(none)");
    }

    // What the display and the viewer showed, for a test that did not find its window:
    // every mapped window with its title, process and place, whether tlyview still runs,
    // and what it wrote.
    QString seen()
    {
        QString Text = QStringLiteral("\ntlyview (pid %1): ").arg(Viewer.processId());
        if (!viewerRunsAfterPause())
            Text += QStringLiteral("ended, status %1, exit code %2").arg(Viewer.exitStatus()).arg(Viewer.exitCode());
        else
            Text += QStringLiteral("running");
        Text += QStringLiteral("\nmapped windows on %1:").arg(Display);
        const QString Ids = x(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                          QStringLiteral("--name"), QString()});
        for (const QString& Line : Ids.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QString Id = Line.trimmed();
            Text += QStringLiteral("\n  %1 \"%2\" pid %3 %4")
                        .arg(Id, x(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), Id}).trimmed(),
                             x(QStringLiteral("xdotool"), {QStringLiteral("getwindowpid"), Id}).trimmed(),
                             x(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), Id})
                                 .simplified());
        }
        Text += displayServerState();
        Text += QStringLiteral("\ntlyview's standard output:\n") + viewerOutput("viewer.out");
        Text += QStringLiteral("\ntlyview's standard error:\n") + viewerOutput("viewer.err");
        return Text;
    }

    // The display server's side: how many descriptors it holds (its listening sockets and
    // one per client, which a refused connection at its client limit would show) and the
    // end of its log.
    static QString displayServerState()
    {
        const QString Pid = qEnvironmentVariable("TLY_TEST_DISPLAY_PID");
        const QDir Descriptors(QStringLiteral("/proc/%1/fd").arg(Pid));
        QString Text = QStringLiteral("\nXvfb (pid %1): ").arg(Pid);
        Text += Pid.isEmpty() || !Descriptors.exists()
                    ? QStringLiteral("not running")
                    : QStringLiteral("%1 open descriptors").arg(Descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
        QFile Log(qEnvironmentVariable("TLY_TEST_DISPLAY_LOG"));
        if (Log.open(QIODevice::ReadOnly))
            Text += QStringLiteral("\nthe end of its log:\n") + QString::fromUtf8(Log.readAll().right(2000));
        return Text;
    }

    void click(const QString& Window, QPoint At, const QStringList& Held = {})
    {
        // No --sync: a move to where the pointer already is would wait for a motion that
        // never comes.
        QStringList Args{QStringLiteral("mousemove"), QStringLiteral("--window"), Window, QString::number(At.x()),
                         QString::number(At.y()), QStringLiteral("sleep"), QStringLiteral("0.1")};
        for (const QString& Key : Held)
            Args << QStringLiteral("keydown") << Key;
        Args << QStringLiteral("click") << QStringLiteral("1");
        for (const QString& Key : Held)
            Args << QStringLiteral("keyup") << Key;
        x(QStringLiteral("xdotool"), Args);
    }

    void typeKeys(const QStringList& Keys)
    {
        x(QStringLiteral("xdotool"), QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")} + Keys);
    }

    void keys(const QString& Window, const QStringList& Keys)
    {
        x(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), Window});
        typeKeys(Keys);
    }

    // Asks Condition again until it holds or the time is up; whether it held.
    template <typename F>
    static bool until(F Condition, int Milliseconds = 20000)
    {
        QElapsedTimer Clock;
        Clock.start();
        while (!Condition()) {
            if (Clock.elapsed() > Milliseconds)
                return false;
            QThread::msleep(100);
        }
        return true;
    }

    // The zoom chosen from the size button's drop-down by the keyboard, once the
    // drop-down is up: the listed zooms stand in the order 125, 100, 75, 50, 25, 10.
    void chooseZoom(const QString& Window, int Position)
    {
        chooseFromDropDown(Window, SizeButton, Position);
    }

    // Empties the clipboard (xclip takes it with nothing), so that what is read after
    // a copy is the copy.
    void clearClipboard()
    {
        QProcess P;
        P.setProcessEnvironment(environment(false));
        P.setStandardInputFile(QProcess::nullDevice());
        P.setStandardOutputFile(QProcess::nullDevice());
        P.setStandardErrorFile(QProcess::nullDevice());
        P.start(tool("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-i")});
        P.waitForFinished(20000);
    }

    // The clipboard's content of that type once it has one (empty when it never does).
    QByteArray clipboardOnceItHolds(const QString& Type)
    {
        QByteArray Content;
        until([&] {
            QProcess P;
            P.setProcessEnvironment(environment(false));
            P.start(tool("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"), Type,
                                    QStringLiteral("-o")});
            P.waitForFinished(20000);
            Content = P.exitCode() == 0 ? P.readAllStandardOutput() : QByteArray();
            return !Content.isEmpty();
        });
        return Content;
    }

    // The window's pixels in a PNG, cut to Area.
    QString capture(const QString& Window, const QRect& Area, const QString& Name)
    {
        const QString Whole = Home.filePath(Name + QStringLiteral("-window.png"));
        const QString Cut = Home.filePath(Name + QStringLiteral(".png"));
        x(QStringLiteral("import"), {QStringLiteral("-window"), Window, Whole});
        x(QStringLiteral("convert"), {Whole, QStringLiteral("-crop"),
                                      QStringLiteral("%1x%2+%3+%4").arg(Area.width()).arg(Area.height()).arg(Area.x()).arg(Area.y()),
                                      QStringLiteral("+repage"), Cut});
        return Cut;
    }

    // How many pixels differ (compare -metric AE); -1 when compare fails.
    long long differing(const QString& A, const QString& B)
    {
        const QString Out = x(QStringLiteral("compare"), {QStringLiteral("-metric"), QStringLiteral("AE"), A, B,
                                                          QStringLiteral("null:")});
        bool Ok = false;
        const long long Count = Out.trimmed().section(QLatin1Char(' '), 0, 0).toLongLong(&Ok);
        return Ok ? Count : -1;
    }

    // Captures until the page shows as expected (the window draws after it maps).
    long long pageDiffers(const QString& Window, const QRect& Area, const QString& Expected, const QString& Name)
    {
        long long Count = -1;
        QElapsedTimer Clock;
        Clock.start();
        do {
            Count = differing(capture(Window, Area, Name), Expected);
            if (Count == 0)
                break;
            QThread::msleep(200);
        } while (Clock.elapsed() < 20000);
        return Count;
    }

    QString enginePicture(int Zoom)
    {
        const QString Png = Home.filePath(QStringLiteral("engine%1.png").arg(Zoom));
        tlytest::runProbe(QStringLiteral("DrawPage"), {QStringLiteral("%1\t1\t%2\t%3").arg(Report).arg(Zoom).arg(Png)});
        return Png;
    }

    // The engine's picture with these rectangles negated by ImageMagick.
    QString negated(const QString& Png, const QList<QRect>& Rects, const QString& Name)
    {
        QStringList Args{Png, QStringLiteral("-alpha"), QStringLiteral("off")};
        for (const QRect& R : Rects)
            Args << QStringLiteral("-region")
                 << QStringLiteral("%1x%2+%3+%4").arg(R.width()).arg(R.height()).arg(R.x()).arg(R.y())
                 << QStringLiteral("-negate");
        const QString Out = Home.filePath(Name);
        Args << Out;
        x(QStringLiteral("convert"), Args);
        return Out;
    }

    // The example's database with that many orders, made by sqlite3 from its script.
    QString exampleDatabase(int Orders)
    {
        const QString Db = Home.filePath(QStringLiteral("sales-%1.sqlite").arg(Orders));
        return tlytest::makeExampleDatabase(Db, Orders) ? Db : QString();
    }

    // The example's template and the arguments that run it on Db.
    static QStringList example(const QString& Db, const QStringList& More = {})
    {
        return QStringList{tlytest::sourcePath(QStringLiteral("examples/sales.drq")),
                           QStringLiteral("/changedb=") + Db} + More;
    }

    // Sends the signal to tlyview and checks the end it makes of a run the signal stops:
    // by itself, with 3 and the signal's name said once (the leak checker may add its
    // summary after it).
    void expectStoppedBy(int Signal, const char* Name)
    {
        ::kill(pid_t(Viewer.processId()), Signal);
        ASSERT_TRUE(Viewer.waitForFinished(60000)) << seen().toStdString();
        EXPECT_EQ(Viewer.exitStatus(), QProcess::NormalExit) << "ended by the signal itself";
        EXPECT_EQ(Viewer.exitCode(), 3);
        const QString Said = viewerOutput("viewer.err");
        EXPECT_TRUE(Said.startsWith(QStringLiteral("Interrupted by signal %1\n").arg(QLatin1String(Name))))
            << seen().toStdString();
        EXPECT_EQ(Said.count(QStringLiteral("Interrupted")), 1);
    }

    // Shows the static report in a window with no run going, sends the signal and checks
    // that the program ends by itself with 0, as the close box ends it.
    void expectIdleWindowEndedBy(int Signal)
    {
        const QString W = start({Report});
        ASSERT_FALSE(W.isEmpty()) << seen().toStdString();
        ASSERT_EQ(pageDiffers(W, FullPage, enginePicture(100), QStringLiteral("shown")), 0);
        ::kill(pid_t(Viewer.processId()), Signal);
        ASSERT_TRUE(Viewer.waitForFinished(60000)) << seen().toStdString();
        EXPECT_EQ(Viewer.exitStatus(), QProcess::NormalExit) << "ended by the signal itself";
        EXPECT_EQ(Viewer.exitCode(), 0);
    }

    // Whether tlyview's standard error came to hold Text.
    bool saidOnStandardError(const QString& Text)
    {
        return until([&] { return viewerOutput("viewer.err").contains(Text); });
    }

    // Clicks a tool button with a drop-down until it drops down (it waits for a run to
    // end before it does, for at most Milliseconds), then chooses the item at Position
    // (0 the first), or none (Escape) for a Position below 0.
    void chooseFromDropDown(const QString& Window, QPoint Button, int Position, int Milliseconds = 20000)
    {
        QStringList Before;
        for (const auto& Shown : windows())
            Before << Shown.second;
        const auto dropped = [&] {
            for (const auto& Shown : windows())
                if (!Before.contains(Shown.second))
                    return true;
            return false;
        };
        ASSERT_TRUE(until(
            [&] {
                click(Window, Button);
                return until(dropped, 3000);
            },
            Milliseconds))
            << "no drop-down" << seen().toStdString();
        QStringList Keys;
        for (int i = 0; i <= Position; ++i)
            Keys << QStringLiteral("Down");
        typeKeys(Keys << (Position < 0 ? QStringLiteral("Escape") : QStringLiteral("Return")));
    }

    // The example on Db in the window, once its formatting is over (the export's menu
    // then drops down), the export options' last folder being Out: the window's id.
    QString formattedForExport(const QString& Db, const QDir& Out)
    {
        if (!Out.mkpath(QStringLiteral(".")))
            return {};
        writeFile(QStringLiteral("config/Tallyra Works/Tallyra Viewer/6.ini"),
                  "[Settings]\nLastExportFolder=" + Out.path().toUtf8() +
                      "/\n[Placement]\nRPreviewLeft=10\nRPreviewTop=10\nRPreviewRight=850\nRPreviewBottom=1230\n");
        const QString W = start(example(Db));
        if (!W.isEmpty())
            chooseFromDropDown(W, SaveButton, -1, 240000);
        return W;
    }

    // The export of the kind at Position in the tool bar's menu, its options taken as
    // they stand (the target in the last folder).
    void exportFromTheToolBar(const QString& Window, int Position)
    {
        chooseFromDropDown(Window, SaveButton, Position);
        const QString Options = waitForWindow(QStringLiteral("Export options"));
        ASSERT_FALSE(Options.isEmpty()) << seen().toStdString();
        keys(Options, {QStringLiteral("Return")});
    }

    // Where the highlight of a found text shows in the window: the rows whose longest
    // run of dark pixels is the highlight's Width (give or take a pixel), framed. Empty
    // when no row shows it.
    QRect highlight(const QString& Window, int Width, const QString& Name)
    {
        const QString Whole = Home.filePath(Name + QStringLiteral(".png"));
        x(QStringLiteral("import"), {QStringLiteral("-window"), Window, Whole});
        const QImage Shot(Whole);
        QRect Found;
        for (int y = PageTop; y < Shot.height(); ++y) {
            int Run = 0;
            for (int x = 0; x <= Shot.width(); ++x) {
                if (x < Shot.width() && qGray(Shot.pixel(x, y)) < 64) {
                    ++Run;
                    continue;
                }
                if (std::abs(Run - Width) <= 1)
                    Found |= QRect(x - Run, y, Run, 1);
                Run = 0;
            }
        }
        return Found;
    }

    // Shows the options of the print dialog Print ("Options >>", which stands in the same
    // place in every language; its letter may be another button's too), chooses "Pages"
    // and types Keys into its field; false when the options never showed.
    bool typePages(const QString& Print, const QStringList& Keys)
    {
        click(Print, QPoint(75, 159));
        const auto height = [&] {
            const QRegularExpressionMatch M = QRegularExpression(QStringLiteral("Height: (\\d+)"))
                                                  .match(x(QStringLiteral("xwininfo"), {QStringLiteral("-id"), Print}));
            return M.captured(1).toInt();
        };
        if (!until([&] { return height() > 300; }))
            return false;
        click(Print, QPoint(38, 271));
        click(Print, QPoint(166, 271));
        typeKeys(Keys);
        return true;
    }

    QString opened()
    {
        QFile F(Log);
        return F.open(QIODevice::ReadOnly) ? QString::fromUtf8(F.readAll()) : QString();
    }

    QTemporaryDir Home;
    QString Display;
    QString Report;
    QString Log;
    QProcess Viewer;
};

const QRect ZoomedPage(PageLeft + 6, PageTop + 6, 596, 842);

TEST_F(WindowScreen, PageShowsAsTheEngineDrawsItAtFullSizeAndAt75)
{
    const QString W = start({Report});
    ASSERT_FALSE(W.isEmpty()) << seen().toStdString();
    EXPECT_EQ(pageDiffers(W, FullPage, enginePicture(100), QStringLiteral("full")), 0);
    chooseZoom(W, 2);
    EXPECT_EQ(pageDiffers(W, ZoomedPage, enginePicture(75), QStringLiteral("zoomed")), 0);
}

TEST_F(WindowScreen, FindHitIsTheEnginesRectangleNegated)
{
    const QString W = start({Report});
    ASSERT_FALSE(W.isEmpty()) << seen().toStdString();
    const QString Engine = enginePicture(100);
    ASSERT_EQ(pageDiffers(W, FullPage, Engine, QStringLiteral("before")), 0);
    const QStringList Hit = tlytest::runProbe(QStringLiteral("PreviewFindTextStatic"),
                                              {QStringLiteral("%1\t1\t0\t0\tregion\tFalse\tFalse").arg(Report)});
    ASSERT_EQ(Hit.size(), 1);
    const QStringList E = Hit[0].split(QLatin1Char(','));
    ASSERT_EQ(E.size(), 4);
    const QRect R(E[0].toInt(), E[1].toInt(), E[2].toInt() - E[0].toInt(), E[3].toInt() - E[1].toInt());

    click(W, FindButton);
    const QString Find = waitForWindow(QStringLiteral("Find"));
    ASSERT_FALSE(Find.isEmpty()) << seen().toStdString();
    x(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), Find});
    x(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("region")});
    keys(Find, {QStringLiteral("Return"), QStringLiteral("Escape")});
    ASSERT_TRUE(windowGone(Find));
    EXPECT_EQ(pageDiffers(W, FullPage, negated(Engine, {R}, QStringLiteral("found.png")), QStringLiteral("after")), 0);
}

TEST_F(WindowScreen, HoveringALinkNegatesItsFourStrips)
{
    const QString W = start({Report});
    ASSERT_FALSE(W.isEmpty()) << seen().toStdString();
    const QString Engine = enginePicture(100);
    ASSERT_EQ(pageDiffers(W, FullPage, Engine, QStringLiteral("before")), 0);
    // The web link's label: (57,133)-(397,163) on the page.
    x(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("--window"), W,
                                  QString::number(PageLeft + 100), QString::number(PageTop + 145)});
    const QString Framed = negated(Engine,
                                   {QRect(57, 133, 340, 2), QRect(57, 161, 340, 2), QRect(57, 135, 2, 26),
                                    QRect(395, 135, 2, 26)},
                                   QStringLiteral("framed.png"));
    EXPECT_EQ(pageDiffers(W, FullPage, Framed, QStringLiteral("hovered")), 0);
    // Off the link again, the page is as it was.
    x(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("--window"), W,
                                  QString::number(PageLeft + 600), QString::number(PageTop + 800)});
    EXPECT_EQ(pageDiffers(W, FullPage, Engine, QStringLiteral("left")), 0);
}

TEST_F(WindowScreen, CopyPutsThePagePictureOnTheClipboard)
{
    const QString W = start({Report});
    ASSERT_FALSE(W.isEmpty()) << seen().toStdString();
    // The page picture the button copies, once the clipboard holds it.
    const auto copied = [&](const QString& Name, const QStringList& Held = {}) {
        clearClipboard();
        click(W, CopyButton, Held);
        const QString Png = Home.filePath(Name);
        QFile F(Png);
        if (F.open(QIODevice::WriteOnly))
            F.write(clipboardOnceItHolds(QStringLiteral("image/png")));
        return Png;
    };
    const auto size = [&](const QString& Png) {
        return x(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%wx%h"), Png}).trimmed();
    };
    ASSERT_EQ(pageDiffers(W, FullPage, enginePicture(100), QStringLiteral("shown")), 0);
    const QString Full = copied(QStringLiteral("copied.png"));
    EXPECT_EQ(size(Full), QStringLiteral("794x1123"));
    EXPECT_EQ(differing(Full, enginePicture(100)), 0);
    // At 75 % the copy is still the full page; with Shift it is the zoomed picture.
    chooseZoom(W, 2);
    ASSERT_EQ(pageDiffers(W, ZoomedPage, enginePicture(75), QStringLiteral("zoomed")), 0);
    EXPECT_EQ(size(copied(QStringLiteral("copied-plain.png"))), QStringLiteral("794x1123"));
    const QString Zoomed = copied(QStringLiteral("copied-zoomed.png"), {QStringLiteral("shift")});
    EXPECT_EQ(size(Zoomed), QStringLiteral("596x842"));
    EXPECT_EQ(differing(Zoomed, enginePicture(75)), 0);
}

TEST_F(WindowScreen, WebLinksOpenAtFullSizeOtherLinksAskFirst)
{
    const QString W = start({Report});
    ASSERT_FALSE(W.isEmpty()) << seen().toStdString();
    ASSERT_EQ(pageDiffers(W, FullPage, enginePicture(100), QStringLiteral("shown")), 0);
    // The web link at 100 %: opened at once, exactly as written.
    const QPoint WebLink(PageLeft + 100, PageTop + 145);
    click(W, WebLink);
    until([&] { return !opened().isEmpty(); });
    EXPECT_EQ(opened(), QStringLiteral("https://tallyra.example/docs/figures\n"));
    QFile::remove(Log);
    // A file: link and a program's path: the question, and No opens nothing.
    for (const QPoint At : {QPoint(PageLeft + 100, PageTop + 200), QPoint(PageLeft + 100, PageTop + 257)}) {
        click(W, At);
        const QString Question = waitForWindow(QStringLiteral("Tallyra Viewer"));
        ASSERT_FALSE(Question.isEmpty()) << At.y() << seen().toStdString();
        keys(Question, {QStringLiteral("Escape")});
        EXPECT_TRUE(windowGone(Question)) << At.y();
    }
    // At 50 % the web link's place opens nothing: back at 100 %, the web link's click is
    // the only one in the log (the window handles the clicks in turn).
    chooseZoom(W, 3);
    const QString Half = enginePicture(50);
    ASSERT_EQ(pageDiffers(W, QRect(ZoomedPage.topLeft(), QImageReader(Half).size()), Half, QStringLiteral("half")), 0);
    click(W, QPoint(PageLeft + 6 + 50, PageTop + 6 + 73));
    chooseZoom(W, 1);
    ASSERT_EQ(pageDiffers(W, FullPage, enginePicture(100), QStringLiteral("full again")), 0);
    click(W, WebLink);
    until([&] { return !opened().isEmpty(); });
    EXPECT_EQ(opened(), QStringLiteral("https://tallyra.example/docs/figures\n"));
}

TEST_F(WindowScreen, MessageDialogIsSizedToItsMessageAndCopiesIt)
{
    const QString Missing = Home.filePath(QStringLiteral("none.drq"));
    // The window and the message over it bear the same title: the message is the
    // narrower one.
    const QString First = launchUntilWindow(QStringLiteral("Tallyra Viewer"), {Missing});
    ASSERT_FALSE(First.isEmpty()) << seen().toStdString();
    const QString Second = waitForWindow(QStringLiteral("Tallyra Viewer"), First);
    ASSERT_FALSE(Second.isEmpty()) << seen().toStdString();
    const auto width = [&](const QString& Id) {
        const QRegularExpressionMatch M = QRegularExpression(QStringLiteral("Width: (\\d+)"))
                                              .match(x(QStringLiteral("xwininfo"), {QStringLiteral("-id"), Id}));
        return M.captured(1).toInt();
    };
    const bool FirstIsMain = width(First) > width(Second);
    const QString Main = FirstIsMain ? First : Second;
    const QString Dialog = FirstIsMain ? Second : First;
    // A short message with the error icon: three buttons' width, the design's height.
    const QString Info = x(QStringLiteral("xwininfo"), {QStringLiteral("-id"), Dialog});
    EXPECT_TRUE(Info.contains(QRegularExpression(QStringLiteral("Width: 276\\b")))) << Info.toStdString();
    EXPECT_TRUE(Info.contains(QRegularExpression(QStringLiteral("Height: 147\\b")))) << Info.toStdString();
    clearClipboard();
    keys(Dialog, {QStringLiteral("ctrl+c")});
    const QString Copied = QString::fromUtf8(clipboardOnceItHolds(QStringLiteral("UTF8_STRING")));
    EXPECT_EQ(Copied, QStringLiteral("Invalid command line parameters.\r\n\r\nFile does not exist:\r\n\"") + Missing +
                          QLatin1Char('"'));
    keys(Dialog, {QStringLiteral("Escape")});
    EXPECT_TRUE(windowGone(Dialog));
    EXPECT_EQ(windowTitled(QStringLiteral("Tallyra Viewer"), QString()), Main);
    // The status the window ends with has its message on standard error too, its lines
    // ended in LF.
    EXPECT_TRUE(saidOnStandardError(QStringLiteral("Invalid command line parameters.\n\nFile does not exist:\n\"") +
                                    Missing + QStringLiteral("\"\n")))
        << seen().toStdString();
    ::kill(pid_t(Viewer.processId()), SIGTERM);
    ASSERT_TRUE(Viewer.waitForFinished(60000)) << seen().toStdString();
    EXPECT_EQ(Viewer.exitCode(), 2);
}

TEST_F(WindowScreen, WindowedRunExportsClosesAndLeavesTheSettings)
{
    const QString Settings = Home.filePath(QStringLiteral("config/Tallyra Works/Tallyra Viewer/6.ini"));
    QFile Before(Settings);
    ASSERT_TRUE(Before.open(QIODevice::ReadOnly));
    const QByteArray Bytes = Before.readAll();
    Before.close();
    const QString Pdf = Home.filePath(QStringLiteral("out.pdf"));
    launch({Report, QStringLiteral("/exporttofile=") + Pdf, QStringLiteral("/closewhendone")});
    ASSERT_TRUE(Viewer.waitForFinished(60000)) << seen().toStdString();
    EXPECT_EQ(Viewer.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Viewer.exitCode(), 0) << viewerOutput("viewer.err").toStdString();
    QFile Exported(Pdf);
    ASSERT_TRUE(Exported.open(QIODevice::ReadOnly));
    EXPECT_TRUE(Exported.read(5) == "%PDF-");
    QFile After(Settings);
    ASSERT_TRUE(After.open(QIODevice::ReadOnly));
    EXPECT_EQ(After.readAll(), Bytes);
}

TEST_F(WindowScreen, BorderClickedTwiceLeavesThePage)
{
    TLY_REQUIRE_SERVER(QStringLiteral("CUPS"));
    const QString W = start({Report}, true);
    ASSERT_FALSE(W.isEmpty()) << seen().toStdString();
    // The test queue's paper is the engine's A4: the page shows as the engine draws it.
    const QString Before = enginePicture(100);
    ASSERT_EQ(pageDiffers(W, FullPage, Before, QStringLiteral("before")), 0);
    click(W, EdgeButton);
    EXPECT_TRUE(until([&] { return differing(capture(W, FullPage, QStringLiteral("bordered")), Before) > 0; }));
    click(W, EdgeButton);
    EXPECT_EQ(pageDiffers(W, FullPage, Before, QStringLiteral("restored")), 0);
}

// A password typed into the login dialog is gone from the process once the dialog is:
// answered, the dialog's text and every copy on the road to the server are cleared when
// the connection is made, and a core taken at exit holds it neither in UTF-8 nor in
// UTF-16; cancelled, the window stays with no report, and a core taken then holds none.
TEST_F(WindowScreen, PasswordTypedAtTheLoginLeavesNoCopy)
{
    TLY_REQUIRE_SERVER(QStringLiteral("PG"));
    REQUIRE_TOOL("gdb");
    const QString Role = QStringLiteral("tly_window_login");
    const QByteArray Secret = "Wz4LoginSecret7";
    ASSERT_TRUE(tlytest::createPgLogin(Role, Secret));
    const QString Template = Home.filePath(QStringLiteral("login.drq"));
    {
        TXRReport R;
        TConnectionAttrs A;
        tlytest::pgLoginAttrs(A, Role);
        R.DataOptions()->SetConnectionAttrs(A);
        R.DataOptions()->SetDataSourceType(rdstDB);
        R.DataOptions()->SetDatasetType(rdstQuery);
        R.DataOptions()->SetDatasetText(QStringLiteral("select 1 as a"));
        R.SaveToFile(Template);
    }
    const struct {
        const char* Name;
        const char* Key;
        bool Connects;
    } Cases[] = {{"answered", "Return", true}, {"cancelled", "Escape", false}};
    for (const auto& C : Cases) {
        const QString Core = Home.filePath(QStringLiteral("core"));
        const QString Out = Home.filePath(QStringLiteral("out.txt"));
        QFile::remove(Out);
        // The user name is the template's: the password box has the focus.
        const QString Login =
            launchUntilWindow(QStringLiteral("Database Login"),
                              {Template, QStringLiteral("/exporttofile=") + Out, QStringLiteral("/closewhendone")},
                              false, tlytest::coreAtExit(Home.path(), Core));
        ASSERT_FALSE(Login.isEmpty()) << C.Name << seen().toStdString();
        x(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), Login});
        x(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"),
                                      QString::fromLatin1(Secret)});
        keys(Login, {QString::fromLatin1(C.Key)});
        if (!C.Connects) {
            // The debugger stops the viewer at the signal and takes its core there.
            ASSERT_TRUE(windowGone(Login)) << C.Name;
            x(QStringLiteral("pkill"), {QStringLiteral("-TERM"), QStringLiteral("-P"), QString::number(Viewer.processId())});
        }
        ASSERT_TRUE(Viewer.waitForFinished(150000)) << C.Name << seen().toStdString();
        EXPECT_EQ(QFileInfo::exists(Out), C.Connects) << C.Name << seen().toStdString();
        const QStringList Found = tlytest::copiesInCore(Core, Secret);
        EXPECT_TRUE(Found.isEmpty()) << C.Name << "\n" << qPrintable(Found.join(u'\n'));
        QFile::remove(Core);
    }
}

// A signal stops a windowed run as the close box does, and the program ends with 3 and
// the signal's name; a window whose run is over closes as the close box closes it, its
// settings written, and ends with the run's status.
TEST_F(WindowScreen, ASignalStopsAWindowedRunAndClosesAnIdleWindow)
{
    REQUIRE_TOOL("sqlite3");
    // So many orders that the formatting is still going on when the signal comes.
    const QString Db = exampleDatabase(100000);
    ASSERT_FALSE(Db.isEmpty());
    const QString Pdf = Home.filePath(QStringLiteral("out.pdf"));
    // The title names the report once the formatting has begun.
    ASSERT_FALSE(start(example(Db, {QStringLiteral("/exporttofile=") + Pdf})).isEmpty()) << seen().toStdString();
    expectStoppedBy(SIGTERM, "TERM");
    EXPECT_FALSE(QFileInfo::exists(Pdf));

    const QString Settings = Home.filePath(QStringLiteral("config/Tallyra Works/Tallyra Viewer/6.ini"));
    writeFile(QStringLiteral("config/Tallyra Works/Tallyra Viewer/6.ini"),
              "[Placement]\nRPreviewLeft=10\nRPreviewTop=10\nRPreviewRight=850\nRPreviewBottom=1230\n");
    expectIdleWindowEndedBy(SIGHUP);
    EXPECT_FALSE(viewerOutput("viewer.err").contains(QStringLiteral("Interrupted"))) << seen().toStdString();
    EXPECT_TRUE(QString::fromUtf8(tlytest::readFile(Settings)).contains(QStringLiteral("[Settings]")));
}

// A signal while the window prints cancels the job, which never reaches the scheduler.
TEST_F(WindowScreen, ASignalCancelsAWindowedPrintout)
{
    TLY_REQUIRE_SERVER(QStringLiteral("CUPS"));
    REQUIRE_TOOL("sqlite3");
    const QString Db = exampleDatabase(2000);
    ASSERT_FALSE(Db.isEmpty());
    const QDir Jobs(qEnvironmentVariable("TLY_TEST_CUPS_JOBS"));
    const QStringList Sent = Jobs.entryList(QDir::Files);
    ASSERT_FALSE(start(example(Db, {QStringLiteral("/print"), QStringLiteral("/closewhendone")}), true).isEmpty())
        << seen().toStdString();
    // The job's pages go into a file of its own while they are drawn: a second file
    // without a name in the temporary folder, beside the report's pages.
    const auto printing = [&] {
        const QDir Descriptors(QStringLiteral("/proc/%1/fd").arg(Viewer.processId()));
        const QString Unnamed = QDir(Home.filePath(QStringLiteral("tmp"))).canonicalPath() + QStringLiteral("/#");
        int Files = 0;
        for (const QString& Descriptor : Descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            const QString Target = QFile::symLinkTarget(Descriptors.filePath(Descriptor));
            Files += Target.startsWith(Unnamed) && Target.endsWith(QLatin1String(" (deleted)")) ? 1 : 0;
        }
        return Files >= 2;
    };
    ASSERT_TRUE(until(printing, 120000)) << "the job never began" << seen().toStdString();
    expectStoppedBy(SIGINT, "INT");
    EXPECT_EQ(Jobs.entryList(QDir::Files), Sent);
}

// An export from the tool bar is a run as the formatting and the print are: the window
// paints while it goes on (the export options dialog leaves no picture over the page),
// and a signal stops it; the program ends with 3 and the signal's name, and nothing of
// the export is left.
TEST_F(WindowScreen, ASignalStopsAnExportFromTheWindow)
{
    REQUIRE_TOOL("sqlite3");
    // Pages enough that the export is still going on when the signal comes.
    const QString Db = exampleDatabase(12000);
    ASSERT_FALSE(Db.isEmpty());
    const QDir Out(Home.filePath(QStringLiteral("out")));
    const QString W = formattedForExport(Db, Out);
    ASSERT_FALSE(W.isEmpty()) << seen().toStdString();
    // The page as it is once the formatting is over.
    const QString Shown = capture(W, FullPage, QStringLiteral("formatted"));
    ASSERT_NO_FATAL_FAILURE(exportFromTheToolBar(W, 1));
    // The export writes a file of no name in its target's folder, named once whole.
    const auto exporting = [&] {
        const QDir Descriptors(QStringLiteral("/proc/%1/fd").arg(Viewer.processId()));
        for (const QString& Descriptor : Descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
            if (QFile::symLinkTarget(Descriptors.filePath(Descriptor)).startsWith(Out.path() + QStringLiteral("/#")))
                return true;
        return false;
    };
    ASSERT_TRUE(until(exporting)) << "the export never began" << seen().toStdString();
    EXPECT_EQ(pageDiffers(W, FullPage, Shown, QStringLiteral("exporting")), 0) << "the dialog's picture stays";
    ASSERT_TRUE(exporting()) << "the export was over before the page was seen";
    expectStoppedBy(SIGTERM, "TERM");
    EXPECT_EQ(Out.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), QStringList());
}

// An export from the tool bar that is whole in its place is done: the dialog that then
// remarks on it (the characters its encoding lacks, written as "?") waits for nothing
// of the run's, so a signal while it is open stops nothing. The program ends with 0,
// the remark on standard error as an unattended run says it, the file in its place.
TEST_F(WindowScreen, ASignalWhileAFinishedExportIsRemarkedOnStopsNothing)
{
    REQUIRE_TOOL("sqlite3");
    const QString Db = exampleDatabase(300);
    ASSERT_FALSE(Db.isEmpty());
    const QDir Out(Home.filePath(QStringLiteral("out")));
    const QString W = formattedForExport(Db, Out);
    ASSERT_FALSE(W.isEmpty()) << seen().toStdString();
    // XLS is the menu's fifth kind.
    ASSERT_NO_FATAL_FAILURE(exportFromTheToolBar(W, 4));
    // The customer with a Cyrillic name has letters windows-1252 lacks.
    const QString Remark = waitForWindow(QStringLiteral("Tallyra Viewer"));
    ASSERT_FALSE(Remark.isEmpty()) << seen().toStdString();
    const QStringList Written = Out.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    ASSERT_EQ(Written.size(), 1) << qPrintable(Written.join(u' '));
    EXPECT_TRUE(Written.first().endsWith(QLatin1String(".xls"))) << qPrintable(Written.first());
    ::kill(pid_t(Viewer.processId()), SIGTERM);
    ASSERT_TRUE(Viewer.waitForFinished(60000)) << seen().toStdString();
    EXPECT_EQ(Viewer.exitStatus(), QProcess::NormalExit) << "ended by the signal itself";
    EXPECT_EQ(Viewer.exitCode(), 0) << seen().toStdString();
    const QString Said = viewerOutput("viewer.err").section(QStringLiteral("-----"), 0, 0);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\A\\d+ character\\(s\\) that \\S+ cannot hold were written as \"\\?\" in \"%1\"\\.\n\\z")
                                       .arg(QRegularExpression::escape(Out.filePath(Written.first()))))
                    .match(Said)
                    .hasMatch())
        << qPrintable(Said);
    EXPECT_EQ(Out.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), Written);
}

// Once a signal has asked the program to end, nothing waits for a person: a settings
// file that cannot be written is said on standard error, with the file and the reason,
// and the idle window's program ends with 0.
TEST_F(WindowScreen, ASignalEndsTheProgramThoughItsSettingsCannotBeWritten)
{
    ASSERT_EQ(::geteuid(), 0u) << "mounting a read-only folder needs the test's root rights";
    const QString Settings = Home.filePath(QStringLiteral("config/Tallyra Works/Tallyra Viewer/6.ini"));
    const QByteArray Bytes = tlytest::readFile(Settings);
    const QByteArray Folder = QFile::encodeName(QFileInfo(Settings).absolutePath());
    ASSERT_EQ(::mount("tmpfs", Folder.constData(), "tmpfs", 0, "size=64k"), 0) << std::strerror(errno);
    struct TUnmount {
        QByteArray Path;
        ~TUnmount() { ::umount2(Path.constData(), MNT_DETACH); }
    } Unmount{Folder};
    writeFile(QStringLiteral("config/Tallyra Works/Tallyra Viewer/6.ini"), Bytes);
    ASSERT_EQ(::mount("tmpfs", Folder.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"), 0)
        << std::strerror(errno);
    expectIdleWindowEndedBy(SIGTERM);
    const QString Said = viewerOutput("viewer.err");
    EXPECT_TRUE(Said.startsWith(QStringLiteral("The settings could not be saved."))) << qPrintable(Said);
    EXPECT_TRUE(Said.contains(QLatin1Char('"') + Settings + QLatin1Char('"'))) << qPrintable(Said);
    EXPECT_TRUE(Said.contains(QString::fromLocal8Bit(std::strerror(EROFS)))) << qPrintable(Said);
    EXPECT_EQ(tlytest::readFile(Settings), Bytes);
}

// A signal while the export options dialog is open ends the program as it does with
// any other dialog open: with 0 and nothing said; the dialog's part of the settings and
// the window's are written.
TEST_F(WindowScreen, ASignalWithTheExportOptionsOpenEndsQuietlyWithTheSettingsWritten)
{
    const QString Settings = Home.filePath(QStringLiteral("config/Tallyra Works/Tallyra Viewer/6.ini"));
    const QString W = start({Report});
    ASSERT_FALSE(W.isEmpty()) << seen().toStdString();
    chooseFromDropDown(W, SaveButton, 1);
    const QString Options = waitForWindow(QStringLiteral("Export options"));
    ASSERT_FALSE(Options.isEmpty()) << seen().toStdString();
    // Written anew as the program ends, or not at all.
    ASSERT_TRUE(QFile::remove(Settings));
    ::kill(pid_t(Viewer.processId()), SIGTERM);
    ASSERT_TRUE(Viewer.waitForFinished(60000)) << seen().toStdString();
    EXPECT_EQ(Viewer.exitStatus(), QProcess::NormalExit) << "ended by the signal itself";
    EXPECT_EQ(Viewer.exitCode(), 0);
    // Nothing before what the leak checker may add.
    EXPECT_EQ(viewerOutput("viewer.err").section(QStringLiteral("-----"), 0, 0).toStdString(), "");
    EXPECT_TRUE(QString::fromUtf8(tlytest::readFile(Settings)).contains(QStringLiteral("[Settings]")));
}

// A printer choice of the command line, titled after what it asks, that the person
// cancels ends the run as every other question cancelled: with 4 and what was not done.
TEST_F(WindowScreen, ACancelledPrinterChoiceEndsWithFour)
{
    TLY_REQUIRE_SERVER(QStringLiteral("CUPS"));
    const QString Choice = launchUntilWindow(
        QStringLiteral("Printer"), {Report, QStringLiteral("/printername=nosuch"), QStringLiteral("/print")}, true);
    ASSERT_FALSE(Choice.isEmpty()) << seen().toStdString();
    keys(Choice, {QStringLiteral("Escape")});
    EXPECT_TRUE(saidOnStandardError(QStringLiteral("Cancelled: the report was not printed.\n"))) << seen().toStdString();
    // The window stays until it is closed; the run's status is the program's.
    ::kill(pid_t(Viewer.processId()), SIGTERM);
    ASSERT_TRUE(Viewer.waitForFinished(60000)) << seen().toStdString();
    EXPECT_EQ(Viewer.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Viewer.exitCode(), 4);
    const QString Said = viewerOutput("viewer.err");
    EXPECT_TRUE(Said.startsWith(QStringLiteral("Cancelled: the report was not printed.\n"))) << qPrintable(Said);
    EXPECT_EQ(Said.count(QStringLiteral("Cancelled")), 1) << qPrintable(Said);
}

// A windowed run the person stops says so, with what it did not do, and ends with 3.
TEST_F(WindowScreen, EscStopsAWindowedRunWhichSaysWhatItDidNotDo)
{
    REQUIRE_TOOL("sqlite3");
    const QString Db = exampleDatabase(100000);
    ASSERT_FALSE(Db.isEmpty());
    const QString Pdf = Home.filePath(QStringLiteral("out.pdf"));
    const QString W = start(example(Db, {QStringLiteral("/exporttofile=") + Pdf}));
    ASSERT_FALSE(W.isEmpty()) << seen().toStdString();
    keys(W, {QStringLiteral("Escape")});
    EXPECT_TRUE(saidOnStandardError(QStringLiteral("Cancelled: \"%1\" was not written.\n").arg(Pdf)))
        << seen().toStdString();
    // The window stays, empty, until it is closed; the run's status is the program's.
    EXPECT_EQ(Viewer.state(), QProcess::Running);
    ::kill(pid_t(Viewer.processId()), SIGTERM);
    ASSERT_TRUE(Viewer.waitForFinished(60000)) << seen().toStdString();
    EXPECT_EQ(Viewer.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Viewer.exitCode(), 3);
    EXPECT_TRUE(viewerOutput("viewer.err").startsWith(QStringLiteral("Cancelled: \"%1\" was not written.\n").arg(Pdf)))
        << seen().toStdString();
    EXPECT_FALSE(viewerOutput("viewer.err").contains(QStringLiteral("Interrupted"))) << seen().toStdString();
    EXPECT_FALSE(QFileInfo::exists(Pdf));
}

// At 125 % in a window of the design's size, each found text is scrolled into view:
// down to the third "pacific" of page 1, which lies below the part shown first, and
// right to the notes of order 30.
TEST_F(WindowScreen, FindAt125ScrollsTheHitIntoView)
{
    REQUIRE_TOOL("sqlite3");
    const QString Db = exampleDatabase(300);
    ASSERT_FALSE(Db.isEmpty());
    writeFile(QStringLiteral("config/Tallyra Works/Tallyra Viewer/6.ini"),
              "[Placement]\nRPreviewLeft=10\nRPreviewTop=10\nRPreviewRight=658\nRPreviewBottom=451\n");
    // The hits as the engine finds them, each search starting from the hit before.
    const QString Pages = Home.filePath(QStringLiteral("example.srq"));
    const QString Template = tlytest::sourcePath(QStringLiteral("examples/sales.drq"));
    ASSERT_EQ(tlytest::runProbe(QStringLiteral("FormatPages"), {Template + u'\t' + Db + u'\t' + Pages}),
              QStringList{QStringLiteral("10\t300")});
    QRect Hit(0, 0, 0, 0);
    const auto next = [&](const QString& Text) {
        const QStringList Found = tlytest::runProbe(
            QStringLiteral("PreviewFindTextStatic"),
            {QStringLiteral("%1\t1\t%2\t%3\t%4\tFalse\tFalse").arg(Pages).arg(Hit.left()).arg(Hit.top()).arg(Text)});
        const QStringList E = Found.value(0).split(u',');
        Hit = E.size() == 4 ? QRect(QPoint(E[0].toInt(), E[1].toInt()), QPoint(E[2].toInt() - 1, E[3].toInt() - 1))
                            : QRect();
    };
    // The zoomed page (992 x 1404 pixels) holds the page inside a frame of two pixels,
    // 6 pixels from the page area's corner.
    const double Scale = (992.0 - 4) / 794;
    const auto zoomed = [&](int Page) { return 6 + 1 + int(Page * Scale); };

    const QString W = start(example(Db));
    ASSERT_FALSE(W.isEmpty()) << seen().toStdString();
    chooseZoom(W, 0);
    const auto find = [&](const QString& Text, int Times, const QString& Name) {
        click(W, FindButton);
        const QString Find = waitForWindow(QStringLiteral("Find"));
        ASSERT_FALSE(Find.isEmpty()) << seen().toStdString();
        x(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), Find});
        typeKeys({QStringLiteral("ctrl+a")});
        x(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), Text});
        QStringList Presses;
        for (int i = 0; i < Times; ++i) {
            Presses << QStringLiteral("Return");
            next(Text);
        }
        keys(Find, Presses << QStringLiteral("Escape"));
        ASSERT_TRUE(windowGone(Find));
        ASSERT_FALSE(Hit.isEmpty()) << qPrintable(Text);
        // The highlight shows whole: as wide and as tall as the hit at this zoom.
        const int Width = int(std::lround(Hit.width() * Scale));
        QRect Shown;
        until([&] { return !(Shown = highlight(W, Width, Name)).isEmpty(); });
        ASSERT_FALSE(Shown.isEmpty()) << qPrintable(Text) << ": no highlight in view";
        EXPECT_LE(std::abs(Shown.height() - int(std::lround(Hit.height() * Scale))), 2) << qPrintable(Text);
    };

    find(QStringLiteral("pacific"), 3, QStringLiteral("pacific"));
    ASSERT_EQ(Hit, QRect(QPoint(208, 298), QPoint(377, 316))) << "the third hit, order 18";
    // The view moved down to it, not sideways.
    QRect Shown = highlight(W, int(std::lround(Hit.width() * Scale)), QStringLiteral("pacific-again"));
    EXPECT_GT(zoomed(Hit.top()) - (Shown.top() - PageTop), 0);
    EXPECT_LE(std::abs(zoomed(Hit.left()) - (Shown.left() - PageLeft)), 1);

    find(QStringLiteral("order 30."), 1, QStringLiteral("order30"));
    Shown = highlight(W, int(std::lround(Hit.width() * Scale)), QStringLiteral("order30-again"));
    EXPECT_GT(zoomed(Hit.left()) - (Shown.left() - PageLeft), 0) << "the view moved right to the notes";
}

// A page choice that holds no page of the report sends no job and says so.
TEST_F(WindowScreen, APageChoiceWithoutAPageSaysNoPageMatches)
{
    TLY_REQUIRE_SERVER(QStringLiteral("CUPS"));
    REQUIRE_TOOL("sqlite3");
    const QString Db = exampleDatabase(300);
    ASSERT_FALSE(Db.isEmpty());
    const QString W = start(example(Db), true);
    ASSERT_FALSE(W.isEmpty()) << seen().toStdString();
    const QDir Jobs(qEnvironmentVariable("TLY_TEST_CUPS_JOBS"));
    const QStringList Sent = Jobs.entryList(QDir::Files);
    // "Print..." once the report is formatted; the options show the page set.
    chooseFromDropDown(W, PrintDropDown, 1);
    const QString Print = waitForWindow(QStringLiteral("Print"));
    ASSERT_FALSE(Print.isEmpty()) << seen().toStdString();
    // Pages: 3; Page Set: Even Pages (the third of its list).
    ASSERT_TRUE(typePages(Print, {QStringLiteral("3")})) << "no options" << seen().toStdString();
    click(Print, QPoint(188, 297));
    typeKeys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
    keys(Print, {QStringLiteral("Return")});
    ASSERT_TRUE(windowGone(Print)) << seen().toStdString();
    const QString Message = waitForWindow(QStringLiteral("Tallyra Viewer"), W);
    ASSERT_FALSE(Message.isEmpty()) << seen().toStdString();
    clearClipboard();
    keys(Message, {QStringLiteral("ctrl+c")});
    EXPECT_EQ(QString::fromUtf8(clipboardOnceItHolds(QStringLiteral("UTF8_STRING"))),
              QStringLiteral("No page of the report matches the pages chosen: nothing is printed."));
    keys(Message, {QStringLiteral("Escape")});
    EXPECT_TRUE(windowGone(Message));
    EXPECT_EQ(Jobs.entryList(QDir::Files), Sent);
}

// In a German window the print dialog is Qt's own, in German ("Drucken", "Seiten"), and
// the pages typed there are read as /pages= reads them: "3,8-" prints pages 3 and 8.
TEST_F(WindowScreen, TheGermanPrintDialogPrintsAListOpenAtItsEnd)
{
    TLY_REQUIRE_SERVER(QStringLiteral("CUPS"));
    REQUIRE_TOOL("sqlite3");
    REQUIRE_TOOL("pdftotext");
    const QString Db = exampleDatabase(300);
    ASSERT_FALSE(Db.isEmpty());
    writeFile(QStringLiteral("config/Tallyra Works/Tallyra Viewer/6.ini"),
              "[Settings]\nLanguage=2\n[Placement]\nRPreviewLeft=10\nRPreviewTop=10\nRPreviewRight=850\n"
              "RPreviewBottom=1230\n");
    const QString W = start(example(Db), true);
    ASSERT_FALSE(W.isEmpty()) << seen().toStdString();
    const QDir Jobs(qEnvironmentVariable("TLY_TEST_CUPS_JOBS"));
    const QStringList Sent = Jobs.entryList(QDir::Files);
    chooseFromDropDown(W, PrintDropDown, 1);
    const QString Print = waitForWindow(QStringLiteral("Drucken"));
    ASSERT_FALSE(Print.isEmpty()) << "no print dialog titled in German" << seen().toStdString();
    // Seiten: 3,8-
    ASSERT_TRUE(typePages(Print, {QStringLiteral("3"), QStringLiteral("comma"), QStringLiteral("8"),
                                  QStringLiteral("minus")}))
        << "no options" << seen().toStdString();
    keys(Print, {QStringLiteral("Return")});
    ASSERT_TRUE(windowGone(Print)) << seen().toStdString();
    QString Job;
    ASSERT_TRUE(until(
        [&] {
            for (const QString& Name : Jobs.entryList(QDir::Files))
                if (!Sent.contains(Name))
                    Job = Jobs.filePath(Name);
            return !Job.isEmpty() && Job.endsWith(QStringLiteral(".pdf"));
        },
        60000))
        << "the queue received no job" << seen().toStdString();
    QString Pages;
    ASSERT_TRUE(until([&] {
        Pages = x(QStringLiteral("pdftotext"), {Job, QStringLiteral("-")});
        return Pages.contains(QStringLiteral("Page "));
    }));
    QStringList Numbers;
    for (const QRegularExpressionMatch& M : QRegularExpression(QStringLiteral("Page (\\d+) of 10")).globalMatch(Pages))
        Numbers << M.captured(1);
    EXPECT_EQ(Numbers.join(u','), QStringLiteral("3,8"));
}

} // namespace
