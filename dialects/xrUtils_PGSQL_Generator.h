#pragma once
// The working values that the branches of the PostgreSQL object DDL generator share,
// and the branches themselves. Internal to the PostgreSQL unit: the entry and the
// generator are declared in xrUtils_PGSQL.h.

#include "dialects/xrDDLScript.h"
#include "dialects/xrDialectQuery.h"
#include "dialects/xrObjectDDL.h"
#include "dialects/xrUtils_PGSQL.h"
#include "platform/rtl/rtlStringList.h"

#include <QString>
#include <QVector>

// One object being scripted: the request as the caller gave it and what the prologue
// made of it. Names held here are bare (no enclosing quotes): they are bound into
// catalog queries as they stand and quoted when written into the script.
struct TPGObject : TDDLObject {
    TPGObject(rtl::TDataSet& ObjectDataset, const TObjectDDLRequest& ObjectRequest)
        : TDDLObject(ObjectDataset, ObjectRequest), ObjectId(ObjectRequest.ObjectId)
    {
    }
    // The oid as text: the request's, else found by the object's first query.
    QString ObjectId;
    QString TargetObject;
    QString TargetSchema;
    QString SourceObject;
    QString SourceSchema;
    // A trigger's table, bare, when its name is given as "trigger ON table"; the
    // schema is then the table's.
    QString SourceTable;
    int Version = 0;
    int RedshiftVersion = 0;
    TDbEngine Engine = dbtUnknown;
    // The partition the generator writes of its parent table, and its level.
    const TDBTablePartitionAttr* Partition = nullptr;
    int PartitionLevel = 0;

    bool Redshift() const { return RedshiftVersion >= 1; }
    bool PartitionMode() const { return Partition && !Partition->ObjName.isEmpty(); }
    const QString& Separator() const { return Request.Separator; }
    // The kind whose privilege letters apply: Redshift's when the server is Redshift.
    TDBDrv PrivilegeKind() const { return Redshift() ? ddRedshift : Request.Drv; }
    // The target (or source) written as schema.object, each part quoted where needed.
    QString QualifiedTarget() const;
    QString QualifiedSource() const;
};

// The script of a partition of a table the generator writes: its own request, as the
// partition is named in the script, and the partition as the catalog gives it.
QString PGGeneratePartitionDDL(rtl::TDataSet& Dataset, const TObjectDDLRequest& Request,
                               const TDBTablePartitionAttr& Partition, int PartitionLevel);

// schema.object with each part quoted as one name where needed; no schema, no prefix.
QString PGQualifiedName(const QString& Schema, const QString& Object);
// "-- " + title + CR LF.
QString PGSectionLine(const QString& Title);
// Text + Separator, unless the text already ends with the separator's first character.
QString PGWithSeparator(const QString& Text, const QString& Separator);
// A comma list as the catalog writes option arrays and settings (name=value items;
// an item in double quotes keeps its commas and blanks and loses the quotes).
QStringList PGSplitOptionItems(const QString& Text);
// An option item's name and value, split at the first "=".
void PGSplitOptionItem(const QString& Item, QString& Name, QString& Value);

// Sets on the object's dataset the query of one sequence, by schema and name, that
// PGSequenceDDL reads; its next value is where the sequence goes on.
void PGSetSequenceQuery(const TPGObject& Object, const QString& Schema, const QString& Name);

// A sequence that belongs to a column of the table: one the column owns and takes its
// default from (a serial column), or the column's identity.
struct TPGColumnSequence {
    QString Column;
    QString Schema;
    QString Name;
    bool Identity = false;
};

// The sequences of the table's columns, in column order; none without the table's oid
// or on Redshift, and none when the catalog cannot say.
QVector<TPGColumnSequence> PGColumnSequences(TPGObject& Object);
// The sequences that the table's serial columns own, each as the sequence branch writes
// it but created only where it is not there yet, written before CREATE TABLE.
QString PGOwnedSequences(TPGObject& Object, const QVector<TPGColumnSequence>& Sequences);
// After CREATE TABLE: with Owned, each owned sequence belongs to its column again; an
// identity the source has used, and a serial column's new sequence in a copy, go on
// from the source's next value.
QString PGSequencesFollowColumns(TPGObject& Object, const QVector<TPGColumnSequence>& Sequences, bool Owned);

// The grant statements of the object's table and column privileges (or, with
// TablePrivilegesOnly, of a sequence's), each section guarded by itself.
QString PGGetGrants(const TPGObject& Object, bool TablePrivilegesOnly);
// The grants on the identities' sequences among the table's, under their own names,
// after a heading of their own; empty when there are none. They come with the table:
// the sequence's own script may run before the table's makes it.
QString PGIdentitySequenceGrants(const TPGObject& Object, const QVector<TPGColumnSequence>& Sequences);
// The stored privilege queries: the table privileges (relations and sequences) and
// the column privileges, each restricted by TableCondition inside (a condition on cl
// and nc, with bound values) and by OuterCondition on the result (on t.grantee's role
// r, or empty).
QString PGTablePrivilegesQuery(const QString& TableCondition, const QString& OuterCondition);
QString PGColumnPrivilegesQuery(const QString& TableCondition, const QString& OuterCondition);

// The branches by object type.
QString PGTableDDL(TPGObject& Object);
QString PGViewDDL(TPGObject& Object);
QString PGTriggerDDL(TPGObject& Object);
QString PGSequenceObjectDDL(TPGObject& Object);
QString PGRoutineDDL(TPGObject& Object);
QString PGRoleDDL(TPGObject& Object);
QString PGPublicationDDL(TPGObject& Object);
QString PGSubscriptionDDL(TPGObject& Object);
QString PGForeignServerDDL(TPGObject& Object);
QString PGExtensionDDL(TPGObject& Object);
QString PGJobDDL(TPGObject& Object);
