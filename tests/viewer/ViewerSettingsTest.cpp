// The viewer's settings file: read rules on hand-written files, what a save writes as
// python3's configparser reads it, reading that never writes, and the monitor rule.

#include "support/TestSupport.h"
#include "platform/RegIniFile.h"
#include "viewer/core/ExportOptions.h"
#include "viewer/core/UIServices.h"
#include "viewer/core/ViewerSettings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray sha256(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

TEST(ViewerSettings, HandWrittenFileReadsByTheRulesAndStaysUntouched)
{
    QTemporaryDir dir;
    // 15 recent reports, written out of order; 1, 5 and 9 name files that are gone.
    QByteArray recent = "[Recent%20Reports]\n";
    for (int i : {14, 3, 0, 7, 1, 12, 5, 9, 2, 4, 6, 8, 10, 11, 13}) {
        const QString report = dir.filePath(QStringLiteral("r%1.drq").arg(i));
        if (i != 1 && i != 5 && i != 9)
            writeFile(report, "x");
        recent += QByteArray::number(i) + '=' + report.toUtf8() + '\n';
    }
    const QString ini = dir.filePath(QStringLiteral("6.ini"));
    writeFile(ini, "[Settings]\nLanguage=7\nExportHorzCellDiff=20\nExportVertCellDiff=-3\nExportPageEnd=0\n"
                   "ExportPageStart=-4\nExportTextSeparator=\"\"\nRefreshIntervalSeconds=abc\nOnlineHelp=0\n"
                   "ToolButtonsFlat=true\nExportLayout=TABLE\nLastExportFolder=/tmp/a,b\n\n" + recent);
    const QByteArray before = sha256(ini);

    TViewerSettings s;
    s.Language = LoadStartupSettings(ini);
    LoadSettings(ini, s, QRect(10, 20, 300, 200));
    EXPECT_EQ(s.Language, 0);
    EXPECT_EQ(s.ExportDefaults.Export.HorzCellDiff, 12);
    EXPECT_EQ(s.ExportDefaults.Export.VertCellDiff, 0);
    EXPECT_EQ(s.ExportDefaults.Export.PageEnd, 1);
    EXPECT_EQ(s.ExportDefaults.Export.PageStart, 1);
    EXPECT_EQ(s.ExportDefaults.Export.TextSeparator, QStringLiteral("\t"));
    EXPECT_EQ(s.RefreshIntervalSeconds, 300);
    EXPECT_FALSE(s.OnlineHelp);
    EXPECT_TRUE(s.ToolButtonsFlat);
    EXPECT_TRUE(s.ToolButtonsTransparent);
    EXPECT_EQ(s.ExportDefaults.Export.Layout, QStringLiteral("TABLE"));
    EXPECT_EQ(s.ExportDefaults.LastExportFolder, QStringLiteral("/tmp/a,b"));
    EXPECT_EQ(s.ExportDefaults.Export.Encoding, QStringLiteral("UTF-8"));
    EXPECT_EQ(s.ExportDefaults.Export.LineSeparator, QStringLiteral("\r\n"));
    QStringList expected;
    for (int i : {0, 2, 3, 4, 6, 7, 8, 10, 11, 12, 13, 14})
        expected << dir.filePath(QStringLiteral("r%1.drq").arg(i));
    EXPECT_EQ(s.RecentReports, expected);
    EXPECT_EQ(s.Placement.Rect, QRect(10, 20, 300, 200));  // the window's own rectangle
    EXPECT_FALSE(s.Placement.Maximized);
    EXPECT_EQ(sha256(ini), before);

    const QString missing = dir.filePath(QStringLiteral("none/6.ini"));
    TViewerSettings d;
    LoadSettings(missing, d, QRect());
    EXPECT_EQ(LoadStartupSettings(missing), 0);
    EXPECT_TRUE(d.OnlineHelp);
    EXPECT_EQ(d.ExportDefaults.Export.TargetImageType, QStringLiteral("PNG"));
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("none"))));
}

