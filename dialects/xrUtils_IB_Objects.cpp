// The InterBase and Firebird scripts of views, roles, exceptions, generators,
// procedures and triggers, with their attribute lines and grants.

#include "dialects/xrUtils_FB.h"
#include "dialects/xrUtils_IB_Generator.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStrUtils.h"

#include <optional>
#include <utility>

namespace {

QString grantSectionLine()
{
    return DDLSectionLine(QStringLiteral("Grant object privileges"), TDDLCommentStyle::Block);
}

// The privileges an object holds (a view's, trigger's or procedure's, by its user
// type), on objects of every kind, granted to the target.
QString heldPrivilegesQuery(int userType)
{
    return QStringLiteral("SELECT PRV.RDB$USER, PRV.RDB$GRANT_OPTION, PRV.RDB$FIELD_NAME, PRV.RDB$USER_TYPE, "
                          "PRV.RDB$PRIVILEGE, PRV.RDB$RELATION_NAME, PRV.RDB$OBJECT_TYPE FROM RDB$USER_PRIVILEGES PRV "
                          "WHERE PRV.RDB$USER = :ObjectName AND PRV.RDB$USER_TYPE = %1 AND PRV.RDB$PRIVILEGE <> 'M' "
                          "ORDER BY PRV.RDB$OBJECT_TYPE, PRV.RDB$RELATION_NAME, PRV.RDB$PRIVILEGE, PRV.RDB$FIELD_NAME, "
                          "PRV.RDB$GRANT_OPTION")
        .arg(userType);
}

// The grants after an object's statement: those on the object (of its RDB$OBJECT_TYPE,
// when it has one), then those it holds (by its user type, when it may hold any),
// granted to the target.
void objectGrants(TIBObject& object, QString& result, std::optional<int> objectType, std::optional<int> heldUserType)
{
    result += grantSectionLine();
    if (objectType) {
        IBGrantRows(object, result, IBObjectPrivilegesQuery(*objectType), object.TargetDDLName);
        if (heldUserType)
            result += QStringLiteral("\r\n");
    }
    if (heldUserType)
        IBGrantRows(object, result, heldPrivilegesQuery(*heldUserType), QString(), object.TargetDDLName);
}

} // namespace

// ---- trigger event codes ------------------------------------------------------------------

