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
