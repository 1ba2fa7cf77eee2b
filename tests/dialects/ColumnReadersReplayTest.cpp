// The Oracle and SQL Server column readers on recorded catalog answers: the exact query
// per server version, with and without owner, the upper-case retry, the 2005 catalog
// after the sysproperties error (InterBase's catalog without precisions after its own),
// and catalog rows turned into lines and definitions.

#include "DialectTestSupport.h"
#include "dialects/xrUtils_IB.h"
#include "dialects/xrUtils_MSSQL.h"
#include "dialects/xrUtils_Ora.h"
#include "tools/xrprobe/dialects/DialectProbeArgs.h"

#include <QFile>

using namespace dialecttest;

namespace {

// Builds one recorded statement that succeeds. The parameters are part of the record because the
// same SQL can have several answers: the upper-case retry below records one query twice, for
// orders without rows and for ORDERS with nine.
QJsonObject answer(const QString& sql, const QJsonObject& params, const QJsonArray& fields, const QJsonArray& rows)
{
    return {{"sql", sql}, {"params", params}, {"fields", fields}, {"rows", rows}};
}

// One row: a braced single array would be taken for the rows themselves.
QJsonArray oneRow(const QJsonArray& row)
{
    QJsonArray rows;
    rows.append(row);
    return rows;
}

// A failing statement: the message, and the code the driver gives with it.
QJsonObject failure(const QString& sql, const QJsonObject& params, const QString& message, const QString& code = {})
{
    // An error stands where a success has its fields and rows. The code key is written only when a
    // code is given, so a test can also record a driver that reports nothing but a message, as the
    // login failure of the SQL Server test does.
    QJsonObject statement{{"sql", sql}, {"params", params}, {"error", message}};
    if (!code.isEmpty())
        statement.insert("code", code);
    return statement;
}

// Puts the statements into a JSON file inside dir and returns its path. The file goes with the
// folder, so each test declares its QTemporaryDir first: locals are destroyed in reverse order,
// and the dataset reading the file is gone before the folder is.
QString writeFixture(const QTemporaryDir& dir, const QString& name, const QString& source, const QString& dialect,
                     const QJsonArray& statements)
{
    const QString path = dir.filePath(name);
    // The QFile is local, so its destructor flushes and closes the file on return; the caller can
    // open the path at once.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QJsonDocument(QJsonObject{{"source", source}, {"dialect", dialect}, {"statements", statements}})
                       .toJson());
    return path;
}

// The version answer by which a test picks the server release. Both %1 take the same number: 19
// gives "Oracle Database 19c Enterprise Edition Release 19.0.0.0.0 - Production".
QJsonObject oracleBanner(int version)
{
    return answer("select * from v$version where banner like 'Oracle%'", {}, {"BANNER"},
                  oneRow({QStringLiteral("Oracle Database %1c Enterprise Edition Release %1.0.0.0.0 - Production").arg(version)}));
}

// The catalog query as each release reads it: the stored query, with the joins that the
// release's views allow.
QString oracleQuery(int version, bool owner, bool comments)
{
    // This part is the same for every release. Its first column, column_id, is what the closing
    // ORDER BY 1 sorts by, so nothing may be put before it.
    const QString select = QStringLiteral(
        "SELECT c.column_id as FIELD_POSITION, c.column_name as FIELD_NAME, c.data_type as TYPE_NAME, "
        "c.CHAR_LENGTH as CHAR_LENGTH, c.data_length as FIELD_LENGTH, c.DATA_PRECISION as FIELD_PRECISION, "
        "c.DATA_SCALE as FIELD_SCALE, c.nullable as IS_NULLABLE, c.data_default as DEFAULT_SOURCE, ");
    QString sql = select + (comments ? "cc.comments as FIELD_DESCR, " : "null as FIELD_DESCR, ");
    // From 12 on the collation and identity details are read from the catalog. Older releases
    // select nulls under the first four of these names and leave out the sequence details from
    // IDENTITY_MIN to IDENTITY_START.
    if (version >= 12)
        sql += "c.COLLATION, c.IDENTITY_COLUMN, c.DEFAULT_ON_NULL, ic.GENERATION_TYPE as IDENTITY_TYPE, "
               "ids.MIN_VALUE AS IDENTITY_MIN, ids.MAX_VALUE AS IDENTITY_MAX, ids.INCREMENT_BY AS IDENTITY_INC, "
               "ids.CYCLE_FLAG AS IDENTITY_CYCLE, ids.ORDER_FLAG AS IDENTITY_ORDER, ids.CACHE_SIZE AS "
               "IDENTITY_CACHE_SIZE, ids.LAST_NUMBER AS IDENTITY_START, ";
    else
        sql += "null as COLLATION, null as IDENTITY_COLUMN, null as DEFAULT_ON_NULL, null as IDENTITY_TYPE, ";
    // The virtual column flag begins with release 11, one release before the identity columns, so
    // it has its own condition: a query for 11 takes this flag together with the null identity
    // columns.
    sql += version >= 11 ? "hc.VIRTUAL_COLUMN " : "null as VIRTUAL_COLUMN ";
    sql += owner ? "FROM sys.all_tab_columns c " : "FROM sys.user_tab_columns c ";
    // The condition on VIRTUAL_COLUMN stands in the join and not in WHERE, so an ordinary column
    // keeps its row and only gets a null flag.
    if (version >= 11)
        sql += "LEFT JOIN sys.all_tab_cols hc on c.column_name = hc.column_name and c.table_name = hc.table_name and "
               "c.owner = hc.owner and hc.VIRTUAL_COLUMN = 'YES' ";
    // Two steps lead to the sequence's numbers: the identity view names the sequence behind the
    // column, and that name with its owner finds the row in all_sequences. Both are left joins, so
    // a column without an identity stays in the result.
    if (version >= 12)
        sql += "LEFT JOIN sys.all_tab_identity_cols ic on c.column_name = ic.column_name and c.table_name = "
               "ic.table_name and c.owner = ic.owner LEFT JOIN sys.all_sequences ids on ids.sequence_owner = ic.owner "
               "and ids.sequence_name = ic.sequence_name ";
    if (comments)
        sql += "LEFT JOIN sys.all_col_comments cc on c.column_name = cc.column_name and c.table_name = "
               "cc.table_name and c.owner = cc.owner ";
    sql += "WHERE c.table_name = :TableName";
    // The Owner parameter exists only in this form of the query, so a fixture must list Owner
    // among its parameters exactly when owner is true.
    if (owner)
        sql += " and c.OWNER = :Owner";
    return sql + " ORDER BY 1";
}

