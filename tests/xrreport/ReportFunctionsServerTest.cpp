// The report functions on real servers: query_res runs on the report's own connection
// and equals each server's client; on PostgreSQL the statement log shows it under the
// backend process of the report's query, and a preview's sort order and filter come and
// go with the preview.

#include "DataTestSupport.h"
#include "support/ServerClients.h"

#include "database/xrConnectDatabase.h"
#include "platform/data/DataSet.h"
#include "xrreport/XRReport.h"
#include "xrreport/xrDataOptions.h"

#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs query_res inside a report and the same SQL through the server's own command line client,
// and expects equal text from both. The client makes rf_amounts first; then a report opens its
// dataset on that server and its calculator evaluates the expression. The table, the statements
// and the helpers are shared by the tests, so each test makes the table afresh before it opens a
// report. The two PostgreSQL tests also read the server's log, where the odd numbers in the SQL
// mark the lines to look for.
const char* const AmountsTable[] = {
    "create table rf_amounts (id integer, amount numeric(10,2))",
    "insert into rf_amounts values (1, 5.5)",
    "insert into rf_amounts values (2, 20)",
    "insert into rf_amounts values (3, null)",
    "insert into rf_amounts values (4, 150.25)",
};
const QString ReportQuery = QStringLiteral("select id, amount from rf_amounts");
// Counts 2: 20 and 150.25 pass, 5.5 does not, and a null amount compares as unknown. The condition
// 7731 = 7731 holds for each row, so it leaves the count alone and only marks this statement in
// the server log.
const QString CountQuery = QStringLiteral("select count(*) from rf_amounts where amount > 10 and 7731 = 7731");

// Makes the table afresh through a server's client.
void makeAmounts(const std::function<QString(const QString&)>& client, bool recreate = false)
{
    if (!recreate)
        client(QStringLiteral("drop table if exists rf_amounts"));
    for (const char* statement : AmountsTable) {
        // With recreate set, only the create statement gets the prefix, giving "recreate table
        // rf_amounts ..."; the inserts go out unchanged. Each statement is a client call of its
        // own.
        const QString sql = QString::fromLatin1(statement);
        // Firebird has no "drop table if exists"; recreate replaces the table.
        client(recreate && sql.startsWith(u"create") ? QStringLiteral("re") + sql : sql);
    }
}

QString evaluate(TXRReport& report, const QString& expression)
{
    report.InitCalculator();
    bool cancel = false;
    char16_t kind = 0;
    return report.Calculator()->Parse(expression, false, cancel, kind);
}

// Opens the report's own dataset on the server.
void openReport(TXRReport& report, const std::function<void(TConnectionAttrs&)>& attrsOf, const QString& sql)
{
    TConnectionAttrs attrs;
    attrsOf(attrs);
    TxrReportDataOptions* data = report.DataOptions();
    data->SetConnectionAttrs(attrs);
    data->SetDatasetText(sql);
    QString error;
    // A failed ASSERT returns from this helper only, not from the test. Callers therefore wrap the
    // call in ASSERT_NO_FATAL_FAILURE, or they would go on with a dataset that was not opened.
    ASSERT_TRUE(data->OpenDataset(error)) << error.toStdString();
    ASSERT_NE(data->Dataset(), nullptr);
    data->Dataset()->Open();
}

// query_res equals the client's answer to the same statement.
void checkQueryResult(const std::function<void(TConnectionAttrs&)>& attrsOf, const QString& clientAnswer)
{
    TXRReport report;
    ASSERT_NO_FATAL_FAILURE(openReport(report, attrsOf, ReportQuery));
    // The statement sits inside a quoted argument, query_res(1, 'select count...'), which works as
    // it stands because CountQuery holds no single quote. The client's answer is trimmed of its
    // line end.
    EXPECT_EQ(evaluate(report, QStringLiteral("query_res(1, '") + CountQuery + QStringLiteral("')")).toStdString(),
              clientAnswer.trimmed().toStdString());
    FreeDriverLink(nullptr);
}

} // namespace

