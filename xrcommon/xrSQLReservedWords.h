#pragma once
// Reserved words per SQL dialect: a word that must be quoted to be used as a name.

#include "xrcommon/xrTypes.h"

#include <QString>
#include <QStringList>

// True when Word (compared in lower case, not trimmed) is a reserved word of the SQL
// dialect of DBDrv; kinds without a dialect of their own use the SQL standard's list.
bool IsSQLReservedWord(const QString& Word, TDBDrv DBDrv);
// The reserved words of the dialect of DBDrv, lower case, sorted.
QStringList SQLReservedWordList(TDBDrv DBDrv);