// The names stand in the order in which the query for 12 and later selects them. oracleRow builds
// its rows from this list, so a column added to the query needs its name here at the same place.
const QJsonArray oracleFields12 = {"FIELD_POSITION", "FIELD_NAME", "TYPE_NAME", "CHAR_LENGTH", "FIELD_LENGTH",
                                   "FIELD_PRECISION", "FIELD_SCALE", "IS_NULLABLE", "DEFAULT_SOURCE", "FIELD_DESCR",
                                   "COLLATION", "IDENTITY_COLUMN", "DEFAULT_ON_NULL", "IDENTITY_TYPE", "IDENTITY_MIN",
                                   "IDENTITY_MAX", "IDENTITY_INC", "IDENTITY_CYCLE", "IDENTITY_ORDER",
                                   "IDENTITY_CACHE_SIZE", "IDENTITY_START", "VIRTUAL_COLUMN"};

// A column row of a 12c and later catalog: the values by their field names.
QJsonArray oracleRow(const QJsonObject& values)
{
    // Walks the field list and not the given values, so each row has one cell for each field in
    // the right order. A name missing from values is written to the file as null. A key that is
    // not in the list is never read, so a misspelt one also ends as null.
    QJsonArray row;
    for (const QJsonValue& field : oracleFields12)
        row.append(values.value(field.toString()));
    return row;
}

// Goes into the source entry of the Oracle fixtures, to say what the recorded rows are modelled
// on.
const char* const oracleSource = "Oracle Database Reference: ALL_TAB_COLUMNS, ALL_TAB_COLS, "
                                 "ALL_TAB_IDENTITY_COLS, ALL_SEQUENCES, ALL_COL_COMMENTS; rows as the dictionary "
                                 "gives them for each column kind";

} // namespace

// Each case writes a fixture that holds just the query form expected for its release and owner,
// then reads the same one-column table. The block comes out right only if the reader asks that
// form with those parameters.
TEST(ColumnReadersReplay, OracleQueryPerVersionAndOwner)
{
    QTemporaryDir dir;
    // owner is what the caller passes to the reader. userKnown says whether the recorded "select
    // user from dual" gives SCOTT or an empty text, and asksUser whether the reader is expected to
    // ask it at all.
    struct Case {
        const char* label;
        int version;
        QString owner;
        bool userKnown;
        bool asksUser;
    };
    // A given owner makes the question for the user needless. Without one the reader asks: in the
    // 12c case it gets SCOTT and filters by it, in the 19c case it gets nothing and must fall back
    // to user_tab_columns without an Owner parameter.
    const Case cases[] = {
        {"10g with owner", 10, "SCOTT", true, false},
        {"11g with owner", 11, "\"Sales\"", true, false},
        {"12c, the connected user", 12, "", true, true},
        {"19c without a user", 19, "", false, true},
    };
    for (const Case& c : cases) {
        // True when the query filters by owner, whether the owner was passed in or learned from
        // the server. Of the four cases only 19c, with an empty owner and no known user, gives
        // false.
        const bool owner = !c.owner.isEmpty() || c.userKnown;
        QJsonObject params{{"TableName", "EMP"}};
        // The owner is expected without its quotes: the 11g case passes "Sales" in double quotes
        // and the name inside them is bound. The table goes the same way, passed as "EMP" in
        // quotes and recorded as EMP.
        if (owner)
            params.insert("Owner", c.owner.isEmpty() ? "SCOTT" : RemoveDoubleQuotes(c.owner));
        // The list for releases before 12 has 14 names and leaves out the sequence details, as
        // their query does. The row for them below is positional, so a change here needs the same
        // change there.
        const QJsonArray fields = c.version >= 12 ? oracleFields12 : QJsonArray{"FIELD_NAME", "TYPE_NAME", "CHAR_LENGTH",
                                                                               "FIELD_LENGTH", "FIELD_PRECISION",
                                                                               "FIELD_SCALE", "IS_NULLABLE",
                                                                               "DEFAULT_SOURCE", "FIELD_DESCR",
                                                                               "COLLATION", "IDENTITY_COLUMN",
                                                                               "DEFAULT_ON_NULL", "IDENTITY_TYPE",
                                                                               "VIRTUAL_COLUMN"};
        const QJsonArray row = c.version >= 12
                                   ? oracleRow({{"FIELD_NAME", "ENAME"}, {"TYPE_NAME", "VARCHAR2"}, {"CHAR_LENGTH", "50"},
                                                {"FIELD_LENGTH", "50"}, {"IS_NULLABLE", "Y"}})
                                   : QJsonArray{"ENAME", "VARCHAR2", "50", "50", QJsonValue(), QJsonValue(), "Y",
                                                QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue(),
                                                QJsonValue(), QJsonValue()};
        // The file is named after the version, which is different in each case, so no case
        // overwrites another's fixture. The user question is recorded in every one, even where it
        // should not be asked; whether it was asked is read from the log.
        const QString path = writeFixture(
            dir, QString::number(c.version) + ".json", oracleSource, "ORACLE",
            {oracleBanner(c.version), answer("select user from dual", {}, {"USER"}, oneRow({c.userKnown ? "SCOTT" : ""})),
             answer(oracleQuery(c.version, owner, true), params, fields, oneRow(row))});
        ReplayDataset recorded(path);
        TxrColDefs defs;
        // A nullable column shows no NULL word, and a plain upper-case name stays without quotes.
        // The log is printed on failure because it shows which queries the reader really sent.
        EXPECT_EQ(OraGetTableColDefs(*recorded, "\"EMP\"", c.owner, &defs), u"  ENAME VARCHAR2(50)\r\n")
            << c.label << "\n" << recorded.log().join(u'\n').toStdString();
        // The block alone would not show a needless question to the server, so the log is compared
        // in both directions: asked when expected, and not asked otherwise.
        EXPECT_EQ(recorded.log().contains(u"select user from dual"), c.asksUser) << c.label;
        EXPECT_EQ(defs.Count(), 1) << c.label;
    }
}

