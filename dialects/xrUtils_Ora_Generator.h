#pragma once
// The working values that the branches of the Oracle object DDL generator share, the
// pieces of script they write alike, and the branches themselves. Internal to the
// Oracle units: the entry and the generator are declared in xrUtils_Ora.h.

#include "dialects/xrDDLScript.h"
#include "dialects/xrDialectQuery.h"
#include "dialects/xrObjectDDL.h"
#include "dialects/xrUtils_Ora.h"

#include <QString>
#include <functional>
#include <initializer_list>

// One object being scripted: the request and what the prologue made of it. The
// script grows in Result: a failing query of some types replaces all of it.
struct TOraObject : TDDLObject {
    using TDDLObject::TDDLObject;
    QString Target;        // as the script writes it, with its owner where the options ask
    QString BareTarget;    // without the owner
    QString TargetOwner;   // as the dictionary keeps it
    QString SourceObject;  // as the dictionary keeps it
    QString SourceOwner;
    QString Prefix;        // SYS.DBA_, SYS.ALL_ or SYS.USER_, to which each type adds its view
    QString Separator;     // ";" taken as empty: the statements end with their own
    bool TargetQualified = false;
    QString Result;

    // "-- " + title + CR LF.
    void Section(const QString& Title);
    // The DROP statement of the type and name, with its terminator and line end (the
    // scheduler's drop block ends with its own "END;"); empty unless asked for.
    QString Drop(const QString& Type, const QString& Name) const;
    // The names a query asks about: the source, its owner when there is one, and (with
    // WithTarget) the target that a statement-building query writes into its text.
    TBoundParams Params(bool WithTarget) const;
    // The condition on the owner column: the source owner, else the connected user.
    QString OwnerCondition(const QString& Column) const;
    // A statement-building query's text of the row as a script line.
    QString StatementLine(const rtl::TDataSet& Data) const;
    // Each row's text as a statement line.
    void StatementLines(const QString& SQL, const TBoundParams& QueryParams);
    // A failure that leaves only the guard text and ends the script.
    void FailWhole();
    // A guarded section (RunGuardedSection) of the script.
    void Guarded(std::initializer_list<std::function<void()>> Attempts);
    // A guarded section that writes every row of the query as a statement line.
    void LinesSection(const QString& Title, const QString& SQL);
    void ColumnComments();
    void ObjectGrants();
    void ColumnGrants();
    // Runs the query; without a row, again with the DBA_ view of the type in place of
    // the prefix's.
    void WithDBAFallback(const QString& SQL, const QString& View, const TBoundParams& QueryParams,
                         const std::function<void(const rtl::TDataSet&)>& Row);
};

// A name part as the dictionary keeps it: without its double quotes (a doubled one
// made single), otherwise in upper case.
QString OraNormalizePart(const QString& Part);
// The "." between owner and object: the first one after the first character that does
// not stand inside double quotes; -1 when there is none.
qsizetype OraOwnerDot(const QString& Name);

// The branches by object type.
QString OraTableDDL(TOraObject& Object);
QString OraViewDDL(TOraObject& Object);
QString OraSequenceDDL(TOraObject& Object);
QString OraDatabaseLinkDDL(TOraObject& Object);
QString OraProfileDDL(TOraObject& Object);
// PACKAGE, PACKAGE BODY, PROCEDURE, FUNCTION, JAVA SOURCE, TYPE, TYPE BODY and TRIGGER.
QString OraStoredCodeDDL(TOraObject& Object);
QString OraDirectoryDDL(TOraObject& Object);
QString OraRoleDDL(TOraObject& Object);
QString OraUserDDL(TOraObject& Object);
QString OraDbmsJobDDL(TOraObject& Object);
QString OraSchedulerJobDDL(TOraObject& Object);
