// The InterBase and Firebird object DDL entry, the generator's start and dispatch, the
// pieces every object type shares (DROP, binding, GRANT) and the TABLE script.

#include "database/xrUtils_DDL.h"
#include "dialects/xrUtils_FB.h"
#include "dialects/xrUtils_IB_Generator.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStringList.h"
#include "platform/rtl/rtlStrUtils.h"
#include "xrcommon/xrIdentifierQuoting.h"

#include <QHash>
#include <algorithm>
#include <optional>

// ---- shared working values ----------------------------------------------------------

QString TIBObject::DropStatement(const QString& ObjectWord) const
{
    if (!On(&TDDLOptions::IncludeDrop))
        return {};
    return DDLDropText(QStringLiteral("DROP ") + ObjectWord + u' ' + TargetDDLName + u';' + Separator,
                       Request.Options->CommentDrop, true);
}

TBoundParams TIBObject::SourceParam(const QString& Name) const
{
    return {{Name, Request.SourceName, rtl::ftWideString}};
}

QString TIBObject::DDLName(const QString& Type, const QString& Name) const
{
    // The connection layer leaves role and user names as they come; here they are
    // identifiers like any other, and "Report Reader" needs its quotes.
    if (Type == u"ROLE" || Type == u"USER")
        return QuotedIdentifier(Name);
    return GetDDLObjectName(Type, Name, QString(), true, ddIB, Engine);
}

QString TIBObject::QuotedIdentifier(const QString& Name) const
{
    return QuoteCatalogName(Name, ddIB);
}

QString TIBObject::IntactText(const QString& Text, const QString& Field) const
{
    return IBIntactText(Text, ObjectType + u' ' + SourceDDLName, Field);
}

void TIBObject::RequireObject(const QString& SQL) const
{
    if (!QueryReturnsRow(Dataset, SQL, SourceParam(QStringLiteral("ObjectName"))))
        RaiseObjectNotFound(ObjectType, SourceDDLName);
}