// The table is asked for as orders, which the catalog answers with no rows, and then found as
// ORDERS. Its nine columns each bring a different combination of type, default, collation and
// identity values to be turned into a line.
TEST(ColumnReadersReplay, OracleRetriesInUpperCaseAndReadsEveryColumnKind)
{
    QTemporaryDir dir;
    // One text serves both attempts: only the TableName parameter changes between them, while the
    // owner stays SCOTT.
    const QString sql = oracleQuery(19, true, true);
    auto row = [](QJsonObject values) { return oracleRow(values); };
    // Some values are there to be dropped or trimmed. The identity column ID has its sequence's
    // nextval as default, which must not appear as DEFAULT; the spaces after Amount's default and
    // comment must go; TAG's USING_NLS_COMP must give no COLLATE; and the length 7 of BORN must
    // not follow DATE.
    const QJsonArray rows = {
        row({{"FIELD_NAME", "ID"}, {"TYPE_NAME", "NUMBER"}, {"IS_NULLABLE", "N"}, {"IDENTITY_COLUMN", "YES"},
             {"IDENTITY_TYPE", "ALWAYS"}, {"IDENTITY_MIN", "1"}, {"IDENTITY_MAX", "9999999999999999999999999999"},
             {"IDENTITY_INC", "1"}, {"IDENTITY_CYCLE", "N"}, {"IDENTITY_ORDER", "N"}, {"IDENTITY_CACHE_SIZE", "20"},
             {"IDENTITY_START", "1"}, {"DEFAULT_SOURCE", "\"SCOTT\".\"ISEQ$$_1\".nextval"}}),
        row({{"FIELD_NAME", "Amount"}, {"TYPE_NAME", "NUMBER"}, {"FIELD_PRECISION", "10"}, {"FIELD_SCALE", "2"},
             {"IS_NULLABLE", "N"}, {"DEFAULT_SOURCE", "0 "}, {"FIELD_DESCR", "In euros   "}}),
        row({{"FIELD_NAME", "QTY"}, {"TYPE_NAME", "NUMBER"}, {"FIELD_SCALE", "0"}, {"IS_NULLABLE", "Y"}}),
        row({{"FIELD_NAME", "DOUBLED"}, {"TYPE_NAME", "NUMBER"}, {"IS_NULLABLE", "Y"}, {"VIRTUAL_COLUMN", "YES"},
             {"DEFAULT_SOURCE", "\"QTY\"*2"}}),
        row({{"FIELD_NAME", "TAG"}, {"TYPE_NAME", "RAW"}, {"FIELD_LENGTH", "16"}, {"IS_NULLABLE", "Y"},
             {"COLLATION", "USING_NLS_COMP"}}),
        row({{"FIELD_NAME", "CODE"}, {"TYPE_NAME", "VARCHAR2"}, {"CHAR_LENGTH", "10"}, {"IS_NULLABLE", "Y"},
             {"COLLATION", "BINARY_CI"}, {"IDENTITY_COLUMN", "NO"}}),
        row({{"FIELD_NAME", "SEQ"}, {"TYPE_NAME", "NUMBER"}, {"IS_NULLABLE", "N"}, {"IDENTITY_COLUMN", "YES"},
             {"IDENTITY_TYPE", "BY DEFAULT"}, {"DEFAULT_ON_NULL", "YES"}, {"IDENTITY_START", "5"}}),
        row({{"FIELD_NAME", "BORN"}, {"TYPE_NAME", "DATE"}, {"FIELD_LENGTH", "7"}, {"IS_NULLABLE", "Y"}}),
        row({{"FIELD_NAME", "RATE"}, {"TYPE_NAME", "FLOAT"}, {"FIELD_PRECISION", "126"}, {"IS_NULLABLE", "Y"}}),
    };
    // The lower-case answer has fields but no rows. It is this empty result, not an error, that
    // must lead to the second query.
    const QString path = writeFixture(
        dir, "retry.json", oracleSource, "ORACLE",
        {oracleBanner(19), answer(sql, {{"TableName", "orders"}, {"Owner", "SCOTT"}}, oracleFields12, {}),
         answer(sql, {{"TableName", "ORDERS"}, {"Owner", "SCOTT"}}, oracleFields12, rows)});
    ReplayDataset recorded(path);
    TxrColDefs defs;
    const QString block = OraGetTableColDefs(*recorded, "orders", "SCOTT", &defs);
    // A NUMBER without a precision is written with 38, as ID, QTY, DOUBLED and SEQ show, while
    // Amount keeps its 10 and 2. SEQ gives no cycle or order flag and still gets NOCYCLE NOORDER,
    // but its missing minimum, maximum, increment and cache are left out. Every line but the last
    // ends in a comma.
    EXPECT_EQ(block,
              u"  ID NUMBER(38) GENERATED ALWAYS AS IDENTITY (MINVALUE 1 MAXVALUE 9999999999999999999999999999 "
              "INCREMENT BY 1 START WITH 1 NOCYCLE NOORDER CACHE 20) NOT NULL,\r\n"
              "  \"Amount\" NUMBER(10, 2) DEFAULT 0 NOT NULL,\r\n"
              "  QTY NUMBER(38),\r\n"
              "  DOUBLED NUMBER(38) GENERATED ALWAYS AS (\"QTY\"*2),\r\n"
              "  TAG RAW(16),\r\n"
              "  CODE VARCHAR2(10) COLLATE BINARY_CI,\r\n"
              "  SEQ NUMBER(38) GENERATED BY DEFAULT ON NULL AS IDENTITY (START WITH 5 NOCYCLE NOORDER) NOT NULL,\r\n"
              "  BORN DATE,\r\n"
              "  RATE FLOAT(126)\r\n");
    ASSERT_EQ(defs.Count(), 9);
    // Cells 8 and 9 keep a default and a computed expression apart: Amount has its 0 in the
    // eighth, and DOUBLED, checked next, has its expression in the ninth with the eighth empty.
    // Both come from the same DEFAULT_SOURCE field, and VIRTUAL_COLUMN decides between them. The
    // missing scale of DOUBLED shows as -1.
    EXPECT_EQ(probe::colDefCells(*defs.GetItem(1)).join(u'|'),
              u"Amount|ftFloat|NUMBER||10|2|True|0||False|False|In euros||||");
    EXPECT_EQ(probe::colDefCells(*defs.GetItem(3)).join(u'|'),
              u"DOUBLED|ftFloat|NUMBER||38|-1|False||\"QTY\"*2|False|False|||||");
    // TAG's USING_NLS_COMP is left out of the definition as well as out of the line.
    EXPECT_EQ(defs.GetItem(4)->Collation, u"");
    // The parameters list only what the catalog gave, here the start value 5. The NOCYCLE and
    // NOORDER of the SQL line are not among them.
    EXPECT_EQ(defs.GetItem(6)->IdentityParams, u"START = 5");

    // A catalog that fails gives an empty block.
    const QString broken = writeFixture(dir, "broken.json", oracleSource, "ORACLE",
                                        {oracleBanner(19), failure(sql, {{"TableName", "T"}, {"Owner", "SCOTT"}},
                                                                   "ORA-00942: table or view does not exist")});
    // A second dataset keeps the failing catalog apart from the good one. The null in place of the
    // definitions also shows that a caller may ask for the text alone.
    ReplayDataset failing(broken);
    EXPECT_EQ(OraGetTableColDefs(*failing, "T", "SCOTT", nullptr), u"");
}

