/*
 * Turns MySQL and MariaDB names and catalog rows into DDL text. Names are split, quoted only where
 * needed and joined again, with the session's current database as a fallback. A table's columns go
 * through one path: readColumnDefs queries information_schema, mySQLColumnRow copies each row into
 * a TMySQLColumnType, and MySQLColumnTypeText writes the text and, on request, fills a TxrColDef.
 * The catalog reads share the caller's dataset, so a result has to be copied out before the next
 * query replaces it. Where a function turns a failed read into an empty result, a lost connection
 * is still thrown on.
 */
#include "dialects/xrUtils_MySQL.h"

#include "dialects/xrDDLScript.h"
#include "dialects/xrDialectNames.h"
#include "dialects/xrDialectQuery.h"
#include "xrcommon/xrIdentifierQuoting.h"
#include "dialects/xrUtils_MSSQL.h"
#include "platform/rtl/rtlStrUtils.h"
#include "xrcommon/xrSQLReservedWords.h"
#include "xrcommon/xrStrUtils.h"

#include <QUtf8StringView>
#include <algorithm>

namespace {

// Besides letters, digits and "_", only "$" stands in a bare name: a "." would split it
// and a "#" begins a comment.
constexpr QStringView mysqlIdentifierExtra = u"$";

// The length check keeps a lone back-quote, which is both first and last character, from counting
// as a quoted name.
bool isBackQuoted(const QString& part)
{
    return part.size() >= 2 && part.front() == u'`' && part.back() == u'`';
}

// Leaves a part that is already quoted unchanged, so names can pass through it more than once.
// MySQLQuoteName also hands it to JoinNameParts as the rule for each part.
QString mysqlQuotePart(const QString& part)
{
    return MySQLNeedsQuoting(part) ? EncloseIdentifier(part, ddMYSQL) : part;
}

} // namespace

QString MySQLMakeIdentifier(const QString& Text)
{
    return MSSQLMakeIdentifier(Text);
}

// Lower-casing and the shared set of extra characters match what MySQLNeedsQuoting tests, so
// neither capitals nor "$" in the result would call for quotes.
QString MySQLSafeName(const QString& Text)
{
    return MakeSafeName(Text, u't', [](const QString& s) { return s.toLower(); }, ddMYSQL, mysqlIdentifierExtra);
}

// Expects one part, not a dotted name: a dot counts as a character that needs quoting.
bool MySQLNeedsQuoting(const QString& Part)
{
    // An empty part has nothing to quote, and one already in back-quotes or double quotes must not
    // be enclosed again.
    if (Part.isEmpty() || isBackQuoted(Part) || (Part.size() >= 2 && Part.front() == u'"' && Part.back() == u'"'))
        return false;
    // A capital letter is enough to ask for quotes: "Orders" gets them, "orders" does not unless
    // it is a reserved word.
    if (StartsWithDigit(Part) || Part != Part.toLower() || IsSQLReservedWord(Part, ddMYSQL))
        return true;
    return HasCharOutside(Part, mysqlIdentifierExtra);
}

// With SinglePart the whole text is one name, so a.b is enclosed as a single identifier; without
// it, a.b is split into object b and database a, and each part is judged by itself.
QString MySQLQuoteName(const QString& Name, const QString& Database, bool SinglePart)
{
    if (Name.isEmpty())
        return Name;
    if (SinglePart)
        return mysqlQuotePart(Name);
    QString object, database, leftmost;
    // No dataset is passed, so quoting never queries the server, and an unqualified name with no
    // given Database stays unqualified. Quotes are kept, which lets mysqlQuotePart recognise parts
    // that already have them.
    MySQLSplitObjectName(Name, Database, nullptr, false, object, database, leftmost);
    return JoinNameParts(object, database, leftmost, mysqlQuotePart);
}

