// SQL macro values: the command line's direct macros and lists, the system macros, and
// the person asked last (a prompt of the test's own, or the unattended answer).

#include "database/xrUtils_DDL.h"
#include "platform/rtl/rtlDateTime.h"
#include "RunPipelineSupport.h"
#include "support/GuiTestApplication.h"
#include "support/TestSupport.h"
#include "viewer/core/RunPrompts.h"
#include "viewer/core/SQLMacros.h"
#include "viewer/core/UIServices.h"

#include <QDate>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Answers every value question with a fixed text, or Cancel.
class TScriptedPrompts : public TUnattendedPrompts {
public:
    explicit TScriptedPrompts(QString answer, bool ok) : answer_(std::move(answer)), ok_(ok) {}
    // The answer is written even when the question is cancelled, so a test can tell whether the
    // caller's own value is kept in that case.
    bool EnterValue(const QString& caption, const QString& prompt, QString& value) override
    {
        asked << caption + QStringLiteral(" | ") + prompt;
        value = answer_;
        return ok_;
    }
    // Questions are kept in order as "caption | prompt", so both the wording and the number of
    // questions can be checked.
    QStringList asked;

private:
    QString answer_;
    bool ok_;
};

TEST(SQLMacros, CommandLineDirectMacrosThenTheLastListsComeFirst)
{
    // Names match without regard to case and surrounding blanks, as "TBL" finds "tbl ". Lists pair
    // by position: with names a, B, c and values "1" and "", b takes the empty second value and c,
    // having none, is also empty. A direct macro beats the lists wherever it stands, the first
    // direct one wins, and blanks inside its brackets are kept.
    const struct {
        const char* name;
        QStringList arguments;
        bool commandLineRun;
        const char* value;  // nullptr: not found
    } cases[] = {
        {"TBL", {"/sqlmacronames=a%#%tbl ", "/sqlmacrovalues=1%#%orders"}, true, "orders"},
        {"b", {"/sqlmacronames=a%#%B%#%c", "/sqlmacrovalues=1%#%"}, true, ""},  // values run out
        {"c", {"/sqlmacronames=a%#%B%#%c", "/sqlmacrovalues=1%#%"}, true, ""},
        {"tbl", {"-QUERYMACRO_TBL= [ x y ] ", "/sqlmacronames=tbl", "/sqlmacrovalues=listed"}, true, " x y "},
        {"tbl", {"/sqlmacronames=tbl", "/sqlmacrovalues=listed", "/querymacro_tbl=[direct]"}, true, "direct"},
        {"tbl", {"/querymacro_tbl=[]", "/querymacro_tbl=x", "/querymacro_tbl=[y]"}, true, ""},
        {"tbl", {"/querymacro_tbl2=[x]"}, true, nullptr},
        {"tbl", {"-sqlmacronames=tbl", "-sqlmacrovalues=dash"}, true, "dash"},  // "-" or "/" alike
        {"tbl", {"/sqlmacronames=a", "/sqlmacrovalues=1", "/sqlmacronames=tbl", "/sqlmacrovalues=last"}, true,
         "last"},  // each list's last occurrence, as the parser checks them
        {"tbl", {"/home/u/querymacro_tbl=[x]"}, true, nullptr},  // a path, no option
        {"TBL", {"/sqlmacronames=TBL", "/sqlmacrovalues=orders"}, false, nullptr},
    };
    // Without this, a name that no argument supplies would go on to a question; unattended, the
    // lookup ends as not found.
    SetUnattendedMode(true);
    for (const auto& c : cases) {
        // The marker text shows that a failed lookup leaves the caller's value alone.
        QString value = QStringLiteral("unchanged");
        const bool found = GetSQLMacroValue(ddSQLite, QString::fromLatin1(c.name), value, c.arguments, c.commandLineRun);
        // An empty string is a non-null pointer, so a macro found with an empty value is kept
        // apart from one not found.
        if (c.value) {
            EXPECT_TRUE(found) << c.arguments.join(u' ').toStdString();
            EXPECT_EQ(value.toStdString(), c.value) << c.arguments.join(u' ').toStdString();
        } else {
            EXPECT_FALSE(found) << c.arguments.join(u' ').toStdString();
            EXPECT_EQ(value, QStringLiteral("unchanged"));
        }
    }
    SetUnattendedMode(false);
}

