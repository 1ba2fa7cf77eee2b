// PostgreSQL: the sequences that belong to a table's columns (the sequences its serial
// columns own, and its identities) as the TABLE branch writes them around CREATE TABLE.

#include "dialects/xrUtils_PGSQL_Generator.h"

namespace {

// The value a sequence of the source gives next (empty where the login may not read
// it), and whether it was used at all.
bool sequenceNextValue(TPGObject& object, const TPGColumnSequence& sequence, QString& next)
{
    PGSetSequenceQuery(object, sequence.Schema, sequence.Name);
    rtl::TDataSet& data = object.Dataset;
    const TCloseOnExit closer(data);
    data.Open();
    data.First();
    if (data.Eof())
        return false;
    next = FieldText(data, QStringLiteral("next_val"));
    return next != FieldText(data, QStringLiteral("start_val"));
}

} // namespace

QString PGSequencePositionLeftOut(const QString& Schema, const QString& Name)
{
    return QStringLiteral("-- Left out: the position of sequence ") + PGQualifiedName(Schema, Name) +
           QStringLiteral(", which this login may not read\r\n");
}

QString PGSequenceComment(const TPGObject& Object, const QString& Schema, const QString& Name)
{
    return QueryFirstValue(
        Object.Dataset,
        QStringLiteral("SELECT pg_catalog.obj_description(c.oid, 'pg_class') FROM pg_catalog.pg_class c JOIN "
                       "pg_catalog.pg_namespace n ON n.oid = c.relnamespace WHERE c.relkind = 'S' AND n.nspname = "
                       ":SchemaName AND c.relname = :ObjectName"),
        {{QStringLiteral("SchemaName"), Schema}, {QStringLiteral("ObjectName"), Name}});
}

QString PGSequenceCommentStatement(const TPGObject& Object, const QString& Schema, const QString& Name,
                                   const QString& Comment)
{
    return PGCommentStatement(PGQualifiedName(Schema, Name), {}, {}, QStringLiteral("SEQUENCE"), Comment,
                              Object.Separator()) +
           QStringLiteral("\r\n");
}

QString PGIdentitySequenceComments(const TPGObject& Object, const QVector<TPGColumnSequence>& Sequences)
{
    QString result;
    for (const TPGColumnSequence& sequence : Sequences)
        if (sequence.Identity)
            if (const QString comment = PGSequenceComment(Object, sequence.Schema, sequence.Name); !comment.isEmpty())
                result += PGSequenceCommentStatement(Object, sequence.Schema, sequence.Name, comment);
    return result;
}

QVector<TPGColumnSequence> PGColumnSequences(TPGObject& Object)
{
    if (Object.ObjectId.isEmpty() || Object.Redshift())
        return {};
    const QString sql = QStringLiteral(
        "SELECT a.attname, sd.deptype, sn.nspname, s.relname FROM pg_catalog.pg_depend sd JOIN pg_catalog.pg_class s "
        "ON (s.oid = sd.objid AND s.relkind = 'S') JOIN pg_catalog.pg_namespace sn ON sn.oid = s.relnamespace JOIN "
        "pg_catalog.pg_attribute a ON (a.attrelid = sd.refobjid AND a.attnum = sd.refobjsubid) WHERE sd.classid = "
        "'pg_catalog.pg_class'::pg_catalog.regclass AND sd.refclassid = 'pg_catalog.pg_class'::pg_catalog.regclass "
        "AND sd.refobjid = :ObjectId AND (sd.deptype = 'i' OR (sd.deptype = 'a' AND EXISTS (SELECT 1 FROM "
        "pg_catalog.pg_attrdef ad JOIN pg_catalog.pg_depend dd ON (dd.classid = "
        "'pg_catalog.pg_attrdef'::pg_catalog.regclass AND dd.objid = ad.oid AND dd.refobjid = s.oid) WHERE "
        "ad.adrelid = a.attrelid AND ad.adnum = a.attnum))) ORDER BY a.attnum");
    return CatalogValueOr(QVector<TPGColumnSequence>(), [&] {
        QVector<TPGColumnSequence> sequences;
        ForEachRow(Object.Dataset, sql, {{QStringLiteral("ObjectId"), Object.ObjectId}},
                   [&](const rtl::TDataSet& data) {
                       sequences.append({FieldRawText(data, 0), FieldRawText(data, 2), FieldRawText(data, 3),
                                         FieldText(data, 1) == u"i"});
                   });
        return sequences;
    });
}

// The sequences that the table's serial columns own, each as the sequence branch writes
// it but created only where it is not there yet (a script of the sequence itself may
// have run before), so that the columns go on with the source's values.
QString PGOwnedSequences(TPGObject& Object, const QVector<TPGColumnSequence>& Sequences)
{
    TDDLOptions options = Object.Request.Options ? *Object.Request.Options : TDDLOptions{};
    options.IncludeDrop = false;
    options.IfExists = true;
    QString result;
    for (const TPGColumnSequence& sequence : Sequences)
        if (!sequence.Identity)
            RunGuardedSection(result, Object.Dataset, {[&] {
                                  QString oid;
                                  PGSetSequenceQuery(Object, sequence.Schema, sequence.Name);
                                  result += PGSequenceDDL(oid, sequence.Schema, sequence.Name, Object.Separator(),
                                                          Object.Dataset, &options, nullptr);
                              }});
    return result;
}

// After CREATE TABLE: each owned sequence belongs to its column again; an identity the
// source has used goes on from the source's next value, and so does the new sequence
// of a serial column in a copy.
QString PGSequencesFollowColumns(TPGObject& Object, const QVector<TPGColumnSequence>& Sequences, bool Owned)
{
    const QString table = Object.QualifiedTarget();
    QString owners, restarts;
    for (const TPGColumnSequence& sequence : Sequences) {
        const QString column = PGQuoteName(sequence.Column, {}, true);
        if (!sequence.Identity && Owned) {
            owners += QStringLiteral("ALTER SEQUENCE ") + PGQualifiedName(sequence.Schema, sequence.Name) +
                      QStringLiteral(" OWNED BY ") + table + u'.' + column + Object.Separator() + QStringLiteral("\r\n");
            continue;
        }
        RunGuardedSection(restarts, Object.Dataset, {[&] {
                              QString next;
                              if (!sequenceNextValue(Object, sequence, next))
                                  return;
                              if (next.isEmpty()) {
                                  restarts += PGSequencePositionLeftOut(sequence.Schema, sequence.Name);
                                  return;
                              }
                              restarts += sequence.Identity
                                              ? QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ALTER COLUMN ") +
                                                    column + QStringLiteral(" RESTART WITH ") + next
                                              : QStringLiteral("SELECT pg_catalog.setval(pg_catalog.pg_get_serial_sequence(") +
                                                    SQLStringLiteral(table, ddPGSQL) + QStringLiteral(", ") +
                                                    SQLStringLiteral(sequence.Column, ddPGSQL) + QStringLiteral("), ") +
                                                    next + QStringLiteral(", false)");
                              restarts += Object.Separator() + QStringLiteral("\r\n");
                          }});
    }
    QString result;
    if (!owners.isEmpty())
        result += PGSectionLine(QStringLiteral("Set sequence owners")) + owners;
    if (!restarts.isEmpty())
        result += PGSectionLine(QStringLiteral("Restart sequences")) + restarts;
    return result;
}
