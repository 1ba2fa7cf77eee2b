// The dialect services in the metadata dispatch table: installed by every program's
// start-up, answering where the connection layer's fallbacks answered before, and
// reachable through xrprobe.

#include "DialectTestSupport.h"
#include "database/xrMetadata.h"
#include "database/xrObjectListSQL.h"
#include "dialects/xrDialectServices.h"

using namespace dialecttest;

namespace {

// Asks the same naming questions with the services installed, removed and installed again, and
// compares literal answers, so a lost registration shows up as a changed text. The remaining tests
// send TAB-separated request lines to runProbe and compare the lines that come back, one answer
// per request. Installing and uninstalling act on shared state, so the first test has to restore
// it before others run. Probes use plain text or recorded fixtures, except in the last test, which
// needs live servers.
const TDBDrv servedKinds[] = {ddORA, ddMSSQL, ddMSSQLCE, ddMYSQL, ddPGSQL};

// What the connection layer answers for a few names and probes of each kind.
QStringList metadataAnswers(rtl::TDataSet* oracle)
{
    // Callers compare this list by position, so a new question needs an answer at the same place
    // in both expected lists. Only the last entry uses the dataset; it reduces a long SQL text to
    // a label according to whether it contains SYS.DBA_ views.
    return {GetDDLObjectName("TABLE", "Sales.Orders", "", false, ddPGSQL, dbtFireDAC),
            GetDDLObjectName("TABLE", "Sales.Orders", "", false, ddRedshift, dbtFireDAC),
            GetDDLObjectName("ROLE", "Public", "", false, ddPGSQL, dbtFireDAC),
            GetDDLObjectName("TABLE", "Shop.Orders", "", false, ddMYSQL, dbtFireDAC),
            GetDDLObjectName("TABLE", "sales.Order Details", "", false, ddMSSQLCE, dbtFireDAC),
            GetDDLObjectName("TABLE", "\"SCOTT.EMP\"", "", false, ddORA, dbtFireDAC),
            BuildObjectListSQL(ddORA, dbtFireDAC, false, false, "NAME", oracle, {}, false, false)
                    .contains(u" SYS.DBA_")
                ? QStringLiteral("DBA views")
                : QStringLiteral("ALL views")};
}

} // namespace

TEST(DialectServices, InstalledAtStartUpAndTakenDownAgain)
{
    for (TDBDrv drv : servedKinds)
        EXPECT_NE(DialectServicesOf(drv), nullptr) << DBDrvToStr(drv).toStdString();
    // Redshift takes PostgreSQL's through the table's fallback.
    EXPECT_EQ(DialectServicesOf(ddRedshift), DialectServicesOf(ddPGSQL));

    ReplayDataset oracle(fixture("oracle-probes.json"));
    const QStringList withDialects = metadataAnswers(&*oracle);
    // With services, PostgreSQL lowers the schema but quotes Orders to keep its case, and Oracle
    // splits "SCOTT.EMP" at the dot into two quoted parts. The MySQL answer is the same in the
    // fallback list below, so it cannot show which side replied.
    EXPECT_EQ(withDialects, (QStringList{"sales.\"Orders\"", "sales.\"Orders\"", "\"Public\"", "`Shop`.`Orders`",
                                         "sales.[Order Details]", "\"SCOTT\".\"EMP\"", "DBA views"}));

    UninstallDialectServices();
    for (TDBDrv drv : servedKinds)
        EXPECT_EQ(DialectServicesOf(drv), nullptr) << DBDrvToStr(drv).toStdString();
    // The fallback answers must be collected before the services return; the comparison can wait
    // until the table is whole again.
    const QStringList fallbacks = metadataAnswers(&*oracle);
    InstallDialectServices();
    EXPECT_EQ(fallbacks, (QStringList{"\"Sales\".\"Orders\"", "\"Sales\".\"Orders\"", "Public",
                                      "`Shop`.`Orders`", "sales.\"Order Details\"", "\"SCOTT.EMP\"",
                                      "ALL views"}));
    EXPECT_EQ(metadataAnswers(&*oracle), withDialects);
}

