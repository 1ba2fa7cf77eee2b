// The statement pieces of the dialects' scripts: DROP forms, comment statements, IF NOT
// EXISTS, the pg_cron unschedule call, publish options, foreign key actions, routine
// signatures, and the script pieces every generator shares (the index loop among them).

#include "DialectTestSupport.h"
#include "dialects/xrDDLScript.h"
#include "dialects/xrUtils_MSSQL.h"
#include "dialects/xrUtils_MySQL.h"
#include "dialects/xrUtils_Ora.h"
#include "dialects/xrUtils_PGSQL.h"
#include "database/xrFDUtils.h"

namespace {

// IfExists and DropCascade keep their defaults here. The plain expectations below carry neither IF
// EXISTS nor CASCADE, so they also fail if one of those defaults is turned on.
TDDLOptions drop(bool comment = false)
{
    TDDLOptions options;
    options.IncludeDrop = true;
    options.CommentDrop = comment;
    return options;
}

} // namespace

TEST(DropStatements, WrittenOnlyWhenAskedAndCommentedOutByTheirShape)
{
    // `none` is a default-constructed options object with IncludeDrop off. It has to give the same
    // empty text as a null pointer, so a caller may pass either when no DROP is wanted.
    const TDDLOptions plain = drop(), commented = drop(true), none;
    EXPECT_EQ(OraDropStatement("EMP", "TABLE", nullptr, ";"), u"");
    EXPECT_EQ(OraDropStatement("EMP", "TABLE", &none, ";"), u"");
    EXPECT_EQ(OraDropStatement("EMP", "TABLE", &plain, ";"), u"DROP TABLE EMP;\r\n");
    EXPECT_EQ(OraDropStatement("EMP", "TABLE", &commented, ";"), u"-- DROP TABLE EMP;\r\n");
    // The scheduler block spans lines: a block comment.
    EXPECT_EQ(OraDropStatement("NIGHTLY", "SCHEDULER JOB", &commented, ";"),
              u"/* BEGIN\r\ndbms_scheduler.drop_job(job_name => 'NIGHTLY');\r\nEND; */\r\n");
    // The quote in the job name is doubled because the name sits inside a PL/SQL string literal.
    // The terminator follows END; directly, so "/" gives END;/ whereas the ";" passed above leaves
    // a single semicolon.
    EXPECT_EQ(OraSchedulerDropJobBlock("O'Hara's job", "/"),
              u"BEGIN\r\ndbms_scheduler.drop_job(job_name => 'O''Hara''s job');\r\nEND;/");

    EXPECT_EQ(MSSQLDropStatement("[dbo].[T]", "TABLE", &plain, ";"), u"DROP TABLE [dbo].[T];\r\n");
    EXPECT_EQ(MSSQLDropStatement("t", "TABLE", &commented, ";"), u"-- DROP TABLE t;\r\n");
    // The shape of the comment depends on the terminator too. A line comment would cover only the
    // DROP and leave GO active on the next line, so a terminator with a line break calls for a
    // block comment.
    EXPECT_EQ(MSSQLDropStatement("t", "TABLE", &commented, "\r\nGO"), u"/* DROP TABLE t\r\nGO */\r\n");
    EXPECT_EQ(MSSQLDropStatement("t", "TABLE", nullptr, ";"), u"");
    // MySQL is compared with the SQL Server result instead of a literal, so a change to the
    // commented form in one family has to be made in the other as well.
    EXPECT_EQ(MySQLDropStatement("t", "VIEW", &commented, ";"), MSSQLDropStatement("t", "VIEW", &commented, ";"));

    TDDLOptions all = drop();
    all.IfExists = true;
    all.DropCascade = true;
    // The last argument turns TABLE into FOREIGN TABLE. IF EXISTS goes before the name and CASCADE
    // after it, ahead of the terminator.
    EXPECT_EQ(PGDropStatement("", "s.\"T\"", "TABLE", &all, ";", true), u"DROP FOREIGN TABLE IF EXISTS s.\"T\" CASCADE;\r\n");
    EXPECT_EQ(PGDropStatement("", "t", "TABLE", &commented, ";", false), u"-- DROP TABLE t;\r\n");
    // A bare line feed is enough to switch to the block form. It stays in the text, which is why
    // the closing mark stands on a line of its own.
    EXPECT_EQ(PGDropStatement("", "t", "TABLE", &commented, ";\n", false), u"/* DROP TABLE t;\n */\r\n");
    // A job is dropped by the id in the first argument. The name, IF EXISTS, CASCADE and the
    // foreign flag leave no trace in the statement, although all of them are set here.
    EXPECT_EQ(PGDropStatement("42", "ignored", "JOB", &all, ";", true), u"SELECT cron.unschedule(42);\r\n");
    // Jobs obey the same switch as other objects: null options, or options without IncludeDrop,
    // give no unschedule call.
    EXPECT_EQ(PGDropStatement("42", "", "JOB", nullptr, ";", false), u"");
    EXPECT_EQ(PGDropStatement("42", "", "JOB", &none, ";", false), u"");
}

