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
#include <optional>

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
    // A routine's argument types as its name gives them ("ov(integer, text)"), for the
    // server to read; none when the name has no list.
    std::optional<QString> SourceArguments;
    int Version = 0;
    int RedshiftVersion = 0;
    TDbEngine Engine = dbtUnknown;
    // The partition the generator writes of its parent table, and its level.
    const TDBTablePartitionAttr* Partition = nullptr;
    int PartitionLevel = 0;
    // Begun once the names are found: the branch reads with every name qualified (not
    // on Redshift, which is read as the login's session reads it).
    std::optional<TPGQualifiedReading> Reading;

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

// "-- " + title + CR LF.
QString PGSectionLine(const QString& Title);
// Text + Separator, unless the text already ends with the separator's first character.
QString PGWithSeparator(const QString& Text, const QString& Separator);
// A comma list as the catalog writes option arrays and settings (name=value items;
// an item in double quotes keeps its commas and blanks and loses the quotes).
QStringList PGSplitOptionItems(const QString& Text);
// An option item's name and value, split at the first "=".
void PGSplitOptionItem(const QString& Item, QString& Name, QString& Value);

// The parameters of a relation's reloptions (the catalog's array text) as a WITH list
// writes them, name='value' joined by ", ", each name after Prefix ("toast." for those
// of a table's TOAST table); a view's check_option goes to CheckOption, when given,
// instead of the list.
QString PGStorageParameters(const QString& Options, const QString& Prefix = {}, QString* CheckOption = nullptr);

// What a table carries beside its columns, constraints and indexes, as the catalog gives
// it. Read on servers 10 and later (not Redshift) for a table found by its oid.
struct TPGTableProperties {
    bool Read = false;
    bool Unlogged = false;
    QString Parameters;       // the WITH list, its TOAST table's included
    QString OfType;           // the composite type the table is of, as written
    QString ReplicaIdentity;  // the catalog's letter
    QString ReplicaIndex;     // the index of the identity "i"
    bool RowSecurity = false;
    bool ForceRowSecurity = false;
};
TPGTableProperties PGTableProperties(TPGObject& Object);
// "\r\nWITH (...)" of the storage parameters; empty without them.
QString PGWithParameters(const TPGTableProperties& Properties);
// After CREATE TABLE: the composite type the table is of (ALTER TABLE ... OF), and its
// columns' storage and compression where they are not their types' defaults.
QString PGTableAfterCreate(TPGObject& Object, const TPGTableProperties& Properties);
// After the indexes: the table's rules with their state, its row-level security and
// policies, and its replica identity. A copy under another name leaves out the rules
// (their text names the source table) and an identity on an index (the copy's index
// has another name), each named in a comment line.
QString PGTableRulesAndSecurity(TPGObject& Object, const TPGTableProperties& Properties);

// Sets on the object's dataset the query of one sequence, by schema and name, that
// PGSequenceDDL reads; its next value is where the sequence goes on, NULL where the
// login may not read the sequence (from server 10 on).
void PGSetSequenceQuery(const TPGObject& Object, const QString& Schema, const QString& Name);
// The comment line of a script that leaves out where a sequence goes on.
QString PGSequencePositionLeftOut(const QString& Schema, const QString& Name);

// A sequence that belongs to a column of the table: one the column owns and takes its
// default from (a serial column), or the column's identity.
struct TPGColumnSequence {
    QString Column;
    QString Schema;
    QString Name;
    bool Identity = false;
};

// A sequence's comment; empty when it has none.
QString PGSequenceComment(const TPGObject& Object, const QString& Schema, const QString& Name);
// COMMENT ON SEQUENCE schema.name with the object's separator and CR LF.
QString PGSequenceCommentStatement(const TPGObject& Object, const QString& Schema, const QString& Name,
                                   const QString& Comment);
// The comments of the identities' sequences among the table's, under their own names:
// like their grants they come with the table, as the sequence's own script may run
// before the table's makes it.
QString PGIdentitySequenceComments(const TPGObject& Object, const QVector<TPGColumnSequence>& Sequences);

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
// The routines' privileges from their access lists (a routine without one has the
// owner's default: EXECUTE for PUBLIC), which every login reads, where the information
// schema lists a login only the grants it gave or got: per grant routine_schema,
// routine_name, identity_args, privilege_type (lower case), grantee (PUBLIC by that
// name) and is_grantable (YES or NO), restricted by Condition (on p, the routine, and
// a, the grant; bound values).
QString PGRoutinePrivilegesQuery(const QString& Condition);

// The oid of the routine the source's name stands for, its argument types read as the
// caller's session reads them; a bare name that overloads share is an error naming
// their signatures.
QString PGRoutineOid(TPGObject& Object);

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
