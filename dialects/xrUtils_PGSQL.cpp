/*
 * Writes the PostgreSQL pieces that scripts are put together from: quoted and split names, DROP,
 * COMMENT and pg_cron statements, and the column block of a table. The longest path starts in
 * readColumns, which asks for the server version, has pgColumnQuery build a fitting catalog query,
 * turns its rows into lines through pgColumnLine and PGColumnTypeText, and joins them. The version
 * decides which fields are selected, so query and row reader must test the same numbers. Catalog
 * lookups bind names without quotes, while script text carries them quoted where PGNeedsQuoting
 * asks for it.
 */
#include "dialects/xrUtils_PGSQL.h"

#include "dialects/xrDDLScript.h"
#include "dialects/xrDialectNames.h"
#include "dialects/xrDialectQuery.h"
#include "xrcommon/xrIdentifierQuoting.h"
#include "platform/rtl/rtlStrUtils.h"
#include "xrcommon/xrSQLParser.h"
#include "xrcommon/xrSQLReservedWords.h"
#include "xrcommon/xrStrUtils.h"

#include <QHash>
#include <optional>

namespace {

// Besides letters, digits and "_", only "$" stands in a bare name: a "." would split it
// and a "#" is an operator.
constexpr QStringView pgNameExtra = u"$";

bool pgIsQuoted(const QString& name)
{
    return name.size() >= 2 && name.front() == u'"' && name.back() == u'"';
}

bool isReserved(const QString& name)
{
    return IsSQLReservedWord(name, ddPGSQL);
}

// Leaves a part alone that is already quoted, because PGNeedsQuoting answers false for it; calling
// this twice therefore does not double the quotes.
QString pgQuotePart(const QString& part)
{
    return PGNeedsQuoting(part) ? EncloseIdentifier(part, ddPGSQL) : part;
}

// A schema or database part: folded to lower case unless quoted.
QString pgFoldPart(const QString& part, bool unquote)
{
    // SALES gives sales. "SALES" in quotes keeps its case and comes back without the quotes when
    // unquote is set, and with them otherwise.
    if (part.isEmpty() || !IsEnclosedName(part, u'"', u'"'))
        return part.toLower();
    return unquote ? UnencloseName(part, u'"', u'"') : part;
}

} // namespace

// The server folds bare names to lower case, so a name with capitals has to be quoted to survive:
// order_items stays bare, OrderItems does not. Empty names, public and names already in quotes are
// left as they are.
bool PGNeedsQuoting(const QString& Name)
{
    if (Name.isEmpty() || Name == u"public" || pgIsQuoted(Name))
        return false;
    const QChar first = Name[0];
    // The first character has a stricter rule than the rest: "$" is allowed later in a bare name
    // through pgNameExtra, so a$b stays bare, but $a must be quoted.
    if (first == u'#' || first == u'$' || first == u'.' || StartsWithDigit(Name))
        return true;
    if (Name != rtl::LowerCase(Name) || isReserved(Name))
        return true;
    return Name.contains(u'.') || HasCharOutside(Name, pgNameExtra);
}

// With OnePart the dots belong to the name, so a.b becomes one quoted identifier. Otherwise the
// name is split and its parts are quoted one by one. No dataset is passed to the split, so this
// never asks the server for the current schema; a missing schema is simply left out.
QString PGQuoteName(const QString& Name, const QString& DefaultSchema, bool OnePart)
{
    if (Name.isEmpty())
        return Name;
    if (OnePart)
        return pgQuotePart(Name);
    QString object, schema, database;
    PGSplitObjectName(Name, DefaultSchema, nullptr, false, object, schema, database);
    return JoinNameParts(object, schema, database, pgQuotePart);
}

// Quotes schema and object separately as single parts, so a dot inside either stays inside its
// quotes and does not become a separator.
QString PGQualifiedName(const QString& Schema, const QString& Object)
{
    const QString object = PGQuoteName(Object, {}, true);
    return Schema.isEmpty() ? object : PGQuoteName(Schema, {}, true) + u'.' + object;
}

// Differs from PGNeedsQuoting in two points: the word left bare is PUBLIC in capitals, which
// stands for all roles in a grant, and no extra character is allowed, so a role a$b is quoted
// where a table a$b is not.
bool PGRoleNeedsQuoting(const QString& Name)
{
    if (Name.isEmpty() || Name == u"PUBLIC" || pgIsQuoted(Name))
        return false;
    if (StartsWithDigit(Name) || Name != rtl::LowerCase(Name) || isReserved(Name))
        return true;
    return HasCharOutside(Name, u"");
}

QString PGQuoteRoleName(const QString& Name)
{
    return PGRoleNeedsQuoting(Name) ? EncloseIdentifier(Name, ddPGSQL) : Name;
}

QString PGSafeName(const QString& Name)
{
    return MakeSafeName(Name, u't', rtl::LowerCase, ddPGSQL, pgNameExtra);
}

