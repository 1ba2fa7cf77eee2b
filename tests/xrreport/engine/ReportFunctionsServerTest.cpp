// The report functions on real servers: query_res runs on the report's own connection
// and equals each server's client; on PostgreSQL the statement log shows it under the
// backend process of the report's query, and a preview's sort order and filter come and
// go with the preview.

#include "xrreport/DataTestSupport.h"
#include "support/ServerClients.h"

#include "database/xrConnectDatabase.h"
#include "platform/data/DataSet.h"
#include "xrreport/engine/XRReport.h"
#include "xrreport/model/xrDataOptions.h"

#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Each test has a table of its own: tests on one server run at the same time.
struct TAmounts {
    QString table;
    // Besides feeding the dataset, this exact text is what the PostgreSQL test looks for in the
    // statement log, so it has to stay on one line.
    QString reportQuery() const { return QStringLiteral("select id, amount from ") + table; }
    QString countQuery() const
    {
        // 7731 = 7731 is true for every row, so it leaves the count alone and only marks the
        // statement for the log search. Of the four amounts, 20 and 150.25 pass and 5.5 and null
        // do not, which makes the answer 2.
        return QStringLiteral("select count(*) from ") + table + QStringLiteral(" where amount > 10 and 7731 = 7731");
    }
};

// Makes the table afresh through a server's client.
void makeAmounts(const TAmounts& amounts, const std::function<QString(const QString&)>& client, bool recreate = false)
{
    const QString t = amounts.table;
    if (!recreate)
        client(QStringLiteral("drop table if exists ") + t);
    // Firebird has no "drop table if exists"; recreate replaces the table.
    client((recreate ? QStringLiteral("recreate") : QStringLiteral("create")) + QStringLiteral(" table ") + t +
           QStringLiteral(" (id integer, amount numeric(10,2))"));
    // The rows have one amount below the limit of 10, two above it and one null, so a filter that
    // let the null or the small amount through would change both the count and the list of ids.
    for (const char* values : {"1, 5.5", "2, 20", "3, null", "4, 150.25"})
        client(QStringLiteral("insert into ") + t + QStringLiteral(" values (") + QLatin1String(values) + u')');
}

QString evaluate(TXRReport& report, const QString& expression)
{
    // The calculator is set up before Calculator() is used. The cancel flag and the kind are
    // dropped here, because these tests compare just the text of the result.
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
    // The connection and the query text both have to be in place before OpenDataset, which works
    // from them and reports trouble through its result and the error text.
    data->SetConnectionAttrs(attrs);
    data->SetDatasetText(sql);
    QString error;
    // A failed ASSERT leaves only this helper, not the test that called it. Callers therefore wrap
    // the call in ASSERT_NO_FATAL_FAILURE, so they do not go on with a dataset that was never
    // opened.
    ASSERT_TRUE(data->OpenDataset(error)) << error.toStdString();
    ASSERT_NE(data->Dataset(), nullptr);
    data->Dataset()->Open();
}

// query_res equals the client's answer to the same statement.
void checkQueryResult(const TAmounts& amounts, const std::function<void(TConnectionAttrs&)>& attrsOf,
                      const QString& clientAnswer)
{
    TXRReport report;
    ASSERT_NO_FATAL_FAILURE(openReport(report, attrsOf, amounts.reportQuery()));
    // The statement travels inside a quoted calculator text. It holds no single quote itself; one
    // added to countQuery would have to be doubled here.
    EXPECT_EQ(evaluate(report, QStringLiteral("query_res(1, '") + amounts.countQuery() + QStringLiteral("')"))
                  .toStdString(),
              clientAnswer.trimmed().toStdString());
    FreeDriverLink(nullptr);
}

} // namespace

