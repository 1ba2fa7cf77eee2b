// The server probes and comment readers: live on PostgreSQL 15, MariaDB and embedded
// Firebird, and on recorded answers for Oracle, SQL Server and Redshift. Every value
// they send is bound; the replay log shows the statements as the servers got them.

#include "DialectTestSupport.h"
#include "dialects/xrUtils_FB.h"
#include "dialects/xrUtils_MSSQL.h"
#include "dialects/xrUtils_MySQL.h"
#include "dialects/xrUtils_Ora.h"
#include "dialects/xrUtils_PGSQL.h"

#include <QFile>

using namespace dialecttest;

namespace {

// A one-statement fixture in a private folder: the answer of the version query.
QString writeFixture(const QTemporaryDir& dir, const QString& name, const QString& source, const QString& dialect,
                     const QString& sql, const QJsonArray& fields, const QJsonArray& row)
{
    // The explicit QJsonValue makes the row a single element of "rows". Without it,
    // QJsonArray{row} can be taken as a copy of the row, and the fixture would lose the level that
    // separates rows from cells.
    QJsonObject statement{{"sql", sql}, {"fields", fields}, {"rows", QJsonArray{QJsonValue(row)}}};
    QJsonObject root{{"source", source}, {"dialect", dialect}, {"statements", QJsonArray{QJsonValue(statement)}}};
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QJsonDocument(root).toJson());
    // The path is returned whether or not the file could be opened for writing. QFile closes the
    // file when it goes out of scope, so the contents are on disk before the caller loads them. A
    // name used twice overwrites the earlier fixture.
    return path;
}

} // namespace

// One probe serves both servers and tells them apart through its second argument. That starts at
// -1, so the 0 for PostgreSQL and the later 1 for Redshift both prove that the probe has set it.
TEST(ServerProbes, PostgreSQLAndRedshiftVersions)
{
    TLY_REQUIRE_SERVER("PG");
    auto pg = postgres();
    int redshift = -1;
    EXPECT_EQ(PGGetServerMajorVersion(**pg, redshift), 15);
    EXPECT_EQ(redshift, 0);
    // The probe runs its query on the caller's dataset and must leave it closed, ready for the
    // caller's next statement.
    EXPECT_FALSE((**pg).Active());

    ReplayDataset recorded(fixture("redshift-version.json"));
    // Redshift has two versions: the major number is the 8 of the PostgreSQL it reports itself as,
    // while the version text is Redshift's own 1.0.28422. Code that compares the major number has
    // to look at the flag too.
    EXPECT_EQ(PGGetServerMajorVersion(*recorded, redshift), 8);
    EXPECT_EQ(redshift, 1);
    QString redshiftVersion;
    PGGetServerVersionText(*recorded, redshiftVersion);
    EXPECT_EQ(redshiftVersion, u"1.0.28422");
}

TEST(ServerProbes, MariaDBAndFirebirdVersions)
{
    TLY_REQUIRE_SERVER("MY");
    TLY_REQUIRE_SERVER("FB");
    auto my = mariadb();
    EXPECT_EQ(MySQLGetServerMajorVersion(**my), 10);
    EXPECT_TRUE(MySQLGetServerVersion(**my).startsWith(u"10.11"));
    EXPECT_TRUE(MySQLHasInformationSchema(**my));
    // The expected engine version is asked of the server through isql, so the test holds on
    // whichever Firebird release is installed. An empty answer is ruled out first, since two empty
    // texts would compare as equal.
    const QString theirs =
        isqlFbStrict("select rdb$get_context('SYSTEM', 'ENGINE_VERSION') from rdb$database;").trimmed();
    ASSERT_FALSE(theirs.isEmpty());
    auto fb = firebird();
    EXPECT_EQ(FBGetEngineVersion(**fb), theirs);
}