// Splits a name into object, schema and database. Four cases are tried in turn: the default schema
// as a literal prefix, no dot at all, a dot in front, and a real split that respects quotes.
// Unquote affects the schema and the database; the object keeps its quotes, and callers that bind
// it must remove them.
void PGSplitObjectName(const QString& Name, const QString& DefaultSchema, rtl::TDataSet* Dataset, bool Unquote,
                       QString& ObjectName, QString& Schema, QString& Database)
{
    // The outputs are cleared before the inputs are read, so none of them may be the same string
    // as Name or DefaultSchema. PGReadTableComment works on local copies for its outputs.
    ObjectName.clear();
    Schema.clear();
    Database.clear();
    // A schema given apart in quotes loses them as the schema part of a name does; one
    // given bare is taken as it stands.
    const QString givenSchema =
        Unquote && IsEnclosedName(DefaultSchema, u'"', u'"') ? UnencloseName(DefaultSchema, u'"', u'"') : DefaultSchema;
    // Compared as plain text, so a default schema that contains a dot is still recognised: with
    // a.b as the default, a.b.t gives object t. What follows the prefix is taken whole, further
    // dots included.
    if (!DefaultSchema.isEmpty() && Name.startsWith(DefaultSchema + u'.')) {
        Schema = givenSchema;
        ObjectName = Name.mid(DefaultSchema.size() + 1);
        return;
    }
    // A name of one part, dots inside its quotes or none, is in the default schema.
    auto inDefaultSchema = [&] {
        Schema = givenSchema;
        // The server is asked just when the caller gave neither a schema nor a null dataset. A
        // failing query leaves the schema empty, but a lost connection is passed on.
        if (Schema.isEmpty() && Dataset) {
            try {
                Schema = QueryFirstValue(*Dataset, QStringLiteral("select current_schema()"));
            } catch (const std::exception& e) {
                if (IsConnectionFailure(e))
                    throw;
                Schema.clear();
            }
        }
    };
    const qsizetype dot = Name.indexOf(u'.');
    if (dot < 0) {
        ObjectName = Name;
        inDefaultSchema();
        return;
    }
    // A name that begins with a dot has no schema part to split off; it is taken whole, and the
    // default schema is not applied to it.
    if (dot == 0) {
        ObjectName = Name;
        return;
    }
    // The parts come back from the right: index 0 is the object, 1 the schema and 2 the database,
    // so db.sales.orders gives orders, sales and db.
    const QStringList parts = SplitNameParts(Name, ddPGSQL, 3);
    ObjectName = parts[0];
    // The dot found above was inside quotes, as in "a.b", so the name has one part after all.
    if (parts[1].isEmpty() && parts[2].isEmpty()) {
        inDefaultSchema();
        return;
    }
    Schema = pgFoldPart(parts[1], Unquote);
    Database = pgFoldPart(parts[2], Unquote);
}

// Returns the full version text and, for a Redshift server, its own version number as well.
// RedshiftVersion is cleared first and stays empty when the word Redshift does not occur, which
// callers use as the sign of a plain PostgreSQL server.
QString PGGetServerVersionText(rtl::TDataSet& Dataset, QString& RedshiftVersion)
{
    RedshiftVersion.clear();
    const QString text = QueryFirstValue(Dataset, QStringLiteral("select version()"), {}, TTrim::Right);
    const qsizetype at = text.indexOf(u"Redshift");
    if (at < 0)
        return text;
    // "Redshift" and one separator are nine characters: the version follows them.
    const QString tail = text.mid(at);
    // Nothing follows the word and its separator, so there is no number to read.
    if (tail.size() <= 9)
        return text;
    qsizetype end = 9;
    while (end < tail.size() && (tail[end].isDigit() || tail[end] == u'.'))
        ++end;
    // Takes the run of digits and dots: in "Redshift 1.0.5, x" end stops at 14 and five characters
    // give 1.0.5. If the run reaches the end of the text, or no digit or dot was found at all, the
    // whole rest is taken.
    RedshiftVersion = end == 9 || end == tail.size() ? tail.mid(9) : tail.mid(9, end - 9);
    return text;
}

// Reduces both version texts to their first number: "PostgreSQL 14.2 on x" gives 14 and
// "PostgreSQL 9.6.3" gives 9. RedshiftMajor is 0 when the server is not Redshift, and readColumns
// relies on that.
int PGGetServerMajorVersion(rtl::TDataSet& Dataset, int& RedshiftMajor)
{
    QString redshift;
    const QString text = PGGetServerVersionText(Dataset, redshift);
    // The prefix "PostgreSQL " is eleven characters long. A text that starts otherwise counts as
    // version 8, which makes pgColumnQuery leave out the fields that came with later servers.
    QString version = text.startsWith(u"PostgreSQL ") ? text.mid(11) : QStringLiteral("8");
    if (const qsizetype dot = version.indexOf(u'.'); dot >= 0)
        version.truncate(dot);
    if (const qsizetype dot = redshift.indexOf(u'.'); dot >= 0)
        redshift.truncate(dot);
    RedshiftMajor = redshift.isEmpty() ? 0 : LeadingInteger(redshift);
    return LeadingInteger(version);
}

