#include "EngineTestSupport.h"

#include "platform/data/QtSqlEngine.h"
#include "platform/rtl/rtlDateTime.h"

using namespace rtl;
using namespace enginetest;

// Qt's Firebird driver attaches with the UTF8 character set whatever the connect
// options ask for; texts of a column in another character set still read right,
// because the server converts them.
TEST(QtSqlEngine, FirebirdAttachesAsUtf8AndConvertsOtherCharacterSets)
{
    TLY_REQUIRE_SERVER("FB");
    TQtSqlConnection connection({QStringLiteral("QIBASE"), {}, -1, setting("FB", "DATABASE"), setting("FB", "USER"),
                                 setting("FB", "PASSWORD"), QStringLiteral("ISC_DPB_LC_CTYPE=WIN1252")});
    dropQuietly(connection, QStringLiteral("tly_win"));
    connection.Execute({QStringLiteral("create table tly_win (t varchar(10) character set win1252)"), {}});
    TStatement insert{QStringLiteral("insert into tly_win values (?)"), {}};
    insert.Values.push_back({ftWideString, QStringLiteral("caf\u00e9 \u20ac")});
    connection.Execute(insert);
    TDataSet data;
    data.SetConnection(&connection);
    data.SetSQL(QStringLiteral("select t, (select c.rdb$character_set_name from mon$attachments a "
                               "join rdb$character_sets c on c.rdb$character_set_id = a.mon$character_set_id "
                               "where a.mon$attachment_id = current_connection) as cs, octet_length(t) as n "
                               "from tly_win"));
    data.Open();
    EXPECT_EQ(data.Fields(0)->AsString(), QStringLiteral("caf\u00e9 \u20ac"));
    EXPECT_EQ(data.Fields(1)->AsString().trimmed(), QStringLiteral("UTF8"));
    EXPECT_EQ(data.Fields(2)->AsInteger(), 6);  // one byte per character in the column's own set
}

