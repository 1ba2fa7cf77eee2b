// The ODBC installation as the driver manager reports it: drivers and data sources
// compared with unixODBC's own odbcinst, keyword choices, data-source settings from
// the ini files, and a connection string that unixODBC's isql opens.

#include "DatabaseTestSupport.h"
#include "database/xrADOUtils.h"
#include "database/xrODBC.h"
#include "database/xrODBCUtils.h"
#include "platform/rtl/rtlStringList.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The test ODBC files are set up once for the whole suite. The folder is static because
// SetUpTestSuite runs before any test object exists; the isql test later finds its SQLite file
// there.
class ODBCUtils : public ::testing::Test {
protected:
    static void SetUpTestSuite() { folder = dbtest::useTestODBCFiles(); }
    static QString folder;
};

QString ODBCUtils::folder;

// The section names that odbcinst prints for -q -d (drivers) or -q -s (data sources).
QStringList odbcinstQuery(const char* what)
{
    int status = -1;
    const QString out = tlytest::runProgram(QStringLiteral("odbcinst"), {QStringLiteral("-q"), QString::fromLatin1(what)},
                                            &status);
    // EXPECT and not ASSERT, since ASSERT can't be used in a function that returns a value. On
    // failure the caller's comparison still runs.
    EXPECT_EQ(status, 0);
    QStringList names;
    // A line "[SQLite3]" loses its first and last character and leaves SQLite3.
    for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts))
        names << line.trimmed().mid(1).chopped(1);
    return names;
}

// Lets functions that fill a TStringList be compared directly with a QStringList. The list starts
// empty on each call.
QStringList list(void (*fill)(rtl::TStringList&))
{
    rtl::TStringList l;
    fill(l);
    return l.ToQStringList();
}

} // namespace

TEST_F(ODBCUtils, DriversAreTheOnesOdbcinstLists)
{
    const QStringList drivers = list(&GetODBCDriverList);
    // The comparison covers the order too: drivers must come as odbcinst prints them.
    EXPECT_EQ(drivers, odbcinstQuery("-d"));
    EXPECT_EQ(drivers.size(), 8);
    // The probe needs no argument, so it gets one empty line and answers with one line, the names
    // joined by tabs.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("GetODBCDriverList"), {QString()}), QStringList{drivers.join(u'\t')});
    // The list is appended to, not replaced.
    rtl::TStringList appended;
    appended.Add(QStringLiteral("first"));
    GetODBCDriverList(appended);
    // The one added before and the eight drivers.
    EXPECT_EQ(appended.Count(), 9);
    EXPECT_TRUE(ODBCInstalled());
    // The version of the loaded file: libodbc.so.2.x.y.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^2\\.\\d+\\.\\d+$")).match(ODBCLibraryVersionText()).hasMatch())
        << ODBCLibraryVersionText().toStdString();
    // Without a file name there is no version to read, and the answer is 0.
    EXPECT_EQ(GetODBCLibraryVersion(nullptr), 0);
}

TEST_F(ODBCUtils, DataSourcesAreTheOnesOdbcinstListsWithNamesCutAt31)
{
    QStringList expected = odbcinstQuery("-s");
    // odbcinst prints names in full, the driver manager's list holds at most 31 characters. The
    // long name is therefore looked for as "a_data_source_name_of_40_charac": 25 characters up to
    // "40_" and six more.
    for (QString& name : expected)
        name.truncate(31);
    const QStringList names = list(&GetODBCDataSourceNames);
    EXPECT_EQ(names, expected);
    EXPECT_TRUE(names.contains(QStringLiteral("user_folder")));
    EXPECT_TRUE(names.contains(QStringLiteral("tly_sqlite")));
    EXPECT_TRUE(names.contains(QStringLiteral("a_data_source_name_of_40_charac")));
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("GetODBCDataSourceNames"), {QString()}), QStringList{names.join(u'\t')});
}