namespace {

const char* const sqlServerSource =
    "SQL Server documentation: syscolumns, sysproperties (SQL Server 2000), sys.all_columns, sys.types, "
    "sys.computed_columns, sys.default_constraints, sys.identity_columns, sys.extended_properties; a 2005 and "
    "later server answers the 2000 catalog with error 208 (Invalid object name) naming sysproperties";

// The catalog query for SQL Server 2000, with the owner's name as an optional filter. sysname is
// excluded because it shares its xtype with nvarchar, and the join on xtype would otherwise return
// each such column twice. The identity columns are constants, so this query never reports an
// identity.
QString sqlServer2000Query(bool schema)
{
    return QStringLiteral(
               "SELECT c.colorder as FIELD_POSITION, cast(c.name as varchar(128)) AS FIELD_NAME, cast(t.name as "
               "varchar(128)) AS TYPE_NAME, c.length as FIELD_LENGTH, c.xprec as FIELD_PRECISION, c.xscale as "
               "FIELD_SCALE, cast(p.value as varchar(4000)) AS FIELD_DESCR, cast(co.text as varchar(4000)) as "
               "DEFAULT_SOURCE, (select cast(text as varchar(4000))  from syscomments  where id = c.id    and "
               "c.iscomputed = 1    and number = c.colid) as COMPUTED_SOURCE, CAST(0 AS bit) as is_persisted, "
               "cast(c.collation as varchar(128)) as COLLATION_NAME, c.isnullable as IS_NULLABLE, null as "
               "IDENTITY_SOURCE, 1 as IdentitySeed, 1 as IdentityInc FROM syscolumns c INNER JOIN systypes t ON "
               "c.xtype = t.xtype LEFT JOIN sysobjects o ON c.id = o.id LEFT JOIN sysproperties p ON (p.smallid = "
               "c.colid AND p.id = c.id AND p.name = 'MS_Description') LEFT JOIN syscomments co ON c.cdefault = co.id, "
               "sysusers u WHERE t.name <> 'sysname'   AND u.uid = o.uid   AND o.name = :ObjectName ") +
           (schema ? "and u.name = :SchemaName " : "") + "ORDER BY 1";
}

// These are the names of the 2000 query in its order. The answer to the 2005 column query is
// recorded under the same list, so one row builder serves both catalogs.
const QJsonArray sqlServerFields = {"FIELD_POSITION", "FIELD_NAME", "TYPE_NAME", "FIELD_LENGTH", "FIELD_PRECISION",
                                    "FIELD_SCALE", "FIELD_DESCR", "DEFAULT_SOURCE", "COMPUTED_SOURCE", "is_persisted",
                                    "COLLATION_NAME", "IS_NULLABLE", "IDENTITY_SOURCE", "IdentitySeed", "IdentityInc"};

// Works as oracleRow does: one cell for each field of the list, null for what values does not
// name. The rows below therefore give only what matters for their column.
QJsonArray sqlServerRow(const QJsonObject& values)
{
    QJsonArray row;
    for (const QJsonValue& field : sqlServerFields)
        row.append(values.value(field.toString()));
    return row;
}

} // namespace

