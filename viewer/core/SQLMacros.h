#pragma once
// The values of SQL macros ("<<NAME>>" in a template's SQL): from the command line's
// /querymacro_ options and macro lists in a command-line run, then the system macros,
// then a person asked for the value. A macro's value is pasted into the SQL text: that
// substitution is what macros are for, so only trusted command lines and people give
// them; query parameters (/sqlparam...) are always bound, never pasted.

#include "xrcommon/xrTypes.h"

#include <QString>
#include <QStringList>

// True when a value was found (Value set); false when the person asked refused it (or
// nobody was there to ask), which leaves the macro's token in the SQL as written.
// The command line is the installed host's (none without a host).
bool GetSQLMacroValue(TDBDrv DBDrv, const QString& Name, QString& Value);
// The same with the program's arguments given: the ones the command-line run reads.
bool GetSQLMacroValue(TDBDrv DBDrv, const QString& Name, QString& Value, const QStringList& Arguments,
                      bool CommandLineRun);
