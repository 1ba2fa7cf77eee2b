// The report functions of the calculator on the example database: aggregates at the
// report and group levels after a given record against sqlite3's own sums over the same
// rows, field values by type, the error texts, the locale's formats, query_res on the
// report's connection, and the parameter table.

#include "xrreport/DataTestSupport.h"
#include "xrreport/ExampleDatabase.h"

#include "platform/rtl/rtlFormatSettings.h"
#include "tools/xrprobe/xrreport/ReportRecordLoop.h"
#include "xrreport/engine/XRReport.h"
#include "xrreport/model/xrBand.h"
#include "xrreport/model/xrDataOptions.h"
#include "xrreport/model/xrLabel.h"
#include "xrreport/model/xrReportOptions.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using ReportFunctionsTest = datatest::ReportTest;

// Orders grouped by customer (level 1) and by paid within a customer (level 2).
const QString OrdersQuery = QStringLiteral(
    "select order_id, customer_id, order_date, amount, paid, notes from orders order by customer_id, paid, order_id");
// The window's order must stay the same as the order clause of OrdersQuery, because rn = n stands
// for the n-th record the report reads. order_id comes last in both to settle ties; without it,
// rows with equal customer and paid could be numbered differently on the two sides. The trailing
// blank lets a select be appended directly.
const QString NumberedOrders = QStringLiteral(
    "with r as (select *, row_number() over (order by customer_id, paid, order_id) as rn from orders) ");

struct Evaluated {
    QString value;
    char16_t kind = 0;
    bool cancelled = false;
};

// Parses the expression at whatever record the report stands on, so tests run the record loop
// first and then call this as often as they like. The calculator is set up again on each call, and
// the cancel flag and kind are returned beside the text.
Evaluated evaluate(TXRReport& report, const QString& expression)
{
    report.InitCalculator();
    Evaluated e;
    e.value = report.Calculator()->Parse(expression, false, e.cancelled, e.kind);
    return e;
}

// The order of the members matters: they are destroyed from last to first, so the report goes
// before the temporary directory that holds its database file. With dir declared after report, the
// file would be removed while the report still exists.
struct Example {
    QTemporaryDir dir;
    QString file;
    TXRReport report;

    // False (with a failure recorded) when sqlite3 or the database is missing.
    bool open(const QString& sql = OrdersQuery)
    {
        if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty()) {
            // ADD_FAILURE records the failure and carries on, which the ASSERT macros cannot do in
            // a function that returns a value. The caller has to return when it gets false.
            ADD_FAILURE() << "sqlite3 is not installed: the test command installs every checker";
            return false;
        }
        file = enginetest::buildExampleDatabase(dir);
        QString error;
        // The empty file name is tested first, so no query is opened on a database that was not
        // built; the error text is then empty too.
        if (file.isEmpty() || !enginetest::openExampleQuery(report, file, sql, error)) {
            ADD_FAILURE() << "the example database did not open: " << error.toStdString();
            return false;
        }
        // Level 1 changes with the customer and level 2 with paid. Groups are runs of neighbouring
        // records, so the query must sort by these fields in the same order, and a query passed in
        // place of the default must also return both of them.
        report.ReportOptions()->SetGroupingExpression1(QStringLiteral("dataset_field_val(1, 'customer_id')"));
        report.ReportOptions()->SetGroupingExpression2(QStringLiteral("dataset_field_val(1, 'paid')"));
        return true;
    }

    // Gives the first row without surrounding blanks. A query without rows yields an empty string,
    // and so does a NULL, which the aggregate test uses to recognise that there was no value to
    // aggregate.
    QString sqlite(const QString& sql) const
    {
        const QStringList rows = enginetest::sqliteRows(file, sql);
        return rows.isEmpty() ? QString() : rows.first().trimmed();
    }
};

} // namespace