TEST(DialectServices, ProbesEndToEnd)
{
    // Unquoted names fold to upper case, quoted ones keep theirs, and the object comes before its
    // owner.
    EXPECT_EQ(tlytest::runProbe("OraSplitObjectName", {"scott.emp\t\tFalse", "\"Scott\".\"Emp\"\t\tTrue"}),
              (QStringList{"EMP\tSCOTT", "Emp\tScott"}));
    // A closing bracket inside a name is doubled, so a]b becomes [a]]b].
    EXPECT_EQ(tlytest::runProbe("MSSQLQuoteName", {"Sales.Order Details\t\tFalse", "a]b\t\tTrue"}),
              (QStringList{"[Sales].[Order Details]", "[a]]b]"}));
    EXPECT_EQ(tlytest::runProbe("MySQLSplitObjectName", {"Shop.Orders\t\tFalse"}), (QStringList{"Orders\tShop\t"}));
    // CommentDrop prefixes the statement with "-- ", and without IncludeDrop the answer is empty.
    // An exception comes back as a line starting with "!", and line breaks are escaped to keep one
    // answer per line.
    EXPECT_EQ(tlytest::runProbe("PGDropStatement", {"\tt\tTABLE\tIncludeDrop,CommentDrop,IfExists\t;\tFalse",
                                                    "\tt\tTABLE\t\t;\tFalse", "\tt\tTABLE\tNoSuchSwitch\t;\tFalse"}),
              (QStringList{"-- DROP TABLE IF EXISTS t;\\r\\n", "", "!EConvertError: 'NoSuchSwitch' is not a DDL option"}));
    EXPECT_EQ(tlytest::runProbe("IBMakeSafeName", {"Orders_Id"}), QStringList{"TORDERS_ID"});
    // Empty fields are left out: only the fourth, 5, and the eighth, Y, produce text, joined by
    // the " = " passed in.
    EXPECT_EQ(tlytest::runProbe("SequenceOptionsToStr", {"\t\t\t5\t\t\t\tY\t = \tFalse"}),
              QStringList{"START = 5, CYCLE = Y"});
    EXPECT_EQ(tlytest::runProbe("StrToSequenceOptions", {"start = 5, cycle = Y"}),
              QStringList{"\t\t\t5\t\t\t\tY"});
    // Unstated parts are filled in: SQL Server gets an increment of 1, Oracle gets NOORDER.
    EXPECT_EQ(tlytest::runProbe("SequenceOptionsToDDL", {"START = 10\tMSSQL", "START = 5, CYCLE = Y\tORACLE"}),
              (QStringList{"10, 1", "START WITH 5 CYCLE NOORDER"}));
    // The same 007 stays bare for FB until a fifth field, OtherDialect, is added, which makes it
    // quoted.
    EXPECT_EQ(tlytest::runProbe("QuoteDefaultValue", {"O'Neil\tftString\t\tMYSQL", "12\t3\t\tPOSTGRESQL",
                                                      "null\tftFixedChar\tCHAR\tFB", "007\tftString\tVARCHAR\tFB",
                                                      "007\tftString\tVARCHAR\tFB\tOtherDialect"}),
              (QStringList{"'O''Neil'", "12", "null", "007", "'007'"}));
    // Oracle and SQL Server on their recorded answers.
    const QString oracle = "FD\treplay\t" + fixture("oracle-probes.json");
    EXPECT_EQ(tlytest::runProbe("OraGetServerMajorVersion", {oracle}), QStringList{"19"});
    EXPECT_EQ(tlytest::runProbe("OraGetTableComment", {oracle + "\t\tEMP\t"}), QStringList{"Employees of the company"});
    const QString sqlServer = "FD\treplay\t" + fixture("mssql-probes.json");
    EXPECT_EQ(tlytest::runProbe("MSSQLGetTableComment", {sqlServer + "\tdbo.Orders\t\t"}),
              QStringList{"Customer orders"});
    EXPECT_EQ(tlytest::runProbe("MSSQLGetServerYear", {sqlServer}), QStringList{"0"});
    EXPECT_EQ(tlytest::runProbe("PGGetServerMajorVersion", {"FD\treplay\t" + fixture("redshift-version.json")}),
              QStringList{"8\t1"});
}

TEST(DialectServices, LiveProbesThroughXrprobe)
{
    TLY_REQUIRE_SERVER("PG");
    TLY_REQUIRE_SERVER("MY");
    // The expected numbers pin the servers' major versions, so moving a test server to another
    // major version means changing them here.
    EXPECT_EQ(tlytest::runProbe("PGGetServerMajorVersion", {"FD\tPG\t" + serverParams("PG")}), QStringList{"15\t0"});
    EXPECT_EQ(tlytest::runProbe("MySQLGetServerMajorVersion", {"FD\tMySQL\t" + serverParams("MY")}),
              QStringList{"10"});
}