TEST(StatementPieces, IfNotExistsCronPublishActionsSignatures)
{
    TDDLOptions options;
    EXPECT_EQ(MySQLIfNotExists(nullptr), u"");
    EXPECT_EQ(PGIfNotExists(&options), u"");
    // One flag serves both directions: IfExists gives IF EXISTS in a DROP and IF NOT EXISTS in a
    // CREATE. The trailing blank belongs to the result, so the object's name can follow directly.
    options.IfExists = true;
    EXPECT_EQ(MySQLIfNotExists(&options), u"IF NOT EXISTS ");
    EXPECT_EQ(PGIfNotExists(&options), u"IF NOT EXISTS ");

    // A name made of digits is taken as the job's numeric id and written without quotes.
    EXPECT_EQ(PGCronUnscheduleStatement("7", ";"), u"SELECT cron.unschedule(7);");
    // A job known only by its name takes the text form, as a literal.
    EXPECT_EQ(PGCronUnscheduleStatement("nightly's", ";"), u"SELECT cron.unschedule('nightly''s');");

    EXPECT_EQ(PGPublishOption({.Insert = true, .Delete = true}), u"publish = 'insert,delete'");
    EXPECT_EQ(PGPublishOption({.Truncate = true}), u"publish = 'truncate'");
    // With no action chosen the option is still written, with an empty list, instead of being left
    // out.
    EXPECT_EQ(PGPublishOption({}), u"publish = ''");

    // The letters are case-sensitive: "a" is NO ACTION while "A" is unknown. Unknown and empty
    // letters give an empty text, not an error.
    const std::pair<const char*, const char*> actions[] = {{"a", "NO ACTION"}, {"r", "RESTRICT"}, {"c", "CASCADE"},
                                                           {"n", "SET NULL"},  {"d", "SET DEFAULT"}, {"A", ""},
                                                           {"", ""}};
    for (const auto& [letter, words] : actions)
        EXPECT_EQ(PGForeignKeyActionText(letter), QLatin1String(words)) << letter;

    struct Case {
        const char* label;
        QString definition, expected;
    };
    // Inside the RETURNS TABLE list, a comma followed by exactly one blank becomes a comma, a line
    // break and two blanks. "(a int, b text" turns into "(a int," with "  b text" below it. Commas
    // after the list, such as those in 'select 1, 2, 3', stay as they are.
    const Case signatures[] = {
        {"columns on lines of their own",
         "CREATE FUNCTION f() RETURNS TABLE (a int, b text, c int) AS 'select 1, 2, 3' LANGUAGE sql",
         "CREATE FUNCTION f() RETURNS TABLE (a int,\r\n  b text,\r\n  c int) AS 'select 1, 2, 3' LANGUAGE sql"},
        {"only one blank counts", "CREATE FUNCTION f() RETURNS TABLE (a int,b text,  c int) AS $$x$$",
         "CREATE FUNCTION f() RETURNS TABLE (a int,b text,  c int) AS $$x$$"},
        {"the list closes at its first parenthesis",
         "CREATE FUNCTION f() RETURNS TABLE (a numeric(10, 2), b int) AS $$x$$",
         "CREATE FUNCTION f() RETURNS TABLE (a numeric(10,\r\n  2), b int) AS $$x$$"},
        {"too early in the text", "RETURNS TABLE (a int, b int)", "RETURNS TABLE (a int, b int)"},
    };
    for (const Case& c : signatures)
        EXPECT_EQ(PGFormatRoutineSignature(c.definition), c.expected) << c.label;
}