namespace {

// A table trigger's code plus one holds the phase in its lowest bit and up to three
// events of two bits each above it (1 INSERT, 2 UPDATE, 3 DELETE).
QString tableTriggerText(qint64 code)
{
    const qint64 bits = code + 1;
    static const char* const events[] = {nullptr, "INSERT", "UPDATE", "DELETE"};
    QStringList words;
    bool ended = false;
    for (int slot = 1; slot <= 3; ++slot) {
        const int event = int((bits >> (slot * 2 - 1)) & 3);
        if (event == 0) {
            ended = true;
            continue;
        }
        if (ended)
            return {};
        words << QLatin1String(events[event]);
    }
    if (words.isEmpty())
        return {};
    return ((bits & 1) ? QStringLiteral("AFTER ") : QStringLiteral("BEFORE ")) + words.join(QStringLiteral(" OR "));
}

// Database triggers: 8192 and the event's number.
constexpr qint64 databaseTrigger = 8192;
// DDL triggers: this bit, the phase in the lowest bit (set for AFTER), a bit for each
// statement; ANY DDL STATEMENT sets every statement bit the server has room for.
constexpr qint64 ddlTrigger = 16384;
constexpr qint64 anyDDLStatement = 0x7FFFFFFFFFFFDFFE;

QString databaseTriggerText(qint64 code)
{
    static const char* const events[] = {"ON CONNECT", "ON DISCONNECT", "ON TRANSACTION START",
                                         "ON TRANSACTION COMMIT", "ON TRANSACTION ROLLBACK"};
    const qint64 event = code - databaseTrigger;
    return event >= 0 && event < qint64(std::size(events)) ? QLatin1String(events[event]) : QString();
}

// The statement of each bit of a DDL trigger's code, as Firebird 3 numbers them: bits 1
// to 12, then from bit 16 on (bits 13 and 14 are the kinds' marks, 15 is left free).
struct TDDLEvent {
    int Bit;
    const char* Statement;
};
constexpr TDDLEvent ddlEvents[] = {
    {1, "CREATE TABLE"},         {2, "ALTER TABLE"},          {3, "DROP TABLE"},
    {4, "CREATE PROCEDURE"},     {5, "ALTER PROCEDURE"},      {6, "DROP PROCEDURE"},
    {7, "CREATE FUNCTION"},      {8, "ALTER FUNCTION"},       {9, "DROP FUNCTION"},
    {10, "CREATE TRIGGER"},      {11, "ALTER TRIGGER"},       {12, "DROP TRIGGER"},
    {16, "CREATE EXCEPTION"},    {17, "ALTER EXCEPTION"},     {18, "DROP EXCEPTION"},
    {19, "CREATE VIEW"},         {20, "ALTER VIEW"},          {21, "DROP VIEW"},
    {22, "CREATE DOMAIN"},       {23, "ALTER DOMAIN"},        {24, "DROP DOMAIN"},
    {25, "CREATE ROLE"},         {26, "ALTER ROLE"},          {27, "DROP ROLE"},
    {28, "CREATE INDEX"},        {29, "ALTER INDEX"},         {30, "DROP INDEX"},
    {31, "CREATE SEQUENCE"},     {32, "ALTER SEQUENCE"},      {33, "DROP SEQUENCE"},
    {34, "CREATE USER"},         {35, "ALTER USER"},          {36, "DROP USER"},
    {37, "CREATE COLLATION"},    {38, "DROP COLLATION"},      {39, "ALTER CHARACTER SET"},
    {40, "CREATE PACKAGE"},      {41, "ALTER PACKAGE"},       {42, "DROP PACKAGE"},
    {43, "CREATE PACKAGE BODY"}, {44, "DROP PACKAGE BODY"},   {45, "CREATE MAPPING"},
    {46, "ALTER MAPPING"},       {47, "DROP MAPPING"},
};

QString ddlTriggerText(qint64 code)
{
    const QString phase = (code & 1) ? QStringLiteral("AFTER ") : QStringLiteral("BEFORE ");
    if ((code & ~qint64(1)) == anyDDLStatement)
        return phase + QStringLiteral("ANY DDL STATEMENT");
    qint64 rest = code & ~(ddlTrigger | 1);
    QStringList statements;
    for (const TDDLEvent& event : ddlEvents) {
        const qint64 bit = qint64(1) << event.Bit;
        if (rest & bit) {
            statements << QLatin1String(event.Statement);
            rest &= ~bit;
        }
    }
    // A bit of no statement known here: the code is a later server's.
    if (statements.isEmpty() || rest != 0)
        return {};
    return phase + statements.join(QStringLiteral(" OR "));
}

} // namespace

QString IBTriggerTypeText(const QString& Code)
{
    bool ok = false;
    const qint64 code = Code.trimmed().toLongLong(&ok);
    if (!ok || code < 1)
        return Code;
    QString text;
    if (code < 127)
        text = tableTriggerText(code);
    else if (code & ddlTrigger)
        text = (code & databaseTrigger) ? QString() : ddlTriggerText(code);
    else
        text = databaseTriggerText(code);
    return text.isEmpty() ? Code : text;
}

// ---- views ----------------------------------------------------------------------------------

