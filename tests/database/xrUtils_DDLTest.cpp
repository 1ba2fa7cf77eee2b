/*
 * Checks the helpers between a typed SQL text and a database: writing dates as literals, finding
 * parameters in a text, binding their values and recognising SQLite files. Expected strings come
 * first, then the results are run through real clients and connections where a server is
 * configured. The server tests share one path: a parameter string opens a connection, the scanner
 * is installed, a dataset gets its SQL and values, and rowsOf turns the rows into comparable text.
 * The scanner is installed before SetSQL, since the parameters are read right after it.
 */
#include "database/xrFDUtils.h"
#include "database/xrUtils_DDL.h"
#include "platform/data/SQLConnectionFactory.h"
#include "platform/rtl/rtlDateTime.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace rtl;

namespace {

// A date is a number of days with the time as its fraction, so this value and March5 share the
// whole part and differ in the fraction. March5 itself is midnight.
const double March5At0907 = EncodeDate(2024, 3, 5) + EncodeTime(9, 7, 0, 0);
const double March5 = EncodeDate(2024, 3, 5);

// Each row becomes one string with its cells joined by a bar, such as 1|apple|1.25. First rewinds
// the dataset, so the result does not depend on where its cursor stood; afterwards it stands at
// the end, and an empty dataset gives an empty list.
QStringList rowsOf(TDataSet& data)
{
    QStringList rows;
    for (data.First(); !data.Eof(); data.Next()) {
        QStringList cells;
        for (int i = 0; i < data.FieldCount(); ++i)
            cells << data.Fields(i)->AsString();
        rows << cells.join(u'|');
    }
    return rows;
}

} // namespace

TEST(DateTimeToSQLLiteral, EachKindWritesItsOwnForm)
{
    struct Case { TDBDrv drv; TFieldType type; double value; const char* literal; };
    // The field type and the value both shape the literal. On PostgreSQL and MySQL a date-time at
    // midnight loses its time part, so March5 becomes to_date while 09:07 needs to_timestamp. A
    // Firebird ftDate drops the time of March5At0907, whereas SQL Server writes 00:00:00 even for
    // a plain date. In the last case the year 5 is written without padding.
    const Case cases[] = {
        {ddMSSQL, ftDateTime, March5At0907, "'20240305 09:07:00'"},
        {ddMSSQL, ftDate, March5, "'20240305 00:00:00'"},
        {ddORA, ftDateTime, March5At0907, "to_date('05/03/2024 09:07:00', 'DD/MM/RRRR HH24:MI:SS')"},
        {ddORA, ftDate, March5, "to_date('05/03/2024', 'DD/MM/RRRR')"},
        {ddACCESS, ftDateTime, March5At0907, "#2024-03-05 09.07.00#"},
        {ddDBASE, ftDate, March5, "#2024-03-05#"},
        {ddPGSQL, ftDateTime, March5, "to_date('05/03/2024', 'dd/mm/yyyy')"},
        {ddPGSQL, ftDateTime, March5At0907, "to_timestamp('05/03/2024 09:07:00', 'dd/mm/yyyy hh24:mi:ss')"},
        {ddBdeStd, ftDate, March5, "'03/05/2024'"},
        {ddSQL, ftTime, March5At0907, "'09:07:00'"},
        {ddSQL, ftDateTime, March5At0907, "'03/05/2024 09:07:00'"},
        {ddFB, ftDate, March5At0907, "'2024-03-05'"},
        {ddFB, ftDateTime, March5At0907, "'2024-03-05 09:07:00'"},
        {ddIB, ftTime, March5At0907, "'09:07:00'"},
        {ddFB, ftTime, March5, "'00:00:00'"},  // midnight is a time, not ''
        {ddSQLite, ftDateTime, March5At0907, "'2024-03-05 09:07:00'"},
        {ddMYSQL, ftDateTime, March5, "'2024-03-05'"},
        {ddMYSQL, ftDate, EncodeDate(5, 1, 2), "'5-01-02'"},
    };
    for (const Case& c : cases) {
        // Names the expected literal in a failure, since the cases have no names of their own.
        SCOPED_TRACE(c.literal);
        EXPECT_EQ(DateTimeToSQLLiteral(c.type, c.value, c.drv), QString::fromLatin1(c.literal));
    }
}

