// tlyview run as a process, unattended on the offscreen platform, with a private
// configuration folder and temporary folder: its exit status and standard error for
// each way a command-line run ends, and what it leaves behind.

#include "RunPipelineSupport.h"
#include "TlyViewRun.h"
#include "platform/RegIniFile.h"
#include "support/OutsideTools.h"
#include "support/SecretsInCore.h"
#include "support/ServerClients.h"
#include "viewer/core/ViewerSettings.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>

namespace {

using tlyviewtest::TRun;
using tlyviewtest::TRunWith;
using tlyviewtest::TlyViewRun;
using tlyviewtest::tlyview;

TEST_F(TlyViewRun, EachStatusWithItsMessageAndNothingLeftBehind)
{
    REQUIRE_TOOL("sqlite3");
    ASSERT_TRUE(QFileInfo(tlyview()).isExecutable()) << qPrintable(tlyview());
    {
        QFile broken(file("broken.drq"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        static const char bytes[] = "\x00\x01\x02 not a template";
        broken.write(bytes, sizeof bytes - 1);
    }
    {
        QFile ini(file("config/Tallyra/Tallyra Viewer/6.ini"));
        QDir().mkpath(QFileInfo(ini).absolutePath());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Settings]\nLanguage=0\n");
    }
    // PostgreSQL where nothing listens: with a password or without one, the connection
    // fails as the server's client says, and no login could mend it.
    runtest::writeTemplate(file("closed.drq"), rdstQuery, QStringLiteral("select 1"), [](TConnectionAttrs& a) {
        a.Initialize(dbtFireDAC, ddPGSQL, dntAlias);
        a.SetParamValue(cprDriverID, QStringLiteral("PG"));
        a.SetParamValue(cprServer, QStringLiteral("127.0.0.1"));
        a.SetParamValue(cprPort, QStringLiteral("1"));
        a.SetParamValue(cprDatabase, QStringLiteral("none"));
        a.SetParamValue(cprUserName, QStringLiteral("nobody"));
    });
    // Firebird's embedded engine on a file that is not there: its client quotes the name.
    runtest::writeTemplate(file("firebird.drq"), rdstQuery, QStringLiteral("select 1 from rdb$database"),
                           [](TConnectionAttrs& a) {
                               a.Initialize(dbtFireDAC, ddFB, dntFile);
                               a.SetParamValue(cprDriverID, QStringLiteral("FB"));
                               a.SetParamValue(cprUserName, QStringLiteral("SYSDBA"));
                           });
    {
        QFile action(file("typo.txt"));
        ASSERT_TRUE(action.open(QIODevice::WriteOnly));
        action.write(file("broken.drq").toUtf8() + "\n/DbPassword=Pw4closed\n");
    }
    exampleDatabase();
    // A connection's password is kept protected with the user's key: the first run on
    // a database makes the key, which stays as the user's.
    run({file("closed.drq"), QStringLiteral("/password=Pw4closed")});
    const QStringList before = leftBehind();
    const struct {
        const char* name;
        QStringList arguments;
        int status;
        QString stderrHolds;
    } cases[] = {
        {"formatted only", example({}), 0, {}},
        {"no arguments", {}, 2, QStringLiteral("usage: tlyview")},
        {"invalid option", {file("broken.drq"), QStringLiteral("/printing")}, 2,
         QStringLiteral("Invalid command line parameters.\n\n\"/printing\"")},
        {"a misspelt password option, named as typed", {file("broken.drq"), QStringLiteral("--password=Pw4closed")}, 2,
         QStringLiteral("Invalid command line parameters.\n\n\"--password=\"")},
        {"a misspelt password option in an action file", {QStringLiteral("/actionfile=") + file("typo.txt")}, 2,
         QStringLiteral("Invalid command line parameters.\n\n\"/DbPassword=\"")},
        {"missing report", {file("none"), QStringLiteral("/closewhendone")}, 2,
         QStringLiteral("File does not exist:\n\"") + file("none") + QLatin1Char('"')},
        {"a report named with a line break", {file("a\nb.drq")}, 2,
         QStringLiteral("File does not exist:\n\"") + file("a\\nb.drq") + QLatin1Char('"')},
        {"missing action file", {QStringLiteral("/actionfile=") + file("a.txt")}, 2,
         QStringLiteral("File \"") + file("a.txt") + QStringLiteral("\" does not exist.")},
        {"an action file named with a tab", {QStringLiteral("/actionfile=") + file("a\tb.txt")}, 2,
         QStringLiteral("File \"") + file("a\\tb.txt") + QStringLiteral("\" does not exist.")},
        {"missing folder", {QStringLiteral("/printfolder"), file("nothing") + QLatin1Char('/')}, 2,
         QStringLiteral("No such file or folder:")},
        {"report that cannot be loaded", {file("broken.drq"), QStringLiteral("/exporttofile=") + file("o.pdf")}, 3,
         QStringLiteral("XRR-")},
        {"export that cannot be written", example({QStringLiteral("/exporttofile=/nonexistent/o.pdf")}), 3,
         QStringLiteral("Cannot write the file.\nMessage:\n\n")},
        {"a database named with a line break",
         {tlytest::sourcePath(QStringLiteral("examples/sales.drq")), QStringLiteral("/changedb=") + file("x\ny.sqlite"),
          QStringLiteral("/exporttofile=") + file("o.pdf")},
         3, QStringLiteral("Database file not found: ") + file("x\\ny.sqlite") + QLatin1Char('\n')},
        {"a database named with a line break in its client's message",
         {file("firebird.drq"), QStringLiteral("/changedb=") + file("x\ny.fdb"), QStringLiteral("/password=Pw4closed"),
          QStringLiteral("/exporttofile=") + file("o.pdf")},
         3, QStringLiteral("for file \"") + file("x\\ny.fdb") + QLatin1Char('"')},
        // Unattended, no list is offered: the line says only that the printer is missing.
        {"unknown printer", example({QStringLiteral("/printername=Nope"), QStringLiteral("/exporttofile=") + file("o.pdf")}),
         4, QStringLiteral("Printer: Printer Nope not found.\n")},
        {"a database that cannot be reached",
         {file("closed.drq"), QStringLiteral("/password=Pw4closed"), QStringLiteral("/exporttofile=") + file("o.pdf")}, 3,
         QStringLiteral("Connection refused")},
        {"a database that cannot be reached, without a password",
         {file("closed.drq"), QStringLiteral("/exporttofile=") + file("o.pdf")}, 3, QStringLiteral("Connection refused")},
        {"a range past the last page", example({QStringLiteral("/exporttofile=") + file("o.pdf"),
                                                QStringLiteral("/exportpagestart=99")}),
         3, QStringLiteral("The export starts at page 99, but the report has ")},
    };
    for (const auto& c : cases) {
        const TRun r = run(c.arguments);
        EXPECT_EQ(r.Status, c.status) << c.name << "\n" << qPrintable(r.Err);
        EXPECT_TRUE(r.Err.contains(c.stderrHolds)) << c.name << "\n" << qPrintable(r.Err);
        EXPECT_FALSE(r.Err.contains(QStringLiteral("Pw4closed"))) << c.name;
        // Lines end as a Linux program's do.
        EXPECT_FALSE(r.Err.contains(u'\r')) << c.name;
        EXPECT_EQ(leftBehind().join(u'\n').toStdString(), before.join(u'\n').toStdString()) << c.name;
    }
}

// Everything the run leaves is the export: the settings untouched, no page file left.
TEST_F(TlyViewRun, ExampleToPdfMatchesTheDatabase)
{
    REQUIRE_TOOL("sqlite3");
    REQUIRE_TOOL("qpdf");
    REQUIRE_TOOL("pdftotext");
    REQUIRE_TOOL("pdffonts");
    exampleDatabase();
    const QStringList before = leftBehind();
    const QString pdf = file("out/sales.pdf");
    QDir().mkpath(file("out"));
    const TRun r = run(example({QStringLiteral("/exporttofile=") + pdf, QStringLiteral("/closewhendone")}));
    ASSERT_EQ(r.Status, 0) << qPrintable(r.Err);
    QStringList after = leftBehind();
    after.removeIf([](const QString& f) { return f.startsWith(QLatin1String("out/")); });
    EXPECT_EQ(after, before);

    int status = -1;
    tlytest::runProgram(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}, &status);
    EXPECT_EQ(status, 0);

    // Each order's line: its number, date, customer and amount as the database holds them;
    // each region's totals and the grand total as sqlite3 sums them.
    const char* check = R"PY(
import sqlite3, subprocess, sys, re
text = subprocess.run(["pdftotext", "-layout", sys.argv[1], "-"], capture_output=True, text=True).stdout
rows = sqlite3.connect(sys.argv[2]).execute(
    "select o.order_id, strftime('%d.%m.%Y', o.order_date), c.name, o.amount from orders o "
    "join customers c using (customer_id)").fetchall()
bad = 0
for order_id, date, customer, amount in rows:
    want = r"^%d\s+%s\s+%s(\s+%s)?" % (order_id, re.escape(date or ""), re.escape(customer),
                                         re.escape("{:,.2f}".format(amount)) if amount is not None else "")
    if not re.search(want, text, re.M):
        bad += 1
        print("missing:", order_id, date, customer, amount)
# Each region's totals line and the grand total: the count of orders and the sum of amounts.
db = sqlite3.connect(sys.argv[2])
totals = db.execute(
    "select r.name, count(o.order_id), sum(o.amount) from orders o join customers c using (customer_id) "
    "join regions r using (region_id) group by r.name").fetchall()
totals.append(("Grand total",) + db.execute("select count(order_id), sum(amount) from orders").fetchone())
for name, count, amount in totals:
    want = r"^\s*%s\s+%d\s+%s\s*$" % (re.escape(name), count, re.escape("{:,.2f}".format(amount or 0)))
    if len(re.findall(want, text, re.M)) != 1:
        bad += 1
        print("totals missing:", name, count, amount)
print(len(rows), bad)
)PY";
    const QString out = python(check, {pdf, exampleDatabase()}, &status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(out.trimmed().endsWith(QLatin1String(" 0"))) << qPrintable(out);
    EXPECT_FALSE(out.startsWith(QLatin1String("0 "))) << qPrintable(out);

    // The Cyrillic customer's text is embedded as a CID TrueType subset with a Unicode
    // map; Latin-only text uses the standard Type 1 fonts.
    const QString fonts = tlytest::runProgram(QStringLiteral("pdffonts"), {pdf}, &status);
    EXPECT_TRUE(fonts.contains(QRegularExpression(QStringLiteral("CID TrueType\\s+Identity-H\\s+yes\\s+yes\\s+yes"))))
        << qPrintable(fonts);
    EXPECT_TRUE(fonts.contains(QRegularExpression(QStringLiteral("Helvetica\\S*\\s+Type 1\\s"))))
        << qPrintable(fonts);
}

// The PostgreSQL client library (with the Kerberos, LDAP and TLS libraries it brings),
// libzip (with OpenSSL's crypto library), libsodium, giflib and HarfBuzz's subsetter
// are loaded by the first connection, archive, password, picture or embedded font that
// needs them, and the windows' module (with Qt's widgets, printing dialogs and network)
// only with a display, not by every start: the loader's own trace of a run on SQLite
// to text names none of them.
TEST_F(TlyViewRun, ARunOnSQLiteToTextLoadsNoLibraryItDoesNotUse)
{
    REQUIRE_TOOL("sqlite3");
    const TRun r = run(example({QStringLiteral("/exporttofile=") + file("sales.txt"), QStringLiteral("/closewhendone")}),
                       {.Wrapper = {QStringLiteral("/usr/bin/env"), QStringLiteral("LD_DEBUG=files")}});
    EXPECT_EQ(r.Status, 0) << qPrintable(r.Err.right(2000));
    EXPECT_TRUE(r.Err.contains(QStringLiteral("file=libsqlite3.so.0 "))) << "no loader trace";
    for (const char* library :
         {"libpq.so.5", "libldap-2.5.so.0", "libsasl2.so.2", "libssl.so.3", "libzip.so.4", "libcrypto.so.3",
          "libQt6Widgets.so.6", "libQt6PrintSupport.so.6", "libQt6Network.so.6", "libsodium.so.23", "libgif.so.7",
          "libharfbuzz-subset.so.0", "tlyview-windows.so"})
        EXPECT_FALSE(r.Err.contains(QStringLiteral("file=%1 ").arg(QLatin1String(library)))) << library;
}

// A program with a display loads its windows from the module beside it before anything
// else: one that is missing or is no library ends the start with status 1 and a
// message naming the file and what the loader found.
TEST_F(TlyViewRun, WithoutItsWindowModuleAProgramWithADisplayEndsSayingWhy)
{
    const QString display = qEnvironmentVariable("TLY_TEST_DISPLAY");
    if (display.isEmpty())
        FAIL() << "no display: the test command starts Xvfb and sets TLY_TEST_DISPLAY";
    const QString program = programInFolderOfItsOwn();
    ASSERT_TRUE(QFileInfo(program).isExecutable());
    const QString module = QFileInfo(program).absolutePath() + QStringLiteral("/tlyview-windows.so");
    const struct {
        const char* name;
        const char* content;  // none: no file
        const char* reason;
    } cases[] = {
        {"no module", nullptr, "cannot open shared object file"},
        {"a text in its place", "not a library\n", "file too short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(module);
        if (c.content)
            tlytest::writeFile(module, c.content);
        // The X11 platform on the test command's display: the module is loaded before Qt
        // reaches the display.
        const TRun r = run({}, {.Milliseconds = 60000,
                                .Program = program,
                                .Wrapper = {QStringLiteral("/usr/bin/env"), QStringLiteral("QT_QPA_PLATFORM=xcb"),
                                            QStringLiteral("DISPLAY=") + display}});
        EXPECT_EQ(r.Status, 1) << qPrintable(r.Err);
        EXPECT_TRUE(r.Err.startsWith(QStringLiteral("The window module %1 cannot be loaded: ").arg(module)))
            << qPrintable(r.Err);
        EXPECT_TRUE(r.Err.contains(QLatin1String(c.reason))) << qPrintable(r.Err);
    }
}

// A batch run prints only its own lines: none from Qt about its runtime folder, which
// the program makes private in its own place in the temporary folder.
TEST_F(TlyViewRun, AnUnattendedExportPrintsNothingOfItsOwnAccord)
{
    REQUIRE_TOOL("sqlite3");
    for (const char* kind : {"pdf", "xlsx"}) {
        SCOPED_TRACE(kind);
        const TRun r = run(example({QStringLiteral("/exporttofile=") + file("sales.") + QLatin1String(kind),
                                    QStringLiteral("/closewhendone")}));
        EXPECT_EQ(r.Status, 0);
        EXPECT_TRUE(r.Err.isEmpty()) << qPrintable(r.Err);
        EXPECT_TRUE(r.Out.isEmpty()) << qPrintable(r.Out);
    }
    const QFileInfo runtime(file("tmp/tallyra-viewer-") + QString::number(::geteuid()) + QStringLiteral("/runtime"));
    EXPECT_TRUE(runtime.isDir() && !runtime.isSymLink());
    EXPECT_EQ(runtime.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(TlyViewRun, ExampleToXlsxMatchesTheDatabase)
{
    REQUIRE_TOOL("sqlite3");
    const QString xlsx = file("sales.xlsx");
    const TRun r = run(example({QStringLiteral("/exporttofile=") + xlsx, QStringLiteral("/closewhendone")}));
    ASSERT_EQ(r.Status, 0) << qPrintable(r.Err);

    // openpyxl's cells of each order row: number, date, customer and amount as the
    // database holds them.
    const char* check = R"PY(
import sqlite3, sys, warnings
warnings.simplefilter("ignore")
import openpyxl
sheet = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
cells = {}
for row in sheet.iter_rows(values_only=True):
    values = [v for v in row if v is not None]
    if values and str(values[0]).isdigit():
        cells[int(values[0])] = [str(v) for v in values[1:4]]
rows = sqlite3.connect(sys.argv[2]).execute(
    "select o.order_id, strftime('%d.%m.%Y', o.order_date), c.name, o.amount from orders o "
    "join customers c using (customer_id)").fetchall()
bad = [r for r in rows if cells.get(r[0], [])[:2] != [r[1] or "", r[2]] or
       (r[3] is not None and cells[r[0]][2:3] != ["{:,.2f}".format(r[3])])]
print(len(rows), len(cells), len(bad), bad[:3])
)PY";
    int status = -1;
    const QString out = python(check, {xlsx, exampleDatabase()}, &status);
    EXPECT_EQ(status, 0) << qPrintable(out);
    const QStringList counts = out.split(QLatin1Char(' '));
    ASSERT_GE(counts.size(), 3) << qPrintable(out);
    EXPECT_EQ(counts[0], counts[1]) << qPrintable(out);
    EXPECT_EQ(counts[2], QStringLiteral("0")) << qPrintable(out);
}

// A private X server of one screen, with these arguments besides; its display name
// (":N"), empty when it did not start.
QString startXvfb(QProcess& Server, const QStringList& More = {})
{
    Server.start(tool("Xvfb"), QStringList{QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                                           QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                                           QStringLiteral("640x480x24")} +
                                   More);
    QByteArray number;
    while (Server.waitForStarted(10000) && !number.endsWith('\n') && Server.waitForReadyRead(10000))
        number += Server.readAllStandardOutput();
    return number.trimmed().isEmpty() ? QString() : QStringLiteral(":") + QString::fromLatin1(number.trimmed());
}

// A display number nothing listens on: no X server's socket stands under its name.
QString deadDisplay()
{
    int number = 1000;
    while (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
        ++number;
    return QStringLiteral(":%1").arg(number);
}

// The command line as the README tells it, each case by its status and its whole
// standard error (every line of it ended by LF) and what it wrote: a ".gif" export and
// the word GIF give a GIF picture (identify reads it); a display that cannot be opened
// leaves a run that needs no person to end as it would without one, and ends one that
// needs the window with 3 and the way out, as does a screen the X server lacks;
// /printfolder writes a relative target where the program was started; a macro token
// nobody gives a value stays in the query as written (a shift operator runs, the
// server refuses the rest); a query parameter without a value says which options give
// it; a target whose name ends in "/", ".", or ".." is a folder, shown as given; a
// report, an action file and a /printfolder folder named by bytes that are no UTF-8 are
// opened by them, and so are the paths an action file names by such bytes, under a
// UTF-8 locale as under C, a missing one shown escaped; an action file may be a pipe; a
// page list that cannot be read ends the run before any printer is asked. A print
// scheduler that never answers holds no run for long: the command line is read before
// it is asked, and an export goes on without a printer once it has been silent for
// seconds, saying so; /print says why there is no printer. An X display that answers
// "no" (no such screen, or an authorization the run lacks) is asked once (strace counts
// the connection set-ups) and leaves nothing of its libraries' text on standard error; a
// server that takes each connection and drops it, as one resetting does, is asked again.
// One SIGTERM ends a run that waits for the writer of an action file that is a FIFO,
// and one that fails on a database that is a FIFO (SQLite cannot seek in it) while the
// window shows the failure: the signal alone is said. An indented line of an action file
// in the system code page keeps its letters (pdfinfo reads the title). Where the current
// folder was removed, the messages of the names not found say so in the interface
// language (German here); so are a database that is a FIFO and an action file holding
// NUL characters refused (German and Ukrainian).
TEST_F(TlyViewRun, CommandLineCasesEndAsTheReadmeTells)
{
    REQUIRE_TOOL("sqlite3");
    REQUIRE_TOOL("identify");
    REQUIRE_TOOL("Xvfb");
    REQUIRE_TOOL("strace");
    REQUIRE_TOOL("python3");
    REQUIRE_TOOL("pdfinfo");
    REQUIRE_TOOL("xdotool");
    const QString db = exampleDatabase();
    const auto onTheExample = [&db](TConnectionAttrs& a) {
        a.Initialize(dbtFireDAC, ddSQLite, dntFile);
        a.SetParamValue(cprDriverID, QStringLiteral("SQLite"));
        a.SetParamValue(cprDatabase, db);
    };
    runtest::writeTemplate(file("macro.drq"), rdstQuery, QStringLiteral("select name from regions where <<FILTER>>"),
                           onTheExample);
    runtest::writeTemplate(file("parameter.drq"), rdstQuery, QStringLiteral("select name from regions where name = :region"),
                           onTheExample);
    runtest::writeTemplate(file("shift.drq"), rdstQuery,
                           QStringLiteral("select 1<<x>>1 as v from (select 1 as x union all select 2)"), onTheExample);
    // Names that are no UTF-8, given as bytes: the wrapper's printf turns its first
    // argument ("\377") into them.
    QDir().mkpath(file("bytes"));
    const QString bytes = file("bytes");
    const QByteArray folderBytes = QFile::encodeName(bytes);
    ASSERT_TRUE(QFile::copy(tlytest::sourcePath(QStringLiteral("examples/sales.drq")), file("bytes/plain.drq")));
    ASSERT_EQ(::rename((folderBytes + "/plain.drq").constData(), (folderBytes + "/r\xff.drq").constData()), 0);
    ASSERT_EQ(::mkdir((folderBytes + "/p\xfd").constData(), 0755), 0);
    {
        QFile actions(file("bytes/actions.txt"));
        ASSERT_TRUE(actions.open(QIODevice::WriteOnly));
        actions.write(QFile::encodeName(tlytest::sourcePath(QStringLiteral("examples/sales.drq"))) + "\n/changedb=" +
                      QFile::encodeName(exampleDatabase()) + "\n/exporttofile=" +
                      QFile::encodeName(file("out/act.pdf")) + "\n");
    }
    ASSERT_EQ(::rename((folderBytes + "/actions.txt").constData(), (folderBytes + "/a\xfe.txt").constData()), 0);
    // Action files naming a report, a database and a target by bytes that are no UTF-8,
    // one for each locale they are read under, and one naming a report that is missing.
    ASSERT_TRUE(QFile::copy(exampleDatabase(), file("bytes/plain.sqlite")));
    ASSERT_EQ(::rename((folderBytes + "/plain.sqlite").constData(), (folderBytes + "/d\xfe.sqlite").constData()), 0);
    for (const char* locale : {"utf8", "c"}) {
        QFile actions(file("bytes/names-") + QLatin1String(locale) + QStringLiteral(".txt"));
        ASSERT_TRUE(actions.open(QIODevice::WriteOnly));
        actions.write(folderBytes + "/r\xff.drq\n/changedb=" + folderBytes + "/d\xfe.sqlite\n/exporttofile=" + folderBytes +
                      "/t\xfe-" + locale + ".pdf\n");
    }
    {
        QFile actions(file("bytes/missing.txt"));
        ASSERT_TRUE(actions.open(QIODevice::WriteOnly));
        actions.write(folderBytes + "/m\xfe.drq\n");
    }
    const auto existsByBytes = [&folderBytes](const char* name) {
        return ::access((folderBytes + '/' + name).constData(), F_OK) == 0 ? QStringLiteral("written")
                                                                          : QStringLiteral("missing");
    };
    // The arguments after the program's path as the lines of an action file that a pipe
    // hands over, as bash's process substitution makes one.
    const QStringList throughAPipe{QStringLiteral("/bin/bash"), QStringLiteral("-c"),
                                   QStringLiteral("p=$0; exec \"$p\" /actionfile=<(printf '%s\\n' \"$@\")")};
    const QStringList asBytes{QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                              QStringLiteral("p=$0; a=$(printf \"$1\"); shift; exec \"$p\" \"$a\" \"$@\"")};
    // A private X server of one screen, for a DISPLAY naming a screen it lacks.
    QProcess server;
    const QString plain = startXvfb(server);
    ASSERT_FALSE(plain.isEmpty()) << server.readAllStandardError().constData();
    const QString missingScreen = plain + QStringLiteral(".5");
    const QStringList screenless{QStringLiteral("/usr/bin/env"), QStringLiteral("-u"),
                                 QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("DISPLAY=") + missingScreen};
    // A private X server that wants a cookie no run here has, as a login's display does
    // of a job started by cron: its authority file holds one (any display, any address:
    // family "wild"), the runs' none.
    tlytest::writeFile(file("cookie"), QByteArray::fromHex("ffff" "0000" "0000" "0012") + "MIT-MAGIC-COOKIE-1" +
                                           QByteArray::fromHex("0010" "5ca1ab1e0ddba11c0ffee0ba5eba11ed"));
    tlytest::writeFile(file("no-cookies"), {});
    QProcess guarded;
    const QString cookieless = startXvfb(guarded, {QStringLiteral("-auth"), file("cookie")});
    ASSERT_FALSE(cookieless.isEmpty()) << guarded.readAllStandardError().constData();
    const QStringList withoutCookie{QStringLiteral("/usr/bin/env"), QStringLiteral("-u"), QStringLiteral("QT_QPA_PLATFORM"),
                                    QStringLiteral("XAUTHORITY=") + file("no-cookies"), QStringLiteral("DISPLAY=") + cookieless};
    // A display whose server reads each connection's set-up and drops it, as one
    // resetting does; it prints how many set-ups it has read.
    const QString dropping = deadDisplay();
    QProcess dropper;
    dropper.start(tool("python3"),
                  {QStringLiteral("-c"),
                   QStringLiteral("import socket, sys\n"
                                  "s = socket.socket(socket.AF_UNIX)\n"
                                  "s.bind(sys.argv[1])\n"
                                  "s.listen(16)\n"
                                  "print('ready', flush=True)\n"
                                  "asked = 0\n"
                                  "while True:\n"
                                  "    c = s.accept()[0]\n"
                                  "    c.settimeout(5)\n"
                                  "    try:\n"
                                  "        if c.recv(12):\n"
                                  "            asked += 1\n"
                                  "            print(asked, flush=True)\n"
                                  "    except OSError:\n"
                                  "        pass\n"
                                  "    c.close()\n"),
                   QStringLiteral("/tmp/.X11-unix/X") + dropping.mid(1)});
    ASSERT_TRUE(dropper.waitForReadyRead(10000)) << dropper.readAllStandardError().constData();
    const auto droppedSetUps = [&dropper] {
        dropper.waitForReadyRead(1000);
        const QStringList lines = QString::fromLatin1(dropper.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        return lines.isEmpty() ? QString() : lines.last();
    };
    // How often a run asks an X display to take it as a client: the connection set-ups
    // it sends ("l", then protocol 11), as strace sees them.
    const auto traced = [this](const QString& Display, const char* Log) {
        return QStringList{QStringLiteral("/usr/bin/env"), QStringLiteral("-u"), QStringLiteral("QT_QPA_PLATFORM"),
                           QStringLiteral("DISPLAY=") + Display, QStringLiteral("ASAN_OPTIONS=detect_leaks=0"),
                           tool("strace"), QStringLiteral("-f"), QStringLiteral("-e"), QStringLiteral("trace=writev"),
                           QStringLiteral("-o"), file(Log)};
    };
    const auto setUps = [this](const char* Log) {
        return QString::number(
            QString::fromUtf8(tlytest::readFile(file(Log))).count(QStringLiteral("iov_base=\"l\\0\\v\\0")));
    };
    // Print schedulers: one that never answers, none at all.
    const tlytest::TSilentServer silent;
    ASSERT_FALSE(silent.Address().isEmpty());
    const QStringList silentScheduler{QStringLiteral("/usr/bin/env"), QStringLiteral("CUPS_SERVER=") + silent.Address()};
    const QStringList noScheduler{QStringLiteral("/usr/bin/env"), QStringLiteral("CUPS_SERVER=127.0.0.1:1")};
    // One that takes each connection and closes it at once, as one restarting does; a
    // web server, answering 500; and a silent one that no run here may ask at all.
    const tlytest::TSchedulerStandIn closing(QStringLiteral("closing"));
    const tlytest::TSchedulerStandIn webServer(QStringLiteral("error"));
    ASSERT_FALSE(closing.Address().isEmpty());
    ASSERT_FALSE(webServer.Address().isEmpty());
    const tlytest::TSilentServer untouched;
    ASSERT_FALSE(untouched.Address().isEmpty());
    const auto scheduler = [](const QString& Address) {
        return QStringList{QStringLiteral("/usr/bin/env"), QStringLiteral("CUPS_SERVER=") + Address};
    };
    const auto asked = [&untouched] {
        return untouched.Connected() ? QStringLiteral("asked") : QStringLiteral("not asked");
    };
    // The static report whose pages are its own file.
    const QString staticReport = file("static.srq");
    ASSERT_EQ(run(example({QStringLiteral("/exporttofile=") + staticReport})).Status, 0);
    const QString noPrinter = QStringLiteral("There is no printer currently selected.\nThe print scheduler \"%1\" ");
    QDir().mkpath(file("out"));
    QDir().mkpath(file("start"));
    QDir().mkpath(file("listed"));
    const QString dead = deadDisplay();
    const QStringList deadX{QStringLiteral("/usr/bin/env"), QStringLiteral("-u"), QStringLiteral("QT_QPA_PLATFORM"),
                            QStringLiteral("DISPLAY=") + dead};
    // Qt's Wayland platform plugin is not installed by the test command.
    const QStringList waylandOnly{QStringLiteral("/usr/bin/env"), QStringLiteral("-u"), QStringLiteral("QT_QPA_PLATFORM"),
                                  QStringLiteral("WAYLAND_DISPLAY=tly-none")};
    const QString noWindow = QStringLiteral("The window cannot be shown: the X display \"%1\" (DISPLAY) cannot be opened. "
                                            "Name the display to use in DISPLAY, or run without a window with "
                                            "QT_QPA_PLATFORM=offscreen.\n")
                                 .arg(dead);
    const auto picture = [this](const char* name) {
        return tlytest::runProgram(QStringLiteral("identify"),
                                   {QStringLiteral("-format"), QStringLiteral("%m\n"), file(name)})
            .section(u'\n', 0, 0);
    };
    const auto exists = [this](const char* name) {
        return QFileInfo::exists(file(name)) ? QStringLiteral("written") : QStringLiteral("missing");
    };
    // The program started in the background and sent one SIGTERM once Ready (a test of
    // the shell's on its process, $p) holds, or once it ended; its status is the run's.
    const auto terminatedOnce = [](const QString& Ready, const QStringList& Before = {}) {
        return Before + QStringList{QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                                    QStringLiteral("\"$0\" \"$@\" & p=$!\n"
                                                   "until %1; do\n"
                                                   "  [ \"$(cut -d' ' -f3 /proc/$p/stat)\" = Z ] && break\n"
                                                   "  sleep 0.05\n"
                                                   "done\n"
                                                   "kill -TERM $p; wait $p")
                                        .arg(Ready)};
    };
    // An action file nobody writes, and a database file the run may open for writing,
    // which SQLite then cannot read.
    for (const char* fifo : {"actions.fifo", "database.fifo"})
        ASSERT_EQ(::mkfifo(QFile::encodeName(file(fifo)).constData(), 0644), 0);
    const QString holdsTheFifo =
        QStringLiteral("readlink /proc/$p/fd/* 2>/dev/null | grep -qxF '%1'").arg(file("actions.fifo"));
    // The window and a message's dialog over it; the leaks of the display's libraries
    // the sanitizer would list are not the run's.
    const QString showsAMessage =
        QStringLiteral("[ \"$(xdotool search --onlyvisible --pid $p 2>/dev/null | wc -l)\" -ge 2 ]");
    const QStringList onTheDisplay{QStringLiteral("/usr/bin/env"), QStringLiteral("-u"), QStringLiteral("QT_QPA_PLATFORM"),
                                   QStringLiteral("DISPLAY=") + plain, QStringLiteral("ASAN_OPTIONS=detect_leaks=0")};
    // An action file in the system code page (windows-1252 under C), a title indented.
    tlytest::writeFile(file("indented.txt"),
                       QFile::encodeName(tlytest::sourcePath(QStringLiteral("examples/sales.drq"))) + "\n/changedb=" +
                           QFile::encodeName(db) + "\n/exporttofile=" + QFile::encodeName(file("out/title.pdf")) +
                           "\n \t/exportdoctitle=Z\xfcrich\n");
    const auto title = [this](const char* name) {
        const QString info = tlytest::runProgram(QStringLiteral("pdfinfo"), {file(name)});
        return QRegularExpression(QStringLiteral("^Title:\\s+(.*)$"), QRegularExpression::MultilineOption)
            .match(info)
            .captured(1);
    };
    // Runs in German, each in a folder of its own that is removed as it starts.
    const QString german = file("german");
    const QString germanSettings = german + QLatin1Char('/') + MakerKey + QLatin1Char('/') + ProductName;
    QDir().mkpath(germanSettings);
    tlytest::writeFile(germanSettings + QStringLiteral("/6.ini"), "[Settings]\nLanguage=2\n");
    const auto inRemovedFolder = [&](const char* folder) {
        QDir().mkpath(file(folder));
        return QStringList{QStringLiteral("/usr/bin/env"), QStringLiteral("XDG_CONFIG_HOME=") + german,
                           QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                           QStringLiteral("rmdir '%1' && exec \"$0\" \"$@\"").arg(file(folder))};
    };
    const QString removed = QStringLiteral("Der aktuelle Ordner wurde entfernt.\n");
    const QString invalid = QStringLiteral("Ung\u00fcltige Befehlszeilenparameter.\n\n");
    // Runs in German and in Ukrainian as they stand.
    const QString ukrainian = file("ukrainian");
    const QString ukrainianSettings = ukrainian + QLatin1Char('/') + MakerKey + QLatin1Char('/') + ProductName;
    QDir().mkpath(ukrainianSettings);
    tlytest::writeFile(ukrainianSettings + QStringLiteral("/6.ini"), "[Settings]\nLanguage=1\n");
    const auto speaking = [](const QString& Configuration) {
        return QStringList{QStringLiteral("/usr/bin/env"), QStringLiteral("XDG_CONFIG_HOME=") + Configuration};
    };
    // An action file holding NUL characters.
    tlytest::writeFile(file("binary.txt"), QByteArray("/exporttofile=x.pdf\n\0\0", 22));
    const struct {
        const char* name;
        QStringList arguments;
        TRunWith with;
        int status;
        QString err;                     // the whole of standard error
        std::function<QString()> wrote;  // what the run wrote, told by its checker
        const char* wanted;
        // A pattern the whole of standard error matches, in err's place, where the
        // system's reason in it varies with timing.
        QString errMatches{};
    } cases[] = {
        {"a .gif name", example({QStringLiteral("/exporttofile=") + file("out/a.gif")}), {}, 0, {},
         [&] { return picture("out/a.gif"); }, "GIF"},
        {"the word GIF", example({QStringLiteral("/exporttofile=") + file("out/b.png"), QStringLiteral("/exportformat=GIF")}),
         {}, 0, {}, [&] { return picture("out/b.png"); }, "GIF"},
        {"an export where the X display cannot be opened",
         example({QStringLiteral("/exporttofile=") + file("out/c.pdf")}), {.Wrapper = deadX}, 0, {},
         [&] { return exists("out/c.pdf"); }, "written"},
        {"an export with a Wayland display and no Wayland plugin",
         example({QStringLiteral("/exporttofile=") + file("out/d.pdf")}), {.Wrapper = waylandOnly}, 0, {},
         [&] { return exists("out/d.pdf"); }, "written"},
        {"a report to look at where the X display cannot be opened", example({}), {.Wrapper = deadX}, 3, noWindow,
         [] { return QString(); }, ""},
        {"no arguments where the X display cannot be opened", {}, {.Wrapper = deadX}, 3, noWindow,
         [] { return QString(); }, ""},
        {"/printfolder with a relative target",
         {QStringLiteral("/printfolder"), file("listed"), QStringLiteral("/exporttofile=list.txt")},
         {.Folder = file("start")}, 0, {},
         [&] { return exists("start/list.txt") + u' ' + exists("listed/list.txt"); }, "written missing"},
        {"a shift operator, no macro given: the query runs as written",
         {file("shift.drq"), QStringLiteral("/exporttofile=") + file("out/s.txt")}, {}, 0,
         QStringLiteral("Value required.: <<x>> :\n"), [&] { return exists("out/s.txt"); }, "written"},
        {"a macro value nobody gives: the server refuses the token",
         {file("macro.drq"), QStringLiteral("/exporttofile=") + file("out/m.txt")}, {}, 3,
         QStringLiteral("Value required.: <<FILTER>> :\nnear \"<<\": syntax error\n"),
         [&] { return exists("out/m.txt"); }, "missing"},
        {"a target that ends in \"/\"", example({QStringLiteral("/exporttofile=") + file("out/t.pdf/")}), {}, 3,
         QStringLiteral("Is a directory: ") + file("out/t.pdf") + QStringLiteral("/\n"),
         [&] { return exists("out/t.pdf"); }, "missing"},
        {"a report named by bytes",
         {QStringLiteral("r\\377.drq"), QStringLiteral("/changedb=") + db,
          QStringLiteral("/exporttofile=") + file("out/u.pdf")},
         {.Wrapper = asBytes, .Folder = bytes}, 0, {}, [&] { return exists("out/u.pdf"); }, "written"},
        {"an action file named by bytes", {QStringLiteral("/actionfile=a\\376.txt")},
         {.Wrapper = asBytes, .Folder = bytes}, 0, {}, [&] { return exists("out/act.pdf"); }, "written"},
        {"a folder to list named by bytes",
         {QStringLiteral("p\\375"), QStringLiteral("/printfolder"),
          QStringLiteral("/exporttofile=") + file("out/list.txt")},
         {.Wrapper = asBytes, .Folder = bytes}, 0, {}, [&] { return exists("out/list.txt"); }, "written"},
        {"an action file naming a report, a database and a target by bytes, under a UTF-8 locale",
         {QStringLiteral("/actionfile=") + file("bytes/names-utf8.txt")}, {.Locale = QStringLiteral("C.UTF-8")}, 0, {},
         [&] { return existsByBytes("t\xfe-utf8.pdf"); }, "written"},
        {"the same under the C locale, whose code page would read the bytes as letters",
         {QStringLiteral("/actionfile=") + file("bytes/names-c.txt")}, {.Locale = QStringLiteral("C")}, 0, {},
         [&] { return existsByBytes("t\xfe-c.pdf"); }, "written"},
        {"a report an action file names by bytes, missing: named escaped",
         {QStringLiteral("/actionfile=") + file("bytes/missing.txt")}, {.Locale = QStringLiteral("C.UTF-8")}, 2,
         QStringLiteral("Invalid command line parameters.\n\nFile does not exist:\n\"") + bytes +
             QStringLiteral("/m\\xfe.drq\"\n"),
         [] { return QString(); }, ""},
        {"an action file read from a pipe",
         example({QStringLiteral("/exporttofile=") + file("out/pipe.pdf")}), {.Wrapper = throughAPipe}, 0, {},
         [&] { return exists("out/pipe.pdf"); }, "written"},
        {"a target whose last name is empty, shown with its slashes as given",
         example({QStringLiteral("/exporttofile=ts//")}), {.Folder = file("start")}, 3,
         QStringLiteral("Is a directory: ") + file("start/ts//\n"), [&] { return exists("start/ts"); }, "missing"},
        {"a target whose last name is \".\"", example({QStringLiteral("/exporttofile=out/a.pdf/.")}),
         {.Folder = file("start")}, 3, QStringLiteral("Is a directory: ") + file("start/out/a.pdf/.\n"),
         [&] { return exists("start/out/a.pdf"); }, "missing"},
        {"a print file whose last name is \"..\"",
         example({QStringLiteral("/print"), QStringLiteral("/printtofile=") + file("out/p.pdf/..")}), {}, 3,
         QStringLiteral("Is a directory: ") + file("out/p.pdf/..\n"), [&] { return exists("out/p.pdf"); }, "missing"},
        {"a missing export folder named by bytes",
         {QStringLiteral("/exporttofile=d\\376/o.pdf"), tlytest::sourcePath(QStringLiteral("examples/sales.drq")),
          QStringLiteral("/changedb=") + db},
         {.Wrapper = asBytes, .Folder = bytes}, 3,
         QStringLiteral("Cannot write the file.\nMessage:\n\nCannot create file \"") + bytes +
             QStringLiteral("/d\\xfe/o.pdf\". No such file or directory\n"),
         [] { return QString(); }, ""},
        {"a page list that cannot be read, with a printer nobody has",
         example({QStringLiteral("/print"), QStringLiteral("/printername=nosuch"), QStringLiteral("/pages=2;4")}), {},
         2,
         QStringLiteral("Invalid command line parameters.\n\n\"/pages=2;4\"\n"), [] { return QString(); }, ""},
        {"an export where DISPLAY names a screen the server lacks",
         example({QStringLiteral("/exporttofile=") + file("out/e.pdf")}), {.Wrapper = screenless}, 0, {},
         [&] { return exists("out/e.pdf"); }, "written"},
        {"a report to look at where DISPLAY names a screen the server lacks", example({}), {.Wrapper = screenless}, 3,
         QStringLiteral("The window cannot be shown: the X display \"%1\" (DISPLAY) cannot be opened. Name the display "
                        "to use in DISPLAY, or run without a window with QT_QPA_PLATFORM=offscreen.\n")
             .arg(missingScreen),
         [] { return QString(); }, ""},
        {"an invalid option, with a print scheduler that never answers",
         example({QStringLiteral("/pages=abc"), QStringLiteral("/exporttofile=") + file("out/w.pdf")}),
         {.Milliseconds = 60000, .Wrapper = silentScheduler}, 2,
         QStringLiteral("Invalid command line parameters.\n\n\"/pages=abc\"\n"), [&] { return exists("out/w.pdf"); },
         "missing"},
        {"an export, with a print scheduler that never answers",
         example({QStringLiteral("/exporttofile=") + file("out/w.pdf")}), {.Milliseconds = 60000, .Wrapper = silentScheduler},
         0,
         QStringLiteral("The print scheduler \"%1\" did not answer in 5 seconds. The run goes on without a printer.\n")
             .arg(silent.Address()),
         [&] { return exists("out/w.pdf"); }, "written"},
        {"/print where no print scheduler runs", example({QStringLiteral("/print")}), {.Wrapper = noScheduler}, 3,
         QStringLiteral("There is no printer currently selected.\nThe print scheduler \"127.0.0.1:1\" cannot be reached.\n"),
         [] { return QString(); }, ""},
        {"/print naming the test scheduler's queue where no print scheduler runs: no prompt",
         example({QStringLiteral("/print"), QStringLiteral("/printername=tly-test")}), {.Wrapper = noScheduler}, 3,
         noPrinter.arg(QStringLiteral("127.0.0.1:1")) + QStringLiteral("cannot be reached.\n"), [] { return QString(); },
         ""},
        {"/print naming a queue, with a print scheduler that never answers: the refusal alone",
         example({QStringLiteral("/print"), QStringLiteral("/printername=tly-test")}),
         {.Milliseconds = 60000, .Wrapper = silentScheduler}, 3,
         noPrinter.arg(silent.Address()) + QStringLiteral("did not answer in 5 seconds.\n"), [] { return QString(); },
         ""},
        {"/print where the print scheduler closes each connection at once",
         example({QStringLiteral("/print")}), {.Wrapper = scheduler(closing.Address())}, 3, {},
         [] { return QString(); }, "",
         QRegularExpression::escape(noPrinter.arg(closing.Address())) +
             QStringLiteral("(cannot be reached|did not answer: [^\n]+)\\.\n")},
        {"/print where the print scheduler is a web server that answers 500", example({QStringLiteral("/print")}),
         {.Wrapper = scheduler(webServer.Address())}, 3,
         noPrinter.arg(webServer.Address()) + QStringLiteral("refused the request: Internal Server Error.\n"),
         [] { return QString(); }, ""},
        {"a static report exported as PDF asks no print scheduler",
         {staticReport, QStringLiteral("/exporttofile=") + file("out/s.pdf")}, {.Wrapper = scheduler(untouched.Address())},
         0, {}, [&] { return asked() + u' ' + exists("out/s.pdf"); }, "not asked written"},
        {"a static report exported as XLSX, naming a printer, asks no print scheduler",
         {staticReport, QStringLiteral("/exporttofile=") + file("out/s.xlsx"), QStringLiteral("/printername=tly-test")},
         {.Wrapper = scheduler(untouched.Address())}, 0, {}, [&] { return asked() + u' ' + exists("out/s.xlsx"); },
         "not asked written"},
        {"an export where the X server wants an authorization the run lacks",
         example({QStringLiteral("/exporttofile=") + file("out/x.pdf")}), {.Wrapper = withoutCookie}, 0, {},
         [&] { return exists("out/x.pdf"); }, "written"},
        {"a report to look at where the X server wants an authorization the run lacks", example({}),
         {.Wrapper = withoutCookie}, 3,
         QStringLiteral("The window cannot be shown: the X display \"%1\" (DISPLAY) cannot be opened (its server says: "
                        "Authorization required, but no authorization protocol specified). Name the display to use in "
                        "DISPLAY, or run without a window with QT_QPA_PLATFORM=offscreen.\n")
             .arg(cookieless),
         [] { return QString(); }, ""},
        {"an export where DISPLAY names a screen the server lacks: asked once",
         example({QStringLiteral("/exporttofile=") + file("out/y.pdf")}), {.Wrapper = traced(missingScreen, "screen.log")}, 0,
         {}, [&] { return setUps("screen.log"); }, "1"},
        {"an export where the X server wants an authorization: asked once",
         example({QStringLiteral("/exporttofile=") + file("out/z.pdf")}),
         {.Wrapper = traced(cookieless, "cookie.log") + QStringList{QStringLiteral("/usr/bin/env"),
                                                                    QStringLiteral("XAUTHORITY=") + file("no-cookies")}},
         0, {}, [&] { return setUps("cookie.log"); }, "1"},
        {"an export where the X server drops each connection: asked again for a second",
         example({QStringLiteral("/exporttofile=") + file("out/v.pdf")}),
         {.Wrapper = {QStringLiteral("/usr/bin/env"), QStringLiteral("-u"), QStringLiteral("QT_QPA_PLATFORM"),
                      QStringLiteral("DISPLAY=") + dropping}},
         0, {}, [&] { return droppedSetUps() + u' ' + exists("out/v.pdf"); }, "20 written"},
        {"a query parameter without its value",
         {file("parameter.drq"), QStringLiteral("/exporttofile=") + file("out/p.txt")}, {}, 4,
         QStringLiteral("Query parameter: region: its value is missing (give it with /sqlparamnames=, "
                        "/sqlparamvalues= and /sqlparamtypes=)\n"),
         [&] { return exists("out/p.txt"); }, "missing"},
        {"an action file that is a FIFO nobody writes, and one SIGTERM",
         {QStringLiteral("/actionfile=") + file("actions.fifo")}, {.Wrapper = terminatedOnce(holdsTheFifo)}, 3,
         QStringLiteral("Interrupted by signal TERM\n"), [] { return QString(); }, ""},
        {"a database that is a FIFO, its failure shown in the window, and one SIGTERM",
         {tlytest::sourcePath(QStringLiteral("examples/sales.drq")), QStringLiteral("/changedb=") + file("database.fifo"),
          QStringLiteral("/exporttofile=") + file("out/fifo.pdf")},
         {.Wrapper = terminatedOnce(showsAMessage, onTheDisplay)}, 3, QStringLiteral("Interrupted by signal TERM\n"),
         [&] { return exists("out/fifo.pdf"); }, "missing"},
        {"an indented line of an action file in the system code page",
         {QStringLiteral("/actionfile=") + file("indented.txt")}, {.Locale = QStringLiteral("C")}, 0, {},
         [&] { return title("out/title.pdf"); }, "Z\u00fcrich"},
        {"a report where the current folder was removed, in German", {QStringLiteral("sales.drq")},
         {.Wrapper = inRemovedFolder("gone-report"), .Folder = file("gone-report")}, 2,
         invalid + QStringLiteral("Datei existiert nicht:\n\"sales.drq\"\n") + removed, [] { return QString(); }, ""},
        {"an action file where the current folder was removed, in German", {QStringLiteral("/actionfile=acts.txt")},
         {.Wrapper = inRemovedFolder("gone-actions"), .Folder = file("gone-actions")}, 2,
         invalid + QStringLiteral("Die Datei \"acts.txt\" existiert nicht. ") + removed, [] { return QString(); }, ""},
        {"a folder to list where the current folder was removed, in German",
         {QStringLiteral("listed"), QStringLiteral("/printfolder")},
         {.Wrapper = inRemovedFolder("gone-listed"), .Folder = file("gone-listed")}, 2,
         invalid + QStringLiteral("Datei oder Ordner nicht vorhanden:\n\"listed\"\n") + removed,
         [] { return QString(); }, ""},
        {"a database that is a FIFO, in German",
         {tlytest::sourcePath(QStringLiteral("examples/sales.drq")), QStringLiteral("/changedb=") + file("database.fifo"),
          QStringLiteral("/exporttofile=") + file("out/f.pdf")},
         {.Wrapper = speaking(german)}, 3, QStringLiteral("Keine reguläre Datei: ") + file("database.fifo") + u'\n',
         [&] { return exists("out/f.pdf"); }, "missing"},
        {"a database that is a FIFO, in Ukrainian",
         {tlytest::sourcePath(QStringLiteral("examples/sales.drq")), QStringLiteral("/changedb=") + file("database.fifo"),
          QStringLiteral("/exporttofile=") + file("out/f.pdf")},
         {.Wrapper = speaking(ukrainian)}, 3,
         QStringLiteral("Не звичайний файл: ") + file("database.fifo") + u'\n',
         [&] { return exists("out/f.pdf"); }, "missing"},
        {"an action file holding NUL characters, in German", {QStringLiteral("/actionfile=") + file("binary.txt")},
         {.Wrapper = speaking(german)}, 2,
         invalid + QStringLiteral("Die Datei %1 ist keine Textdatei.\n").arg(file("binary.txt")), [] { return QString(); }, ""},
        {"an action file holding NUL characters, in Ukrainian", {QStringLiteral("/actionfile=") + file("binary.txt")},
         {.Wrapper = speaking(ukrainian)}, 2,
         QStringLiteral("Неправильні параметри командного рядка.\n\nФайл %1 не є текстовим.\n").arg(file("binary.txt")),
         [] { return QString(); }, ""},
        {"the current folder itself to list where it was removed, in German",
         {QStringLiteral("."), QStringLiteral("/printfolder"), QStringLiteral("/exporttofile=") + file("out/gone.txt")},
         {.Wrapper = inRemovedFolder("gone-itself"), .Folder = file("gone-itself")}, 2,
         invalid + QStringLiteral("Datei oder Ordner nicht vorhanden:\n\".\"\n") + removed,
         [&] { return exists("out/gone.txt"); }, "missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TRun r = run(c.arguments, c.with);
        EXPECT_EQ(r.Status, c.status) << qPrintable(r.Err);
        if (c.errMatches.isEmpty())
            EXPECT_EQ(r.Err.toStdString(), c.err.toStdString());
        else
            EXPECT_TRUE(QRegularExpression(QStringLiteral("\\A") + c.errMatches + QStringLiteral("\\z")).match(r.Err).hasMatch())
                << qPrintable(r.Err);
        EXPECT_EQ(c.wrote().toStdString(), c.wanted);
    }
    server.terminate();
    server.waitForFinished(10000);
    guarded.terminate();
    guarded.waitForFinished(10000);
    dropper.kill();
    dropper.waitForFinished(10000);
    QFile::remove(QStringLiteral("/tmp/.X11-unix/X") + dropping.mid(1));
    // Qt's own removal of the home cannot name what is no UTF-8.
    tlytest::runProgram(QStringLiteral("rm"), {QStringLiteral("-rf"), bytes});
}

// An X server resets when its last client leaves, and drops a connection that comes in
// the meantime: a run that closed its check of the display before Qt opened its own
// left a server of its own without any client, and one of several runs sharing a bare
// display now and then ended in Qt's abort. On a display of its own, audited by the
// server, the run keeps a client connected from its first connection to its last.
TEST_F(TlyViewRun, AnExportOnABareDisplayNeverLeavesItWithoutAClient)
{
    REQUIRE_TOOL("sqlite3");
    REQUIRE_TOOL("Xvfb");
    QProcess server;
    const QString display = startXvfb(server, {QStringLiteral("-audit"), QStringLiteral("4")});
    ASSERT_FALSE(display.isEmpty()) << server.readAllStandardError().constData();
    const TRun r = run(example({QStringLiteral("/exporttofile=") + file("bare.pdf"), QStringLiteral("/closewhendone")}),
                       {.Wrapper = {QStringLiteral("/usr/bin/env"), QStringLiteral("-u"), QStringLiteral("QT_QPA_PLATFORM"),
                                    QStringLiteral("DISPLAY=") + display}});
    server.terminate();
    server.waitForFinished(10000);
    EXPECT_EQ(r.Status, 0) << qPrintable(r.Err);
    EXPECT_TRUE(QFileInfo::exists(file("bare.pdf")));

    // The clients the server counted, by its audit's lines: the first moment without
    // one is the last client's leaving.
    const QStringList audit =
        QString::fromLocal8Bit(server.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    int clients = 0;
    int connections = 0;
    qsizetype emptied = -1;
    qsizetype lastLeaving = -1;
    for (qsizetype i = 0; i < audit.size(); ++i) {
        if (audit[i].contains(QLatin1String(" connected from "))) {
            ++clients;
            ++connections;
        } else if (audit[i].endsWith(QLatin1String(" disconnected"))) {
            lastLeaving = i;
            if (--clients == 0 && emptied < 0)
                emptied = i;
        }
    }
    EXPECT_GE(connections, 2) << qPrintable(audit.join(u'\n'));
    EXPECT_EQ(emptied, lastLeaving) << qPrintable(audit.join(u'\n'));
}

// Every regular file of the folder, read-only ones, links to one and those named by
// bytes that are no UTF-8 too (each such byte shown as "\xfe"), as python's os module
// sees the folder; no subfolder, hidden file, FIFO or link to nothing.
TEST_F(TlyViewRun, PrintFolderListsTheFolder)
{
    QDir().mkpath(file("listed/sub"));
    for (const char* name : {"listed/b.txt", "listed/a.drq", "listed/C.pdf", "listed/.hidden", "listed/ro.txt"}) {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(int(qstrlen(name)), 'x'));
    }
    ASSERT_TRUE(QFile::setPermissions(file("listed/ro.txt"), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    ASSERT_EQ(::mkfifo(QFile::encodeName(file("listed/pipe")).constData(), 0644), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("b.txt"), file("listed/link.txt")));
    ASSERT_TRUE(QFile::link(QStringLiteral("nothing"), file("listed/dangling")));
    ASSERT_TRUE(QFile::link(QStringLiteral("sub"), file("listed/sublink")));
    const QByteArray folder = QFile::encodeName(file("listed"));
    for (const char* name : {"/f\xfe.txt", "/d\xff\xfe.drq", "/g\xfe"}) {
        QFile f(file("listed/plain"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(int(qstrlen(name)), 'y'));
        f.close();
        ASSERT_EQ(::rename((folder + "/plain").constData(), (folder + name).constData()), 0);
    }
    const QString list = file("list.txt");
    const TRun r = run({QStringLiteral("/printfolder"), file("listed/b.txt"), QStringLiteral("/exporttofile=") + list,
                        QStringLiteral("/lineterminator=unix"), QStringLiteral("/exporttextseparator=#59")});
    ASSERT_EQ(r.Status, 0) << qPrintable(r.Err);

    // The names, types and sizes, as python's os module sees the folder.
    const char* check = R"PY(
import csv, os, sys
rows = list(csv.reader(open(sys.argv[1], newline=""), delimiter=";"))
folder = sys.argv[2]
def shown(n):
    return "".join("\\x%02x" % (ord(c) - 0xdc00) if 0xdc80 <= ord(c) <= 0xdcff else c for c in n)
files = sorted((n for n in os.listdir(folder) if os.path.isfile(os.path.join(folder, n)) and not n.startswith(".")),
               key=str.lower)
want = [[shown(n), os.path.splitext(n)[1][1:].upper(), str(os.path.getsize(os.path.join(folder, n)))] for n in files]
got = [r[:3] for r in rows[1:]]
print("ok" if got == want and b"\r\n" not in open(sys.argv[1], "rb").read() else "differ %r %r" % (got, want))
)PY";
    int status = -1;
    EXPECT_EQ(python(check, {list, file("listed")}, &status).trimmed(), QStringLiteral("ok"));
    // Qt's own removal of the home cannot name what is no UTF-8.
    tlytest::runProgram(QStringLiteral("rm"), {QStringLiteral("-rf"), file("listed")});
}

// The example in the other kinds, each read by a reader of its own; the static report,
// run again without the database, gives the template's text again.
TEST_F(TlyViewRun, ExampleInEveryOtherKind)
{
    for (const char* tool : {"sqlite3", "xmllint", "identify", "pngcheck"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            TLY_CHECKER_MISSING(tool);
    QDir().mkpath(file("out"));
    const struct {
        const char* name;
        QStringList options;
        const char* check;  // python3 with the file's path; prints "ok"
    } cases[] = {
        {"sales.xls", {}, R"PY(
import sys, xlrd
sheet = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)
cells = [str(v) for r in range(sheet.nrows) for v in sheet.row_values(r)]
print("ok" if "Customer" in cells and "Pacific Office Co." in cells else cells[:20])
)PY"},
        {"sales.html", {}, R"PY(
import sys, subprocess, html5lib
ok = subprocess.run(["xmllint", "--html", "--noout", sys.argv[1]]).returncode == 0
doc = html5lib.parse(open(sys.argv[1], "rb").read(), namespaceHTMLElements=False)
text = "".join(doc.itertext())
print("ok" if ok and "Orders by region" in text and doc.find(".//script") is None else "bad")
)PY"},
        {"sales.csv", {QStringLiteral("/exporttextseparator=#59"), QStringLiteral("/lineterminator=unix")}, R"PY(
import csv, sys
raw = open(sys.argv[1], "rb").read()
rows = list(csv.reader(open(sys.argv[1], newline="", encoding="cp1252"), delimiter=";"))
print("ok" if b"\r\n" not in raw and any("Pacific Office Co." in r for r in rows) else rows[:5])
)PY"},
        {"sales.png", {}, R"PY(
import subprocess, sys
size = subprocess.run(["identify", "-format", "%m %w", sys.argv[1]], capture_output=True, text=True).stdout
ok = subprocess.run(["pngcheck", "-q", sys.argv[1]]).returncode == 0
print("ok" if ok and size == "PNG 794" else size)
)PY"},
    };
    for (const auto& c : cases) {
        const QString path = file("out/") + QString::fromLatin1(c.name);
        const TRun r = run(example(QStringList{QStringLiteral("/exporttofile=") + path} + c.options));
        ASSERT_EQ(r.Status, 0) << c.name << "\n" << qPrintable(r.Err);
        int status = -1;
        EXPECT_EQ(python(c.check, {path}, &status).trimmed(), QStringLiteral("ok")) << c.name;
    }

    const QString srq = file("out/sales.srq");
    ASSERT_EQ(run(example({QStringLiteral("/exporttofile=") + srq})).Status, 0);
    const QString direct = file("out/direct.txt");
    const QString again = file("out/again.txt");
    ASSERT_EQ(run(example({QStringLiteral("/exporttofile=") + direct})).Status, 0);
    const TRun r = run({srq, QStringLiteral("/exporttofile=") + again});
    ASSERT_EQ(r.Status, 0) << qPrintable(r.Err);
    QFile a(direct), b(again);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    const QByteArray text = a.readAll();
    EXPECT_TRUE(text.contains("Pacific Office Co."));
    EXPECT_EQ(b.readAll(), text);
}

// An action file written by an older editor in the system code page (windows-1252 in
// the C locale): its title keeps its letters, and the file it names is the one its
// bytes name, as a name on the command line is, not the letters the code page reads.
TEST_F(TlyViewRun, AnActionFileInTheSystemCodePageKeepsItsLettersAndTheBytesOfItsNames)
{
    REQUIRE_TOOL("sqlite3");
    REQUIRE_TOOL("pdfinfo");
    QDir().mkpath(file("out"));
    const QByteArray output = QFile::encodeName(file("out/")) + "Caf\xe9.pdf";
    {
        QFile actions(file("actions.txt"));
        ASSERT_TRUE(actions.open(QIODevice::WriteOnly));
        actions.write("/exportdoctitle=Caf\xe9\r\n/exporttofile=" + output + "\r\n");
    }
    const TRun r = run(example({QStringLiteral("/actionfile=") + file("actions.txt")}), {.Locale = QStringLiteral("C")});
    ASSERT_EQ(r.Status, 0) << qPrintable(r.Err);
    // The only file there, by its bytes; pdfinfo reads it under a name Qt can pass on.
    ASSERT_EQ(tlytest::runProgram(QStringLiteral("ls"), {QStringLiteral("-b"), file("out")}), QStringLiteral("Caf\\351.pdf\n"));
    ASSERT_EQ(::rename(output.constData(), QFile::encodeName(file("out/cafe.pdf")).constData()), 0);
    int status = -1;
    const QString info = tlytest::runProgram(QStringLiteral("pdfinfo"), {file("out/cafe.pdf")}, &status);
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Caf\u00E9\n")))) << qPrintable(info);
}

// The system code page is the locale's: with no encoding named, the text export is in
// the locale's character set (UTF-8 without a mark, a single-byte locale's own page,
// windows-1252 in C; UTF-8 for a locale whose name says so though it is not
// installed, as an ssh client's LANG may be), so python3 reads the report's texts back
// with that codec, where the code page lacks a letter a "?"; XLS names and uses the
// Windows code page of the locale's language, as xlrd reads it. Where letters were
// lost, the run says so once on standard error, with their count.
TEST_F(TlyViewRun, TextExportsWriteTheLocalesCodePage)
{
    REQUIRE_TOOL("sqlite3");
    REQUIRE_TOOL("localedef");
    QTemporaryDir locales;
    ASSERT_TRUE(locales.isValid());
    for (const char* charset : {"UTF-8", "KOI8-U"}) {
        int code = -1;
        tlytest::runProgram(QStringLiteral("localedef"),
                            {QStringLiteral("-i"), QStringLiteral("uk_UA"), QStringLiteral("-f"), QString::fromLatin1(charset),
                             locales.filePath(QStringLiteral("uk_UA.") + QString::fromLatin1(charset))},
                            &code);
        ASSERT_EQ(code, 0) << "localedef uk_UA " << charset;
    }
    // A locale folder with none in it: every locale named is one not installed.
    QTemporaryDir noLocales;
    ASSERT_TRUE(noLocales.isValid());
    QDir().mkpath(file("out"));
    // The report's texts, as UTF-16 keeps them all.
    const QString reference = file("out/reference.txt");
    ASSERT_EQ(run(example({QStringLiteral("/exporttofile=") + reference, QStringLiteral("/exportencoding=UTF-16")})).Status,
              0);
    static const char* const check = R"PY(
import sys, xlrd
reference, text, xls, codec, windows = sys.argv[1:6]
texts = open(reference, 'rb').read().decode('utf-16')
raw = open(text, 'rb').read()
want = texts.encode(codec, 'replace').decode(codec)
sheet = xlrd.open_workbook(xls)
cells = [str(v) for r in range(sheet.sheet_by_index(0).nrows) for v in sheet.sheet_by_index(0).row_values(r)]
kept = ('Дніпро Трейд' if windows == '1251' else '?????? ?????') in cells
def lost(page):
    return sum(1 for ch in texts if ch.encode(page, 'replace').decode(page) != ch)
problems = []
if raw.decode(codec) != want: problems.append('text differs')
if raw.startswith(b'\xef\xbb\xbf'): problems.append('a mark')
if str(sheet.codepage) != windows: problems.append('codepage %s' % sheet.codepage)
if not kept: problems.append('xls names %r' % [c for c in cells if 'Трейд' in c or '??' in c][:2])
print(' '.join(problems) or 'ok', lost(codec), lost('cp' + windows))
)PY";
    enum TLocales { Installed, Private, None };
    const struct {
        const char* locale;
        TLocales where;
        const char* codec;
        const char* page;  // as the run names it
        const char* windows;
    } cases[] = {
        {"C.UTF-8", Installed, "utf-8", "UTF-8", "1252"},
        {"uk_UA.UTF-8", Private, "utf-8", "UTF-8", "1251"},
        {"uk_UA.KOI8-U", Private, "koi8_u", "KOI8-U", "1251"},
        {"C", Installed, "cp1252", "windows-1252", "1252"},
        {"de_DE.UTF-8", None, "utf-8", "UTF-8", "1252"},
        {"uk_UA.utf8", None, "utf-8", "UTF-8", "1251"},
    };
    const QString lostLetters = QStringLiteral(" that %1 cannot hold were written as \"?\" in \"%2\".\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        const QString locale = QString::fromLatin1(c.locale);
        const QString path = c.where == Private ? locales.path() : c.where == None ? noLocales.path() : QString();
        const QString text = file("out/") + locale + QStringLiteral(".txt");
        const QString xls = file("out/") + locale + QStringLiteral(".xls");
        QStringList said;
        for (const QString& target : {text, xls}) {
            const TRun r = run(example({QStringLiteral("/exporttofile=") + target}), {.Locale = locale, .LocalePath = path});
            ASSERT_EQ(r.Status, 0) << qPrintable(r.Err);
            said << r.Err;
        }
        int status = -1;
        const QStringList out = python(check, {reference, text, xls, QString::fromLatin1(c.codec), QString::fromLatin1(c.windows)},
                                       &status)
                                    .trimmed()
                                    .split(u' ');
        ASSERT_EQ(out.size(), 3) << qPrintable(out.join(u' '));
        EXPECT_EQ(out[0].toStdString(), "ok");
        // Once, or not at all (the leak checker may add its own lines).
        const int inText = out[1].toInt();
        EXPECT_EQ(said[0].count(QStringLiteral("character(s)")), inText == 0 ? 0 : 1) << qPrintable(said[0]);
        EXPECT_EQ(said[0].contains(QStringLiteral("%1 character(s)").arg(inText) +
                                   lostLetters.arg(QString::fromLatin1(c.page), text)),
                  inText != 0)
            << qPrintable(said[0]);
        // The cells of numbers are no texts: only whether letters were lost is counted.
        const QString inSheet = lostLetters.arg(QStringLiteral("windows-") + QString::fromLatin1(c.windows), xls);
        EXPECT_EQ(said[1].count(QStringLiteral("character(s)")), out[2].toInt() == 0 ? 0 : 1) << qPrintable(said[1]);
        EXPECT_EQ(said[1].contains(inSheet), out[2].toInt() != 0) << qPrintable(said[1]);
    }
}

// A range that starts past the last page, in every kind the command line exports:
// status 3, the page count as pdfinfo reads it in the message, and no file.
TEST_F(TlyViewRun, ARangePastTheLastPageWritesNothingInEveryKind)
{
    REQUIRE_TOOL("sqlite3");
    REQUIRE_TOOL("pdfinfo");
    QDir().mkpath(file("out"));
    const QString whole = file("out/whole.pdf");
    ASSERT_EQ(run(example({QStringLiteral("/exporttofile=") + whole})).Status, 0);
    int status = -1;
    const QString info = tlytest::runProgram(QStringLiteral("pdfinfo"), {whole}, &status);
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    ASSERT_TRUE(pages.hasMatch()) << qPrintable(info);
    const int count = pages.captured(1).toInt();
    const QString start = QString::number(count + 1);
    for (const char* extension : {"pdf", "xlsx", "html", "xls", "txt", "srq", "bmp", "png", "jpg", "emf"}) {
        SCOPED_TRACE(extension);
        const QString path = file("out/past.") + QString::fromLatin1(extension);
        const TRun r = run(example({QStringLiteral("/exporttofile=") + path, QStringLiteral("/exportpagestart=") + start}));
        EXPECT_EQ(r.Status, 3) << qPrintable(r.Err);
        EXPECT_TRUE(r.Err.contains(QStringLiteral("The export starts at page %1, but the report has %2 page(s).")
                                       .arg(start)
                                       .arg(count)))
            << qPrintable(r.Err);
        EXPECT_FALSE(QFileInfo::exists(path));
    }
    // The last page alone is a range like any other.
    const QString last = file("out/last.pdf");
    ASSERT_EQ(run(example({QStringLiteral("/exporttofile=") + last, QStringLiteral("/exportpagestart=") +
                                                                         QString::number(count)}))
                  .Status,
              0);
    EXPECT_TRUE(tlytest::runProgram(QStringLiteral("pdfinfo"), {last}, &status).contains(QRegularExpression(
        QStringLiteral("Pages:\\s+1\\n"))));
}

// The example's HTML in both layouts, laid out by headless Chromium: no two texts
// cover the same pixels, each left-aligned column starts at its cell's left edge, and
// the divisions of each page lie below the page before it.
TEST_F(TlyViewRun, HtmlTextsStandApartInABrowser)
{
    REQUIRE_TOOL("sqlite3");
    REQUIRE_TOOL("chromium");
    QDir().mkpath(file("out"));
    const QStringList left = {QStringLiteral("No."), QStringLiteral("Date"), QStringLiteral("Customer"),
                              QStringLiteral("Paid"), QStringLiteral("Notes"), QStringLiteral("Grand total"),
                              QStringLiteral("Pacific Office Co.")};
    const struct {
        const char* layout;
        QStringList checks;
    } cases[] = {
        {"TABLE", left},
        {"DIVISIONS", QStringList{QStringLiteral("--pages-end-with"), QStringLiteral("Tallyra example")} + left},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        const QString path = file("out/") + QString::fromLatin1(c.layout) + QStringLiteral(".html");
        const TRun r = run(example({QStringLiteral("/exporttofile=") + path,
                                    QStringLiteral("/exportlayout=") + QString::fromLatin1(c.layout)}));
        ASSERT_EQ(r.Status, 0) << qPrintable(r.Err);
        int status = -1;
        const QString out = tlytest::runProgram(
            QStringLiteral("/usr/bin/python3"),
            QStringList{tlytest::sourcePath(QStringLiteral("tests/export/html/html_boxes.py")), tool("chromium"), path} +
                c.checks,
            &status);
        EXPECT_EQ(status, 0);
        EXPECT_TRUE(out.startsWith(QStringLiteral("ok "))) << qPrintable(out);
    }
}

// Warnings before the preview go to standard error; the run goes on and ends with 0.
TEST_F(TlyViewRun, ReportWarningsAreToldAndTheRunGoesOn)
{
    REQUIRE_TOOL("sqlite3");
    QFile source(tlytest::sourcePath(QStringLiteral("examples/sales.drq")));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QByteArrayList lines = source.readAll().split('\n');
    // The group bands stay, their grouping expression goes.
    const qsizetype before = lines.size();
    lines.removeIf([](const QByteArray& line) { return line.contains("GroupingExpression1"); });
    ASSERT_EQ(lines.size(), before - 1);
    QFile warned(file("warned.drq"));
    ASSERT_TRUE(warned.open(QIODevice::WriteOnly));
    warned.write(lines.join('\n'));
    warned.close();

    const TRun r = run({file("warned.drq"), QStringLiteral("/changedb=") + exampleDatabase()});
    EXPECT_EQ(r.Status, 0) << qPrintable(r.Err);
    EXPECT_TRUE(r.Err.contains(QStringLiteral(
        "Report Warnings: Group related band(s) visible, but the corresponding grouping expression not assigned")))
        << qPrintable(r.Err);
    const TRun plain = run(example({}));
    EXPECT_EQ(plain.Status, 0) << qPrintable(plain.Err);
    EXPECT_FALSE(plain.Err.contains(QStringLiteral("Report Warnings"))) << qPrintable(plain.Err);
}

// A signal while the run waits on a print scheduler that never answers ends the run at
// once, as a signal ends any run: 3 and the signal's name alone (the run did not wait
// out the scheduler's silence, which it would have said), and nothing written; so it
// does where the scheduler answers and then never answers one request, whichever a run
// makes, export or print, and nothing is asked after it but the cancel of a job made
// for a document not taken. A scheduler that took the document and printed it, whose
// answer was lost, would not cancel the job: that is said as its answer.
TEST_F(TlyViewRun, ASignalEndsAWaitOnAPrintScheduler)
{
    TLY_REQUIRE_SERVER(QStringLiteral("CUPS"));
    REQUIRE_TOOL("sqlite3");
    REQUIRE_TOOL("python3");
    REQUIRE_TOOL("lpstat");
    REQUIRE_TOOL("ipptool");
    REQUIRE_TOOL("cancel");
    const QString test = QStringLiteral("127.0.0.1:") + tlytest::serverSetting(QStringLiteral("CUPS"), QStringLiteral("PORT"));
    const QString queue = tlytest::serverSetting(QStringLiteral("CUPS"), QStringLiteral("QUEUE"));
    // A scheduler that never answers the connection, or the test scheduler behind a
    // stand-in that holds one request unanswered: the queues' list, a queue's PPD, its
    // attributes (a queue without a PPD, whose PPD is refused), the job, its document,
    // and then the job's cancel too; or that passes the document on and drops its answer.
    enum TScheduler {
        Silent,
        QueuesNeverCome,
        PpdNeverComes,
        AttributesNeverCome,
        JobNeverMade,
        DocumentNeverTaken,
        NorItsCancel,
        AnswerLost
    };
    const QString print = QStringLiteral("/print");
    const QString export_ = QStringLiteral("/exporttofile=") + file("w.pdf");
    const struct {
        const char* name;
        TScheduler scheduler;
        QStringList arguments;
        int signal;
        const char* signalName;
    } cases[] = {
        {"an export, a silent scheduler, TERM", Silent, {export_}, SIGTERM, "TERM"},
        {"an export, a silent scheduler, INT", Silent, {export_}, SIGINT, "INT"},
        {"a PDF export, a PPD that never comes, TERM", PpdNeverComes, {export_}, SIGTERM, "TERM"},
        {"/print, the queues never listed, INT", QueuesNeverCome, {print}, SIGINT, "INT"},
        {"/print, a PPD that never comes, TERM", PpdNeverComes, {print}, SIGTERM, "TERM"},
        {"/print, a queue's attributes that never come, TERM", AttributesNeverCome, {print}, SIGTERM, "TERM"},
        {"/print, a queue's attributes that never come, HUP", AttributesNeverCome, {print}, SIGHUP, "HUP"},
        {"/print, a job never made, TERM", JobNeverMade, {print}, SIGTERM, "TERM"},
        {"/print, a document never taken, TERM", DocumentNeverTaken, {print}, SIGTERM, "TERM"},
        {"/print, a document never taken, HUP", DocumentNeverTaken, {print}, SIGHUP, "HUP"},
        {"/print and an export, a document never taken, INT", DocumentNeverTaken, {print, export_}, SIGINT, "INT"},
        {"/print, a document never taken nor its job cancelled, TERM", NorItsCancel, {print}, SIGTERM, "TERM"},
        {"/print, the answer to a document taken lost, TERM", AnswerLost, {print}, SIGTERM, "TERM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString held = c.scheduler == QueuesNeverCome       ? QStringLiteral("CUPS-Get-Printers")
                             : c.scheduler == PpdNeverComes       ? QStringLiteral("ppd")
                             : c.scheduler == AttributesNeverCome ? QStringLiteral("Get-Printer-Attributes")
                             : c.scheduler == JobNeverMade        ? QStringLiteral("Create-Job")
                                                                  : QStringLiteral("Send-Document");
        const QStringList refused =
            c.scheduler == AttributesNeverCome ? QStringList{QStringLiteral("ppd")} : QStringList();
        const QStringList holds = c.scheduler == NorItsCancel ? QStringList{held, QStringLiteral("Cancel-Job")}
                                  : c.scheduler == AnswerLost ? QStringList()
                                                              : QStringList{held};
        const QStringList unanswered = c.scheduler == AnswerLost ? QStringList{held} : QStringList();
        const tlytest::TSilentServer silent;
        tlytest::TSchedulerStandIn proxy(QStringLiteral("hold"), test, holds, refused, unanswered);
        ASSERT_FALSE(silent.Address().isEmpty());
        ASSERT_FALSE(proxy.Address().isEmpty());
        const QList<int> jobsBefore = queueJobIds(queue);
        const QStringList savedBefore = savedJobs();
        QProcess p;
        QProcessEnvironment env = environment();
        env.insert(QStringLiteral("CUPS_SERVER"), c.scheduler == Silent ? silent.Address() : proxy.Address());
        p.setProcessEnvironment(env);
        p.start(tlyview(), example(c.arguments));
        ASSERT_TRUE(p.waitForStarted(30000));
        if (c.scheduler == Silent)
            ASSERT_TRUE(waitUntil(p, [&] { return silent.Connected(); })) << "the scheduler was never asked";
        else
            ASSERT_TRUE(waitUntil(p, [&] { return proxy.Held(held) > 0; })) << "never held: " << qPrintable(held);
        // A document whose answer is lost: the signal comes once the scheduler printed it.
        const auto printed = [&] {
            QList<int> made = queueJobIds(queue);
            made.removeIf([&jobsBefore](int id) { return jobsBefore.contains(id); });
            return made.size() == 1 && jobAttributes(made[0]).value(QStringLiteral("job-state")) == u"completed";
        };
        if (c.scheduler == AnswerLost)
            ASSERT_TRUE(waitUntil(p, printed)) << "the job was not printed";
        ::kill(pid_t(p.processId()), c.signal);
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 3);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        const QString interrupted = QStringLiteral("Interrupted by signal %1\n").arg(QLatin1String(c.signalName));
        EXPECT_FALSE(QFileInfo::exists(file("w.pdf")));
        if (c.scheduler == Silent) {
            EXPECT_EQ(err.toStdString(), interrupted.toStdString());
            continue;
        }
        // Nothing is asked after the signal but the cancel of a job made for a document
        // not taken; that job is cancelled at the scheduler, and none is printed. A job
        // the cancel did not end is named before the signal's line, and cancelled here.
        const QStringList asked = proxy.Asked();
        const QStringList after = asked.mid(asked.lastIndexOf(held) + 1);
        QList<int> made = queueJobIds(queue);
        made.removeIf([&jobsBefore](int id) { return jobsBefore.contains(id); });
        const bool jobMade = c.scheduler == DocumentNeverTaken || c.scheduler == NorItsCancel || c.scheduler == AnswerLost;
        EXPECT_EQ(after.join(u',').toStdString(), jobMade ? "Cancel-Job" : "") << qPrintable(asked.join(u','));
        ASSERT_EQ(made.size(), jobMade ? 1 : 0);
        const QString job = jobMade ? QString::number(made[0]) : QString();
        const std::string state = jobMade ? jobAttributes(made[0]).value(QStringLiteral("job-state")).toStdString() : "";
        // The job was printed: the scheduler would not cancel it.
        if (c.scheduler == AnswerLost) {
            EXPECT_EQ(state, "completed");
            EXPECT_EQ(err.toStdString(),
                      QStringLiteral("The print scheduler \"%1\" would not cancel the print job %2 on the queue \"%3\": "
                                     "it may have printed it.\n")
                              .arg(proxy.Address(), job, queue)
                              .toStdString() +
                          interrupted.toStdString());
            continue;
        }
        EXPECT_EQ(savedJobs(), savedBefore);
        if (c.scheduler != NorItsCancel) {
            EXPECT_EQ(err.toStdString(), interrupted.toStdString());
            EXPECT_EQ(state, jobMade ? "canceled" : "");
            continue;
        }
        EXPECT_EQ(err.toStdString(),
                  QStringLiteral("The print job %1 on the queue \"%2\" is left at the print scheduler \"%3\": it could "
                                 "not be cancelled.\n")
                          .arg(job, queue, proxy.Address())
                          .toStdString() +
                      interrupted.toStdString());
        EXPECT_NE(state, "canceled");
        tlytest::runProgram(tool("cancel"), {queue + u'-' + job});
    }
}

// One signal ends a run that waits on its database, as it ends any run, unattended or
// in the window: 3 and the signal's words alone (nothing the drivers said of the calls it
// ended), and nothing written. Another session holds a lock on the table the report
// reads until the run has ended (PostgreSQL through libpq and through ODBC, MariaDB):
// the run ended while the lock was still held, and the server then ends the run's
// session, since it was told to cancel the statement. A server that takes the
// connection and never answers holds no run beyond its signal either: on every engine
// (Firebird's client among them, whose own handlers the program takes back), where the
// program sees no /proc, with libpq's largest timeouts, and on the second host of a list
// whose first timed out.
TEST_F(TlyViewRun, ASignalEndsAWaitOnADatabase)
{
    TLY_REQUIRE_SERVER("PG");
    TLY_REQUIRE_SERVER("MY");
    TLY_REQUIRE_SERVER("ODBC");
    REQUIRE_TOOL("unshare");
    const QString table = QStringLiteral("tly_run_locked");
    const QString make = QStringLiteral("drop table if exists %1; create table %1 (n integer); insert into %1 values (1);")
                             .arg(table);
    servertest::psql(make);
    servertest::mariadb(make);
    const auto setting = [](const char* kind, const char* key) {
        return tlytest::serverSetting(QLatin1String(kind), QLatin1String(key));
    };
    const auto server = [&](TDBDrv drv, const char* id, const char* kind) {
        return [=](const QString& port) {
            return std::function<void(TConnectionAttrs&)>([=](TConnectionAttrs& a) {
                a.Initialize(dbtFireDAC, drv, dntAlias);
                a.SetParamValue(cprDriverID, QLatin1String(id));
                a.SetParamValue(cprServer, QStringLiteral("127.0.0.1"));
                a.SetParamValue(cprPort, port);
                a.SetParamValue(cprDatabase, setting(kind, "DATABASE"));
                a.SetParamValue(cprUserName, setting(kind, "USER"));
            });
        };
    };
    const auto pg = server(ddPGSQL, "PG", "PG");
    const auto my = server(ddMYSQL, "MySQL", "MY");
    // A Firebird server, not the embedded engine: the path is the server's to open.
    const auto fb = [](const QString& port) {
        return std::function<void(TConnectionAttrs&)>([=](TConnectionAttrs& a) {
            a.Initialize(dbtFireDAC, ddFB, dntAlias);
            a.SetParamValue(cprDriverID, QStringLiteral("FB"));
            a.SetParamValue(cprServer, QStringLiteral("127.0.0.1"));
            a.SetParamValue(cprPort, port);
            a.SetParamValue(cprDatabase, QStringLiteral("/var/lib/firebird/tly.fdb"));
            a.SetParamValue(cprUserName, QStringLiteral("SYSDBA"));
        });
    };
    // Two hosts, both 127.0.0.1: the ports given as "FIRST,SECOND".
    const auto pgHostList = [&](const QString& ports) {
        return std::function<void(TConnectionAttrs&)>([=](TConnectionAttrs& a) {
            server(ddPGSQL, "PG", "PG")(ports)(a);
            a.SetParamValue(cprServer, QStringLiteral("127.0.0.1,127.0.0.1"));
        });
    };
    const auto pgOverODBC = [&](const QString& port) {
        return std::function<void(TConnectionAttrs&)>([=](TConnectionAttrs& a) {
            a.Initialize(dbtFireDAC, ddUnknown, dntConString);
            a.SetParamValue(cprDriverID, QStringLiteral("ODBC"));
            a.SetParamValue(cprDatabase, QStringLiteral("DRIVER={PostgreSQL Unicode};Servername=127.0.0.1;Port=%1;"
                                                        "Database=%2;UID=%3;PWD=%4")
                                             .arg(port, setting("PG", "DATABASE"), setting("PG", "USER"),
                                                  setting("PG", "PASSWORD")));
        });
    };
    // The session is there while the server lists it.
    const auto sessionThere = [](const char* kind, const QString& session) {
        return QLatin1String(kind) == u"PG"
                   ? !servertest::psql(QStringLiteral("select 1 from pg_stat_activity where pid = %1").arg(session))
                          .trimmed()
                          .isEmpty()
                   : !servertest::mariadb(QStringLiteral("select 1 from information_schema.processlist where id = %1")
                                              .arg(session))
                          .trimmed()
                          .isEmpty();
    };
    // Silent: a server that never answers; SecondSilent: a host list of two such, the
    // signal once the second has the connection (the first timed out).
    enum TWait { Lock, Silent, SecondSilent };
    // Without /proc: the program's own descriptors' folder hidden, as in a sandbox.
    const QStringList withoutProc{QStringLiteral("unshare"), QStringLiteral("-m"), QStringLiteral("sh"),
                                  QStringLiteral("-c"),
                                  QStringLiteral("mount -t tmpfs -o mode=0500 none /proc/$$/fd && exec \"$@\""),
                                  QStringLiteral("sh")};
    const struct {
        const char* name;
        const char* kind;  // the server's: "PG", "MY" or "FB"
        std::function<std::function<void(TConnectionAttrs&)>(const QString& port)> attrs;
        TWait wait;
        int signal;
        const char* signalName;
        bool windowed = false;
        QStringList wrapper = {};
        const char* connectTimeout = nullptr;  // PGCONNECT_TIMEOUT
    } cases[] = {
        {"PostgreSQL, a query that waits on a lock, TERM", "PG", pg, Lock, SIGTERM, "TERM"},
        {"PostgreSQL, a query that waits on a lock, INT", "PG", pg, Lock, SIGINT, "INT"},
        {"MariaDB, a query that waits on a lock, TERM", "MY", my, Lock, SIGTERM, "TERM"},
        {"PostgreSQL through ODBC, a query that waits on a lock, HUP", "PG", pgOverODBC, Lock, SIGHUP, "HUP"},
        {"PostgreSQL that never answers, TERM", "PG", pg, Silent, SIGTERM, "TERM"},
        {"PostgreSQL that never answers, HUP", "PG", pg, Silent, SIGHUP, "HUP"},
        {"MariaDB that never answers, TERM", "MY", my, Silent, SIGTERM, "TERM"},
        {"PostgreSQL through ODBC that never answers, TERM", "PG", pgOverODBC, Silent, SIGTERM, "TERM"},
        {"Firebird that never answers, TERM", "FB", fb, Silent, SIGTERM, "TERM"},
        {"Firebird that never answers, INT", "FB", fb, Silent, SIGINT, "INT"},
        {"Firebird that never answers, HUP", "FB", fb, Silent, SIGHUP, "HUP"},
        {"without /proc: MariaDB that never answers, TERM", "MY", my, Silent, SIGTERM, "TERM", false, withoutProc},
        {"without /proc: Firebird that never answers, INT", "FB", fb, Silent, SIGINT, "INT", false, withoutProc},
        {"without /proc: PostgreSQL through ODBC that never answers, HUP", "PG", pgOverODBC, Silent, SIGHUP, "HUP",
         false, withoutProc},
        {"PostgreSQL with a connect_timeout of 3000000 that never answers, TERM", "PG", pg, Silent, SIGTERM, "TERM",
         false, {}, "3000000"},
        {"PostgreSQL, a host list whose first host never answers, nor the second, TERM", "PG", pgHostList,
         SecondSilent, SIGTERM, "TERM", false, {}, "2"},
        {"in the window: PostgreSQL, a query that waits on a lock, TERM", "PG", pg, Lock, SIGTERM, "TERM", true},
        {"in the window: MariaDB, a query that waits on a lock, TERM", "MY", my, Lock, SIGTERM, "TERM", true},
        {"in the window: PostgreSQL through ODBC, a query that waits on a lock, TERM", "PG", pgOverODBC, Lock,
         SIGTERM, "TERM", true},
        {"in the window: MariaDB that never answers, TERM", "MY", my, Silent, SIGTERM, "TERM", true},
    };
    const QString display = qEnvironmentVariable("TLY_TEST_DISPLAY");
    if (display.isEmpty())
        FAIL() << "no display: the test command starts Xvfb and sets TLY_TEST_DISPLAY";
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const tlytest::TSilentServer silent;
        const tlytest::TSilentServer secondSilent;
        ASSERT_FALSE(silent.Address().isEmpty());
        ASSERT_FALSE(secondSilent.Address().isEmpty());
        std::optional<servertest::THeldLock> lock;
        if (c.wait == Lock) {
            lock.emplace(QLatin1String(c.kind), table);
            ASSERT_TRUE(lock->Held()) << "the lock was not taken";
        }
        const QString report = file("waits") + QString::number(++n) + QStringLiteral(".drq");
        const QString silentPort = silent.Address().section(u':', 1);
        runtest::writeTemplate(report, rdstQuery, QStringLiteral("select n from ") + table,
                               c.attrs(c.wait == Lock     ? setting(c.kind, "PORT")
                                       : c.wait == Silent ? silentPort
                                                          : silentPort + u',' + secondSilent.Address().section(u':', 1)));
        QProcess p;
        // The leak checker's list of what its suppressions matched (the ODBC drivers'
        // caches) is no word of the run's.
        QProcessEnvironment env = environment();
        env.insert(QStringLiteral("LSAN_OPTIONS"), env.value(QStringLiteral("LSAN_OPTIONS")) +
                                                       QStringLiteral(":print_suppressions=0"));
        if (c.windowed) {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            env.insert(QStringLiteral("DISPLAY"), display);
            // The leaks of the display's libraries are not the run's.
            env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        }
        if (c.connectTimeout)
            env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QLatin1String(c.connectTimeout));
        p.setProcessEnvironment(env);
        // The wrapper ends in the program itself, which keeps its process.
        const QStringList command = c.wrapper + QStringList{tlyview(), report, QStringLiteral("/exporttofile=") + file("w.pdf"),
                                                            QStringLiteral("/password=") + setting(c.kind, "PASSWORD")};
        p.start(command.first(), command.mid(1));
        ASSERT_TRUE(p.waitForStarted(30000));
        QString session;
        if (c.wait == Lock)
            ASSERT_TRUE(waitUntil(p, [&] { return !(session = lock->WaitingSession()).isEmpty(); }))
                << "the query never waited on the lock\n" << p.readAllStandardError().toStdString();
        else
            ASSERT_TRUE(waitUntil(p, [&] { return (c.wait == Silent ? silent : secondSilent).Connected(); }))
                << "the server was never asked\n" << p.readAllStandardError().toStdString();
        ::kill(pid_t(p.processId()), c.signal);
        // Bounded by the lock, which is held until the run ended: a run the signal did
        // not end would end when the lock goes, and fail here instead of holding the test.
        const bool ended = p.waitForFinished(60000);
        if (!ended) {
            lock.reset();
            p.waitForFinished();
        }
        EXPECT_TRUE(ended) << "the run did not end while the lock was held";
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 3);
        EXPECT_EQ(QString::fromUtf8(p.readAllStandardError()).toStdString(),
                  QStringLiteral("Interrupted by signal %1\n").arg(QLatin1String(c.signalName)).toStdString());
        EXPECT_FALSE(QFileInfo::exists(file("w.pdf")));
        if (c.wait != Lock)
            continue;
        // While the lock is still held, the server ends the session on its own time.
        QDeadlineTimer deadline(60000);
        while (sessionThere(c.kind, session) && !deadline.hasExpired())
            QThread::msleep(20);
        EXPECT_FALSE(sessionThere(c.kind, session)) << "the session " << session.toStdString() << " stayed";
    }
    servertest::psql(QStringLiteral("drop table %1").arg(table));
    servertest::mariadb(QStringLiteral("drop table %1").arg(table));
}

// A TERM that ends a connect to a Firebird server that never answers ends the run as
// every signal does, and the run has ended the Firebird client (fb_shutdown) on its own
// main thread before the process leaves, as gdb sees it: left to the process's exit,
// the client's own thread ended it beside exit() and crashed the process.
TEST_F(TlyViewRun, ARunThatASignalEndsHasEndedTheFirebirdClientBeforeItLeaves)
{
    REQUIRE_TOOL("gdb");
    const tlytest::TSilentServer silent;
    ASSERT_FALSE(silent.Address().isEmpty());
    const QString report = file("firebird-silent.drq");
    runtest::writeTemplate(report, rdstQuery, QStringLiteral("select 1 from rdb$database"), [&](TConnectionAttrs& a) {
        a.Initialize(dbtFireDAC, ddFB, dntAlias);
        a.SetParamValue(cprDriverID, QStringLiteral("FB"));
        a.SetParamValue(cprServer, QStringLiteral("127.0.0.1"));
        a.SetParamValue(cprPort, silent.Address().section(u':', 1));
        a.SetParamValue(cprDatabase, QStringLiteral("/var/lib/firebird/tly.fdb"));
        a.SetParamValue(cprUserName, QStringLiteral("SYSDBA"));
    });
    // Every call of fb_shutdown is shown with the calls it came through, and the run
    // goes on to its end.
    tlytest::writeFile(file("ends.gdb"), "set pagination off\n"
                                         "set breakpoint pending on\n"
                                         "handle SIGTERM nostop noprint pass\n"
                                         "break fb_shutdown\n"
                                         "commands\n"
                                         "bt\n"
                                         "continue\n"
                                         "end\n"
                                         "run\n");
    QProcess p;
    QProcessEnvironment env = environment();
    // The leak checker cannot run under a debugger.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    p.setProcessEnvironment(env);
    p.start(tool("gdb"), {QStringLiteral("-nx"), QStringLiteral("-batch"), QStringLiteral("-x"), file("ends.gdb"),
                          QStringLiteral("--args"), tlyview(), report, QStringLiteral("/exporttofile=") + file("w.pdf"),
                          QStringLiteral("/password=masterkey")});
    ASSERT_TRUE(p.waitForStarted(30000));
    ASSERT_TRUE(waitUntil(p, [&] { return silent.Connected(); })) << "the server was never asked";
    // The program, gdb's one child.
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(p.processId()));
    ASSERT_TRUE(children.open(QIODevice::ReadOnly));
    const qint64 program = QString::fromLatin1(children.readAll()).trimmed().toLongLong();
    ASSERT_GT(program, 0);
    ::kill(pid_t(program), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString said = QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
    // The first call of fb_shutdown, with the calls it came through: up to the next stop
    // or the end.
    const qsizetype hit = said.indexOf(QStringLiteral(" in fb_shutdown "));
    ASSERT_GE(hit, 0) << "fb_shutdown was never called\n" << said.toStdString();
    const qsizetype next = said.indexOf(QRegularExpression(QStringLiteral("Breakpoint 1,|\\[Inferior ")), hit + 1);
    const QString calls = said.mid(hit, next < 0 ? -1 : next - hit);
    EXPECT_TRUE(calls.contains(QStringLiteral("rtl::EndFirebirdClient")) && calls.contains(QStringLiteral(" main (")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Interrupted by signal TERM\n"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("exited with code 03]"))) << said.toStdString();
    EXPECT_FALSE(QFileInfo::exists(file("w.pdf")));
}

// A scheduler that stays silent in one request is given up after its 5 seconds, once,
// and asked nothing more: an export goes on without a printer and says so; a print says
// only its refusal, whichever request fell silent (a queue's PPD, the attributes of a
// queue without one, the job's document). A job made for a document not taken is
// cancelled, and named where the cancel goes unanswered too; an export asked with the
// print is not written then, as after any print that failed. A document the scheduler
// took, whose answer was lost: the job's state at the scheduler, asked once where it
// would not cancel the job, tells whether the print is done (it printed the job) or not.
TEST_F(TlyViewRun, ASchedulerSilentInARequestIsGivenUpOnce)
{
    TLY_REQUIRE_SERVER(QStringLiteral("CUPS"));
    REQUIRE_TOOL("sqlite3");
    REQUIRE_TOOL("python3");
    REQUIRE_TOOL("lpstat");
    REQUIRE_TOOL("ipptool");
    REQUIRE_TOOL("cancel");
    const QString test = QStringLiteral("127.0.0.1:") + tlytest::serverSetting(QStringLiteral("CUPS"), QStringLiteral("PORT"));
    const QString queue = tlytest::serverSetting(QStringLiteral("CUPS"), QStringLiteral("QUEUE"));
    const QString silence = QStringLiteral("The print scheduler \"%1\" did not answer in 5 seconds.");
    const QString noPrinter = QStringLiteral("There is no printer currently selected.\n");
    // The job made: none, one the scheduler cancelled or was left with, one printed,
    // one whose document it took and whose answer was lost.
    enum TJob { NoJob, Cancelled, Left, Printed, Taken };
    const struct {
        const char* name;
        QStringList held;
        QStringList refused;
        QStringList arguments;
        int status;
        QString err;  // %1 the stand-in, then %2 the job left and %3 its queue
        bool written;
        QStringList askedAfter;
        TJob job;
        QStringList unanswered = {};
    } cases[] = {
        {"an export, a PPD that never comes", {QStringLiteral("ppd")}, {}, {QStringLiteral("/exporttofile=") + file("p.pdf")},
         0, silence + QStringLiteral(" The run goes on without a printer.\n"), true, {}, NoJob},
        {"a print, a PPD that never comes", {QStringLiteral("ppd")}, {},
         {QStringLiteral("/print"), QStringLiteral("/printtofile=") + file("p.pdf")}, 3, noPrinter + silence + u'\n',
         false, {}, NoJob},
        {"a print, a queue's attributes that never come", {QStringLiteral("Get-Printer-Attributes")},
         {QStringLiteral("ppd")}, {QStringLiteral("/print")}, 3, noPrinter + silence + u'\n', false, {}, NoJob},
        {"a print, a job never made", {QStringLiteral("Create-Job")}, {}, {QStringLiteral("/print")}, 3,
         silence + u'\n', false, {}, NoJob},
        // The job is made over the program's own connection: a print asks nothing of a
        // queue read from its PPD beyond it, its attributes neither.
        {"a print, the attributes of a queue read from its PPD never come", {QStringLiteral("Get-Printer-Attributes")},
         {}, {QStringLiteral("/print")}, 0, QString(), false, {}, Printed},
        {"a print and an export, a document never taken", {QStringLiteral("Send-Document")}, {},
         {QStringLiteral("/print"), QStringLiteral("/exporttofile=") + file("p.pdf")}, 3, silence + u'\n', false,
         {QStringLiteral("Cancel-Job")}, Cancelled},
        {"a print, a document never taken nor its job cancelled",
         {QStringLiteral("Send-Document"), QStringLiteral("Cancel-Job")}, {}, {QStringLiteral("/print")}, 3,
         silence + QStringLiteral("\nThe print job %2 on the queue \"%3\" is left at the print scheduler \"%1\": it "
                                  "could not be cancelled.\n"),
         false, {QStringLiteral("Cancel-Job")}, Left},
        {"a print, the answer to a document taken lost", {}, {}, {QStringLiteral("/print")}, 0, QString(), false,
         {QStringLiteral("Cancel-Job"), QStringLiteral("Get-Job-Attributes")}, Taken, {QStringLiteral("Send-Document")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tlytest::TSchedulerStandIn proxy(QStringLiteral("hold"), test, c.held, c.refused, c.unanswered);
        ASSERT_FALSE(proxy.Address().isEmpty());
        const QList<int> jobsBefore = queueJobIds(queue);
        const QStringList savedBefore = savedJobs();
        const TRun r = run(example(c.arguments), {.Milliseconds = 60000,
                                                  .Wrapper = {QStringLiteral("/usr/bin/env"),
                                                              QStringLiteral("CUPS_SERVER=") + proxy.Address()}});
        QList<int> made = queueJobIds(queue);
        made.removeIf([&jobsBefore](int id) { return jobsBefore.contains(id); });
        ASSERT_EQ(made.size(), c.job == NoJob ? 0 : 1);
        const QString job = made.isEmpty() ? QString() : QString::number(made[0]);
        if (c.job == Taken) {
            // Printed before the cancel came: done, and said once; else cancelled.
            const QString state = jobAttributes(made[0]).value(QStringLiteral("job-state"));
            const bool printed = state == u"completed";
            EXPECT_TRUE(printed || state == u"canceled") << qPrintable(state);
            EXPECT_EQ(r.Status, printed ? 0 : 3);
            EXPECT_EQ(r.Err.toStdString(),
                      (printed ? QStringLiteral("The print scheduler \"%1\" printed the print job %2 on the queue \"%3\", but "
                                                "its answer to the job's document was lost.\n")
                                     .arg(proxy.Address(), job, queue)
                               : silence.arg(proxy.Address()) + u'\n')
                          .toStdString());
            const QStringList asked = proxy.Asked();
            EXPECT_EQ(asked.mid(asked.indexOf(QStringLiteral("Send-Document")) + 1).join(u',').toStdString(),
                      (printed ? c.askedAfter : c.askedAfter.mid(0, 1)).join(u',').toStdString());
            continue;
        }
        EXPECT_EQ(r.Status, c.status);
        const QString err = c.err.isEmpty() ? QString() : c.err.arg(proxy.Address());
        EXPECT_EQ(r.Err.toStdString(), (c.job == Left ? err.arg(job, queue) : err).toStdString());
        EXPECT_EQ(QFileInfo::exists(file("p.pdf")), c.written);
        QFile::remove(file("p.pdf"));
        const QStringList asked = proxy.Asked();
        if (c.job == Printed) {
            EXPECT_EQ(proxy.Held(c.held[0]), 0) << qPrintable(asked.join(u','));
            EXPECT_FALSE(newSavedJob(savedBefore).isEmpty()) << "the job was not printed";
            continue;
        }
        // Said once, and asked nothing more after the request it fell silent in but the
        // cancel of a job made for a document not taken.
        EXPECT_EQ(asked.mid(asked.indexOf(c.held[0]) + 1).join(u',').toStdString(), c.askedAfter.join(u',').toStdString())
            << qPrintable(asked.join(u','));
        EXPECT_EQ(savedJobs(), savedBefore);
        if (c.job == NoJob)
            continue;
        const std::string state = jobAttributes(made[0]).value(QStringLiteral("job-state")).toStdString();
        if (c.job == Cancelled) {
            EXPECT_EQ(state, "canceled");
        } else {
            EXPECT_NE(state, "canceled");
            tlytest::runProgram(tool("cancel"), {queue + u'-' + job});
        }
    }
}

// A print run on the test command's scheduler, into a file through the queue's driver:
// only the listed pages are printed, each as the export shows it.
TEST_F(TlyViewRun, PrintsTheListedPagesOfTheExample)
{
    TLY_REQUIRE_SERVER(QStringLiteral("CUPS"));
    REQUIRE_TOOL("sqlite3");
    REQUIRE_TOOL("pdftotext");
    const QString queue = tlytest::serverSetting(QStringLiteral("CUPS"), QStringLiteral("QUEUE"));
    QDir().mkpath(file("out"));
    const QString printed = file("out/printed.pdf");
    const TRun r = run(example({QStringLiteral("/print"), QStringLiteral("/printername=") + queue,
                                QStringLiteral("/printtofile=") + printed, QStringLiteral("/pages=2,4"),
                                QStringLiteral("/closewhendone")}));
    ASSERT_EQ(r.Status, 0) << qPrintable(r.Err);
    int status = -1;
    const QString text = tlytest::runProgram(QStringLiteral("pdftotext"),
                                             {QStringLiteral("-layout"), printed, QStringLiteral("-")}, &status);
    ASSERT_EQ(status, 0);
    QStringList pages = text.split(QChar(u'\f'));
    pages.removeIf([](const QString& p) { return p.trimmed().isEmpty(); });
    ASSERT_EQ(pages.size(), 2) << qPrintable(text);
    EXPECT_TRUE(pages[0].contains(QRegularExpression(QStringLiteral("Page 2 of \\d+")))) << qPrintable(pages[0]);
    EXPECT_TRUE(pages[1].contains(QRegularExpression(QStringLiteral("Page 4 of \\d+")))) << qPrintable(pages[1]);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Orders by region")));
}

// The pages a job printed, in order, by the "Page N of M" of the example's page footer.
QStringList printedPages(const QString& Job)
{
    const QString text =
        tlytest::runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), Job, QStringLiteral("-")});
    QStringList printed;
    static const QRegularExpression pageLine(QStringLiteral("Page (\\d+) of \\d+"));
    for (auto it = pageLine.globalMatch(text); it.hasNext();) {
        const QString page = it.next().captured(1);
        if (!printed.contains(page))
            printed << page;
    }
    return printed;
}

// A job submitted to the test scheduler's queue: the listed pages reach its device; a
// queue that does not exist ends the run as a prompt nobody answered, whose line says
// only that it is missing (no list follows), in the interface language.
TEST_F(TlyViewRun, PrintsToTheQueueAndRefusesAnUnknownPrinter)
{
    TLY_REQUIRE_SERVER(QStringLiteral("CUPS"));
    REQUIRE_TOOL("sqlite3");
    REQUIRE_TOOL("pdftotext");
    REQUIRE_TOOL("pdfinfo");
    REQUIRE_TOOL("ipptool");
    REQUIRE_TOOL("lpstat");
    const QString queue = tlytest::serverSetting(QStringLiteral("CUPS"), QStringLiteral("QUEUE"));
    const QDir jobs(tlytest::serverSetting(QStringLiteral("CUPS"), QStringLiteral("JOBS")));
    const QStringList before = jobs.entryList({QStringLiteral("*.pdf")}, QDir::Files);
    const QList<int> jobsBefore = queueJobIds(queue);
    const TRun r = run(example({QStringLiteral("/print"), QStringLiteral("/printername=") + queue,
                                QStringLiteral("/pages=1,3-4"), QStringLiteral("/copies=2"),
                                QStringLiteral("/closewhendone")}));
    ASSERT_EQ(r.Status, 0) << qPrintable(r.Err);
    const QString job = newJob(jobs, before);
    ASSERT_FALSE(job.isEmpty()) << "no job reached the queue's device";
    // One job, carrying the copies for the scheduler to make.
    QList<int> submitted = queueJobIds(queue);
    submitted.removeIf([&jobsBefore](int id) { return jobsBefore.contains(id); });
    ASSERT_EQ(submitted.size(), 1);
    EXPECT_EQ(jobAttributes(submitted.first()).value(QStringLiteral("copies")), QStringLiteral("2"));
    EXPECT_EQ(printedPages(job), (QStringList{"1", "3", "4"}));

    const QString settings = file("config/") + MakerKey + QLatin1Char('/') + ProductName + QStringLiteral("/6.ini");
    QDir().mkpath(QFileInfo(settings).absolutePath());
    const struct {
        const char* language;
        QString said;
    } refusals[] = {
        {"0", QStringLiteral("Printer: Printer Nope not found.\n")},
        {"2", QStringLiteral("Drucker: Drucker Nope nicht gefunden.\n")},
        {"1", QStringLiteral("Принтер: Принтер Nope не знайдено.\n")},
    };
    for (const auto& c : refusals) {
        tlytest::writeFile(settings, QByteArray("[Settings]\nLanguage=") + c.language + '\n');
        const TRun nope = run(example({QStringLiteral("/print"), QStringLiteral("/printername=Nope"),
                                       QStringLiteral("/closewhendone")}));
        EXPECT_EQ(nope.Status, 4) << c.language << "\n" << qPrintable(nope.Err);
        EXPECT_EQ(nope.Err.toStdString(), c.said.toStdString()) << c.language;
    }
}

// A print without a printer named goes to the default queue lp takes, the one lpstat
// -d names: LPDEST, then PRINTER (but "lp"), then the Default line of the user's
// lpoptions file, then of the system's (under CUPS_SERVERROOT), then the scheduler's
// own; a Dest line that keeps a queue's options changes nothing of it. Where the queue
// named is missing, or queues exist and no default is set, a print ends with 3 and says
// why, no queue gets the job, and an export goes on as before. A job for a class names
// the class as the scheduler reads its requests (/classes/NAME), and its name once.
TEST_F(TlyViewRun, PrintsOnTheDefaultQueueLpTakes)
{
    TLY_REQUIRE_SERVER(QStringLiteral("CUPS"));
    for (const char* name : {"sqlite3", "lpstat", "lpadmin", "ipptool", "cupsd", "cupsenable", "cupsaccept"})
        REQUIRE_TOOL(name);
    const QString pid = QString::number(QCoreApplication::applicationPid());
    // Two queues that come before the test scheduler's default in its list.
    const TTestQueue a(QStringLiteral("tly-a-") + pid, QStringLiteral("printing/tallyra-test.ppd"));
    const TTestQueue b(QStringLiteral("tly-b-") + pid, QStringLiteral("printing/tallyra-test.ppd"));
    ASSERT_TRUE(a.Made() && b.Made());
    const QString test = TTestQueue::queueOfTests();
    const QString shared = QStringLiteral("127.0.0.1:") + tlytest::serverSetting(QStringLiteral("CUPS"), QStringLiteral("PORT"));
    // A scheduler with queues, a class, and no default.
    TPrivateScheduler own;
    ASSERT_TRUE(own.Started());
    ASSERT_TRUE(own.AddQueue(QStringLiteral("q-one")) && own.AddQueue(QStringLiteral("q-two")));
    ASSERT_TRUE(own.AddClass(QStringLiteral("a-class"), QStringLiteral("q-one")));
    const QString noPrinter = QStringLiteral("There is no printer currently selected.\n");
    const struct {
        const char* name;
        QString server;
        QStringList environment;
        QString userOptions;    // ~/.cups/lpoptions
        QString systemOptions;  // lpoptions under CUPS_SERVERROOT
        QString queue;          // the one printed on; none where the run refuses
        QString err;            // %1 the scheduler
    } cases[] = {
        {"a Dest line that keeps the default queue's options", shared, {},
         QStringLiteral("Dest %1 sides=two-sided-long-edge\n").arg(test), {}, test, {}},
        {"LPDEST before everything else", shared, {QStringLiteral("LPDEST=") + b.Name(), QStringLiteral("PRINTER=") + a.Name()},
         QStringLiteral("Default ") + a.Name(), {}, b.Name(), {}},
        {"PRINTER before the lpoptions files", shared, {QStringLiteral("PRINTER=") + b.Name()},
         QStringLiteral("Default ") + a.Name(), QStringLiteral("Default ") + a.Name(), b.Name(), {}},
        {"PRINTER lp names no queue", shared, {QStringLiteral("PRINTER=lp")},
         QStringLiteral("Default %1/draft\n").arg(b.Name()), {}, b.Name(), {}},
        {"the user's Default line before the system's", shared, {},
         QStringLiteral("# mine\nDest %1 sides=one-sided\ndefault %2 sides=one-sided\n").arg(a.Name(), b.Name()),
         QStringLiteral("Default ") + a.Name(), b.Name(), {}},
        {"the system's Default line", shared, {}, QStringLiteral("Dest %1 sides=one-sided\n").arg(a.Name()),
         QStringLiteral("Default ") + b.Name(), b.Name(), {}},
        {"a default named that the scheduler lacks", shared, {QStringLiteral("LPDEST=tly-nope")},
         QStringLiteral("Default ") + b.Name(), {}, {},
         noPrinter + QStringLiteral("The default printer \"tly-nope\" that LPDEST names is no print queue of the print "
                                    "scheduler \"%1\".\n")},
        {"queues without a default", own.Server(), {}, {}, {}, {},
         noPrinter + QStringLiteral("No default printer is set: neither LPDEST, PRINTER, an lpoptions file nor the "
                                    "print scheduler \"%1\" names one.\n")},
        {"a class", own.Server(), {QStringLiteral("LPDEST=a-class")}, {}, {}, QStringLiteral("a-class"), {}},
    };
    // The run's environment: the scheduler, a home and a server root with the lpoptions
    // files given (none where empty), and the variables given alone.
    int n = 0;
    const auto wrapperFor = [&](const QString& server, const QStringList& variables, const QString& userOptions,
                                const QString& systemOptions) {
        const QString home = file("home") + QString::number(++n);
        const QString serverRoot = file("root") + QString::number(n);
        QDir().mkpath(home + QStringLiteral("/.cups"));
        QDir().mkpath(serverRoot);
        if (!userOptions.isEmpty())
            tlytest::writeFile(home + QStringLiteral("/.cups/lpoptions"), userOptions.toUtf8());
        if (!systemOptions.isEmpty())
            tlytest::writeFile(serverRoot + QStringLiteral("/lpoptions"), systemOptions.toUtf8());
        return QStringList{QStringLiteral("/usr/bin/env"), QStringLiteral("-u"), QStringLiteral("LPDEST"),
                           QStringLiteral("-u"), QStringLiteral("PRINTER"), QStringLiteral("HOME=") + home,
                           QStringLiteral("CUPS_SERVERROOT=") + serverRoot, QStringLiteral("CUPS_SERVER=") + server} +
               variables;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList wrapper = wrapperFor(c.server, c.environment, c.userOptions, c.systemOptions);
        // lp's choice, as lpstat names it.
        const QString said = tlytest::runProgram(wrapper.first(), wrapper.mid(1) + QStringList{tool("lpstat"), QStringLiteral("-d")});
        static const QRegularExpression named(QStringLiteral("^system default destination: ([^/\\s]+)"));
        EXPECT_EQ(named.match(said).captured(1).toStdString(), c.queue.toStdString()) << qPrintable(said);
        const QStringList queues = c.server == shared ? QStringList{test, a.Name(), b.Name()}
                                                      : QStringList{QStringLiteral("q-one"), QStringLiteral("q-two"),
                                                                    QStringLiteral("a-class")};
        QHash<QString, QList<int>> before;
        for (const QString& queue : queues)
            before[queue] = queueJobIds(queue, c.server);
        const TRun r = run(example({QStringLiteral("/print"), QStringLiteral("/pages=1"), QStringLiteral("/closewhendone")}),
                           {.Wrapper = wrapper});
        EXPECT_EQ(r.Status, c.queue.isEmpty() ? 3 : 0);
        EXPECT_EQ(r.Err.toStdString(), c.err.arg(c.server).toStdString());
        int job = 0;
        for (const QString& queue : queues) {
            QList<int> made = queueJobIds(queue, c.server);
            made.removeIf([&](int id) { return before[queue].contains(id); });
            EXPECT_EQ(made.size(), queue == c.queue ? 1 : 0) << qPrintable(queue);
            if (queue == c.queue && made.size() == 1)
                job = made[0];
        }
        if (c.queue.isEmpty() || job == 0)
            continue;
        // The job's name once, and the queue named as the scheduler knows it.
        const TJobReading read = readJob(job, c.server == shared ? QString() : own.Uri());
        EXPECT_EQ(read.Faults.join(u'\n').toStdString(), "");
        const QString kind = c.queue == u"a-class" ? QStringLiteral("/classes/") : QStringLiteral("/printers/");
        EXPECT_TRUE(read.Attributes.value(QStringLiteral("printer-uri")).endsWith(kind + c.queue))
            << qPrintable(read.Attributes.value(QStringLiteral("printer-uri")));
        if (c.server == shared)
            continue;
        const QString log = own.AccessLog();
        for (const char* operation : {"Create-Job", "Send-Document"})
            EXPECT_TRUE(log.contains(QRegularExpression(QStringLiteral("\"POST /classes/a-class HTTP/1.1\" 200 \\d+ ") +
                                                        QLatin1String(operation) + QStringLiteral(" successful-ok"))))
                << operation << "\n" << qPrintable(log);
    }
    // An export needs no default queue, nor does a print into a file: both are laid out
    // on the first queue's paper, as before.
    for (const QString& target : {QStringLiteral("/exporttofile="), QStringLiteral("/printtofile=")}) {
        SCOPED_TRACE(qPrintable(target));
        QFile::remove(file("d.pdf"));
        QStringList arguments{target + file("d.pdf")};
        if (target == u"/printtofile=")
            arguments << QStringLiteral("/print");
        const TRun r = run(example(arguments), {.Wrapper = wrapperFor(own.Server(), {}, {}, {})});
        EXPECT_EQ(r.Status, 0);
        EXPECT_EQ(r.Err.toStdString(), "");
        EXPECT_TRUE(QFileInfo::exists(file("d.pdf")));
    }
    EXPECT_EQ(queueJobIds(QStringLiteral("q-one"), own.Server()).size() + queueJobIds(QStringLiteral("q-two"), own.Server()).size(),
              0);
}

// A page list of the command line with no page of the report opens no job: the run
// ends with 3 and names the list and the page count, as an export's range past the end
// does; a list partly past the end prints the pages the report has.
TEST_F(TlyViewRun, APageListWithoutAPageOfTheReportSendsNoJob)
{
    TLY_REQUIRE_SERVER(QStringLiteral("CUPS"));
    REQUIRE_TOOL("sqlite3");
    REQUIRE_TOOL("pdftotext");
    REQUIRE_TOOL("lpstat");
    const QString queue = tlytest::serverSetting(QStringLiteral("CUPS"), QStringLiteral("QUEUE"));
    const QDir jobs(tlytest::serverSetting(QStringLiteral("CUPS"), QStringLiteral("JOBS")));
    const struct {
        const char* name;
        const char* pages;
        int status;
        const char* printed;  // the pages of the one job sent; none: no job
    } cases[] = {
        {"wholly past the last page", "50-60", 3, nullptr},
        {"the page after the last", "11", 3, nullptr},
        {"a range that holds no page", "7-5", 3, nullptr},
        {"partly past the last page", "9-12", 0, "9|10"},
    };
    for (const auto& c : cases) {
        const QStringList before = jobs.entryList({QStringLiteral("*.pdf")}, QDir::Files);
        const QList<int> jobsBefore = queueJobIds(queue);
        const TRun r = run(example({QStringLiteral("/print"), QStringLiteral("/printername=") + queue,
                                    QStringLiteral("/pages=") + QLatin1String(c.pages), QStringLiteral("/closewhendone")}));
        EXPECT_EQ(r.Status, c.status) << c.name << "\n" << qPrintable(r.Err);
        QList<int> submitted = queueJobIds(queue);
        submitted.removeIf([&jobsBefore](int id) { return jobsBefore.contains(id); });
        if (!c.printed) {
            EXPECT_EQ(r.Err.trimmed(),
                      QStringLiteral("The page list \"%1\" holds no page of the report, which has 10 page(s).")
                          .arg(QLatin1String(c.pages)))
                << c.name;
            EXPECT_TRUE(submitted.isEmpty()) << c.name;
            continue;
        }
        EXPECT_TRUE(r.Err.isEmpty()) << c.name << "\n" << qPrintable(r.Err);
        EXPECT_EQ(submitted.size(), 1) << c.name;
        const QString job = newJob(jobs, before);
        ASSERT_FALSE(job.isEmpty()) << c.name << ": no job reached the queue's device";
        EXPECT_EQ(printedPages(job).join(u'|').toStdString(), c.printed) << c.name;
    }
    // The message comes from the language module, as every other text does.
    const QString settings = file("config/Tallyra Works/Tallyra Viewer/6.ini");
    QDir().mkpath(QFileInfo(settings).absolutePath());
    QFile ini(settings);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Settings]\nLanguage=2\n");
    ini.close();
    const TRun german = run(example({QStringLiteral("/print"), QStringLiteral("/printername=") + queue,
                                     QStringLiteral("/pages=50-60"), QStringLiteral("/closewhendone")}));
    EXPECT_EQ(german.Status, 3);
    EXPECT_EQ(german.Err.trimmed().toStdString(),
              "Die Seitenliste \u201e50-60\u201c enth\u00e4lt keine Seite des Berichts, der 10 Seite(n) hat.");
}

// A landscape template on the test scheduler's default queue, whose paper is portrait
// A4: the printer is turned before the pages are laid out, so the exported pages and
// the job's pages are landscape, as pdfinfo reads them.
TEST_F(TlyViewRun, ALandscapeTemplateTurnsThePrinter)
{
    TLY_REQUIRE_SERVER(QStringLiteral("CUPS"));
    REQUIRE_TOOL("sqlite3");
    REQUIRE_TOOL("pdfinfo");
    const QDir jobs(tlytest::serverSetting(QStringLiteral("CUPS"), QStringLiteral("JOBS")));
    const QStringList before = jobs.entryList({QStringLiteral("*.pdf")}, QDir::Files);
    QFile source(tlytest::sourcePath(QStringLiteral("examples/sales.drq")));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QByteArray text = source.readAll();
    const QByteArray block = "object PageOptions: TxrReportPageOptions\n";
    ASSERT_TRUE(text.contains(block));
    text.replace(block, block + "    Landscape = True\n");
    QFile landscape(file("landscape.drq"));
    ASSERT_TRUE(landscape.open(QIODevice::WriteOnly));
    landscape.write(text);
    landscape.close();
    QDir().mkpath(file("out"));
    const QString exported = file("out/landscape.pdf");
    const TRun r = run({file("landscape.drq"), QStringLiteral("/changedb=") + exampleDatabase(), QStringLiteral("/print"),
                        QStringLiteral("/pages=1"), QStringLiteral("/exporttofile=") + exported,
                        QStringLiteral("/closewhendone")});
    ASSERT_EQ(r.Status, 0) << qPrintable(r.Err);
    // "Page size: W x H pts", and its rotation.
    const auto pageOf = [](const QString& pdf) {
        const QString info = tlytest::runProgram(QStringLiteral("pdfinfo"), {pdf});
        const QRegularExpressionMatch size =
            QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
        const QRegularExpressionMatch rotation = QRegularExpression(QStringLiteral("Page rot:\\s+(\\d+)")).match(info);
        if (!size.hasMatch())
            return info;
        const bool wide = size.captured(1).toDouble() > size.captured(2).toDouble();
        return QString::fromLatin1(wide ? "landscape" : "portrait") + QStringLiteral(" rot ") +
               (rotation.hasMatch() ? rotation.captured(1) : QStringLiteral("0"));
    };
    EXPECT_EQ(pageOf(exported).toStdString(), "landscape rot 0");
    const QString job = newJob(jobs, before);
    ASSERT_FALSE(job.isEmpty()) << "no job reached the queue's device";
    EXPECT_EQ(pageOf(job).toStdString(), "landscape rot 0");
}

// What a run's standard error holds when a sanitizer found something.
bool sanitizerReport(const QString& Err)
{
    return Err.contains(QLatin1String("Sanitizer")) || Err.contains(QLatin1String("runtime error:"));
}

// The damaged static reports of the fixtures (make_damaged.py changes one field of a
// sound one each) end the run with XRR-00004, or, where the record is valid, export
// within bounds; no sanitizer speaks and every run ends within a minute. A refused one
// is named as the report read, never as the file written; the absurd font size is
// placed where make_damaged.py put it.
TEST_F(TlyViewRun, DamagedStaticReportsEndTheRunOrExportWithinBounds)
{
    const QString refused = QStringLiteral("XRR-00004: Invalid report structure.");
    const struct {
        const char* file;
        const char* kind;
        int status;
        QString stderrHolds;
    } cases[] = {
        {"base.srq", "html", 0, {}},
        {"base.srq", "xlsx", 0, {}},
        {"shape-far-edge.srq", "html", 3, refused},
        {"shape-far-edge.srq", "png", 3, refused},
        {"shape-wide-pen.srq", "html", 3, refused},
        {"shape-wide-pen.srq", "pdf", 3, refused},
        {"shape-page-wide.srq", "html", 0, {}},
        {"shape-page-wide.srq", "png", 0, {}},
        {"cells-far-left.srq", "html", 3, refused},
        {"cells-far-left.srq", "xlsx", 3, refused},
        {"label-far-indent.srq", "html", 3, refused},
        {"label-no-font-size.srq", "pdf", 0, {}},
        {"label-no-font-size.srq", "html", 0, {}},
        {"label-huge-font-size.srq", "pdf", 3, refused},
        {"label-huge-font-size.srq", "xlsx", 3, refused},
    };
    QDir().mkpath(file("out"));
    for (const auto& c : cases) {
        const QString name = QStringLiteral("%1.%2").arg(QString::fromLatin1(c.file), QString::fromLatin1(c.kind));
        const QString out = file("out/") + name;
        const TRun r = run({tlytest::fixturePath(QStringLiteral("damaged/") + QString::fromLatin1(c.file)),
                            QStringLiteral("/exporttofile=") + out},
                           {.Milliseconds = 60000});
        EXPECT_EQ(r.Status, c.status) << qPrintable(name) << "\n" << qPrintable(r.Err);
        EXPECT_TRUE(r.Err.contains(c.stderrHolds)) << qPrintable(name) << "\n" << qPrintable(r.Err);
        EXPECT_FALSE(sanitizerReport(r.Err)) << qPrintable(name) << "\n" << qPrintable(r.Err);
        if (c.status != 0) {
            const QString input = tlytest::fixturePath(QStringLiteral("damaged/") + QString::fromLatin1(c.file));
            EXPECT_TRUE(r.Err.contains(QStringLiteral("Cannot read the report \"%1\"").arg(input)))
                << qPrintable(name) << "\n" << qPrintable(r.Err);
            EXPECT_FALSE(r.Err.contains(QStringLiteral("Cannot write"))) << qPrintable(name) << "\n" << qPrintable(r.Err);
            if (QLatin1String(c.file) == QLatin1String("label-huge-font-size.srq")) {
                EXPECT_TRUE(r.Err.contains(QStringLiteral("a record of its pages is damaged at offset 382.")))
                    << qPrintable(name) << "\n" << qPrintable(r.Err);
            }
            continue;
        }
        // The document and the pictures beside it stay the size of a page's worth.
        qint64 written = QFileInfo(out).size();
        QDirIterator pictures(file("out/") + QFileInfo(out).completeBaseName() + QStringLiteral("_files"), QDir::Files);
        while (pictures.hasNext())
            written += QFileInfo(pictures.next()).size();
        EXPECT_GT(QFileInfo(out).size(), 0) << qPrintable(name);
        EXPECT_LT(written, 64 * 1024 * 1024) << qPrintable(name);
    }
    if (!QStandardPaths::findExecutable(QStringLiteral("qpdf")).isEmpty()) {
        int status = -1;
        tlytest::runProgram(QStringLiteral("qpdf"), {QStringLiteral("--check"), file("out/label-no-font-size.srq.pdf")},
                            &status);
        EXPECT_EQ(status, 0);
    } else {
        TLY_CHECKER_MISSING("qpdf");
    }
}

// A database file that is a FIFO the user may only read: SQLite's open would wait there
// for a writer, again after each signal. It is refused before it is opened, so nothing
// waits: no writer comes here. The run is nobody's, for whom the FIFO is read-only
// (root may write it and would not wait).
TEST_F(TlyViewRun, ADatabaseFileThatIsAFifoIsRefusedWithoutAWait)
{
    REQUIRE_TOOL("setpriv");
    QTemporaryDir theirs;
    ASSERT_TRUE(theirs.isValid());
    const QByteArray folder = QFile::encodeName(theirs.path());
    ASSERT_EQ(::chmod(folder.constData(), 0755), 0);
    for (const char* name : {"/config", "/state", "/tmp"}) {
        ASSERT_EQ(::mkdir((folder + name).constData(), 0700), 0);
        ASSERT_EQ(::chown((folder + name).constData(), 65534, 65534), 0);
    }
    const QByteArray fifo = folder + "/sales.sqlite";
    ASSERT_EQ(::mkfifo(fifo.constData(), 0444), 0);
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(QStringLiteral("setpriv"),
            {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
             QStringLiteral("env"), QStringLiteral("XDG_CONFIG_HOME=") + theirs.filePath(QStringLiteral("config")),
             QStringLiteral("XDG_STATE_HOME=") + theirs.filePath(QStringLiteral("state")),
             QStringLiteral("TMPDIR=") + theirs.filePath(QStringLiteral("tmp")), tlyview(),
             tlytest::sourcePath(QStringLiteral("examples/sales.drq")), QStringLiteral("/changedb=") + QFile::decodeName(fifo),
             QStringLiteral("/exporttofile=") + theirs.filePath(QStringLiteral("tmp/out.pdf"))});
    ASSERT_TRUE(p.waitForStarted(30000));
    const bool ended = p.waitForFinished(120000);
    if (!ended) {
        p.kill();
        p.waitForFinished(10000);
    }
    ASSERT_TRUE(ended) << "the run waited on the FIFO";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 3);
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardError()).toStdString(),
              "Not a regular file: " + fifo.toStdString() + "\n");
    EXPECT_FALSE(QFile::exists(theirs.filePath(QStringLiteral("tmp/out.pdf"))));
}