// Looks the comment up by oid when one is given, else by schema and name. FullName, when not
// empty, replaces ObjectName, and Schema then serves as the default for a name without one. Errors
// reach the caller; PGGetTableComment is the variant with a fallback.
QString PGReadTableComment(const QString& FullName, const QString& ObjectName, const QString& Schema,
                           const QString& Oid, rtl::TDataSet& Dataset)
{
    QString object = ObjectName, schema = Schema, database;
    if (!FullName.isEmpty())
        PGSplitObjectName(FullName, Schema, &Dataset, false, object, schema, database);
    // The join on classoid is needed because oids are unique within one catalog only: without it,
    // the comment of some other kind of object with the same oid could be returned. The condition
    // objsubid = 0 picks the table's own comment, as column comments carry the column number
    // there.
    QString sql = QStringLiteral(
        "SELECT description FROM pg_catalog.pg_description d JOIN pg_catalog.pg_class c ON d.objoid = c.oid "
        "JOIN pg_catalog.pg_class AS cc ON d.classoid = cc.oid and cc.relname = 'pg_class' ");
    TBoundParams params;
    if (!Oid.isEmpty()) {
        sql += QStringLiteral("WHERE d.objsubid = 0 AND c.relkind in ('r', 'v', 'f', 'p') AND c.oid = :Oid");
        params.append({QStringLiteral("Oid"), Oid});
    } else {
        sql += QStringLiteral("JOIN pg_catalog.pg_namespace n ON (n.oid = c.relnamespace) WHERE d.objsubid = 0 "
                              "AND c.relkind in ('r', 'v', 'f', 'p') AND n.nspname = :SchemaName AND "
                              "c.relname = :TableName");
        // The split was made with quotes kept, and the catalog stores names without them, so they
        // are removed before binding.
        params.append({QStringLiteral("SchemaName"), UnencloseName(schema, u'"', u'"')});
        params.append({QStringLiteral("TableName"), UnencloseName(object, u'"', u'"')});
    }
    return QueryFirstValue(Dataset, sql, params);
}

// Hands the read to CatalogValueOr with empty text as the fallback value.
QString PGGetTableComment(const QString& FullName, const QString& ObjectName, const QString& Schema,
                          const QString& Oid, rtl::TDataSet& Dataset)
{
    return CatalogValueOr(QString(), [&] { return PGReadTableComment(FullName, ObjectName, Schema, Oid, Dataset); });
}

// ObjectName goes into the statement as given, so the caller must have quoted and qualified it.
// With all options set, a foreign table gives DROP FOREIGN TABLE IF EXISTS, the name, CASCADE and
// the terminator.
QString PGDropStatement(const QString& JobId, const QString& ObjectName, const QString& ObjectType,
                        const TDDLOptions* Options, const QString& Terminator, bool Foreign)
{
    // Also guards the code below, which reads Options without a null test and so depends on this
    // check being false for a null pointer.
    if (!DDLOptionOn(Options, &TDDLOptions::IncludeDrop))
        return {};
    QString statement;
    // A job is no schema object but an entry of pg_cron, so it is removed by a function call.
    // ObjectName, Foreign, IF EXISTS and CASCADE play no part there.
    if (ObjectType == u"JOB") {
        statement = PGCronUnscheduleStatement(JobId, Terminator);
    } else {
        statement = QStringLiteral("DROP ") + (Foreign ? QStringLiteral("FOREIGN ") : QString()) + ObjectType +
                    u' ' + (Options->IfExists ? QStringLiteral("IF EXISTS ") : QString()) + ObjectName +
                    (Options->DropCascade ? QStringLiteral(" CASCADE") : QString()) + Terminator;
    }
    return DDLDropText(statement, Options->CommentDrop);
}

// The one IfExists option serves both directions: IF EXISTS in a drop and IF NOT EXISTS in a
// create.
QString PGIfNotExists(const TDDLOptions* Options)
{
    return DDLOptionOn(Options, &TDDLOptions::IfExists) ? QStringLiteral("IF NOT EXISTS ") : QString();
}

// FullName is written as it stands and must already be quoted; when it is empty, the name is put
// together from Schema and ObjectName, which are quoted here. ObjectKind goes in unchanged.
QString PGCommentStatement(const QString& FullName, const QString& ObjectName, const QString& Schema,
                           const QString& ObjectKind, const QString& Comment, const QString& Terminator)
{
    QString name = FullName;
    if (name.isEmpty()) {
        name = PGQuoteName(ObjectName, QString(), true);
        if (!Schema.isEmpty())
            name = PGQuoteName(Schema, QString(), true) + u'.' + name;
    }
    return QStringLiteral("COMMENT ON ") + ObjectKind + u' ' + name + QStringLiteral(" IS ") +
           SQLStringLiteral(Comment, ddPGSQL) + Terminator;
}

QString PGCronUnscheduleStatement(const QString& JobId, const QString& Terminator)
{
    // A job id is a number; anything else is the job's name, which the text form takes.
    bool number = false;
    // Called for its success flag alone; the text itself is written. 42 gives cron.unschedule(42),
    // while nightly gives cron.unschedule('nightly').
    JobId.toLongLong(&number);
    return QStringLiteral("SELECT cron.unschedule(") + (number ? JobId : SQLStringLiteral(JobId, ddPGSQL)) + u')' +
           Terminator;
}

// Writes the operations in a fixed order whatever the caller set first: Insert and Delete give
// publish = 'insert,delete'. With none set the list is empty, which publishes no operation.
QString PGPublishOption(const TPGPublishOperations& Operations)
{
    QStringList operations;
    if (Operations.Insert)
        operations << QStringLiteral("insert");
    if (Operations.Update)
        operations << QStringLiteral("update");
    if (Operations.Delete)
        operations << QStringLiteral("delete");
    if (Operations.Truncate)
        operations << QStringLiteral("truncate");
    return QStringLiteral("publish = '") + operations.join(u',') + u'\'';
}