// First a server that answers the 2000 catalog, then one that refuses it. On the second, error 208
// must lead to the object's id and then to its columns, while other errors must end the read.
TEST(ColumnReadersReplay, SQLServer2000CatalogThen2005)
{
    QTemporaryDir dir;
    auto row = [](QJsonObject values) { return sqlServerRow(values); };
    const QJsonArray rows2000 = oneRow(row({{"FIELD_NAME", "Id"}, {"TYPE_NAME", "int"}, {"FIELD_LENGTH", "4"},
                                            {"IS_NULLABLE", "0"}, {"is_persisted", "0"}}));
    // The brackets and double quotes around the names are taken off before binding, and the
    // apostrophe in O'Brien travels as it is, since the name is a parameter and not part of the
    // SQL text.
    const QString path2000 = writeFixture(
        dir, "2000.json", sqlServerSource, "SQLSERVER",
        {answer(sqlServer2000Query(true), {{"ObjectName", "O'Brien"}, {"SchemaName", "dbo"}}, sqlServerFields, rows2000)});
    ReplayDataset old(path2000);
    TxrColDefs oldDefs;
    // Id stands in brackets and, further down, id does not: in these results the names with a
    // capital letter are the bracketed ones.
    EXPECT_EQ(MSSQLGetTableColDefs(*old, "[O'Brien]", "\"dbo\"", &oldDefs), u"  [Id] INT NOT NULL\r\n");

    // The 2005 catalog is read in two steps. This query turns the name into an object id, and the
    // column query then filters by that id alone. No schema condition follows here because the
    // tests that reach it pass an empty schema.
    const QString objectId = QStringLiteral(
        "SELECT o.object_id FROM sys.objects o WITH (NOWAIT) JOIN sys.schemas s WITH (NOWAIT) ON o.schema_id = "
        "s.schema_id WHERE o.name = :ObjectName ");
    QString columns2005 = QStringLiteral(
        "SELECT c.column_id as FIELD_POSITION, cast(c.name as varchar(128)) AS FIELD_NAME, cast(tp.name as "
        "varchar(128)) AS TYPE_NAME, c.precision as CHAR_LENGTH, c.max_length as FIELD_LENGTH, c.precision as "
        "FIELD_PRECISION, c.scale as FIELD_SCALE, cast(p.value as varchar(4000)) AS FIELD_DESCR, cast(dc.definition as "
        "varchar(4000)) as DEFAULT_SOURCE, cast(cc.definition as varchar(4000)) as COMPUTED_SOURCE, cc.is_persisted, "
        "cast(c.collation_name as varchar(128)) as COLLATION_NAME, cast(c.is_nullable as varchar(1)) as IS_NULLABLE, "
        "CASE WHEN ic.is_identity = 1 THEN 'IDENTITY' ELSE NULL END as IDENTITY_SOURCE, CAST(ISNULL(ic.seed_value,0) "
        "AS INT) AS IdentitySeed, CAST(ISNULL(ic.increment_value,0) AS INT) AS IdentityInc FROM sys.all_columns c WITH "
        "(NOWAIT) INNER JOIN sys.types tp WITH (NOWAIT) ON c.user_type_id = tp.user_type_id LEFT JOIN "
        "sys.computed_columns cc WITH (NOWAIT) ON c.[object_id] = cc.[object_id] AND c.column_id = cc.column_id LEFT "
        "JOIN sys.default_constraints dc WITH (NOWAIT) ON c.default_object_id != 0 AND c.[object_id] = "
        "dc.parent_object_id AND c.column_id = dc.parent_column_id LEFT JOIN sys.identity_columns ic WITH (NOWAIT) ON "
        "c.is_identity = 1 AND c.[object_id] = ic.[object_id] AND c.column_id = ic.column_id LEFT JOIN "
        "sys.extended_properties p ON (p.major_id = c.object_id AND p.minor_id = c.column_id AND p.class = 1 AND "
        "p.name = 'MS_Description') WHERE c.object_id = :ObjectId ORDER BY 1");
    // The lengths are in bytes, so an nvarchar of 100 holds 50 characters, and -1 stands for MAX.
    // The last row is a computed column that also has a type and a default, neither of which may
    // show up in its line.
    const QJsonArray rows2005 = {
        row({{"FIELD_NAME", "id"}, {"TYPE_NAME", "int"}, {"FIELD_LENGTH", "4"}, {"IS_NULLABLE", "0"},
             {"IDENTITY_SOURCE", "IDENTITY"}, {"IdentitySeed", "1"}, {"IdentityInc", "1"}, {"is_persisted", QJsonValue()}}),
        row({{"FIELD_NAME", "Title"}, {"TYPE_NAME", "nvarchar"}, {"FIELD_LENGTH", "100"}, {"IS_NULLABLE", "1"},
             {"COLLATION_NAME", "Latin1_General_CI_AS  "}, {"FIELD_DESCR", "The title  "}}),
        row({{"FIELD_NAME", "notes"}, {"TYPE_NAME", "nvarchar"}, {"FIELD_LENGTH", "-1"}, {"IS_NULLABLE", "1"}}),
        row({{"FIELD_NAME", "price"}, {"TYPE_NAME", "decimal"}, {"FIELD_PRECISION", "10"}, {"FIELD_SCALE", "2"},
             {"FIELD_LENGTH", "9"}, {"IS_NULLABLE", "0"}, {"DEFAULT_SOURCE", "((0))"}}),
        row({{"FIELD_NAME", "rate"}, {"TYPE_NAME", "numeric"}, {"FIELD_PRECISION", "10"}, {"FIELD_SCALE", "2"},
             {"FIELD_LENGTH", "9"}, {"IS_NULLABLE", "1"}}),
        row({{"FIELD_NAME", "at"}, {"TYPE_NAME", "datetime2"}, {"FIELD_SCALE", "7"}, {"IS_NULLABLE", "1"}}),
        row({{"FIELD_NAME", "span"}, {"TYPE_NAME", "time"}, {"FIELD_SCALE", "7"}, {"IS_NULLABLE", "1"}}),
        row({{"FIELD_NAME", "blob"}, {"TYPE_NAME", "varbinary"}, {"FIELD_LENGTH", "-1"}, {"IS_NULLABLE", "1"}}),
        row({{"FIELD_NAME", "total"}, {"TYPE_NAME", "decimal"}, {"IS_NULLABLE", "1"},
             {"COMPUTED_SOURCE", "([price]*(2))"}, {"is_persisted", "1"}, {"DEFAULT_SOURCE", "((1))"}}),
    };
    // The first message is German on purpose of the check: only the code 208 and the name
    // sysproperties are common to it and the English one for None. Locked has neither, and Denied
    // names sysproperties under the code 229, so both must stop at the first query.
    const QString path2005 = writeFixture(
        dir, "2005.json", sqlServerSource, "SQLSERVER",
        {failure(sqlServer2000Query(false), {{"ObjectName", "Orders"}},
                 "[Microsoft][ODBC Driver 18 for SQL Server][SQL Server]Ungültiger Objektname 'sysproperties'.", "208"),
         answer(objectId, {{"ObjectName", "Orders"}}, {"object_id"}, oneRow({"581577110"})),
         answer(columns2005, {{"ObjectId", "581577110"}}, sqlServerFields, rows2005),
         failure(sqlServer2000Query(false), {{"ObjectName", "None"}}, "Invalid object name 'sysproperties'.", "208"),
         answer(objectId, {{"ObjectName", "None"}}, {"object_id"}, {}),
         failure(sqlServer2000Query(false), {{"ObjectName", "Locked"}}, "Login failed for user 'x'."),
         // Another error that names sysproperties is no sign of a later server.
         failure(sqlServer2000Query(false), {{"ObjectName", "Denied"}},
                 "The SELECT permission was denied on the object 'sysproperties', database 'mssqlsystemresource', "
                 "schema 'sys'.",
                 "229")});
    ReplayDataset recorded(path2005);
    TxrColDefs defs;
    // The default ((0)) loses one pair of parentheses. The scale 7 is written for DATETIME2 and
    // left out for TIME, and the computed column has only its expression and PERSISTED, without a
    // type.
    EXPECT_EQ(MSSQLGetTableColDefs(*recorded, "Orders", "", &defs),
              u"  id INT IDENTITY(1, 1) NOT NULL,\r\n"
              "  [Title] NVARCHAR(50) COLLATE Latin1_General_CI_AS,\r\n"
              "  notes NVARCHAR(MAX),\r\n"
              "  price DECIMAL(10, 2) DEFAULT (0) NOT NULL,\r\n"
              "  rate NUMERIC(10, 2),\r\n"
              "  at DATETIME2(7),\r\n"
              "  span TIME,\r\n"
              "  blob VARBINARY(MAX),\r\n"
              "  total AS ([price]*(2)) PERSISTED\r\n");
    ASSERT_EQ(defs.Count(), 9);
    // The fourth cell holds the type as it stands in the line, with identity and NOT NULL. It is
    // filled here because of the identity; the Oracle cells above leave it empty.
    EXPECT_EQ(probe::colDefCells(*defs.GetItem(0)).join(u'|'),
              u"id|ftInteger|int|INT IDENTITY(1, 1) NOT NULL|-1|-1|True|||False|False||||IDENTITY|INCREMENT = 1, START = 1");
    // The size is counted in characters: the catalog's 100 bytes at two bytes each.
    EXPECT_EQ(defs.GetItem(1)->Size, 50);
    EXPECT_EQ(defs.GetItem(1)->Comment, u"The title");
    EXPECT_EQ(defs.GetItem(3)->DefaultValue, u"(0)");
    EXPECT_EQ(defs.GetItem(4)->Scale, 2);
    // A computed column takes its type from its expression, so the decimal in the catalog row is
    // not kept as its SQL type.
    EXPECT_EQ(defs.GetItem(8)->SQLType, u"");
    EXPECT_TRUE(defs.GetItem(8)->ComputedStored);

    // The three reads share one list, which must still be empty after the last of them. None fails
    // differently from the others: the 2005 catalog is reached, but the name has no object id, so
    // the column query has nothing to ask for.
    TxrColDefs none;
    EXPECT_EQ(MSSQLGetTableColDefs(*recorded, "None", "", &none), u"");
    EXPECT_EQ(MSSQLGetTableColDefs(*recorded, "Locked", "", &none), u"");
    EXPECT_EQ(MSSQLGetTableColDefs(*recorded, "Denied", "", &none), u"");
    EXPECT_EQ(none.Count(), 0);
    // An empty block would also come from a 2005 query that found no answer. The log is searched
    // for the object id query with Denied to tell a read that stopped at the error from one that
    // went on.
    EXPECT_FALSE(recorded.log().contains(QStringLiteral("%1 | Denied").arg(objectId))) << recorded.log().join(u'\n').toStdString();
}