namespace {

// The word before a grantee of an RDB$USER_TYPE, for every kind Firebird's GRANT takes:
// a user or role of another kind's name would otherwise be taken for the other, and a
// routine's name for a user's. InterBase writes its users and roles bare, as its GRANT
// has no words for them. No value for a code without words.
std::optional<QString> granteeWord(const QString& userType, const QString& user, TIBFamily family)
{
    static const QHash<QString, QString> objects{
        {QStringLiteral("1"), QStringLiteral("VIEW")},      {QStringLiteral("2"), QStringLiteral("TRIGGER")},
        {QStringLiteral("5"), QStringLiteral("PROCEDURE")}, {QStringLiteral("15"), QStringLiteral("FUNCTION")},
        {QStringLiteral("18"), QStringLiteral("PACKAGE")}};
    static const QHash<QString, QString> logins{{QStringLiteral("8"), QStringLiteral("USER")},
                                                {QStringLiteral("12"), QStringLiteral("GROUP")},
                                                {QStringLiteral("13"), QStringLiteral("ROLE")}};
    if (family == TIBFamily::InterBase) {
        if (userType == u"8" || userType == u"13")
            return QString();
        if (userType == u"1" || userType == u"2" || userType == u"5")
            return objects.value(userType);
        return std::nullopt;
    }
    // PUBLIC is every user, no user of that name.
    if (userType == u"8" && user == u"PUBLIC")
        return QString();
    if (objects.contains(userType))
        return objects.value(userType);
    if (logins.contains(userType))
        return logins.value(userType);
    return std::nullopt;
}

// The object types of DDL privileges (RDB$OBJECT_TYPE 21 to 32) as GRANT names them;
// 20 is the database itself.
const QHash<QString, QString>& ddlObjectTypes()
{
    static const QHash<QString, QString> types{
        {QStringLiteral("21"), QStringLiteral("TABLE")},     {QStringLiteral("22"), QStringLiteral("VIEW")},
        {QStringLiteral("23"), QStringLiteral("PROCEDURE")}, {QStringLiteral("24"), QStringLiteral("FUNCTION")},
        {QStringLiteral("25"), QStringLiteral("PACKAGE")},   {QStringLiteral("26"), QStringLiteral("SEQUENCE")},
        {QStringLiteral("27"), QStringLiteral("DOMAIN")},    {QStringLiteral("28"), QStringLiteral("EXCEPTION")},
        {QStringLiteral("29"), QStringLiteral("ROLE")},      {QStringLiteral("30"), QStringLiteral("CHARACTER SET")},
        {QStringLiteral("31"), QStringLiteral("COLLATION")}, {QStringLiteral("32"), QStringLiteral("FILTER")}};
    return types;
}

// What a privilege row grants, up to " TO ": the privilege on its object, each kind
// in its own words (SELECT (COL) ON T, EXECUTE ON FUNCTION F, USAGE ON SEQUENCE S,
// CREATE TABLE, ALTER ANY VIEW, DROP DATABASE). Empty for a letter that grants
// nothing of the kind (a role's membership); no value for an object type without words.
std::optional<QString> grantedPrivilege(const TIBObject& object, const QString& letter, const QString& objectType,
                                        const QString& name, const QString& field)
{
    // A DDL privilege is on a kind of object, or on the database.
    if (objectType == u"20" || ddlObjectTypes().contains(objectType)) {
        const bool database = objectType == u"20";
        const QString kind = database ? QStringLiteral("DATABASE") : ddlObjectTypes().value(objectType);
        if (letter == u"C")
            return QStringLiteral("CREATE ") + kind;
        if (letter == u"L")
            return (database ? QStringLiteral("ALTER ") : QStringLiteral("ALTER ANY ")) + kind;
        if (letter == u"O")
            return (database ? QStringLiteral("DROP ") : QStringLiteral("DROP ANY ")) + kind;
        return QString();
    }
    static const QHash<QString, QString> words{{QStringLiteral("0"), QString()},
                                               {QStringLiteral("5"), QStringLiteral("PROCEDURE ")},
                                               {QStringLiteral("7"), QStringLiteral("EXCEPTION ")},
                                               {QStringLiteral("14"), QStringLiteral("SEQUENCE ")},
                                               {QStringLiteral("15"), QStringLiteral("FUNCTION ")},
                                               {QStringLiteral("18"), QStringLiteral("PACKAGE ")}};
    if (!words.contains(objectType))
        return std::nullopt;
    // USAGE is the one privilege on sequences and exceptions.
    const QString privilege =
        letter == u"G" ? QStringLiteral("USAGE")
                       : (object.Family == TIBFamily::Firebird ? FBPrivilegeName(letter) : IBPrivilegeName(letter));
    if (privilege.isEmpty())
        return QString();
    const QString columnPart =
        field.isEmpty() ? QString() : QStringLiteral(" (") + object.QuotedIdentifier(field) + u')';
    return privilege + columnPart + QStringLiteral(" ON ") + words.value(objectType) + name;
}

// A grant the script has no words for.
class EUnknownGrant : public rtl::Exception {
public:
    using rtl::Exception::Exception;
};

} // namespace

QString IBGrantStatement(const TIBObject& Object, const QString& ObjectName, const QString& Grantee)
{
    const rtl::TDataSet& data = Object.Dataset;
    const QString objectType = FieldText(data, QStringLiteral("RDB$OBJECT_TYPE"));
    const QString name =
        ObjectName.isEmpty()
            ? Object.DDLName(QStringLiteral("TABLE"), FieldText(data, QStringLiteral("RDB$RELATION_NAME")))
            : ObjectName;
    const std::optional<QString> privilege =
        grantedPrivilege(Object, FieldText(data, QStringLiteral("RDB$PRIVILEGE")).left(1).toUpper(), objectType, name,
                         FieldText(data, QStringLiteral("RDB$FIELD_NAME")));
    if (!privilege)
        throw EUnknownGrant(QStringLiteral("%1 %2 has a privilege on %3 of an unknown object type (%4)")
                                .arg(Object.ObjectType, Object.SourceDDLName, name, objectType));
    if (privilege->isEmpty())
        return {};
    const QString userType = FieldText(data, QStringLiteral("RDB$USER_TYPE"));
    const QString user = Grantee.isEmpty() ? FieldText(data, QStringLiteral("RDB$USER")) : QString();
    const std::optional<QString> word = granteeWord(userType, user, Object.Family);
    // Routines, views and triggers are named as objects of their kind, users, roles and
    // groups as identifiers.
    const bool objectGrantee = word && (*word == u"VIEW" || *word == u"TRIGGER" || *word == u"PROCEDURE" ||
                                        *word == u"FUNCTION" || *word == u"PACKAGE");
    QString grantee = Grantee;
    if (grantee.isEmpty())
        grantee = user == u"PUBLIC" ? user : Object.DDLName(objectGrantee ? *word : QStringLiteral("USER"), user);
    if (!word)
        throw EUnknownGrant(QStringLiteral("%1 %2 has a privilege granted to %3 of an unknown grantee type (%4)")
                                .arg(Object.ObjectType, Object.SourceDDLName, grantee, userType));
    const QString option = FieldText(data, QStringLiteral("RDB$GRANT_OPTION")) == u"1"
                               ? QStringLiteral(" WITH GRANT OPTION")
                               : QString();
    return QStringLiteral("GRANT ") + *privilege + QStringLiteral(" TO ") +
           (word->isEmpty() ? QString() : *word + u' ') + grantee + option + u';' + Object.Separator +
           QStringLiteral("\r\n");
}

