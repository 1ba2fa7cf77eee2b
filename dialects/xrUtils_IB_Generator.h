#pragma once
// The working values that the branches of the InterBase and Firebird object DDL
// generator share, and the branches themselves. Internal to the family's units: the
// entry and the generator are declared in xrUtils_IB.h.

#include "dialects/xrDDLScript.h"
#include "dialects/xrDialectQuery.h"
#include "dialects/xrObjectDDL.h"
#include "dialects/xrUtils_IB.h"

#include <QString>
#include <QVector>

// One object being scripted: the request, the member of the family, and what the
// prologue made of them.
struct TIBObject : TDDLObject {
    TIBObject(rtl::TDataSet& ObjectDataset, const TObjectDDLRequest& ObjectRequest, TIBFamily ObjectFamily)
        : TDDLObject(ObjectDataset, ObjectRequest), Family(ObjectFamily)
    {
    }
    TIBFamily Family;
    QString TargetDDLName;  // the target as DDL writes it
    QString SourceDDLName;
    QString Separator;      // ";" taken as empty: the statements end with their own
    TDbEngine Engine = dbtUnknown;

    // "DROP " + word + target + ";" when the options ask for it (between "/* " and " */"
    // with CommentDrop), with its line end; empty otherwise.
    QString DropStatement(const QString& ObjectWord) const;
    // The one parameter of a catalog query, bound to the source name.
    TBoundParams SourceParam(const QString& Name) const;
    // A catalog name as DDL writes it (quotes of its own doubled); a ROLE's or USER's as
    // any identifier.
    QString DDLName(const QString& ObjectType, const QString& Name) const;
    // A column's, role's or user's name as the catalog holds it, in quotes where it
    // needs them (quotes of its own doubled).
    QString QuotedIdentifier(const QString& Name) const;
    // Raises "<TYPE> <name> not found" when the query, its one parameter :ObjectName
    // bound to the source, returns no row; its failure reaches the caller.
    void RequireObject(const QString& SQL) const;
    // A text of the object's catalog row for the script (IBIntactText, naming the
    // source and the field).
    QString IntactText(const QString& Text, const QString& Field) const;
};

// The GRANT statement of the current privilege row (fields RDB$PRIVILEGE,
// RDB$FIELD_NAME, RDB$USER_TYPE, RDB$GRANT_OPTION, RDB$OBJECT_TYPE and, unless Grantee
// is given, RDB$USER) on ObjectName, or on the row's RDB$RELATION_NAME when that is
// empty, each kind of object and grantee named by its word; empty for a letter that
// grants nothing. Raises, naming the grant, for an object or grantee type without words.
QString IBGrantStatement(const TIBObject& Object, const QString& ObjectName, const QString& Grantee = QString());
// The GRANT statements of a privilege query's rows (its one parameter :ObjectName bound
// to the source), as IBGrantStatement writes them; a failing query leaves "/* Cannot
// extract DDL */" after what was written, and a grant without words raises.
void IBGrantRows(const TIBObject& Object, QString& Result, const QString& SQL, const QString& ObjectName,
                 const QString& Grantee = QString());

// The privileges granted on a table or view (parameter :ObjectName).
QString IBRelationPrivilegesQuery();
// The privileges granted on an object of an RDB$OBJECT_TYPE (5 a procedure, 7 an
// exception, 14 a sequence; parameter :ObjectName).
QString IBObjectPrivilegesQuery(int ObjectType);

// An identity column and where its generator stands.
struct TIBIdentityPosition {
    QString TableDDLName;  // the table as the statements write it
    // The table as the catalog holds it, when the column is restarted only where the
    // database running the block has it as an identity; empty for a table the same
    // script has just made.
    QString Table;
    QString Column;        // as the catalog holds it
    qint64 Current = 0;    // GEN_ID(generator, 0)
    qint64 Increment = 1;
};
// A block, between SET TERM lines as isql reads them, that restarts each identity
// column so that it goes on from its source's next value, which a table loaded with
// the source's rows needs: their ids move no generator. Firebird 3 takes RESTART WITH n
// as the value before the next one, Firebird 4 and later as the next value itself, so
// the block asks the engine that runs it which it is. Empty for no columns.
QString IBIdentityRestarts(const TIBObject& Object, const QVector<TIBIdentityPosition>& Positions);

// Firebird: the section that makes each user domain the field sources of an object
// are typed by (FieldSources: a query of them, its one parameter :ObjectName bound to
// the source) where the database running it lacks one, in a block between SET TERM
// lines; empty for none, and for InterBase, whose columns are written as their types.
// A failing query leaves "/* Cannot extract DDL */" after the section's title.
QString IBDomainsSection(TIBObject& Object, const QString& FieldSources);

// The branches by object type.
QString IBTableDDL(TIBObject& Object);
QString IBViewDDL(TIBObject& Object);
QString IBRoleDDL(TIBObject& Object);
QString IBExceptionDDL(TIBObject& Object);
QString IBSequenceDDL(TIBObject& Object);
QString IBProcedureDDL(TIBObject& Object);
QString IBTriggerDDL(TIBObject& Object);