// Splits a name into object, database and whatever stands left of them. The three results are
// cleared before the inputs are read, so neither Name nor Database may be the same string as a
// result. Dataset may be null; it is used only to ask for the current database when the name and
// Database give none.
void MySQLSplitObjectName(const QString& Name, const QString& Database, rtl::TDataSet* Dataset, bool Unquote,
                          QString& ObjectName, QString& DatabaseName, QString& Leftmost)
{
    ObjectName.clear();
    DatabaseName.clear();
    Leftmost.clear();
    // Tried before the general split, so a database whose own name holds a dot still works: with
    // Database my.db, the name my.db.t gives object t. The rest is returned as written, with its
    // quotes even when Unquote is set.
    if (!Database.isEmpty() && Name.startsWith(Database + u'.')) {
        DatabaseName = Database;
        ObjectName = Name.mid(Database.size() + 1);
        return;
    }
    auto unquote = [&](const QString& part) { return Unquote ? UnencloseName(part, u'`', u'`') : part; };
    // A name of one part, dots inside its back-quotes or none, is in the given database.
    auto inGivenDatabase = [&] {
        DatabaseName = Database;
        if (DatabaseName.isEmpty() && Dataset) {
            try {
                DatabaseName = MySQLGetCurrentDatabase(*Dataset);
            } catch (const std::exception& e) {
                // A lost connection must reach the caller; after another failure the database just
                // stays empty, and the name counts as unqualified.
                if (IsConnectionFailure(e))
                    throw;
                DatabaseName.clear();
            }
        }
    };
    // Covers a name without a dot and one that begins with a dot. The whole text becomes the
    // object, quotes included, whatever Unquote says.
    if (Name.indexOf(u'.') <= 0) {
        ObjectName = Name;
        inGivenDatabase();
        return;
    }
    // The parts come back from right to left: shop.orders gives orders in parts[0], shop in
    // parts[1] and an empty parts[2].
    const QStringList parts = SplitNameParts(Name, ddMYSQL, 3);
    ObjectName = unquote(parts[0]);
    // Reached when the dots were inside the quotes, so that the name has one part after all.
    if (parts[1].isEmpty() && parts[2].isEmpty()) {
        inGivenDatabase();
        return;
    }
    DatabaseName = unquote(parts[1]);
    Leftmost = unquote(parts[2]);
}

QString MySQLGetCurrentDatabase(rtl::TDataSet& Dataset)
{
    return QueryFirstValue(Dataset, QStringLiteral("select database()"), {}, TTrim::Right);
}

QString MySQLGetServerVersion(rtl::TDataSet& Dataset)
{
    return QueryFirstValue(Dataset, QStringLiteral("select version()"), {}, TTrim::Right);
}

// Takes the digits before the first dot: "8.0.36" gives 8 and "10.11.6-MariaDB" gives 10. Zero
// means the version could not be read as a number. MariaDB counts its versions separately, so a
// comparison needs MySQLIsMariaDB as well.
int MySQLGetServerMajorVersion(rtl::TDataSet& Dataset)
{
    const QString version = MySQLGetServerVersion(Dataset);
    const qsizetype dot = version.indexOf(u'.');
    if (dot <= 0)
        return 0;
    bool ok = false;
    const int major = version.left(dot).toInt(&ok);
    return ok ? major : 0;
}

bool MySQLHasInformationSchema(rtl::TDataSet& Dataset)
{
    return MSSQLHasInformationSchema(Dataset);
}

// MariaDB puts its own name into the version text, as in "10.11.6-MariaDB".
bool MySQLIsMariaDB(rtl::TDataSet& Dataset)
{
    return MySQLGetServerVersion(Dataset).contains(QStringLiteral("MariaDB"), Qt::CaseInsensitive);
}

// Changes the names in place to the form the catalog holds, for queries that compare byte for
// byte. Names should come without quotes. A failed query is not caught here.
void MySQLNamesAsStored(rtl::TDataSet& Dataset, std::initializer_list<QString*> Names)
{
    // Names already in lower case would not change, so the query is saved.
    if (std::all_of(Names.begin(), Names.end(), [](const QString* name) { return *name == name->toLower(); }))
        return;
    // The server folds names with its character set's rules, beyond ASCII too.
    if (QueryFirstValue(Dataset, QStringLiteral("SELECT @@lower_case_table_names")) != u"1")
        return;
    for (QString* name : Names)
        *name = name->toLower();
}

// Settings 1 and 2 both compare table names without regard to case, though only 1 stores them in
// lower case. That is why MySQLNamesAsStored acts on 1 alone.
bool MySQLFoldsTableNames(rtl::TDataSet& Dataset)
{
    return CatalogValueOr(false, [&] {
        const QString setting = QueryFirstValue(Dataset, QStringLiteral("SELECT @@lower_case_table_names"));
        return setting == u"1" || setting == u"2";
    });
}

