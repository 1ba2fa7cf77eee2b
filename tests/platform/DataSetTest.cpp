/*
 * Checks dataset behaviour, SQLite type mapping, SQL date parsing and row buffers, with the
 * sqlite3 program as a second opinion. The fixture lets sqlite3 build a five-row table and then
 * points a dataset at the same file, so filtered and sorted ids can be compared with those of a
 * plain WHERE or ORDER BY. Range errors are compared as full messages, since they must name the
 * field or parameter and the value. The remaining tests work in memory and need no database.
 */
#include "platform/data/DataSet.h"
#include "platform/data/SqliteEngine.h"
#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFormatSettings.h"
#include "platform/rtl/rtlStreams.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <limits>
#include <gtest/gtest.h>
#include <map>

using namespace rtl;

namespace {

// Walks the dataset through First and Next, so the active filter and sort decide which values come
// back and in which order. The cursor is left at the end.
QStringList column(TDataSet& data, const QString& name)
{
    QStringList out;
    for (data.First(); !data.Eof(); data.Next())
        out << data.FieldByName(name)->AsString();
    return out;
}

// The first field's text after opening, or the message of the range error that refused it.
QString openedOrRefused(TDataSet& data)
{
    // Both the opening and the read are inside the try, so it does not matter which one raises the
    // error. Other exceptions pass through and fail the test.
    try {
        data.Open();
        return data.Fields(0)->AsString();
    } catch (const ERangeError& e) {
        return e.Message();
    }
}

// A small SQLite table that both our dataset and the sqlite3 program read.
class SqliteTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("t.db"));
        int rc = -1;
        // Rows 1 and 5 share price and born, rows 1 and 4 share qty, and name, qty, born, seen and
        // ok each hold a null. The tests below thus meet sort ties and comparisons with null.
        tlytest::runProgram(QStringLiteral("sqlite3"),
                            {path, QStringLiteral(
                                       "create table t(id integer not null, name varchar(20), qty integer, price numeric(10,2), "
                                       "born date, seen datetime, ok boolean, pic blob);"
                                       "insert into t values (1,'apple',5,1.25,'2024-03-05','2024-03-05 00:00:00',1,x'0001ff');"
                                       "insert into t values (2,'banana',null,0.5,'2023-12-31','2024-03-05 09:07:00',0,null);"
                                       "insert into t values (3,'cherry',12,7,'2024-01-15',null,1,null);"
                                       "insert into t values (4,null,5,3.75,null,'2020-02-29 23:59:59',null,null);"
                                       "insert into t values (5,'apricot',7,1.25,'2024-03-05','2021-01-01 12:00:00',0,null);")},
                            &rc);
        ASSERT_EQ(rc, 0);
        connection = std::make_unique<TSQLiteConnection>(path);
        data.SetConnection(connection.get());
    }

    // The ids that sqlite3 itself returns for a WHERE / ORDER BY tail.
    QStringList sqliteIds(const QString& tail)
    {
        const QString out = tlytest::runProgram(QStringLiteral("sqlite3"), {path, QStringLiteral("select id from t ") + tail});
        return out.split(u'\n', Qt::SkipEmptyParts);
    }

    // Members are destroyed in reverse order: the dataset goes before the connection it uses, and
    // the folder with the database file goes last.
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<TSQLiteConnection> connection;
    TDataSet data;
};

} // namespace

// Being on the last record is not yet the end: Eof turns true when a Next finds no further record,
// and the cursor then stays on record 3. The following Prior goes straight to record 2, without
// stopping at 3 again. Last, by contrast, sets Eof at once.
TEST(DataSetCursor, StaysOnLastRecordAtEndAndStepsBack)
{
    TMemDataSet data;
    data.AddField(QStringLiteral("n"), ftInteger);
    for (int i = 1; i <= 3; ++i)
        data.AppendRow({i});
    data.First();
    EXPECT_TRUE(data.Bof());
    EXPECT_EQ(data.Fields(0)->AsInteger(), 1);
    data.Next();
    data.Next();
    EXPECT_FALSE(data.Eof());
    data.Next();
    EXPECT_TRUE(data.Eof());
    EXPECT_EQ(data.Fields(0)->AsInteger(), 3);  // still on the last record
    data.Prior();
    EXPECT_FALSE(data.Eof());
    EXPECT_EQ(data.Fields(0)->AsInteger(), 2);
    data.Prior();
    data.Prior();
    EXPECT_TRUE(data.Bof());
    EXPECT_EQ(data.Fields(0)->AsInteger(), 1);
    data.Last();
    EXPECT_TRUE(data.Eof());
    EXPECT_EQ(data.Fields(0)->AsInteger(), 3);
    EXPECT_EQ(data.RecordCount(), 3);
}

