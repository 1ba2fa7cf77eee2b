// Awkward names quoted by each family's routine: the servers create exactly the table
// that was named, as their own catalogs show.

#include "DialectTestSupport.h"
#include "database/xrMetadata.h"
#include "dialects/xrUtils_MySQL.h"
#include "dialects/xrUtils_PGSQL.h"

using namespace dialecttest;

namespace {

// The name is UTF-8 bytes, so each use goes through QString::fromUtf8; the label goes only into
// failure messages.
struct AwkwardName {
    const char* label;
    const char* name;
};

// No name here holds a dot: the PostgreSQL and MariaDB tests put "tly_quoting." in front and pass
// the whole as one string, where a second dot would be ambiguous. The names must also stay
// distinct, because the total at the end of those tests is compared with the number of entries.
const AwkwardName awkwardNames[] = {
    {"mixed case", "MixedCase"}, {"blank", "with space"}, {"digit first", "1st"},    {"reserved word", "select"},
    {"hyphen", "a-b"},           {"non-ASCII", "Zähler"}, {"single quote", "O'Neil"}, {"double quote", "say \"hi\""},
};

// How many relations of that exact name the catalog query finds, over our connection.
int countNamed(rtl::TDataSet& dataset, const QString& sql, const QString& name)
{
    // The same dataset serves one name after another, so it is closed before its SQL is set again.
    dataset.Close();
    dataset.SetSQL(sql);
    // Bound as a parameter, the name needs no escaping: O'Neil reaches the catalog query as it is,
    // and the quoting routine under test has no part in the check.
    dataset.Params().ParamByName(QStringLiteral("Name")).SetAsString(name);
    dataset.Open();
    // count(*) gives one row even when nothing matches, so a missing table reads as 0 and not as
    // an empty result.
    const int count = static_cast<int>(dataset.Fields(0)->AsLargeInt());
    dataset.Close();
    return count;
}

} // namespace

TEST(QuotingOnServers, PostgreSQLCreatesEachNameExactly)
{
    TLY_REQUIRE_SERVER("PG");
    int exit = -1;
    // Dropping first clears what an earlier run left, since the schema is not removed at the end
    // of the test.
    psqlStrict("DROP SCHEMA IF EXISTS tly_quoting CASCADE; CREATE SCHEMA tly_quoting", &exit);
    ASSERT_EQ(exit, 0);
    for (const AwkwardName& n : awkwardNames) {
        const QString quoted = PGQuoteName(QStringLiteral("tly_quoting.") + QString::fromUtf8(n.name), "", false);
        // A refused name is only an EXPECT, so the remaining names are still tried.
        psqlStrict("CREATE TABLE " + quoted + " (x int)", &exit);
        EXPECT_EQ(exit, 0) << n.label << ": " << quoted.toStdString();
    }
    auto pg = postgres();
    // relname is compared with case, so a table folded to mixedcase would count 0 for MixedCase.
    const QString sql = QStringLiteral("select count(*) from pg_class c join pg_namespace n on n.oid = c.relnamespace "
                                       "where n.nspname = 'tly_quoting' and c.relname = :Name");
    for (const AwkwardName& n : awkwardNames)
        EXPECT_EQ(countNamed(**pg, sql, QString::fromUtf8(n.name)), 1) << n.label;
    // The total catches a table made under some other name: eight names must give exactly eight
    // tables.
    EXPECT_EQ(psqlStrict("select count(*) from pg_tables where schemaname = 'tly_quoting'").trimmed(),
              QString::number(std::size(awkwardNames)));
}

TEST(QuotingOnServers, MariaDBCreatesEachNameExactly)
{
    TLY_REQUIRE_SERVER("MY");
    int exit = -1;
    mariadbStrict("DROP DATABASE IF EXISTS tly_quoting; CREATE DATABASE tly_quoting CHARACTER SET utf8mb4", &exit);
    ASSERT_EQ(exit, 0);
    QStringList names;
    for (const AwkwardName& n : awkwardNames)
        names << QString::fromUtf8(n.name);
    // The backtick is MySQL's own quoting character, so inside a quoted name it has to be doubled.
    // It makes nine names here.
    names << QStringLiteral("back`tick");
    for (const QString& name : names) {
        const QString quoted = MySQLQuoteName(QStringLiteral("tly_quoting.") + name, "", false);
        mariadbStrict("CREATE TABLE " + quoted + " (x int)", &exit);
        EXPECT_EQ(exit, 0) << quoted.toStdString();
    }
    auto my = mariadb();
    const QString sql = QStringLiteral("select count(*) from information_schema.TABLES where "
                                       "TABLE_SCHEMA = 'tly_quoting' and TABLE_NAME = :Name");
    for (const QString& name : names)
        EXPECT_EQ(countNamed(**my, sql, name), 1) << name.toStdString();
    EXPECT_EQ(mariadbStrict("select count(*) from information_schema.TABLES where TABLE_SCHEMA = 'tly_quoting'")
                  .trimmed(),
              QString::number(names.size()));
}

// Upper-case names that Firebird still reads otherwise when bare: reserved words, a
// hyphen, a dot, a digit first, a letter beyond ASCII.
const AwkwardName firebirdUpperCaseNames[] = {
    {"reserved word", "ORDER"}, {"reserved word", "VALUE"}, {"hyphen", "A-B"},
    {"dot", "T.X"},             {"digit first", "1ST"},     {"non-ASCII", "\u00c4PFEL"},
};

TEST(QuotingOnServers, FirebirdCreatesEachNameExactly)
{
    TLY_REQUIRE_SERVER("FB");
    QVector<AwkwardName> names(std::begin(awkwardNames), std::end(awkwardNames));
    names << QVector<AwkwardName>(std::begin(firebirdUpperCaseNames), std::end(firebirdUpperCaseNames));
    QString create, drop;
    for (const AwkwardName& n : names) {
        // Firebird's names are written by the connection layer's rule for InterBase kinds.
        const QString quoted =
            GetDDLObjectName(QStringLiteral("TABLE"), QString::fromUtf8(n.name), QString(), false, ddFB, dbtIB);
        // Both scripts are gathered first, so isql runs once to create all fourteen tables and
        // once to drop them. "recreate" replaces a table left by a run that stopped early.
        create += "recreate table " + quoted + " (x integer);\n";
        drop += "drop table " + quoted + ";\n";
    }
    int exit = -1;
    isqlFbStrict(create, &exit);
    ASSERT_EQ(exit, 0) << create.toStdString();
    {
        // The inner block closes this connection before isql opens the same database file to drop
        // the tables.
        auto fb = firebird();
        // The system column is blank-padded, but SQL comparison ignores trailing blanks, so the
        // bare name still matches.
        const QString sql = QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = :Name");
        for (const AwkwardName& n : names)
            EXPECT_EQ(countNamed(**fb, sql, QString::fromUtf8(n.name)), 1) << n.label;
    }
    isqlFbStrict(drop, &exit);
    EXPECT_EQ(exit, 0);
}