TEST(ServerProbes, OracleBannersFrom9iTo19c)
{
    struct Case {
        const char* label;
        const char* banner;
        int major;
    };
    // As V$VERSION's BANNER column reads on each release (Oracle Database Reference).
    const Case cases[] = {
        {"9i does not begin with the words Oracle Database",
         "Oracle9i Enterprise Edition Release 9.2.0.1.0 - Production", 0},
        {"10g", "Oracle Database 10g Enterprise Edition Release 10.2.0.1.0 - Prod", 10},
        {"11g", "Oracle Database 11g Enterprise Edition Release 11.2.0.4.0 - 64bit Production", 11},
        {"12c", "Oracle Database 12c Enterprise Edition Release 12.1.0.2.0 - 64bit Production", 12},
        {"18c", "Oracle Database 18c Express Edition Release 18.0.0.0.0 - Production", 18},
        {"19c", "Oracle Database 19c Enterprise Edition Release 19.0.0.0.0 - Production", 19},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        // The statement must be exactly the one the probe sends, because the replay raises on a
        // statement it does not know. The first three characters of the label name the file, so
        // two labels that begin alike would share one. The two blanks added to the banner check
        // that OraGetVersionBanner trims it.
        const QString path = writeFixture(dir, QString::fromLatin1(c.label).left(3) + ".json",
                                          "Oracle Database Reference: V$VERSION.BANNER of this release", "ORACLE",
                                          "select * from v$version where banner like 'Oracle%'",
                                          QJsonArray{"BANNER"}, QJsonArray{QString::fromLatin1(c.banner) + "  "});
        ReplayDataset recorded(path);
        // For 9i the major version is 0 and not an error, even though its banner passes the
        // query's LIKE 'Oracle%'; the banner itself still comes back whole.
        EXPECT_EQ(OraGetServerMajorVersion(*recorded), c.major) << c.label;
        EXPECT_EQ(OraGetVersionBanner(*recorded), QString::fromLatin1(c.banner)) << c.label;
        EXPECT_FALSE((*recorded).Active());
    }
    ReplayDataset recorded(fixture("oracle-probes.json"));
    EXPECT_EQ(OraGetCurrentUser(*recorded), u"SCOTT");
    EXPECT_TRUE(OraUserHasDBARole(*recorded));
    // Version and user probes raise; the yes/no probe answers false.
    ReplayDataset refused(fixture("oracle-no-dba.json"));
    EXPECT_FALSE(OraUserHasDBARole(*refused));
    EXPECT_THROW(OraGetServerMajorVersion(*refused), rtl::EDatabaseError);
    // The dataset must be closed after the exception as well, not only after an answer.
    EXPECT_FALSE((*refused).Active());
}

// The server's own CASE turns the version into a year, and the probe reads that column. Since the
// statement is long, the test does not repeat it but captures it from a first run and then records
// an answer under it for each release.
TEST(ServerProbes, SQLServerYearsFrom8To17)
{
    struct Case {
        const char* productVersion;
        const char* yearColumn;  // what the server's CASE gives; null beyond its table
        int year;
        bool is2005OrLater;
    };
    const Case cases[] = {
        {"8.00.2039", "2000", 2000, false},      {"9.00.5000.00", "2005", 2005, true},
        {"10.50.6000.34", "2008", 2008, true},   {"11.0.7001.0", "2012", 2012, true},
        {"12.0.6024.0", "2014", 2014, true},     {"13.0.5026.0", "2016", 2016, true},
        {"14.0.3456.2", "2017", 2017, true},     {"15.0.2000.5", "2019", 2019, true},
        {"16.0.1000.6", "2022", 2022, true},     {"17.0.100.1", nullptr, 0, true},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        // The query the probe sends is the one the server answers: take it from a run.
        ReplayDataset empty(writeFixture(dir, "none.json", "none", "SQLSERVER", "select 0", QJsonArray{"x"},
                                         QJsonArray{0}));
        // This fixture knows only "select 0", so the probe's statement fails and its result is of
        // no interest. The replay logs a statement even when it cannot answer it, and that entry
        // is what the next lines use.
        MSSQLGetServerYear(*empty);
        ASSERT_EQ(empty.log().size(), 1);
        const QString sql = empty.log().first();
        // The check ties the years in the table above to the statement: 2022 is the last one the
        // CASE knows, and anything newer gives NULL. A year added to the CASE fails here and calls
        // for a new row.
        ASSERT_TRUE(sql.contains(u"THEN '2022' ELSE NULL END AS MajorVersion")) << sql.toStdString();
        const QJsonValue year = c.yearColumn ? QJsonValue(QString::fromLatin1(c.yearColumn)) : QJsonValue();
        const QString path = writeFixture(dir, QString::fromLatin1(c.productVersion) + ".json",
                                          "SQL Server documentation: @@VERSION and SERVERPROPERTY('ProductVersion') "
                                          "of this release",
                                          "SQLSERVER", sql,
                                          QJsonArray{"version", "MajorVersion", "ProductLevel", "Edition",
                                                     "ProductVersion"},
                                          QJsonArray{"Microsoft SQL Server", year, "RTM", "Developer Edition",
                                                     QString::fromLatin1(c.productVersion)});
        ReplayDataset recorded(path);
        EXPECT_EQ(MSSQLGetServerYear(*recorded), c.year) << c.productVersion;
        EXPECT_EQ(MSSQLIs2005OrLater(*recorded), c.is2005OrLater) << c.productVersion;
    }
    ReplayDataset failing(fixture("oracle-no-dba.json"));
    // Unlike Oracle's version probe, which raises on this same fixture, the SQL Server probes turn
    // a failed statement into 0 or false.
    EXPECT_EQ(MSSQLGetServerYear(*failing), 0);
    EXPECT_FALSE(MSSQLIs2005OrLater(*failing));
    EXPECT_FALSE(MSSQLHasInformationSchema(*failing));
    ReplayDataset recorded(fixture("mssql-probes.json"));
    EXPECT_TRUE(MSSQLHasInformationSchema(*recorded));
    EXPECT_EQ(MSSQLGetCurrentSchema(*recorded), u"dbo");
}

