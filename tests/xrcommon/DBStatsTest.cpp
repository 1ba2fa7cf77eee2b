/*
 * Checks the running statistics over dataset rows: sum, minimum, maximum, number of values and
 * number of rows. Statistics are registered with CheckAddStat, which returns an index, and then
 * take in the dataset's current row on a fill; the test moves the dataset itself between fills.
 * One test compares the outcome with sqlite3 on the same rows, others use small sets with known
 * totals. The last covers registration alone, where statistics used in another's condition shift
 * the indexes.
 */
#include "platform/data/DataSet.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFormatSettings.h"
#include "xrcommon/xrCalculator.h"
#include "xrcommon/xrDBStats.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// A calculator whose host function val('field') reads the current row of a dataset.
void readRowsOf(TXrCalculator& calc, rtl::TDataSet& data)
{
    calc.SetExternalFunctions(QStringLiteral("val,"));
    calc.OnGetFunctionParamCount = [](TXrCalculator*, const QString&, int& count, TFunctionParamDefs&) { count = 1; };
    calc.OnGetFunctionValue = [&data](TXrCalculator*, const QString&, const TFunctionParams& params,
                                      TFunctionValue& value, bool&, QString&) {
        // The argument comes with its quotes, so they are removed before the field is looked up.
        // data is held by reference and must live as long as the calculator uses this callback.
        value = {data.FieldByName(UnquoteString(params[0].ParamValue))->AsString(), fptString};
    };
}

void fillAllRows(TXRDBStats& stats, TXrCalculator& calc, rtl::TDataSet& data)
{
    // FillAll doesn't move the dataset; it takes in the row that is current, so the loop visits
    // each row once.
    for (data.First(); !data.Eof(); data.Next())
        stats.FillAll(&calc, 0, true, false);
}

struct Row {
    QVariant grp, amount, price, day;
};

// Rows with NULLs, texts that are no numbers, blanks around numbers and an empty text.
const QVector<Row> kRows = {
    {"A", " 7 ", 1.5, 36526.0},     {"A", "abc", QVariant(), 36530.0}, {"B", "2.5", -4.25, QVariant()},
    {"A", QVariant(), 10.0, 36400.0}, {"B", "", 3.0, 36600.0},        {"A", "-12", QVariant(), 36527.0},
    {"C", "100", 0.5, 36528.0},       {"A", "3e2", 2.0, QVariant()},
};

QString sqlValue(const QVariant& v)
{
    // Comes first because an invalid value would otherwise be written as the number 0.
    if (!v.isValid())
        return QStringLiteral("NULL");
    if (v.typeId() == QMetaType::QString)
        return u'\'' + v.toString() + u'\'';
    return QString::number(v.toDouble(), 'g', 17);
}

// The aggregates over the same rows, computed by sqlite3: sum, min, max and count of
// the values, and the count of rows, each for all rows and for group A. Texts that are
// no numbers count as 0, as CAST does in SQLite.
QStringList sqliteAggregates()
{
    QString script = QStringLiteral("CREATE TABLE t(grp TEXT, amount TEXT, price REAL, day REAL);\n");
    for (const Row& r : kRows)
        script += QStringLiteral("INSERT INTO t VALUES(%1, %2, %3, %4);\n")
                      .arg(sqlValue(r.grp), sqlValue(r.amount), sqlValue(r.price), sqlValue(r.day));
    // The order of conditions and fields gives six output lines, and the test has to register its
    // statistics in the same order.
    for (const char* where : {"1 = 1", "grp = 'A'"}) {
        // total gives 0 where sum would give NULL. The day query selects a constant 0 because
        // dates aren't summed. For all rows the amounts 7, 0, 2.5, 0, -12, 100 and 300 give the
        // sum 397.5, minimum -12 and maximum 300, with 7 values in 8 rows; group A gives the sum
        // 295 with 4 values in 5 rows.
        script += QStringLiteral(
                      "SELECT total(CAST(trim(amount) AS REAL)), min(CAST(trim(amount) AS REAL)), "
                      "max(CAST(trim(amount) AS REAL)), count(amount), count(*) FROM t WHERE %1;\n"
                      "SELECT total(price), min(price), max(price), count(price), count(*) FROM t WHERE %1;\n"
                      "SELECT 0, min(day), max(day), count(day), count(*) FROM t WHERE %1;\n")
                      .arg(QLatin1String(where));
    }
    int exitCode = -1;
    // The script goes in through standard input, and each SELECT comes back as one line with |
    // between the columns.
    const QString out = tlytest::runProgram(QStringLiteral("sqlite3"), {QStringLiteral(":memory:")}, &exitCode,
                                            script.toUtf8());
    EXPECT_EQ(exitCode, 0);
    return out.split(u'\n', Qt::SkipEmptyParts);
}