QString IBViewDDL(TIBObject& Object)
{
    rtl::TDataSet& data = Object.Dataset;
    QStringList columns;
    QString source;
    {
        const TCloseOnExit closer(data);
        OpenCatalogQuery(data,
                         QStringLiteral("select rt.rdb$view_source as A_SOURCE, rf.RDB$FIELD_POSITION as "
                                        "FIELD_POSITION, rf.rdb$field_name as FIELD_NAME from rdb$types t join "
                                        "rdb$fields f on (t.rdb$type = f.rdb$field_type) join rdb$relation_fields rf "
                                        "on (f.rdb$field_name = rf.rdb$field_source) join rdb$relations rt on "
                                        "(rf.rdb$relation_name = rt.rdb$relation_name) where f.rdb$field_name = "
                                        "rf.rdb$field_source   and t.rdb$type = f.rdb$field_type   and "
                                        "t.RDB$FIELD_NAME = 'RDB$FIELD_TYPE'   and rt.rdb$relation_name = "
                                        ":ObjectName and rt.rdb$view_blr is not null order by 2"),
                         Object.SourceParam(QStringLiteral("ObjectName")));
        for (data.First(); !data.Eof(); data.Next()) {
            columns << Object.QuotedIdentifier(rtl::TrimRight(FieldRawText(data, QStringLiteral("FIELD_NAME"))));
            source =
                Object.IntactText(FieldRawText(data, QStringLiteral("A_SOURCE")), QStringLiteral("RDB$VIEW_SOURCE"));
        }
    }
    // No view of the name: none at all, or a table's.
    if (columns.isEmpty())
        RaiseObjectNotFound(QStringLiteral("VIEW"), Object.SourceDDLName);
    // The statement ends with its own ";", as the script's other statements do.
    QString result = Object.DropStatement(QStringLiteral("VIEW")) + QStringLiteral("CREATE VIEW ") +
                     Object.TargetDDLName + QStringLiteral(" (\r\n  ") + columns.join(QStringLiteral(",\r\n  ")) +
                     QStringLiteral("\r\n)\r\nAS\r\n") + rtl::TrimRight(rtl::TrimLeft(source)) + u';' + Object.Separator +
                     QStringLiteral("\r\n");
    if (Object.On(&TDDLOptions::IncludeGrants)) {
        result += grantSectionLine();
        IBGrantRows(Object, result,
                    IBRelationPrivilegesQuery(),
                    Object.TargetDDLName);
        result += QStringLiteral("\r\n");
        IBGrantRows(Object, result, heldPrivilegesQuery(1), QString(), Object.TargetDDLName);
    }
    return result;
}

// ---- roles ----------------------------------------------------------------------------------

QString IBRoleDDL(TIBObject& Object)
{
    Object.RequireObject(QStringLiteral("SELECT 1 FROM RDB$ROLES WHERE RDB$ROLE_NAME = :ObjectName"));
    QString result = Object.DropStatement(QStringLiteral("ROLE")) + QStringLiteral("CREATE ROLE ") +
                     Object.TargetDDLName + u';' + Object.Separator + QStringLiteral("\r\n");
    if (!Object.On(&TDDLOptions::IncludeGrants))
        return result;
    result += QStringLiteral("\r\n") + grantSectionLine();
    IBGrantRows(Object, result,
                QStringLiteral("SELECT PRV.RDB$GRANT_OPTION, PRV.RDB$FIELD_NAME, PRV.RDB$USER_TYPE, PRV.RDB$PRIVILEGE, "
                               "PRV.RDB$RELATION_NAME, PRV.RDB$OBJECT_TYPE FROM RDB$USER_PRIVILEGES PRV WHERE "
                               "PRV.RDB$USER = :ObjectName AND PRV.RDB$USER_TYPE = 13 ORDER BY PRV.RDB$OBJECT_TYPE, "
                               "PRV.RDB$RELATION_NAME, PRV.RDB$PRIVILEGE, PRV.RDB$FIELD_NAME, PRV.RDB$GRANT_OPTION"),
                QString(), Object.TargetDDLName);
    result += QStringLiteral("\r\n");
    rtl::TDataSet& data = Object.Dataset;
    RunGuardedSection(result, data, {[&] {
                          const TCloseOnExit closer(data);
                          OpenCatalogQuery(data,
                                           QStringLiteral("SELECT PRV.RDB$GRANT_OPTION, PRV.RDB$FIELD_NAME, "
                                                          "PRV.RDB$USER_TYPE, PRV.RDB$PRIVILEGE, PRV.RDB$USER FROM "
                                                          "RDB$USER_PRIVILEGES PRV WHERE PRV.RDB$RELATION_NAME = "
                                                          ":ObjectName AND PRV.RDB$USER_TYPE = 8 AND "
                                                          "PRV.RDB$OBJECT_TYPE = 13 AND PRV.RDB$PRIVILEGE = 'M' ORDER "
                                                          "BY PRV.RDB$USER"),
                                           Object.SourceParam(QStringLiteral("ObjectName")));
                          for (data.First(); !data.Eof(); data.Next()) {
                              // Firebird 3 keeps the admin option as 2.
                              const QString option = FieldText(data, QStringLiteral("RDB$GRANT_OPTION"));
                              result += QStringLiteral("GRANT ") + Object.TargetDDLName + QStringLiteral(" TO ") +
                                        Object.DDLName(QStringLiteral("USER"),
                                                       FieldText(data, QStringLiteral("RDB$USER"))) +
                                        (option == u"1" || option == u"2" ? QStringLiteral(" WITH ADMIN OPTION")
                                                                          : QString()) +
                                        u';' + Object.Separator + QStringLiteral("\r\n");
                          }
                      }});
    return result;
}