TEST(CommentStatements, LiteralsPassTheFamilysEscaper)
{
    // With an empty first argument the name is built from the schema and the table, each quoted,
    // so the lower-case spelling survives in Oracle.
    EXPECT_EQ(OraCommentOnTable("", "emp", "scott", "It's new", ";"),
              u"COMMENT ON TABLE \"scott\".\"emp\" IS 'It''s new';");
    // A ready-made full name in the first argument wins: it is written as it stands, and the
    // separate table name is ignored.
    EXPECT_EQ(OraCommentOnTable("SCOTT.EMP", "ignored", "", "x", ";"), u"COMMENT ON TABLE SCOTT.EMP IS 'x';");
    // In MySQL a backslash escapes within a literal, so it is doubled along with the quote: the
    // comment It's a\b becomes It''s a\\b.
    EXPECT_EQ(MySQLTableCommentStatement("", "Orders", "shop", "It's a\\b", ";"),
              u"ALTER TABLE shop.`Orders` COMMENT 'It''s a\\\\b';");
    EXPECT_EQ(PGCommentStatement("", "Orders", "Sales", "TABLE", "It's", ";"),
              u"COMMENT ON TABLE \"Sales\".\"Orders\" IS 'It''s';");
    // PostgreSQL needs the E prefix for backslash escapes. The literal takes that form here, where
    // the comment holds a backslash, while the one above with only a quote stays plain.
    EXPECT_EQ(PGCommentStatement("", "t", "", "VIEW", "a\\b", ";"), u"COMMENT ON VIEW t IS E'a\\\\b';");

    const QString add = MSSQLTableCommentStatement("", "Orders", "dbo", "Customer orders", ";", nullptr, false, false);
    EXPECT_EQ(add, u"EXECUTE sp_addextendedproperty\r\n  N'MS_Description'\r\n  ,N'Customer orders'\r\n"
                   "  ,N'SCHEMA'\r\n  ,N'dbo'\r\n  ,N'TABLE'\r\n  ,N'Orders'\r\n  ,NULL\r\n  ,NULL;");
    // Nine lines are joined by eight breaks. None follows the last NULL, so the terminator stands
    // right after it.
    EXPECT_EQ(add.count(u"\r\n"), 8);
    // Drop and update together: the update procedure, without the comment.
    EXPECT_EQ(MSSQLColumnCommentStatement("[sales].[Bob's]", "", "", "Qty", "x", "", nullptr, true, true),
              u"EXECUTE sp_updateextendedproperty\r\n  N'MS_Description'\r\n  ,N'SCHEMA'\r\n  ,N'sales'\r\n"
              "  ,N'TABLE'\r\n  ,N'Bob''s'\r\n  ,N'COLUMN'\r\n  ,N'Qty'");
    // Without a schema and without a dataset the server's own function names it.
    EXPECT_TRUE(MSSQLTableCommentStatement("", "t", "", "c", ";", nullptr, true, false).contains(u"  ,SCHEMA_NAME()\r\n"));
}