TEST(ServerProbes, SplitsAskTheServerForTheCurrentSchema)
{
    TLY_REQUIRE_SERVER("PG");
    TLY_REQUIRE_SERVER("MY");
    auto pg = postgres();
    // The schema has to exist before it can count: PostgreSQL's current schema is the first one on
    // the search path that exists. The path belongs to the session, so the split must use the same
    // connection that set it.
    pg->execute("CREATE SCHEMA IF NOT EXISTS tly_split");
    pg->execute("SET search_path TO tly_split, public");
    QString object, schema, database;
    PGSplitObjectName("Orders", "", &**pg, false, object, schema, database);
    EXPECT_EQ(object, u"Orders");
    EXPECT_EQ(schema, u"tly_split");
    // A schema passed by the caller wins over the server's, and it need not exist: nothing here
    // creates crm.
    PGSplitObjectName("Orders", "crm", &**pg, false, object, schema, database);
    EXPECT_EQ(schema, u"crm");

    mariadbStrict("CREATE DATABASE IF NOT EXISTS shop");
    auto my = mariadb();
    my->execute("USE shop");
    QString leftmost;
    MySQLSplitObjectName("Orders", "", &**my, false, object, database, leftmost);
    EXPECT_EQ(object, u"Orders");
    EXPECT_EQ(database, u"shop");
    EXPECT_EQ(MySQLGetCurrentDatabase(**my), u"shop");

    ReplayDataset recorded(fixture("mssql-probes.json"));
    // With the flag set to true, the schema passed in gives way to the dbo of the recorded answer.
    // The variable still holds crm from the PostgreSQL part, so the match also shows that it was
    // written anew.
    MSSQLSplitObjectName("Orders", "ignored", &*recorded, true, object, schema, database);
    EXPECT_EQ(schema, u"dbo");
}

