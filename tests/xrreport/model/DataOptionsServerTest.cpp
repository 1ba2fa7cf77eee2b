// The data options on real servers: the dataset they open themselves, a sort order
// as an ORDER BY of the query (against the server's own ORDER BY through its command
// line client), a table sorted by index field names, and filters against the
// server's WHERE.

#include "xrreport/DataTestSupport.h"
#include "support/ServerClients.h"

#include "database/xrConnectDatabase.h"
#include "platform/data/DataSet.h"
#include "support/TestSupport.h"
#include "tools/xrprobe/xrreport/DataReport.h"
#include "xrreport/model/xrDataOptions.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

using datatest::messageOf;

using servertest::serverAttrs;

// One server: how to reach it through the options, and how its own client answers.
struct ServerKit {
    // checkServer looks this program up on the path first, because the expected rows come from it
    // and without it there is nothing to compare with.
    QString client;                                   // the command line client
    // open calls this on fresh attributes for each report, so one report's settings can't leak
    // into the next.
    std::function<void(TConnectionAttrs&)> attrs;     // the connection parameters
    // The cells must come in the order name, city and in the form rowsOf builds, since the two
    // lists are compared as they are. The separator the client itself prints is dealt with inside
    // each kit.
    std::function<QStringList(const QString&)> rows;  // rows of a statement, cells joined by "|"
    // It is put after an ORDER BY, in the server's own syntax, for example "limit 3" for SQLite
    // and "fetch first 3 rows only" for PostgreSQL.
    QString limit;                                    // what keeps the first three rows
};

// Two names occur twice with different cities, so a sort by name alone leaves ties and the
// direction of the second key shows: with "city desc" al gives zurich before oslo, without it oslo
// before zurich. One row has the city rome, so the filter used below keeps four of the five.
const char* const Setup[] = {
    "drop table if exists dopt_people",
    "create table dopt_people (name varchar(10), city varchar(10))",
    "insert into dopt_people values ('bob', 'rome')",
    "insert into dopt_people values ('al', 'oslo')",
    "insert into dopt_people values ('bob', 'kyiv')",
    "insert into dopt_people values ('cy', 'lima')",
    "insert into dopt_people values ('al', 'zurich')",
};

// The walk starts with DatasetFirst, so it does not matter where the cursor stood before;
// afterwards the cursor is left at the end.
QStringList rowsOf(TxrReportDataOptions& options)
{
    QStringList rows;
    for (options.DatasetFirst(); !options.IsDatasetEof(); options.DatasetNext())
        rows << options.DatasetFieldStringVal(QStringLiteral("name")) + u'|' +
                    options.DatasetFieldStringVal(QStringLiteral("city"));
    return rows;
}

// Opens the options' own dataset on text of the given type.
void open(TDataReport& report, const ServerKit& kit, TxrDatasetType type, const QString& text)
{
    // The options belong to the report, so the dataset opened here is reached through the report
    // once this function has returned.
    TxrReportDataOptions* options = report.DataOptions();
    TConnectionAttrs attrs;
    kit.attrs(attrs);
    options->SetConnectionAttrs(attrs);
    options->SetDatasetType(type);
    options->SetDatasetText(text);
    QString error;
    // A failed ASSERT leaves only this function. The callers therefore wrap the call in
    // ASSERT_NO_FATAL_FAILURE, or they would go on with a null dataset.
    ASSERT_TRUE(options->OpenDataset(error)) << error.toStdString();
    ASSERT_NE(options->Dataset(), nullptr);
}