// The letters are those that pg_constraint keeps for the update and delete actions of a foreign
// key. An unknown letter gives empty text, so a caller can tell it from NO ACTION.
QString PGForeignKeyActionText(const QString& Letter)
{
    if (Letter == u"a")
        return QStringLiteral("NO ACTION");
    if (Letter == u"r")
        return QStringLiteral("RESTRICT");
    if (Letter == u"c")
        return QStringLiteral("CASCADE");
    if (Letter == u"n")
        return QStringLiteral("SET NULL");
    if (Letter == u"d")
        return QStringLiteral("SET DEFAULT");
    return {};
}

// Puts the columns of a RETURNS TABLE list on lines of their own by changing the blanks in front
// of tokens; the tokens themselves are not touched. Comments and blanks are kept when tokenizing
// because the text is joined again from them. The state does not go back to Before, so at most one
// list is handled.
QString PGFormatRoutineSignature(const QString& Definition)
{
    TSQLTokens tokens = GetSQLTokens(Definition, ddPGSQL, {.KeepComments = true, .KeepBlanks = true});
    enum { Before, Inside, Done } state = Before;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        TSQLToken& token = tokens[i];
        if (state == Before) {
            // The shortest routine that can match is CREATE FUNCTION f ( ) RETURNS TABLE (, where
            // the last bracket is token 7; hence i > 6. The test also keeps the two look-backs
            // inside the list.
            if (token.TokenString == u"(" && i > 6 && tokens[i - 1].TokenString.toUpper() == u"TABLE" &&
                tokens[i - 2].TokenString.toUpper() == u"RETURNS")
                state = Inside;
        } else if (state == Inside) {
            if (token.TokenString == u")")
                state = Done;
            else if (tokens[i - 1].TokenString == u"," && token.BlanksBeforeToken == u" ")
                token.BlanksBeforeToken = QStringLiteral("\r\n  ");
        }
    }
    QString result;
    for (const TSQLToken& token : tokens)
        result += token.BlanksBeforeToken + token.TokenString;
    return result;
}

namespace {

// Types whose catalog entry carries no size of their own.
bool takesNoSize(const QString& type)
{
    // Matters because the column query reports a precision and scale for integers: without this
    // list a smallint would come out as smallint(16,0). The names are compared in lower case, and
    // the serial names are here because pgColumnLine puts them in place of integer types.
    static const QStringList names{
        QStringLiteral("bytea"),  QStringLiteral("text"),     QStringLiteral("bool"),     QStringLiteral("boolean"),
        QStringLiteral("regproc"), QStringLiteral("double precision"), QStringLiteral("real"), QStringLiteral("int"),
        QStringLiteral("smallint"), QStringLiteral("integer"), QStringLiteral("bigint"),  QStringLiteral("serial"),
        QStringLiteral("bigserial"), QStringLiteral("smallserial"), QStringLiteral("oid"), QStringLiteral("name"),
        QStringLiteral("uuid"),   QStringLiteral("abstime"),  QStringLiteral("date")};
    return names.contains(type);
}

} // namespace

// Writes what follows the column name and, when ColDefs is given, records the same facts in a new
// item. The text is built in a fixed order: type and size, collation, NOT NULL, then a generated
// expression or a default, then identity.
QString PGColumnTypeText(const TPGColumnType& Column)
{
    // Size and Scale start at -1 and keep that value when the type has no size, so unknown differs
    // from 0.
    TxrColDef* def = Column.ColDefs ? Column.ColDefs->AddItem({.Name = Column.ColumnName, .Size = -1, .Scale = -1})
                                    : nullptr;
    QString text;
    if (!Column.NoType) {
        text = Column.SQLType;
        QString size;
        if (!takesNoSize(Column.SQLType)) {
            // Both values are needed, so 10 and 2 give numeric(10,2), while a precision without a
            // scale is not written. This case comes first because the query also works out a
            // character length for numeric columns, which would be meaningless there.
            if (!Column.Precision.isEmpty() && !Column.Scale.isEmpty()) {
                size = Column.Precision + u',' + Column.Scale;
                if (def) {
                    def->Size = Column.Precision.toInt();
                    def->Scale = Column.Scale.toInt();
                }
            } else if (!Column.CharLength.isEmpty() && !Column.CharLength.startsWith(u'-')) {
                // Reached with a length that is not negative. The query subtracts 4 from the type
                // modifier, so a timestamp(3), whose modifier is 3, arrives as -1 and gets no size
                // from here.
                size = Column.CharLength;
                if (def)
                    def->Size = Column.CharLength.toInt();
            }
        }
        if (!size.isEmpty())
            text += u'(' + size + u')';
    }
    if (!Column.NoAttributes) {
        if (!Column.Collation.isEmpty()) {
            // The script needs the schema of a collation outside pg_catalog; the recorded
            // definition keeps the bare name.
            text += QStringLiteral(" COLLATE ") + PGQualifiedName(Column.CollationSchema, Column.Collation);
            if (def)
                def->Collation = Column.Collation;
        }
        if (Column.NotNull) {
            text += QStringLiteral(" NOT NULL");
            if (def)
                def->Required = true;
        }
        // Takes precedence over a default, since a column cannot have both.
        if (!Column.GenerationExpression.isEmpty()) {
            text += QStringLiteral(" GENERATED ALWAYS AS ") + EncloseInBrackets(Column.GenerationExpression, u'(') +
                    (Column.Stored ? QStringLiteral(" STORED") : QString());
            if (def) {
                def->Computed = Column.GenerationExpression;
                def->ComputedStored = Column.Stored;
            }
        } else if (!Column.Default.isEmpty()) {
            text += QStringLiteral(" DEFAULT ") + Column.Default;
            if (def)
                def->DefaultValue = Column.Default;
        }
        // The sequence name and options share one pair of brackets behind AS IDENTITY, separated
        // by blanks.
        if (!Column.IdentityKind.isEmpty()) {
            text += QStringLiteral(" GENERATED ") + Column.IdentityKind + QStringLiteral(" AS IDENTITY");
            if (def)
                def->IdentityType = Column.IdentityKind;
            QStringList clauses;
            if (!Column.IdentitySequence.isEmpty())
                clauses << QStringLiteral("SEQUENCE NAME ") + Column.IdentitySequence;
            if (!Column.IdentityOptions.isEmpty()) {
                clauses << SequenceOptionsToDDL(Column.IdentityOptions, ddPGSQL);
                if (def)
                    def->IdentityParams = Column.IdentityOptions;
            }
            // An options text that yields nothing would otherwise leave a stray blank, or an empty
            // pair of brackets when it is the only clause.
            clauses.removeAll(QString());
            if (!clauses.isEmpty())
                text += QStringLiteral(" (") + clauses.join(u' ') + u')';
        }
        // Filled under NoAttributes' condition: a caller that asks for the type alone gets a
        // definition with the name and size but no type or comment.
        if (def) {
            def->SQLType = Column.SQLType;
            def->DataType = SQLTypeToFieldType(Column.SQLType, ddPGSQL);
            def->Comment = Column.Comment;
        }
    }
    // With NoType set the text starts at an attribute and so with a blank, which is removed here.
    return text.trimmed();
}

