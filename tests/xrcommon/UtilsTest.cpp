/*
 * Checks the version, time, scrambling and text helpers against fixed tables of inputs and
 * expected results. The direct tests call the helpers in this process, with q turning each literal
 * into a QString. The last test sends some of the same inputs through runProbe and compares the
 * lines of text that come back.
 */
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFormatSettings.h"
#include "support/TestSupport.h"
#include "xrcommon/xrUtils.h"

#include <gtest/gtest.h>

namespace {

QString q(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace

TEST(VersionTexts, ParseVersionString)
{
    struct Case {
        const char* text;
        int major, minor, release, build;
    };
    // A missing or non-numeric part gives 0, but a major that can't be read gives 1. A fifth part
    // costs the fourth: "1.2.3.4.5" has build 0.
    const Case cases[] = {
        {"4.0.2.1", 4, 0, 2, 1}, {"6.4", 6, 4, 0, 0}, {"7", 7, 0, 0, 0}, {"", 1, 0, 0, 0},
        {"x.5", 1, 5, 0, 0}, {"1.2.3.4.5", 1, 2, 3, 0}, {"2.x.3", 2, 0, 3, 0}, {"3.", 3, 0, 0, 0},
        {"1.2.3.x", 1, 2, 3, 0},
    };
    for (const Case& c : cases) {
        // No expected value is negative, so an output the parser left unwritten would show up as
        // -1.
        qint32 major = -1, minor = -1, release = -1, build = -1;
        ParseVersionString(q(c.text), major, minor, release, build);
        EXPECT_EQ(major, c.major) << c.text;
        EXPECT_EQ(minor, c.minor) << c.text;
        EXPECT_EQ(release, c.release) << c.text;
        EXPECT_EQ(build, c.build) << c.text;
    }
}

TEST(VersionTexts, MajorVersionAndComparison)
{
    EXPECT_EQ(GetMajorVersion(q("4.0.2.1")), 4);
    // Without a dot the result is 0, whereas ParseVersionString reads "7" as major 7.
    EXPECT_EQ(GetMajorVersion(q("4")), 0);
    EXPECT_EQ(GetMajorVersion(q(".5")), 0);
    EXPECT_EQ(GetMajorVersion(q(xrEngineVersion)), 4);
    EXPECT_THROW(GetMajorVersion(q("v4.1")), rtl::EConvertError);

    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // Parts compare as numbers, so 2 comes before 10. Parts that only one side has don't count:
    // "6.4" equals "6.4.2", and an empty text equals any version here.
    const Case cases[] = {
        {"4.0.2.1", "4.0.10", -1}, {"10.0", "9.9", 1}, {"6.4", "6.4.2", 0}, {"6.4.2", "6.4", 0},
        {"a.1", "b.2", -1}, {"2.1.2.0", "2.1.2.0", 0}, {"", "4.0.1.9", 0}, {"4.0.1.9", "4.0.1.10", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareVersions(q(c.a), q(c.b)), c.expected) << c.a << " " << c.b;
}

TEST(SmallHelpers, MillisecondsToTimeStr)
{
    // Half seconds round to the even second: 2500 gives 2 and 3500 gives 4. Hours run past 24.
    const std::pair<quint32, const char*> cases[] = {
        {3600000 + 120000 + 5400, "1:02:05"}, {1500, "0:00:02"}, {2500, "0:00:02"}, {3500, "0:00:04"},
        {36000000, "10:00:00"}, {0, "0:00:00"}, {4294967295u, "1193:02:47"},
    };
    for (const auto& [ms, text] : cases)
        EXPECT_EQ(MillisecondsToTimeStr(ms), q(text)) << ms;
    rtl::ScopedFormatSettings scope;
    rtl::FormatSettings().TimeSeparator = u'.';
    EXPECT_EQ(MillisecondsToTimeStr(61000), q("0.01.01"));
}

TEST(SmallHelpers, ScramblingIsItsOwnInverse)
{
    QString all;
    for (int c = 0; c < 256; ++c)
        all += QChar(c);
    for (const QString& text : {QString(), q("secret"), q("pässwörd"), all}) {
        const QString scrambled = ScramblePassword(text);
        EXPECT_EQ(scrambled.size(), text.size());
        // Staying within Latin-1 lets the toLatin1 comparison below lose nothing.
        for (QChar c : scrambled)
            EXPECT_LE(c.unicode(), 255);
        EXPECT_EQ(UnscramblePassword(scrambled), text);
        // An empty text can't differ from its scrambled form.
        if (text.size() > 3) {
            EXPECT_NE(scrambled, text);
        }
    }
    // The explicit length keeps the zero byte and what follows it.
    const QByteArray bytes("abc\x00\xff", 5);
    EXPECT_EQ(UnscramblePasswordA(UnscramblePasswordA(bytes)), bytes);
    EXPECT_EQ(UnscramblePasswordA(q("secret").toLatin1()), ScramblePassword(q("secret")).toLatin1());
}

TEST(SmallHelpers, UnescapeEntitiesAndNumbers)
{
    EXPECT_EQ(UnescapeEntities(q("&quot;x&quot;")), q("\"x\""));
    EXPECT_EQ(UnescapeEntities(q("&QUOT;")), q("&QUOT;"));
    EXPECT_EQ(UnescapeEntities(q("<quot>a&#13;&#10;b&#9;c")), q("\"a\r\nb\tc"));
    // The ampersand entity is left alone, so no quote appears.
    EXPECT_EQ(UnescapeEntities(q("&amp;quot;")), q("&amp;quot;"));
    // 144 pixels at 96 per inch.
    EXPECT_FLOAT_EQ(PixelsToInches(144), 1.5f);
    EXPECT_EQ(MaxInt64(-5, 3), 3);
    EXPECT_EQ(MinInt64(std::numeric_limits<qint64>::min(), 0), std::numeric_limits<qint64>::min());
    EXPECT_FALSE(ProgramVersion().isEmpty());
}

TEST(VersionTexts, ProbesEndToEnd)
{
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("ParseVersionString"), {"4.0.2.1", "x.5", ""}),
              (QStringList{"4\t0\t2\t1", "1\t5\t0\t0", "1\t0\t0\t0"}));
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("CompareVersions"), {"4.0.2.1\t4.0.10", "10.0\t9.9"}),
              (QStringList{"-1", "1"}));
    // An exception comes back as an output line: "!", the class, then the message.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("GetMajorVersion"), {"v4.1"}),
              (QStringList{"!EConvertError: 'v4' is not a valid integer value"}));
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("MillisecondsToTimeStr"), {"2500"}, {"--set", "TimeSeparator=."}),
              (QStringList{"0.00.02"}));
}