TEST(DBStatsTest, AggregatesMatchSqlite)
{
    rtl::TMemDataSet data;
    data.AddField(QStringLiteral("grp"), rtl::ftString);
    data.AddField(QStringLiteral("amount"), rtl::ftString);
    data.AddField(QStringLiteral("price"), rtl::ftFloat);
    data.AddField(QStringLiteral("day"), rtl::ftDate);
    for (const Row& r : kRows)
        data.AppendRow({r.grp, r.amount, r.price, r.day});
    data.Open();

    TXrCalculator calc;
    readRowsOf(calc, data);
    TXRDBStats stats;
    int parent = -1;
    QVector<int> order;
    for (const char* condition : {"", "val('grp') = 'A'"})
        for (const char* field : {"amount", "price", "day"})
            order << stats.CheckAddStat(&data, QStringLiteral("0"), QString::fromLatin1(field),
                                        QString::fromLatin1(condition), parent);
    fillAllRows(stats, calc, data);

    const QStringList expected = sqliteAggregates();
    ASSERT_EQ(expected.size(), order.size());
    for (qsizetype i = 0; i < order.size(); ++i) {
        const QStringList v = expected[i].split(u'|');
        const TXRDBStat* s = stats.Stat(order[i]);
        SCOPED_TRACE(qPrintable(s->FieldName() + u' ' + s->Condition()));
        EXPECT_DOUBLE_EQ(s->DSSum(), v[0].toDouble());
        EXPECT_DOUBLE_EQ(s->DSMin(), v[1].toDouble());
        EXPECT_DOUBLE_EQ(s->DSMax(), v[2].toDouble());
        EXPECT_EQ(s->DSCount(), v[3].toInt());
        EXPECT_EQ(s->DSRowCount(), v[4].toInt());
    }
}