TEST_F(ReportFunctionsTest, AggregatesAfterARecordEqualSQLiteOverTheSameRows)
{
    struct Case {
        const char* name;
        const char* expression;
        const char* sql;  // over r (numbered rows) up to record :n, :c the customer and :p paid of record :n
    };
    // The second argument is the level: 0 is the whole report, 1 the customer, 2 paid within the
    // customer. Each SQL text mirrors it by adding customer_id = :c and then paid = :p. The _ex
    // forms take a condition that is itself an expression inside a quoted text, so its own quotes
    // are doubled: ''customer_id'' reaches the inner call as 'customer_id'.
    const Case cases[] = {
        {"sum of the report", "dataset_sum(1, 0, 'amount')", "select sum(amount) from r where rn <= :n"},
        {"minimum of the report", "dataset_min(1, 0, 'amount')", "select min(amount) from r where rn <= :n"},
        {"maximum of the report", "dataset_max(1, 0, 'amount')", "select max(amount) from r where rn <= :n"},
        {"average skips NULL amounts", "dataset_avg(1, 0, 'amount')", "select avg(amount) from r where rn <= :n"},
        {"count skips NULL amounts", "dataset_count(1, 0, 'amount')", "select count(amount) from r where rn <= :n"},
        {"rows of the report", "dataset_row_count(1, 0)", "select count(*) from r where rn <= :n"},
        {"sum of the customer", "dataset_sum(1, 1, 'amount')",
         "select sum(amount) from r where rn <= :n and customer_id = :c"},
        {"count of the customer", "dataset_count(1, 1, 'amount')",
         "select count(amount) from r where rn <= :n and customer_id = :c"},
        {"sum of paid within the customer", "dataset_sum(1, 2, 'amount')",
         "select sum(amount) from r where rn <= :n and customer_id = :c and paid = :p"},
        {"maximum of paid within the customer", "dataset_max(1, 2, 'amount')",
         "select max(amount) from r where rn <= :n and customer_id = :c and paid = :p"},
        {"conditional sum of the report", "dataset_sum_ex(1, 0, 'amount', 'dataset_field_val(1, ''customer_id'') = 3')",
         "select sum(amount) from r where rn <= :n and customer_id = 3"},
        {"conditional count of the customer",
         "dataset_count_ex(1, 1, 'amount', 'dataset_field_val(1, ''amount'') > 200')",
         "select count(amount) from r where rn <= :n and customer_id = :c and amount > 200"},
        {"conditional rows", "dataset_row_count_ex(1, 0, 'dataset_field_is_null(1, ''amount'')')",
         "select count(*) from r where rn <= :n and amount is null"},
        // Function names are matched without case.
        {"sum of the customer in capitals", "DATASET_SUM(1, 1, 'amount')",
         "select sum(amount) from r where rn <= :n and customer_id = :c"},
        {"conditional count in mixed case",
         "Dataset_Count_Ex(1, 0, 'amount', 'Dataset_Field_Val(1, ''amount'') > 200')",
         "select count(amount) from r where rn <= :n and amount > 200"},
        {"conditional minimum at level 2",
         "dataset_min_ex(1, 2, 'amount', 'dataset_field_val(1, ''amount'') > 50')",
         "select min(amount) from r where rn <= :n and customer_id = :c and paid = :p and amount > 50"},
    };
    QStringList expressions;
    // The loop gets all the expressions before it starts, since the aggregates are gathered while
    // the records go by. The evaluations further down only read them at the record where the loop
    // stopped.
    for (const Case& c : cases)
        expressions << QString::fromUtf8(c.expression);

    for (const int record : {1, 37, 150, 300}) {
        // A fresh database and report for every record keeps totals gathered up to one record out
        // of the next run.
        Example example;
        if (!example.open())
            return;
        ASSERT_TRUE(RunRecordLoopTo(example.report, record, expressions)) << record;
        const QString n = QString::number(record);
        // These two values pin the groups that record n belongs to. For record 37, rn <= 37 and
        // customer_id = :c then selects the rows of that customer read so far, not the customer's
        // later orders.
        const QString customer = example.sqlite(NumberedOrders + "select customer_id from r where rn = " + n);
        const QString paid = example.sqlite(NumberedOrders + "select paid from r where rn = " + n);
        for (const Case& c : cases) {
            QString sql = QString::fromUtf8(c.sql);
            sql.replace(QStringLiteral(":n"), n).replace(QStringLiteral(":c"), customer).replace(QStringLiteral(":p"), paid);
            const QString expected = example.sqlite(NumberedOrders + sql);
            const Evaluated got = evaluate(example.report, QString::fromUtf8(c.expression));
            const std::string what = std::string(c.name) + " after record " + n.toStdString();
            // Happens when the group has no non-null amount yet, or when no row meets the
            // condition.
            if (expected.isEmpty()) {
                // No value counted: the average divides 0 by 0, the others stay 0.
                EXPECT_TRUE(got.value == u"Calculation error: Invalid floating point operation" || got.value == u"0")
                    << what << ": " << got.value.toStdString();
                continue;
            }
            bool ok = false;
            const double value = got.value.toDouble(&ok);
            // An error text from the calculator does not convert to a number, so it stops the test
            // here with its wording shown.
            ASSERT_TRUE(ok) << what << ": " << got.value.toStdString();
            // The tolerance grows with the value: an expected 20000 allows a difference of
            // 0.00002, while anything below 1 allows 1e-9. Sums of fractions may differ in their
            // last digits between the two sides.
            EXPECT_NEAR(value, expected.toDouble(), 1e-9 * std::max(1.0, std::abs(expected.toDouble()))) << what;
            EXPECT_TRUE(got.kind == calckind::Integer || got.kind == calckind::Float) << what;
        }
    }
}