void IBGrantRows(const TIBObject& Object, QString& Result, const QString& SQL, const QString& ObjectName,
                 const QString& Grantee)
{
    rtl::TDataSet& data = Object.Dataset;
    // A grant the script has no words for ends the script: left out, the copy would
    // lack a right the source gives, and the script would not say so.
    std::optional<EUnknownGrant> refusal;
    RunGuardedSection(Result, data, {[&] {
                          const TCloseOnExit closer(data);
                          OpenCatalogQuery(data, SQL, Object.SourceParam(QStringLiteral("ObjectName")));
                          for (data.First(); !data.Eof() && !refusal; data.Next()) {
                              try {
                                  Result += IBGrantStatement(Object, ObjectName, Grantee);
                              } catch (const EUnknownGrant& e) {
                                  refusal = e;
                              }
                          }
                      }});
    if (refusal)
        throw *refusal;
}

// The privileges granted on an object of an RDB$OBJECT_TYPE: a procedure's EXECUTE, a
// sequence's or exception's USAGE.
QString IBObjectPrivilegesQuery(int ObjectType)
{
    return QStringLiteral("SELECT PRV.RDB$USER, PRV.RDB$GRANT_OPTION, PRV.RDB$FIELD_NAME, PRV.RDB$USER_TYPE, "
                          "PRV.RDB$PRIVILEGE, PRV.RDB$OBJECT_TYPE FROM RDB$USER_PRIVILEGES PRV WHERE "
                          "PRV.RDB$OBJECT_TYPE = %1 AND PRV.RDB$RELATION_NAME = :ObjectName AND PRV.RDB$PRIVILEGE "
                          "<> 'M' ORDER BY PRV.RDB$USER_TYPE, PRV.RDB$USER, PRV.RDB$PRIVILEGE, PRV.RDB$FIELD_NAME, "
                          "PRV.RDB$GRANT_OPTION")
        .arg(ObjectType);
}

QString IBRelationPrivilegesQuery()
{
    return QStringLiteral("SELECT PRV.RDB$USER, PRV.RDB$GRANT_OPTION, PRV.RDB$FIELD_NAME, PRV.RDB$USER_TYPE, "
           "PRV.RDB$PRIVILEGE, PRV.RDB$OBJECT_TYPE FROM RDB$USER_PRIVILEGES PRV, RDB$RELATIONS REL WHERE "
           "PRV.RDB$RELATION_NAME = :ObjectName AND REL.RDB$RELATION_NAME = "
           "PRV.RDB$RELATION_NAME AND PRV.RDB$OBJECT_TYPE = 0 AND PRV.RDB$PRIVILEGE <> 'M' ORDER BY "
           "PRV.RDB$USER_TYPE, PRV.RDB$USER, PRV.RDB$FIELD_NAME, PRV.RDB$GRANT_OPTION");
}

// ---- identity columns -------------------------------------------------------------------