// ---- exceptions and generators ---------------------------------------------------------------

QString IBExceptionDDL(TIBObject& Object)
{
    rtl::TDataSet& data = Object.Dataset;
    QString message, systemFlag;
    if (!WithFirstRow(data,
                      QStringLiteral("SELECT RDB$MESSAGE AS A_TEXT, RDB$SYSTEM_FLAG FROM RDB$EXCEPTIONS WHERE "
                                     "RDB$EXCEPTION_NAME = :ObjectName"),
                      Object.SourceParam(QStringLiteral("ObjectName")), [&](const rtl::TDataSet& row) {
                          message = rtl::TrimRight(FieldRawText(row, QStringLiteral("A_TEXT")));
                          systemFlag = FieldText(row, QStringLiteral("RDB$SYSTEM_FLAG"));
                      }))
        RaiseObjectNotFound(QStringLiteral("EXCEPTION"), Object.SourceDDLName);
    const TDBDrv literalKind = Object.Family == TIBFamily::Firebird ? ddFB : ddIB;
    QString result = Object.DropStatement(QStringLiteral("EXCEPTION")) + QStringLiteral("CREATE EXCEPTION ") +
                     Object.TargetDDLName + u' ' + SQLStringLiteral(message, literalKind) + u';' + Object.Separator +
                     QStringLiteral("\r\n");
    Object.Attribute(QStringLiteral("MESSAGE"), message);
    Object.Attribute(QStringLiteral("SYSTEM_FLAG"), systemFlag);
    if (Object.On(&TDDLOptions::IncludeGrants))
        objectGrants(Object, result, 7, std::nullopt);
    return result;
}

namespace {

// START WITH and INCREMENT BY of a sequence's catalog row where they are not the
// defaults (0 and 1), each after a blank.
QString sequenceOptions(const rtl::TDataSet& data)
{
    const QString start = FieldText(data, QStringLiteral("RDB$INITIAL_VALUE"));
    const QString increment = FieldText(data, QStringLiteral("RDB$GENERATOR_INCREMENT"));
    return (start.isEmpty() || start == u"0" ? QString() : QStringLiteral(" START WITH ") + start) +
           (increment.isEmpty() || increment == u"1" ? QString() : QStringLiteral(" INCREMENT BY ") + increment);
}

// An identity column's generator is its column's: made apart it would be a second
// generator that the column never takes its values from, under a name the server
// keeps for its own. The script carries the column on from where the source's stands,
// as the table's script does, once the table is there, and before that does nothing:
// it may run before or after the table's.
QString identityGeneratorDDL(TIBObject& object, qint64 current, qint64 increment)
{
    TIBIdentityPosition position;
    if (!WithFirstRow(object.Dataset,
                      QStringLiteral("SELECT RDB$RELATION_NAME, RDB$FIELD_NAME FROM RDB$RELATION_FIELDS WHERE "
                                     "RDB$GENERATOR_NAME = :ObjectName"),
                      object.SourceParam(QStringLiteral("ObjectName")), [&](const rtl::TDataSet& row) {
                          position.Table = FieldText(row, 0);
                          position.Column = FieldText(row, 1);
                      }))
        throw rtl::Exception(
            QStringLiteral("SEQUENCE %1 is an identity generator of no column").arg(object.SourceDDLName));
    position.TableDDLName = object.DDLName(QStringLiteral("TABLE"), position.Table);
    position.Current = current;
    position.Increment = increment == 0 ? 1 : increment;
    return DDLSectionLine(QStringLiteral("Restart identity columns"), TDDLCommentStyle::Block) +
           IBIdentityRestarts(object, {position});
}

} // namespace

