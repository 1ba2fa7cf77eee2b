#pragma once
// What the name routines of the server families share: recognising and removing the
// quotes that EncloseIdentifier (xrIdentifierQuoting) writes, the character sets of
// unquoted names, and the walk that splits a dotted name into its parts. Every family
// encloses its names through EncloseIdentifier, which doubles a closing quote inside.

#include "xrcommon/xrTypes.h"

#include <QString>
#include <QStringList>

// The text begins with Open and ends with Close, and every Close between them is
// doubled: a name as EncloseIdentifier encloses it.
bool IsEnclosedName(const QString& Text, QChar Open, QChar Close);
// Such a text without its quotes, the doubled Close inside made single again; any
// other text unchanged.
QString UnencloseName(const QString& Text, QChar Open, QChar Close);

// The character sets of unquoted names: ASCII letters, digits, "_" and the extra
// characters given.
bool IsNameChar(QChar Ch, QStringView Extra);
bool HasCharOutside(const QString& Text, QStringView Extra);
bool StartsWithDigit(const QString& Text);

// A name that can stand unquoted, for generated constraint and index names: Prefix and
// the folded name when the name begins with a digit, differs from its folded form or is
// a reserved word of ReservedIn; then every character outside the set becomes "_".
using TNameFold = QString (*)(const QString&);
QString MakeSafeName(const QString& Name, QChar Prefix, TNameFold Fold, TDBDrv ReservedIn, QStringView Extra);

// Object, owner (schema) and database, each quoted by Quote, joined by "." in DDL order;
// empty owner and database parts are left out.
using TPartQuote = QString (*)(const QString&);
QString JoinNameParts(const QString& Object, const QString& Owner, const QString& Database, TPartQuote Quote);

// Splits a dotted name with the SQL scanner of Drv (comments dropped, the blanks
// before each token kept), so that a dot inside quotes or brackets does not split.
// The tokens are walked from the last: a "." hands the text collected since the
// previous one to the first of the MaxParts parts that is still empty; the
// collection restarts unless that was the last part. What is left at the end goes to
// the first empty part. Parts[0] is the object, Parts[1] its owner or schema, Parts[2]
// the database; text before further dots is dropped.
QStringList SplitNameParts(const QString& Name, TDBDrv Drv, int MaxParts);