// A QualifiedName, when given, takes precedence over ObjectName, and Database then serves only to
// resolve it. An empty result can mean no comment, no such table or a failed query.
QString MySQLGetTableComment(const QString& QualifiedName, const QString& ObjectName, const QString& Database,
                             rtl::TDataSet& Dataset)
{
    try {
        QString object = ObjectName, database = Database, leftmost;
        if (!QualifiedName.isEmpty())
            MySQLSplitObjectName(QualifiedName, Database, &Dataset, false, object, database, leftmost);
        // Quotes go first, because the catalog holds bare names; only then can the names be folded
        // and bound.
        object = UnencloseName(object, u'`', u'`');
        database = UnencloseName(database, u'`', u'`');
        MySQLNamesAsStored(Dataset, {&object, &database});
        return QueryFirstValue(Dataset,
                               QStringLiteral("SELECT TABLE_COMMENT FROM information_schema.TABLES c WHERE "
                                              "c.TABLE_SCHEMA = CAST(:SchemaName AS BINARY) AND c.TABLE_NAME = "
                                              "CAST(:TableName AS BINARY)"),
                               {{QStringLiteral("SchemaName"), database}, {QStringLiteral("TableName"), object}});
    } catch (const std::exception& e) {
        if (IsConnectionFailure(e))
            throw;
        return {};
    }
}

// QualifiedName goes into the statement as it is, so it must already be quoted where needed.
// Otherwise the name is built from its parts: database shop and object Orders give shop, a dot and
// Orders in back-quotes. An empty Comment still writes the clause.
QString MySQLTableCommentStatement(const QString& QualifiedName, const QString& ObjectName, const QString& Database,
                                   const QString& Comment, const QString& Separator)
{
    QString name = QualifiedName;
    if (name.isEmpty()) {
        name = MySQLQuoteName(ObjectName, QString(), true);
        if (!Database.isEmpty())
            name = MySQLQuoteName(Database, QString(), true) + u'.' + name;
    }
    return QStringLiteral("ALTER TABLE ") + name + QStringLiteral(" COMMENT ") + SQLStringLiteral(Comment, ddMYSQL) +
           Separator;
}

QString MySQLDropStatement(const QString& Name, const QString& ObjectWord, const TDDLOptions* Options,
                           const QString& Separator)
{
    return MSSQLDropStatement(Name, ObjectWord, Options, Separator);
}

// The same IfExists option decides this clause for CREATE. The trailing space lets the caller put
// the name straight after it.
QString MySQLIfNotExists(const TDDLOptions* Options)
{
    return DDLOptionOn(Options, &TDDLOptions::IfExists) ? QStringLiteral("IF NOT EXISTS ") : QString();
}