namespace {

// InterBase's column query (Firebird's asks for its identity columns too).
QString interBaseColumnQuery(bool precision)
{
    // With precision false the constant -1 takes the place of the field that older catalogs lack.
    // The alias FIELD_PRECISION stays, so both forms return the same 19 columns and can share the
    // field list below.
    return QStringLiteral(
               "SELECT rf.RDB$RELATION_NAME as TABLE_NAME, rf.RDB$FIELD_POSITION as FIELD_POSITION, rf.rdb$field_name "
               "as FIELD_NAME, f.rdb$field_type as FIELD_TYPE, t.rdb$type_name as TYPE_NAME, f.rdb$character_length as "
               "CHARACT_LENGTH, f.rdb$field_length as FIELD_LENGTH, ") +
           (precision ? "f.RDB$FIELD_PRECISION" : "-1") +
           QStringLiteral(
               " as FIELD_PRECISION, f.RDB$FIELD_SCALE as FIELD_SCALE, cs.rdb$character_set_name as CHARACTER_SET, "
               "cs.rdb$BYTES_PER_CHARACTER as BYTES_PER_CHARACTER, (select rdb$collation_name from rdb$collations  "
               "where rdb$character_set_id = f.rdb$character_set_id    and rdb$collation_id = rf.rdb$collation_id) as "
               "COLLATION_NAME, COALESCE(rf.RDB$DEFAULT_SOURCE, f.RDB$DEFAULT_SOURCE) AS DEFAULT_SOURCE, "
               "COALESCE(rf.RDB$NULL_FLAG, f.RDB$NULL_FLAG) AS NOT_NULL, f.RDB$FIELD_SUB_TYPE as FIELD_SUB_TYPE, "
               "f.RDB$SEGMENT_LENGTH as SEGMENT_LENGTH, f.rdb$computed_source as COMPUTED_SOURCE, (select "
               "rdb$collation_name from rdb$collations where rdb$character_set_id = f.rdb$character_set_id and "
               "rdb$collation_id = f.rdb$collation_id and rdb$collation_name <> cs.rdb$default_collate_name) as "
               "COMPUTED_COLLATION, f.RDB$DIMENSIONS as DIMENSIONS FROM "
               "RDB$RELATION_FIELDS rf LEFT JOIN RDB$FIELDS f ON rf.RDB$FIELD_SOURCE = f.RDB$FIELD_NAME LEFT JOIN "
               "RDB$TYPES t ON t.RDB$FIELD_NAME = 'RDB$FIELD_TYPE' AND t.RDB$TYPE = f.RDB$FIELD_TYPE LEFT JOIN "
               "rdb$character_sets cs on (cs.rdb$character_set_id = f.rdb$character_set_id) WHERE "
               "rf.RDB$RELATION_NAME = :TableName ORDER BY 1, 2");
}

// The columns of the InterBase column query's answer.
QJsonArray interBaseColumnFields()
{
    // FIELD_TYPE is the one name with a type after a colon, and the rows give its value as a JSON
    // number where their other cells are texts or nulls. The rows are positional, so each needs
    // its 19 cells in this order.
    return {"TABLE_NAME",    "FIELD_POSITION", "FIELD_NAME",      "FIELD_TYPE:int", "TYPE_NAME",
            "CHARACT_LENGTH", "FIELD_LENGTH",  "FIELD_PRECISION", "FIELD_SCALE",    "CHARACTER_SET",
            "BYTES_PER_CHARACTER", "COLLATION_NAME", "DEFAULT_SOURCE", "NOT_NULL", "FIELD_SUB_TYPE",
            "SEGMENT_LENGTH", "COMPUTED_SOURCE", "COMPUTED_COLLATION", "DIMENSIONS"};
}

} // namespace