TEST(DateTimeToSQLLiteral, LiteralsRunInTheServersOwnClients)
{
    // SQLite reads the default form as the same date and time.
    const QString sqlite = tlytest::runProgram(
        QStringLiteral("sqlite3"),
        {QStringLiteral(":memory:"), QStringLiteral("select datetime(%1)").arg(DateTimeToSQLLiteral(ftDateTime, March5At0907, ddSQLite))});
    EXPECT_EQ(sqlite.trimmed(), QStringLiteral("2024-03-05 09:07:00"));
    // Without a PostgreSQL port the test ends here and passes on the SQLite check alone.
    if (tlytest::serverSetting(QStringLiteral("PG"), QStringLiteral("PORT")).isEmpty())
        return;
    // With -At psql prints bare rows without headers and puts a bar between columns, which is why
    // the expected text is one line with a bar in it.
    const QString pg = tlytest::runProgram(
        QStringLiteral("psql"),
        {QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"), tlytest::serverSetting(QStringLiteral("PG"), QStringLiteral("PORT")),
         QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("-At"), QStringLiteral("-c"),
         QStringLiteral("select to_char(%1, 'YYYY-MM-DD HH24:MI:SS'), to_char(%2, 'YYYY-MM-DD')")
             .arg(DateTimeToSQLLiteral(ftDateTime, March5At0907, ddPGSQL), DateTimeToSQLLiteral(ftDate, March5, ddPGSQL))});
    EXPECT_EQ(pg.trimmed(), QStringLiteral("2024-03-05 09:07:00|2024-03-05"));
}

// The Firebird and MariaDB halves are independent: each runs if its own setting is present, so a
// missing Firebird database does not stop the MariaDB check.
TEST(DateTimeToSQLLiteral, FirebirdAndMariaDBLiteralsRunInTheirOwnClients)
{
    auto literal = [](TFieldType type, double value, TDBDrv drv) { return DateTimeToSQLLiteral(type, value, drv); };
    if (!tlytest::serverSetting(QStringLiteral("FB"), QStringLiteral("DATABASE")).isEmpty()) {
        tlytest::lockServer(QStringLiteral("FB"));
        // isql prints each value on its own line; the midnight time must be a real time.
        const QByteArray script =
            QStringLiteral("set heading off; select cast(cast(%1 as timestamp) as varchar(30)), "
                           "cast(cast(%2 as date) as varchar(10)), cast(cast(%3 as time) as varchar(13)), "
                           "cast(cast(%4 as time) as varchar(13)) from rdb$database;\n")
                .arg(literal(ftDateTime, March5At0907, ddFB), literal(ftDate, March5, ddFB), literal(ftTime, March5At0907, ddIB),
                     literal(ftTime, March5, ddFB))
                .toUtf8();
        // Starts at a failing value, so that a run which never reports an exit code does not pass
        // as 0.
        int rc = -1;
        const QString out = tlytest::runProgram(
            QStringLiteral("isql-fb"),
            {QStringLiteral("-q"), QStringLiteral("-user"), tlytest::serverSetting(QStringLiteral("FB"), QStringLiteral("USER")),
             QStringLiteral("-password"), tlytest::serverSetting(QStringLiteral("FB"), QStringLiteral("PASSWORD")),
             tlytest::serverSetting(QStringLiteral("FB"), QStringLiteral("DATABASE"))},
            &rc, script);
        EXPECT_EQ(rc, 0);
        // simplified turns line breaks and column padding into single spaces, leaving the four
        // values in the order of %1 to %4. Firebird writes four decimals of a second, hence the
        // .0000 after each time.
        EXPECT_EQ(out.simplified(), QStringLiteral("2024-03-05 09:07:00.0000 2024-03-05 09:07:00.0000 00:00:00.0000"));
    }
    if (!tlytest::serverSetting(QStringLiteral("MY"), QStringLiteral("PORT")).isEmpty()) {
        auto s = [](const char* key) { return tlytest::serverSetting(QStringLiteral("MY"), QLatin1String(key)); };
        int rc = -1;
        // The password is joined to -p without a space, because the client would otherwise ask for
        // it. With -N and -B it prints no column names and separates the columns with tabs.
        const QString out = tlytest::runProgram(
            QStringLiteral("mariadb"),
            {QStringLiteral("-h127.0.0.1"), QStringLiteral("-P") + s("PORT"), QStringLiteral("-u") + s("USER"),
             QStringLiteral("-p") + s("PASSWORD"), QStringLiteral("-N"), QStringLiteral("-B"), QStringLiteral("-e"),
             QStringLiteral("select cast(%1 as datetime), cast(%2 as date), cast(%3 as datetime)")
                 .arg(literal(ftDateTime, March5At0907, ddMYSQL), literal(ftDate, March5, ddMYSQL), literal(ftDateTime, March5, ddMYSQL))},
            &rc);
        EXPECT_EQ(rc, 0);
        // The third value was written as a date alone, '2024-03-05', and the server reads it back
        // as midnight of that day.
        EXPECT_EQ(out.trimmed(), QStringLiteral("2024-03-05 09:07:00\t2024-03-05\t2024-03-05 00:00:00"));
    }
}

