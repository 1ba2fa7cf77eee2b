/*
 * Checks the run-time library's system functions: GUID texts, tick counts, environment variables,
 * the program's own path and the choice of the temporary folder. The functions are called in this
 * process; GUID parsing is also checked through xrprobe. Tests that change the environment do it
 * under an EnvironmentScope, which records a variable before its first change and restores it when
 * the scope ends, so the tests stay independent of each other.
 */
#include "support/TestSupport.h"

#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>

using namespace rtl;

namespace {

// Sets or clears environment variables for one test and puts them back afterwards.
class EnvironmentScope {
public:
    void set(const char* name, const QByteArray& value)
    {
        // Must come before qputenv, or the new value would be taken for the old one.
        remember(name);
        qputenv(name, value);
    }
    void unset(const char* name)
    {
        remember(name);
        qunsetenv(name);
    }
    ~EnvironmentScope()
    {
        // A null value marks a variable that was not set before, so it is removed again; an empty
        // one is put back as set.
        for (const auto& [name, value] : saved_) {
            if (value.isNull())
                qunsetenv(name.constData());
            else
                qputenv(name.constData(), value);
        }
    }

private:
    void remember(const char* name)
    {
        // A second change keeps the first entry: it alone holds the value from before the test.
        for (const auto& entry : saved_)
            if (entry.first == name)
                return;
        saved_.push_back({QByteArray(name), qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray()});
    }
    std::vector<std::pair<QByteArray, QByteArray>> saved_;
};

} // namespace

TEST(System, GuidTextsRoundTrip)
{
    const QRegularExpression form(QStringLiteral(
        "^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    const TGUID first = CreateGUID();
    const TGUID second = CreateGUID();
    EXPECT_NE(first.uuid, second.uuid);
    const QString text = GUIDToString(first);
    EXPECT_TRUE(form.match(text).hasMatch()) << qPrintable(text);
    EXPECT_EQ(StringToGUID(text).uuid, first.uuid);
    EXPECT_EQ(GUIDToString(StringToGUID(text.toLower())), text);
}

TEST(System, MalformedGuidTextsAreConvertErrors)
{
    const char* cases[] = {
        "",
        "00112233-4455-6677-8899-AABBCCDDEEFF",     // no braces
        "{00112233-4455-6677-8899-AABBCCDDEEF}",    // short
        "{00112233-4455-6677-8899-AABBCCDDEEFFF}",  // long
        "{0011223-34455-6677-8899-AABBCCDDEEFF}",   // dash out of place
        "{00112233-4455-6677-8899-AABBCCDDEEFG}",   // not hex
        "(00112233-4455-6677-8899-AABBCCDDEEFF)",
    };
    for (const char* c : cases) {
        try {
            StringToGUID(QString::fromLatin1(c));
            ADD_FAILURE() << "accepted " << c;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("'%1' is not a valid GUID value").arg(QLatin1String(c)));
        }
    }
    // The same through xrprobe, one answer line per case: a failure comes back as "!", the
    // exception's class and its message.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("StringToGUID"),
                                {"{00112233-4455-6677-8899-aabbccddeeff}", "{x}"}),
              QStringList({"{00112233-4455-6677-8899-AABBCCDDEEFF}",
                           "!EConvertError: '{x}' is not a valid GUID value"}));
}

TEST(System, TickCountsAreMonotonicMilliseconds)
{
    using namespace std::chrono;
    // Both counts are read between two readings of the steady clock, so the bounds hold however
    // slow the machine is; they need the functions to count from that clock's epoch.
    const auto before = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    const quint64 ticks = GetTickCount64();
    const quint32 ticks32 = GetTickCount();
    const auto after = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    EXPECT_LE(quint64(before), ticks);
    EXPECT_LE(ticks, quint64(after));
    EXPECT_LE(quint32(before), ticks32);  // wraps after 49.7 days, as the platform's
    EXPECT_LE(ticks32, quint32(after));
}

TEST(System, EnvironmentVariables)
{
    EnvironmentScope scope;
    // Also records the variable with the scope, which then undoes the SetEnvironmentVariable below
    // although that call bypasses it.
    scope.unset("TLY_RTL_TEST_VARIABLE");
    EXPECT_EQ(GetEnvironmentVariable(QStringLiteral("TLY_RTL_TEST_VARIABLE")), QString());
    EXPECT_TRUE(SetEnvironmentVariable(QStringLiteral("TLY_RTL_TEST_VARIABLE"), QStringLiteral("Ünï")));
    EXPECT_EQ(GetEnvironmentVariable(QStringLiteral("TLY_RTL_TEST_VARIABLE")), QStringLiteral("Ünï"));
    // An equals sign would end the name early in a NAME=value entry, so such a name is refused, as
    // an empty one is.
    EXPECT_FALSE(SetEnvironmentVariable(QStringLiteral("A=B"), QStringLiteral("x")));
    EXPECT_FALSE(SetEnvironmentVariable(QString(), QStringLiteral("x")));
}

TEST(System, ProgramFileAndFolder)
{
    const QString file = ProgramFileName();
    EXPECT_TRUE(QFileInfo(file).isExecutable()) << qPrintable(file);
    EXPECT_EQ(QFileInfo(file).fileName(), QStringLiteral("test_platform"));
    EXPECT_EQ(ProgramFolder(), QFileInfo(file).absolutePath() + u'/');
}

TEST(System, TempFolderTakesTheFirstExistingFolder)
{
    QTemporaryDir a, b, c;
    const QString missing = a.filePath(QStringLiteral("missing"));
    const QString aPath = QDir(a.path()).canonicalPath();
    const QString bPath = QDir(b.path()).canonicalPath();
    const QString cPath = QDir(c.path()).canonicalPath();
    // After a link ".." leads above where the link led (a), not back to c: the name is
    // kept as it was looked at.
    ASSERT_TRUE(QDir(aPath).mkdir(QStringLiteral("sub")));
    ASSERT_TRUE(QFile::link(aPath + QStringLiteral("/sub"), cPath + QStringLiteral("/way")));
    struct Case {
        QString tmp, temp, tmpdir;
        QString expected;
    };
    // TMP is asked before TEMP and TEMP before TMPDIR; unset variables and missing folders are
    // passed over. In the second case TEMP already ends in a slash and gets no second one; with
    // nothing set the answer is /tmp/.
    const Case cases[] = {
        {aPath, bPath, cPath, aPath + u'/'},
        {QString(), bPath + u'/', cPath, bPath + u'/'},
        {missing, missing, cPath, cPath + u'/'},
        {QString(), QString(), QString(), QStringLiteral("/tmp/")},
        {QStringLiteral("."), QString(), QString(), QDir::currentPath() + u'/'},  // made absolute
        {cPath + QStringLiteral("/way/.."), QString(), QString(), cPath + QStringLiteral("/way/../")},
    };
    for (const Case& t : cases) {
        // Made anew for each case, so its destructor restores the variables before the next case
        // sets its own.
        EnvironmentScope scope;
        // A null text unsets the variable, so that a value from outside cannot decide the case.
        auto apply = [&](const char* name, const QString& value) {
            if (value.isNull())
                scope.unset(name);
            else
                scope.set(name, value.toLocal8Bit());
        };
        apply("TMP", t.tmp);
        apply("TEMP", t.temp);
        apply("TMPDIR", t.tmpdir);
        EXPECT_EQ(TempFolder(), t.expected) << qPrintable(t.tmp) << " " << qPrintable(t.temp);
    }
}
