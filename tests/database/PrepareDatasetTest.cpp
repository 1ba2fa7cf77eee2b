// Making a table or query dataset on an open connection, on an SQLite file that
// sqlite3 itself wrote.

#include "database/xrPrepareDataset.h"

#include "DatabaseTestSupport.h"
#include "platform/rtl/rtlExceptions.h"
#include "support/TestSupport.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The members depend on their order: file is built from dir, so dir comes first, and connection
// comes last so that it is destroyed before the temporary directory is removed.
struct SQLiteFile {
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("t.db"));
    TFDConnection connection;
    SQLiteFile()
    {
        // These two rows are what the test counts later: RecordCount of 2 for each case, and al as
        // the first name read.
        tlytest::runProgram(QStringLiteral("sqlite3"),
                            {file, QStringLiteral("create table people (name text); insert into people values ('al');"
                                                  "insert into people values ('bo');")});
        connection.Params.Add(QStringLiteral("DriverID=SQLite"));
        connection.Params.Add(QStringLiteral("Database=") + file);
    }
};

} // namespace

TEST(PrepareDataset, TableOrQueryAndWhoOwnsTheDataset)
{
    // This check stands before SQLiteFile is made, because its constructor already runs sqlite3.
    if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
        TLY_CHECKER_MISSING("sqlite3");
    SQLiteFile db;
    struct Case {
        const char* name;
        TDbEngine engine;
        TxrDatasetType type;
        const char* text;
        const char* className;
    };
    // With an unknown type the text decides: a bare name gives a table class, a select gives a
    // query class. The engine picks the family, so the same people is TFDTable on FireDAC and
    // TIBTable on IBX.
    const Case cases[] = {
        {"unknown type, a table name", dbtFireDAC, rdstUnknown, "people", "TFDTable"},
        {"unknown type, a query", dbtFireDAC, rdstUnknown, "select name from people", "TFDQuery"},
        {"a table on IBX", dbtIB, rdstTable, "people", "TIBTable"},
        {"an XML description is a query", dbtIB, rdstXmlDescription, "select name from people", "TIBQuery"},
        {"any other engine is ADO", dbtUnknown, rdstQuery, "select name from people", "TADODataSet"},
    };
    for (const Case& c : cases) {
        rtl::TDataSet* dataset = nullptr;
        ASSERT_TRUE(PrepareDataset(dataset, &db.connection, c.engine, ddSQLite, c.type, QString::fromUtf8(c.text), {},
                                   true))
            << c.name;
        // Ownership is taken before the next ASSERT, which returns from the test when it fails and
        // would otherwise leak the dataset. It also frees each dataset before db and its
        // connection go.
        std::unique_ptr<rtl::TDataSet> owned(dataset);
        ASSERT_NE(dataset, nullptr) << c.name;
        EXPECT_EQ(dataset->ClassName(), QString::fromUtf8(c.className)) << c.name;
        EXPECT_TRUE(dataset->Active()) << c.name;
        EXPECT_EQ(dataset->RecordCount(), 2) << c.name;
    }

    // A dataset passed in is closed and re-targeted; its class decides an unknown type.
    rtl::TDataSet table;
    table.SetKind(rtl::TDataSetKind::Table);
    // The dataset lives on the stack, so the pointer must come back unchanged and nothing here may
    // delete it.
    rtl::TDataSet* passed = &table;
    ASSERT_TRUE(PrepareDataset(passed, &db.connection, dbtUnknown, ddSQLite, rdstUnknown, QStringLiteral("people"), {},
                               false));
    EXPECT_EQ(passed, &table);
    EXPECT_EQ(table.TableName(), u"people");
    EXPECT_EQ(table.Fields(0)->AsString(), u"al");

    // A failed open raises and leaves no dataset behind.
    rtl::TDataSet* none = nullptr;
    EXPECT_THROW(PrepareDataset(none, &db.connection, dbtFireDAC, ddSQLite, rdstQuery,
                                QStringLiteral("select nothing from nowhere"), {}, true),
                 rtl::Exception);
    EXPECT_EQ(none, nullptr);
}