// A placement written by hand beyond any screen (the damaged file of the fixtures):
// each edge is read, and written again, at most MaxPlacement from the origin.
TEST(ViewerSettings, PlacementBeyondAnyScreenIsKeptToIt)
{
    const QString far = tlytest::fixturePath(QStringLiteral("damaged/far-placement.ini"));
    TViewerSettings s;
    LoadSettings(far, s, QRect(0, 0, 640, 480));
    EXPECT_EQ(s.Placement.Rect.left(), -MaxPlacement);
    EXPECT_EQ(s.Placement.Rect.top(), 50);
    EXPECT_EQ(s.Placement.Rect.left() + s.Placement.Rect.width(), MaxPlacement);
    EXPECT_EQ(s.Placement.Rect.top() + s.Placement.Rect.height(), MaxPlacement);

    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("6.ini"));
    const struct {
        const char* name;
        QRect rect;
        int left, right;
    } cases[] = {
        {"as read", s.Placement.Rect, -MaxPlacement, MaxPlacement},
        {"a window beyond the ends of an int", QRect(QPoint(std::numeric_limits<int>::min(), 0),
                                                     QPoint(std::numeric_limits<int>::max() - 1, 10)),
         -MaxPlacement, MaxPlacement},
        {"a plain window", QRect(100, 50, 800, 650), 100, 900},
    };
    for (const auto& c : cases) {
        TViewerSettings w;
        w.Placement.Rect = c.rect;
        SaveSettings(saved, w);
        TViewerSettings back;
        LoadSettings(saved, back, QRect());
        EXPECT_EQ(back.Placement.Rect.left(), c.left) << c.name;
        EXPECT_EQ(back.Placement.Rect.left() + back.Placement.Rect.width(), c.right) << c.name;
    }
}

TEST(ViewerSettings, LanguageOutsideTheSixGivesEnglish)
{
    QTemporaryDir dir;
    const std::pair<const char*, int> cases[] = {{"7", 0}, {"-1", 0}, {"5", 5}, {"1", 1}, {"x", 0}, {"", 0}};
    int n = 0;
    for (const auto& [stored, language] : cases) {
        // One file each: QSettings keeps a file it has read while its time stamp stays.
        const QString ini = dir.filePath(QStringLiteral("%1.ini").arg(++n));
        writeFile(ini, QByteArray("[Settings]\nLanguage=") + stored + '\n');
        EXPECT_EQ(LoadStartupSettings(ini), language) << stored;
    }
}

// A settings file over the limit: the start-up says so once, naming it, and every
// setting keeps its default; the file is left as it is.
TEST(ViewerSettings, AFileOverTheLimitIsToldAndTheDefaultsApply)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("6.ini"));
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Settings]\nLanguage=2\nRefreshIntervalSeconds=42\n\n");
        ASSERT_TRUE(f.resize(rtl::TRegIniFile::MaxFileSize + 1));
    }
    QStringList messages;
    SetPromptDlgHandler([&](const QString& msg, int, int icon, int, const QString&) {
        messages << QStringLiteral("%1:%2").arg(icon).arg(msg);
        return int(mrOk);
    });
    TViewerSettings s;
    s.Language = LoadStartupSettings(ini);
    LoadSettings(ini, s, QRect(10, 20, 300, 200));
    // What the window saves when it closes, and the recent export files, leave it too.
    SaveSettings(ini, s);
    SaveRecentExportFiles(ini, {});
    SetPromptDlgHandler(nullptr);
    EXPECT_EQ(s.Language, 0);
    EXPECT_EQ(s.RefreshIntervalSeconds, 300);
    EXPECT_EQ(messages, QStringList{QStringLiteral("48:The settings file ") + ini +
                                    QStringLiteral(" is larger than 1048576 bytes: it was not read and is left as it "
                                                   "is, and the default settings apply without being saved.")});
    EXPECT_EQ(QFileInfo(ini).size(), rtl::TRegIniFile::MaxFileSize + 1);
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(64).startsWith("[Settings]\nLanguage=2\nRefreshIntervalSeconds=42\n"));
}