TEST_F(ReportFunctionsTest, DateAggregatesAndFieldsComeBackAsDays)
{
    Example example;
    if (!example.open())
        return;
    // Only the minimum is announced to the loop, because it builds up over the records.
    // dataset_field_val reads the record at which the loop stops, the 40th.
    ASSERT_TRUE(RunRecordLoopTo(example.report, 40, {QStringLiteral("dataset_min(1, 0, 'order_date')")}));
    struct Case {
        const char* name;
        const char* function;
        // Parameters are given as the source text of the arguments, so a string keeps its single
        // quotes, as in "'order_date'".
        TFunctionParams params;
        // Subtracting the Julian day of 30 December 1899 turns SQLite's day count into the day
        // number the report works with: 15 January 2024 becomes 45306.
        const char* days;  // over the first 40 rows
        const char* text;
    };
    const Case cases[] = {
        {"minimum date", "dataset_min", {{{}, fptNumeric, "1"}, {{}, fptNumeric, "0"}, {{}, fptString, "'order_date'"}},
         "select min(julianday(order_date)) - julianday('1899-12-30') from r where rn <= 40",
         "select min(order_date) from r where rn <= 40"},
        {"date field", "dataset_field_val", {{{}, fptNumeric, "1"}, {{}, fptString, "'order_date'"}},
         "select julianday(order_date) - julianday('1899-12-30') from r where rn = 40",
         "select order_date from r where rn = 40"},
    };
    for (const Case& c : cases) {
        // The handler hands the day number over; the calculator shows it as a date.
        TFunctionValue value;
        bool cancel = false;
        QString error;
        example.report.GetFunctionValue(example.report.Calculator(), QString::fromLatin1(c.function), c.params, value,
                                        cancel, error);
        EXPECT_TRUE(error.isEmpty()) << c.name << ": " << error.toStdString();
        EXPECT_EQ(value.AType, fptDate) << c.name;
        EXPECT_DOUBLE_EQ(value.AValue.toDouble(), example.sqlite(NumberedOrders + c.days).toDouble()) << c.name;

        QString call = QString::fromLatin1(c.function) + u'(';
        // Comparing addresses finds the last parameter, which gets the closing bracket where the
        // others get a comma, giving dataset_min(1, 0, 'order_date'). It works only while p is a
        // reference; a copy would never match.
        for (const TFunctionParam& p : c.params)
            call += p.ParamValue + (&p == &c.params.last() ? QStringLiteral(")") : QStringLiteral(", "));
        const Evaluated shown = evaluate(example.report, call);
        EXPECT_EQ(shown.kind, calckind::Date) << c.name;
        EXPECT_EQ(shown.value, example.sqlite(NumberedOrders + c.text)) << c.name;
    }
}

