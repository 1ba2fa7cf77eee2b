// The language modules built beside the programs, read back by Qt's own lconvert
// against the viewer's text table, and their loading, fallbacks and version warning.

#include "support/TestSupport.h"
#include "viewer/core/LanguageModules.h"
#include "viewer/core/UIServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Both paths are fixed; the tests that use them first ask whether the file exists, so a machine
// without the tool ends up at TLY_CHECKER_MISSING and not at a failed run.
const QString LRelease = QStringLiteral("/usr/lib/qt6/bin/lrelease");
const QString LConvert = QStringLiteral("/usr/lib/qt6/bin/lconvert");

// Records the messages the loader would show.
struct PromptRecorder {
    QStringList messages;
    PromptRecorder()
    {
        // The handler captures this, so the recorder must stay where it was built and must outlive
        // the handler's installation. It answers mrOk at once, which keeps the tests from waiting
        // on a dialog.
        SetPromptDlgHandler([this](const QString& msg, int, int, int, const QString&) {
            messages << msg;
            return int(mrOk);
        });
    }
    // Without this the installed handler would go on pointing at a destroyed recorder.
    ~PromptRecorder() { SetPromptDlgHandler(nullptr); }
};

TEST(LanguageModules, TextTableHoldsEveryIdOnce)
{
    const QVector<TViewerText>& texts = ViewerTexts();
    QSet<int> ids;
    for (const TViewerText& t : texts) {
        // The check has to come before the insert, or every id would count as seen.
        EXPECT_FALSE(ids.contains(t.Id)) << "twice: " << t.Id;
        ids.insert(t.Id);
    }
    EXPECT_EQ(ViewerTextDefault(50000), QStringLiteral("6.4.2.1"));
    EXPECT_EQ(ViewerTextDefault(40782), QStringLiteral("Page %s of %s"));
    EXPECT_EQ(ViewerTextDefault(20452), QStringLiteral("Location of Tallyra:"));
    // An id without a text gives an empty string.
    EXPECT_EQ(ViewerTextDefault(3), QString());
}

// Every module, dumped by lconvert, translates every id of the table once and no other,
// keeping the English text's %s/%d sequence, its "&" and the pattern after a "|".
TEST(LanguageModules, EveryModuleTranslatesTheWholeTableFaithfully)
{
    if (!QFileInfo::exists(LConvert))
        TLY_CHECKER_MISSING("lconvert (qt6-l10n-tools)");
    QTemporaryDir dir;
    // One line per text, id and English parted by a TAB. The script splits at the first TAB only,
    // so a TAB within a text would survive, but a line feed within one would break the table.
    QFile table(dir.filePath(QStringLiteral("table.tsv")));
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    for (const TViewerText& t : ViewerTexts())
        table.write(QByteArray::number(t.Id) + '\t' + QByteArray(t.Default) + '\n');
    // Closing flushes the table to disk before Python opens it; fileName() still works afterwards.
    table.close();

    const char* script = R"(
import re, sys, xml.etree.ElementTree as ET
english = dict(l.rstrip('\n').split('\t', 1) for l in open(sys.argv[1], encoding='utf-8'))
root = ET.parse(sys.argv[2]).getroot()
found = {}
problems = []
for m in root.iter('message'):
    if m.findtext('source') in found: problems.append(m.findtext('source') + ' twice')
    found[m.findtext('source')] = m.findtext('translation') or ''
for i, e in english.items():
    t = found.get(i)
    if not t: problems.append(i + ' missing'); continue
    if re.findall('%[sd]', t) != re.findall('%[sd]', e): problems.append(i + ' format')
    if t.count('&') != e.count('&'): problems.append(i + ' ampersand')
    if '|' in e and ('|' not in t or t[t.index('|'):] != e[e.index('|'):]): problems.append(i + ' pattern')
extra = set(found) - set(english)
if extra: problems.append('extra ' + ','.join(sorted(extra)))
print(found.get('50000'), ' '.join(problems))
)";
    for (const char* language : {"ukrainian", "german", "polish", "french", "spanish"}) {
        const QString module = tlytest::programFolder() + QLatin1Char('/') + QString::fromLatin1(language) + ".lng";
        ASSERT_TRUE(QFileInfo::exists(module)) << module.toStdString();
        const QString dump = dir.filePath(QString::fromLatin1(language) + ".ts");
        // Starting at -1 keeps a run that sets no exit code from passing as 0.
        int code = -1;
        // The input format is named because lconvert would otherwise go by the file's extension,
        // and .lng tells it nothing; the output's .ts does.
        tlytest::runProgram(LConvert, {QStringLiteral("-if"), QStringLiteral("qm"), QStringLiteral("-i"), module, QStringLiteral("-o"), dump}, &code);
        ASSERT_EQ(code, 0) << language;
        // A script that dies does not print the expected line, so the comparison below catches it
        // without looking at the exit code.
        const QString out = tlytest::runProgram(QStringLiteral("/usr/bin/python3"),
                                                {QStringLiteral("-c"), QString::fromLatin1(script), table.fileName(), dump},
                                                &code);
        EXPECT_EQ(out.trimmed().toStdString(), "6.4.2.1") << language;
    }
}