// Writes the column's text without its name and, when ColDefs is set, appends one definition
// filled in the same pass, so each further call adds another. AttributesOnly leaves out the type
// and TypeOnly everything after it; with TypeOnly the definition receives no more than name, size
// and scale.
QString MySQLColumnTypeText(const TMySQLColumnType& Column)
{
    TxrColDef* def = Column.ColDefs ? Column.ColDefs->AddItem({.Name = Column.ColumnName, .Size = -1, .Scale = -1})
                                    : nullptr;
    QString text;
    if (!Column.AttributesOnly) {
        text = Column.ColumnType;
        if (def) {
            // Numeric types: decimal(10,2) gives Size 10 and Scale 2. A scale of "0" is not
            // recorded, so for an int or decimal(10,0) Scale keeps the -1 that stands for not set.
            if (!Column.Precision.isEmpty() && !Column.Scale.isEmpty()) {
                def->Size = Column.Precision.toInt();
                if (Column.Scale != u"0")
                    def->Scale = Column.Scale.toInt();
            } else if (!Column.CharLength.isEmpty() && SQLTypeTakesSize(ddMYSQL, Column.FieldType) &&
                       Column.ColumnType.indexOf(u'(') > 0) {
                // A length too large for an int fails to convert and leaves Size at -1 instead of
                // a wrong number.
                bool ok = false;
                const int length = Column.CharLength.toInt(&ok);
                if (ok)
                    def->Size = length;
            }
        }
    }
    if (!Column.TypeOnly) {
        // The character set belongs to the data type in MySQL's grammar, so it comes before every
        // other attribute, for generated and ordinary columns alike.
        if (!Column.CharacterSet.isEmpty()) {
            text += QStringLiteral(" CHARACTER SET ") + Column.CharacterSet;
            if (def)
                def->Charset = Column.CharacterSet;
        }
        // This and the next two steps are lambdas because the two kinds of column need them in a
        // different order: a generated column takes COLLATE before GENERATED ALWAYS.
        auto collationPart = [&] {
            if (Column.Collation.isEmpty())
                return;
            text += QStringLiteral(" COLLATE ") + Column.Collation;
            if (def)
                def->Collation = Column.Collation;
        };
        auto notNullPart = [&] {
            if (!Column.NotNull)
                return;
            text += QStringLiteral(" NOT NULL");
            if (def)
                def->Required = true;
        };
        // The definition receives the comment even when WriteComment keeps it out of the text.
        auto commentPart = [&] {
            if (!Column.Comment.isEmpty() && Column.WriteComment)
                text += QStringLiteral(" COMMENT ") + SQLStringLiteral(Column.Comment, ddMYSQL);
            if (def)
                def->Comment = Column.Comment;
        };
        // A generated column can have neither a default nor an auto-increment, so this branch
        // writes none. Without STORED the server takes the column as virtual: a + b, stored,
        // becomes GENERATED ALWAYS AS (a + b) STORED.
        if (!Column.GenerationExpression.isEmpty()) {
            collationPart();
            // The server keeps these itself; they have no expression to enclose.
            const bool periodColumn = Column.GenerationExpression == u"ROW START" ||
                                      Column.GenerationExpression == u"ROW END";
            text += QStringLiteral(" GENERATED ALWAYS AS ") +
                    (periodColumn ? Column.GenerationExpression
                                  : EncloseInBrackets(Column.GenerationExpression, u'(') +
                                        (Column.Stored ? QStringLiteral(" STORED") : QString()));
            if (def) {
                def->Computed = Column.GenerationExpression;
                def->ComputedStored = Column.Stored;
            }
            notNullPart();
            commentPart();
        } else {
            notNullPart();
            if (!Column.Default.isEmpty()) {
                const QString value = RemoveEnclosingChars(Column.Default, u'(', u')');
                // MariaDB's text is already the clause's: stripped and quoted again, (1 + 2)
                // would lose the parentheses an expression needs and uuid() become a text.
                text += QStringLiteral(" DEFAULT ") +
                        (Column.DefaultIsSQL ? Column.Default
                                             : QuoteDefaultValue(value, SQLTypeToFieldType(Column.FieldType, ddMYSQL),
                                                                 Column.FieldType, ddMYSQL));
                // The definition holds the stripped value in both cases: for (1 + 2) it keeps 1 +
                // 2, even where the text keeps the parentheses.
                if (def)
                    def->DefaultValue = value;
            }
            // Only the attribute goes into the text; IdentityParams, the start value, reaches the
            // definition alone.
            if (!Column.Identity.isEmpty()) {
                text += u' ' + Column.Identity;
                if (def) {
                    def->IdentityType = Column.Identity;
                    def->IdentityParams = Column.IdentityParams;
                }
            }
            commentPart();
            collationPart();
        }
        // The value already begins with the words "on update", so nothing but a space is added.
        if (!Column.OnUpdate.isEmpty())
            text += u' ' + Column.OnUpdate;
        if (Column.Invisible)
            text += QStringLiteral(" INVISIBLE");
        if (Column.WithoutVersioning)
            text += QStringLiteral(" WITHOUT SYSTEM VERSIONING");
        if (def) {
            def->SQLType = Column.FieldType;
            def->DataType = SQLTypeToFieldType(Column.FieldType, ddMYSQL);
            // Size is still -1 here if the type gave no length, or if AttributesOnly skipped
            // reading it; string types then get 255.
            if ((def->DataType == rtl::ftString || def->DataType == rtl::ftWideString) && def->Size < 1)
                def->Size = 255;
        }
    }
    // Each attribute brings its own leading space, which would be left at the front when the type
    // is not written.
    return text.trimmed();
}