TEST(BindQueryParams, BindsFromTheListOrTheCallbackAndStopsOnCancel)
{
    QTemporaryDir dir;
    // An empty file is an empty database; opening never makes one.
    tlytest::writeFile(dir.filePath(QStringLiteral("b.db")), {});
    auto connection = CreateSQLConnection(QStringLiteral("SQLite"), dir.filePath(QStringLiteral("b.db")));
    TDataSet data;
    data.SetConnection(connection.get());
    // Installed before SetSQL, because the count below reads the parameters found in that text.
    InstallSQLParamScanner();
    data.SetSQL(QStringLiteral("select :a + :a as twice, :b /* paramtype=date */ as b, ':c' as literal"));
    // :a stands twice in the text but counts once, so the two parameters are a and b.
    ASSERT_EQ(data.Params().Count(), 2);  // a string literal holds no parameter

    // The list gives a value for A only, and it matches :a in spite of the letter case: the
    // callback below is asked about b alone. The text 21 is bound as an integer, so :a + :a gives
    // 42.
    TxrSQLParams params(1);
    params[0].Name = QStringLiteral("A");
    params[0].Datatype = ftInteger;
    params[0].Value = QStringLiteral("21");
    QStringList asked;
    // Binding takes values from the list first and asks the callback for what the list lacks. The
    // callback changes the parameter in place, so its Value and IsNull are what reaches the
    // dataset.
    bool ok = BindQueryParams(nullptr, dbtFireDAC, ddSQLite, &data, params,
                              [&](void*, TDBConnectionInfo*, TDbEngine, TxrSQLParam& p, bool&) {
                                  asked << p.Name + u':' + QString::number(p.Datatype);
                                  p.IsNull = false;  // the parameter was null in the dataset
                                  p.Value = QStringLiteral("2024-03-05");
                              });
    EXPECT_TRUE(ok);
    EXPECT_EQ(asked, QStringList{QStringLiteral("b:%1").arg(ftDate)});  // type from the note
    data.Open();
    EXPECT_EQ(rowsOf(data), QStringList{QStringLiteral("42|2024-03-05|:c")});

    data.Close();
    params[0].ValuePrompt = true;
    // This callback gives no value and just sets the flag. The false result is how a caller learns
    // of the cancel and knows not to open the dataset.
    ok = BindQueryParams(nullptr, dbtFireDAC, ddSQLite, &data, params,
                         [&](void*, TDBConnectionInfo*, TDbEngine, TxrSQLParam&, bool& cancelled) { cancelled = true; });
    EXPECT_FALSE(ok);
    // Looking up an unknown name raises an error; it neither returns null nor adds a parameter.
    EXPECT_THROW(data.Params().ParamByName(QStringLiteral("zz")), EDatabaseError);
}