TEST(DBStatsTest, FillResetRestoreAndConditions)
{
    rtl::TMemDataSet data;
    data.AddField(QStringLiteral("n"), rtl::ftInteger);
    for (const QVariant& v : {QVariant(5), QVariant(2), QVariant(9), QVariant()})
        data.AppendRow({v});
    data.Open();
    TXrCalculator calc;
    TXRDBStats stats;
    int parent = -1;
    const int plain = stats.CheckAddStat(&data, QStringLiteral("1"), QStringLiteral("n"), QString(), parent);
    const int literal = stats.CheckAddStat(&data, QStringLiteral("1"), QStringLiteral("n"), QStringLiteral("true"), parent);
    const int holds = stats.CheckAddStat(&data, QStringLiteral("1"), QStringLiteral("n"), QStringLiteral("1 = 1"), parent);

    const TXRDBStat* s = stats.Stat(plain);
    EXPECT_EQ(s->DSSum(), 0);
    EXPECT_EQ(s->DSCount(), 0);
    EXPECT_EQ(s->DSRowCount(), 0);

    // The loop takes in 5, 2 and 9, which sum to 16, and leaves the dataset on the null row for
    // the fill with a backup.
    data.First();
    for (int i = 0; i < 3; ++i, data.Next())
        stats.FillAll(&calc, 1, false, false);
    EXPECT_EQ(s->DSSum(), 16);
    EXPECT_EQ(s->DSMin(), 2);
    EXPECT_EQ(s->DSMax(), 9);
    EXPECT_EQ(s->DSCount(), 3);
    stats.FillAll(&calc, 1, false, true);  // the null row, with a backup
    // A null adds to the rows but not to the values.
    EXPECT_EQ(s->DSCount(), 3);
    EXPECT_EQ(s->DSRowCount(), 4);
    // A bare true as condition doesn't count the rows, whereas the comparison 1 = 1 does.
    EXPECT_EQ(stats.Stat(literal)->DSRowCount(), 0);
    EXPECT_EQ(stats.Stat(holds)->DSRowCount(), 4);

    // Goes back to the state before the fill with a backup, so the row count falls from 4 to 3.
    // The second call changes nothing more.
    stats.RestoreAll(1, false);
    EXPECT_EQ(s->DSRowCount(), 3);
    stats.RestoreAll(1, false);
    EXPECT_EQ(s->DSRowCount(), 3);
    EXPECT_EQ(s->DSSum(), 16);

    // These statistics belong to level 1, so a reset of level 2 passes them by.
    stats.ResetAll(2, false);
    EXPECT_EQ(s->DSSum(), 16);
    EXPECT_TRUE(stats.HasLevel(1));
    EXPECT_FALSE(stats.HasLevel(2));
    stats.ResetAll(1, false);
    EXPECT_EQ(s->DSSum(), 0);
    EXPECT_EQ(s->DSRowCount(), 0);
}

TEST(DBStatsTest, SpecialFieldTypesAndEvents)
{
    rtl::TMemDataSet data;
    data.AddField(QStringLiteral("id"), rtl::ftAutoInc);
    data.AddField(QStringLiteral("flag"), rtl::ftBoolean);
    for (int i = 1; i <= 3; ++i)
        data.AppendRow({i * 10, i % 2 == 0});
    data.Open();
    TXRDBStats stats;
    int parent = -1;
    const int id = stats.CheckAddStat(&data, QString(), QStringLiteral("id"), QString(), parent);
    const int flag = stats.CheckAddStat(&data, QStringLiteral("x"), QStringLiteral("flag"), QString(), parent);
    // The field name isn't checked here: a missing field is registered without complaint and
    // raises in Fill below.
    const int missing = stats.CheckAddStat(&data, QStringLiteral("5"), QStringLiteral("nope"), QString(), parent);
    data.First();
    stats.Stat(id)->Fill(nullptr, false);
    data.Next();
    stats.Stat(id)->Fill(nullptr, false);
    stats.Stat(flag)->Fill(nullptr, false);
    EXPECT_EQ(stats.Stat(id)->DSSum(), 10);  // an auto-increment field keeps its first value
    EXPECT_EQ(stats.Stat(id)->DSMax(), 20);
    // The flag is true in the row just taken in, yet it adds to the count and not to the sum.
    EXPECT_EQ(stats.Stat(flag)->DSCount(), 1);
    EXPECT_EQ(stats.Stat(flag)->DSSum(), 0);
    // A level text that is no number counts as level 0.
    EXPECT_EQ(stats.Stat(flag)->GroupLevel(), 0);
    EXPECT_THROW(stats.Stat(missing)->Fill(nullptr, false), rtl::EDatabaseError);

    // Without a dataset the event supplies the value.
    TXRDBStats byEvent([](TXRDBStat*, const QString& name, QString& value, bool& isNull, rtl::TFieldType& type) {
        value = name == u"when" ? QStringLiteral("2000-01-03") : QStringLiteral("4.5");
        isNull = false;
        type = name == u"when" ? rtl::ftDateTime : rtl::ftCurrency;
    });
    const int when = byEvent.CheckAddStat(nullptr, QStringLiteral("0"), QStringLiteral("when"), QString(), parent);
    const int money = byEvent.CheckAddStat(nullptr, QStringLiteral("0"), QStringLiteral("money"), QString(), parent);
    byEvent.FillAll(nullptr, 0, true, false);
    byEvent.FillAll(nullptr, 0, true, false);
    // The date text becomes its day number. Two fills leave the sum of the date at 0 but bring the
    // currency value to 4.5 * 2 = 9.
    EXPECT_EQ(byEvent.Stat(when)->DSMin(), 36528);
    EXPECT_EQ(byEvent.Stat(when)->DSSum(), 0);
    EXPECT_EQ(byEvent.Stat(money)->DSSum(), 9);
}