// A report that cannot be read is named in the run's language (German here, from the
// settings file), as every message of the command line is; the reader's own words stay
// as they are.
TEST_F(TlyViewRun, AReportThatCannotBeReadIsToldInTheInterfaceLanguage)
{
    {
        QFile broken(file("broken.drq"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("\x01\x02 not a template");
    }
    const QString settings = file("config/") + MakerKey + QLatin1Char('/') + ProductName + QStringLiteral("/6.ini");
    QDir().mkpath(QFileInfo(settings).absolutePath());
    {
        QFile ini(settings);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Settings]\nLanguage=2\n");
    }
    const QString damaged = tlytest::fixturePath(QStringLiteral("damaged/label-huge-font-size.srq"));
    const struct {
        const char* name;
        QString report;
        QString err;
    } cases[] = {
        {"a template that is none", file("broken.drq"),
         QStringLiteral("Der Bericht \u201e%1\u201c kann nicht gelesen werden.\n\nXRR-00004: Invalid report structure.\n")
             .arg(file("broken.drq"))},
        {"a page record damaged", damaged,
         QStringLiteral("Der Bericht \u201e%1\u201c kann nicht gelesen werden: Ein Datensatz seiner Seiten ist bei Offset "
                        "382 besch\u00e4digt.\n\nXRR-00004: Invalid report structure.\n")
             .arg(damaged)},
    };
    for (const auto& c : cases) {
        const TRun r = run({c.report, QStringLiteral("/exporttofile=") + file("out.pdf")});
        EXPECT_EQ(r.Status, 3) << c.name;
        EXPECT_EQ(r.Err.toStdString(), c.err.toStdString()) << c.name;
    }
}

// What the run says of a print scheduler that never answers comes in the run's
// language (German here, from the settings file) too: the notice of an export that
// goes on without a printer, the refusal of a print, and the job a document not taken
// left at the scheduler where cancelling it went unanswered too.
TEST_F(TlyViewRun, APrintSchedulerThatNeverAnswersIsToldOfInTheInterfaceLanguage)
{
    REQUIRE_TOOL("sqlite3");
    const QString settings = file("config/") + MakerKey + QLatin1Char('/') + ProductName + QStringLiteral("/6.ini");
    QDir().mkpath(QFileInfo(settings).absolutePath());
    tlytest::writeFile(settings, "[Settings]\nLanguage=2\n");
    const QString silence = QStringLiteral("Der Druckserver \u201e%1\u201c hat in 5 Sekunden nicht geantwortet.");
    const struct {
        const char* name;
        // What the test scheduler's stand-in holds; none: a scheduler that never answers.
        QStringList held;
        QStringList arguments;
        int status;
        QString err;  // %1 the scheduler, then %2 the job left and %3 its queue
    } cases[] = {
        {"an export", {}, {QStringLiteral("/exporttofile=") + file("out.pdf")}, 0,
         silence + QStringLiteral(" Der Lauf wird ohne Drucker fortgesetzt.\n")},
        {"a print", {}, {QStringLiteral("/print")}, 3, QStringLiteral("Es ist kein Drucker ausgew\u00e4hlt.\n") + silence + u'\n'},
        {"a print whose job is left", {QStringLiteral("Send-Document"), QStringLiteral("Cancel-Job")},
         {QStringLiteral("/print")}, 3,
         silence + QStringLiteral("\nDer Druckauftrag %2 in der Warteschlange \u201e%3\u201c bleibt auf dem Druckserver "
                                  "\u201e%1\u201c zur\u00fcck: Er konnte nicht abgebrochen werden.\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const tlytest::TSilentServer silent;
        ASSERT_FALSE(silent.Address().isEmpty());
        std::optional<tlytest::TSchedulerStandIn> proxy;
        QString queue;
        QList<int> jobsBefore;
        if (!c.held.isEmpty()) {
            TLY_REQUIRE_SERVER(QStringLiteral("CUPS"));
            REQUIRE_TOOL("python3");
            REQUIRE_TOOL("lpstat");
            REQUIRE_TOOL("cancel");
            queue = tlytest::serverSetting(QStringLiteral("CUPS"), QStringLiteral("QUEUE"));
            jobsBefore = queueJobIds(queue);
            proxy.emplace(QStringLiteral("hold"),
                          QStringLiteral("127.0.0.1:") + tlytest::serverSetting(QStringLiteral("CUPS"), QStringLiteral("PORT")),
                          c.held);
            ASSERT_FALSE(proxy->Address().isEmpty());
        }
        const QString scheduler = proxy ? proxy->Address() : silent.Address();
        const TRun r = run(example(c.arguments),
                           {.Milliseconds = 60000,
                            .Wrapper = {QStringLiteral("/usr/bin/env"), QStringLiteral("CUPS_SERVER=") + scheduler}});
        EXPECT_EQ(r.Status, c.status);
        QString err = c.err.arg(scheduler);
        if (proxy) {
            QList<int> made = queueJobIds(queue);
            made.removeIf([&jobsBefore](int id) { return jobsBefore.contains(id); });
            ASSERT_EQ(made.size(), 1);
            err = err.arg(QString::number(made[0]), queue);
            tlytest::runProgram(tool("cancel"), {queue + u'-' + QString::number(made[0])});
        }
        EXPECT_EQ(r.Err.toStdString(), err.toStdString());
    }
}

// A language module that is missing, or whose catalogue lies (made by make_damaged.py
// from a sound one), or a FIFO (which is not waited on): the run goes on in English and
// tells why on standard error. The program runs from a folder of its own, where it
// finds the module.
TEST_F(TlyViewRun, AMissingOrDamagedLanguageModuleLeavesTheRunInEnglish)
{
    const QString program = programInFolderOfItsOwn();
    ASSERT_TRUE(QFileInfo(program).isExecutable());
    const QString folder = QFileInfo(program).absolutePath();
    const QString ini = file("config/") + MakerKey + QLatin1Char('/') + ProductName + QStringLiteral("/6.ini");
    QDir().mkpath(QFileInfo(ini).absolutePath());
    {
        QFile settings(ini);
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("[Settings]\nLanguage=2\n");
    }
    const QString module = folder + QStringLiteral("/german.lng");
    const QString unable = QStringLiteral("Unable to load the file:\n") + module + QStringLiteral("\n");
    const struct {
        const char* file;  // none: no module
        QString said;      // empty: the module is sound
        bool fifo = false;  // the module is a FIFO nobody writes
    } cases[] = {
        {"tiny.lng", {}},
        {nullptr, QStringLiteral("File does not exist:\n\"") + module + QStringLiteral("\"\n")},
        {"long-translation.lng", unable + QStringLiteral("The field at offset 68 passes the end of the messages.")},
        {"far-message.lng", unable + QStringLiteral("The hash entry at offset 31 points outside the messages.")},
        {"cut-short.lng", unable + QStringLiteral("The block at offset 63 passes the end of the file.")},
        {nullptr, unable + QStringLiteral("Not a regular file\n"), true},
    };
    for (const auto& c : cases) {
        const char* name = c.file ? c.file : c.fifo ? "a FIFO" : "no module";
        QFile::remove(module);
        if (c.fifo)
            ASSERT_EQ(::mkfifo(QFile::encodeName(module).constData(), 0644), 0);
        if (c.file)
            ASSERT_TRUE(QFile::copy(tlytest::fixturePath(QStringLiteral("damaged/") + QString::fromLatin1(c.file)), module));
        const TRun r = run({QStringLiteral("/nosuchoption")}, {.Milliseconds = 60000, .Program = program});
        EXPECT_EQ(r.Status, 2) << name << "\n" << qPrintable(r.Err);
        EXPECT_FALSE(sanitizerReport(r.Err)) << name << "\n" << qPrintable(r.Err);
        if (c.said.isEmpty()) {
            EXPECT_TRUE(r.Err.contains(QStringLiteral("Ungültige Befehlszeilenparameter."))) << qPrintable(r.Err);
            EXPECT_FALSE(r.Err.contains(QStringLiteral("Unable to load the file"))) << qPrintable(r.Err);
        } else {
            EXPECT_TRUE(r.Err.startsWith(c.said)) << name << "\n" << qPrintable(r.Err);
            EXPECT_TRUE(r.Err.contains(QStringLiteral("Invalid command line parameters."))) << qPrintable(r.Err);
        }
    }
}

// A settings file over the limit is refused unread with a line naming it; the run goes
// on with the defaults (English, not the file's German) and leaves the file as it was.
TEST_F(TlyViewRun, ASettingsFileOverTheLimitIsToldAndTheRunGoesOnWithTheDefaults)
{
    const QString ini = file("config/") + MakerKey + QLatin1Char('/') + ProductName + QStringLiteral("/6.ini");
    QDir().mkpath(QFileInfo(ini).absolutePath());
    const qint64 size = rtl::TRegIniFile::MaxFileSize + 1;
    {
        QFile settings(ini);
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("[Settings]\nLanguage=2\n\n");
        ASSERT_TRUE(settings.resize(size));
    }
    const TRun r = run({QStringLiteral("/nosuchoption")}, {.Milliseconds = 60000});
    EXPECT_EQ(r.Status, 2) << qPrintable(r.Err);
    EXPECT_TRUE(r.Err.startsWith(QStringLiteral("The settings file ") + ini +
                                 QStringLiteral(" is larger than 1048576 bytes: it was not read and is left as "
                                                "it is, and the default settings apply without being saved.\n")))
        << qPrintable(r.Err);
    EXPECT_EQ(r.Err.count(QStringLiteral("The settings file ")), 1) << qPrintable(r.Err);
    EXPECT_TRUE(r.Err.contains(QStringLiteral("Invalid command line parameters."))) << qPrintable(r.Err);
    EXPECT_EQ(QFileInfo(ini).size(), size);
}

// Status 4 only when a server asked for a password nobody gave; a refused password, a
// server where nothing listens or a database file that cannot be opened end the run
// with 3 and the client's message, on the test command's servers and SQLite.
TEST_F(TlyViewRun, StatusFourOnlyWhenTheServerAskedForAPassword)
{
    TLY_REQUIRE_SERVER("PG");
    TLY_REQUIRE_SERVER("MY");
    TLY_REQUIRE_SERVER("ODBC");
    const QString folder = file("x.sqlite");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString noDatabase = file("no\tdatabase.sqlite");
    {
        QFile garbage(noDatabase);
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
        garbage.write(QByteArray(4096, 'x'));
    }
    const QString noDatabaseShown = file("no\\tdatabase.sqlite");
    const auto server = [](TDBDrv drv, const char* id, const char* kind, const QString& port) {
        return [=](TConnectionAttrs& a) {
            a.Initialize(dbtFireDAC, drv, dntAlias);
            a.SetParamValue(cprDriverID, QLatin1String(id));
            a.SetParamValue(cprServer, QStringLiteral("127.0.0.1"));
            a.SetParamValue(cprPort, port);
            a.SetParamValue(cprDatabase, tlytest::serverSetting(QLatin1String(kind), QStringLiteral("DATABASE")));
            a.SetParamValue(cprUserName, tlytest::serverSetting(QLatin1String(kind), QStringLiteral("USER")));
        };
    };
    const auto odbc = [](const QString& text) {
        return [=](TConnectionAttrs& a) {
            a.Initialize(dbtFireDAC, ddUnknown, dntConString);
            a.SetParamValue(cprDriverID, QStringLiteral("ODBC"));
            a.SetParamValue(cprDatabase, text);
            a.SetParamValue(cprUserName, QStringLiteral("tly"));
        };
    };
    const QString mariaODBC = QStringLiteral("DRIVER={MariaDB Unicode};Server=127.0.0.1;Port=");
    const QString pgPort = tlytest::serverSetting(QStringLiteral("PG"), QStringLiteral("PORT"));
    const QString myPort = tlytest::serverSetting(QStringLiteral("MY"), QStringLiteral("PORT"));
    const struct {
        const char* name;
        std::function<void(TConnectionAttrs&)> attrs;
        QStringList more;
        int status;
        QString stderrHolds;
        const char* sql = "select 1 as a";  // SQLite reads its file's header only for a table
    } cases[] = {
        {"PostgreSQL refusing the password", server(ddPGSQL, "PG", "PG", pgPort),
         {QStringLiteral("/password=wrong")}, 3,
         "password authentication failed"},
        {"PostgreSQL asking for a password", server(ddPGSQL, "PG", "PG", pgPort), {}, 4, "Database Login: "},
        {"MariaDB asking for a password", server(ddMYSQL, "MySQL", "MY", myPort), {}, 4, "Database Login: "},
        {"MariaDB where nothing listens", server(ddMYSQL, "MySQL", "MY", QStringLiteral("1")), {}, 3,
         "Can't connect to server"},
        {"ODBC to MariaDB asking for a password", odbc(mariaODBC + myPort), {}, 4, "Database Login: "},
        {"ODBC to MariaDB where nothing listens", odbc(mariaODBC + u'1'), {}, 3, "Can't connect to server"},
        {"Firebird on a folder",
         [&](TConnectionAttrs& a) {
             a.Initialize(dbtFireDAC, ddFB, dntFile);
             a.SetParamValue(cprDriverID, QStringLiteral("FB"));
             a.SetParamValue(cprDatabase, folder);
             a.SetParamValue(cprUserName, QStringLiteral("SYSDBA"));
         },
         {}, 3, "Is a directory"},
        {"SQLite on a folder",
         [&](TConnectionAttrs& a) {
             a.Initialize(dbtFireDAC, ddSQLite, dntFile);
             a.SetParamValue(cprDriverID, QStringLiteral("SQLite"));
             a.SetParamValue(cprDatabase, folder);
             a.SetParamValue(cprUserName, QStringLiteral("bob"));
         },
         {}, 3, QStringLiteral("unable to open database file: ") + folder + u'\n'},
        {"SQLite on a file that is no database",
         [&](TConnectionAttrs& a) {
             a.Initialize(dbtFireDAC, ddSQLite, dntFile);
             a.SetParamValue(cprDriverID, QStringLiteral("SQLite"));
             a.SetParamValue(cprDatabase, noDatabase);
         },
         {}, 3, QStringLiteral("file is not a database: ") + noDatabaseShown + u'\n',
         "select name as a from sqlite_master"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString report = file("status") + QString::number(++n) + QStringLiteral(".drq");
        runtest::writeTemplate(report, rdstQuery, QString::fromLatin1(c.sql), c.attrs);
        const TRun r = run(QStringList{report, QStringLiteral("/exporttofile=") + file("o.pdf")} + c.more);
        EXPECT_EQ(r.Status, c.status) << c.name << "\n" << qPrintable(r.Err);
        EXPECT_TRUE(r.Err.contains(c.stderrHolds)) << c.name << "\n" << qPrintable(r.Err);
        EXPECT_FALSE(QFileInfo::exists(file("o.pdf"))) << c.name;
    }    // A report that is no template is named, escaped, before the reader's own words.
    const QString notATemplate = file("not\ta template.drq");
    {
        QFile text(notATemplate);
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("these are no report's words\n");
    }
    const TRun r = run({notATemplate, QStringLiteral("/exporttofile=") + file("o.pdf")});
    EXPECT_EQ(r.Status, 3) << qPrintable(r.Err);
    EXPECT_EQ(r.Err.toStdString(), (QStringLiteral("Cannot read the report \"") + file("not\\ta template.drq") +
                                    QStringLiteral("\".\n\nXRR-00004: Invalid report structure.\n"))
                                       .toStdString());
}

// While a run waits on its database, other users see no password on its command line.
TEST_F(TlyViewRun, PasswordsLeaveTheCommandLine)
{
    REQUIRE_TOOL("sqlite3");
    const QString db = exampleDatabase();
    const QString slow = slowExample();
    ASSERT_FALSE(slow.isEmpty());
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(tlyview(), {slow, QStringLiteral("/changedb=") + db, QStringLiteral("/password=S3cretPw"),
                        QStringLiteral("-StaticPassword=Other9")});
    ASSERT_TRUE(p.waitForStarted());
    // The program reads its arguments (and hides the passwords) before it opens the
    // database: once the database is open, the command line is what others see.
    const bool open = waitForOpenFile(p, QFileInfo(db).canonicalFilePath());
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(p.processId()));
    const bool readable = cmdline.open(QIODevice::ReadOnly);
    const QByteArray seen = cmdline.readAll();
    p.kill();
    p.waitForFinished();
    ASSERT_TRUE(open) << "tlyview never opened the database";
    ASSERT_TRUE(readable);
    EXPECT_FALSE(seen.contains("S3cretPw")) << seen.constData();
    EXPECT_FALSE(seen.contains("Other9"));
    EXPECT_TRUE(seen.contains("/password=")) << seen.constData();
}

// A core of the process taken as it ends holds no password it was given, in UTF-8 or
// UTF-16, from the command line or from an action file: every copy the program made
// (arguments, options, connection parameters, the client's connection string) was
// cleared. The run connects to PostgreSQL with a login of its own, so the password is
// the server's to check and every copy the road to it makes is in play.
TEST_F(TlyViewRun, NoPasswordInACoreTakenAtExit)
{
    TLY_REQUIRE_SERVER("PG");
    REQUIRE_TOOL("gdb");
    const QString role = QStringLiteral("tly_core_login");
    const QByteArray secret = "Kq7CoreSecret9";
    ASSERT_TRUE(tlytest::createPgLogin(role, secret));
    const QString report = file("login.drq");
    runtest::writeTemplate(report, rdstQuery, QStringLiteral("select 1 as a"),
                           [&](TConnectionAttrs& a) { tlytest::pgLoginAttrs(a, role); });
    const QString actions = file("actions.txt");
    tlytest::writeFile(actions, "/password=" + secret + "\n");
    const struct {
        const char* name;
        QStringList arguments;
    } cases[] = {
        {"on the command line", {QStringLiteral("/password=") + QString::fromLatin1(secret)}},
        {"in an action file", {QStringLiteral("/actionfile=") + actions}},
    };
    for (const auto& c : cases) {
        const QString core = file("core");
        const QString out = file("out.txt");
        QFile::remove(out);
        const TRun r = run(QStringList{report, QStringLiteral("/exporttofile=") + out} + c.arguments,
                           {.Wrapper = tlytest::coreAtExit(QFileInfo(core).path(), core)});
        EXPECT_TRUE(QFileInfo::exists(out)) << c.name << ": the run did not connect\n" << qPrintable(r.Out + r.Err);
        const QStringList found = tlytest::copiesInCore(core, secret);
        EXPECT_TRUE(found.isEmpty()) << c.name << "\n" << qPrintable(found.join(u'\n')) << "\n"
                                     << qPrintable(r.Out + r.Err);
        QFile::remove(core);
    }
}

} // namespace

namespace {

// An amount of SQLite's that no double holds (1e999 is stored as infinity) reads as the
// value it is and is written as the platform writes it, INF and -INF, in the preview
// (the static report's pages) and in every export, each read by its own reader; the
// spreadsheets keep such a value as a text, which no number cell can hold, and stay
// valid for LibreOffice.
TEST_F(TlyViewRun, InfiniteAmountsAreWrittenAsTheirNamesInEveryKind)
{
    REQUIRE_TOOL("sqlite3");
    const QString db = file("infinities.sqlite");
    int status = -1;
    tlytest::runProgram(QStringLiteral("sqlite3"),
                        {db, QStringLiteral("create table t(id integer, amount real); insert into t values "
                                            "(1, 1e999), (2, -1e999), (3, 1234.5);")},
                        &status);
    ASSERT_EQ(status, 0);
    const QStringList report{tlytest::fixturePath(QStringLiteral("viewer/infinities.drq")),
                             QStringLiteral("/changedb=") + db};
    // Each kind under a name of its own, as LibreOffice names what it converts by it.
    const auto exported = [&](const char* kind) { return file(kind) + u'.' + QLatin1String(kind); };
    for (const char* kind : {"txt", "html", "xlsx", "xls", "pdf", "srq"}) {
        const TRun r = run(report + QStringList{QStringLiteral("/exporttofile=") + exported(kind)});
        EXPECT_EQ(r.Status, 0) << kind << "\n" << qPrintable(r.Err);
        EXPECT_TRUE(r.Err.isEmpty()) << kind << "\n" << qPrintable(r.Err);
    }
    // The static report's pages, as the preview shows them, exported again as text.
    const TRun again = run({exported("srq"), QStringLiteral("/exporttofile=") + file("pages.txt")});
    EXPECT_EQ(again.Status, 0) << qPrintable(again.Err);

    const QString rows = QStringLiteral("1\tINF\tINF\n2\t-INF\t-INF\n3\t1234.50\t1,234.50\n");
    const auto text = [&](const char* name) {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                           : QString();
    };
    EXPECT_EQ(text("txt.txt"), rows);
    EXPECT_EQ(text("pages.txt"), rows);

    int code = -1;
    const QString read = python(
        "import sys, html.parser, openpyxl, xlrd\n"
        "class Texts(html.parser.HTMLParser):\n"
        "    def __init__(self):\n"
        "        super().__init__(); self.texts = []\n"
        "    def handle_data(self, data):\n"
        "        if data.strip(): self.texts.append(data.strip())\n"
        "p = Texts(); p.feed(open(sys.argv[1], encoding='utf-8').read())\n"
        "print('html', ' '.join(t for t in p.texts if 'INF' in t or t[0].isdigit()))\n"
        "ws = openpyxl.load_workbook(sys.argv[2]).active\n"
        "print('xlsx', ' '.join('%s:%r' % (c.coordinate, c.value) for r in ws.iter_rows() for c in r "
        "if c.value not in (None, '')))\n"
        "s = xlrd.open_workbook(sys.argv[3]).sheet_by_index(0)\n"
        "print('xls', ' '.join('%d:%r' % (s.cell_type(r, c), s.cell_value(r, c)) for r in range(s.nrows) "
        "for c in range(s.ncols) if s.cell_value(r, c) != ''))\n",
        {exported("html"), exported("xlsx"), exported("xls")}, &code);
    ASSERT_EQ(code, 0) << qPrintable(read);
    EXPECT_EQ(read.toStdString(),
              "html 1 INF INF 2 -INF -INF 3 1234.50 1,234.50\n"
              "xlsx A3:'1' C3:'INF' E3:'INF' A4:'2' C4:'-INF' E4:'-INF' A5:'3' C5:'1234.50' E5:'1,234.50'\n"
              "xls 2:1.0 1:'INF' 1:'INF' 2:2.0 1:'-INF' 1:'-INF' 2:3.0 2:1234.5 1:'1,234.50'\n");

    const QString pdf = tlytest::runProgram(QStringLiteral("pdftotext"), {exported("pdf"), QStringLiteral("-")}, &code);
    ASSERT_EQ(code, 0) << "pdftotext";
    EXPECT_EQ(pdf.simplified().toStdString(), "1 INF INF 2 -INF -INF 3 1234.50 1,234.50");

    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        TLY_CHECKER_MISSING("libreoffice-calc-nogui");
    tlytest::runProgram(soffice,
                        {QStringLiteral("--headless"), QStringLiteral("-env:UserInstallation=file://") + file("lo"),
                         QStringLiteral("--convert-to"), QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"),
                         QStringLiteral("--outdir"), file("csv"), exported("xlsx"), exported("xls")},
                        &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(text("csv/xlsx.csv").toStdString(),
              ",,,,\n,,,,\n1,,INF,,INF\n2,,-INF,,-INF\n3,,1234.50,,\"1,234.50\"\n");
    EXPECT_EQ(text("csv/xls.csv").toStdString(), "1,INF,INF\n2,-INF,-INF\n3,1234.5,\"1,234.50\"\n");
}

} // namespace