TEST_F(ODBCUtils, DataSourceDriversAreFoundByNameWithoutCase)
{
    // Sources from the user's file and from the system's are both found. The last name is longer
    // than the 31 characters the list holds, so its full form finds no driver and doesn't count as
    // existing.
    const struct {
        const char* name;
        const char* driver;
        bool exists;
    } cases[] = {
        {"tly_sqlite", "SQLite3", true},
        {"TLY_SQLITE", "SQLite3", true},
        {"both_roots", "PostgreSQL Unicode", true},
        {"sys_access", "SQLite3", true},
        {"missing", "", false},
        {"a_data_source_name_of_40_characters_xx", "", false},
    };
    QStringList probeCases, probeExpected;
    for (const auto& c : cases) {
        EXPECT_EQ(GetODBCDataSourceDriver(QString::fromLatin1(c.name)), QString::fromLatin1(c.driver)) << c.name;
        EXPECT_EQ(ODBCDataSourceExists(QString::fromLatin1(c.name)), c.exists) << c.name;
        probeCases << QString::fromLatin1(c.name);
        probeExpected << QString::fromLatin1(c.driver);
    }
    // One probe run takes all the names and must answer them in the same order.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("GetODBCDataSourceDriver"), probeCases), probeExpected);
    EXPECT_EQ(GetConStrDriver(QStringLiteral("DSN=tly_sqlite;UID=u;")), u"SQLite3");
    // The data source decides first. Only when it is unknown does the string's own Driver value
    // count, without its braces.
    EXPECT_EQ(GetConStrDriver(QStringLiteral("DSN=missing;Driver={Other};")), u"Other");
}