// The first query fails with code -206, and the reader must repeat it in the form without
// precisions. The LOCKED table fails with -551 under a message that names the same column, and
// there it must not.
TEST(ColumnReadersReplay, InterBaseCatalogWithoutPrecisionsByItsErrorCode)
{
    QTemporaryDir dir;
    // Both columns are stored as the same four-byte LONG; the subtype tells them apart. ID has
    // subtype 0 and becomes INTEGER, AMOUNT has subtype 1 and scale -2 and becomes NUMERIC.
    const QJsonArray rows = {
        QJsonArray{"ORDERS", "0", "ID", 8, "LONG", QJsonValue(), "4", "-1", "0", QJsonValue(), QJsonValue(),
                   QJsonValue(), QJsonValue(), "1", "0", QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue()},
        QJsonArray{"ORDERS", "1", "AMOUNT", 8, "LONG", QJsonValue(), "4", "-1", "-2", QJsonValue(), QJsonValue(),
                   QJsonValue(), QJsonValue(), QJsonValue(), "1", QJsonValue(), QJsonValue(), QJsonValue(),
                   QJsonValue()}};
    const QString path = writeFixture(
        dir, "interbase5.json",
        "InterBase 5 Language Reference: RDB$RELATION_FIELDS, RDB$FIELDS (no RDB$FIELD_PRECISION before InterBase 6, "
        "which the server answers with SQLCODE -206, Column unknown), RDB$TYPES, RDB$CHARACTER_SETS",
        "INTERBASE",
        {failure(interBaseColumnQuery(true), {{"TableName", "ORDERS"}},
                 "Dynamic SQL Error - SQL error code = -206 - Column unknown - F.RDB$FIELD_PRECISION", "-206"),
         answer(interBaseColumnQuery(false), {{"TableName", "ORDERS"}}, interBaseColumnFields(), rows),
         // Another error that names the column is no sign of an older catalog.
         failure(interBaseColumnQuery(true), {{"TableName", "LOCKED"}},
                 "no permission for read/select access to TABLE RDB$FIELDS (RDB$FIELD_PRECISION)", "-551")});
    ReplayDataset recorded(path);
    TxrColDefs defs;
    // AMOUNT stands as NUMERIC without digits: the precision is -1, so there is no number to put
    // before the scale.
    EXPECT_EQ(IBGetTableColDefs(*recorded, "ORDERS", &defs, nullptr),
              u"  ID INTEGER NOT NULL,\r\n  AMOUNT NUMERIC\r\n");
    EXPECT_EQ(defs.Count(), 2);
    TxrColDefs none;
    EXPECT_EQ(IBGetTableColDefs(*recorded, "LOCKED", &none, nullptr), u"");
    EXPECT_EQ(none.Count(), 0);
    // No second query is recorded for LOCKED, so a reader that went on after the -551 would leave
    // that query among the unanswered ones.
    EXPECT_TRUE(recorded.unanswered().isEmpty()) << recorded.unanswered().join(u'\n').toStdString();
}