// Each parameter as name@offset+length: the offset is 0-based, the length covers the
// marker, so that the dataset layer replaces exactly the parameter's own text.
TEST(FindSQLParamOccurrences, NamesEndAtACastAndStringsHoldNone)
{
    struct Case { const char* name; TDBDrv drv; const char* sql; const char* expected; };
    const Case cases[] = {
        {"cast after a parameter", ddPGSQL, "select :v::text", "v@7+2"},
        {"cast on Redshift", ddRedshift, "select :v::int, :w", "v@7+2 w@16+2"},
        {"quoted name cast", ddPGSQL, "select :'a b'::text", "a b@7+6"},
        {"array cast", ddPGSQL, "where x = any(:ids::int[])", "ids@14+4"},
        {"dollar-quoted texts", ddPGSQL, "select $$:a$$, $t$ :b $$ $t$, :c", "c@30+2"},
        {"escape string", ddPGSQL, "select E'\\':a', :b", "b@16+2"},
        {"nested comment", ddPGSQL, "select /* /* */ :a */ :b", "b@22+2"},
        {"other kinds keep the colons", ddMSSQL, "select :v::text", "v::text@7+8"},
        {"backslash in a MySQL string", ddMYSQL, "select 'it\\'s :a', :b", "b@19+2"},
        {"backslash in a MariaDB double-quoted text", ddMariaDB, "select \"\\\":a\", :b", "b@15+2"},
        {"Oracle assignment in a block", ddORA, "begin x := :y; end;", "y@11+2"},
    };
    for (const Case& c : cases) {
        QStringList items;
        for (const TParamOccurrence& p : FindSQLParamOccurrences(QString::fromUtf8(c.sql), c.drv))
            items << QStringLiteral("%1@%2+%3").arg(p.Name).arg(p.Offset).arg(p.Length);
        EXPECT_EQ(items.join(u' '), QString::fromUtf8(c.expected)) << c.name;
    }
    // The probe takes the server kind and the SQL split by a tab, and answers with name, offset
    // and length in the same way. Here :c is inside a dollar-quoted text and must not appear.
    const QStringList probe = tlytest::runProbe(QStringLiteral("FindSQLParamOccurrences"),
                                                {QStringLiteral("POSTGRESQL\tselect :v::text, $$:c$$")});
    EXPECT_EQ(probe, QStringList{QStringLiteral("v\t7\t2")});
}