TEST_F(ReportFunctionsTest, FieldFunctionsAndTheirErrorTexts)
{
    Example example;
    if (!example.open())
        return;
    // Record 2 of customer 1; the first order with a NULL amount, for the NULL cases.
    ASSERT_TRUE(RunRecordLoopTo(example.report, 2));
    const QString id = example.sqlite(NumberedOrders + "select order_id from r where rn = 2");
    const QString amount = example.sqlite(NumberedOrders + "select amount from r where rn = 2");
    struct Case {
        const char* name;
        const char* expression;
        QString expected;
    };
    // Positions count from 1, so 1 names order_id, the first column of the query. An unquoted word
    // is accepted if the data has such a field; if not, it is a type mismatch, whereas the same
    // unknown name in quotes gives the unknown field error. For levels, -1 still works for the row
    // number and equals the report's, but -2 is refused for the sum.
    const Case cases[] = {
        {"field by quoted name", "dataset_field_val(1, 'order_id')", id},
        {"field by its position", "dataset_field_val(1, 1)", id},
        {"field by a bare name the data knows", "dataset_field_val(1, order_id)", id},
        {"number field", "dataset_field_val(2, 'amount')", amount},
        {"field exists", "dataset_field_exists(1, 'notes')", "True"},
        {"field does not exist", "dataset_field_exists(1, 'nosuch')", "False"},
        {"not null", "dataset_field_is_null(1, 'order_id')", "False"},
        {"row number of the report", "dataset_row_number(1, 0)", "2"},
        {"row number in the customer", "dataset_row_number(1, 1)", "2"},
        {"group number", "dataset_group_number(1, 1)", "1"},
        {"pass not numeric", "dataset_field_val('1', 'order_id')",
         "CalcErr-00001: Type mismatch in 'dataset_field_val' function."},
        {"level below the page's", "dataset_sum(1, -2, 'amount')",
         "CalcErr-00008: Invalid group level in 'dataset_sum' function."},
        {"row number at the page's level is the report's", "dataset_row_number(1, -1)", "2"},
        {"level not whole", "dataset_row_number(1, 1.5)",
         "CalcErr-00001: Type mismatch in 'dataset_row_number' function."},
        {"blank field name", "dataset_field_val(1, '')", "CalcErr-00009: Field or parameter name cannot be blank."},
        {"unknown field", "dataset_field_val(1, 'nosuch')", "CalcErr-00012: Unknown field 'nosuch'."},
        {"bare word the data lacks", "dataset_field_val(1, nosuch)",
         "CalcErr-00001: Type mismatch in 'dataset_field_val' function."},
        {"condition not a text", "dataset_sum_ex(1, 0, 'amount', 5)",
         "CalcErr-00001: Type mismatch in 'dataset_sum_ex' function."},
        {"position for exists", "dataset_field_exists(1, 1)",
         "CalcErr-00001: Type mismatch in 'dataset_field_exists' function."},
        {"aggregates without a collection", "dataset_sum(1, 0, 'amount')", "CalcErr-00010: Unknown error."},
    };
    for (const Case& c : cases) {
        // This case takes the gathered aggregates away for good, so it has to stay last: a sum
        // placed after it would get the same error. The case asks for a sum that is otherwise
        // valid.
        if (QByteArray(c.name) == "aggregates without a collection")
            example.report.FreeTempResources();
        const Evaluated got = evaluate(example.report, QString::fromUtf8(c.expression));
        EXPECT_EQ(got.value, c.expected) << c.name;
    }

    const Evaluated other = evaluate(example.report, QStringLiteral("dataset_field_val(3, 'order_id')"));
    EXPECT_TRUE(other.cancelled) << "a pass other than 1 or 2 cancels";
}

