// The Oracle and SQL Server object DDL scripts on recorded catalog answers. Neither
// server is in Debian: each case replays a fixture of tests/fixtures/dialects/ddl/ and
// compares the script with a golden written by hand from the generator's steps (the
// fixture and the golden each say which). Every script is also held to the rules of
// all scripts: only SELECTs reach the connection, every query has its recording,
// statements are terminated and sections come in their order.

#include "DialectTestSupport.h"
#include "dialects/xrDDLScript.h"
#include "dialects/xrDialectServices.h"
#include "dialects/xrUtils_IB.h"
#include "dialects/xrUtils_MSSQL.h"
#include "dialects/xrUtils_MySQL.h"
#include "dialects/xrUtils_Ora.h"
#include "dialects/xrUtils_PGSQL.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStringList.h"
#include "tools/xrprobe/dialects/DialectProbeArgs.h"

#include <QFile>
#include <QRegularExpression>

using namespace dialecttest;

namespace {

// What a case expects: the "NAME=value" attribute lines in the order the generator adds them, and
// the script byte for byte. readGolden fills it and expectGolden compares both parts.
struct Golden {
    QStringList attributes;
    QString script;
};

// A file that cannot be opened is recorded as a non-fatal failure and gives an empty array, so the
// test goes on and its comparisons then fail as well. The message with the path is the one that
// tells the cause.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "cannot read " << path.toStdString();
    return file.readAll();
}

QString ddlFixture(const QString& name)
{
    return tlytest::fixturePath(QStringLiteral("dialects/ddl/") + name);
}

// "# notes", "=== attributes" and its lines, then "=== script" and the script's bytes.
Golden readGolden(const QString& name)
{
    const QByteArray bytes = readBytes(ddlFixture(name + QStringLiteral(".sql")));
    // The marker ends in a bare line feed, so the header part of a golden must use LF line ends,
    // while the script after it keeps its own bytes, CRLF included.
    const QByteArray marker = "=== script\n";
    const qsizetype at = bytes.indexOf(marker);
    Golden golden;
    // The script is taken without trimming: blank lines and the line end at its close are part of
    // the comparison.
    golden.script = QString::fromUtf8(bytes.mid(at + marker.size()));
    // Lines before "=== attributes" are notes for the reader and are skipped. Empty lines are
    // dropped too, since the text cut off before the marker ends in a line feed and the split
    // leaves an empty last piece.
    bool attributes = false;
    for (const QByteArray& line : bytes.left(at).split('\n')) {
        if (line == "=== attributes")
            attributes = true;
        else if (attributes && !line.isEmpty())
            golden.attributes << QString::fromUtf8(line);
    }
    return golden;
}

// Reads the same recording that a ReplayDataset replays, for what the test itself needs from it:
// the column block to hand to the generator, or a template whose answers are changed before
// writeFixture stores it. Text that is not a JSON object gives an empty object.
QJsonObject readFixture(const QString& name)
{
    return QJsonDocument::fromJson(readBytes(ddlFixture(name + QStringLiteral(".json")))).object();
}