QString IBSequenceDDL(TIBObject& Object)
{
    rtl::TDataSet& data = Object.Dataset;
    // Firebird 3 keeps a sequence's start value and increment beside its value: a
    // script with the value alone would make a sequence that counts by one.
    const bool startAndIncrement = Object.Family == TIBFamily::Firebird && FBIsVersion3OrLater(data);
    // The catalog row first: GEN_ID of a generator that is not there fails before any
    // row is read, in words that name no sequence.
    QString options, systemFlag, increment;
    if (!WithFirstRow(data,
                      QStringLiteral("SELECT RDB$SYSTEM_FLAG") +
                          (startAndIncrement ? QStringLiteral(", RDB$INITIAL_VALUE, RDB$GENERATOR_INCREMENT")
                                             : QString()) +
                          QStringLiteral(" FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = :ObjectName"),
                      Object.SourceParam(QStringLiteral("ObjectName")), [&](const rtl::TDataSet& row) {
                          systemFlag = FieldText(row, QStringLiteral("RDB$SYSTEM_FLAG"));
                          if (startAndIncrement) {
                              options = sequenceOptions(row);
                              increment = FieldText(row, QStringLiteral("RDB$GENERATOR_INCREMENT"));
                          }
                      }))
        RaiseObjectNotFound(QStringLiteral("SEQUENCE"), Object.SourceDDLName);
    // The generator stands in the query as an identifier: its catalog name quoted,
    // never pasted as it came.
    const QString value = QueryFirstValue(data, QStringLiteral("SELECT GEN_ID(") + Object.SourceDDLName +
                                                    QStringLiteral(", 0) FROM RDB$DATABASE"));
    Object.Attribute(QStringLiteral("GEN_ID"), value);
    Object.Attribute(QStringLiteral("SYSTEM_FLAG"), systemFlag);
    // Firebird 3 keeps an identity column's generator under a name of its own choosing
    // (RDB$n, system flag 6), which another database gives another generator or none.
    if (startAndIncrement && systemFlag == u"6")
        return identityGeneratorDDL(Object, value.toLongLong(), increment.toLongLong());
    QString result = Object.DropStatement(QStringLiteral("GENERATOR")) + QStringLiteral("CREATE GENERATOR ") +
                     Object.TargetDDLName + options + u';' + Object.Separator + QStringLiteral("\r\n") +
                     QStringLiteral("SET GENERATOR ") + Object.TargetDDLName + QStringLiteral(" TO ") + value + u';' +
                     Object.Separator + QStringLiteral("\r\n");
    if (Object.On(&TDDLOptions::IncludeGrants))
        objectGrants(Object, result, 14, std::nullopt);
    return result;
}

// ---- procedures -----------------------------------------------------------------------------