TEST_F(ReportFunctionsTest, NullsAndReplacementsInTheLocaleFormats)
{
    Example example;
    // Orders of the customer without a date, whose amount is NULL too.
    if (!example.open(QStringLiteral("select o.order_id, o.customer_id, o.paid, o.amount, c.since from orders o "
                                     "join customers c on c.customer_id = o.customer_id "
                                     "where c.since is null and o.amount is null order by o.order_id")))
        return;
    // All amounts in this query are NULL, so the average has counted nothing when it is asked for
    // below.
    ASSERT_TRUE(RunRecordLoopTo(example.report, 1, {QStringLiteral("dataset_avg(1, 0, 'amount')")}));
    rtl::TFormatSettings comma;
    comma.DecimalSeparator = u',';
    comma.ThousandSeparator = u'.';
    comma.DateSeparator = u'.';
    comma.ShortDateFormat = QStringLiteral("dd.mm.yyyy");
    // The object needs a name: an unnamed temporary would be destroyed at the end of this
    // statement, before any case is evaluated.
    rtl::ScopedFormatSettings scoped(comma);
    struct Case {
        const char* name;
        const char* expression;
        const char* expected;
    };
    // Numbers inside an expression keep the decimal point, as the comma separates arguments, and
    // only the result follows the locale: 12.5 comes back as 12,5. A quoted date, in contrast, is
    // read in the locale's own format, here day, month, year.
    const Case cases[] = {
        {"null number replaced, decimal comma", "dataset_nvl(1, 'amount', 12.5)", "12,5"},
        {"null field is null", "dataset_field_is_null(1, 'amount')", "True"},
        {"null number reads empty", "dataset_field_val(1, 'amount')", ""},
        {"quoted date in the locale's format", "dataset_nvl(1, 'since', '15.01.2024')", "15.01.2024"},
        {"date replaced by a day number", "dataset_nvl(1, 'since', 45306)", "15.01.2024"},
        {"average of nothing", "dataset_avg(1, 0, 'amount')", "Calculation error: Invalid floating point operation"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(evaluate(example.report, QString::fromUtf8(c.expression)).value.toStdString(), c.expected)
            << c.name;

    // 45306 is 15 January 2024, as days since 30 December 1899.
    TFunctionValue value;
    bool cancel = false;
    QString error;
    // Asked directly, the handler returns the replaced date as a day number in text form with the
    // date kind. The case above shows the same date formatted, so the formatting is done after the
    // handler.
    example.report.GetFunctionValue(
        example.report.Calculator(), QStringLiteral("dataset_nvl"),
        {{{}, fptNumeric, "1"}, {{}, fptString, "'since'"}, {{}, fptString, "'15.01.2024'"}}, value, cancel, error);
    EXPECT_EQ(value.AValue, u"45306");
    EXPECT_EQ(value.AType, fptDate);
    // The replacement 'maybe' would make a strange value for paid, but the field has a value of
    // its own at this record, so the replacement must not raise an error.
    example.report.GetFunctionValue(example.report.Calculator(), QStringLiteral("dataset_nvl"),
                                    {{{}, fptNumeric, "1"}, {{}, fptString, "'paid'"}, {{}, fptString, "'maybe'"}},
                                    value, cancel, error);
    EXPECT_TRUE(error.isEmpty()) << "paid is not null";
}

TEST_F(ReportFunctionsTest, QueryResultRunsOnTheReportsConnection)
{
    Example example;
    if (!example.open())
        return;
    // The sqlite3 program counts in the same file the report has open, so equal answers mean
    // query_res reached that database.
    const QString expected = example.sqlite(QStringLiteral("select count(*) from orders where amount > 100"));
    const Evaluated got = evaluate(example.report, QStringLiteral("query_res(1, 'select count(*) from orders where amount > 100')"));
    EXPECT_EQ(got.value, expected);
    EXPECT_EQ(got.kind == calckind::Integer || got.kind == calckind::Float, true);
    // A statement of blanks gives an empty result and no error text.
    EXPECT_EQ(evaluate(example.report, QStringLiteral("query_res(1, '  ')")).value, QString());
}

TEST_F(ReportFunctionsTest, ParameterTableWithDefaults)
{
    TXRReport report;
    // A report variable can be called as a function under its name with VARIABLES_ in front; TOTAL
    // is added here for the last case, which expects it to take no parameters.
    report.ReportOptions()->Variables()->Add(QStringLiteral("TOTAL=0"));
    struct Case {
        const char* name;
        int count;
        QStringList defs;  // type and default
    };
    // Each entry joins the parameter's type and its default, with nothing after the bar if there
    // is none. dataset_sum reads as a number defaulting to 1, a number defaulting to 0 and a text
    // without default: pass, level and field name. PAGE_NUMBER shows that names match without
    // regard to case.
    const Case cases[] = {
        {"page_count", 0, {}},
        {"PAGE_NUMBER", 0, {}},
        {"report_author", 0, {}},
        {"internal_property", 1, {"0|"}},
        {"dataset_row_number", 2, {"1|1", "1|0"}},
        {"dataset_field_val", 2, {"1|1", "0|"}},
        {"dataset_nvl", 3, {"1|1", "0|", "0|"}},
        {"query_res", 2, {"1|1", "0|"}},
        {"dataset_sum", 3, {"1|1", "1|0", "0|"}},
        {"dataset_avg_ex", 4, {"1|1", "1|0", "0|", "0|"}},
        {"dataset_row_count_ex", 3, {"1|1", "1|0", "0|"}},
        {"VARIABLES_TOTAL", 0, {}},
    };
    for (const Case& c : cases) {
        // -7 is a count no case expects, so a call that left it unset would be noticed. The lookup
        // gets no calculator, which shows that it depends on the name and the report alone.
        int count = -7;
        TFunctionParamDefs defs;
        report.GetFunctionParamCount(nullptr, QString::fromLatin1(c.name), count, defs);
        EXPECT_EQ(count, c.count) << c.name;
        QStringList got;
        for (const TFunctionParamDef& d : defs)
            got << QString::number(d.ParamType) + u'|' + d.DefaultValue;
        EXPECT_EQ(got, c.defs) << c.name;
    }
    int untouched = -7;
    TFunctionParamDefs none;
    report.GetFunctionParamCount(nullptr, QStringLiteral("to_string"), untouched, none);
    EXPECT_EQ(untouched, -7) << "a name outside the table is left alone";
}

TEST_F(ReportFunctionsTest, ReportAndPageFunctionsAndInternalProperties)
{
    TXRReport report;
    report.ReportOptions()->SetAuthor(QStringLiteral("Ann"));
    report.ReportOptions()->SetPrintIfBlank(true);
    // One label sits in the data band and the other directly on the report, so the cases below
    // show that internal_property finds an object by name in either place.
    auto* label = new TXRLabel(report.Bands(DataBandIndex));
    label->SetName(QStringLiteral("Title"));
    label->SetText(QStringLiteral("Sales"));
    auto* free = new TXRLabel(&report);
    free->SetName(QStringLiteral("Note"));
    free->SetText(QStringLiteral("loose"));
    // The password is filled in so that the empty answer expected below cannot be explained by an
    // empty field.
    report.Legacy.DBPassword = QStringLiteral("secret");
    // No preview runs in this test, so the page number and the page count are set by hand for the
    // two page functions.
    report.CurrentPage = 3;
    report.PageCount = 9;
    struct Case {
        const char* expression;
        const char* expected;
    };
    // Without an object name, or with report in front, the property is the report's own; blanks
    // around the name are ignored, and 'note.text' finds the label Note. A name that matches
    // nothing gives an empty text, not an error.
    const Case cases[] = {
        {"report_author", "Ann"},
        {"internal_property('report.Author')", "Ann"},
        {"internal_property(' Author ')", "Ann"},
        {"internal_property('report.PrintIfBlank')", "True"},
        {"internal_property('Title.Text')", "Sales"},
        {"internal_property('note.text')", "loose"},
        {"internal_property('page.ColumnCount')", "1"},
        {"internal_property('DBPassword')", ""},
        {"internal_property('nosuch.Text')", ""},
        {"page_number", "3"},
        {"page_count", "9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(evaluate(report, QString::fromUtf8(c.expression)).value, QString::fromUtf8(c.expected))
            << c.expression;

    // In a double pass the total number of pages is not known until the first pass is through, so
    // page_count cancels although PageCount is 9. A function's pass argument follows the same
    // rule: pass 2 cancels now, and pass 1 is evaluated.
    report.FDoublePass = true;
    EXPECT_TRUE(evaluate(report, QStringLiteral("page_count")).cancelled) << "first pass of a double pass";
    EXPECT_TRUE(evaluate(report, QStringLiteral("dataset_row_number(2, 0)")).cancelled);
    EXPECT_FALSE(evaluate(report, QStringLiteral("dataset_row_number(1, 0)")).cancelled);
    // With the final pass on, the same call returns the count in place of cancelling.
    report.FFinalPass = true;
    EXPECT_EQ(evaluate(report, QStringLiteral("page_count")).value, u"9");
}