TEST(DBStatsTest, CheckAddStatKeysAndOrder)
{
    rtl::TMemDataSet a, b;
    TXRDBStats stats;
    int none = -1;
    const int first = stats.CheckAddStat(&a, QStringLiteral("1"), QStringLiteral("x"), QString(), none);
    EXPECT_EQ(stats.CheckAddStat(&a, QStringLiteral("1"), QStringLiteral("x"), QString(), none), first);
    EXPECT_EQ(stats.CheckAddStat(&a, QStringLiteral("1"), QString(), QString(), none), first);
    EXPECT_NE(stats.CheckAddStat(&b, QStringLiteral("1"), QStringLiteral("x"), QString(), none), first);
    EXPECT_NE(stats.CheckAddStat(&a, QStringLiteral("2"), QStringLiteral("x"), QString(), none), first);
    EXPECT_EQ(stats.Count(), 3);

    // outer uses inner1 and inner2 in its condition; inner1 in turn uses deepest.
    TXRDBStats chain;
    int parent = -1;
    auto names = [&chain] {
        QStringList list;
        for (int i = 0; i < chain.Count(); ++i)
            list << chain.Stat(i)->FieldName();
        return list;
    };
    const int outer = chain.CheckAddStat(&a, QStringLiteral("0"), QStringLiteral("outer"), QStringLiteral("c0"), parent);
    int outerRef = outer;
    // A statistic used by another must come before it. inner1 therefore takes index 0, outer moves
    // to 1, and outerRef, passed by reference, is updated to follow it; the constant outer keeps
    // the old number, which now belongs to inner1.
    const int inner1 = chain.CheckAddStat(&a, QStringLiteral("0"), QStringLiteral("inner1"), QStringLiteral("c1"), outerRef);
    EXPECT_EQ(inner1, outer);
    EXPECT_EQ(names(), QStringList({QStringLiteral("inner1"), QStringLiteral("outer")}));
    EXPECT_EQ(outerRef, 1);
    EXPECT_EQ(chain.Stat(inner1)->ParentIndex(), 1);
    chain.CheckAddStat(&a, QStringLiteral("0"), QStringLiteral("inner2"), QStringLiteral("c3"), outerRef);
    // A copy, because the call changes its argument: inner1 ends up at index 2, and inner1Ref
    // follows it there while the constant doesn't.
    int inner1Ref = inner1;
    chain.CheckAddStat(&a, QStringLiteral("0"), QStringLiteral("deepest"), QStringLiteral("c2"), inner1Ref);

    EXPECT_EQ(names(), QStringList({QStringLiteral("deepest"), QStringLiteral("inner2"), QStringLiteral("inner1"),
                                    QStringLiteral("outer")}));
    EXPECT_EQ(chain.Stat(inner1Ref)->FieldName(), QStringLiteral("inner1"));
    // deepest points to inner1 at 2, inner2 and inner1 point to outer at 3, and outer has no
    // parent. Moving a statistic must take these links along, and its condition too.
    const int parents[] = {2, 3, 3, -1};
    for (int i = 0; i < chain.Count(); ++i) {
        EXPECT_EQ(chain.Stat(i)->ParentIndex(), parents[i]) << i;
        EXPECT_EQ(chain.Stat(i)->Condition(), QStringList({"c2", "c3", "c1", "c0"})[i]);
    }
}

} // namespace