namespace {

// A parameter's type from the current row, with its default where the catalog keeps
// one. Character types take their length in characters from the catalog's character
// length. A type code the column type text does not know is written by its RDB$TYPES
// name.
QString parameterType(const TIBObject& object)
{
    const rtl::TDataSet& data = object.Dataset;
    auto field = [&data](const char* name) { return FieldText(data, QLatin1String(name)); };
    TIBColumnType column;
    IBReadColumnType(data, column);
    // Firebird: a parameter declared by a column's type or by a domain is written so,
    // as its base type it would take what the domain refuses.
    if (data.FindField(QStringLiteral("PARAMETER_RELATION"))) {
        const QString relation = field("PARAMETER_RELATION");
        const QString tableColumn = field("PARAMETER_FIELD");
        if (!relation.isEmpty() && !tableColumn.isEmpty())
            column.Domain = QStringLiteral("TYPE OF COLUMN ") + object.DDLName(QStringLiteral("TABLE"), relation) +
                            u'.' + object.QuotedIdentifier(tableColumn);
        else if (IBIsUserDomain(field("FIELD_SOURCE"), field("FIELD_SYSTEM_FLAG")))
            column.Domain = (field("PARAMETER_MECHANISM") == u"1" ? QStringLiteral("TYPE OF ") : QString()) +
                            object.QuotedIdentifier(field("FIELD_SOURCE"));
    }
    if (column.Domain.isEmpty() && IBFamilyColumnTypeText(column, object.Family) == u"?")
        column.Domain = object.Family == TIBFamily::Firebird ? FBNormalizeTypeName(field("TYPE_NAME"))
                                                             : IBNormalizeTypeName(field("TYPE_NAME"));
    if (data.FindField(QStringLiteral("PARAMETER_DEFAULT"))) {
        IBReadDefault(object.IntactText(field("PARAMETER_DEFAULT"),
                                        QStringLiteral("RDB$DEFAULT_SOURCE of parameter ") +
                                            object.QuotedIdentifier(field("RDB$PARAMETER_NAME"))),
                      object.Family, column);
        // NOT NULL and a collation of its own, on input and output parameters alike: a
        // parameter of its own type keeps its collation with its type, one typed by a
        // domain or column beside it.
        column.NotNull = field("PARAMETER_NOT_NULL") == u"1";
        column.Collation = field("PARAMETER_COLLATION");
        if (column.Collation.isEmpty() && column.Domain.isEmpty())
            column.Collation = field("TYPE_COLLATION");
    }
    column.Declaration = TIBDeclaration::Parameter;
    return IBFamilyColumnTypeText(column, object.Family);
}

// Procedure and trigger statements hold ";" in their bodies. A script that makes
// domains first, in a block between SET TERM lines, ends its statement itself in a
// pair of its own as well, and runs in isql as written; it takes no separator, which
// would end nothing in it. Otherwise the statement ends with no terminator: the caller
// sets one around the script and passes it as the separator, which ends the statement
// where grants follow.
QString routineScript(const TIBObject& object, const QString& objectWord, const QString& domains,
                      const QString& statement)
{
    const QString start = object.DropStatement(objectWord) + domains;
    const bool grants = object.On(&TDDLOptions::IncludeGrants);
    if (domains.isEmpty())
        return start + statement + (grants ? object.Separator + QStringLiteral("\r\n") : QString());
    const QString ended = rtl::TrimRight(statement);
    return start + QStringLiteral("SET TERM ^ ;\r\n") + ended +
           (IBEndsWithLineComment(ended, object.Family) ? QStringLiteral("\r\n^") : QStringLiteral("^")) +
           QStringLiteral("\r\nSET TERM ; ^\r\n");
}

} // namespace