// A column's name that begins with a digit or "_", or is reserved, stands in double
// quotes: the server reads no such name bare. "$" stands in a bare name, as in an
// object's; quotes that are part of the name are doubled, never taken for its own.
TEST(ColumnReadersReplay, InterBaseColumnNamesQuotedAsObjectNames)
{
    // Five integer columns differ in nothing but their names, so each expected line shows the
    // quoting alone.
    QTemporaryDir dir;
    QJsonArray rows;
    int position = 0;
    // The last name is three characters long, the quotes being part of it. Doubling them and
    // adding the enclosing pair gives three quotes on each side of Q.
    for (const char* name : {"1ST", "_X", "ORDER", "A$B", "\"Q\""})
        rows.append(QJsonArray{"T", QString::number(position++), name, 8, "LONG", QJsonValue(), "4", "0", "0",
                               QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue(), "0",
                               QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue()});
    const QString path = writeFixture(
        dir, "interbase-names.json",
        "InterBase 6 Language Reference: RDB$RELATION_FIELDS, RDB$FIELDS, RDB$TYPES, RDB$CHARACTER_SETS; an "
        "identifier in double quotes keeps what a regular one cannot hold",
        "INTERBASE", {answer(interBaseColumnQuery(true), {{"TableName", "T"}}, interBaseColumnFields(), rows)});
    ReplayDataset recorded(path);
    // Only A$B stands bare. ORDER would pass by its characters and is quoted because it is a
    // reserved word.
    EXPECT_EQ(IBGetTableColDefs(*recorded, "T", nullptr, nullptr),
              u"  \"1ST\" INTEGER,\r\n  \"_X\" INTEGER,\r\n  \"ORDER\" INTEGER,\r\n  A$B INTEGER,\r\n  \"\"\"Q\"\"\" "
              u"INTEGER\r\n");
    EXPECT_TRUE(recorded.unanswered().isEmpty()) << recorded.unanswered().join(u'\n').toStdString();
}