namespace {

// The text ends inside the WHERE clause, with a space, so that callers can append further
// conditions. CAST AS BINARY makes the name comparisons exact to the byte, so names differing only
// in case stay apart. TABLES is joined for its AUTO_INCREMENT counter, which is NULL for a table
// without one and becomes 0. The position has to stay the first column, because readColumnDefs
// orders by 1.
const QString mySQLColumns = QStringLiteral(
    "SELECT c.ordinal_position as FIELD_POSITION, c.column_name as FIELD_NAME, c.data_type as FIELD_TYPE, "
    "c.character_maximum_length as CHARACT_LENGTH, c.numeric_precision as FIELD_PRECISION, c.numeric_scale as "
    "FIELD_SCALE, c.is_nullable, c.column_default as DEFAULT_SOURCE, c.COLUMN_TYPE as DATA_TYPE, c.COLUMN_COMMENT, "
    "c.CHARACTER_SET_NAME, c.COLLATION_NAME, c.COLUMN_KEY, c.EXTRA, c.GENERATION_EXPRESSION, "
    "COALESCE(t.AUTO_INCREMENT, 0) as IDENTITY_START FROM information_schema.COLUMNS c JOIN "
    "information_schema.TABLES t ON c.table_name = CAST(t.table_name AS BINARY) AND c.table_schema = "
    "CAST(t.table_schema AS BINARY) AND c.TABLE_CATALOG = t.TABLE_CATALOG WHERE c.table_name = CAST(:TableName AS "
    "BINARY) AND c.table_schema = CAST(:SchemaName AS BINARY) ");

// The column of the current row, its text not yet written.
TMySQLColumnType mySQLColumnRow(const rtl::TDataSet& data, bool writeComment)
{
    // The names passed here are the aliases and columns of mySQLColumns, so a change in one needs
    // the same change in the other.
    auto field = [&data](const char* name) { return FieldText(data, QLatin1String(name)); };
    TMySQLColumnType column;
    column.ColumnName = field("FIELD_NAME");
    // Lower case is what isByteType compares with.
    column.FieldType = rtl::LowerCase(field("FIELD_TYPE"));
    // The full type as the server wrote it: an enum's values keep their case.
    column.ColumnType = field("DATA_TYPE");
    column.Default = field("DEFAULT_SOURCE");
    // MariaDB writes NULL where a nullable column has no default; a text default comes
    // quoted, so an unquoted NULL is never the text.
    if (column.Default.compare(u"NULL", Qt::CaseInsensitive) == 0)
        column.Default.clear();
    column.Precision = field("FIELD_PRECISION");
    column.Scale = field("FIELD_SCALE");
    column.CharLength = field("CHARACT_LENGTH");
    column.GenerationExpression = field("GENERATION_EXPRESSION");
    column.Collation = field("COLLATION_NAME");
    column.CharacterSet = field("CHARACTER_SET_NAME");
    column.Comment = field("COLUMN_COMMENT");
    column.NotNull = field("is_nullable").toUpper() != u"YES";
    // The next value of the table's counter is where the column starts.
    column.IdentityParams = QStringLiteral("START = ") + field("IDENTITY_START");
    // MariaDB lists several attributes, "auto_increment, INVISIBLE".
    for (const QString& item : field("EXTRA").split(u',')) {
        const QString extra = item.trimmed();
        const QString lowerExtra = extra.toLower();
        // The order of these tests matters: "DEFAULT_GENERATED on update CURRENT_TIMESTAMP" also
        // contains "generated", so "on update" is looked for first.
        if (lowerExtra == u"auto_increment") {
            column.Identity = extra;
        } else if (const qsizetype at = lowerExtra.indexOf(u"on update"); at >= 0) {
            // MySQL 8 writes "DEFAULT_GENERATED on update CURRENT_TIMESTAMP".
            column.OnUpdate = extra.mid(at);
        } else if (lowerExtra.contains(u"generated") && !column.GenerationExpression.isEmpty()) {
            // "STORED GENERATED" sets this and "VIRTUAL GENERATED" does not. A lone
            // DEFAULT_GENERATED never gets here, since it marks an expression default and the
            // column has no generation expression.
            column.Stored = !lowerExtra.contains(u"virtual");
        } else if (lowerExtra == u"invisible") {
            column.Invisible = true;
        } else if (lowerExtra == u"without system versioning") {
            column.WithoutVersioning = true;
        }
    }
    // DefaultIsSQL and ColDefs are not known from the row; readColumnDefs sets them before the
    // text is written.
    column.WriteComment = writeComment;
    return column;
}

bool isByteType(const QString& fieldType)
{
    static const QStringList types{QStringLiteral("binary"),     QStringLiteral("varbinary"),
                                   QStringLiteral("tinyblob"),   QStringLiteral("blob"),
                                   QStringLiteral("mediumblob"), QStringLiteral("longblob")};
    return types.contains(fieldType);
}

// MariaDB's information_schema gives each byte of a binary column's default that is no
// text as "?", whatever the results' character set, and so does its SHOW CREATE TABLE
// as the client library hands it over (as UTF-8 text). The server gives the value
// itself as DEFAULT(column), of a row of NULLs (DEFAULT reads the column's definition),
// in hexadecimal: such a default is written as a hexadecimal literal, and one whose
// bytes are text stays as the catalog gives it. Reading a column's default takes the
// SELECT privilege on it.
void keepByteDefaults(rtl::TDataSet& dataset, const QString& database, const QString& object,
                      QVector<TMySQLColumnType>& columns)
{
    // These point into columns, so the vector must not grow or shrink until the query's row has
    // been handled.
    QVector<TMySQLColumnType*> lost;
    QStringList values;
    // A quoted default with a "?" is only a candidate, since the mark may be real; the bytes from
    // the server decide below.
    for (TMySQLColumnType& column : columns)
        if (isByteType(column.FieldType) && column.Default.startsWith(u'\'') && column.Default.contains(u'?')) {
            lost << &column;
            values << QStringLiteral("HEX(DEFAULT(t.") + EncloseIdentifier(column.ColumnName, ddMYSQL) +
                          QStringLiteral("))");
        }
    // Without a candidate there is no query. Otherwise the one-row subquery, left-joined on FALSE,
    // yields exactly one row even if the table is empty.
    if (lost.isEmpty())
        return;
    // The names go into the text: they are no values to bind.
    WithFirstRow(dataset,
                 QStringLiteral("SELECT ") + values.join(QStringLiteral(", ")) +
                     QStringLiteral(" FROM (SELECT 1) one LEFT JOIN ") + EncloseIdentifier(database, ddMYSQL) + u'.' +
                     EncloseIdentifier(object, ddMYSQL) + QStringLiteral(" t ON FALSE"),
                 {}, [&](const rtl::TDataSet& row) {
                     // The fields stand in the order in which the columns were collected, so the
                     // index links each value to its column.
                     for (qsizetype i = 0; i < lost.size(); ++i) {
                         const QString hex = FieldText(row, static_cast<int>(i));
                         // A default of the single byte FF is not valid UTF-8 and becomes 0xFF; 3F
                         // is a real question mark, so that default stays as it was.
                         if (!QUtf8StringView(QByteArray::fromHex(hex.toLatin1())).isValidUtf8())
                             lost[i]->Default = QStringLiteral("0x") + hex;
                     }
                 });
}

// The column text of MySQLGetTableColDefs; every failure reaches the caller.
QString readColumnDefs(rtl::TDataSet& Dataset, const QString& TableName, const QString& Database,
                       const QString& ColumnName, const QString& Separator, const TDDLOptions* Options,
                       bool CommentsMode, TxrColDefs* ColDefs)
{
    QString sql = mySQLColumns;
    // Only commented columns need a MODIFY statement in this mode.
    if (CommentsMode)
        sql += QStringLiteral("AND c.COLUMN_COMMENT <> '' ");
    TBoundParams params;
    if (!ColumnName.isEmpty()) {
        // The column name is compared byte for byte too, so its case must be the stored one. One
        // column needs no ordering.
        sql += QStringLiteral("AND column_name = CAST(:ColumnName AS BINARY)");
        params.append({QStringLiteral("ColumnName"), UnencloseName(ColumnName, u'`', u'`')});
    } else {
        sql += QStringLiteral("ORDER BY 1");
    }
    QString object, database, leftmost;
    // The split may query the current database through this same dataset, so it runs before the
    // dataset is closed and opened for the columns.
    MySQLSplitObjectName(TableName, Database, &Dataset, true, object, database, leftmost);
    Dataset.Close();
    // The split returns a name of one part, or one cut off after the given database, with its
    // quotes still on.
    object = UnencloseName(object, u'`', u'`');
    database = UnencloseName(database, u'`', u'`');
    const bool writeComment = DDLOptionOn(Options, &TDDLOptions::IncludeColumnComments);
    QString text;
    const TCloseOnExit closer(Dataset);
    // Object and database are captured by reference, so a second call searches for the names as
    // changed below. The values are built from a copy of params, so the second call does not bind
    // them twice.
    auto open = [&] {
        TBoundParams values = params;
        values.append({QStringLiteral("TableName"), object});
        values.append({QStringLiteral("SchemaName"), database});
        OpenCatalogQuery(Dataset, sql, values);
    };
    open();
    // A server that folds names holds the table under its name in lower case; on
    // one that tells names apart by case that name is another table's.
    if (Dataset.IsEmpty() && (object != rtl::LowerCase(object) || database != rtl::LowerCase(database)) &&
        MySQLFoldsTableNames(Dataset)) {
        // The lower-case names stay in use from here on, also for the byte defaults and the ALTER
        // TABLE text.
        object = rtl::LowerCase(object);
        database = rtl::LowerCase(database);
        open();
    }
    // All rows are copied before anything else is asked: the version query and keepByteDefaults
    // run on the same dataset and replace its result.
    QVector<TMySQLColumnType> columns;
    for (Dataset.First(); !Dataset.Eof(); Dataset.Next())
        columns.append(mySQLColumnRow(Dataset, writeComment));
    // MariaDB gives a default as a DEFAULT clause takes it, MySQL the value alone.
    const bool hasDefault = std::any_of(columns.cbegin(), columns.cend(),
                                        [](const TMySQLColumnType& c) { return !c.Default.isEmpty(); });
    // The version is queried only if some column has a default, as nothing else here depends on
    // the server's kind.
    const bool defaultsAreSQL = hasDefault && MySQLIsMariaDB(Dataset);
    // This has to happen before the loop below, which writes the defaults into the text.
    if (defaultsAreSQL)
        keepByteDefaults(Dataset, database, object, columns);
    const QString tableName =
        MySQLQuoteName(database, QString(), true) + u'.' + MySQLQuoteName(object, QString(), true);
    for (TMySQLColumnType& column : columns) {
        column.DefaultIsSQL = defaultsAreSQL;
        column.ColDefs = ColDefs;
        const QString name = MySQLQuoteName(column.ColumnName, QString(), true);
        // Three forms of line: a complete ALTER TABLE ... MODIFY for comments, an indented line
        // for a whole table, and a bare one for a single column. MODIFY replaces the entire
        // definition, so it repeats type and attributes and not just the comment.
        const QString start = CommentsMode ? QStringLiteral("ALTER TABLE ") + tableName + QStringLiteral(" MODIFY ")
                              : ColumnName.isEmpty() ? QStringLiteral("  ")
                                                     : QString();
        const QString line = start + name + u' ' + MySQLColumnTypeText(column);
        // Comment statements each end with Separator. Otherwise the comma is put before every line
        // but the first, so none follows the last column.
        if (CommentsMode)
            text += line + Separator + QStringLiteral("\r\n");
        else
            text += (text.isEmpty() ? QString() : QStringLiteral(",\r\n")) + line;
    }
    // An empty text stays empty, so the caller can tell that no column was found.
    if (!CommentsMode && !text.isEmpty())
        text += QStringLiteral("\r\n");
    return text;
}

} // namespace