TEST(CommentStatements, SQLServerCurrentSchemaIsALiteral)
{
    // The schema argument is empty here as well, but now a dataset is passed, so the statement
    // must carry the literal N'dbo' where the test above expects SCHEMA_NAME().
    dialecttest::ReplayDataset dataset(dialecttest::fixture("mssql-probes.json"));
    EXPECT_TRUE(MSSQLTableCommentStatement("", "Orders", "", "c", ";", &*dataset, false, false)
                    .contains(u"  ,N'SCHEMA'\r\n  ,N'dbo'\r\n"));
}

TEST(DDLScriptPieces, SectionsDropsAndTheGuard)
{
    EXPECT_EQ(DDLSectionLine("Create table", TDDLCommentStyle::Line), u"-- Create table\r\n");
    EXPECT_EQ(DDLSectionLine("Create table", TDDLCommentStyle::Block), u"/* Create table */\r\n");
    EXPECT_EQ(DDLDropText("DROP TABLE T;", true, true), u"/* DROP TABLE T; */\r\n");
    // When the drop is not commented out, the block style in the last argument has no effect. The
    // line break is added in both cases.
    EXPECT_EQ(DDLDropText("DROP TABLE T;", false, true), u"DROP TABLE T;\r\n");

    dialecttest::ReplayDataset dataset(dialecttest::fixture("oracle-no-dba.json"));
    QString script = QStringLiteral("-- Create indices\r\n");
    int tried = 0;
    const bool ok = RunGuardedSection(script, *dataset,
                                      {[&] {
                                           ++tried;
                                           SetQuerySQLText("SELECT 1 FROM user_role_privs WHERE granted_role = 'DBA'",
                                                           *dataset);
                                           // This is written before the query is opened, so it
                                           // shows what happens to text already in the script when
                                           // the section fails: it is kept, and the note comes
                                           // after it.
                                           script += QStringLiteral("partial\r\n");
                                           (*dataset).Open();
                                       },
                                       [&] {
                                           ++tried;
                                           SetQuerySQLText("select * from v$version where banner like 'Oracle%'",
                                                           *dataset);
                                           (*dataset).Open();
                                       }});
    EXPECT_FALSE(ok);
    EXPECT_EQ(tried, 2);
    EXPECT_EQ(script, u"-- Create indices\r\npartial\r\n/* Cannot extract DDL */\r\n");
    // The failed section leaves no statement behind in the dataset, which the next section then
    // uses.
    EXPECT_EQ((*dataset).SQL(), u"");
    QString good;
    // A section that succeeds returns true and adds no note of its own.
    EXPECT_TRUE(RunGuardedSection(good, *dataset, {[&] { good += QStringLiteral("done"); }}));
    EXPECT_EQ(good, u"done");
}