TEST(IsSQLiteDatabaseFile, ByContentOrAnEmptyFileNamedSo)
{
    QTemporaryDir dir;
    struct Case { const char* name; QByteArray content; bool expected; };
    // Content decides first: the signature counts under a foreign extension, after a byte order
    // mark and in mixed case. The extension matters just for an empty file, so d.db passes and
    // e.dat does not. Text that is not a database fails even as .db, and so does sqlit, which is
    // one letter short. The first case gives its size, 16, to keep the closing zero byte.
    const Case cases[] = {
        {"a.dat", QByteArray("SQLite format 3\0", 16), true},
        {"b.txt", QByteArray("\xEF\xBB\xBFsQlItE and more"), true},
        {"c.sqlite", QByteArray(), true},
        {"d.db", QByteArray(), true},
        {"e.dat", QByteArray(), false},
        {"f.db", QByteArray("not a database"), false},
        {"g.db", QByteArray("sqlit"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile f(dir.filePath(QString::fromLatin1(c.name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.content);
        // Closing writes out the buffered bytes, so the check reads the whole content.
        f.close();
        EXPECT_EQ(IsSQLiteDatabaseFile(f.fileName()), c.expected);
    }
    // A .db name is not enough: unlike an empty file, a missing one gives false.
    EXPECT_FALSE(IsSQLiteDatabaseFile(dir.filePath(QStringLiteral("missing.db"))));
    const QStringList probe = tlytest::runProbe(QStringLiteral("IsSQLiteDatabaseFile"),
                                                {dir.filePath(QStringLiteral("a.dat")), dir.filePath(QStringLiteral("e.dat"))});
    EXPECT_EQ(probe, (QStringList{QStringLiteral("True"), QStringLiteral("False")}));
}

namespace {

// Joins the settings of one server kind into the parameter string that CreateSQLConnection takes.
// The host is fixed to this machine; the rest comes from the settings.
QString serverParams(const char* kind)
{
    auto s = [&](const char* key) { return tlytest::serverSetting(QLatin1String(kind), QLatin1String(key)); };
    return QStringLiteral("Server=127.0.0.1;Port=%1;Database=%2;User_Name=%3;Password=%4")
        .arg(s("PORT"), s("DATABASE"), s("USER"), s("PASSWORD"));
}

// The field types each server gives numeric(10,2) are cases of the platform's table
// of column types over the servers.
void runSameQuery(const char* driver, const QString& parameters)
{
    auto connection = CreateSQLConnection(QLatin1String(driver), parameters);
    InstallSQLParamScanner();
    const QString table = QStringLiteral("tly_same");
    // The table is left behind at the end of a run, so it is dropped first. On a fresh database
    // the drop fails, and that error is expected and ignored.
    try {
        connection->Execute({QStringLiteral("drop table ") + table, {}});
    } catch (const EDatabaseError&) {
    }
    connection->Execute({QStringLiteral("create table tly_same (id integer, name varchar(20), price numeric(10,2))"), {}});
    connection->Execute({QStringLiteral("insert into tly_same values (1, 'apple', 1.25)"), {}});
    connection->Execute({QStringLiteral("insert into tly_same values (2, 'pear', 0.5)"), {}});
    connection->Execute({QStringLiteral("insert into tly_same values (3, 'plum', 7)"), {}});
    TDataSet data;
    data.SetConnection(connection.get());
    data.SetSQL(QStringLiteral("select id, name, price from tly_same where price >= :low and name <> :skip order by id"));
    // The type is set before the value, so that 0.5 is given as a number to compare with price.
    data.Params().ParamByName(QStringLiteral("low")).DataType = ftFloat;
    data.Params().ParamByName(QStringLiteral("low")).SetAsString(QStringLiteral("0.5"));
    data.Params().ParamByName(QStringLiteral("skip")).SetAsString(QStringLiteral("plum"));
    data.Open();
    // Pear stays because its price equals the lower bound of 0.5. Plum passes the price test with
    // 7 but is taken out by its name.
    EXPECT_EQ(rowsOf(data), (QStringList{QStringLiteral("1|apple|1.25"), QStringLiteral("2|pear|0.5")}));
}

// The rows of a query that names exactly one parameter, bound to Value: text that only
// looks like a parameter (in a string, before a cast) must reach the server as written.
QStringList rowsWithOneParameter(const char* driver, const QString& parameters, const QString& sql,
                                 const QString& name, const QString& value)
{
    auto connection = CreateSQLConnection(QLatin1String(driver), parameters);
    InstallSQLParamScanner();
    TDataSet data;
    data.SetConnection(connection.get());
    data.SetSQL(sql);
    // A wrong count comes back as a row such as 2 parameters, so the caller's comparison fails and
    // shows how many were found.
    if (data.Params().Count() != 1)
        return {QStringLiteral("%1 parameters").arg(data.Params().Count())};
    data.Params().ParamByName(name).SetAsString(value);
    data.Open();
    return rowsOf(data);
}

} // namespace

TEST(ServerQuery, PostgreSQLCastsAndStringsAroundParameters)
{
    TLY_REQUIRE_SERVER("PG");
    // 41 + 1 gives 42. The other column joins three kinds of string, each holding something like a
    // parameter, and :c, :d and :e must come back as plain text, the comment dashes included.
    EXPECT_EQ(rowsWithOneParameter("PG", serverParams("PG"),
                                   QStringLiteral("select :v::int + 1 as n, $$:c$$ || E'\\':d' || $t$ -- :e $t$ as s"),
                                   QStringLiteral("v"), QStringLiteral("41")),
              QStringList{QStringLiteral("42|:c':d -- :e ")});
}

namespace {

// The server's own checks after the shared rows.
void placeholdersInPostgreSQLsLog(const QString& parameters)
{
    auto connection = CreateSQLConnection(QStringLiteral("PG"), parameters);
    TDataSet data;
    data.SetConnection(connection.get());
    data.SetSQL(QStringLiteral("select cast(:marker as text) as m"));
    // The quote shows that the value needs no escaping when it is bound, and the number is easy to
    // find in the log.
    data.Params().ParamByName(QStringLiteral("marker")).SetAsString(QStringLiteral("it's 918273"));
    data.Open();
    EXPECT_EQ(data.Fields(0)->AsString(), QStringLiteral("it's 918273"));
    QFile log(tlytest::serverSetting(QStringLiteral("PG"), QStringLiteral("LOG")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    bool sawStatement = false;
    for (const QByteArray& line : log.readAll().split('\n')) {
        // PostgreSQL names its placeholders $1, $2 and so on, so this line proves that :marker was
        // sent as a placeholder and not replaced by its value.
        if (line.contains("select cast($1 as text) as m"))
            sawStatement = true;
        // The value is looked for on statement lines alone, because the server may log bound
        // values on separate detail lines.
        if (line.contains("statement:") || line.contains("execute")) {
            EXPECT_FALSE(line.contains("918273")) << line.constData();
        }
    }
    // Without this, an empty log or one that records no statements would pass the loop above.
    EXPECT_TRUE(sawStatement);
}

// The backslash keeps the quote inside the string, so the dashes after it start no comment and :b
// is the one parameter. A scanner that ended the string early would miss it.
void stringsAroundAMariaDBParameter(const QString& parameters)
{
    EXPECT_EQ(rowsWithOneParameter("MySQL", parameters, QStringLiteral("select 'it\\'s -- x' as s, :b as b"),
                                   QStringLiteral("b"), QStringLiteral("7")),
              QStringList{QStringLiteral("it's -- x|7")});
}

QString firebirdParams()
{
    return QStringLiteral("Database=%1;User_Name=%2;Password=%3")
        .arg(tlytest::serverSetting(QStringLiteral("FB"), QStringLiteral("DATABASE")),
             tlytest::serverSetting(QStringLiteral("FB"), QStringLiteral("USER")),
             tlytest::serverSetting(QStringLiteral("FB"), QStringLiteral("PASSWORD")));
}

// The same query on each server: the server that must run (none for SQLite in a file
// of the test's own), the driver, its parameters and the server's own checks.
struct SameQueryServer {
    // Null means that no server is needed, and the test then skips the requirement check.
    const char* kind;
    const char* driver;
    // Called once per run with the test's own directory, which the SQLite entry uses for its file
    // and the others ignore.
    std::function<QString(const QTemporaryDir&)> parameters;
    // May be null; the test checks before calling it. It runs after the shared query, with the
    // same parameter string.
    void (*more)(const QString& parameters);
};

const SameQueryServer sameQueryServers[] = {
    {nullptr, "SQLite",
     [](const QTemporaryDir& dir) {
         // The empty file has to exist before the connection is opened, since opening does not
         // create it.
         tlytest::writeFile(dir.filePath(QStringLiteral("s.db")), {});
         return dir.filePath(QStringLiteral("s.db"));
     },
     nullptr},
    {"PG", "PG", [](const QTemporaryDir&) { return serverParams("PG"); }, placeholdersInPostgreSQLsLog},
    {"MY", "MySQL", [](const QTemporaryDir&) { return serverParams("MY"); }, stringsAroundAMariaDBParameter},
    {"FB", "FB", [](const QTemporaryDir&) { return firebirdParams(); }, nullptr},
    {"ODBC", "ODBC",
     [](const QTemporaryDir&) { return tlytest::serverSetting(QStringLiteral("ODBC"), QStringLiteral("DATABASE")); },
     nullptr},
};

} // namespace

TEST(ServerQuery, SameRowsOnEveryServer)
{
    // Declared outside the loop, so the SQLite file lasts until every connection to it is closed.
    QTemporaryDir dir;
    for (const SameQueryServer& server : sameQueryServers) {
        if (server.kind)
            TLY_REQUIRE_SERVER(QLatin1String(server.kind));
        SCOPED_TRACE(server.driver);
        const QString parameters = server.parameters(dir);
        runSameQuery(server.driver, parameters);
        if (server.more)
            server.more(parameters);
    }
}