TEST(SQLMacros, SystemMacrosAreLiteralsOfTheDatabaseKind)
{
    const QDate today = QDate::currentDate();
    QString value;
    ASSERT_TRUE(GetSQLMacroValue(ddSQLite, QStringLiteral("SYSTEM_YEAR"), value, {}, false));
    // Year, month and day are bare numbers without quotes or padding, so the third month is 3 and
    // not 03.
    EXPECT_EQ(value, QString::number(today.year()));
    ASSERT_TRUE(GetSQLMacroValue(ddSQLite, QStringLiteral("SYSTEM_MONTH"), value, {}, false));
    EXPECT_EQ(value, QString::number(today.month()));
    ASSERT_TRUE(GetSQLMacroValue(ddSQLite, QStringLiteral("SYSTEM_DAY"), value, {}, false));
    EXPECT_EQ(value, QString::number(today.day()));
    ASSERT_TRUE(GetSQLMacroValue(ddPGSQL, QStringLiteral("SYSTEM_DATE"), value, {}, false));
    // The two patterns differ in case on purpose: Qt reads MM as the month and mm as minutes,
    // while in the database's to_date pattern mm is the month.
    EXPECT_EQ(value, QStringLiteral("to_date('%1', 'dd/mm/yyyy')").arg(today.toString(QStringLiteral("dd/MM/yyyy"))));
    ASSERT_TRUE(GetSQLMacroValue(ddSQLite, QStringLiteral("SYSTEM_DATE"), value, {}, false));
    EXPECT_EQ(value, QLatin1Char('\'') + today.toString(Qt::ISODate) + QLatin1Char('\''));
    ASSERT_TRUE(GetSQLMacroValue(ddFB, QStringLiteral("SYSTEM_TIME"), value, {}, false));
    // The clock moves between the call and any comparison, so only the quoted form is checked.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^'\\d\\d:\\d\\d:\\d\\d'$")).match(value).hasMatch()) << value.toStdString();

    // Names of system macros are exact.
    TScriptedPrompts cancel(QString(), false);
    // A name not recognised as a system macro falls through to the question, and the cancel there
    // makes the lookup return false.
    SetRunPrompts(&cancel);
    EXPECT_FALSE(GetSQLMacroValue(ddSQLite, QStringLiteral("system_year"), value, {}, false));
    // The prompts object is a local of this test, so the pointer to it is cleared before it goes
    // out of scope.
    SetRunPrompts(nullptr);
}

TEST(SQLMacros, APersonIsAskedLastAndCancelLeavesTheToken)
{
    TScriptedPrompts answer(QStringLiteral("typed"), true);
    SetRunPrompts(&answer);
    QString value;
    ASSERT_TRUE(GetSQLMacroValue(ddSQLite, QStringLiteral("Region"), value, {}, false));
    EXPECT_EQ(value, QStringLiteral("typed"));
    // Exactly one question was asked, with the macro's name in its given case between the token
    // marks.
    EXPECT_EQ(answer.asked, QStringList{QStringLiteral("Value required. | <<Region>> :")});

    TScriptedPrompts cancel(QStringLiteral("ignored"), false);
    SetRunPrompts(&cancel);
    // The prompt writes "ignored" into its own output before cancelling, so finding "before"
    // afterwards shows that a cancelled answer is not passed on.
    value = QStringLiteral("before");
    EXPECT_FALSE(GetSQLMacroValue(ddSQLite, QStringLiteral("Region"), value, {}, false));
    EXPECT_EQ(value, QStringLiteral("before"));

    // Unattended, nobody is asked: the line is said, but not counted as a cancelled
    // question, since the token stays in the query and the query's outcome is the run's.
    SetUnattendedMode(true);
    tlytest::ensureGuiApplication();
    runtest::TRecordingHost host;
    const QString said = runtest::standardErrorOf(
        [&] { EXPECT_FALSE(GetSQLMacroValue(ddSQLite, QStringLiteral("Region"), value, {}, false)); });
    // The unattended line joins caption and prompt with ": ", unlike the " | " that the scripted
    // prompts use.
    EXPECT_EQ(said, QStringLiteral("Value required.: <<Region>> :\n"));
    // The cancelling prompts are still installed, and their count stays at the one question from
    // before: unattended mode takes precedence over them.
    EXPECT_EQ(cancel.asked.size(), 1);
    EXPECT_EQ(host.runState.CommandLine.UnattendedPrompts, 0);
    SetUnattendedMode(false);
    SetRunPrompts(nullptr);

    // Each probe input holds the database kind, the macro's name, the name list and the value
    // list, parted by tabs. TBL matches the second name and gives "orders"; "other" is not in the
    // list and gives "not found".
    const QStringList out = tlytest::runProbe(QStringLiteral("GetSQLMacroValue"),
                                              {QStringLiteral("SQLITE\tTBL\ta%#%tbl\t1%#%orders"),
                                               QStringLiteral("SQLITE\tother\ta\t1")});
    EXPECT_EQ(out, QStringList({QStringLiteral("orders"), QStringLiteral("not found")}));
}

} // namespace