// With no records both ends are true together, and reading a field gives null instead of an error.
TEST(DataSetCursor, EmptyDatasetIsEofAndBof)
{
    TMemDataSet data;
    data.AddField(QStringLiteral("n"), ftInteger);
    data.First();
    EXPECT_TRUE(data.Eof());
    EXPECT_TRUE(data.Bof());
    EXPECT_TRUE(data.IsEmpty());
    EXPECT_TRUE(data.Fields(0)->IsNull());
}

TEST_F(SqliteTable, FieldTypesSizesAndTextsFollowThePlatform)
{
    ScopedFormatSettings scope;
    // The slash in ShortDateFormat stands for DateSeparator, so 2024-03-05 reads 05.03.2024. The
    // comma shows up in price as 1,25.
    FormatSettings().DecimalSeparator = u',';
    FormatSettings().DateSeparator = u'.';
    FormatSettings().ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    data.SetSQL(QStringLiteral("select * from t order by id"));
    data.Open();
    struct Case { const char* field; TFieldType type; int size; bool required; const char* first; const char* second; };
    // For a decimal, Size is the scale: numeric(10,2) gives 2, and the precision 10 is checked at
    // the end. A date and time at midnight shows the date alone, hence the shorter text for seen
    // in row 1.
    const Case cases[] = {
        {"id", ftInteger, 0, true, "1", "2"},
        {"name", ftWideString, 20, false, "apple", "banana"},
        {"qty", ftInteger, 0, false, "5", ""},
        {"price", ftBCD, 2, false, "1,25", "0,5"},
        {"born", ftDate, 0, false, "05.03.2024", "31.12.2023"},
        {"seen", ftDateTime, 0, false, "05.03.2024", "05.03.2024 09:07:00"},
        {"ok", ftBoolean, 0, false, "True", "False"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const TField* f = data.FieldByName(QString::fromLatin1(c.field));
        EXPECT_EQ(f->DataType(), c.type);
        const TFieldDef& def = data.FieldDefs().Items(f->Index());
        EXPECT_EQ(def.Size, c.size);
        EXPECT_EQ(def.Required, c.required);
        data.First();
        EXPECT_EQ(f->AsString(), QString::fromLatin1(c.first));
        data.Next();
        EXPECT_EQ(f->AsString(), QString::fromLatin1(c.second));
    }
    data.First();
    EXPECT_EQ(data.FieldByName(QStringLiteral("price"))->AsFloat(), 1.25);
    EXPECT_EQ(data.FieldByName(QStringLiteral("pic"))->AsBytes(), QByteArray("\x00\x01\xff", 3));
    auto stream = data.CreateBlobStream(*data.FieldByName(QStringLiteral("pic")));
    EXPECT_EQ(stream->Size(), 3);
    EXPECT_EQ(data.FieldDefs().Items(3).Precision, 10);
}

TEST_F(SqliteTable, FieldByNameReportsTheMissingField)
{
    data.SetSQL(QStringLiteral("select id from t"));
    data.Open();
    // Lookup ignores case and returns the same object as Fields(0), not a copy. FindField answers
    // null for an unknown name, where FieldByName raises.
    EXPECT_EQ(data.FindField(QStringLiteral("ID")), data.Fields(0));
    EXPECT_EQ(data.FindField(QStringLiteral("nope")), nullptr);
    try {
        data.FieldByName(QStringLiteral("nope"));
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Field 'nope' not found"));
    }
}

// Names are looked up once and remembered; another statement's fields answer anew.
TEST_F(SqliteTable, FieldNamesAreFoundInTheOpenStatementsFields)
{
    struct Step {
        const char* sql;
        const char* name;
        int index;
        const char* firstValue;
    };
    // The statements change so that a remembered answer would be wrong: name moves from index 1 to
    // not found, and qty goes from not found to 0, first with the value 5 and later as an alias
    // that yields apple.
    const Step steps[] = {
        {"select id, name from t", "NAME", 1, "apple"},
        {"select id, name from t", "qty", -1, nullptr},
        {"select qty, id from t", "name", -1, nullptr},
        {"select qty, id from t", "QTY", 0, "5"},
        {"select qty, id from t", "Id", 1, "1"},
        {"select name as qty from t", "qty", 0, "apple"},
    };
    // Names kept by their askers, as report labels keep theirs, asked again and again.
    std::map<std::string, QString> kept;
    for (const Step& step : steps) {
        data.Close();
        data.SetSQL(QString::fromLatin1(step.sql));
        data.Open();
        // try_emplace keeps the first string stored for a name, so the qty of the second and last
        // steps is the very same QString object, asked under different statements.
        const QString& keptName = kept.try_emplace(step.name, QString::fromLatin1(step.name)).first->second;
        for (int pass = 0; pass < 2; ++pass) {
            const QString name = QString::fromLatin1(step.name);
            EXPECT_EQ(data.FieldDefs().IndexOf(name), step.index) << step.sql << " " << step.name;
            EXPECT_EQ(data.FieldDefs().IndexOf(keptName), step.index) << step.sql << " kept " << step.name;
            TField* field = data.FindField(name);
            EXPECT_EQ(field != nullptr, step.index >= 0);
            if (field) {
                EXPECT_EQ(field->AsString(), QString::fromLatin1(step.firstValue));
            }
        }
    }
    // Many names asked once each leave the lookups right.
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(data.FieldDefs().IndexOf(QStringLiteral("none%1").arg(i)), -1);
        // The open statement has one column, the alias qty. NAME and name therefore give -1
        // although the data comes from the name column, and both spellings of qty give 0.
        for (const auto& [name, text] : kept)
            EXPECT_EQ(data.FieldDefs().IndexOf(text), text.compare(u"qty", Qt::CaseInsensitive) == 0 ? 0 : -1)
                << name;
    }
    EXPECT_EQ(data.FieldDefs().IndexOf(QStringLiteral("QTY")), 0);
}