TEST(ViewerSettings, SaveWritesWhatConfigparserReadsAndLoadRestores)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Tallyra Works/Tallyra Viewer/6.ini"));
    TViewerSettings s;
    s.Language = 2;
    s.ExportDefaults.Export.TextSeparator = QStringLiteral(";x");
    s.ExportDefaults.Export.HorzCellDiff = 7;
    s.ExportDefaults.LastExportFolder = QStringLiteral("/data/R&D, 2026");
    for (const char* name : {"A.drq", "B.srq", "C.drq"}) {
        s.RecentReports << dir.filePath(QString::fromLatin1(name));
        writeFile(s.RecentReports.last(), "x");
    }
    s.Placement.Rect = QRect(100, 50, 640, 480);
    s.Placement.Maximized = true;
    SaveSettings(ini, s);

    const QString python = QStringLiteral("/usr/bin/python3");
    if (!QFileInfo::exists(python))
        TLY_CHECKER_MISSING("python3");
    int code = -1;
    const QString out = tlytest::runProgram(
        python,
        {QStringLiteral("-c"),
         QStringLiteral("import sys, configparser\n"
                        "c = configparser.RawConfigParser(); c.optionxform = str; c.read(sys.argv[1])\n"
                        "s = c['Settings']\n"
                        "print(s['Language'], s['ExportHorzCellDiff'], s['ExportTextSeparator'], s['OnlineHelp'])\n"
                        "r = c['Recent%20Reports']\n"
                        "print(' '.join(k + '=' + r[k].rsplit('/', 1)[1] for k in r))\n"
                        "p = c['Placement']\n"
                        "print(p['RPreviewLeft'], p['RPreviewTop'], p['RPreviewRight'], p['RPreviewBottom'], "
                        "p['RPreviewMaximized'])\n"),
         ini},
        &code);
    ASSERT_EQ(code, 0) << out.toStdString();
    // The separator is stored as its one character (quoted: a bare ";" starts a comment);
    // "0" names the top entry.
    EXPECT_EQ(out.toStdString(), "2 7 \";\" true\n0=A.drq 1=B.srq 2=C.drq\n100 50 740 530 true\n");

    TViewerSettings r;
    r.Language = LoadStartupSettings(ini);
    LoadSettings(ini, r, QRect());
    EXPECT_EQ(r.Language, 2);
    EXPECT_EQ(r.ExportDefaults.Export.TextSeparator, QStringLiteral(";"));
    EXPECT_EQ(r.ExportDefaults.Export.HorzCellDiff, 7);
    EXPECT_EQ(r.ExportDefaults.LastExportFolder, s.ExportDefaults.LastExportFolder);
    EXPECT_EQ(r.RecentReports, s.RecentReports);
    EXPECT_EQ(r.Placement.Rect, s.Placement.Rect);
    EXPECT_TRUE(r.Placement.Maximized);

    // A shorter list replaces the section: no entry of the longer one stays behind.
    r.RecentReports.removeLast();
    SaveSettings(ini, r);
    TViewerSettings again;
    LoadSettings(ini, again, QRect());
    EXPECT_EQ(again.RecentReports, r.RecentReports);
}

// Every separator reads back as it was saved, and one written by hand without quotes
// reads as written: ";" too, which QSettings alone takes for a comment.
TEST(ViewerSettings, TheTextSeparatorReadsBackAsWritten)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("6.ini"));
    for (const QString& separator : {QStringLiteral(";"), QStringLiteral(","), QStringLiteral("#"), QStringLiteral(" "),
                                     QStringLiteral("\t"), QStringLiteral("="), QStringLiteral("\""),
                                     QStringLiteral("\\")}) {
        TViewerSettings saved;
        saved.ExportDefaults.Export.TextSeparator = separator;
        SaveSettings(ini, saved);
        TViewerSettings read;
        LoadSettings(ini, read, QRect());
        EXPECT_EQ(read.ExportDefaults.Export.TextSeparator, separator) << separator.toStdString();
    }
    const struct {
        const char* line;
        const char* separator;
    } written[] = {
        {"ExportTextSeparator=;", ";"},       {"ExportTextSeparator = ; ", ";"}, {"ExportTextSeparator=\";\"", ";"},
        {"ExportTextSeparator=,", ","},       {"ExportTextSeparator=|", "|"},    {"ExportTextSeparator=", "\t"},
        {"ExportTextSeparator=;x", ";"},
    };
    int n = 0;
    for (const auto& c : written) {
        // A file of its own each: QSettings keeps what it read of a path while its size
        // and time look unchanged.
        const QString hand = dir.filePath(QStringLiteral("hand%1.ini").arg(++n));
        writeFile(hand, QByteArray("[Settings]\n") + c.line + "\nLanguage=1\n");
        TViewerSettings read;
        LoadSettings(hand, read, QRect());
        EXPECT_EQ(read.ExportDefaults.Export.TextSeparator.toStdString(), c.separator) << c.line;
    }
}

TEST(ViewerSettings, SavedRectangleOpensOnThePrimaryMonitorOnly)
{
    const TMonitorArea primary{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040), true};
    const TMonitorArea second{QRect(1920, 0, 1280, 1024), QRect(1920, 0, 1280, 1000), false};
    const struct {
        const char* name;
        QRect saved;
        QVector<TMonitorArea> monitors;
        QRect result;
    } cases[] = {
        {"on the primary", QRect(100, 100, 800, 600), {primary, second}, QRect(100, 100, 800, 600)},
        {"on the second", QRect(2000, 100, 800, 600), {primary, second}, primary.WorkArea},
        {"off every monitor", QRect(-5000, -5000, 800, 600), {primary, second}, primary.WorkArea},
        {"mostly on the second", QRect(1800, 100, 800, 600), {second, primary}, primary.WorkArea},
        {"mostly on the primary", QRect(1500, 100, 800, 600), {second, primary}, QRect(1500, 100, 800, 600)},
        {"no monitors known", QRect(2000, 100, 800, 600), {}, QRect(2000, 100, 800, 600)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlacementOnMonitors(c.saved, c.monitors), c.result) << c.name;
}

