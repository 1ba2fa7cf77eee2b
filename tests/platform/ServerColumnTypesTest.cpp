// How each server's column types come out as field types: one table of named cases
// over the servers that the test command starts (and SQLite's own files), each with a
// value that the server stores and the dataset reads back. Beside it, what the
// servers' own programs say: PostgreSQL's catalogue, and pictures stored by the clients.

#include "EngineTestSupport.h"

#include "platform/rtl/rtlFormatSettings.h"
#include "platform/rtl/rtlStreams.h"

#include <QFile>
#include <QTemporaryDir>
#include <ostream>
#include <vector>

using namespace rtl;
using namespace enginetest;

namespace {

// The value picks the table rows, the connection, the display name and the settings prefix of a
// server, so one parameterised test can run unchanged over all five. A new value needs a branch in
// serverName, serverKind and connectTo, whose results after the switch are an empty name, an empty
// kind and a null connection. It also needs a place in the list that instantiates
// ServerColumnTypes.
enum class Server { PostgreSQL, MariaDB, Firebird, SQLite, ODBC };

// A row is used from both ends: declared and literal are pasted into the SQL that createTypesTable
// runs, and the other values are what the test expects back. A row's place among the rows of its
// server decides its column name, so rows can be added or moved without renaming anything.
struct ColumnCase {
    const char* name;
    Server server;
    const char* declared;   // the column's type as the server's DDL writes it
    TFieldType type;
    // For character types size is the length in characters, and for ftBCD and ftFMTBcd it repeats
    // the scale: numeric(20,6) is 6, 20, 6. A type with nothing to state has 0 in all three, as
    // has PostgreSQL's numeric without precision.
    int size, precision, scale;
    // The text goes into the insert statement as it stands, so quotes and prefixes such as X'...'
    // belong to it.
    const char* literal;    // a value as the server's SQL writes it
    // The hex digits are in lower case, because readBack makes them with toHex and the comparison
    // is exact.
    const char* readBack;   // what the field gives: its text, or a binary field's bytes in hex
};

// Texts read with the default settings: "." for decimals, ISO dates, 24-hour times.
const ColumnCase columnCases[] = {
    {"PostgreSQL smallint", Server::PostgreSQL, "smallint", ftSmallint, 0, 0, 0, "-32768", "-32768"},
    {"PostgreSQL integer", Server::PostgreSQL, "integer", ftInteger, 0, 0, 0, "2147483647", "2147483647"},
    {"PostgreSQL bigint beyond a double's digits", Server::PostgreSQL, "bigint", ftLargeint, 0, 0, 0,
     "9007199254740993", "9007199254740993"},
    {"PostgreSQL numeric(10,2) is BCD", Server::PostgreSQL, "numeric(10,2)", ftBCD, 2, 10, 2, "12345678.91",
     "12345678.91"},
    {"PostgreSQL numeric(20,6) is FMTBcd", Server::PostgreSQL, "numeric(20,6)", ftFMTBcd, 6, 20, 6,
     "12345678.123456", "12345678.123456"},
    {"PostgreSQL numeric without precision", Server::PostgreSQL, "numeric", ftFMTBcd, 0, 0, 0, "1.5", "1.5"},
    {"PostgreSQL real", Server::PostgreSQL, "real", ftSingle, 0, 0, 0, "1.25", "1.25"},
    {"PostgreSQL real at minus infinity", Server::PostgreSQL, "real", ftSingle, 0, 0, 0, "'-Infinity'", "-INF"},
    {"PostgreSQL double precision at infinity", Server::PostgreSQL, "double precision", ftFloat, 0, 0, 0,
     "'Infinity'", "INF"},
    {"PostgreSQL double precision not a number", Server::PostgreSQL, "double precision", ftFloat, 0, 0, 0, "'NaN'",
     "NAN"},
    {"PostgreSQL double precision", Server::PostgreSQL, "double precision", ftFloat, 0, 0, 0, "0.1", "0.1"},
    {"PostgreSQL char(5) keeps its padding", Server::PostgreSQL, "char(5)", ftFixedWideChar, 5, 0, 0, "'ab'",
     "ab   "},
    {"PostgreSQL varchar(30)", Server::PostgreSQL, "varchar(30)", ftWideString, 30, 0, 0, "'caf\u00e9 \u20ac'",
     "caf\u00e9 \u20ac"},
    {"PostgreSQL text", Server::PostgreSQL, "text", ftWideMemo, 0, 0, 0, "'two\nlines'", "two\nlines"},
    {"PostgreSQL date", Server::PostgreSQL, "date", ftDate, 0, 0, 0, "'2024-02-29'", "2024-02-29"},
    {"PostgreSQL time", Server::PostgreSQL, "time", ftTime, 0, 0, 0, "'23:59:58'", "23:59:58"},
    {"PostgreSQL timestamp", Server::PostgreSQL, "timestamp", ftDateTime, 0, 0, 0, "'2024-02-29 23:59:58'",
     "2024-02-29 23:59:58"},
    {"PostgreSQL timestamptz in the session's zone", Server::PostgreSQL, "timestamptz", ftTimeStamp, 0, 0, 0,
     "'2024-02-29 23:59:58'", "2024-02-29 23:59:58"},
    {"PostgreSQL boolean", Server::PostgreSQL, "boolean", ftBoolean, 0, 0, 0, "true", "True"},
    {"PostgreSQL bytea", Server::PostgreSQL, "bytea", ftBlob, 0, 0, 0, "'\\x0001ff'", "0001ff"},

    {"MariaDB tinyint", Server::MariaDB, "tinyint", ftShortint, 0, 0, 0, "-128", "-128"},
    {"MariaDB smallint", Server::MariaDB, "smallint", ftSmallint, 0, 0, 0, "-32768", "-32768"},
    {"MariaDB mediumint", Server::MariaDB, "mediumint", ftInteger, 0, 0, 0, "8388607", "8388607"},
    {"MariaDB int", Server::MariaDB, "int", ftInteger, 0, 0, 0, "2147483647", "2147483647"},
    {"MariaDB bigint beyond a double's digits", Server::MariaDB, "bigint", ftLargeint, 0, 0, 0, "9007199254740993",
     "9007199254740993"},
    {"MariaDB decimal(10,2) is BCD", Server::MariaDB, "decimal(10,2)", ftBCD, 2, 10, 2, "12345678.91",
     "12345678.91"},
    {"MariaDB decimal(20,6) is FMTBcd", Server::MariaDB, "decimal(20,6)", ftFMTBcd, 6, 20, 6, "12345678.123456",
     "12345678.123456"},
    {"MariaDB float", Server::MariaDB, "float", ftSingle, 0, 0, 0, "1.25", "1.25"},
    {"MariaDB double", Server::MariaDB, "double", ftFloat, 0, 0, 0, "0.1", "0.1"},
    {"MariaDB char(5)", Server::MariaDB, "char(5)", ftFixedWideChar, 5, 0, 0, "'ab'", "ab"},
    {"MariaDB varchar(30)", Server::MariaDB, "varchar(30)", ftWideString, 30, 0, 0, "'caf\u00e9 \u20ac'",
     "caf\u00e9 \u20ac"},
    {"MariaDB text", Server::MariaDB, "text", ftWideMemo, 0, 0, 0, "'two\nlines'", "two\nlines"},
    {"MariaDB date", Server::MariaDB, "date", ftDate, 0, 0, 0, "'2024-02-29'", "2024-02-29"},
    {"MariaDB time", Server::MariaDB, "time", ftTime, 0, 0, 0, "'23:59:58'", "23:59:58"},
    {"MariaDB datetime", Server::MariaDB, "datetime", ftDateTime, 0, 0, 0, "'2024-02-29 23:59:58'",
     "2024-02-29 23:59:58"},
    {"MariaDB timestamp", Server::MariaDB, "timestamp null", ftTimeStamp, 0, 0, 0, "'2024-02-29 23:59:58'",
     "2024-02-29 23:59:58"},
    {"MariaDB boolean", Server::MariaDB, "boolean", ftBoolean, 0, 0, 0, "true", "True"},
    {"MariaDB blob", Server::MariaDB, "blob", ftBlob, 0, 0, 0, "X'0001ff'", "0001ff"},
    {"MariaDB longblob", Server::MariaDB, "longblob", ftBlob, 0, 0, 0, "X'ff00'", "ff00"},

    // Firebird keeps numeric(p,s) in the integer of the next width: its precision is
    // that integer's digit count.
    {"Firebird smallint", Server::Firebird, "smallint", ftSmallint, 0, 0, 0, "-32768", "-32768"},
    {"Firebird integer", Server::Firebird, "integer", ftInteger, 0, 0, 0, "2147483647", "2147483647"},
    {"Firebird bigint beyond a double's digits", Server::Firebird, "bigint", ftLargeint, 0, 0, 0,
     "9007199254740993", "9007199254740993"},
    {"Firebird numeric(4,2) in a smallint", Server::Firebird, "numeric(4,2)", ftBCD, 2, 4, 2, "12.34", "12.34"},
    {"Firebird numeric(10,2) in a bigint", Server::Firebird, "numeric(10,2)", ftBCD, 2, 18, 2, "12345678.91",
     "12345678.91"},
    {"Firebird numeric(18,6) is FMTBcd", Server::Firebird, "numeric(18,6)", ftFMTBcd, 6, 18, 6, "12345678.123456",
     "12345678.123456"},
    {"Firebird float", Server::Firebird, "float", ftSingle, 0, 0, 0, "1.25", "1.25"},
    {"Firebird double precision", Server::Firebird, "double precision", ftFloat, 0, 0, 0, "0.1", "0.1"},
    {"Firebird char(5) keeps its padding", Server::Firebird, "char(5)", ftFixedWideChar, 5, 0, 0, "'ab'", "ab   "},
    {"Firebird char(4) of characters wider than a byte", Server::Firebird, "char(4)", ftFixedWideChar, 4, 0, 0,
     "'\u20ac\u00e9\u20ac'", "\u20ac\u00e9\u20ac "},
    {"Firebird varchar(30)", Server::Firebird, "varchar(30)", ftWideString, 30, 0, 0, "'caf\u00e9 \u20ac'",
     "caf\u00e9 \u20ac"},
    {"Firebird date", Server::Firebird, "date", ftDate, 0, 0, 0, "'2024-02-29'", "2024-02-29"},
    {"Firebird time", Server::Firebird, "time", ftTime, 0, 0, 0, "'23:59:58'", "23:59:58"},
    {"Firebird timestamp", Server::Firebird, "timestamp", ftDateTime, 0, 0, 0, "'2024-02-29 23:59:58'",
     "2024-02-29 23:59:58"},
    {"Firebird boolean", Server::Firebird, "boolean", ftBoolean, 0, 0, 0, "true", "True"},
    {"Firebird blob", Server::Firebird, "blob", ftBlob, 0, 0, 0, "x'0001ff'", "0001ff"},

    {"SQLite smallint", Server::SQLite, "smallint", ftSmallint, 0, 0, 0, "-32768", "-32768"},
    {"SQLite integer", Server::SQLite, "integer", ftInteger, 0, 0, 0, "2147483647", "2147483647"},
    {"SQLite bigint beyond a double's digits", Server::SQLite, "bigint", ftLargeint, 0, 0, 0, "9007199254740993",
     "9007199254740993"},
    {"SQLite numeric(10,2) is BCD", Server::SQLite, "numeric(10,2)", ftBCD, 2, 10, 2, "12345678.91", "12345678.91"},
    {"SQLite decimal(20,6) is FMTBcd", Server::SQLite, "decimal(20,6)", ftFMTBcd, 6, 20, 6, "12345678.123456",
     "12345678.123456"},
    {"SQLite real", Server::SQLite, "real", ftFloat, 0, 0, 0, "0.1", "0.1"},
    {"SQLite real beyond the largest double", Server::SQLite, "real", ftFloat, 0, 0, 0, "1e999", "INF"},
    {"SQLite real below the smallest double", Server::SQLite, "real", ftFloat, 0, 0, 0, "-1e999", "-INF"},
    {"SQLite char(5)", Server::SQLite, "char(5)", ftFixedWideChar, 5, 0, 0, "'ab'", "ab"},
    {"SQLite varchar(30)", Server::SQLite, "varchar(30)", ftWideString, 30, 0, 0, "'caf\u00e9 \u20ac'",
     "caf\u00e9 \u20ac"},
    {"SQLite text", Server::SQLite, "text", ftWideMemo, 0, 0, 0, "'two\nlines'", "two\nlines"},
    {"SQLite date", Server::SQLite, "date", ftDate, 0, 0, 0, "'2024-02-29'", "2024-02-29"},
    {"SQLite time", Server::SQLite, "time", ftTime, 0, 0, 0, "'23:59:58'", "23:59:58"},
    {"SQLite datetime", Server::SQLite, "datetime", ftDateTime, 0, 0, 0, "'2024-02-29 23:59:58'",
     "2024-02-29 23:59:58"},
    {"SQLite timestamp", Server::SQLite, "timestamp", ftTimeStamp, 0, 0, 0, "'2024-02-29 23:59:58'",
     "2024-02-29 23:59:58"},
    {"SQLite boolean", Server::SQLite, "boolean", ftBoolean, 0, 0, 0, "1", "True"},
    {"SQLite blob", Server::SQLite, "blob", ftBlob, 0, 0, 0, "x'0001ff'", "0001ff"},

    {"ODBC integer through the SQLite driver", Server::ODBC, "integer", ftInteger, 0, 0, 0, "2147483647",
     "2147483647"},
    {"ODBC bigint through the SQLite driver", Server::ODBC, "bigint", ftLargeint, 0, 0, 0, "9007199254740993",
     "9007199254740993"},
    // The SQLite ODBC driver reports numeric columns as SQL_DOUBLE.
    {"ODBC numeric(10,2) through the SQLite driver is a double", Server::ODBC, "numeric(10,2)", ftFloat, 0, 0, 0,
     "1.25", "1.25"},
    {"ODBC varchar(30) through the SQLite driver", Server::ODBC, "varchar(30)", ftWideString, 30, 0, 0,
     "'caf\u00e9 \u20ac'", "caf\u00e9 \u20ac"},
    {"ODBC text through the SQLite driver", Server::ODBC, "text", ftWideMemo, 0, 0, 0, "'two\nlines'",
     "two\nlines"},
    {"ODBC date through the SQLite driver", Server::ODBC, "date", ftDate, 0, 0, 0, "'2024-02-29'", "2024-02-29"},
    {"ODBC timestamp through the SQLite driver", Server::ODBC, "timestamp", ftDateTime, 0, 0, 0,
     "'2024-02-29 23:59:58'", "2024-02-29 23:59:58"},
    // The SQLite ODBC driver reports a blob column as SQL_BINARY of 255 bytes; longer
    // values still read back whole.
    {"ODBC blob through the SQLite driver is bytes", Server::ODBC, "blob", ftBytes, 255, 0, 0, "x'0001ff'", "0001ff"},
};

// The result is shown in messages and also ends the names of the parameterised tests, where
// GoogleTest accepts only letters, digits and underscores. A name with a space or a hyphen would
// break the instantiations below.
QString serverName(Server server)
{
    // There is no default branch, so a compiler that checks switches over enums can point out a
    // value that was forgotten here.
    switch (server) {
    case Server::PostgreSQL: return QStringLiteral("PostgreSQL");
    case Server::MariaDB: return QStringLiteral("MariaDB");
    case Server::Firebird: return QStringLiteral("Firebird");
    case Server::SQLite: return QStringLiteral("SQLite");
    case Server::ODBC: return QStringLiteral("ODBC");
    }
    return {};
}

// The server's name where a test's parameter is shown.
void PrintTo(Server server, std::ostream* os)
{
    *os << serverName(server).toStdString();
}

// The test command's kind of the server ("PG"); empty for SQLite, which needs none.
QString serverKind(Server server)
{
    // The kind is the prefix under which the test settings are looked up, and it differs from the
    // driver name that connectTo passes on: MariaDB is "MY" here and "MySQL" there.
    switch (server) {
    case Server::PostgreSQL: return QStringLiteral("PG");
    case Server::MariaDB: return QStringLiteral("MY");
    case Server::Firebird: return QStringLiteral("FB");
    case Server::ODBC: return QStringLiteral("ODBC");
    // The column test takes an empty kind as the sign that no server has to be asked for.
    case Server::SQLite: return {};
    }
    return {};
}

// A connection to the server; SQLite's database is a file in dir.
std::unique_ptr<TSQLConnection> connectTo(Server server, const QTemporaryDir& dir)
{
    // Only the SQLite branch uses dir. Its database lives in that directory, so the caller must
    // keep dir alive for as long as the connection.
    switch (server) {
    case Server::PostgreSQL: return CreateSQLConnection(QStringLiteral("PG"), serverParams("PG"));
    case Server::MariaDB: return CreateSQLConnection(QStringLiteral("MySQL"), serverParams("MY"));
    case Server::Firebird: return CreateSQLConnection(QStringLiteral("FB"), firebirdParams());
    case Server::SQLite: {
        // Opening never creates a database: the empty file is one.
        const QString file = dir.filePath(QStringLiteral("t.db"));
        // The temporary QFile is closed by its destructor at the end of this statement, so the
        // empty file is no longer held open here when the connection is made on it.
        QFile(file).open(QIODevice::WriteOnly);
        return CreateSQLConnection(QStringLiteral("SQLite"), file);
    }
    // The setting is handed over whole as the connection's parameters, where the other servers
    // have theirs put together by a helper.
    case Server::ODBC: return CreateSQLConnection(QStringLiteral("ODBC"), setting("ODBC", "DATABASE"));
    }
    return {};
}

// The pointers lead into the constant table, which lives as long as the program, so the result can
// be kept freely. Table order is preserved, and the callers depend on it: index i stands for the
// same column in the created table, in the field definitions and in the expected values.
std::vector<const ColumnCase*> casesOf(Server server)
{
    std::vector<const ColumnCase*> cases;
    for (const ColumnCase& c : columnCases)
        if (c.server == server)
            cases.push_back(&c);
    return cases;
}

// Indexes count from 0 and names from 1, so index 0 gives "c1". Generated names keep clear of
// reserved words and need no quoting in any of the servers' SQL.
QString columnName(size_t index)
{
    return QStringLiteral("c%1").arg(index + 1);
}

// A table with a column per case of the server ("c1", "c2"...) and one row of their values.
void createTypesTable(TSQLConnection& connection, const std::vector<const ColumnCase*>& cases)
{
    // The tests leave their table behind, so one from an earlier run, or from the other test that
    // uses this name, has to go before the create statement can succeed.
    dropQuietly(connection, QStringLiteral("tly_types"));
    QStringList columns, values;
    // Both lists grow in the same step, so the column and the value at one position belong to the
    // same case. For PostgreSQL's first case they receive "c1 smallint" and "-32768".
    for (size_t i = 0; i < cases.size(); ++i) {
        columns << columnName(i) + u' ' + QString::fromUtf8(cases[i]->declared);
        values << QString::fromUtf8(cases[i]->literal);
    }
    // The table is created and filled by two separate calls. The insert names no columns, so it
    // relies on the values standing in the order in which the columns were declared.
    connection.Execute({QStringLiteral("create table tly_types (%1)").arg(columns.join(QStringLiteral(", "))), {}});
    connection.Execute(
        {QStringLiteral("insert into tly_types values (%1)").arg(values.join(QStringLiteral(", "))), {}});
}

// The form is chosen by how the field's type stores its value, not by the server. Blob and bytes
// fields would not compare well as text, so they become hex: the bytes 00, 01 and FF give
// "0001ff". Other fields give their own text, which depends on the format settings in force, so
// the caller sets these first.
QString readBack(const TField& field)
{
    if (StorageOf(field.DataType()) == TValueStorage::Bytes)
        return QString::fromLatin1(field.AsBytes().toHex());
    return field.AsString();
}

// These are the two types whose size in the table is a length that PostgreSQL's catalogue also
// states. ftWideMemo is left out because its size is 0, and the BCD types because their size
// repeats the scale.
bool isCharacterType(TFieldType type)
{
    return type == ftFixedWideChar || type == ftWideString;
}

// Runs SQL in the server's own client program (psql, mariadb) over TCP with the
// test login, and returns its output; exitCode receives its status.
QString runClient(Server server, const QString& sql, int* exitCode)
{
    // The whole login travels in one connection URL, filled in a single arg call, so a % sign
    // within a setting is not taken for a further placeholder.
    if (server == Server::PostgreSQL) {
        const QString url = QStringLiteral("postgresql://%1:%2@127.0.0.1:%3/%4")
                                .arg(setting("PG", "USER"), setting("PG", "PASSWORD"), setting("PG", "PORT"),
                                     setting("PG", "DATABASE"));
        // -A and -t reduce the output to bare rows with "|" between the fields, which is the form
        // the catalogue test compares. ON_ERROR_STOP makes psql end with a nonzero status when the
        // SQL fails, and the callers test that status.
        return tlytest::runProgram(QStringLiteral("psql"),
                                   {url, QStringLiteral("-At"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                                    QStringLiteral("-c"), sql},
                                   exitCode);
    }
    // Every server other than PostgreSQL ends up here, so callers may pass only PostgreSQL or
    // MariaDB. The password has to be joined to -p without a space, since the client would
    // otherwise ask for one and take the next word as the database. The numeric address matters
    // too: with "localhost" the client would use a local socket instead of TCP.
    return tlytest::runProgram(QStringLiteral("mariadb"),
                               {QStringLiteral("-h127.0.0.1"), QStringLiteral("-P") + setting("MY", "PORT"),
                                QStringLiteral("-u") + setting("MY", "USER"),
                                QStringLiteral("-p") + setting("MY", "PASSWORD"), setting("MY", "DATABASE"),
                                QStringLiteral("-e"), sql},
                               exitCode);
}

// A 20 x 20 red PNG written by ImageMagick; empty when convert is missing.
QByteArray picture(const QTemporaryDir& dir)
{
    // The directory belongs to the calling test, which removes the file together with it.
    const QString path = dir.filePath(QStringLiteral("red.png"));
    // The status starts as a failure, so only a run that reports 0 counts as a success.
    int rc = -1;
    tlytest::runProgram(QStringLiteral("convert"), {QStringLiteral("-size"), QStringLiteral("20x20"),
                                                    QStringLiteral("xc:red"), QStringLiteral("png:") + path},
                        &rc);
    QFile f(path);
    // The status is tested first, so a file left half written by a failed convert is never read.
    if (rc != 0 || !f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// The blob of the only row of SQL, read through the dataset's blob stream.
QByteArray blobThroughStream(TSQLConnection& connection, const QString& sql)
{
    // The data set is declared before the stream, so the stream is destroyed first and never
    // outlives the field it was made from.
    TDataSet data;
    data.SetConnection(&connection);
    data.SetSQL(sql);
    data.Open();
    // This is an EXPECT because GoogleTest's ASSERT macros return without a value and so cannot be
    // used in a function that returns one. A wrong count is recorded and the reading goes on.
    EXPECT_EQ(data.RecordCount(), 1);
    // The stream is made from the first field, so the SQL must select the blob as its first
    // column.
    auto stream = data.CreateBlobStream(*data.Fields(0));
    // The buffer gets its full length before the read, because ReadBuffer writes into memory that
    // must already be there. A blob of no bytes gives an empty array.
    QByteArray bytes(static_cast<qsizetype>(stream->Size()), '\0');
    stream->ReadBuffer(bytes.data(), static_cast<qint64>(bytes.size()));
    return bytes;
}

// A case joins a column type to the way its server writes binary data in SQL, since the picture is
// sent as text through a client program.
struct PictureCase {
    Server server;
    const char* column;    // the binary column type
    // The placeholder is filled only when the test runs, once the picture has been made: a picture
    // starting with 89504e47 gives X'89504e47...' for MariaDB.
    const char* literal;   // the hex text %1 as a binary value of the server's SQL
};

// Only servers whose client program runClient can start may stand here. The tests are named after
// the server alone, so each server can have one row.
const PictureCase pictureCases[] = {
    {Server::PostgreSQL, "bytea", "decode('%1', 'hex')"},
    {Server::MariaDB, "longblob", "X'%1'"},
};

// GoogleTest finds this function through the namespace of its argument, so it has to stay beside
// PictureCase. Without it a failing test would show the parameter as raw bytes.
void PrintTo(const PictureCase& c, std::ostream* os)
{
    *os << serverName(c.server).toStdString() << ' ' << c.column;
}

// The fixture holds no state. It exists to give the test its parameter type, and each test body
// makes its own connection and directory.
class ServerColumnTypes : public ::testing::TestWithParam<Server> {};
// This is a separate fixture because its parameter is a whole PictureCase, while the column test
// needs just the server and looks up its rows itself.
class ServerPictures : public ::testing::TestWithParam<PictureCase> {};

} // namespace

// The types are checked twice, first as the prepared definitions state them and then on the fields
// of the opened data set, so a difference between the two ways of describing a column shows up.
// All cases of a server share one table and one row, and SCOPED_TRACE names the case that failed.
TEST_P(ServerColumnTypes, DeclaredTypesGiveTheirFieldTypesAndValuesReadBack)
{
    const Server server = GetParam();
    // SQLite has an empty kind and works on a file of its own, so its tests run even when no
    // server is there.
    if (!serverKind(server).isEmpty())
        TLY_REQUIRE_SERVER(serverKind(server));
    const std::vector<const ColumnCase*> cases = casesOf(server);
    // Locals are destroyed in reverse order, so the directory declared here is removed only after
    // the connection to the SQLite file in it is gone.
    QTemporaryDir dir;
    auto connection = connectTo(server, dir);
    createTypesTable(*connection, cases);

    // The definitions as the statement describes them, before any row is read.
    TDataSet data;
    // The data set keeps a pointer to a connection that it does not own, so the connection is
    // declared earlier and outlives it.
    data.SetConnection(connection.get());
    data.SetSQL(QStringLiteral("select * from tly_types"));
    data.FieldDefs().Update();
    // The loops below index the definitions by case number, so a wrong count has to end the test
    // here rather than let them run past the end.
    ASSERT_EQ(data.FieldDefs().Count(), static_cast<int>(cases.size()));
    for (size_t i = 0; i < cases.size(); ++i) {
        const ColumnCase& c = *cases[i];
        const TFieldDef& def = data.FieldDefs().Items(static_cast<int>(i));
        SCOPED_TRACE(c.name);
        // Firebird turns unquoted names into upper case, so its "c1" comes back as "C1". Lowering
        // the name lets one expectation serve all servers.
        EXPECT_EQ(def.Name.toLower(), columnName(i));
        EXPECT_EQ(def.DataType, c.type);
        EXPECT_EQ(def.Size, c.size);
        EXPECT_EQ(def.Precision, c.precision);
        EXPECT_EQ(def.Scale, c.scale);
    }

    // The expected texts assume the default separators and date formats, so these must be in force
    // before readBack asks a field for its text. The object holds them until the end of the test.
    ScopedFormatSettings settings(DefaultFormatSettings());
    data.Open();
    // Without a row there would be no values to compare, so the test ends here instead of
    // reporting every column.
    ASSERT_EQ(data.RecordCount(), 1);
    for (size_t i = 0; i < cases.size(); ++i) {
        const ColumnCase& c = *cases[i];
        const TField& field = *data.Fields(static_cast<int>(i));
        SCOPED_TRACE(c.name);
        EXPECT_EQ(field.DataType(), c.type);
        EXPECT_EQ(readBack(field), QString::fromUtf8(c.readBack));
    }
}

// The list is written out by hand, so rows in columnCases for a server that is not named here
// would never be run.
INSTANTIATE_TEST_SUITE_P(Servers, ServerColumnTypes,
                         ::testing::Values(Server::PostgreSQL, Server::MariaDB, Server::Firebird, Server::SQLite,
                                           Server::ODBC),
                         [](const ::testing::TestParamInfo<Server>& info) {
                             return serverName(info.param).toStdString();
                         });

// The lengths, precisions and scales that the table expects for PostgreSQL's sized
// types are the ones the server's own catalogue states.
TEST(PostgreSQLCatalogue, StatesTheLengthsPrecisionsAndScalesOfTheSizedTypes)
{
    TLY_REQUIRE_SERVER("PG");
    // The same rows and the same table builder serve as in the column test, so the column numbers
    // agree with the positions in the table: numeric(10,2) is PostgreSQL's fourth row and becomes
    // c4.
    const std::vector<const ColumnCase*> cases = casesOf(Server::PostgreSQL);
    QTemporaryDir dir;
    auto connection = connectTo(Server::PostgreSQL, dir);
    createTypesTable(*connection, cases);
    QStringList columns, expected;
    for (size_t i = 0; i < cases.size(); ++i) {
        const ColumnCase& c = *cases[i];
        // A parenthesis in the declaration marks a sized type. The others must stay out, because
        // the catalogue also states a precision for plain numbers, such as 16 for smallint, where
        // the table has 0.
        if (!QByteArray(c.declared).contains('('))
            continue;
        // The name is put in quotes because it becomes a string in the query's "in" list, not an
        // identifier.
        columns << u'\'' + columnName(i) + u'\'';
        // Each line copies the form of psql's output. For numeric(10,2) it is "c4|0|10|2", with 0
        // for the length since that case's size of 2 is its scale, and for char(5) it is
        // "c12|5|0|0".
        expected << QStringLiteral("%1|%2|%3|%4")
                        .arg(columnName(i))
                        .arg(isCharacterType(c.type) ? c.size : 0)
                        .arg(c.precision)
                        .arg(c.scale);
    }
    // The four are numeric(10,2), numeric(20,6), char(5) and varchar(30). The count keeps the test
    // from passing on an empty list, and it has to change when a sized PostgreSQL row is added or
    // removed.
    ASSERT_EQ(expected.size(), 4);
    int rc = -1;
    // The catalogue holds null where a property does not apply to a type, and coalesce turns it
    // into the 0 that the table uses. Sorting by ordinal_position brings the rows into the order
    // of the expected lines, which are compared as a list.
    const QString catalogue =
        runClient(Server::PostgreSQL,
                  QStringLiteral("select column_name, coalesce(character_maximum_length, 0), "
                                 "coalesce(numeric_precision, 0), coalesce(numeric_scale, 0) "
                                 "from information_schema.columns where table_name = 'tly_types' "
                                 "and column_name in (%1) order by ordinal_position")
                      .arg(columns.join(QStringLiteral(", "))),
                  &rc);
    ASSERT_EQ(rc, 0);
    // Trimming removes the line break after the last row, which split would otherwise turn into an
    // extra empty line.
    EXPECT_EQ(catalogue.trimmed().split(u'\n'), expected);
}

// The picture is written by a program that shares no code with the data set and is read back
// through the blob stream, so a mistake in the reading cannot be hidden by a matching mistake in
// the writing.
TEST_P(ServerPictures, StoredWithTheServersClientReadsBackByteForByte)
{
    const PictureCase& c = GetParam();
    TLY_REQUIRE_SERVER(serverKind(c.server));
    QTemporaryDir dir;
    const QByteArray png = picture(dir);
    // An empty picture would compare equal to an empty blob and prove nothing, so the test needs
    // real bytes before it goes on.
    ASSERT_FALSE(png.isEmpty()) << "ImageMagick's convert made no picture";
    auto connection = connectTo(c.server, dir);
    // The old table is dropped through the test's own connection, before the client creates the
    // new one in a session of its own.
    dropQuietly(*connection, QStringLiteral("tly_pic"));
    int rc = -1;
    // The SQL is filled in two steps: the inner arg puts the hex digits into the literal, and the
    // outer one then puts the column type and the finished literal into the statements.
    runClient(c.server,
              QStringLiteral("create table tly_pic (id integer, pic %1); insert into tly_pic values (1, %2)")
                  .arg(QString::fromLatin1(c.column),
                       QString::fromLatin1(c.literal).arg(QString::fromLatin1(png.toHex()))),
              &rc);
    // If the client failed there may be no table to select from, so the read below is reached only
    // after a status of 0.
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(blobThroughStream(*connection, QStringLiteral("select pic from tly_pic where id = 1")), png);
}

// The cases come straight from the array, so a new row there is run without a change here.
INSTANTIATE_TEST_SUITE_P(Servers, ServerPictures, ::testing::ValuesIn(pictureCases),
                         [](const ::testing::TestParamInfo<PictureCase>& info) {
                             // GoogleTest refuses two equal names within one instantiation, so a
                             // second row for the same server would need its column in the name as
                             // well.
                             return serverName(info.param.server).toStdString();
                         });