// Values bound over ODBC reach the server as they were given: the mariadb client reads
// back from the table what was bound, texts without anything added (QtSql's own ODBC
// binding counts a text's terminating NUL in its length, and MariaDB's driver sends
// it on), and a text bound in a condition finds its row. Each data source also opens
// from a connection string that names it.
TEST(QtSqlEngine, ValuesBoundOverODBCReachTheServerAsGiven)
{
    TLY_REQUIRE_SERVER("MY");
    TLY_REQUIRE_SERVER("ODBC");
    const QString dsn = qEnvironmentVariable("TLY_TEST_ODBC_MY_DSN");
    auto connection = CreateSQLConnection(QStringLiteral("ODBC"),
                                          QStringLiteral("DSN=%1;UID=%2;PWD=%3;")
                                              .arg(dsn, setting("MY", "USER"), setting("MY", "PASSWORD")));
    dropQuietly(*connection, QStringLiteral("tly_bound"));
    connection->Execute({QStringLiteral("create table tly_bound (id int, t varchar(40), n bigint, f double, d date, "
                                        "ts datetime(3), b blob, flag boolean)"),
                         {}});
    const TStatement insert{QStringLiteral("insert into tly_bound values (?, ?, ?, ?, ?, ?, ?, ?)"), {}};
    struct Row {
        const char* name;
        std::vector<TBoundValue> values;
        const char* expected;  // as the mariadb client reads it back
    };
    const double leapDay = EncodeDate(2024, 2, 29);
    const Row rows[] = {
        {"every type",
         {{ftInteger, qint64(1)}, {ftWideString, QStringLiteral("tly")}, {ftLargeint, qint64(1) << 40},
          {ftFloat, 12.5}, {ftDate, leapDay}, {ftDateTime, leapDay + EncodeTime(13, 14, 15, 678)},
          {ftBlob, QByteArray("\x00\x01\xff", 3)}, {ftBoolean, true}},
         "1\t746C79\t3\t1099511627776\t12.5\t2024-02-29\t2024-02-29 13:14:15.678\t0001FF\t1"},
        {"quote, backslash and letters beyond ASCII",
         {{ftInteger, qint64(2)}, {ftWideString, QStringLiteral("it's \\ \u00c4\u20ac")}, {ftLargeint, {}},
          {ftFloat, {}}, {ftDate, {}}, {ftDateTime, {}}, {ftBlob, {}}, {ftBoolean, {}}},
         "2\t69742773205C20C384E282AC\t9\tNULL\tNULL\tNULL\tNULL\tNULL\tNULL"},
        {"empty text",
         {{ftInteger, qint64(3)}, {ftWideString, QStringLiteral("")}, {ftLargeint, qint64(-7)}, {ftFloat, -0.25},
          {ftDate, {}}, {ftDateTime, {}}, {ftBlob, QByteArray()}, {ftBoolean, false}},
         "3\t\t0\t-7\t-0.25\tNULL\tNULL\t\t0"},
    };
    for (const Row& row : rows) {
        TStatement statement = insert;
        statement.Values = row.values;
        EXPECT_EQ(connection->Execute(statement), 1) << row.name;
    }
    int rc = -1;
    const QString stored = tlytest::runProgram(
        QStringLiteral("mariadb"),
        {QStringLiteral("-h127.0.0.1"), QStringLiteral("-P") + setting("MY", "PORT"),
         QStringLiteral("-u") + setting("MY", "USER"), QStringLiteral("-p") + setting("MY", "PASSWORD"),
         QStringLiteral("-N"), QStringLiteral("-B"), setting("MY", "DATABASE"), QStringLiteral("-e"),
         QStringLiteral("select id, hex(t), char_length(t), n, f, d, ts, hex(b), flag from tly_bound order by id")},
        &rc);
    ASSERT_EQ(rc, 0);
    const QStringList lines = stored.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), qsizetype(std::size(rows)));
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].toStdString(), std::string(rows[i].expected)) << rows[i].name;

    // A bound text finds its row, through the data source's name alone too.
    auto byName = CreateSQLConnection(QStringLiteral("ODBC"), dsn);
    TDataSet data;
    data.SetConnection(byName.get());
    data.SetSQL(QStringLiteral("select id, t from tly_bound where t = :t"));
    data.Params().ParamByName(QStringLiteral("t")).SetAsString(QStringLiteral("it's \\ \u00c4\u20ac"));
    data.Open();
    ASSERT_EQ(data.RecordCount(), 1);
    EXPECT_EQ(data.Fields(0)->AsInteger(), 2);
    EXPECT_EQ(data.Fields(1)->AsString(), QStringLiteral("it's \\ \u00c4\u20ac"));
    data.Close();
    dropQuietly(*connection, QStringLiteral("tly_bound"));

    // Every driver of the test command takes the same binding: psqlodbc's Unicode
    // driver, the SQLite driver, which talks single bytes, and MariaDB's again.
    struct Source {
        const char* dsn;
        const char* sql;
        qint64 number;
    };
    // The SQLite driver reads a bound 64-bit integer as 32 bits (QtSql's binding too):
    // it gets a number that fits.
    const Source sources[] = {
        {"TLY_TEST_ODBC_PG_DSN", "select cast(:t as text), char_length(cast(:u as text)), cast(:n as bigint) + 1",
         qint64(1) << 40},
        {"TLY_TEST_ODBC_DATABASE", "select :t, length(:u), :n + 1", qint64(1) << 30},
        {"TLY_TEST_ODBC_MY_DSN", "select :t, char_length(:u), :n + 1", qint64(1) << 40},
    };
    const QString text = QStringLiteral("it's \\ \u00c4\u20ac");
    for (const Source& source : sources) {
        auto other = CreateSQLConnection(QStringLiteral("ODBC"), qEnvironmentVariable(source.dsn));
        TDataSet row;
        row.SetConnection(other.get());
        row.SetSQL(QLatin1String(source.sql));
        for (const char* name : {"t", "u"}) {
            TParam& param = row.Params().ParamByName(QLatin1String(name));
            param.DataType = ftWideString;
            param.SetAsString(text);
        }
        TParam& number = row.Params().ParamByName(QStringLiteral("n"));
        number.DataType = ftLargeint;
        number.SetValue(source.number);
        row.Open();
        ASSERT_EQ(row.RecordCount(), 1) << source.dsn;
        EXPECT_EQ(row.Fields(0)->AsString(), text) << source.dsn;
        EXPECT_EQ(row.Fields(1)->AsInteger(), 9) << source.dsn;
        EXPECT_EQ(row.Fields(2)->AsString(), QString::number(source.number + 1)) << source.dsn;
    }
}