TEST_F(ODBCUtils, KeywordsMatchAsWords)
{
    // The ends of the text, blanks, slashes, brackets and quotes bound a word; letters, digits and
    // a dot don't. Only the first occurrence is looked at: in "Firebird2 then Firebird x" it is
    // followed by 2, so the answer is false although a whole word comes later. An empty keyword
    // matches nothing.
    const struct {
        const char* description;
        const char* keyword;
        bool matches;
    } cases[] = {
        {"Firebird/InterBase(r) driver", "interbase", true},
        {"Firebird/InterBase(r) driver", "firebird", true},
        {"Firebirds2 Driver", "Firebird", false},
        {"Firebird1", "firebird", false},
        {"My Firebird", "FIREBIRD", true},
        {"Firebird", "firebird", true},
        {"Firebird2 then Firebird x", "Firebird", false},
        {"x [Firebird] y", "Firebird", true},
        {"a firebird'x", "firebird", true},
        {"a firebird\"x", "firebird", true},
        {"a firebird)", "firebird", true},
        {"a firebird.x", "firebird", false},
        {"anything", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ODBCDriverMatchesKeyword(QString::fromLatin1(c.description), QString::fromLatin1(c.keyword)), c.matches)
            << c.description << " / " << c.keyword;
}

TEST_F(ODBCUtils, FindODBCDriverPrefersTheWholeNameElseTheLastMatch)
{
    // "SQLite" finds nothing because the 3 in SQLite3 continues the word, while "sqlite3" is the
    // whole name in another letter case. "Driver" fits several names and still gives just one.
    const struct {
        const char* keyword;
        const char* driver;
    } cases[] = {
        {"Firebird", "Firebird ODBC Driver"},
        {"interbase", "InterBase ODBC Driver"},
        {"sqlite3", "SQLite3"},
        {"SQLite", ""},
        {"postgresql", "PostgreSQL Unicode"},
        {"Driver", "InterBase ODBC Driver"},
        {"Oracle", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindODBCDriver(QString::fromLatin1(c.keyword)), QString::fromLatin1(c.driver)) << c.keyword;
    rtl::TStringList drivers;
    // The result tells whether the keyword matched any driver; the names themselves go into the
    // list.
    EXPECT_TRUE(GetODBCDriversByKeyword(QStringLiteral("Firebird"), drivers));
    EXPECT_EQ(drivers.ToQStringList(),
              (QStringList{QStringLiteral("Firebird ODBC Driver"), QStringLiteral("Firebird InterBase driver")}));
    EXPECT_FALSE(GetODBCDriversByKeyword(QStringLiteral("Oracle"), drivers));
    // A driver has to match all the keywords together. With "firebird" and "interbase" the answer
    // is the driver named after both, although each word alone finds a different one above.
    EXPECT_EQ(FindODBCDriverByKeywords({QStringLiteral("dbase"), QStringLiteral(".DBF")}), u"dBase Driver (*.dbf)");
    EXPECT_EQ(FindODBCDriverByKeywords({QStringLiteral("firebird"), QStringLiteral("interbase")}),
              u"Firebird InterBase driver");
    EXPECT_TRUE(FindODBCDriversByKeywords({QStringLiteral("ODBC")}, drivers));
}

TEST_F(ODBCUtils, DataSourceSettingsComeFromTheUsersFileFirst)
{
    // sys_access is answered from the system's file and both_roots from the user's, whose path
    // wins. tly_sqlite exists but gives an empty text, the same as a missing source, so an empty
    // answer doesn't tell the two apart.
    const struct {
        const char* name;
        const char* database;
    } cases[] = {
        {"sys_access", "/data/orders.mdb"},
        {"user_folder", "/data/texts"},
        {"both_roots", "/from/user.mdb"},
        {"tly_sqlite", ""},
        {"missing", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetODBCDataSourceDatabase(QString::fromLatin1(c.name)), QString::fromLatin1(c.database)) << c.name;
    rtl::TStringList lines;
    // The name is found without regard to case, and the lines come from the user's section alone;
    // the system's section of the same name adds none.
    GetODBCDataSourceRegistryData(QStringLiteral("BOTH_ROOTS"), lines);
    EXPECT_EQ(lines.ToQStringList(),
              (QStringList{QStringLiteral("Driver=PostgreSQL Unicode"), QStringLiteral("DBQ=/from/user.mdb")}));
}

// A FIFO named as the user's odbc.ini is passed over like a missing file, never waited on;
// the system's file still answers.
TEST_F(ODBCUtils, UserFileThatIsAFifoIsPassedOver)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("odbc.ini"));
    ASSERT_TRUE(tlytest::makeFifo(fifo));
    // The environment belongs to the whole process, so the earlier value is put back at the end
    // for the tests that follow.
    const QByteArray previous = qgetenv("ODBCINI");
    qputenv("ODBCINI", QFile::encodeName(fifo));
    // Differs from both the path and an empty answer, so a call that never ran or never returned
    // would show.
    QString database = QStringLiteral("unset");
    // Opening a FIFO for reading normally blocks until somebody opens it for writing, which is why
    // the call runs under a helper here. An empty outcome is the expected one.
    EXPECT_EQ(tlytest::outcomeOnFifo(fifo, [&] { database = GetODBCDataSourceDatabase(QStringLiteral("sys_access")); }),
              QString());
    EXPECT_EQ(database, QStringLiteral("/data/orders.mdb"));
    qputenv("ODBCINI", previous);
}

TEST_F(ODBCUtils, StringBuiltForADataSourceOpensWithIsql)
{
    int status = -1;
    // The table may remain from an earlier run. Creating it only if needed and emptying it leaves
    // exactly one row each time.
    tlytest::runProgram(QStringLiteral("sqlite3"),
                        {folder + QStringLiteral("/tly.sqlite"),
                         QStringLiteral("create table if not exists t(a integer, b text); delete from t; "
                                        "insert into t values (1, 'x');")},
                        &status);
    ASSERT_EQ(status, 0);
    const QString connection =
        SetConStrUserPassword(QStringLiteral("DSN=tly_sqlite"), QStringLiteral("u"), QStringLiteral("p"), true, true);
    // Login and password are appended as UID and PWD, and every part ends with a semicolon,
    // including the DSN that came without one.
    EXPECT_EQ(connection, u"DSN=tly_sqlite;UID=u;PWD=p;");
    // With -k isql takes the argument as a full connection string and not as a data source name.
    // -b leaves out the prompts and -d| separates the columns, so the row prints as 1|x.
    const QString out = tlytest::runProgram(QStringLiteral("isql"), {QStringLiteral("-b"), QStringLiteral("-d|"),
                                                                      QStringLiteral("-k"), connection},
                                            &status, "select a, b from t\n");
    EXPECT_EQ(status, 0) << out.toStdString();
    EXPECT_EQ(out.trimmed(), u"1|x");
}

TEST_F(ODBCUtils, StringWithLoginOpensPostgreSQLWithIsql)
{
    TLY_REQUIRE_SERVER("PG");
    const QString connection =
        SetConStrUserPassword(QStringLiteral("DSN=tly_pg"), tlytest::serverSetting(QStringLiteral("PG"), QStringLiteral("USER")),
                              tlytest::serverSetting(QStringLiteral("PG"), QStringLiteral("PASSWORD")), true, true);
    // The login comes from the test settings, so only the fixed start of the string can be
    // compared.
    EXPECT_TRUE(connection.startsWith(QStringLiteral("DSN=tly_pg;UID=")));
    int status = -1;
    const QString out = tlytest::runProgram(
        QStringLiteral("isql"), {QStringLiteral("-b"), QStringLiteral("-k"), connection}, &status, "select 6*7\n");
    EXPECT_EQ(status, 0);
    // The statement sent contains 6*7, so 42 can come only from the server's answer and not from
    // an echo of the input.
    EXPECT_TRUE(out.contains(QStringLiteral("42"))) << out.toStdString();
}