TEST(DDLScriptPieces, IndexLoopSelectsReadsColumnsAndWrites)
{
    struct Case {
        const char* label;
        TIndexSelection selection;
        bool askCatalog;
        bool recordsOnly;
        const char* script;
        QStringList records;  // name, columns, primary, unique
    };
    // The two non-unique cases differ on purpose. Without conditions the reader filters the rows
    // itself and drops UQ_B. With them it trusts the rows the query returned, so UQ_B stays
    // although its unique flag is 1.
    const Case cases[] = {
        {"all, nameless and unwanted rows left out", TIndexSelection::All, false, false,
         "CREATE INDEX PK_T (ID);\r\nCREATE INDEX W_IX_A (A1, A2);\r\nCREATE INDEX W_UQ_B (B);\r\n",
         {"PK_T ID 1 1", "W_IX_A A1|A2 0 0", "W_UQ_B B 0 1"}},
        {"primary key, selected as read", TIndexSelection::PrimaryKey, false, false, "CREATE INDEX PK_T (ID);\r\n",
         {"PK_T ID 1 1"}},
        {"all but the primary key, selected as read", TIndexSelection::AllButPrimaryKey, false, false,
         "CREATE INDEX W_IX_A (A1, A2);\r\nCREATE INDEX W_UQ_B (B);\r\n", {"W_IX_A A1|A2 0 0", "W_UQ_B B 0 1"}},
        {"non-unique, selected as read", TIndexSelection::NonUnique, false, false, "CREATE INDEX W_IX_A (A1, A2);\r\n",
         {"W_IX_A A1|A2 0 0"}},
        {"non-unique, selected by the catalog", TIndexSelection::NonUnique, true, false,
         "CREATE INDEX W_IX_A (A1, A2);\r\nCREATE INDEX W_UQ_B (B);\r\n", {"W_IX_A A1|A2 0 0", "W_UQ_B B 0 1"}},
        {"records only", TIndexSelection::All, false, true, "", {"PK_T ID 1 1", "IX_A A1|A2 0 0", "UQ_B B 0 1"}},
    };
    for (const Case& c : cases) {
        // A new dataset for each case starts with an empty log, which the statement count at the
        // end relies on.
        dialecttest::ReplayDataset dataset(dialecttest::fixture("index-list.json"));
        TDDLIndexReader reader;
        reader.SQL = QStringLiteral("SELECT name, pk, uq FROM idx ");
        reader.Order = QStringLiteral("ORDER BY 1");
        reader.Selection = c.selection;
        // One condition for each selection that narrows the list: primary key, all but the primary
        // key, non-unique. The trailing blanks keep the pieces apart when SQL, condition and order
        // are joined.
        if (c.askCatalog)
            reader.Conditions = TIndexSelectionConditions{"WHERE pk = 1 ", "WHERE pk = 0 ", "WHERE uq = 0 "};
        // Fields are read by position, so their order must match the select list: name, pk, uq.
        reader.Row = [](const rtl::TDataSet& data) {
            TDDLIndexRows index;
            index.Name = FieldText(data, 0);
            index.Primary = FieldText(data, 1) == u"1";
            index.Unique = FieldText(data, 2) == u"1";
            return index;
        };
        reader.Wanted = [](const TDDLIndexRows& index) { return index.Name != u"IX_SKIP"; };
        reader.Columns = [](rtl::TDataSet& query, TDDLIndexRows& index) {
            ForEachRow(query, "SELECT col FROM cols WHERE idx = :IndexName", {{"IndexName", index.Name}},
                       [&](const rtl::TDataSet& data) { index.Columns << FieldText(data, 0); });
        };
        // The record arrives with the index's name already in it, as PK_T is written without being
        // set here. A name changed here reaches both the script and the record. With RecordsOnly
        // this step is skipped, so that case expects IX_A and not W_IX_A.
        reader.Write = [](const TDDLIndexRows& index, TDBIndexAttr& record) {
            if (!index.Primary)
                record.IndexName = QStringLiteral("W_") + index.Name;
            return QStringList{"CREATE INDEX " + record.IndexName + " (" + index.Columns.join(", ") + ')'};
        };
        reader.Terminator = QStringLiteral(";");
        // This separator is for the records only: IX_A has A1|A2 in its record, while the
        // statement joins the same columns with a comma and a blank.
        reader.ColumnSeparator = QStringLiteral("|");
        reader.RecordsOnly = c.recordsOnly;
        // The list starts with one blank record, which must be gone afterwards: the loop replaces
        // what the caller's list held.
        TDBIndexAttrs records{TDBIndexAttr{}};
        EXPECT_EQ(WriteDDLIndexes(*dataset, reader, &records), QString::fromLatin1(c.script)) << c.label;
        QStringList got;
        for (const TDBIndexAttr& r : records)
            got << r.IndexName + u' ' + r.ColNames + u' ' + QString::number(r.PrimaryKey) + u' ' +
                       QString::number(r.Unique);
        EXPECT_EQ(got, c.records) << c.label;
        // The columns of an index left out are never asked for.
        EXPECT_EQ(dataset.log().size(), 1 + c.records.size()) << c.label;
        // Each statement sent must have an answer in the fixture, so changing the SQL pieces
        // above, even by a blank, may need the fixture changed too.
        EXPECT_TRUE(dataset.unanswered().isEmpty()) << c.label;
    }
}
