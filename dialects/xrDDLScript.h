#pragma once
// The script pieces that the object DDL generators of every server family share: the
// section title lines, the DROP statement written (or commented out) before a CREATE,
// and the guard of a section whose catalog queries fail.

#include "database/xrMetadata.h"
#include "platform/data/DataSet.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>

// Whether the switch is on in options that may be absent.
inline bool DDLOptionOn(const TDDLOptions* Options, bool TDDLOptions::*Switch)
{
    return Options && Options->*Switch;
}

// "-- " + title in the Oracle, SQL Server, MySQL and PostgreSQL scripts, "/* " + title +
// " */" in the InterBase and Firebird ones; each line ends with CR LF.
enum class TDDLCommentStyle { Line, Block };
QString DDLSectionLine(const QString& Title, TDDLCommentStyle Style);

// A DROP statement as the script writes it, with its line end: commented out when
// CommentOut is on, between "/* " and " */" when it spans lines (or AlwaysBlock is
// set, as InterBase and Firebird write it), else after "-- ".
QString DDLDropText(const QString& Statement, bool CommentOut, bool AlwaysBlock = false);

// The column block of a CREATE TABLE: each line as given ("  " + quoted name + " " +
// type text), "," after all but the last, CR LF after every one; empty for no lines.
QString JoinColumnBlock(const QStringList& Lines);

// Adds a constraint's statement to the script, the column lists put in place of the
// first "%List1" and "%List2" of statement and body (each list only when given): after
// ",\r\n" when the constraints stand inside a CREATE TABLE and the script holds one
// already. The statement is emptied.
void AppendConstraintStatement(QString& Script, QString& Statement, QString& Body, const QString* List1,
                               const QString* List2, bool Inline);

// Which of a table's indexes an index routine writes.
enum class TIndexSelection { All, PrimaryKey, AllButPrimaryKey, NonUnique };

// The selection an outside caller names by number: 1 the primary key, 2 all but it,
// 3 the non-unique indexes, any other number all of them.
TIndexSelection IndexSelectionOf(qint64 Number);

// What the constraint routines of MySQL, InterBase and Firebird are asked to write.
struct TDDLConstraintSwitches {
    // Begins each constraint inside CREATE TABLE, and a body after its CONSTRAINT line.
    QString Indent;
    // Written after each statement (after its ";" where the dialect writes one).
    QString Separator;
    bool PrimaryKey = false;
    bool ForeignKeys = false;
    bool Unique = false;
    bool Check = false;
    // Clauses for the inside of CREATE TABLE instead of ALTER TABLE statements.
    bool Inline = false;
};

// One constraint as a catalog gives it, for the routines that write constraint
// statements and fill their records.
struct TDDLConstraint {
    QString Name;          // the catalog's
    QString Kind;          // "p", "f", "c" or "u"
    QString Columns;       // as written, joined by ", "; empty for a check
    QString Check;         // a check constraint's body as written
    QString RefTable;      // a foreign key's referenced table as written
    QString RefTableName;  // the same as its record gives it
    QString RefColumns;    // as written, joined by ", "
    QString DeleteRule;    // as the catalog spells them
    QString UpdateRule;
};
// PRIMARY KEY (...), UNIQUE (...), the check's body, or FOREIGN KEY (...) REFERENCES
// table (...) with ON DELETE and ON UPDATE for rules other than RESTRICT.
QString DDLConstraintBody(const TDDLConstraint& Constraint);
// Its record: catalog name, kind, body, columns, enabled, and a foreign key's
// references and rules ("RESTRICT" included).
TDBConstraintAttr DDLConstraintRecord(const TDDLConstraint& Constraint);

// A constraint statement added to its section's text: inside CREATE TABLE after ",\r\n"
// (none before the first), else ended by Terminator and CR LF.
void AppendConstraintStatement(QString& Result, const QString& Statement, bool Inline, const QString& Terminator);

// What a section leaves in the script when its last catalog query fails.
QString CannotExtractDDLText();
// Clears the dataset's pending query text after a failed query; never raises.
void ClearPendingQuery(rtl::TDataSet& Dataset);
// Appends "/* Cannot extract DDL */" to the script and clears the pending query.
void AppendCannotExtractDDL(QString& Script, rtl::TDataSet& Dataset);

// Runs a section's attempts in order until one returns without raising; when the last
// one raises too, "/* Cannot extract DDL */" follows what the section wrote, the
// dataset's pending query is cleared, and the script goes on. True when an attempt
// succeeded.
bool RunGuardedSection(QString& Script, rtl::TDataSet& Dataset,
                       std::initializer_list<std::function<void()>> Attempts);