QString IBProcedureDDL(TIBObject& Object)
{
    rtl::TDataSet& data = Object.Dataset;
    QString result;
    // Firebird names the domain or column a parameter is declared by, and keeps its
    // default, NOT NULL and collation.
    bool declarations = Object.Family == TIBFamily::Firebird;
    {
        const TCloseOnExit closer(data);
        const QString sql = QStringLiteral(
            "SELECT p.RDB$SYSTEM_FLAG, p.RDB$PROCEDURE_NAME, p.RDB$PROCEDURE_SOURCE, pp.RDB$PARAMETER_NAME, "
            "pp.RDB$PARAMETER_TYPE, f.RDB$FIELD_TYPE as FIELD_TYPE, t.rdb$type_name as TYPE_NAME, "
            "f.rdb$character_length as CHARACT_LENGTH, f.rdb$field_length as FIELD_LENGTH, f.RDB$FIELD_PRECISION as "
            "FIELD_PRECISION, f.RDB$FIELD_SCALE as FIELD_SCALE, cs.rdb$character_set_name as CHARACTER_SET, "
            "f.RDB$FIELD_SUB_TYPE as FIELD_SUB_TYPE, f.RDB$SEGMENT_LENGTH as SEGMENT_LENGTH%1 FROM RDB$PROCEDURES p "
            "LEFT OUTER JOIN RDB$PROCEDURE_PARAMETERS pp ON (p.RDB$PROCEDURE_NAME = pp.RDB$PROCEDURE_NAME) LEFT OUTER "
            "JOIN RDB$FIELDS f ON (pp.RDB$FIELD_SOURCE = f.RDB$FIELD_NAME) LEFT OUTER JOIN RDB$TYPES t ON "
            "(f.RDB$FIELD_TYPE = t.RDB$TYPE AND t.RDB$FIELD_NAME = 'RDB$FIELD_TYPE') LEFT OUTER JOIN "
            "rdb$character_sets cs on (cs.rdb$character_set_id = f.rdb$character_set_id) WHERE p.RDB$PROCEDURE_NAME "
            "= :ObjectName ORDER BY pp.RDB$PARAMETER_TYPE, pp.RDB$PARAMETER_NUMBER");
        const TBoundParams params = Object.SourceParam(QStringLiteral("ObjectName"));
        try {
            OpenCatalogQuery(data,
                             sql.arg(declarations ? QStringLiteral(
                                                        ", pp.RDB$FIELD_SOURCE AS FIELD_SOURCE, f.RDB$SYSTEM_FLAG AS "
                                                        "FIELD_SYSTEM_FLAG, pp.RDB$PARAMETER_MECHANISM AS "
                                                        "PARAMETER_MECHANISM, pp.RDB$RELATION_NAME AS "
                                                        "PARAMETER_RELATION, pp.RDB$FIELD_NAME AS PARAMETER_FIELD, "
                                                        "pp.RDB$DEFAULT_SOURCE AS PARAMETER_DEFAULT, "
                                                        "pp.RDB$NULL_FLAG AS PARAMETER_NOT_NULL, (SELECT "
                                                        "co.RDB$COLLATION_NAME FROM RDB$COLLATIONS co WHERE "
                                                        "co.RDB$CHARACTER_SET_ID = f.RDB$CHARACTER_SET_ID AND "
                                                        "co.RDB$COLLATION_ID = pp.RDB$COLLATION_ID) AS "
                                                        "PARAMETER_COLLATION, (SELECT co.RDB$COLLATION_NAME FROM "
                                                        "RDB$COLLATIONS co WHERE co.RDB$CHARACTER_SET_ID = "
                                                        "f.RDB$CHARACTER_SET_ID AND co.RDB$COLLATION_ID = "
                                                        "f.RDB$COLLATION_ID AND co.RDB$COLLATION_NAME <> "
                                                        "cs.RDB$DEFAULT_COLLATE_NAME) AS TYPE_COLLATION")
                                                  : QString()),
                             params);
        } catch (const std::exception& e) {
            // SQLCODE -206, a column the catalog does not have: Firebird before 2.1 keeps
            // no parameter's domain or column.
            if (!declarations || DatabaseErrorCode(e) != u"-206")
                throw;
            declarations = false;
            OpenCatalogQuery(data, sql.arg(QString()), params);
        }
        data.First();
        if (data.Eof())
            RaiseObjectNotFound(QStringLiteral("PROCEDURE"), Object.SourceDDLName);
        Object.Attribute(QStringLiteral("SYSTEM_FLAG"), FieldText(data, QStringLiteral("RDB$SYSTEM_FLAG")));
        const QString source = Object.IntactText(FieldRawText(data, QStringLiteral("RDB$PROCEDURE_SOURCE")),
                                                 QStringLiteral("RDB$PROCEDURE_SOURCE"));
        QStringList inputs, outputs;
        for (; !data.Eof(); data.Next()) {
            const QString name = FieldText(data, QStringLiteral("RDB$PARAMETER_NAME"));
            if (name.isEmpty())
                break;
            const QString line = QStringLiteral("  ") + Object.QuotedIdentifier(name) + u' ' + parameterType(Object);
            (FieldText(data, QStringLiteral("RDB$PARAMETER_TYPE")) == u"1" ? outputs : inputs) << line;
        }
        QString header = QStringLiteral("CREATE PROCEDURE ") + Object.TargetDDLName + u' ';
        if (!inputs.isEmpty())
            header += QStringLiteral("(\r\n") + inputs.join(QStringLiteral(",\r\n")) + QStringLiteral("\r\n)\r\n");
        else if (!outputs.isEmpty())
            header += QStringLiteral("\r\n");
        if (!outputs.isEmpty())
            header += QStringLiteral("RETURNS (\r\n") + outputs.join(QStringLiteral(",\r\n")) +
                      QStringLiteral("\r\n)\r\n");
        result = header + QStringLiteral("AS\r\n") + source + QStringLiteral("\r\n");
    }
    // The domains the parameters are typed by come first; one of a column the
    // parameter takes the type of comes with that column's table.
    const QString parameterSources =
        QStringLiteral("SELECT pp.RDB$FIELD_SOURCE FROM RDB$PROCEDURE_PARAMETERS pp WHERE pp.RDB$PROCEDURE_NAME = "
                       ":ObjectName AND pp.RDB$RELATION_NAME IS NULL");
    QString domains;
    if (declarations) {
        // A script that makes domains takes no separator (routineScript).
        const QString separator = std::exchange(Object.Separator, QString());
        domains = IBDomainsSection(Object, parameterSources);
        if (domains.isEmpty())
            Object.Separator = separator;
    }
    result = routineScript(Object, QStringLiteral("PROCEDURE"), domains, result);
    if (Object.On(&TDDLOptions::IncludeGrants))
        objectGrants(Object, result, 5, 5);
    return result;
}

