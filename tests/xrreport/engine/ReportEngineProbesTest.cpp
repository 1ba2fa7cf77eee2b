// The probes of the report engine's set-up, run end to end through xrprobe: version
// texts, rewritten calls, warnings, parameter tables, and function values at a record
// of the example database against sqlite3's answers over the same rows.

#include "xrreport/ExampleDatabase.h"

#include "support/TestSupport.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ReportEngineProbes, ReachTheRoutines)
{
    const QString version3 = tlytest::fixturePath(QStringLiteral("report/version3.drq"));
    struct Case {
        const char* probe;
        QString input;
        QString output;
    };
    // Entries are split by tabs and the fields inside an entry by bars. For dataset_nvl the line
    // opens with the count 3, then gives kind and default for each parameter; only the first has a
    // default, the 1.
    const Case cases[] = {
        {"CheckTemplateVersion", QStringLiteral("1.3.0.0"), QStringLiteral("Abort: Report version is unknown")},
        {"CheckTemplateVersion", QStringLiteral("5.0"), QStringLiteral("Abort: Report Version = 5.0")},
        {"CheckTemplateVersion", QStringLiteral("4.0.2.1"), QString()},
        {"GetFunctionParamCount", QStringLiteral("dataset_nvl"),
         QStringLiteral("3\tfptNumeric|1\tfptString|\tfptString|")},
        {"GetFunctionParamCount", QStringLiteral("page_count"), QStringLiteral("0")},
        {"ReplaceObsoleteFunctions", version3,
         QStringLiteral("Amount|Text|SUM(AMOUNT)|dataset_sum(1, 2, 'AMOUNT')\t"
                        "Report|GroupingExpression1|FIELDVAL(customer_id)|dataset_field_val(1, 'customer_id')")},
        {"CollectPreviewWarnings", version3 + u'\t',
         QStringLiteral("2||||0\t16|Report|GroupingExpression1|FIELDVAL|1\t16|Amount|Expression|SUM|1")},
    };
    for (const Case& c : cases) {
        const QStringList out = tlytest::runProbe(QString::fromLatin1(c.probe), {c.input});
        ASSERT_EQ(out.size(), 1) << c.probe;
        EXPECT_EQ(out[0].toStdString(), c.output.toStdString()) << c.probe << " " << c.input.toStdString();
    }
}

TEST(ReportEngineProbes, ValuesAtARecordEqualSQLite)
{
    if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
        TLY_CHECKER_MISSING("sqlite3");
    QTemporaryDir dir;
    const QString file = enginetest::buildExampleDatabase(dir);
    ASSERT_FALSE(file.isEmpty());
    const QString templ = tlytest::fixturePath(QStringLiteral("report/sales-orders.drq"));
    // r numbers the orders by customer and order id, and g is the single row with the customer of
    // record %1, so matching customer_id against g keeps that customer's rows for the level 1
    // cases. The numbering has to follow the order in which the template delivers its records, or
    // %1 would name different orders on the two sides.
    const QString numbered = QStringLiteral(
        "with r as (select *, row_number() over (order by customer_id, order_id) as rn from orders), "
        "g as (select customer_id from r where rn = %1) ");
    struct Case {
        const char* expression;
        const char* sql;  // %1: the record
        const char* kind;
    };
    const Case cases[] = {
        {"dataset_sum(1, 1, 'amount')", "select sum(amount) from r, g where rn <= %1 and r.customer_id = g.customer_id",
         "fptNumeric"},
        {"dataset_count(1, 0, 'amount')", "select count(amount) from r where rn <= %1", "fptNumeric"},
        {"dataset_min(1, 0, 'order_date')", "select min(order_date) from r where rn <= %1", "fptDate"},
        {"dataset_row_number(1, 1)", "select count(*) from r, g where rn <= %1 and r.customer_id = g.customer_id",
         "fptNumeric"},
        {"dataset_group_number(1, 1)", "select count(distinct customer_id) from r where rn <= %1", "fptNumeric"},
    };
    for (const int record : {1, 25, 180}) {
        for (const Case& c : cases) {
            const QString n = QString::number(record);
            // The prefix and the case's query each get their own arg call, which replaces every %1
            // in that string. value(0) turns a missing row into an empty string, so it shows up as
            // a mismatch and not as an index out of range.
            const QString expected =
                enginetest::sqliteRows(file, numbered.arg(n) + QString::fromLatin1(c.sql).arg(n)).value(0).trimmed();
            // The probe takes template, database, record and expression as one tab-joined string,
            // and answers with the value, a tab and the kind.
            const QStringList out = tlytest::runProbe(
                QStringLiteral("ReportValueAt"),
                {templ + u'\t' + file + u'\t' + n + u'\t' + QString::fromLatin1(c.expression)});
            ASSERT_EQ(out.size(), 1) << c.expression;
            EXPECT_EQ(out[0].toStdString(), (expected + u'\t' + QString::fromLatin1(c.kind)).toStdString())
                << c.expression << " at record " << record;
        }
    }
}