TEST(ViewerSettings, ProbePrintsTheSettingsAfterTheReadRules)
{
    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("a.srq"));
    writeFile(report, "x");
    const QString ini = dir.filePath(QStringLiteral("6.ini"));
    writeFile(ini, "[Settings]\nLanguage=4\nExportVertCellDiff=99\n[Recent%20Reports]\n0=" + report.toUtf8() +
                       "\n1=/nonexistent/b.drq\n");
    const QStringList out = tlytest::runProbe(QStringLiteral("LoadSettings"), {ini});
    ASSERT_EQ(out.size(), 23);
    EXPECT_EQ(out[0], QStringLiteral("Language=4"));
    EXPECT_EQ(out[12], QStringLiteral("ExportVertCellDiff=12"));
    EXPECT_EQ(out[13], QStringLiteral("ExportTextSeparator=\\t"));
    EXPECT_EQ(out[22], QStringLiteral("Recent=") + report);
}

TEST(ViewerSettings, PlacementEdgesStayWithinAWindowsReach)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("6.ini"));
    writeFile(ini, "[Placement]\nRPreviewLeft=-2147483648\nRPreviewTop=100\nRPreviewRight=2147483647\n"
                   "RPreviewBottom=99999999999\nRPreviewMaximized=true\n");
    TViewerSettings s;
    LoadSettings(ini, s, QRect(10, 20, 632, 441));
    // A number past an int's range is a position too, at the nearest end.
    EXPECT_EQ(s.Placement.Rect, QRect(-32767, 100, 2 * 32767, 32767 - 100));
    EXPECT_TRUE(s.Placement.Maximized);

    // A rectangle beyond the bounds is written within them.
    s.Placement.Rect = QRect(32000, -40000, 5000, 100);
    SaveSettings(ini, s);
    TViewerSettings again;
    LoadSettings(ini, again, QRect());
    EXPECT_EQ(again.Placement.Rect, QRect(32000, -32767, 767, 0));
}

} // namespace

// Serialized data in a settings file is never deserialized: Qt would trust the lengths
// it holds (a list of 671 million entries reserved before a byte is read). The line is
// skipped in every spelling Qt would decode; the other lines read and save as before.
TEST(ViewerSettings, SerializedValuesAreSkippedInEverySpelling)
{
    const QByteArray table = "\\0\\0\\0\\n\\0\\0\\0\\n\\0T\\0A\\0B\\0L\\0E)";
    const struct {
        const char* name;
        QByteArray line;
    } cases[] = {
        {"plain", "ExportLayout=@Variant(" + table},
        {"hex escape", "ExportLayout=\\x40Variant(" + table},
        {"octal escape", "ExportLayout=\\100Variant(" + table},
        {"quoted", "ExportLayout=\"@Variant(" + table + "\""},
        {"spaces and escaped letters", "ExportLayout = @Var\\x69\\x61nt(" + table},
        {"continued on the next line", "ExportLayout=@Var\\\niant(" + table},
        {"continued after a CR LF", "ExportLayout=@Var\\\r\niant(" + table},
        {"a huge list", "ExportLayout=@Variant(\\0\\0\\0\\t(\\0\\0\\0\\x7f\\0\\0\\0\\aQString)"},
        {"a date", "ExportLayout=@DateTime(\\0\\0\\0\\xb\\0\\x8\\0\\0\\0)"},
        {"quoted in part", "ExportLayout=\"@Var\"iant(" + table},
    };
    QTemporaryDir dir;
    int n = 0;
    for (const auto& c : cases) {
        // A file of its own each: QSettings keeps what it read of a path while its size
        // and time look unchanged.
        const QString ini = dir.filePath(QStringLiteral("v%1.ini").arg(++n));
        writeFile(ini, "[Settings]\nExportEncoding=KOI8-R\n" + c.line + "\nLanguage=3\n");
        TViewerSettings read;
        read.Language = LoadStartupSettings(ini);
        LoadSettings(ini, read, QRect());
        EXPECT_EQ(read.ExportDefaults.Export.Layout, QStringLiteral("DIVISIONS")) << c.name;
        EXPECT_EQ(read.ExportDefaults.Export.Encoding, QStringLiteral("KOI8-R")) << c.name;
        EXPECT_EQ(read.Language, 3) << c.name;

        // Saving rewrites the file with what was read, and the serialized line is gone.
        read.ExportDefaults.Export.PageEnd = 7;
        SaveSettings(ini, read);
        QFile saved(ini);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << c.name;
        const QByteArray text = saved.readAll();
        EXPECT_FALSE(text.contains("Variant")) << c.name << "\n" << text.constData();
        TViewerSettings back;
        back.Language = LoadStartupSettings(ini);
        LoadSettings(ini, back, QRect());
        EXPECT_EQ(back.Language, 3) << c.name;
        EXPECT_EQ(back.ExportDefaults.Export.PageEnd, 7) << c.name;
        EXPECT_EQ(back.ExportDefaults.Export.Encoding, QStringLiteral("KOI8-R")) << c.name;
    }
}