// An empty result can mean a failed read as well as no columns; MySQLReadTableColDefs lets every
// failure through for callers that must tell these apart.
QString MySQLGetTableColDefs(rtl::TDataSet& Dataset, const QString& TableName, const QString& Database,
                             const QString& ColumnName, const QString& Separator, const TDDLOptions* Options,
                             bool CommentsMode, TxrColDefs* ColDefs)
{
    try {
        return readColumnDefs(Dataset, TableName, Database, ColumnName, Separator, Options, CommentsMode, ColDefs);
    } catch (const std::exception& e) {
        if (IsConnectionFailure(e))
            throw;
        return {};
    }
}

QString MySQLReadTableColDefs(rtl::TDataSet& Dataset, const QString& TableName, const QString& Database,
                              const TDDLOptions* Options, TxrColDefs* ColDefs)
{
    return readColumnDefs(Dataset, TableName, Database, QString(), QString(), Options, false, ColDefs);
}

QString MySQLQuotePart(const QString& Name)
{
    return MySQLQuoteName(Name, QString(), true);
}

// Each part is quoted by itself, so a dot inside Database or Object stays within that part's
// quotes.
QString MySQLQualifiedName(const QString& Database, const QString& Object)
{
    return Database.isEmpty() ? MySQLQuotePart(Object) : MySQLQuotePart(Database) + u'.' + MySQLQuotePart(Object);
}