namespace {

// Builds one query out of a base text and additions for the server version. Fields that newer
// servers can fill stand in the base as null or 0 and are replaced further down. The parameters
// must match what readColumns binds: TableId with byId, otherwise TableName and SchemaName.
QString pgColumnQuery(int version, bool byId, bool ownColumnsOnly)
{
    // FIELD_NAME and FIELD_TYPE must stay second and third, because pgColumnLine reads them by
    // position. Sizes are unpacked from atttypmod: varchar(50) is stored as 54, and numeric(10,2)
    // as 10 * 65536 + 2 + 4 = 655366, from which the shift gives 10 and the mask 2. The inner join
    // with pg_type also leaves out dropped columns, whose type id is 0.
    QString sql = QStringLiteral(
        "SELECT a.attnum as FIELD_POSITION, a.attname AS FIELD_NAME, CASE t.typname WHEN 'int2' THEN 'smallint' "
        "WHEN 'int4' THEN 'integer' WHEN 'int8' THEN 'bigint' WHEN 'bpchar' THEN 'char' WHEN 'varchar' THEN "
        "'varchar' WHEN 'float4' THEN 'real' WHEN 'float8' THEN 'double precision' WHEN 'bool' THEN 'boolean' ELSE "
        "t.typname END AS FIELD_TYPE, ");
    // "char" is not character: the reader's own spelling would make it so.
    sql += version >= 9 ? QStringLiteral("pg_catalog.format_type(atttypid, atttypmod) AS FIELD_TYPE_ALT, (tn.nspname "
                                         "= 'pg_catalog' AND t.typname <> 'char') AS common_type, ")
                        : QStringLiteral("NULL AS FIELD_TYPE_ALT, ");
    // The column attidentity exists from server version 10 and attgenerated from 12; naming them
    // on an older server would fail the whole query.
    if (version >= 10)
        sql += QStringLiteral("attidentity, ");
    if (version >= 12)
        sql += QStringLiteral("attgenerated, ");
    // The length comes from the type modifier only: a storage length is no size.
    sql += QStringLiteral(
        "NULL as DATA_TYPE, CASE WHEN a.atttypmod >= 0 THEN a.atttypmod - 4 ELSE NULL END as CHARACT_LENGTH, "
        "CASE atttypid WHEN 21 /*int2*/ THEN 16 WHEN 23 /*int4*/ THEN 32 WHEN 20 /*int8*/ THEN 64 WHEN 1700 "
        "/*numeric*/ THEN CASE WHEN atttypmod = -1 THEN null ELSE ((atttypmod - 4) >> 16) & 65535 END WHEN 700 "
        "/*float4*/ THEN 24 /*FLT_MANT_DIG*/ WHEN 701 /*float8*/ THEN 53 /*DBL_MANT_DIG*/ ELSE null END AS "
        "FIELD_PRECISION, CASE WHEN atttypid IN (21, 23, 20) THEN 0 WHEN atttypid IN (1700) THEN CASE WHEN "
        "atttypmod = -1 THEN null ELSE (atttypmod - 4) & 65535 END ELSE null END AS FIELD_SCALE, CASE WHEN "
        "a.attnotnull THEN 'NO' ELSE 'YES' END AS is_nullable, pg_catalog.pg_get_expr(ad.adbin, ad.adrelid) AS "
        "DEFAULT_SOURCE, cd.description AS comment, null AS collation, 0 AS identity_start FROM pg_catalog.pg_class c "
        "JOIN pg_catalog.pg_namespace nsp on nsp.oid = c.relnamespace JOIN pg_catalog.pg_attribute a ON (a.attnum > 0 "
        "AND a.attrelid = c.oid) JOIN pg_catalog.pg_type t ON (t.oid = a.atttypid) JOIN pg_catalog.pg_namespace tn "
        "ON (tn.oid = t.typnamespace) LEFT JOIN pg_catalog.pg_attrdef ad ON (ad.adrelid = c.oid AND ad.adnum = "
        "a.attnum AND a.atthasdef) LEFT JOIN pg_catalog.pg_description cd ON (cd.objoid = c.oid AND cd.objsubid = "
        "a.attnum) ");
    // Replaces the first match and does nothing when there is none, so a change to a placeholder
    // in the base text has to be repeated in the call that looks for it.
    auto replaceFirst = [&sql](const QString& from, const QString& to) {
        const qsizetype at = sql.indexOf(from);
        if (at >= 0)
            sql.replace(at, from.size(), to);
    };
    // Whether the column's default takes its values from a sequence the column owns:
    // only such a column is a serial one. The casts are written with CAST: an ADO
    // dataset takes ":" followed by a name for a parameter.
    replaceFirst(QStringLiteral("NULL as DATA_TYPE, "),
                 QStringLiteral("NULL as DATA_TYPE, EXISTS (SELECT 1 FROM pg_catalog.pg_depend sd JOIN "
                                "pg_catalog.pg_depend dd ON (dd.refobjid = sd.objid AND dd.classid = "
                                "CAST('pg_catalog.pg_attrdef' AS pg_catalog.regclass) AND dd.objid = ad.oid) WHERE "
                                "sd.classid = CAST('pg_catalog.pg_class' AS pg_catalog.regclass) AND sd.refobjid = "
                                "c.oid AND sd.refobjsubid = a.attnum AND sd.deptype = 'a') AS owns_sequence, "));
    if (version >= 9) {
        // A collation outside pg_catalog is named with its schema: another schema may
        // hold one of the same name that compares otherwise.
        replaceFirst(QStringLiteral("null AS collation"),
                     QStringLiteral("coll.collname AS collation, CASE WHEN collnsp.nspname <> 'pg_catalog' THEN "
                                    "collnsp.nspname END AS collation_schema"));
        // The join matches only where the column's collation differs from its type's default, so
        // other columns read null and get no COLLATE clause.
        sql += QStringLiteral("LEFT JOIN pg_catalog.pg_collation coll ON (coll.oid = a.attcollation AND a.attcollation "
                              "<> t.typcollation) LEFT JOIN pg_catalog.pg_namespace collnsp ON (collnsp.oid = "
                              "coll.collnamespace) ");
    }
    if (version >= 10) {
        replaceFirst(QStringLiteral("0 AS identity_start"),
                     QStringLiteral("s.seqstart AS identity_start, s.seqincrement AS identity_inc, s.seqmin AS "
                                    "identity_min, s.seqmax AS identity_max, s.seqcache AS identity_cache, case when "
                                    "s.seqcycle then 'Y' else 'N' end AS identity_cycle, csn.nspname AS "
                                    "identity_sequence_schema, cs.relname AS identity_sequence "));
        // An identity column's sequence is tied to it by an internal dependency, deptype i; the
        // other conditions keep further dependents from multiplying the rows. The left joins keep
        // columns without identity in the result.
        sql += QStringLiteral("LEFT JOIN pg_catalog.pg_depend d ON c.oid = d.refobjid AND d.refobjsubid = a.attnum AND "
                              "d.deptype = 'i' AND a.attidentity IN ('a', 'd') LEFT JOIN pg_catalog.pg_class cs ON "
                              "d.objid = cs.oid AND cs.relkind = 'S' LEFT JOIN pg_catalog.pg_sequence s ON s.seqrelid "
                              "= cs.oid LEFT JOIN pg_catalog.pg_namespace csn ON csn.oid = cs.relnamespace ");
    }
    sql += byId ? QStringLiteral("WHERE c.oid = :TableId ")
                : QStringLiteral("WHERE c.relname = :TableName AND nsp.nspname = :SchemaName ");
    // A column with attinhcount above 0 comes from a parent table. Leaving it out fits a script in
    // which the child inherits it.
    if (ownColumnsOnly)
        sql += QStringLiteral("AND attinhcount = 0 ");
    // The order of attnum is the order in which the table declares its columns.
    sql += QStringLiteral("ORDER BY a.attnum");
    if (version <= 8)
        replaceFirst(QStringLiteral("cd.description AS comment"), QStringLiteral("cd.description::varchar(4000) AS comment"));
    return sql;
}

// The type names of other servers that PostgreSQL spells its own way.
QString pgTypeName(const QString& type)
{
    static const QHash<QString, QString> names{
        {QStringLiteral("tinyint"), QStringLiteral("smallint")}, {QStringLiteral("datetime"), QStringLiteral("timestamp")},
        {QStringLiteral("uniqueidentifier"), QStringLiteral("uuid")}, {QStringLiteral("nvarchar"), QStringLiteral("varchar")},
        {QStringLiteral("nchar"), QStringLiteral("char")},       {QStringLiteral("ntext"), QStringLiteral("text")},
        {QStringLiteral("decimal"), QStringLiteral("numeric")},  {QStringLiteral("float"), QStringLiteral("double precision")},
        {QStringLiteral("image"), QStringLiteral("bytea")}};
    // A type that is not in the table comes back unchanged. The keys are in lower case, as is the
    // type that pgColumnLine passes.
    return names.value(type, type);
}

// The types of pg_catalog whose name and size the reader writes itself; from version 9
// every other one is written as format_type gives it, modifiers included (bit(8), money, point,
// timestamp(3) with time zone, integer[]).
bool writtenByReader(const QString& type)
{
    static const QStringList own{QStringLiteral("smallint"), QStringLiteral("integer"), QStringLiteral("bigint"),
                                 QStringLiteral("char"),     QStringLiteral("varchar"), QStringLiteral("numeric"),
                                 QStringLiteral("real"),     QStringLiteral("double precision"),
                                 QStringLiteral("boolean")};
    return own.contains(type) || takesNoSize(type);
}

// Turns one row into a line of the column block. It settles the type first, as serial, translated
// name or server text, then moves the default to where it belongs, and at last lets
// PGColumnTypeText write everything and fill colDefs.
QString pgColumnLine(const rtl::TDataSet& data, int version, TPGOwnedSequences sequences, TxrColDefs* colDefs)
{
    auto field = [&data](const char* name) { return FieldText(data, QLatin1String(name)); };
    // The name and the type are the second and third fields.
    const QString name = FieldText(data, 1);
    TPGColumnType column;
    column.ColumnName = name;
    QString type = rtl::LowerCase(FieldText(data, 2));
    // The server's own text of the type, as the script must write it: a name in
    // capitals is another type than the one in lower case.
    const QString alternative = field("FIELD_TYPE_ALT");
    // Before version 9 the query does not select common_type, and there is no server text to use
    // instead, so all types count as common ones.
    const bool commonType = version < 9 || FieldFlag(data, QStringLiteral("common_type"));
    column.Default = field("DEFAULT_SOURCE");
    column.Collation = field("collation");
    if (version >= 9)
        column.CollationSchema = field("collation_schema");
    // Read just where pgColumnQuery has selected the field; the version limits here and there must
    // stay the same.
    const QString generated = version >= 12 ? field("attgenerated") : QString();
    const QString identity = version >= 10 ? field("attidentity") : QString();
    column.Precision = field("FIELD_PRECISION");
    column.Scale = field("FIELD_SCALE");
    column.CharLength = field("CHARACT_LENGTH");
    const bool integerType = type == u"int" || type == u"integer" || type == u"bigint" || type == u"tinyint" ||
                             type == u"smallint";
    // A default on a sequence that no column, or another one, owns is written as the
    // server gives it: the column takes its values from that sequence, keeps its
    // nullability, and no sequence of its own is made.
    const bool serial = commonType && integerType && column.Default.startsWith(u"nextval(") &&
                        FieldFlag(data, QStringLiteral("owns_sequence"));
    // An integer becomes serial, a bigint bigserial and a smallint smallserial. With another value
    // of sequences the integer type stays and the nextval default is written out.
    if (serial && sequences == TPGOwnedSequences::Serial) {
        type = type == u"bigint" ? QStringLiteral("bigserial")
               : type == u"int" || type == u"integer" ? QStringLiteral("serial")
                                                       : QStringLiteral("smallserial");
    } else {
        type = pgTypeName(type);
    }
    // The server's text already contains the size, so the separate numbers are cleared. Otherwise
    // bit(8), whose modifier 8 gives a length of 4, would end as bit(8)(4).
    if (version >= 9 && (!commonType || !writtenByReader(type)) && !alternative.isEmpty()) {
        type = alternative;
        column.Precision.clear();
        column.Scale.clear();
        column.CharLength.clear();
    }
    // A serial type brings its own sequence and default; keeping the old default would tie the new
    // column to the source's sequence.
    if (type.contains(u"serial"))
        column.Default.clear();
    // The catalog keeps a generated column's expression in the same place as a default. It is
    // moved so that PGColumnTypeText writes GENERATED ALWAYS AS and no DEFAULT.
    if (!column.Default.isEmpty() && generated == u"s") {
        column.GenerationExpression = column.Default;
        column.Stored = true;
        column.Default.clear();
    }
    if (identity == u"a" || identity == u"d") {
        column.IdentityKind = identity == u"a" ? QStringLiteral("ALWAYS") : QStringLiteral("BY DEFAULT");
        // The values go by position: minimum, maximum, increment, start, a gap, cache, a gap and
        // cycle. Both gaps must stay for the later values to land right.
        column.IdentityOptions = SequenceOptionsToStr(
            {field("identity_min"), field("identity_max"), field("identity_inc"), field("identity_start"), {},
             field("identity_cache"), {}, field("identity_cycle")},
            QStringLiteral(" = "), false);
        // Named, the identity keeps the source's sequence, which the sequence's own
        // script and a data dump's setval find by that name.
        if (sequences == TPGOwnedSequences::Kept && !field("identity_sequence").isEmpty())
            column.IdentitySequence = PGQuoteName(field("identity_sequence_schema"), {}, true) + u'.' +
                                      PGQuoteName(field("identity_sequence"), {}, true);
    }
    column.SQLType = type;
    // Anything but YES counts as not nullable, a missing value included.
    column.NotNull = field("is_nullable").toUpper() != u"YES";
    const rtl::TField* comment = data.FieldByName(QStringLiteral("comment"));
    column.Comment = comment->IsNull() ? QString() : comment->AsString();
    column.ColDefs = colDefs;
    return QStringLiteral("  ") + PGQuoteName(name, QString(), true) + u' ' + PGColumnTypeText(column);
}

} // namespace