TEST(ReportFunctionsServerTest, PostgreSQLRunsTheQueryOnTheReportsBackend)
{
    TLY_REQUIRE_SERVER("PG");
    tlytest::ensureGuiApplication();
    makeAmounts(servertest::psql);
    const auto attrs = [](TConnectionAttrs& a) { servertest::serverAttrs(a, ddPGSQL, "PG", "PG"); };
    // The argument is evaluated first, so psql logs its own CountQuery before the report opens.
    // The report's later statement then overwrites that match in the scan below.
    ASSERT_NO_FATAL_FAILURE(checkQueryResult(attrs, servertest::psql(CountQuery)));

    // The log line prefix holds the backend's process id: "... [PID] LOG:  statement: ...".
    QFile log(tlytest::serverSetting(QStringLiteral("PG"), QStringLiteral("LOG")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QRegularExpression pid(QStringLiteral("\\[(\\d+)\\]"));
    QString reportPid, queryPid;
    for (const QByteArray& bytes : log.readAll().split('\n')) {
        const QString line = QString::fromUtf8(bytes);
        const QString found = pid.match(line).captured(1);
        // Later lines overwrite earlier ones, so the last matching statement counts even when the
        // log holds older runs. A query line is taken only once a report line has been seen.
        if (line.contains(ReportQuery) && !line.contains(u"7731"))
            reportPid = found;
        if (line.contains(CountQuery) && !reportPid.isEmpty() && !line.contains(u"psql"))
            queryPid = found;
    }
    EXPECT_FALSE(reportPid.isEmpty());
    EXPECT_EQ(queryPid, reportPid) << "query_res runs on the report's connection";
}

TEST(ReportFunctionsServerTest, PostgreSQLSeesThePreviewsOrderAndLosesItAfterwards)
{
    TLY_REQUIRE_SERVER("PG");
    tlytest::ensureGuiApplication();
    makeAmounts(servertest::psql);
    TXRReport report;
    const QString sql = ReportQuery + QStringLiteral(" where 8842 = 8842");
    ASSERT_NO_FATAL_FAILURE(
        openReport(report, [](TConnectionAttrs& a) { servertest::serverAttrs(a, ddPGSQL, "PG", "PG"); }, sql));
    TxrReportDataOptions* data = report.DataOptions();
    // Order and filter are set before LoadPreview, which has to apply them. Of the five rows,
    // 150.25 and 20 pass the filter, so the ids come as 4, then 2.
    data->SetSortOrder(QStringLiteral("amount desc"));
    data->SetFilter(QStringLiteral("amount > 10"));
    QTemporaryDir dir;
    report.LoadPreview(1, 1, dir.filePath(QStringLiteral("page.tmp")), nullptr);
    rtl::TDataSet* dataset = data->Dataset();
    QStringList ids;
    for (dataset->First(); !dataset->Eof(); dataset->Next())
        ids << dataset->FieldByName(QStringLiteral("id"))->AsString();
    const QString expected =
        servertest::psql(QStringLiteral("select id from rf_amounts where amount > 10 order by amount desc"));
    EXPECT_EQ(ids.join(u'\n').toStdString(), expected.trimmed().toStdString());

    QFile log(tlytest::serverSetting(QStringLiteral("PG"), QStringLiteral("LOG")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    QString logged;
    // A logged statement can run over several lines, and PostgreSQL starts the continuation lines
    // with a tab. An order clause on its own line lacks the 8842 mark, so it is matched by its
    // beginning.
    for (const QString& line : text.split(u'\n'))
        if (line.contains(u"8842") || line.startsWith(u"order by") || line.startsWith(u"\torder by"))
            logged += line + u'\n';
    EXPECT_TRUE(logged.contains(QStringLiteral("order by amount desc")))
        << "the sort order reaches the server as the query's order clause:\n" << logged.toStdString();

    report.UnloadPreview();
    // The dataset pointer was taken before UnloadPreview and is still used here, so unloading must
    // keep the same dataset and only put back its SQL and filter.
    EXPECT_EQ(dataset->SQL(), sql);
    EXPECT_FALSE(dataset->Filtered());
    EXPECT_TRUE(dataset->Filter().isEmpty());
    FreeDriverLink(nullptr);
}

TEST(ReportFunctionsServerTest, MariaDB)
{
    TLY_REQUIRE_SERVER("MY");
    tlytest::ensureGuiApplication();
    makeAmounts(servertest::mariadb);
    checkQueryResult([](TConnectionAttrs& a) { servertest::serverAttrs(a, ddMYSQL, "MySQL", "MY"); },
                     servertest::mariadb(CountQuery));
}

TEST(ReportFunctionsServerTest, Firebird)
{
    TLY_REQUIRE_SERVER("FB");
    tlytest::ensureGuiApplication();
    makeAmounts(servertest::isqlFb, true);
    checkQueryResult(servertest::firebirdAttrs, servertest::isqlFb(CountQuery));
}

TEST(ReportFunctionsServerTest, ODBC)
{
    TLY_REQUIRE_SERVER("ODBC");
    tlytest::ensureGuiApplication();
    if (QStandardPaths::findExecutable(QStringLiteral("isql")).isEmpty())
        TLY_CHECKER_MISSING("isql");
    const QString dsn = tlytest::serverSetting(QStringLiteral("ODBC"), QStringLiteral("DATABASE"));
    const auto isql = [&](const QString& sql) {
        return tlytest::runProgram(QStringLiteral("isql"), {dsn, QStringLiteral("-b"), QStringLiteral("-x0x7c")},
                                   nullptr, sql.toUtf8() + '\n');
    };
    makeAmounts(isql);
    // isql frames its table; the answer is the one line of digits inside.
    QString answer;
    for (QString line : isql(CountQuery).split(u'\n')) {
        line.remove(u'|');
        // Text that is not a number converts to 0, which drops the frame and heading lines; "|2 |"
        // becomes "2". The test therefore depends on a count above 0.
        if (!line.trimmed().isEmpty() && line.trimmed().toLongLong() > 0)
            answer = line.trimmed();
    }
    ASSERT_FALSE(answer.isEmpty());
    checkQueryResult(
        [&](TConnectionAttrs& a) {
            a.Initialize(dbtFireDAC, ddSQLite, dntAlias);
            a.SetParamValue(cprDriverID, QStringLiteral("ODBC"));
            a.SetParamValue(cprDataSource, dsn);
        },
        answer);
}