TEST(ReportFunctionsServerTest, PostgreSQLRunsTheQueryOnTheReportsBackend)
{
    TLY_REQUIRE_SERVER("PG");
    tlytest::ensureGuiApplication();
    const TAmounts amounts{QStringLiteral("rf_amounts_backend")};
    makeAmounts(amounts, servertest::psql);
    const auto attrs = [](TConnectionAttrs& a) { servertest::serverAttrs(a, ddPGSQL, "PG", "PG"); };
    // The client's answer is an argument, so psql runs its count before the report is opened, and
    // the log then shows psql's count, the report's query and the count from query_res in that
    // order. The search below leans on this order.
    ASSERT_NO_FATAL_FAILURE(checkQueryResult(amounts, attrs, servertest::psql(amounts.countQuery())));

    // The log line prefix holds the backend's process id: "... [PID] LOG:  statement: ...".
    QFile log(tlytest::serverSetting(QStringLiteral("PG"), QStringLiteral("LOG")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QRegularExpression pid(QStringLiteral("\\[(\\d+)\\]"));
    QString reportPid, queryPid;
    // Later matches overwrite earlier ones, so with statements of previous runs still in the log
    // the values end up being those of the latest run.
    for (const QByteArray& bytes : log.readAll().split('\n')) {
        const QString line = QString::fromUtf8(bytes);
        const QString found = pid.match(line).captured(1);
        if (line.contains(amounts.reportQuery()) && !line.contains(u"7731"))
            reportPid = found;
        // psql sends the very same count statement from a backend of its own. Lines that name psql
        // are skipped, and so is a count seen before any report query, which leaves the one sent
        // by query_res.
        if (line.contains(amounts.countQuery()) && !reportPid.isEmpty() && !line.contains(u"psql"))
            queryPid = found;
    }
    // Without this check, two empty ids would compare as equal and the test would pass with
    // nothing found in the log.
    EXPECT_FALSE(reportPid.isEmpty());
    EXPECT_EQ(queryPid, reportPid) << "query_res runs on the report's connection";
}

TEST(ReportFunctionsServerTest, PostgreSQLSeesThePreviewsOrderAndLosesItAfterwards)
{
    TLY_REQUIRE_SERVER("PG");
    tlytest::ensureGuiApplication();
    const TAmounts amounts{QStringLiteral("rf_amounts_order")};
    makeAmounts(amounts, servertest::psql);
    TXRReport report;
    // The condition is true for every row and serves as a mark in the log. The full text is kept
    // in sql because the dataset must show exactly this text again after the preview.
    const QString sql = amounts.reportQuery() + QStringLiteral(" where 8842 = 8842");
    ASSERT_NO_FATAL_FAILURE(
        openReport(report, [](TConnectionAttrs& a) { servertest::serverAttrs(a, ddPGSQL, "PG", "PG"); }, sql));
    TxrReportDataOptions* data = report.DataOptions();
    // Both settings are made after the dataset is open and before LoadPreview, so the preview
    // itself has to bring them into effect.
    data->SetSortOrder(QStringLiteral("amount desc"));
    data->SetFilter(QStringLiteral("amount > 10"));
    QTemporaryDir dir;
    report.LoadPreview(1, 1, dir.filePath(QStringLiteral("page.tmp")), nullptr);
    rtl::TDataSet* dataset = data->Dataset();
    QStringList ids;
    // The preview is still loaded here, so the walk sees its order and filter. With the rows
    // above, the ids come out as 4 and then 2, for 150.25 and 20.
    for (dataset->First(); !dataset->Eof(); dataset->Next())
        ids << dataset->FieldByName(QStringLiteral("id"))->AsString();
    const QString expected =
        servertest::psql(QStringLiteral("select id from ") + amounts.table +
                         QStringLiteral(" where amount > 10 order by amount desc"));
    EXPECT_EQ(ids.join(u'\n').toStdString(), expected.trimmed().toStdString());

    QFile log(tlytest::serverSetting(QStringLiteral("PG"), QStringLiteral("LOG")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    QString logged;
    // A statement with line breaks is spread over several log lines, and PostgreSQL starts the
    // continuation lines with a tab. An order clause on a line of its own lacks the 8842 mark, so
    // it is picked up by how the line begins.
    for (const QString& line : text.split(u'\n'))
        if (line.contains(u"8842") || line.startsWith(u"order by") || line.startsWith(u"\torder by"))
            logged += line + u'\n';
    EXPECT_TRUE(logged.contains(QStringLiteral("order by amount desc")))
        << "the sort order reaches the server as the query's order clause:\n" << logged.toStdString();

    report.UnloadPreview();
    // The order clause was part of the SQL during the preview, so equality with the text first set
    // shows that it is gone, while the next two checks cover the filter.
    EXPECT_EQ(dataset->SQL(), sql);
    EXPECT_FALSE(dataset->Filtered());
    EXPECT_TRUE(dataset->Filter().isEmpty());
    FreeDriverLink(nullptr);
}

TEST(ReportFunctionsServerTest, MariaDB)
{
    TLY_REQUIRE_SERVER("MY");
    tlytest::ensureGuiApplication();
    const TAmounts amounts{QStringLiteral("rf_amounts")};
    makeAmounts(amounts, servertest::mariadb);
    checkQueryResult(amounts, [](TConnectionAttrs& a) { servertest::serverAttrs(a, ddMYSQL, "MySQL", "MY"); },
                     servertest::mariadb(amounts.countQuery()));
}

TEST(ReportFunctionsServerTest, Firebird)
{
    TLY_REQUIRE_SERVER("FB");
    tlytest::ensureGuiApplication();
    const TAmounts amounts{QStringLiteral("rf_amounts")};
    makeAmounts(amounts, servertest::isqlFb, true);
    checkQueryResult(amounts, servertest::firebirdAttrs, servertest::isqlFb(amounts.countQuery()));
}

TEST(ReportFunctionsServerTest, ODBC)
{
    TLY_REQUIRE_SERVER("ODBC");
    tlytest::ensureGuiApplication();
    if (QStandardPaths::findExecutable(QStringLiteral("isql")).isEmpty())
        TLY_CHECKER_MISSING("isql");
    const QString dsn = tlytest::serverSetting(QStringLiteral("ODBC"), QStringLiteral("DATABASE"));
    // -b runs isql without prompts and -x0x7c sets the column delimiter to the bar. The statement
    // goes in through standard input and needs the line end to be carried out.
    const auto isql = [&](const QString& sql) {
        return tlytest::runProgram(QStringLiteral("isql"), {dsn, QStringLiteral("-b"), QStringLiteral("-x0x7c")},
                                   nullptr, sql.toUtf8() + '\n');
    };
    const TAmounts amounts{QStringLiteral("rf_amounts")};
    makeAmounts(amounts, isql);
    // isql frames its table; the answer is the one line of digits inside.
    QString answer;
    // toLongLong gives 0 for text that is not a number, so headings and frame lines drop out: "| 2
    // |" becomes "2" and is kept. A count of 0 would be dropped as well, which is why the rows
    // must include matches.
    for (QString line : isql(amounts.countQuery()).split(u'\n')) {
        line.remove(u'|');
        if (!line.trimmed().isEmpty() && line.trimmed().toLongLong() > 0)
            answer = line.trimmed();
    }
    ASSERT_FALSE(answer.isEmpty());
    checkQueryResult(
        amounts, [&](TConnectionAttrs& a) {
            // The attributes start from the SQLite driver, and the calls after Initialize set the
            // driver id to ODBC and the source to the same dsn that isql uses, so both sides ask
            // one database.
            a.Initialize(dbtFireDAC, ddSQLite, dntAlias);
            a.SetParamValue(cprDriverID, QStringLiteral("ODBC"));
            a.SetParamValue(cprDataSource, dsn);
        },
        answer);
}