namespace {

// What a failing column query gives the column reader's caller.
enum class TColumnQueryFailure { Raised, EmptyBlock };

// The column block. The version probe's failure reaches the caller.
QString readColumns(rtl::TDataSet& Dataset, const QString& TableId, const QString& TableName, const QString& Schema,
                    TxrColDefs* ColDefs, bool OwnColumnsOnly, TPGOwnedSequences Sequences,
                    TColumnQueryFailure Failure)
{
    // Asked before the guarded part below, so a failure here is raised even to a caller who chose
    // EmptyBlock.
    int redshift = 0;
    const int version = PGGetServerMajorVersion(Dataset, redshift);
    const bool byId = !TableId.isEmpty();
    const QString sql = pgColumnQuery(version, byId, OwnColumnsOnly);
    TBoundParams params;
    bool objectQuoted = false, schemaQuoted = false;
    QString object, schema;
    if (byId) {
        params.append({QStringLiteral("TableId"), TableId});
    } else {
        QString database;
        // The name is split twice: first with quotes kept, to learn which parts were quoted, then
        // with them removed, to get the values for the catalog. The object's quotes survive both
        // splits and are taken off afterwards.
        PGSplitObjectName(TableName, Schema, &Dataset, false, object, schema, database);
        objectQuoted = IsEnclosedName(object, u'"', u'"');
        schemaQuoted = IsEnclosedName(schema, u'"', u'"');
        PGSplitObjectName(TableName, Schema, &Dataset, true, object, schema, database);
        object = UnencloseName(object, u'"', u'"');
        schema = UnencloseName(schema, u'"', u'"');
        // The retry below changes these two by index, so TableName must stay at 0 and SchemaName
        // at 1.
        params.append({QStringLiteral("TableName"), object});
        params.append({QStringLiteral("SchemaName"), schema});
    }
    auto read = [&] {
        QStringList lines;
        // Declared before closer, so on leaving the dataset is closed first and this object ends
        // after it. It is not created for Redshift.
        std::optional<TPGQualifiedReading> reading;
        if (redshift == 0)
            reading.emplace(Dataset);
        const TCloseOnExit closer(Dataset);
        OpenCatalogQuery(Dataset, sql, params);
        // A name typed without quotes is first looked up as it stands and then in lower case, as
        // the server would fold it: Orders finds orders on the second try. Quoted parts keep their
        // case in both, and a lookup by id has nothing to fold.
        if (Dataset.IsEmpty() && !byId) {
            const bool lowerObject = !objectQuoted && object != rtl::LowerCase(object);
            const bool lowerSchema = !schemaQuoted && schema != rtl::LowerCase(schema);
            if (lowerObject || lowerSchema) {
                params[0].Value = lowerObject ? rtl::LowerCase(object) : object;
                params[1].Value = lowerSchema ? rtl::LowerCase(schema) : schema;
                OpenCatalogQuery(Dataset, sql, params);
            }
        }
        // If ColDefs is given, it gains one item per row along with the line.
        for (Dataset.First(); !Dataset.Eof(); Dataset.Next())
            lines << pgColumnLine(Dataset, version, Sequences, ColDefs);
        return JoinColumnBlock(lines);
    };
    // Runs outside the try block, so every error reaches the caller unchanged.
    if (Failure == TColumnQueryFailure::Raised)
        return read();
    try {
        return read();
    } catch (const std::exception& e) {
        // An empty block could be taken for a table without columns, so a lost connection is still
        // raised.
        if (IsConnectionFailure(e))
            throw;
        return {};
    }
}

} // namespace

// For callers that can go on without columns: a failing column query gives an empty block, and
// columns that own their sequence are written as serial types.
QString PGGetTableColDefs(rtl::TDataSet& Dataset, const QString& TableId, const QString& TableName,
                          const QString& Schema, TxrColDefs* ColDefs, bool OwnColumnsOnly)
{
    return readColumns(Dataset, TableId, TableName, Schema, ColDefs, OwnColumnsOnly, TPGOwnedSequences::Serial,
                       TColumnQueryFailure::EmptyBlock);
}

// For callers that must tell a failure from an empty table: errors are raised, and Sequences
// decides how columns fed by a sequence are written.
QString PGReadTableColDefs(rtl::TDataSet& Dataset, const QString& TableId, const QString& TableName,
                           const QString& Schema, TxrColDefs* ColDefs, bool OwnColumnsOnly,
                           TPGOwnedSequences Sequences)
{
    return readColumns(Dataset, TableId, TableName, Schema, ColDefs, OwnColumnsOnly, Sequences,
                       TColumnQueryFailure::Raised);
}