// Runs the same checks on any server. The table dopt_people must already be filled, as the kit
// only reads; each block uses its own report, so no sort order or filter carries over.
void checkServer(const ServerKit& kit)
{
    if (QStandardPaths::findExecutable(kit.client).isEmpty())
        TLY_CHECKER_MISSING(kit.client.toStdString());
    // For the five rows this gives al|zurich, al|oslo, bob|rome, bob|kyiv, cy|lima.
    const QString orderBy = QStringLiteral("select name, city from dopt_people order by name, city desc");
    const QStringList sorted = kit.rows(orderBy);
    const QStringList firstThree = kit.rows(orderBy + u' ' + kit.limit);
    // Both keys ascend here: al|oslo, al|zurich, bob|kyiv, bob|rome, cy|lima. It is the order
    // expected from the index field names, which carry no direction in this test.
    const QStringList byIndex = kit.rows(QStringLiteral("select name, city from dopt_people order by name, city"));
    const QStringList filtered = kit.rows(QStringLiteral("select name, city from dopt_people where city <> 'rome'"));
    // The sizes are checked first so that a client that printed nothing can't make two empty lists
    // count as agreement.
    ASSERT_EQ(sorted.size(), 5) << sorted.join(u' ').toStdString();
    ASSERT_EQ(firstThree.size(), 3);

    {
        TDataReport report;
        ASSERT_NO_FATAL_FAILURE(open(report, kit, rdstQuery, QStringLiteral("select name, city from dopt_people")));
        TxrReportDataOptions* options = report.DataOptions();
        options->SetSortOrder(QStringLiteral("name;city desc"));
        options->ApplySortOrder();
        // The list of the options is separated by a semicolon, the clause by a comma; the clause
        // goes on a line of its own after the query text.
        EXPECT_TRUE(options->Dataset()->SQL().endsWith(u"\r\norder by name,city desc"))
            << options->Dataset()->SQL().toStdString();
        // The dataset was first opened on the unsorted query. Opening it after the rewrite makes
        // the rows below come from the new statement.
        options->Dataset()->Open();
        EXPECT_EQ(rowsOf(*options), sorted);

        // A filter naming no field fails before the dataset is touched.
        options->SetFilter(QStringLiteral("x = 1"));
        // The filter is well formed but mentions neither name nor city. Filtered staying false
        // shows that the next filter starts from an untouched dataset.
        EXPECT_EQ(messageOf([&] { options->ApplyFilter(); }), u"XRR-00101: Invalid filter condition.");
        EXPECT_FALSE(options->Dataset()->Filtered());
        options->SetFilter(QStringLiteral("city <> 'rome'"));
        options->ApplyFilter();
        // The record count has to follow the filter: 4 rows, not the 5 that the query returned.
        EXPECT_EQ(options->Dataset()->RecordCount(), filtered.size());
    }
    {
        TDataReport report;
        // The query already has an ORDER BY with a row limit behind it. The new order must replace
        // the old clause and stay in front of the limit, or the statement would be invalid or
        // return other rows.
        const QString limited = QStringLiteral("select name, city from dopt_people order by city ") + kit.limit;
        ASSERT_NO_FATAL_FAILURE(open(report, kit, rdstQuery, limited));
        TxrReportDataOptions* options = report.DataOptions();
        options->SetSortOrder(QStringLiteral("name;city desc"));
        options->ApplySortOrder();
        EXPECT_EQ(options->Dataset()->SQL(),
                  QStringLiteral("select name, city from dopt_people\r\norder by name,city desc ") + kit.limit);
        options->Dataset()->Open();
        // This shows that the sort takes place before the limit: the rows are al|zurich, al|oslo,
        // bob|rome. The replaced order by city would have picked kyiv, lima and oslo.
        EXPECT_EQ(rowsOf(*options), firstThree);
    }
    {
        TDataReport report;
        ASSERT_NO_FATAL_FAILURE(open(report, kit, rdstTable, QStringLiteral("dopt_people")));
        TxrReportDataOptions* options = report.DataOptions();
        // A comma is accepted between the fields as well; for a table the result is joined by
        // semicolons and goes to IndexFieldNames instead of into a statement.
        options->SetSortOrder(QStringLiteral("name,city"));
        options->ApplySortOrder();
        EXPECT_EQ(options->Dataset()->IndexFieldNames(), u"name;city");
        EXPECT_EQ(rowsOf(*options), byIndex);
    }
    // The three reports above have gone out of scope by now, and their datasets with them, before
    // the driver link is released.
    FreeDriverLink(nullptr);
}

// Runs the statements one by one in the order of Setup, which matters: the table has to be dropped
// and created before the rows go in.
void runAll(const std::function<void(const QString&)>& run)
{
    for (const char* statement : Setup)
        run(QString::fromLatin1(statement));
}

} // namespace

TEST(DataOptionsServerTest, SQLite)
{
    tlytest::ensureGuiApplication();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("people.db"));
    // Each call starts the client anew on the same file, so what one statement leaves for the next
    // lives in the file and not in a session.
    auto sqlite = [&](const QString& sql) {
        return tlytest::runProgram(QStringLiteral("sqlite3"), {file, sql});
    };
    runAll([&](const QString& sql) { sqlite(sql); });
    ServerKit kit;
    kit.client = QStringLiteral("sqlite3");
    kit.attrs = [&](TConnectionAttrs& attrs) {
        attrs.Initialize(dbtFireDAC, ddSQLite, dntFile);
        attrs.SetParamValue(cprDatabase, file);
    };
    // sqlite3 already prints a bar between the cells, so the separator passed here equals the one
    // the kit has to deliver.
    kit.rows = [&](const QString& sql) { return servertest::rowLines(sqlite(sql), u'|'); };
    kit.limit = QStringLiteral("limit 3");
    checkServer(kit);
}

TEST(DataOptionsServerTest, PostgreSQL)
{
    // This comes before the first statement, so that nothing is sent when no server has been set
    // up for the test.
    TLY_REQUIRE_SERVER("PG");
    tlytest::ensureGuiApplication();
    const auto psql = servertest::psql;
    runAll([&](const QString& sql) { psql(sql); });
    ServerKit kit;
    kit.client = QStringLiteral("psql");
    kit.attrs = [](TConnectionAttrs& attrs) { serverAttrs(attrs, ddPGSQL, "PG", "PG"); };
    kit.rows = [&](const QString& sql) { return servertest::rowLines(psql(sql), u'|'); };
    kit.limit = QStringLiteral("fetch first 3 rows only");
    checkServer(kit);
}