// ---- triggers -------------------------------------------------------------------------------

QString IBTriggerDDL(TIBObject& Object)
{
    rtl::TDataSet& data = Object.Dataset;
    QString result;
    {
        const TCloseOnExit closer(data);
        OpenCatalogQuery(data,
                         QStringLiteral("SELECT RDB$TRIGGER_NAME, RDB$TRIGGER_TYPE, RDB$TRIGGER_INACTIVE, "
                                        "RDB$RELATION_NAME, RDB$TRIGGER_SEQUENCE, RDB$TRIGGER_SOURCE, RDB$SYSTEM_FLAG "
                                        "FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = :ObjectName"),
                         Object.SourceParam(QStringLiteral("ObjectName")));
        data.First();
        if (data.Eof())
            RaiseObjectNotFound(QStringLiteral("TRIGGER"), Object.SourceDDLName);
        // A trigger the script could not write as the server holds it has none: a code
        // still a number would make a statement no server takes.
        const QString code = FieldText(data, QStringLiteral("RDB$TRIGGER_TYPE"));
        const QString timing = IBTriggerTypeText(code);
        if (timing == code)
            throw rtl::Exception(QStringLiteral("TRIGGER %1 has an unknown trigger type (%2)")
                                     .arg(Object.SourceDDLName, code.isEmpty() ? QStringLiteral("NULL") : code));
        // A database or DDL trigger is on no table.
        const QString table = FieldText(data, QStringLiteral("RDB$RELATION_NAME"));
        result = QStringLiteral("CREATE TRIGGER ") + Object.TargetDDLName + QStringLiteral("\r\n") +
                 (table.isEmpty() ? QString()
                                  : QStringLiteral("FOR ") + Object.DDLName(QStringLiteral("TABLE"), table) +
                                        QStringLiteral("\r\n"));
        const bool inactive = FieldText(data, QStringLiteral("RDB$TRIGGER_INACTIVE")) == u"1";
        result += inactive ? QStringLiteral("INACTIVE\r\n") : QStringLiteral("ACTIVE\r\n");
        Object.Attribute(QStringLiteral("STATUS"), inactive ? QStringLiteral("INACTIVE") : QStringLiteral("ACTIVE"));
        result += timing + QStringLiteral("\r\n");
        const QString sequence = rtl::TrimLeft(FieldRawText(data, QStringLiteral("RDB$TRIGGER_SEQUENCE")));
        if (!sequence.isEmpty())
            result += QStringLiteral("POSITION ") + sequence + QStringLiteral("\r\n");
        const QString source = rtl::TrimLeft(Object.IntactText(FieldRawText(data, QStringLiteral("RDB$TRIGGER_SOURCE")),
                                                               QStringLiteral("RDB$TRIGGER_SOURCE")));
        if (!source.isEmpty())
            result += (source.toUpper().startsWith(QStringLiteral("AS")) ? QString() : QStringLiteral("AS\r\n")) +
                      source;
        Object.Attribute(QStringLiteral("TRIGGER_TYPE"), timing);
        Object.Attribute(QStringLiteral("TRIGGER_SEQUENCE"), sequence);
        Object.Attribute(QStringLiteral("SYSTEM_FLAG"), FieldText(data, QStringLiteral("RDB$SYSTEM_FLAG")));
    }
    // No trigger's script makes domains.
    result = routineScript(Object, QStringLiteral("TRIGGER"), QString(), result);
    if (Object.On(&TDDLOptions::IncludeGrants))
        objectGrants(Object, result, std::nullopt, 2);
    return result;
}