TEST_F(SqliteTable, FieldDefsUpdateDoesNotOpen)
{
    data.SetSQL(QStringLiteral("select id, born from t"));
    data.FieldDefs().Update();
    EXPECT_FALSE(data.Active());
    ASSERT_EQ(data.FieldDefs().Count(), 2);
    EXPECT_EQ(data.FieldDefs().Items(1).DataType, ftDate);
}

TEST_F(SqliteTable, FilterGivesTheRowsOfTheSameWhere)
{
    data.SetSQL(QStringLiteral("select * from t"));
    data.Open();
    struct Case { const char* filter; const char* where; };
    // A comparison with null keeps the row out, as in SQL: qty <> 5 gives rows 3 and 5 but not row
    // 2. In "not ok = 0" the not applies to the whole comparison, so row 4, whose ok is null,
    // fails as well. The star is a wildcard of the filter; SQLite's LIKE has no such sign, so the
    // WHERE is spelled with %.
    const Case cases[] = {
        {"qty = 5", "where qty = 5"},
        {"qty <> 5", "where qty <> 5"},
        {"price >= 1.25 and qty < 10", "where price >= 1.25 and qty < 10"},
        {"name like 'ap%'", "where name like 'ap%'"},
        {"name like 'ap*'", "where name like 'ap%'"},
        {"not (name like '%an%') or qty is null", "where not (name like '%an%') or qty is null"},
        {"name is null", "where name is null"},
        {"born is not null and born > '2024-01-01'", "where born is not null and born > '2024-01-01'"},
        {"(qty = 5 or qty = 12) and not ok = 0", "where (qty = 5 or qty = 12) and not ok = 0"},
        {"[name] = 'cherry'", "where name = 'cherry'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        data.SetFilter(QString::fromLatin1(c.filter));
        data.SetFiltered(true);
        // SQL promises no order without ORDER BY; rowid order is the order of insertion here,
        // which the unsorted dataset is expected to follow.
        EXPECT_EQ(column(data, QStringLiteral("id")), sqliteIds(QString::fromLatin1(c.where) + QStringLiteral(" order by rowid")));
        data.SetFiltered(false);
    }
    // A bad filter on a filtered dataset raises and leaves the one in force.
    data.SetFilter(QStringLiteral("qty = 5"));
    data.SetFiltered(true);
    // One filter is malformed, the other names an unknown field. Neither may replace the old one:
    // the text is still qty = 5 and the count is still 2, rows 1 and 4.
    EXPECT_THROW(data.SetFilter(QStringLiteral("qty = ")), EDatabaseError);
    EXPECT_THROW(data.SetFilter(QStringLiteral("nosuch = 1")), EDatabaseError);
    EXPECT_EQ(data.Filter(), QStringLiteral("qty = 5"));
    EXPECT_EQ(data.RecordCount(), 2);
}

TEST_F(SqliteTable, SortAndIndexFieldNamesGiveTheOrderOfOrderBy)
{
    data.SetSQL(QStringLiteral("select * from t"));
    data.Open();
    struct Case { const char* sort; bool index; const char* orderBy; };
    // Nulls come first in ascending order, as SQLite sorts them: seen gives 3, 4, 5, 1, 2. The
    // second key settles ties: "price, id desc" gives 2, 5, 1, 4, 3, with rows 5 and 1 both at
    // 1.25. No case leaves a tie open, so the expected order is unique.
    const Case cases[] = {
        {"price, id desc", false, "order by price, id desc"},
        {"qty desc,name", false, "order by qty desc, name"},
        {"born;name", true, "order by born, name"},
        {"price:D;id", true, "order by price desc, id"},
        {"seen", true, "order by seen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sort);
        if (c.index)
            data.SetIndexFieldNames(QString::fromLatin1(c.sort));
        else
            data.SetSort(QString::fromLatin1(c.sort));
        EXPECT_EQ(column(data, QStringLiteral("id")), sqliteIds(QString::fromLatin1(c.orderBy)));
        // Both orders are cleared so that the next case is not sorted by a key left from this one.
        data.SetSort({});
        data.SetIndexFieldNames({});
    }
}

// SQLite keeps a REAL in a column declared INTEGER when it does not fit an Int64 or has a
// fraction (sqlite3's typeof says which): a fraction is cut off, a value beyond Int64 is
// an error naming the field and the value, never a wrapped number.
TEST_F(SqliteTable, RealsInAnIntegerColumnFitOrFailByName)
{
    struct Case {
        const char* name;
        const char* value;
        const char* storedAs;
        const char* shown;  // the field's text, or the error's message
    };
    // The largest Int64, 2^63 - 1, has no double of its own and rounds up to 2^63. A check against
    // that rounded maximum would accept 9223372036854775808.0, which must be refused. The lowest
    // Int64, -2^63, is exact and passes. Messages show at most 15 significant digits, hence
    // 9.22337203685478E18.
    const Case cases[] = {
        {"fraction cut", "3.75", "real", "3"},
        {"negative fraction cut", "-2.5", "real", "-2"},
        {"fits, stored as integer", "9.2e18", "integer", "9200000000000000000"},
        {"the lowest Int64", "-9223372036854775808.0", "real", "-9223372036854775808"},
        {"just beyond", "9223372036854775808.0", "real",
         "9.22337203685478E18 is not a valid value for field 'n'. The allowed range is -9223372036854775808 to "
         "9223372036854775807"},
        {"beyond", "9.3e18", "real",
         "9.3E18 is not a valid value for field 'n'. The allowed range is -9223372036854775808 to 9223372036854775807"},
        {"far beyond", "1e300", "real",
         "1E300 is not a valid value for field 'n'. The allowed range is -9223372036854775808 to 9223372036854775807"},
        {"far below", "-1e300", "real",
         "-1E300 is not a valid value for field 'n'. The allowed range is -9223372036854775808 to 9223372036854775807"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int rc = -1;
        const QString stored = tlytest::runProgram(
            QStringLiteral("sqlite3"),
            {path, QStringLiteral("drop table if exists r; create table r(n integer); insert into r values (%1);"
                                  "select typeof(n) from r;")
                       .arg(QString::fromLatin1(c.value))},
            &rc);
        ASSERT_EQ(rc, 0);
        // Confirms that SQLite stored the value in the form the case is about. 9.2e18 is a whole
        // number within Int64, so the column's INTEGER affinity turns it into an integer.
        EXPECT_EQ(stored.trimmed(), QString::fromLatin1(c.storedAs));
        TDataSet rows;
        rows.SetConnection(connection.get());
        rows.SetSQL(QStringLiteral("select n from r"));
        EXPECT_EQ(openedOrRefused(rows), QString::fromLatin1(c.shown));
    }
}

// A float bound to an integer parameter is rounded when it fits, else refused by name.
TEST_F(SqliteTable, FloatsForAnIntegerParameterFitOrFailByName)
{
    struct Case {
        double value;
        const char* shown;  // what the statement returns, or the error's message
    };
    // Halves go to the even neighbour: 2.5 becomes 2 and -7.5 becomes -8. A column value is cut
    // off instead, so the 3.75 read above gives 3.
    const Case cases[] = {
        {2.5, "2"},
        {-7.5, "-8"},
        {1e300, "1E300 is not a valid value for parameter 'p'. The allowed range is -9223372036854775808 to "
                "9223372036854775807"},
        {std::numeric_limits<double>::infinity(),
         "INF is not a valid value for parameter 'p'. The allowed range is -9223372036854775808 to 9223372036854775807"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        TDataSet rows;
        rows.SetConnection(connection.get());
        rows.SetSQL(QStringLiteral("select :p as v"));
        TParam& p = rows.Params().ParamByName(QStringLiteral("p"));
        p.DataType = ftLargeint;
        p.SetValue(c.value);
        EXPECT_EQ(openedOrRefused(rows), QString::fromLatin1(c.shown));
    }
}

// Rows given by the caller follow the same rule.
TEST(MemDataSet, FloatsBeyondAnIntegerFieldFailByName)
{
    TMemDataSet data;
    data.AddField(QStringLiteral("qty"), ftLargeint);
    data.AppendRow({7.9});
    try {
        // -1e19 lies below the lowest Int64, about -9.22e18. Fractions are cut as in a column, so
        // the 7.9 appended before reads 7, and that row must survive the refused one.
        data.AppendRow({-1e19});
        ADD_FAILURE() << "no error";
    } catch (const ERangeError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("-1E19 is not a valid value for field 'qty'. The allowed range is "
                                              "-9223372036854775808 to 9223372036854775807"));
    }
    data.First();
    EXPECT_EQ(data.Fields(0)->AsString(), QStringLiteral("7"));
}

TEST(SQLiteTypes, DeclaredTypesMapAsThePlatformDriver)
{
    struct Case { const char* declared; TFieldType type; int size, precision, scale; };
    // Size is the length for text types but repeats the scale for decimals. Ten digits give ftBCD,
    // twenty give ftFMTBcd. Letter case and the blank after a comma do not matter. A GUID takes 38
    // characters: 32 hex digits, 4 hyphens and 2 braces.
    const Case cases[] = {
        {"INTEGER", ftInteger, 0, 0, 0}, {"bigint", ftLargeint, 0, 0, 0}, {"SMALLINT", ftSmallint, 0, 0, 0},
        {"BOOLEAN", ftBoolean, 0, 0, 0}, {"REAL", ftFloat, 0, 0, 0}, {"NUMERIC(10,2)", ftBCD, 2, 10, 2},
        {"DECIMAL(20, 6)", ftFMTBcd, 6, 20, 6}, {"DATE", ftDate, 0, 0, 0}, {"TIME", ftTime, 0, 0, 0},
        {"DATETIME", ftDateTime, 0, 0, 0}, {"TIMESTAMP", ftTimeStamp, 0, 0, 0}, {"VARCHAR(30)", ftWideString, 30, 0, 0},
        {"CHAR(3)", ftFixedWideChar, 3, 0, 0}, {"TEXT", ftWideMemo, 0, 0, 0}, {"BLOB", ftBlob, 0, 0, 0},
        {"MONEY", ftCurrency, 0, 0, 0}, {"GUID", ftGuid, 38, 0, 0}, {"unsigned mediumint", ftLargeint, 0, 0, 0},
        {"", ftUnknown, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.declared);
        const TFieldDef def = SQLiteFieldDef(QStringLiteral("x"), QString::fromLatin1(c.declared));
        EXPECT_EQ(def.DataType, c.type);
        EXPECT_EQ(def.Size, c.size);
        EXPECT_EQ(def.Precision, c.precision);
        EXPECT_EQ(def.Scale, c.scale);
    }
}

TEST(SQLTextDates, ReadsTheSQLForms)
{
    struct Case { const char* text; bool ok; double value; };
    // Values count days, with the time as a fraction: 09:07:30 is 32850 of 86400 seconds, about
    // 0.3802. A time alone has no day part, so 23:59 is about 0.9993. The +02 offset is accepted
    // but not applied. 2024-02-30 is well formed but no calendar day, so it is refused.
    const Case cases[] = {
        {"2024-03-05", true, EncodeDate(2024, 3, 5)},
        {"2024-03-05 09:07:30", true, EncodeDate(2024, 3, 5) + EncodeTime(9, 7, 30, 0)},
        {"2024-03-05T09:07:30.250+02", true, EncodeDate(2024, 3, 5) + EncodeTime(9, 7, 30, 250)},
        {"23:59", true, EncodeTime(23, 59, 0, 0)},
        {"2024-02-30", false, 0}, {"05/03/2024", false, 0}, {"2024-03-05 25:00:00", false, 0}, {"", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double v = -1;
        EXPECT_EQ(SQLTextToDateTime(QString::fromLatin1(c.text), v), c.ok);
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value);
        }
    }
}

// Dates and times from a Qt driver are kept as the server gave them, whatever the local
// zone does: São Paulo skipped the midnight of 4 November 2018 (00:00 became 01:00),
// which a conversion through local time would move by an hour.
TEST(RowBufferValues, QtDatesAndTimesStayAsTheServerGaveThem)
{
    // Restores TZ on the early return of a failed ASSERT too. A null saved value means TZ was not
    // set at all, which differs from being set to an empty string.
    struct ZoneGuard {
        const QByteArray saved = qgetenv("TZ");
        ~ZoneGuard()
        {
            if (saved.isNull())
                qunsetenv("TZ");
            else
                qputenv("TZ", saved);
            tzset();
        }
    } zoneGuard;
    qputenv("TZ", "America/Sao_Paulo");
    tzset();
    // Without the zone's rules the skipped midnight would not be there to move anything.
    ASSERT_EQ(QDate(2018, 11, 4).startOfDay().time(), QTime(1, 0)) << "the system's time zone data is missing";
    // Day 0 is 1899-12-30. 2018-11-04 00:30 is 43408 + 30/1440, about 43408.0208; an hour's shift
    // would give 43408.0625. Before day 0 the time's fraction is subtracted, not added: 1899-12-29
    // 06:00 is -1 - 0.25 = -1.25, not -0.75.
    const struct {
        const char* name;
        TFieldType type;
        QVariant value;
        double expected;
    } cases[] = {
        {"a date whose midnight the zone skips", ftDate, QDate(2018, 11, 4), EncodeDate(2018, 11, 4)},
        {"a date of an ordinary day", ftDate, QDate(2024, 3, 5), EncodeDate(2024, 3, 5)},
        {"a time of day", ftTime, QTime(0, 30, 15, 250), EncodeTime(0, 30, 15, 250)},
        {"a date and time in the skipped hour", ftDateTime, QDateTime(QDate(2018, 11, 4), QTime(0, 30)),
         EncodeDate(2018, 11, 4) + EncodeTime(0, 30, 0, 0)},
        {"a date and time before 1899-12-30", ftDateTime, QDateTime(QDate(1899, 12, 29), QTime(6, 0)),
         EncodeDate(1899, 12, 29) - EncodeTime(6, 0, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TRowBuffer rows;
        rows.Reset({c.type}, {QStringLiteral("F")});
        rows.AppendVariant(c.value);
        rows.EndRow();
        EXPECT_DOUBLE_EQ(rows.Float(0, 0), c.expected);
    }
}
