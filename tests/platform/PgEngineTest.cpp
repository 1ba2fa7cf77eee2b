/*
 * Checks what a PostgreSQL connection reports and reads against a live server, with the psql
 * program as the independent second party. One test creates its table through the connection and
 * lets psql read the server's catalogue; the other writes through psql and reads through the
 * connection. Both routes must therefore lead to the same database. Neither test drops its table
 * when done, so each begins by dropping what an earlier run left.
 */
#include "EngineTestSupport.h"

using namespace rtl;
using namespace enginetest;

namespace {

QString psql(const QString& sql, int* rc)
{
    // One arg call fills all four places in a single pass, so a %1 inside a user name or password
    // is not itself replaced.
    const QString url = QStringLiteral("postgresql://%1:%2@127.0.0.1:%3/%4")
                            .arg(setting("PG", "USER"), setting("PG", "PASSWORD"), setting("PG", "PORT"),
                                 setting("PG", "DATABASE"));
    // -At prints bare rows with | between the fields, the form the catalogue comparison expects.
    // ON_ERROR_STOP lets a failed statement show in the exit status, which the callers assert to
    // be 0.
    return tlytest::runProgram(QStringLiteral("psql"), {url, QStringLiteral("-At"), QStringLiteral("-v"),
                                                        QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-c"), sql},
                               rc);
}

} // namespace

TEST(PgEngine, EveryCommonColumnTypeGivesItsFieldType)
{
    TLY_REQUIRE_SERVER("PG");
    auto connection = CreateSQLConnection(QStringLiteral("PG"), serverParams("PG"));
    dropQuietly(*connection, QStringLiteral("tly_types"));
    connection->Execute({QStringLiteral(
                             "create table tly_types (c_small smallint, c_int integer, c_big bigint, "
                             "c_num numeric(10,2), c_wide numeric(20,6), c_free numeric, c_real real, "
                             "c_double double precision, c_char char(5), c_varchar varchar(30), c_text text, "
                             "c_date date, c_time time, c_ts timestamp, c_tstz timestamptz, c_bool boolean, "
                             "c_bytea bytea)"),
                         {}});
    // The first number is the declared length for character columns, 5 for char(5), but the scale
    // for numeric ones: numeric(10,2) gives 2, 10, 2. The wider numeric(20,6) and the numeric
    // without a precision come as ftFMTBcd instead of ftBCD.
    const ExpectedField expected[] = {
        {"c_small", ftSmallint, 0, 0, 0},   {"c_int", ftInteger, 0, 0, 0},
        {"c_big", ftLargeint, 0, 0, 0},     {"c_num", ftBCD, 2, 10, 2},
        {"c_wide", ftFMTBcd, 6, 20, 6},     {"c_free", ftFMTBcd, 0, 0, 0},
        {"c_real", ftSingle, 0, 0, 0},      {"c_double", ftFloat, 0, 0, 0},
        {"c_char", ftFixedWideChar, 5, 0, 0}, {"c_varchar", ftWideString, 30, 0, 0},
        {"c_text", ftWideMemo, 0, 0, 0},    {"c_date", ftDate, 0, 0, 0},
        {"c_time", ftTime, 0, 0, 0},        {"c_ts", ftDateTime, 0, 0, 0},
        {"c_tstz", ftTimeStamp, 0, 0, 0},   {"c_bool", ftBoolean, 0, 0, 0},
        {"c_bytea", ftBlob, 0, 0, 0},
    };
    expectFieldDefs(*connection, QStringLiteral("tly_types"), expected);

    // Lengths, precisions and scales as the server's own catalogue states them.
    int rc = -1;
    // A numeric column has no character length and a character column no precision; coalesce turns
    // those nulls into 0, hence c_num|0|10|2 and c_char|5|0|0. Ordering by ordinal_position keeps
    // the rows in the order of the create statement.
    const QString catalogue = psql(QStringLiteral("select column_name, coalesce(character_maximum_length, 0), "
                                                  "coalesce(numeric_precision, 0), coalesce(numeric_scale, 0) "
                                                  "from information_schema.columns where table_name = 'tly_types' "
                                                  "and column_name in ('c_num', 'c_wide', 'c_char', 'c_varchar') "
                                                  "order by ordinal_position"),
                                   &rc);
    ASSERT_EQ(rc, 0);
    // Without trimming, the newline after the last row would add an empty entry to the list.
    EXPECT_EQ(catalogue.trimmed().split(u'\n'),
              (QStringList{QStringLiteral("c_num|0|10|2"), QStringLiteral("c_wide|0|20|6"),
                           QStringLiteral("c_char|5|0|0"), QStringLiteral("c_varchar|30|0|0")}));
}

TEST(PgEngine, PictureStoredWithPsqlReadsBackByteForByte)
{
    TLY_REQUIRE_SERVER("PG");
    QTemporaryDir dir;
    const QByteArray png = picture(dir);
    ASSERT_FALSE(png.isEmpty()) << "ImageMagick's convert made no picture";
    auto connection = CreateSQLConnection(QStringLiteral("PG"), serverParams("PG"));
    dropQuietly(*connection, QStringLiteral("tly_pic"));
    int rc = -1;
    // Hex digits need no quoting inside the SQL literal, and decode turns them back into the bytes
    // on the server.
    psql(QStringLiteral("create table tly_pic (id integer, pic bytea); "
                        "insert into tly_pic values (1, decode('%1', 'hex'))")
             .arg(QString::fromLatin1(png.toHex())),
         &rc);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(blobThroughStream(*connection, QStringLiteral("select pic from tly_pic where id = 1")), png);
}