QString IBIdentityRestarts(const TIBObject& Object, const QVector<TIBIdentityPosition>& Positions)
{
    QString statements;
    for (const TIBIdentityPosition& position : Positions) {
        const QString restart =
            QStringLiteral("EXECUTE STATEMENT ") +
            SQLStringLiteral(QStringLiteral("ALTER TABLE ") + position.TableDDLName + QStringLiteral(" ALTER COLUMN ") +
                                 Object.QuotedIdentifier(position.Column) + QStringLiteral(" RESTART WITH "),
                             ddFB) +
            QStringLiteral(" || IIF(FIREBIRD_3, %1, %2);\r\n")
                .arg(position.Current)
                .arg(position.Current + position.Increment);
        if (position.Table.isEmpty())
            statements += QStringLiteral("  ") + restart;
        else
            statements += QStringLiteral("  IF (EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = %1 "
                                         "AND RDB$FIELD_NAME = %2 AND RDB$IDENTITY_TYPE IS NOT NULL)) THEN\r\n    ")
                              .arg(SQLStringLiteral(position.Table, ddFB), SQLStringLiteral(position.Column, ddFB)) +
                          restart;
    }
    if (statements.isEmpty())
        return {};
    return QStringLiteral("SET TERM ^ ;\r\nEXECUTE BLOCK AS\r\n  DECLARE FIREBIRD_3 BOOLEAN;\r\nBEGIN\r\n"
                          "  /* Firebird 3 gives the value after RESTART WITH next, later versions that value */\r\n"
                          "  FIREBIRD_3 = rdb$get_context('SYSTEM', 'ENGINE_VERSION') STARTING WITH '3.';\r\n") +
           statements + QStringLiteral("END^\r\nSET TERM ; ^\r\nCOMMIT;") + Object.Separator + QStringLiteral("\r\n");
}

// ---- domains ---------------------------------------------------------------------------------

namespace {

QString domainsBlock(TIBObject& Object, const QString& FieldSources)
{
    const TBoundParams params = Object.SourceParam(QStringLiteral("ObjectName"));
    struct TDomain {
        QString Name;
        TIBColumnType Type;
        bool Array = false;
    };
    QVector<TDomain> domains;
    ForEachRow(
        Object.Dataset,
        QStringLiteral(
            "SELECT f.RDB$FIELD_NAME AS FIELD_NAME, f.RDB$SYSTEM_FLAG AS FIELD_SYSTEM_FLAG, f.RDB$FIELD_TYPE AS "
            "FIELD_TYPE, f.RDB$FIELD_SUB_TYPE AS FIELD_SUB_TYPE, f.RDB$FIELD_LENGTH AS FIELD_LENGTH, "
            "f.RDB$FIELD_PRECISION AS FIELD_PRECISION, f.RDB$FIELD_SCALE AS FIELD_SCALE, f.RDB$CHARACTER_LENGTH AS "
            "CHARACT_LENGTH, f.RDB$SEGMENT_LENGTH AS SEGMENT_LENGTH, cs.RDB$CHARACTER_SET_NAME AS CHARACTER_SET, "
            "cs.RDB$BYTES_PER_CHARACTER AS BYTES_PER_CHARACTER, co.RDB$COLLATION_NAME AS COLLATION_NAME, "
            "f.RDB$DEFAULT_SOURCE AS DEFAULT_SOURCE, f.RDB$NULL_FLAG AS NOT_NULL, f.RDB$VALIDATION_SOURCE AS "
            "CHECK_SOURCE, f.RDB$DIMENSIONS AS DIMENSIONS FROM RDB$FIELDS f LEFT JOIN RDB$CHARACTER_SETS cs ON "
            "cs.RDB$CHARACTER_SET_ID = f.RDB$CHARACTER_SET_ID LEFT JOIN RDB$COLLATIONS co ON co.RDB$CHARACTER_SET_ID = "
            "f.RDB$CHARACTER_SET_ID AND co.RDB$COLLATION_ID = f.RDB$COLLATION_ID AND f.RDB$COLLATION_ID > 0 WHERE "
            "f.RDB$FIELD_NAME IN (%1) ORDER BY f.RDB$FIELD_NAME")
            .arg(FieldSources),
        params, [&](const rtl::TDataSet& row) {
            const QString name = FieldText(row, QStringLiteral("FIELD_NAME"));
            if (!IBIsUserDomain(name, FieldText(row, QStringLiteral("FIELD_SYSTEM_FLAG"))))
                return;
            TDomain domain{name, {}, LeadingInteger(FieldText(row, QStringLiteral("DIMENSIONS"))) > 0};
            IBReadColumnType(row, domain.Type);
            domain.Type.BytesPerChar = FieldText(row, QStringLiteral("BYTES_PER_CHARACTER"));
            domain.Type.Collation = FieldText(row, QStringLiteral("COLLATION_NAME"));
            const QString domainName = QStringLiteral("DOMAIN ") + Object.QuotedIdentifier(name);
            IBReadDefault(IBIntactText(FieldText(row, QStringLiteral("DEFAULT_SOURCE")), domainName,
                                       QStringLiteral("RDB$DEFAULT_SOURCE")),
                          Object.Family, domain.Type);
            domain.Type.NotNull = FieldText(row, QStringLiteral("NOT_NULL")) == u"1";
            domain.Type.Check = IBIntactText(FieldText(row, QStringLiteral("CHECK_SOURCE")), domainName,
                                             QStringLiteral("RDB$VALIDATION_SOURCE"));
            domains.append(domain);
        });
    if (domains.isEmpty())
        return {};
    // An array domain written without its bounds would be a plain one.
    if (std::any_of(domains.cbegin(), domains.cend(), [](const TDomain& d) { return d.Array; })) {
        const QHash<QString, QString> bounds =
            IBArrayBounds(Object.Dataset,
                          QStringLiteral("SELECT d.RDB$FIELD_NAME, d.RDB$LOWER_BOUND, d.RDB$UPPER_BOUND FROM "
                                         "RDB$FIELD_DIMENSIONS d WHERE d.RDB$FIELD_NAME IN (%1) ORDER BY "
                                         "d.RDB$FIELD_NAME, d.RDB$DIMENSION")
                              .arg(FieldSources),
                          params);
        for (TDomain& domain : domains) {
            if (!domain.Array)
                continue;
            domain.Type.Dimensions = bounds.value(domain.Name);
            if (domain.Type.Dimensions.isEmpty())
                throw rtl::Exception(QStringLiteral("The bounds of array domain %1 cannot be read").arg(domain.Name));
        }
    }
    // Firebird 3 has no CREATE DOMAIN IF NOT EXISTS: the block looks for each domain
    // first, so that the script runs where the domain is already made as well.
    QString statements;
    for (const TDomain& domain : domains)
        statements +=
            QStringLiteral("  IF (NOT EXISTS (SELECT 1 FROM RDB$FIELDS WHERE RDB$FIELD_NAME = %1)) THEN\r\n"
                           "    EXECUTE STATEMENT %2;\r\n")
                .arg(SQLStringLiteral(domain.Name, ddFB),
                     SQLStringLiteral(QStringLiteral("CREATE DOMAIN ") + Object.QuotedIdentifier(domain.Name) +
                                          QStringLiteral(" AS ") + FBColumnTypeText(domain.Type),
                                      ddFB));
    return QStringLiteral("SET TERM ^ ;\r\nEXECUTE BLOCK AS\r\nBEGIN\r\n") + statements +
           QStringLiteral("END^\r\nSET TERM ; ^\r\nCOMMIT;") + Object.Separator + QStringLiteral("\r\n");
}

} // namespace