// Each reader takes the name either in parts or as one qualified text in its first argument, and
// both ways must find the same comment. The names carry quotes because those would break a
// statement that was put together from text.
TEST(CommentReaders, BindTheirNamesAndSwallowFailures)
{
    TLY_REQUIRE_SERVER("PG");
    TLY_REQUIRE_SERVER("MY");
    int exit = -1;
    psqlStrict("CREATE SCHEMA IF NOT EXISTS \"Tly's\"; DROP TABLE IF EXISTS \"Tly's\".\"O'Brien\"; "
               "CREATE TABLE \"Tly's\".\"O'Brien\" (x int); COMMENT ON TABLE \"Tly's\".\"O'Brien\" IS 'It''s here'",
               &exit);
    ASSERT_EQ(exit, 0);
    auto pg = postgres();
    EXPECT_EQ(PGGetTableComment("", "O'Brien", "Tly's", "", **pg), u"It's here");
    EXPECT_EQ(PGGetTableComment("\"Tly's\".\"O'Brien\"", "", "", "", **pg), u"It's here");
    // The table's oid is a third way to name it. The quotes are doubled only because the name
    // stands inside an SQL literal here; the regclass cast then reads the double-quoted parts as
    // identifiers.
    const QString oid = psqlStrict("select '\"Tly''s\".\"O''Brien\"'::regclass::oid").trimmed();
    EXPECT_EQ(PGGetTableComment("", "", "", oid, **pg), u"It's here");
    // An oid that is not a number gives an empty comment instead of an exception.
    EXPECT_EQ(PGGetTableComment("", "", "", "not a number", **pg), u"");

    mariadbStrict("DROP TABLE IF EXISTS `O'Brien`; CREATE TABLE `O'Brien` (x int) COMMENT 'It''s here'", &exit);
    ASSERT_EQ(exit, 0);
    auto my = mariadb();
    EXPECT_EQ(MySQLGetTableComment("", "O'Brien", servertest::env("TLY_TEST_MY_DATABASE"), **my), u"It's here");
    EXPECT_EQ(MySQLGetTableComment("O'Brien", "", "", **my), u"It's here");
    // MariaDB compares table names by case: a lower-cased name finds nothing.
    EXPECT_EQ(MySQLGetTableComment("o'brien", "", "", **my), u"");

    ReplayDataset oracle(fixture("oracle-probes.json"));
    EXPECT_EQ(OraGetTableComment("", "EMP", "", *oracle), u"Employees of the company");
    EXPECT_EQ(OraGetTableComment("\"Sales\".\"O'BRIEN\"", "", "", *oracle), u"The O'Brien accounts");
    EXPECT_EQ(OraGetTableComment("", "BROKEN", "", *oracle), u"");
    EXPECT_EQ(OraGetTableComment("", "MISSING", "", *oracle), u"");
    // The log puts the bound values behind the bar, so this shows that the name lost its double
    // quotes before it was bound. The owner is bound as written, Sales, and it is the server's
    // upper() that changes its case.
    EXPECT_TRUE(oracle.log().contains(
        "SELECT comments FROM sys.all_tab_comments WHERE comments is not null and table_type = 'TABLE' and "
        "table_name = ? AND owner = upper(?) | O'BRIEN, Sales"));

    ReplayDataset sqlServer(fixture("mssql-probes.json"));
    EXPECT_EQ(MSSQLGetTableComment("dbo.Orders", "", "", *sqlServer), u"Customer orders");
    EXPECT_EQ(MSSQLGetTableComment("", "[Bob's [list]]]", "[sales]", *sqlServer), u"");
    // The outer brackets go and a doubled closing bracket becomes one: [Bob's [list]]] is bound as
    // Bob's [list], and [sales] as sales.
    EXPECT_TRUE(sqlServer.log().last().endsWith(u"| Bob's [list], sales")) << sqlServer.log().last().toStdString();
    // A doubled quote in the log would mean that a name had been escaped into the statement's text
    // instead of being bound.
    for (const QString& line : oracle.log() + sqlServer.log())
        EXPECT_FALSE(line.contains(u"O''BRIEN") || line.contains(u"Bob''s")) << line.toStdString();
}

TEST(ServerProbes, ReplayFailsOnUnknownStatements)
{
    ReplayDataset recorded(fixture("oracle-probes.json"));
    (*recorded).SetSQL("select 42 from dual");
    try {
        (*recorded).Open();
        // FAIL returns from the test and throws nothing, so the handler below cannot catch it by
        // mistake.
        FAIL() << "an unknown statement answered";
    } catch (const rtl::EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains(u"select 42 from dual")) << e.Message().toStdString();
    }
    // The statement is logged although it failed; the SQL Server test above relies on this to
    // capture the probe's query.
    EXPECT_EQ(recorded.log(), QStringList{"select 42 from dual"});
    // A fixture that is not there raises as soon as the connection is made, not at the first
    // statement.
    EXPECT_THROW(replay::TReplayConnection(fixture("missing.json")), rtl::EDatabaseError);
}