TEST(DataOptionsServerTest, MariaDB)
{
    TLY_REQUIRE_SERVER("MY");
    tlytest::ensureGuiApplication();
    const auto mariadb = servertest::mariadb;
    runAll([&](const QString& sql) { mariadb(sql); });
    ServerKit kit;
    kit.client = QStringLiteral("mariadb");
    kit.attrs = [](TConnectionAttrs& attrs) { serverAttrs(attrs, ddMYSQL, "MySQL", "MY"); };
    // This client separates cells by a tab, which rowLines is told, so that the result can still
    // be compared with the bar form of rowsOf.
    kit.rows = [&](const QString& sql) { return servertest::rowLines(mariadb(sql), u'\t'); };
    kit.limit = QStringLiteral("limit 3");
    checkServer(kit);
}

TEST(DataOptionsServerTest, Firebird)
{
    TLY_REQUIRE_SERVER("FB");
    tlytest::ensureGuiApplication();
    const auto isql = servertest::isqlFb;
    // Firebird has no "drop table if exists"; recreate replaces the table.
    runAll([&](const QString& sql) {
        // The drop statement is left out, and "create table ..." becomes "recreate table ..." by
        // putting "re" in front; the inserts pass unchanged.
        if (!sql.startsWith(u"drop"))
            isql(sql.startsWith(u"create") ? QStringLiteral("re") + sql : sql);
    });
    ServerKit kit;
    kit.client = QStringLiteral("isql-fb");
    kit.attrs = servertest::firebirdAttrs;
    kit.rows = [&](const QString& sql) {
        QString joined = sql;
        // The server joins the two cells itself, so the client prints one column per row. Only the
        // select list is rewritten; ORDER BY and WHERE still name the plain columns. The
        // replacement relies on the queries starting with exactly "select name, city".
        joined.replace(QStringLiteral("select name, city"), QStringLiteral("select name || '|' || city"));
        return servertest::rowLines(isql(joined), u'|');
    };
    kit.limit = QStringLiteral("fetch first 3 rows only");
    checkServer(kit);
}

// Connects first and opens the dataset afterwards, to show that the second step reuses the
// connection of the first.
TEST(DataOptionsServerTest, ConnectKeepsTheConnectionThatOpenDatasetUses)
{
    tlytest::ensureGuiApplication();
    if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
        TLY_CHECKER_MISSING("sqlite3");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("people.db"));
    runAll([&](const QString& sql) { tlytest::runProgram(QStringLiteral("sqlite3"), {file, sql}); });

    // Declared before the report and so destroyed after it: the connection is given to this owner,
    // and the options still refer to it while the report is alive.
    rtl::TComponent owner;
    TDataReport report;
    TxrReportDataOptions* options = report.DataOptions();
    TConnectionAttrs attrs;
    attrs.Initialize(dbtFireDAC, ddSQLite, dntFile);
    attrs.SetParamValue(cprDatabase, file);
    options->SetConnectionAttrs(attrs);
    options->SetDatasetText(QStringLiteral("select name from dopt_people where city = 'oslo'"));

    TCustomConnection* connection = nullptr;
    TConnectDatabaseState state;
    ASSERT_TRUE(options->Connect({.Obj = &owner, .ConnectionOwner = &owner, .MoveDBToTopInList = false}, connection,
                                 state))
        << state.ErrorMsg.toStdString();
    QString error;
    EXPECT_EQ(options->DBObj(), connection);
    // The connection has an outside owner, so the options are not expected to destroy it. The
    // calls below go on using it.
    EXPECT_FALSE(options->DestroyDbObj());
    ASSERT_TRUE(options->OpenDataset(error)) << error.toStdString();
    ASSERT_NE(options->Dataset(), nullptr);
    // The same connection object proves that OpenDataset has not made a second one of its own.
    EXPECT_EQ(options->Dataset()->Connection(), connection->SQLConnection());
    options->DatasetFirst();
    EXPECT_EQ(options->DatasetFieldStringVal(QStringLiteral("name")), u"al");

    // A bad statement is reported, not raised.
    TDataReport other;
    other.DataOptions()->SetConnectionAttrs(attrs);
    other.DataOptions()->SetDatasetText(QStringLiteral("select name from nowhere"));
    // The text comes back through the error parameter and names the missing table, and no
    // half-opened dataset is left in the options.
    EXPECT_FALSE(other.DataOptions()->OpenDataset(error));
    EXPECT_TRUE(error.contains(u"nowhere")) << error.toStdString();
    EXPECT_EQ(other.DataOptions()->Dataset(), nullptr);
    FreeDriverLink(nullptr);
}
