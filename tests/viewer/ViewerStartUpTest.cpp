// The viewer's start-up steps: the display test that picks the offscreen platform, the
// engine check that stops the start and the language.

#include "support/TestSupport.h"
#include "viewer/core/UIServices.h"
#include "viewer/core/ViewerStartUp.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ViewerStartUp, DisplayExistsWhenEitherVariableHoldsAName)
{
    // The four rows are the whole truth table: only two empty names mean no display, and one name
    // is enough whichever variable holds it.
    const struct {
        const char* x11;
        const char* wayland;
        bool display;
    } cases[] = {
        {"", "", false},
        {":0", "", true},
        {"", "wayland-0", true},
        {":1", "wayland-1", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DisplayAvailable(QByteArray(c.x11), QByteArray(c.wayland)), c.display) << c.x11 << "|" << c.wayland;
}

// Records the messages the start-up shows.
class StartUpSequence : public ::testing::Test {
protected:
    // Runs before each test. The handler captures this fixture, so it must not outlive it.
    void SetUp() override
    {
        SetPromptDlgHandler([this](const QString& msg, int, int icon, int, const QString&) {
            // The icon goes in first and the message last, so a percent sign inside the message is
            // not taken for a place marker.
            shown << QStringLiteral("%1|%2").arg(icon).arg(msg);
            return int(mrOk);
        });
    }
    void TearDown() override
    {
        // Takes the handler away while the fixture it points to still exists.
        SetPromptDlgHandler(nullptr);
    }
    // Each file under a name of its own: QSettings keeps what it read of a path.
    QString writeIni(const QByteArray& bytes)
    {
        // The counter is raised before use, so the first file is 1.ini, the next 2.ini.
        const QString path = dir.filePath(QStringLiteral("%1.ini").arg(++files));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // The file object closes as it leaves scope, so the bytes are on disk before the caller
        // reads the path.
        return path;
    }
    QTemporaryDir dir;
    QStringList shown;
    int files = 0;
};

TEST_F(StartUpSequence, ReadsTheLanguage)
{
    const struct {
        const char* ini;
        int language;
    } cases[] = {
        {"[Settings]\nLanguage=5\n", 5},
        {"[Settings]\nLanguage=7\n", 0},
        {"[Settings]\nLanguage=-1\n", 0},
        {"[Settings]\nLanguage=2\n", 2},
    };
    for (const auto& c : cases) {
        // No row expects -9, so a start that leaves the language unset fails. Numbers 7 and -1
        // must come back as 0.
        int language = -9;
        ASSERT_TRUE(RunStartUpSequence(language, QStringLiteral("4.0.2.1"), writeIni(c.ini))) << c.ini;
        EXPECT_EQ(language, c.language) << c.ini;
    }
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(StartUpSequence, AFailingEngineCheckShowsItsErrorAndReadsNothing)
{
    // The folder "none" is not created here, so its absence at the end shows that the stopped
    // start made no settings file.
    const QString missing = dir.filePath(QStringLiteral("none/6.ini"));
    for (const char* version : {"4.0.12.1", "4..2.1", "4.0.2"}) {
        shown.clear();
        int language = 3;
        EXPECT_FALSE(RunStartUpSequence(language, QString::fromLatin1(version), missing)) << version;
        EXPECT_EQ(language, 3) << version;
        // Comparing the whole list also proves that one message was shown and no second one
        // followed.
        EXPECT_EQ(shown, QStringList{QStringLiteral("16|XRR-10001: Invalid report engine version: ") +
                                     QString::fromLatin1(version)});
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("none"))));
}

} // namespace