TEST(LanguageModules, MissingOrBrokenModulesFallBackToEnglish)
{
    // The steps of this test share the loaded module and the recorder's message list, so their
    // order matters: the counts checked further down include what earlier steps left behind.
    QTemporaryDir dir;
    PromptRecorder prompts;

    // Saved German without its module: an interactive start says so and comes up in English.
    int language = 2;
    // The number is passed by reference and set to 0 when a start falls back to English. The
    // fallback counts as success, hence true. The last argument decides whether a dialog may be
    // shown.
    EXPECT_TRUE(LoadLanguageModule(true, language, dir.path(), true));
    EXPECT_EQ(language, 0);
    EXPECT_EQ(LanguageModule(), nullptr);
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(prompts.messages[0], QStringLiteral("File does not exist:\r\n\"") + dir.path() + "/german.lng\"");

    // The same with command-line arguments: no dialog (standard error names the file).
    language = 2;
    EXPECT_TRUE(LoadLanguageModule(true, language, dir.path(), false));
    EXPECT_EQ(language, 0);
    EXPECT_EQ(prompts.messages.size(), 1);

    // A folder under the module's name is said to be one.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("polish.lng")));
    language = 3;
    EXPECT_TRUE(LoadLanguageModule(true, language, dir.path(), true));
    EXPECT_EQ(language, 0);
    ASSERT_EQ(prompts.messages.size(), 2);
    // takeLast() also removes the message, which brings the list back to one entry for the count
    // checked after the junk file.
    EXPECT_EQ(prompts.messages.takeLast(), QStringLiteral("Not a file but a folder:\r\n\"") + dir.path() + "/polish.lng\"");

    // A switch in the menu keeps the chosen number.
    language = 2;
    // With the first argument false the number stays 2 although no module is loaded, and
    // TranslateText hands back the English it was given.
    EXPECT_TRUE(LoadLanguageModule(false, language, dir.path(), false));
    EXPECT_EQ(language, 2);
    EXPECT_EQ(TranslateText(1, QStringLiteral("Cancel")), QStringLiteral("Cancel"));

    // The built module loads.
    language = 2;
    // This has to succeed before the junk file is tried, as only a loaded module can show that a
    // refusal drops it.
    ASSERT_TRUE(LoadLanguageModule(false, language, tlytest::programFolder(), true));
    EXPECT_EQ(TranslateText(1, QStringLiteral("Cancel")), QStringLiteral("Abbrechen"));
    EXPECT_EQ(CurrentLanguageFileName(), QStringLiteral("german.lng"));
    EXPECT_TRUE(ObsoleteLanguagePackWarning().isEmpty());

    // Random bytes: refused with the path, and the previous module is gone.
    QFile junk(dir.filePath(QStringLiteral("french.lng")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    QByteArray bytes;
    // A xorshift generator with a fixed non-zero start gives the same bytes on every run, so a
    // failure can be repeated. The unsigned shifts simply lose their high bits, and char(x) keeps
    // the lowest byte.
    quint32 x = 2463534242u;
    for (int i = 0; i < 4096; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes += char(x);
    }
    junk.write(bytes);
    // The bytes must be on disk before the loader opens the file.
    junk.close();
    language = 4;
    // Unlike a missing module, which returns true and falls back, a file that is there but
    // unreadable returns false.
    EXPECT_FALSE(LoadLanguageModule(false, language, dir.path(), true));
    // One message left from the first step and this one: neither the switch to a missing module
    // without a dialog nor the good load added any.
    ASSERT_EQ(prompts.messages.size(), 2);
    EXPECT_EQ(prompts.messages[1], QStringLiteral("Unable to load the file:\r\n") + junk.fileName());
    EXPECT_EQ(LanguageModule(), nullptr);

    // English frees the module.
    language = 0;
    EXPECT_TRUE(LoadLanguageModule(false, language, tlytest::programFolder(), true));
    EXPECT_EQ(LanguageModule(), nullptr);
    EXPECT_EQ(TranslateText(1, QStringLiteral("Cancel")), QStringLiteral("Cancel"));
}

TEST(LanguageModules, OlderPackVersionsWarn)
{
    if (!QFileInfo::exists(LRelease))
        TLY_CHECKER_MISSING("lrelease (qt6-l10n-tools)");
    const std::pair<const char*, bool> versions[] = {{"6.3.9.9", true}, {"6.4.2.1", false}, {"6.4.10.0", false},
                                                     {"7", false}, {"6.4.2.0", true}};
    for (const auto& [version, warns] : versions) {
        // A fresh folder for each version, so a german.lng from the round before cannot be loaded
        // by mistake.
        QTemporaryDir dir;
        QFile ts(dir.filePath(QStringLiteral("german.ts")));
        ASSERT_TRUE(ts.open(QIODevice::WriteOnly));
        // The smallest pack that will do: the viewer's context with the single id 50000, whose
        // translation carries the pack's version.
        ts.write(QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n<TS version=\"2.1\" "
                            "language=\"de_DE\">\n<context>\n<name>tlyview</name>\n<message><source>50000</source>"
                            "<translation>") +
                 version + "</translation></message>\n</context>\n</TS>\n");
        ts.close();
        int code = -1;
        tlytest::runProgram(LRelease, {ts.fileName(), QStringLiteral("-qm"), dir.filePath(QStringLiteral("german.lng"))},
                            &code);
        ASSERT_EQ(code, 0);
        int language = 2;
        // Number 2 makes the loader look for german.lng, the name lrelease was told to write; each
        // load takes the place of the pack from the round before.
        ASSERT_TRUE(LoadLanguageModule(false, language, dir.path(), false));
        EXPECT_EQ(ObsoleteLanguagePackWarning(),
                  warns ? QStringLiteral("Language pack german.lng is obsolete.\r\nYou might need to reinstall the app.")
                        : QString())
            << version;
    }
    int english = 0;
    // Going back to English unloads the last pack, which would otherwise stay loaded for whatever
    // runs next in this process. Without a pack there is nothing to warn about.
    LoadLanguageModule(false, english, QString(), false);
    EXPECT_TRUE(ObsoleteLanguagePackWarning().isEmpty());
}

} // namespace