QString IBDomainsSection(TIBObject& Object, const QString& FieldSources)
{
    if (Object.Family != TIBFamily::Firebird)
        return {};
    QString block;
    if (RunGuardedSection(block, Object.Dataset, {[&] { block = domainsBlock(Object, FieldSources); }}) &&
        block.isEmpty())
        return {};
    return DDLSectionLine(QStringLiteral("Create domains"), TDDLCommentStyle::Block) + block;
}

// ---- the TABLE script -----------------------------------------------------------------

namespace {

QString ibSectionLine(const char* title)
{
    return DDLSectionLine(QLatin1String(title), TDDLCommentStyle::Block);
}

QString columnBlockOf(TIBObject& object, QStringList* columnNames)
{
    return IBFamilyGetTableColDefs(object.Dataset, object.Request.SourceName, nullptr, columnNames, object.Family);
}

TIBConstraintRequest ibConstraintRequest(const TIBObject& object)
{
    TIBConstraintRequest request;
    request.SourceName = object.Request.SourceName;
    request.TargetName = object.Request.TargetName;
    request.Separator = object.Separator;
    return request;
}

// INSERT ... SELECT of the columns that take values (not the computed ones).
QString ibDataCopy(TIBObject& object, const QStringList& columnNames)
{
    QString lines;
    for (qsizetype i = 0; i < columnNames.size(); ++i)
        lines += QStringLiteral("  ") + object.QuotedIdentifier(columnNames[i]) +
                 (i + 1 < columnNames.size() ? QStringLiteral(",") : QString()) + QStringLiteral("\r\n");
    return ibSectionLine("Copy table data") + QStringLiteral("insert into ") + object.TargetDDLName +
           QStringLiteral("(\r\n") + lines + QStringLiteral(")\r\nselect \r\n") + lines + QStringLiteral("from ") +
           object.SourceDDLName + u';' + object.Separator + QStringLiteral("\r\n") + QStringLiteral("COMMIT;") +
           object.Separator + QStringLiteral("\r\n");
}

// The source's identity columns, for the target.
QVector<TIBIdentityPosition> identityPositions(TIBObject& object)
{
    QVector<TIBIdentityPosition> positions;
    QStringList generators;
    ForEachRow(object.Dataset,
               QStringLiteral("SELECT rf.RDB$FIELD_NAME, rf.RDB$GENERATOR_NAME, gen.RDB$GENERATOR_INCREMENT FROM "
                              "RDB$RELATION_FIELDS rf JOIN RDB$GENERATORS gen ON gen.RDB$GENERATOR_NAME = "
                              "rf.RDB$GENERATOR_NAME WHERE rf.RDB$RELATION_NAME = :ObjectName AND rf.RDB$IDENTITY_TYPE "
                              "IS NOT NULL ORDER BY rf.RDB$FIELD_POSITION"),
               object.SourceParam(QStringLiteral("ObjectName")), [&](const rtl::TDataSet& row) {
                   const qint64 increment = FieldText(row, 2).toLongLong();
                   positions.append({object.TargetDDLName, QString(), FieldText(row, 0), 0,
                                     increment == 0 ? 1 : increment});
                   generators << FieldText(row, 1);
               });
    // The generator stands in the query as an identifier, its catalog name quoted.
    for (qsizetype i = 0; i < positions.size(); ++i)
        positions[i].Current =
            QueryFirstValue(object.Dataset, QStringLiteral("SELECT GEN_ID(") + object.QuotedIdentifier(generators[i]) +
                                                QStringLiteral(", 0) FROM RDB$DATABASE"))
                .toLongLong();
    return positions;
}

// A constraint section: its title, then the statements once the routine returned.
void ibConstraintSection(TIBObject& object, QString& result, const char* title, const TIBConstraintRequest& request)
{
    result += ibSectionLine(title);
    RunGuardedSection(result, object.Dataset,
                      {[&] { result += IBGetTableConstraints(object.Dataset, request, nullptr); }});
}

// How CREATE TABLE makes a relation of the kind RDB$RELATIONS gives: the words before
// its name, between it and the columns, and after the columns.
struct TIBTableForm {
    QString Create = QStringLiteral("CREATE TABLE ");
    QString BeforeColumns;
    QString AfterColumns;
};

// The relation's row of RDB$RELATIONS as a form of CREATE TABLE. Every section reads the
// catalog by the table's name: one the catalog does not hold would be a script of
// empty sections. A relation the server makes itself, or of a kind no statement makes,
// has no script: written as a table, its copy would be another object.
TIBTableForm ibTableForm(TIBObject& object)
{
    const TBoundParams params = object.SourceParam(QStringLiteral("ObjectName"));
    const QString sql = QStringLiteral(
        "SELECT RDB$EXTERNAL_FILE, RDB$SYSTEM_FLAG%1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :ObjectName");
    QString externalFile, systemFlag, relationType;
    bool relationTypes = object.Family == TIBFamily::Firebird;
    auto read = [&](const rtl::TDataSet& row) {
        externalFile = FieldText(row, 0);
        systemFlag = FieldText(row, 1);
        if (relationTypes)
            relationType = FieldText(row, 2);
    };
    bool found = false;
    try {
        found = WithFirstRow(object.Dataset, sql.arg(relationTypes ? QStringLiteral(", RDB$RELATION_TYPE") : QString()),
                             params, read);
    } catch (const std::exception& e) {
        // SQLCODE -206, a column the catalog does not have: Firebird before 2.5 keeps no
        // relation types.
        if (!relationTypes || DatabaseErrorCode(e) != u"-206")
            throw;
        relationTypes = false;
        found = WithFirstRow(object.Dataset, sql.arg(QString()), params, read);
    }
    if (!found)
        RaiseObjectNotFound(object.ObjectType, object.SourceDDLName);
    auto refuse = [&object](const QString& why) {
        throw rtl::Exception(QStringLiteral("%1 %2 %3").arg(object.ObjectType, object.SourceDDLName, why));
    };
    if (relationType == u"3")
        refuse(QStringLiteral("is a virtual table of the server, which no script creates"));
    if (systemFlag == u"1")
        refuse(QStringLiteral("is a system table of the server, which no script creates"));
    TIBTableForm form;
    // 0 a table, 1 a view (asked for as a table), 2 an external table; 4 and 5 global
    // temporary tables whose rows live for the connection or for the transaction.
    if (relationType == u"2" || !externalFile.isEmpty()) {
        form.BeforeColumns =
            QStringLiteral(" EXTERNAL FILE ") +
            SQLStringLiteral(externalFile, object.Family == TIBFamily::Firebird ? ddFB : ddIB);
    } else if (relationType == u"4" || relationType == u"5") {
        form.Create = QStringLiteral("CREATE GLOBAL TEMPORARY TABLE ");
        form.AfterColumns = relationType == u"4" ? QStringLiteral(" ON COMMIT PRESERVE ROWS")
                                                 : QStringLiteral(" ON COMMIT DELETE ROWS");
    } else if (!relationType.isEmpty() && relationType != u"0" && relationType != u"1") {
        refuse(QStringLiteral("has an unknown relation type (%1)").arg(relationType));
    }
    return form;
}

} // namespace