// The file name is fixed, so a second call with the same directory replaces the first fixture; a
// test that needs two at once needs two directories. The QFile is closed on return, so the content
// is on disk before a ReplayDataset opens the path.
QString writeFixture(const QTemporaryDir& dir, const QJsonObject& fixture)
{
    const QString path = dir.filePath(QStringLiteral("fixture.json"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QJsonDocument(fixture).toJson());
    return path;
}

// Parses the switches with the probe's own argument reader, so a case writes them as an xrprobe
// line does: names joined by commas. The result is a value the caller has to keep, because
// requests store its address.
TDDLOptions options(const char* switches)
{
    return *probe::ddlOptionsArg(probe::Args({QString::fromLatin1(switches)}), 0);
}

// Copies the list in its order, so that one EXPECT_EQ compares all lines and a failure prints both
// lists whole.
QStringList lines(const rtl::TStringList& list)
{
    QStringList result;
    for (int i = 0; i < list.Count(); ++i)
        result << list[i];
    return result;
}

// ---- The rules every script keeps --------------------------------------------------

void expectOnlyAnsweredSelects(const ReplayDataset& data, const std::string& label)
{
    // A query without a recording means the generator now asks something the fixture does not
    // know. The statement texts go into the message, so they can be compared with the fixture.
    EXPECT_TRUE(data.unanswered().isEmpty()) << label << ": no recording for\n"
                                             << data.unanswered().join(u'\n').toStdString();
    // The log holds the statements that were run. Blanks before the first word and its case do not
    // matter, but anything other than a SELECT, an ALTER SESSION for example, fails here.
    for (const QString& statement : data.log())
        EXPECT_TRUE(statement.trimmed().startsWith(u"select", Qt::CaseInsensitive))
            << label << ": " << statement.toStdString();
}

// A statement begins at the start of a line with one of these words (a commented-out
// DROP too) and runs to the next statement or section line; it ends with the
// terminator. Stored code and server texts are not statements of the script's own.
void expectStatementsTerminated(const QString& script, const QString& terminator, const std::string& label)
{
    // The caret anchors to the start of a line because lines are matched one by one, so an
    // indented "  ADD CONSTRAINT" continues its statement. Ignoring case lets a lower-case "begin"
    // open a statement, but it also makes section titles such as "-- Create table" match, which is
    // why the loop tests for a section first.
    static const QRegularExpression start(
        QStringLiteral("^(-- )?(DROP|ALTER|CREATE|INSERT|COMMENT|GRANT|EXECUTE|SET|BEGIN)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    // Collects the lines of the statement now open; empty means that none is open.
    QString statement;
    // Ends the open statement, if there is one, and checks its last characters. Blank lines after
    // a statement have been collected with it, so the text is trimmed before the terminator is
    // looked for.
    auto close = [&] {
        if (!statement.isEmpty()) {
            EXPECT_TRUE(statement.trimmed().endsWith(terminator)) << label << ": " << statement.toStdString();
        }
        statement.clear();
    };
    // Splitting at CRLF alone keeps server text with bare line feeds in one piece, such as an
    // index definition that goes on with "\n  TABLESPACE".
    for (const QString& line : script.split(QStringLiteral("\r\n"))) {
        // The DROP test is case-sensitive on purpose of the split: "-- DROP TABLE T;" is a
        // commented-out statement and has to be terminated, while "-- Create table" is a title and
        // has no terminator.
        const bool section = line.startsWith(u"-- ") && !line.startsWith(u"-- DROP");
        if (section || line.startsWith(u"/* ") || start.match(line).hasMatch())
            close();
        if (!section && start.match(line).hasMatch())
            statement = line;
        else if (!statement.isEmpty())
            statement += QStringLiteral("\r\n") + line;
    }
    // No further line closes the last statement, so it is checked here.
    close();
}

// The section lines of a script come in the order of the titles given; every other
// "-- " line is a commented-out DROP or the external table's note.
void expectSectionsInOrder(const QString& script, const QStringList& order, const std::string& label)
{
    // The position of the last section seen. Starting at -1 lets a script begin with any section,
    // index 0 included, and leave out those it does not need.
    qsizetype last = -1;
    for (const QString& line : script.split(QStringLiteral("\r\n"))) {
        if (!line.startsWith(u"-- ") || line.startsWith(u"-- DROP ") ||
            line == u"-- Cannot copy data into external table!")
            continue;
        // Cutting "-- " off leaves the title, which must equal a list entry exactly, case
        // included. An unknown title gives -1 and fails both checks below.
        const qsizetype at = order.indexOf(line.mid(3));
        EXPECT_GE(at, 0) << label << ": unknown section " << line.toStdString();
        // Strictly greater, so a section that appears twice fails as well as one that comes too
        // early: "Create indices" (12) followed by "Create primary key" (10) is out of order.
        EXPECT_GT(at, last) << label << ": section out of order " << line.toStdString();
        last = at;
    }
}

// The position in the list is the section's rank. A new section of the generator has to be entered
// here at its place, or expectSectionsInOrder reports it as unknown.
const QStringList oracleSections{
    "Create table",           "Create view",             "Create profile",          "Add users to profile",
    "Create directory",       "Create role",             "Create user",             "Create job",
    "Copy table data",        "Create check constraints", "Create primary key",     "Create foreign keys",
    "Create indices",         "Add object comments",     "Add column comments",     "Grant roles",
    "Grant role privileges",  "Grant system privileges", "Grant object privileges", "Grant column privileges",
    "Set default roles"};
// The order differs from Oracle's: here comments come before the constraints and indices, there
// they come after them, so the two servers cannot share a list.
const QStringList sqlServerSections{"Create table",          "Copy table data",    "Add object comments",
                                    "Add column comments",   "Create check constraints", "Create primary key",
                                    "Create foreign keys",   "Create indices"};

// The script and attribute lines equal the golden's, and the script keeps the rules.
void expectGolden(const QString& script, const rtl::TStringList& attributes, const Golden& golden,
                  const ReplayDataset& data, const QStringList& sections, bool ownStatements, const std::string& label)
{
    // These checks are non-fatal, so one run reports a wrong script, wrong attributes and broken
    // rules of a case together.
    EXPECT_EQ(script, golden.script) << label;
    EXPECT_EQ(lines(attributes), golden.attributes) << label;
    expectOnlyAnsweredSelects(data, label);
    expectSectionsInOrder(script, sections, label);
    // Stored code has lines that start with BEGIN or SET and end without the terminator, so the
    // check is left out for cases whose text comes from the server. The terminator is ";" even
    // where the request's separator is empty.
    if (ownStatements)
        expectStatementsTerminated(script, QStringLiteral(";"), label);
}

// A template fixture with one recorded statement changed.
QJsonObject withStatement(QJsonObject fixture, qsizetype index, const std::function<void(QJsonObject&)>& change)
{
    // Qt's JSON containers are values: toArray and toObject give copies. The changed statement
    // therefore has to be put back into the array and the array into the object, or the change is
    // lost. The caller's template stays as it was, since the fixture comes in by value.
    QJsonArray statements = fixture.value(QStringLiteral("statements")).toArray();
    QJsonObject statement = statements[index].toObject();
    change(statement);
    statements[index] = statement;
    fixture.insert(QStringLiteral("statements"), statements);
    return fixture;
}

// ---- Oracle --------------------------------------------------------------------------

// Entry: OraGetObjectDDL with Name; otherwise OraGenerateObjectDDL for Name from Source.
struct OracleCase {
    // Names of files under oracle/ without their extension. Golden and fixture are separate fields
    // because one recording can serve several scripts: "table-owner" is replayed with and without
    // the owner written.
    const char* golden;
    const char* fixture;
    const char* type;
    // Written as the caller would give it: with or without an owner, with quoted parts, or as a
    // job number for a DBMS JOB.
    const char* name;
    const char* source;  // nullptr: through the entry
    const char* switches;
    bool ownStatements;  // the script's statements are its own, not stored code or server text
};

// The first row must stay the "table-owner" case: OracleScriptWithoutAttributeListIsTheSame takes
// it by index 0 and names its fixture itself. In "view-quoted" the C escapes stand for
// "Sal'es"."It""s", where the doubled quote is one quote inside the name; that row also asks for a
// TABLE although the object is a view.
const OracleCase oracleCases[] = {
    {"table-owner", "table-owner", "TABLE", "SCOTT.EMP", nullptr,
     "IncludeDrop,IncludeCreate,IncludeData,IncludeStorage,IncludeCheckUnique,IncludePrimaryKey,IncludeForeignKeys,"
     "IncludeIndexes,IncludeComments,IncludeColumnComments,IncludeGrants,QualifyWithSchema",
     true},
    {"table-owner-unqualified", "table-owner", "TABLE", "SCOTT.EMP", nullptr,
     "IncludeDrop,IncludeCreate,IncludeData,IncludeComments", true},
    {"table-copy", "table-copy", "TABLE", "EMP2", "EMP",
     "IncludeDrop,IncludeCreate,IncludeData,IncludeCheckUnique,IncludePrimaryKey,IncludeIndexes", true},
    {"temporary", "temporary", "TABLE", "TMP_SESSION", nullptr, "IncludeCreate,IncludeStorage", true},
    {"external", "external", "TABLE", "EXT_EMP2", "EXT_EMP",
     "IncludeDrop,IncludeCreate,IncludeData,IncludeCheckUnique,IncludePrimaryKey,IncludeIndexes,IncludeComments",
     true},
    {"view", "view", "VIEW", "SCOTT.EMP_VIEW", nullptr,
     "IncludeDrop,CommentDrop,IncludeComments,IncludeGrants,QualifyWithSchema", true},
    {"view-quoted", "view-quoted", "TABLE", "\"Sal'es\".\"It\"\"s\"", nullptr, "IncludeComments,QualifyWithSchema",
     true},
    {"sequence", "sequence", "SEQUENCE", "EMP_SEQ", nullptr, "IncludeDrop", true},
    {"dblink", "dblink", "DATABASE LINK", "REMOTE_HR", nullptr, "IncludeDrop", true},
    {"profile", "profile", "PROFILE", "APP_PROFILE", nullptr, "IncludeDrop", true},
    {"procedure", "procedure", "PROCEDURE", "SCOTT.PROC", nullptr, "QualifyWithSchema,IncludeGrants", false},
    {"package", "package", "PACKAGE", "PKG_PAY", nullptr, "IncludeGrants", false},
    {"java", "java", "JAVA SOURCE", "\"Hello\"", nullptr, "IncludeGrants", false},
    {"trigger", "trigger", "TRIGGER", "SCOTT.EMP_BIU", nullptr, "IncludeDrop", false},
    {"directory", "directory", "DIRECTORY", "DATA_DIR", nullptr, "IncludeDrop,IncludeGrants", true},
    {"role", "role", "ROLE", "APP_ROLE", nullptr, "IncludeDrop,IncludeGrants", true},
    {"user", "user", "USER", "APP_USER", nullptr, "IncludeDrop,CommentDrop,IncludeGrants", true},
    {"user-own", "user-own", "USER", "APP_USER", nullptr, "IncludeCreate", true},
    {"dbms-job", "dbms-job", "DBMS JOB", "42", nullptr, "IncludeDrop", true},
    {"scheduler-job", "scheduler-job", "JOB", "SCOTT.NIGHTLY2", "SCOTT.NIGHTLY", "IncludeDrop,QualifyWithSchema", false},
};

// The request of a case: Name read from Source, or from itself through the entry.
TObjectDDLRequest oracleRequest(const OracleCase& c, const QString& separator, const TDDLOptions& switches,
                                rtl::TStringList* attributes, const QString& block)
{
    TObjectDDLRequest request;
    request.Drv = ddORA;
    request.ObjectType = QString::fromUtf8(c.type);
    // The schema is passed empty because the owner, where a case has one, is already part of the
    // name.
    request.SetObject(QString::fromUtf8(c.name), QString());
    // Without a source the field is left as SetObject and the constructor set it, which is the
    // form the entry routine takes.
    if (c.source)
        request.SourceName = QString::fromUtf8(c.source);
    request.Separator = separator;
    // The request holds a pointer, not a copy, so the options must outlive the generator call.
    // Callers keep them in a named variable for that reason; a temporary would be gone by then.
    request.Options = &switches;
    request.Attributes = attributes;
    request.ColumnBlock = block;
    return request;
}

} // namespace

// Runs each case twice, with ";" and with an empty separator, against a single golden. A
// difference between the two runs shows up as a failure of the label that names the separator.
TEST(ObjectDDLReplay, OracleScriptsMatchTheirGoldens)
{
    for (const OracleCase& c : oracleCases) {
        const Golden golden = readGolden(QStringLiteral("oracle/") + QLatin1String(c.golden));
        // A recording without a columnBlock gives an empty string here, and the request then
        // carries an empty block.
        const QString block = readFixture(QStringLiteral("oracle/") + QLatin1String(c.fixture))
                                  .value(QStringLiteral("columnBlock"))
                                  .toString();
        const TDDLOptions switches = options(c.switches);
        // The separator ";" is the Oracle statements' own end: it gives the script that
        // no separator gives.
        for (const QString& separator : {QStringLiteral(";"), QString()}) {
            const std::string label = std::string(c.golden) + " with separator '" + separator.toStdString() + "'";
            // A new dataset for each run starts with its own log and list of unanswered queries,
            // so the checks in expectGolden concern this script alone.
            ReplayDataset data(ddlFixture(QStringLiteral("oracle/") + QLatin1String(c.fixture) +
                                          QStringLiteral(".json")));
            rtl::TStringList attributes;
            const TObjectDDLRequest request = oracleRequest(c, separator, switches, &attributes, block);
            // The choice follows the comment on OracleCase: a case with a source calls the
            // generator directly, which allows a target name other than the object read, such as
            // EMP2 from EMP.
            const QString script = c.source ? OraGenerateObjectDDL(*data, request) : OraGetObjectDDL(*data, request);
            expectGolden(script, attributes, golden, data, oracleSections, c.ownStatements, label);
        }
    }
}

// Attributes is an optional output. A null list must be accepted and must leave the script as it
// is with a list, which is shown by reusing the golden of the first case.
TEST(ObjectDDLReplay, OracleScriptWithoutAttributeListIsTheSame)
{
    const OracleCase& c = oracleCases[0];
    const TDDLOptions switches = options(c.switches);
    ReplayDataset data(ddlFixture(QStringLiteral("oracle/table-owner.json")));
    const QString block = readFixture(QStringLiteral("oracle/table-owner")).value(QStringLiteral("columnBlock")).toString();
    EXPECT_EQ(OraGetObjectDDL(*data, oracleRequest(c, QStringLiteral(";"), switches, nullptr, block)),
              readGolden(QStringLiteral("oracle/table-owner")).script);
    // Must follow the generator call, since the log is filled while the script is made.
    expectOnlyAnsweredSelects(data, "table-owner without attributes");
}

// A table named with its owner is the table itself whether or not the script writes
// the owner: its check, primary key and index keep their names and come as the server
// gives them, as they do for the table named by its owner without one.
TEST(ObjectDDLReplay, OracleTableKeepsItsOwnConstraintsQualifiedOrNot)
{
    struct Case {
        const char* label;
        const char* name;
        const char* switches;
        const char* table;  // as the ALTER TABLE statements name it
    };
    // The four rows cross the form of the name with the switch. The owner appears in ALTER TABLE
    // in the first row alone, where it was both given and asked for; a bare name stays bare even
    // with QualifyWithSchema.
    const Case cases[] = {
        {"owner.name, qualified", "HR.ORDER_ITEMS", "IncludeCheckUnique,IncludePrimaryKey,IncludeIndexes,QualifyWithSchema",
         "HR.ORDER_ITEMS"},
        {"owner.name, unqualified", "HR.ORDER_ITEMS", "IncludeCheckUnique,IncludePrimaryKey,IncludeIndexes",
         "ORDER_ITEMS"},
        {"bare name, qualified", "ORDER_ITEMS", "IncludeCheckUnique,IncludePrimaryKey,IncludeIndexes,QualifyWithSchema",
         "ORDER_ITEMS"},
        {"bare name, unqualified", "ORDER_ITEMS", "IncludeCheckUnique,IncludePrimaryKey,IncludeIndexes", "ORDER_ITEMS"},
    };
    // The marker %1 occurs twice and arg() fills both places. The index statement has fixed text
    // because it is the server's own: it keeps its quoted owner and its bare line feed in all four
    // rows.
    const QString expected = QStringLiteral(
        "-- Create check constraints\r\n"
        "ALTER TABLE %1\r\n  ADD CONSTRAINT ORDER_ITEMS_QTY_CHK\r\n  CHECK (quantity > 0) ENABLE;\r\n"
        "-- Create primary key\r\n"
        "ALTER TABLE %1\r\n  ADD CONSTRAINT ORDER_ITEMS_PK\r\n  PRIMARY KEY (ORDER_ID, LINE_NO) USING INDEX;\r\n"
        "-- Create indices\r\n"
        "CREATE INDEX \"HR\".\"ORDER_ITEMS_PRODUCT_IX\" ON \"HR\".\"ORDER_ITEMS\" (\"PRODUCT_ID\") \n"
        "  TABLESPACE \"USERS\";\r\n\r\n");
    const QString block = readFixture(QStringLiteral("oracle/order-items")).value(QStringLiteral("columnBlock")).toString();
    for (const Case& c : cases) {
        const TDDLOptions switches = options(c.switches);
        ReplayDataset data(ddlFixture(QStringLiteral("oracle/order-items.json")));
        // oracleRequest reads just the type, name and source of a case; the options are passed
        // beside it. The other fields can therefore stay empty.
        const OracleCase table{"", "", "TABLE", c.name, nullptr, "", true};
        EXPECT_EQ(OraGetObjectDDL(*data, oracleRequest(table, QStringLiteral(";"), switches, nullptr, block)),
                  expected.arg(QLatin1String(c.table)))
            << c.label;
        expectOnlyAnsweredSelects(data, c.label);
    }
}

TEST(ObjectDDLReplay, OracleStorageSizes)
{
    struct Case {
        const char* label;
        qint64 initialExtent;
        qint64 maxExtents;
        const char* initial;
        const char* maximum;
    };
    // Sizes are written in the largest unit that divides them evenly: 65536 / 1024 = 64 gives 64K
    // and 1048576 = 1024 * 1024 gives 1M, but 1572864 is 1.5 megabytes and so becomes 1536K. The
    // extent count 2147483645 is written as "unlimited", while 505 stays a number.
    const Case cases[] = {
        {"64 KB", 65536, 2147483645, "64K", "unlimited"},
        {"one megabyte", 1048576, 505, "1M", "505"},
        {"one and a half megabytes", 1572864, 2147483645, "1536K", "unlimited"},
    };
    const TDDLOptions switches = options("IncludeCreate,IncludeStorage");
    for (const Case& c : cases) {
        // The third statement reads the table's row of USER_TABLES.
        const QJsonObject fixture =
            withStatement(readFixture(QStringLiteral("oracle/storage")), 2, [&c](QJsonObject& table) {
                // Fields and row are parallel arrays: the entry at position i of "fields", written
                // NAME:type, describes the value at position i of the row. Searching by name keeps
                // the test independent of the column order in the recording.
                const QJsonArray fields = table.value(QStringLiteral("fields")).toArray();
                QJsonArray row = table.value(QStringLiteral("rows")).toArray()[0].toArray();
                for (qsizetype i = 0; i < fields.size(); ++i) {
                    if (fields[i].toString() == u"INITIAL_EXTENT:int")
                        row[i] = c.initialExtent;
                    if (fields[i].toString() == u"MAX_EXTENTS:int")
                        row[i] = c.maxExtents;
                }
                // The row is wrapped in a QJsonValue so that the braces build an array holding one
                // row. Without the wrap the row could be taken for the list of rows itself.
                table.insert(QStringLiteral("rows"), QJsonArray{QJsonValue(row)});
            });
        // Declared before the dataset, so it is destroyed after it and the fixture file exists as
        // long as the replay does.
        QTemporaryDir dir;
        ReplayDataset data(writeFixture(dir, fixture));
        rtl::TStringList attributes;
        const OracleCase table{"", "", "TABLE", "T1", nullptr, "", true};
        const QString script =
            OraGetObjectDDL(*data, oracleRequest(table, QStringLiteral(";"), switches, &attributes,
                                                 fixture.value(QStringLiteral("columnBlock")).toString()));
        // The line ends on both sides make the check cover the whole clause line, so a value with
        // further characters after it does not pass.
        EXPECT_TRUE(script.contains(QStringLiteral("\r\n  INITIAL %1\r\n").arg(c.initial))) << c.label;
        EXPECT_TRUE(script.contains(QStringLiteral("\r\n  MAXEXTENTS %1\r\n").arg(c.maximum))) << c.label;
        // The attributes carry the same readable form as the script, "64K" and "unlimited", not
        // the raw numbers of the catalog row.
        EXPECT_TRUE(lines(attributes).contains(QStringLiteral("INITIAL_EXTENT=%1").arg(c.initial))) << c.label;
        EXPECT_TRUE(lines(attributes).contains(QStringLiteral("MAX_EXTENTS=%1").arg(c.maximum))) << c.label;
        expectOnlyAnsweredSelects(data, c.label);
    }
}

TEST(ObjectDDLReplay, OracleLongDDLIsReadInPiecesWithTheirBlanks)
{
    // 4021 characters: a piece ends with a line end and the next begins with blanks.
    QString ddl = QStringLiteral("CREATE TABLE WIDE (\n");
    // The first line has 20 characters and so does each column line: two blanks, C0001, a blank,
    // NUMBER(10), a comma and the line feed. That gives 20 + 200 * 20 + 1 for the closing
    // parenthesis = 4021. Zero-padding the number to four digits is what keeps the lines equal.
    for (int i = 1; i <= 200; ++i)
        ddl += QStringLiteral("  C%1 NUMBER(10),\n").arg(i, 4, 10, QChar(u'0'));
    ddl += u')';
    ASSERT_EQ(ddl.size(), 4021);
    // Guards the premise of the test: index 999, the last character of the first 1000, is a line
    // feed, and the next piece starts with two blanks. If pieces were trimmed before being joined,
    // these characters would be lost and the comparison below would fail.
    ASSERT_EQ(ddl.mid(999, 3), QStringLiteral("\n  "));
    QJsonObject fixture = readFixture(QStringLiteral("oracle/pieces"));
    QJsonArray statements = fixture.value(QStringLiteral("statements")).toArray();
    for (qsizetype i = 0; i < statements.size(); ++i) {
        QJsonObject statement = statements[i].toObject();
        // Statements that read a piece have a "pos" parameter with the start position, counted
        // from 1 and recorded as a string. Those without one keep their recorded answer.
        const QString pos = statement.value(QStringLiteral("params")).toObject().value(QStringLiteral("pos")).toString();
        if (pos.isEmpty())
            continue;
        // Position 1 becomes index 0, 1001 becomes index 1000, and so on. The piece at 4001 has
        // the remaining 21 characters, since mid() stops at the end of the text.
        statement.insert(QStringLiteral("rows"), QJsonArray{QJsonValue(QJsonArray{ddl.mid(pos.toInt() - 1, 1000)})});
        statements[i] = statement;
    }
    fixture.insert(QStringLiteral("statements"), statements);
    QTemporaryDir dir;
    ReplayDataset data(writeFixture(dir, fixture));
    EXPECT_EQ(OraGetMetadataDDL("table", "WIDE", QString(), ";", *data), ddl);
    expectOnlyAnsweredSelects(data, "pieces");
    // Fixes the number of round trips. Five of them at least are pieces, because 4021 characters
    // do not fit in four answers of 1000.
    EXPECT_EQ(data.log().size(), 7);
}

// The generated name is made of target table, column and "IDX": 27 + 1 + 5 + 4 = 37 characters. A
// release that allows 30 gets it cut after "_EN", and one that allows 128 gets it whole. If the
// banner cannot be read, the shorter limit applies, which fits both.
TEST(ObjectDDLReplay, OracleGeneratedIndexNamesFitTheRelease)
{
    struct Case {
        const char* label;
        const char* banner;  // nullptr: V$VERSION cannot be read
        const char* name;
    };
    const Case cases[] = {
        {"12.1: 30 characters", "Oracle Database 12c Enterprise Edition Release 12.1.0.2.0 - 64bit Production",
         "EMP_WITH_A_LONG_TARGET_NAME_EN"},
        {"12.2: 128 characters", "Oracle Database 12c Enterprise Edition Release 12.2.0.1.0 - 64bit Production",
         "EMP_WITH_A_LONG_TARGET_NAME_ENAME_IDX"},
        {"19c", "Oracle Database 19c Enterprise Edition Release 19.0.0.0.0 - Production",
         "EMP_WITH_A_LONG_TARGET_NAME_ENAME_IDX"},
        {"no banner", nullptr, "EMP_WITH_A_LONG_TARGET_NAME_EN"},
    };
    for (const Case& c : cases) {
        // The third statement reads the banner.
        const QJsonObject fixture =
            withStatement(readFixture(QStringLiteral("oracle/index-names")), 2, [&c](QJsonObject& banner) {
                // The row has two values, the banner and a container number of 0. The other branch
                // gives the statement an error, so the version query itself fails and the routine
                // has to go on without a release.
                if (c.banner)
                    banner.insert(QStringLiteral("rows"), QJsonArray{QJsonValue(QJsonArray{QString::fromLatin1(c.banner), 0})});
                else
                    banner.insert(QStringLiteral("error"), QStringLiteral("ORA-00942: table or view does not exist"));
            });
        QTemporaryDir dir;
        ReplayDataset data(writeFixture(dir, fixture));
        TOraIndexRequest request;
        request.TableName = QStringLiteral("EMP");
        // The index is read from EMP but created on the target table. The expected statement
        // therefore names the target twice, in the generated index name and after ON, and EMP by
        // itself does not appear.
        request.TargetTableName = QStringLiteral("EMP_WITH_A_LONG_TARGET_NAME");
        request.Selection = TIndexSelection::AllButPrimaryKey;
        TDBIndexAttrs indexes;
        EXPECT_EQ(OraGetTableIndexes(*data, request, indexes, {}),
                  QStringLiteral("CREATE INDEX %1 ON EMP_WITH_A_LONG_TARGET_NAME (ENAME);\r\n").arg(c.name))
            << c.label;
        EXPECT_TRUE(data.unanswered().isEmpty()) << c.label;
    }
}

TEST(ObjectDDLReplay, OracleStatementPieces)
{
    struct ParallelCase {
        const char* degree;
        const char* instances;
        const char* clause;
    };
    // No degree gives no clause at all, while a degree and instance count of 1 are written out as
    // NOPARALLEL. An empty instance count drops just the INSTANCES part.
    for (const ParallelCase& c : {ParallelCase{"", "", ""}, ParallelCase{"1", "1", "NOPARALLEL"},
                                  ParallelCase{"4", "2", "PARALLEL (DEGREE 4 INSTANCES 2)"},
                                  ParallelCase{"4", "", "PARALLEL (DEGREE 4)"}})
        EXPECT_EQ(OraParallelClause(c.degree, c.instances), QString::fromLatin1(c.clause)) << c.degree;
    // The arguments are text from the catalog and are converted to integers. The word DEFAULT is
    // not one, and the conversion error reaches the caller instead of a clause.
    EXPECT_THROW(OraParallelClause("DEFAULT", "DEFAULT"), rtl::EConvertError);
    // The job's text is trimmed and then written as a PL/SQL literal, with each quote doubled:
    // 'it''s' becomes ''it''''s''. The interval is treated the same way, so it arrives as the text
    // of an expression and is not evaluated in the call.
    EXPECT_EQ(OraDbmsJobSubmitBlock(" log_run('it''s') ", "01-02-2024 03:04:05", "SYSDATE + 'x'"),
              "begin\r\n  sys.dbms_job.submit(\r\n    job => :job,\r\n    what => 'log_run(''it''''s'')',\r\n"
              "    next_date => to_date('01-02-2024 03:04:05', 'dd-mm-yyyy hh24:mi:ss'),\r\n"
              "    interval => 'SYSDATE + ''x'''\r\n  );\r\n  commit;\r\nend;");
}

// A DBMS JOB is addressed by its number. A name that is not an integer, here "42 OR 1=1", must
// give the "Cannot extract DDL" note before a statement is run; the empty log proves that, which
// the note alone would not.
TEST(ObjectDDLReplay, OracleDbmsJobNumberMustBeAnInteger)
{
    QTemporaryDir dir;
    ReplayDataset data(writeFixture(dir, {{"source", "No statement may reach the server."}, {"statements", QJsonArray()}}));
    const TDDLOptions switches;
    const OracleCase job{"", "", "DBMS JOB", "42 OR 1=1", nullptr, "", true};
    EXPECT_EQ(OraGetObjectDDL(*data, oracleRequest(job, QStringLiteral(";"), switches, nullptr, {})),
              QStringLiteral("/* Cannot extract DDL */\r\n"));
    EXPECT_TRUE(data.log().isEmpty());
}

// ---- SQL Server ----------------------------------------------------------------------

namespace {

// Unlike an Oracle case it has a schema of its own, and one name serves for both the golden and
// the recording under mssql/.
struct SqlServerCase {
    const char* golden;
    const char* type;
    const char* name;
    // May be empty when the name carries the schema, as in "dbo.fn_tax". "dbo.OrdersCopy" gives it
    // in both places.
    const char* schema;
    const char* source;  // nullptr: through the entry
    const char* switches;
    bool ownStatements;
};

// The first row must stay "table-copy", because SqlServerCopyNamesTheColumnsOfAHandedInBlock takes
// it by index 0. The "table-quoted" row puts double quotes in the name and a single quote in the
// schema, so names have to be escaped both as identifiers and inside string literals.
const SqlServerCase sqlServerCases[] = {
    {"table-copy", "TABLE", "dbo.OrdersCopy", "dbo", "dbo.Orders",
     "IncludeDrop,IncludeCreate,IncludeData,IncludeComments,IncludeColumnComments,IncludeCheckUnique,"
     "IncludePrimaryKey,IncludeForeignKeys,IncludeIndexes",
     true},
    {"table-inline", "TABLE", "Orders", "dbo", nullptr,
     "IncludeCreate,IncludeData,IncludePrimaryKey,IncludeForeignKeys,IncludeCheckUnique,IncludeIndexes,"
     "InlineConstraints",
     true},
    {"table-quoted", "TABLE", "Order \"Q\"", "sales'x", nullptr, "IncludeCreate,IncludeComments,IncludeColumnComments",
     true},
    {"function-2000", "FUNCTION", "dbo.fn_tax", "", nullptr, "IncludeDrop", false},
};

// The request of a case: Name (in the case's schema) read from Source, or from itself
// through the entry.
TObjectDDLRequest sqlServerRequest(const SqlServerCase& c, const TDDLOptions& switches, rtl::TStringList* attributes,
                                   const QString& block)
{
    TObjectDDLRequest request;
    request.Drv = ddMSSQL;
    request.ObjectType = QString::fromUtf8(c.type);
    request.SetObject(QString::fromUtf8(c.name), QString::fromUtf8(c.schema));
    if (c.source)
        request.SourceName = QString::fromUtf8(c.source);
    request.Separator = QStringLiteral(";");
    // As in oracleRequest, the request stores the address of the caller's options and of the
    // attribute list; both must live until the generator returns.
    request.Options = &switches;
    request.Attributes = attributes;
    request.ColumnBlock = block;
    return request;
}

} // namespace

TEST(ObjectDDLReplay, SqlServerScriptsMatchTheirGoldens)
{
    for (const SqlServerCase& c : sqlServerCases) {
        const std::string label = c.golden;
        const Golden golden = readGolden(QStringLiteral("mssql/") + QLatin1String(c.golden));
        const QString block =
            readFixture(QStringLiteral("mssql/") + QLatin1String(c.golden)).value(QStringLiteral("columnBlock")).toString();
        const TDDLOptions switches = options(c.switches);
        ReplayDataset data(ddlFixture(QStringLiteral("mssql/") + QLatin1String(c.golden) + QStringLiteral(".json")));
        rtl::TStringList attributes;
        // The request is a temporary, which is enough because the generator finishes within the
        // same full expression. The options it points to are the named variable above.
        const QString script = c.source ? MSSQLGenerateObjectDDL(*data, sqlServerRequest(c, switches, &attributes, block))
                                        : MSSQLGetObjectDDL(*data, sqlServerRequest(c, switches, &attributes, block));
        expectGolden(script, attributes, golden, data, sqlServerSections, c.ownStatements, label);
    }
}

TEST(ObjectDDLReplay, SqlServerCopyNamesTheColumnsOfAHandedInBlock)
{
    // With the block handed in, the copy still names the columns (an identity column
    // cannot take SELECT *): the same script as when the generator reads the block.
    const SqlServerCase& c = sqlServerCases[0];
    // A key of its own: the ordinary "columnBlock" belongs to the run in
    // SqlServerScriptsMatchTheirGoldens, and both runs must end in the same golden.
    const QString block =
        readFixture(QStringLiteral("mssql/table-copy")).value(QStringLiteral("handedInColumnBlock")).toString();
    // A misspelled or absent key would give an empty block, and the test would then repeat the
    // ordinary case without testing a block handed in. So it stops here.
    ASSERT_FALSE(block.isEmpty());
    const TDDLOptions switches = options(c.switches);
    ReplayDataset data(ddlFixture(QStringLiteral("mssql/table-copy.json")));
    rtl::TStringList attributes;
    const QString script = MSSQLGenerateObjectDDL(*data, sqlServerRequest(c, switches, &attributes, block));
    expectGolden(script, attributes, readGolden(QStringLiteral("mssql/table-copy")), data, sqlServerSections, true,
                 "table-copy with the block handed in");
}

TEST(ObjectDDLReplay, SqlServerLongDefinitionsKeepEveryCharacter)
{
    // Definitions past 4000 characters with Cyrillic text: nvarchar(max) keeps them whole.
    QString procedure = QStringLiteral("\r\nCREATE PROCEDURE dbo.usp_report\r\nAS\r\nBEGIN\r\n");
    QString view = QStringLiteral("CREATE VIEW sales.v_Отчёт\r\nAS\r\nSELECT 1 AS n\r\n");
    for (int i = 0; i < 120; ++i) {
        // The number makes the lines differ, so a lost or repeated part of the text shows in the
        // comparison. A line has at least 45 characters, so 120 of them come to 5400 or more.
        procedure += QStringLiteral("  -- Строка отчёта номер %1: итог за квартал\r\n").arg(i);
        view += QStringLiteral("UNION ALL SELECT %1 AS n -- Отчёт по продажам\r\n").arg(i);
    }
    procedure += QStringLiteral("END\r\n");
    // States the premise: shortening the text below the 4000 mark would leave the test passing
    // without testing anything.
    ASSERT_GT(procedure.size(), 4000);
    ASSERT_GT(view.size(), 4000);
    // The first statement reads the procedure's module, the third the view's.
    QJsonObject fixture = readFixture(QStringLiteral("mssql/long-definitions"));
    // The fixture is replaced by its changed copy in each round, so the second round keeps the
    // procedure's definition and adds the view's.
    for (const auto& [index, definition] : {std::pair{0, procedure}, std::pair{2, view}}) {
        // A lambda cannot capture a structured binding before C++20, so the binding gets an
        // ordinary reference that can be captured.
        const QString& text = definition;
        fixture = withStatement(fixture, index, [&text](QJsonObject& statement) {
            statement.insert(QStringLiteral("rows"), QJsonArray{QJsonValue(QJsonArray{text})});
        });
    }
    QTemporaryDir dir;
    const QString path = writeFixture(dir, fixture);
    const TDDLOptions switches = options("IncludeDrop");
    {
        // The two scripts replay the same file through separate datasets, so the count of one
        // statement below covers the procedure alone.
        ReplayDataset data(path);
        const SqlServerCase procedureCase{"", "PROCEDURE", "dbo.usp_report", "", nullptr, "", false};
        // The definition follows the DROP as the server gives it, with no terminator of the
        // generator's added.
        EXPECT_EQ(MSSQLGetObjectDDL(*data, sqlServerRequest(procedureCase, switches, nullptr, {})),
                  QStringLiteral("DROP PROCEDURE dbo.usp_report;\r\n") + procedure.trimmed());
        EXPECT_EQ(data.log().size(), 1);
        expectOnlyAnsweredSelects(data, "procedure");
    }
    {
        ReplayDataset data(path);
        rtl::TStringList attributes;
        // The view is asked for as a TABLE. The generator has to find its real kind: the script
        // drops a VIEW and the attributes report TYPE=VIEW. The name comes out in brackets, the
        // plain schema without them.
        const SqlServerCase viewCase{"", "TABLE", "sales.v_Отчёт", "", nullptr, "", false};
        EXPECT_EQ(MSSQLGetObjectDDL(*data, sqlServerRequest(viewCase, switches, &attributes, {})),
                  QStringLiteral("DROP VIEW sales.[v_Отчёт];\r\n") + view.trimmed());
        EXPECT_EQ(lines(attributes), QStringList{"TYPE=VIEW"});
        expectOnlyAnsweredSelects(data, "view");
    }
}

// ---- Through the dispatch table and xrprobe ------------------------------------------

TEST(ObjectDDLReplay, InstalledAsTheKindsObjectDDL)
{
    const TDialectServices* oracle = DialectServicesOf(ddORA);
    // Fatal checks, since the test calls through this pointer and a null one would end the whole
    // run instead of failing the test.
    ASSERT_TRUE(oracle && oracle->GetObjectDDL);
    const TDDLOptions switches = options("IncludeDrop");
    ReplayDataset data(ddlFixture(QStringLiteral("oracle/sequence.json")));
    TObjectDDLRequest request;
    request.Drv = ddORA;
    request.ObjectType = QStringLiteral("SEQUENCE");
    request.SetObject(QStringLiteral("EMP_SEQ"), QString());
    request.Separator = QStringLiteral(";");
    request.Options = &switches;
    EXPECT_EQ(oracle->GetObjectDDL(*data, request), readGolden(QStringLiteral("oracle/sequence")).script);
    const TDialectServices* sqlServer = DialectServicesOf(ddMSSQL);
    ASSERT_TRUE(sqlServer && sqlServer->GetObjectDDL);
    ReplayDataset functions(ddlFixture(QStringLiteral("mssql/function-2000.json")));
    // The request is reused: the kind, type and object are replaced, while the separator and the
    // options stay from the Oracle part.
    request.Drv = ddMSSQL;
    request.ObjectType = QStringLiteral("FUNCTION");
    // Name and schema are given apart here, while the "function-2000" case gives "dbo.fn_tax" as
    // one name. Both must lead to the same script.
    request.SetObject(QStringLiteral("fn_tax"), QStringLiteral("dbo"));
    EXPECT_EQ(sqlServer->GetObjectDDL(*functions, request), readGolden(QStringLiteral("mssql/function-2000")).script);
}

TEST(ObjectDDLReplay, ProbesEndToEnd)
{
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("script.sql"));
    const QString fixture = ddlFixture(QStringLiteral("oracle/dblink.json"));
    // The probe takes one line of arguments separated by tabs. The empty field after REMOTE_HR
    // keeps its place so that the separator, switches and output path after it are not shifted.
    // The script goes to the output file, which leaves its line ends intact for the comparison
    // below.
    const QStringList printed = tlytest::runProbe(
        "GetObjectDDL", {"FD\treplay\t" + fixture + "\tORACLE\tDATABASE LINK\tREMOTE_HR\t\t;\tIncludeDrop\t" + output});
    const Golden golden = readGolden(QStringLiteral("oracle/dblink"));
    EXPECT_EQ(QString::fromUtf8(readBytes(output)), golden.script);
    // The attribute lines, then the one statement the replay answered.
    ASSERT_EQ(printed.size(), 4);
    EXPECT_EQ(printed.mid(0, 3), golden.attributes);
    EXPECT_TRUE(printed[3].startsWith(u"SELECT 'CREATE DATABASE LINK ' || ? || chr(10)")) << printed[3].toStdString();
    // The printed log line has the statement, then " | " and the bound values. The name appears
    // twice because it is bound for two placeholders.
    EXPECT_TRUE(printed[3].endsWith(u" | REMOTE_HR, REMOTE_HR")) << printed[3].toStdString();

    // One input line gives one output line. The tab at the end of "1\t" makes the second argument
    // empty, and an exception is printed as "!", its class and its message, so the probe goes on
    // after a failing line.
    EXPECT_EQ(tlytest::runProbe("OraParallelClause", {"4\t2", "1\t", "DEFAULT\t"}),
              (QStringList{"PARALLEL (DEGREE 4 INSTANCES 2)", "NOPARALLEL",
                           "!EConvertError: 'DEFAULT' is not a valid integer value"}));
    // The probe prints a line end as the four characters \r\n, so a script of several lines stays
    // on one output line. That is why the backslashes are doubled here, unlike in
    // OracleStatementPieces.
    EXPECT_EQ(tlytest::runProbe("OraDbmsJobSubmitBlock", {"x('a')\t01-01-2024 00:00:00\tSYSDATE + 1"}),
              QStringList{"begin\\r\\n  sys.dbms_job.submit(\\r\\n    job => :job,\\r\\n    what => 'x(''a'')',\\r\\n"
                          "    next_date => to_date('01-01-2024 00:00:00', 'dd-mm-yyyy hh24:mi:ss'),\\r\\n"
                          "    interval => 'SYSDATE + 1'\\r\\n  );\\r\\n  commit;\\r\\nend;"});
}

namespace {

// A routine that reads the catalog, run on a dataset whose every statement fails, and
// what it gives when the statements fail; nullptr where the text depends on the
// generator's sections and only the absence of an error is asked. An object's script
// hangs on the query that finds the object: its failure reaches the caller.
struct CatalogFailureCase {
    const char* label;
    std::function<QString(rtl::TDataSet&)> run;
    // An empty string is an expected answer and is compared; nullptr switches the comparison off.
    // It is not read when statementFailureRaises is set.
    const char* onStatementFailure;
    // Set for the rows where an empty script would hide the failure: the error itself must then
    // arrive, with its kind and text.
    bool statementFailureRaises = false;
};

// Turns a routine's yes or no into text, so that it fits the signature of CatalogFailureCase::run.
QString yesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

// The script of an object of the family through the dispatch entry.
std::function<QString(rtl::TDataSet&)> objectScript(TDBDrv drv, const char* type, const char* name, const char* schema,
                                                    const char* switches)
{
    // Captures by value, because the returned function runs long after objectScript has returned.
    // The copied pointers stay valid since the callers pass string literals.
    return [=](rtl::TDataSet& data) {
        // The scope operator is needed: the new variable hides the function of the same name from
        // the start of its own initializer.
        const TDDLOptions options = ::options(switches);
        TObjectDDLRequest request;
        request.Drv = drv;
        request.ObjectType = QString::fromLatin1(type);
        request.SetObject(QString::fromLatin1(name), QString::fromLatin1(schema));
        request.Separator = QStringLiteral(";");
        request.Options = &options;
        return DialectServicesOf(drv)->GetObjectDDL(data, request);
    };
}

const char* const tableSwitches = "IncludeCreate,IncludeCheckUnique,IncludePrimaryKey,IncludeForeignKeys,"
                                  "IncludeIndexes,IncludeComments,IncludeColumnComments,InlineConstraints";

// Routines with several results join them with '|', so "Orders|" reads as object found and schema
// empty: a failing query for the current schema leaves the name usable. The two yes/no questions
// about SQL Server and the one about the DBA role expect "no", the answer that assumes least of
// the server.
const CatalogFailureCase catalogFailureCases[] = {
    {"a guarded section",
     [](rtl::TDataSet& data) {
         QString script;
         // The section's query fails inside the guard, which turns a statement's failure into the
         // note. A lost connection has to pass through the same guard, as the test below checks
         // for this row too.
         RunGuardedSection(script, data, {[&] { QueryFirstValue(data, QStringLiteral("select 1")); }});
         return script;
     },
     "/* Cannot extract DDL */\r\n"},
    {"SQL Server columns", [](rtl::TDataSet& data) { return MSSQLGetTableColDefs(data, "Orders", "dbo", nullptr); }, ""},
    {"SQL Server release", [](rtl::TDataSet& data) { return yesNo(MSSQLIs2005OrLater(data)); }, "no"},
    {"SQL Server information schema", [](rtl::TDataSet& data) { return yesNo(MSSQLHasInformationSchema(data)); }, "no"},
    {"SQL Server table comment",
     [](rtl::TDataSet& data) { return MSSQLGetTableComment(QString(), "Orders", "dbo", data); }, ""},
    {"SQL Server current schema",
     [](rtl::TDataSet& data) {
         QString object, schema, database;
         MSSQLSplitObjectName("Orders", QString(), &data, false, object, schema, database);
         return object + u'|' + schema;
     },
     "Orders|"},
    {"MySQL columns",
     [](rtl::TDataSet& data) { return MySQLGetTableColDefs(data, "orders", "shop", QString(), ";", nullptr, false, nullptr); },
     ""},
    {"MySQL table comment", [](rtl::TDataSet& data) { return MySQLGetTableComment(QString(), "orders", "shop", data); }, ""},
    {"MySQL current database",
     [](rtl::TDataSet& data) {
         QString object, database, leftmost;
         MySQLSplitObjectName("orders", QString(), &data, false, object, database, leftmost);
         return object + u'|' + database;
     },
     "orders|"},
    {"Oracle columns", [](rtl::TDataSet& data) { return OraGetTableColDefs(data, "EMP", "SCOTT", nullptr); }, ""},
    {"Oracle DBA role", [](rtl::TDataSet& data) { return yesNo(OraUserHasDBARole(data)); }, "no"},
    {"Oracle table comment", [](rtl::TDataSet& data) { return OraGetTableComment(QString(), "EMP", "SCOTT", data); }, ""},
    {"Oracle metadata", [](rtl::TDataSet& data) { return OraGetMetadataDDL("TABLE", "EMP", "SCOTT", ";", data); }, ""},
    {"Oracle metadata in pieces",
     [](rtl::TDataSet& data) { return OraGetMetadataDDLInPieces("TABLE", "EMP", "SCOTT", data); }, ""},
    {"PostgreSQL columns",
     [](rtl::TDataSet& data) { return PGGetTableColDefs(data, QString(), "orders", "public", nullptr, false); }, ""},
    {"PostgreSQL table comment",
     [](rtl::TDataSet& data) { return PGGetTableComment(QString(), "orders", "public", QString(), data); }, ""},
    {"PostgreSQL current schema",
     [](rtl::TDataSet& data) {
         QString object, schema, database;
         PGSplitObjectName("orders", QString(), &data, false, object, schema, database);
         return object + u'|' + schema;
     },
     "orders|"},
    {"InterBase columns", [](rtl::TDataSet& data) { return IBGetTableColDefs(data, "ORDERS", nullptr, nullptr); }, ""},
    {"InterBase table", objectScript(ddIB, "TABLE", "ORDERS", "", tableSwitches), nullptr, true},
    {"MySQL table", objectScript(ddMYSQL, "TABLE", "orders", "shop", tableSwitches), nullptr, true},
    {"PostgreSQL view", objectScript(ddPGSQL, "VIEW", "v_orders", "public", "IncludeCreate"), nullptr, true},
    {"PostgreSQL function", objectScript(ddPGSQL, "FUNCTION", "tax", "public", "IncludeCreate"), nullptr, true},
    {"PostgreSQL trigger", objectScript(ddPGSQL, "TRIGGER", "orders_biu", "public", "IncludeCreate"), nullptr, true},
    {"PostgreSQL publication", objectScript(ddPGSQL, "PUBLICATION", "pub", "", "IncludeCreate"), nullptr, true},
    {"PostgreSQL subscription", objectScript(ddPGSQL, "SUBSCRIPTION", "sub", "", "IncludeCreate"), nullptr, true},
};

// One row: a braced single array would be taken for the rows themselves.
QJsonArray oneRow(const QJsonArray& row)
{
    QJsonArray rows;
    rows.append(row);
    return rows;
}

// A fixture whose every statement but the servers' version queries raises the error,
// as the connection's or the statement's: the routines that ask the version first
// reach their catalog queries.
QString failingFixture(const QTemporaryDir& dir, bool connection)
{
    // The answer to statements that are not in the recorded list. The "connection" flag decides
    // whether the dataset reports a Connection or a Statement failure, and the test checks exactly
    // this distinction.
    const QJsonObject otherwise{{"error", connection ? "server closed the connection unexpectedly"
                                                     : "relation \"x\" does not exist"},
                                {"connection", connection}};
    // Just the Oracle and PostgreSQL version queries are answered. SQL Server's is left out, since
    // the "SQL Server release" row expects what MSSQLIs2005OrLater gives when its query fails.
    const QJsonArray versions{
        QJsonObject{{"sql", "select * from v$version where banner like 'Oracle%'"},
                    {"fields", QJsonArray{"BANNER", "CON_ID:int"}},
                    {"rows", oneRow(QJsonArray{"Oracle Database 19c Enterprise Edition Release 19.0.0.0.0 - Production",
                                               0})}},
        QJsonObject{{"sql", "select version()"},
                    {"fields", QJsonArray{"version"}},
                    {"rows", oneRow(QJsonArray{"PostgreSQL 15.5 on x86_64-pc-linux-gnu"})}}};
    return writeFixture(dir, QJsonObject{{"source", "written by the test: every catalog query fails"},
                                         {"statements", versions},
                                         {"otherwise", otherwise}});
}

} // namespace

// Each routine runs twice, first with failing statements and then with a lost connection. A
// statement's failure may mean that the server lacks a catalog view, so an empty answer is
// acceptable for many routines; after a lost connection the same empty answer would pass for
// "there is nothing", so there all of them must throw.
TEST(ObjectDDLReplay, ALostConnectionReachesTheCallerWhereAFailingStatementGivesTheEmptyAnswer)
{
    QTemporaryDir dir;
    const QString statementFails = failingFixture(dir, false);
    // A directory of its own, because writeFixture uses one fixed file name and would overwrite
    // the first fixture.
    QTemporaryDir lostDir;
    const QString connectionLost = failingFixture(lostDir, true);
    for (const CatalogFailureCase& c : catalogFailureCases) {
        if (c.statementFailureRaises) {
            ReplayDataset data(statementFails);
            try {
                c.run(*data);
                // Reached when no exception came. An exception of another type is not caught here
                // and fails the test through the framework.
                ADD_FAILURE() << c.label << ": the failing statement was read as an answer";
            } catch (const rtl::EDatabaseError& e) {
                EXPECT_EQ(e.Failure(), rtl::TDatabaseFailure::Statement) << c.label;
                // The server's message must arrive unchanged, with nothing put before or after it.
                EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("relation \"x\" does not exist")) << c.label;
            }
        } else {
            ReplayDataset data(statementFails);
            QString text;
            // The text is assigned inside the macro, so it stays empty if the routine throws. The
            // log in the message shows which statements had been tried.
            EXPECT_NO_THROW(text = c.run(*data)) << c.label << "\n" << data.log().join(u'\n').toStdString();
            if (c.onStatementFailure)
                EXPECT_EQ(text, QString::fromUtf8(c.onStatementFailure)) << c.label;
            // Needed because "" and "no" are also what a routine gives that asks the server
            // nothing; without a logged statement the case would prove nothing about failures.
            EXPECT_FALSE(data.log().isEmpty()) << c.label << ": no statement ran";
        }
        ReplayDataset data(connectionLost);
        try {
            c.run(*data);
            ADD_FAILURE() << c.label << ": the lost connection was read as an answer";
        } catch (const rtl::EDatabaseError& e) {
            // The kind of failure must survive the routines in between, so that the caller can
            // tell a lost connection from a refused statement.
            EXPECT_EQ(e.Failure(), rtl::TDatabaseFailure::Connection) << c.label;
        }
    }
}
