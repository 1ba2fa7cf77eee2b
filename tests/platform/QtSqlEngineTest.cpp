#include "EngineTestSupport.h"

#include "platform/data/QtSqlEngine.h"

using namespace rtl;
using namespace enginetest;

TEST(QtSqlEngine, EveryCommonMariaDBColumnTypeGivesItsFieldType)
{
    TLY_REQUIRE_SERVER("MY");
    auto connection = CreateSQLConnection(QStringLiteral("MySQL"), serverParams("MY"));
    dropQuietly(*connection, QStringLiteral("tly_types"));
    connection->Execute({QStringLiteral(
                             "create table tly_types (c_tiny tinyint, c_small smallint, c_medium mediumint, "
                             "c_int int, c_big bigint, c_num decimal(10,2), c_wide decimal(20,6), c_float float, "
                             "c_double double, c_char char(5), c_varchar varchar(30), c_text text, c_date date, "
                             "c_time time, c_dt datetime, c_ts timestamp null, c_bool boolean, c_blob blob, "
                             "c_long longblob)"),
                         {}});
    const ExpectedField expected[] = {
        {"c_tiny", ftShortint, 0, 0, 0},    {"c_small", ftSmallint, 0, 0, 0},
        {"c_medium", ftInteger, 0, 0, 0},   {"c_int", ftInteger, 0, 0, 0},
        {"c_big", ftLargeint, 0, 0, 0},     {"c_num", ftBCD, 2, 10, 2},
        {"c_wide", ftFMTBcd, 6, 20, 6},     {"c_float", ftSingle, 0, 0, 0},
        {"c_double", ftFloat, 0, 0, 0},     {"c_char", ftFixedWideChar, 5, 0, 0},
        {"c_varchar", ftWideString, 30, 0, 0}, {"c_text", ftWideMemo, 0, 0, 0},
        {"c_date", ftDate, 0, 0, 0},        {"c_time", ftTime, 0, 0, 0},
        {"c_dt", ftDateTime, 0, 0, 0},      {"c_ts", ftTimeStamp, 0, 0, 0},
        {"c_bool", ftBoolean, 0, 0, 0},     {"c_blob", ftBlob, 0, 0, 0},
        {"c_long", ftBlob, 0, 0, 0},
    };
    expectFieldDefs(*connection, QStringLiteral("tly_types"), expected);
}

TEST(QtSqlEngine, EveryCommonFirebirdColumnTypeGivesItsFieldType)
{
    TLY_REQUIRE_SERVER("FB");
    auto connection = CreateSQLConnection(QStringLiteral("FB"), firebirdParams());
    dropQuietly(*connection, QStringLiteral("tly_types"));
    connection->Execute({QStringLiteral(
                             "create table tly_types (c_small smallint, c_int integer, c_big bigint, "
                             "c_short numeric(4,2), c_num numeric(10,2), c_wide numeric(18,6), c_float float, "
                             "c_double double precision, c_char char(5), c_varchar varchar(30), "
                             "c_date date, c_time time, c_ts timestamp, "
                             "c_bool boolean, c_blob blob)"),
                         {}});
    // Firebird keeps numeric(p,s) in the integer of the next width: its precision is
    // that integer's digit count.
    const ExpectedField expected[] = {
        {"c_small", ftSmallint, 0, 0, 0},   {"c_int", ftInteger, 0, 0, 0},
        {"c_big", ftLargeint, 0, 0, 0},     {"c_short", ftBCD, 2, 4, 2},
        {"c_num", ftBCD, 2, 18, 2},         {"c_wide", ftFMTBcd, 6, 18, 6},
        {"c_float", ftSingle, 0, 0, 0},     {"c_double", ftFloat, 0, 0, 0},
        {"c_char", ftFixedWideChar, 5, 0, 0}, {"c_varchar", ftWideString, 30, 0, 0},
        {"c_date", ftDate, 0, 0, 0},        {"c_time", ftTime, 0, 0, 0},
        {"c_ts", ftDateTime, 0, 0, 0},      {"c_bool", ftBoolean, 0, 0, 0},
        {"c_blob", ftBlob, 0, 0, 0},
    };
    expectFieldDefs(*connection, QStringLiteral("tly_types"), expected);
}

TEST(QtSqlEngine, PictureStoredWithTheMariaDBClientReadsBackByteForByte)
{
    TLY_REQUIRE_SERVER("MY");
    QTemporaryDir dir;
    const QByteArray png = picture(dir);
    ASSERT_FALSE(png.isEmpty()) << "ImageMagick's convert made no picture";
    auto connection = CreateSQLConnection(QStringLiteral("MySQL"), serverParams("MY"));
    dropQuietly(*connection, QStringLiteral("tly_pic"));
    int rc = -1;
    tlytest::runProgram(QStringLiteral("mariadb"),
                        {QStringLiteral("-h127.0.0.1"), QStringLiteral("-P") + setting("MY", "PORT"),
                         QStringLiteral("-u") + setting("MY", "USER"), QStringLiteral("-p") + setting("MY", "PASSWORD"),
                         setting("MY", "DATABASE"), QStringLiteral("-e"),
                         QStringLiteral("create table tly_pic (id integer, pic longblob); "
                                        "insert into tly_pic values (1, X'%1')")
                             .arg(QString::fromLatin1(png.toHex()))},
                        &rc);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(blobThroughStream(*connection, QStringLiteral("select pic from tly_pic where id = 1")), png);
}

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