QString IBTableDDL(TIBObject& Object)
{
    const TIBTableForm form = ibTableForm(Object);
    const TDDLOptions* options = Object.Request.Options;
    const bool inlineMode = Object.On(&TDDLOptions::InlineConstraints);
    QStringList columnNames;
    TDBConstraintAttrs inlineConstraints;
    QString block = Object.Request.ColumnBlock;
    QString result;
    if (!options || options->IncludeCreate) {
        if (block.isEmpty())
            block = columnBlockOf(Object, &columnNames);
        result = Object.DropStatement(QStringLiteral("TABLE"));
        // The domains the columns are typed by come first: the column block names them.
        if (!block.isEmpty())
            result += IBDomainsSection(Object, QStringLiteral("SELECT rf.RDB$FIELD_SOURCE FROM RDB$RELATION_FIELDS rf "
                                                              "WHERE rf.RDB$RELATION_NAME = :ObjectName"));
        result += ibSectionLine("Create table");
        if (block.isEmpty()) {
            result += CannotExtractDDLText();
        } else {
            result += form.Create + Object.TargetDDLName + form.BeforeColumns + QStringLiteral(" (\r\n");
            QString constraints;
            if (inlineMode) {
                TIBConstraintRequest request = ibConstraintRequest(Object);
                request.Indent = QStringLiteral("  ");
                request.PrimaryKey = Object.On(&TDDLOptions::IncludePrimaryKey);
                request.ForeignKeys = Object.On(&TDDLOptions::IncludeForeignKeys);
                request.Unique = request.Check = Object.On(&TDDLOptions::IncludeCheckUnique);
                request.Inline = true;
                try {
                    constraints = IBGetTableConstraints(Object.Dataset, request, &inlineConstraints);
                } catch (const std::exception& e) {
                    if (ReachesCaller(e))
                        throw;
                    constraints.clear();
                    inlineConstraints.clear();
                }
            }
            // The block's own last line end goes, not a line break that closes a default's
            // line comment before it.
            result += constraints.isEmpty()
                          ? block
                          : (block.endsWith(u"\r\n") ? block.chopped(2) : rtl::TrimRight(block)) +
                                QStringLiteral(",\r\n") + constraints;
            result += u')' + form.AfterColumns + u';' + Object.Separator + QStringLiteral("\r\nCOMMIT;") +
                      Object.Separator + QStringLiteral("\r\n");
            // RDB$IDENTITY_TYPE came with Firebird 3.
            if (Object.Family == TIBFamily::Firebird && FBIsVersion3OrLater(Object.Dataset)) {
                QString restarts;
                RunGuardedSection(restarts, Object.Dataset,
                                  {[&] { restarts += IBIdentityRestarts(Object, identityPositions(Object)); }});
                if (!restarts.isEmpty())
                    result += ibSectionLine("Restart identity columns") + restarts;
            }
        }
    }
    if (Object.On(&TDDLOptions::IncludeData) && !Object.SameName) {
        // A column block handed in brings no names: they are read here.
        if (columnNames.isEmpty())
            columnBlockOf(Object, &columnNames);
        result += ibDataCopy(Object, columnNames);
    }
    if (!inlineMode) {
        const TIBConstraintRequest base = ibConstraintRequest(Object);
        if (Object.On(&TDDLOptions::IncludePrimaryKey)) {
            TIBConstraintRequest request = base;
            request.PrimaryKey = true;
            ibConstraintSection(Object, result, "Create primary key", request);
        }
        if (Object.On(&TDDLOptions::IncludeForeignKeys)) {
            TIBConstraintRequest request = base;
            request.ForeignKeys = true;
            ibConstraintSection(Object, result, "Create foreign keys", request);
        }
        if (Object.On(&TDDLOptions::IncludeCheckUnique)) {
            TIBConstraintRequest request = base;
            request.Check = true;
            ibConstraintSection(Object, result, "Create check constraints", request);
            request.Check = false;
            request.Unique = true;
            ibConstraintSection(Object, result, "Create unique constraints", request);
        }
    }
    if (Object.On(&TDDLOptions::IncludeIndexes)) {
        result += ibSectionLine("Create indices");
        TIBIndexRequest request;
        request.SourceName = Object.Request.SourceName;
        request.TargetName = Object.Request.TargetName;
        request.Separator = Object.Separator;
        request.Selection = TIndexSelection::AllButPrimaryKey;
        // A key makes its own index, whether this script writes the key or the key's
        // own script does: written as an index too, its name would be taken when the
        // key comes, or a key the server named would get a second index.
        request.SkipConstraintIndexes = true;
        request.SkipConstraints = &inlineConstraints;
        RunGuardedSection(result, Object.Dataset,
                          {[&] { result += IBGetTableIndexes(Object.Dataset, request, nullptr); }});
    }
    if (Object.On(&TDDLOptions::IncludeGrants)) {
        result += ibSectionLine("Grant object privileges");
        IBGrantRows(Object, result,
                    IBRelationPrivilegesQuery(),
                    Object.TargetDDLName);
    }
    return result;
}

