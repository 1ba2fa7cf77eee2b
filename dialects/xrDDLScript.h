#pragma once
// The script pieces that the object DDL generators of every server family share: the
// section title lines, the DROP statement written (or commented out) before a CREATE,
// the constraint model, the loop of the index readers, and the guard of a section
// whose catalog queries fail.

#include "database/xrMetadata.h"
#include "dialects/xrDialectQuery.h"
#include "platform/data/DataSet.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <initializer_list>
#include <optional>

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

// Which of a table's indexes an index routine writes.
enum class TIndexSelection { All, PrimaryKey, AllButPrimaryKey, NonUnique };

// The selection an outside caller names by number: 1 the primary key, 2 all but it,
// 3 the non-unique indexes, any other number all of them.
TIndexSelection IndexSelectionOf(qint64 Number);

// The conditions that a family's index list adds for a selection, in its catalog's terms.
struct TIndexSelectionConditions {
    QString PrimaryKey;
    QString AllButPrimaryKey;
    QString NonUnique;
};

// One index as a catalog gives it: what its row of the index list says, and its
// columns in key order.
struct TDDLIndexRows {
    QString Name;          // as the catalog gives it; a row without one is no index
    bool Primary = false;
    bool Unique = false;
    bool Descending = false;
    bool Inactive = false;
    QString Kind;          // the kind the statement names (FULLTEXT, SPATIAL)
    QString Backs;         // the kind of the constraints the index backs; empty for none
    QString TableId;       // the table's id, where index names are unique only within it
    QString Expression;    // an expression index's expression, as recorded
    QString Definition;    // the server's own text of the index
    QString KeyDefinition; // the server's own text of the primary key it backs
    QStringList Columns;   // bare names
    QStringList Keys;      // each key as the statement writes it
};

// What varies between the index readers of the families.
struct TDDLIndexReader {
    // The index list, one row per index in the order written: the query up to the
    // selection's condition, and what follows it (its order).
    QString SQL;
    QString Order;
    TBoundParams Params;
    TIndexSelection Selection = TIndexSelection::All;
    // A catalog without them is asked for all indexes and the rows are selected as read.
    std::optional<TIndexSelectionConditions> Conditions;
    std::function<TDDLIndexRows(const rtl::TDataSet&)> Row;
    // Whether a selected index is written (the indexes that come with a constraint are
    // not); all when not given.
    std::function<bool(const TDDLIndexRows&)> Wanted;
    // Reads one index's columns on the dataset, the list closed by then; not given when
    // the list gives them.
    std::function<void(rtl::TDataSet&, TDDLIndexRows&)> Columns;
    // The index's statements; the name written goes to its record where it is not the
    // catalog's.
    std::function<QStringList(const TDDLIndexRows&, TDBIndexAttr& Record)> Write;
    QString Terminator;       // follows each statement, before its CR LF
    QString ColumnSeparator;  // joins the column names of a record
    bool RecordsOnly = false;
};
// The statements of the wanted indexes, each index's columns read before it is
// written. Records, when given, is emptied and receives each index's record: its
// expression, or else its columns. Errors reach the caller; the dataset is closed on
// every exit.
QString WriteDDLIndexes(rtl::TDataSet& Dataset, const TDDLIndexReader& Reader, TDBIndexAttrs* Records);
// Whether one of the constraints has the name (an index named like it comes with it).
bool NamesConstraint(const TDBConstraintAttrs& Constraints, const QString& Name);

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

// The kinds of constraint the catalogs are asked for, one query each.
enum class TDDLConstraintKind { Primary, Foreign, Check, Unique };
// "p", "f", "c" or "u".
QString DDLConstraintKindLetter(TDDLConstraintKind Kind);

// One constraint as a catalog gives it, for the routines that write constraint
// statements and fill their records.
struct TDDLConstraint {
    QString Name;          // as its record gives it
    QString Kind;          // "p", "f", "c" or "u" ("x" for an exclusion)
    QString Columns;       // as written, joined by ", "; empty for a check
    QString Check;         // a check constraint's body as written
    // The server's own text of the whole body (its definition, a check as the server
    // writes it): written as it stands, in place of the body made from the fields.
    QString Definition;
    QString RefTable;      // a foreign key's referenced table as written
    QString RefTableName;  // the same as its record gives it
    QString RefColumns;    // as written, joined by ", "
    QString DeleteRule;    // as the catalog spells them, "_" for a blank
    QString UpdateRule;
    // The referential actions that are the server's default: not written.
    QStringList DefaultRules{QStringLiteral("RESTRICT")};
    QString Clauses;       // after the body: deferral, the index, a disabled state
    bool Enabled = true;
    QString Deferrable;    // for its record, as the catalog gives them
    QString Deferred;
};
// PRIMARY KEY (...), UNIQUE (...), the check's body, or FOREIGN KEY (...) REFERENCES
// table (...) with ON DELETE and ON UPDATE for rules other than the default ones; the
// clauses after it. The definition when there is one.
QString DDLConstraintBody(const TDDLConstraint& Constraint);
// Its record: name, kind, body, columns, enabled, deferral, and a foreign key's
// references and rules (the default ones included).
TDBConstraintAttr DDLConstraintRecord(const TDDLConstraint& Constraint);

// A constraint read from its catalog rows: what the first row gives, and the bare
// column names of all its rows in the catalog's order.
struct TDDLConstraintRows {
    // A row with the key of the row before adds its columns to that row's constraint;
    // an empty key stands alone.
    QString Key;
    TDDLConstraint Constraint;
    QStringList Columns;
    QStringList RefColumns;
    QString Schema;        // the constraint's schema or owner
    QString RefObject;     // a foreign key's referenced table, bare
    bool SystemNamed = false;  // the server chose its name
};
// The constraints of a catalog query, each row mapped by Row and the rows of one key
// gathered. Errors reach the caller; the dataset is closed on every exit.
QVector<TDDLConstraintRows> ReadConstraintRows(rtl::TDataSet& Dataset, const QString& SQL, const TBoundParams& Params,
                                               const std::function<TDDLConstraintRows(const rtl::TDataSet&)>& Row);

// The bare names, each quoted as the family quotes it, joined by ", ".
QString QuotedNameList(const QStringList& Names, const std::function<QString(const QString&)>& Quote);

// A constraint's statement: inside CREATE TABLE after the indent, else "ALTER TABLE
// table" and "  ADD " on the next line (each line after the indent when IndentAlter
// is set); "CONSTRAINT name" and the indented body on its own line when the name is
// written (QuotedName not empty), else the body.
QString DDLConstraintStatement(const TDDLConstraintSwitches& Switches, const QString& Table,
                               const QString& QuotedName, const QString& Body, bool IndentAlter = false);
// Adds the constraint's statement to the section (ended by Terminator outside CREATE
// TABLE) and its record to Records when given.
void WriteDDLConstraint(QString& Result, const TDDLConstraintSwitches& Switches, const QString& Table,
                        const QString& Terminator, const QString& QuotedName, const TDDLConstraint& Constraint,
                        TDBConstraintAttrs* Records, bool IndentAlter = false);
// The line end that closes the clauses of a CREATE TABLE (none when there are none).
void EndConstraintSection(QString& Result, bool Inline);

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
// succeeded. A failure that reaches the caller (ReachesCaller: the connection's, a
// damaged catalog text) ends the section.
bool RunGuardedSection(QString& Script, rtl::TDataSet& Dataset,
                       std::initializer_list<std::function<void()>> Attempts);