// ---- generator and entry ----------------------------------------------------------------

namespace {

const TDDLBranch<TIBObject> ibBranches[] = {
    {u"TABLE", IBTableDDL},         {u"VIEW", IBViewDDL},           {u"ROLE", IBRoleDDL},
    {u"EXCEPTION", IBExceptionDDL}, {u"SEQUENCE", IBSequenceDDL},   {u"PROCEDURE", IBProcedureDDL},
    {u"TRIGGER", IBTriggerDDL},
};

// Names are written for the InterBase kind whichever member reads them.
void ibPrepareNames(TIBObject& object)
{
    object.Engine = GetDatasetEngine(&object.Dataset);
    object.TargetDDLName = object.DDLName(object.ObjectType, object.Request.TargetName);
    object.SourceDDLName = object.DDLName(object.ObjectType, object.Request.SourceName);
    object.Separator = object.Request.Separator == u";" ? QString() : object.Request.Separator;
    object.SameName = object.Request.TargetName.compare(object.Request.SourceName, Qt::CaseInsensitive) == 0;
}

// FUNCTION and every other type have no script.
const TDDLGenerator<TIBObject> ibGenerator{TObjectTypeCase::Upper, ibBranches, ibPrepareNames};

} // namespace

QString IBFamilyGenerateObjectDDL(rtl::TDataSet& Dataset, const TObjectDDLRequest& Request, TIBFamily Family)
{
    TIBObject object(Dataset, Request, Family);
    return GenerateObjectDDL(object, ibGenerator);
}

QString IBFamilyGetObjectDDL(rtl::TDataSet& Dataset, const TObjectDDLRequest& Request, TIBFamily Family)
{
    TObjectDDLRequest request = Request;
    request.SetObject(Request.SourceName, QString());
    request.ObjectType =
        TableOrView(Dataset, Request.ObjectType.toUpper(),
                    {{}, QStringLiteral("select 1 from RDB$VIEW_RELATIONS where RDB$VIEW_NAME = :ObjectName"),
                     {{QStringLiteral("ObjectName"), Request.SourceName, rtl::ftWideString}}},
                    Request.Attributes);
    return IBFamilyGenerateObjectDDL(Dataset, request, Family);
}

QString IBGenerateObjectDDL(rtl::TDataSet& Dataset, const TObjectDDLRequest& Request)
{
    return IBFamilyGenerateObjectDDL(Dataset, Request, TIBFamily::InterBase);
}

QString IBGetObjectDDL(rtl::TDataSet& Dataset, const TObjectDDLRequest& Request)
{
    return IBFamilyGetObjectDDL(Dataset, Request, TIBFamily::InterBase);
}
