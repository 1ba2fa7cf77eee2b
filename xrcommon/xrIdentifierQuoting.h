#pragma once
// Identifier quoting for a database kind and engine: the pure rule of the metadata
// services, kept here so that the shared types (column lists) and the connection
// layer use the same one.

#include "xrcommon/xrSQLReservedWords.h"
#include "xrcommon/xrTypes.h"

#include <QString>

// Whether a word is reserved in the SQL dialect of a database kind; nullptr counts no
// word as reserved.
using TReservedWordTest = bool (*)(const QString& Word, TDBDrv Drv);

// Whether an InterBase or Firebird name stands bare, the server reading it back as it
// is: an upper-case ASCII letter, then such letters, digits, "_" and "$", and no word
// that IsReservedWord (nullptr: none) calls reserved. Any other name ("ORDER", "A-B",
// "T.X", "1ST", "_X", "ÄPFEL", "Customers") needs double quotes. The one rule of
// the family, for object names and column names alike.
bool IsInterBaseRegularName(const QString& Name, TDBDrv Drv, TReservedWordTest IsReservedWord = &IsSQLReservedWord);

// The name, quoted when the database kind needs it: a reserved word of the kind's
// dialect, a number, a name in the wrong letter case or with other characters than
// letters, digits and "_" (InterBase and Firebird: a name that is no regular one); a
// closing quote inside the name is doubled. A name the caller wrote in the kind's
// quotes already is taken as quoted. Desktop-file kinds are quoted with brackets for
// ADO and double quotes for the other engines; with dbtUnknown the object kind decides
// (GetIdentifierQuoteStyle). A prefix applies only to desktop and BDE kinds and never
// for ADO. The dialect services pass their own IsReservedWord test, which decides for
// them whether a name is to be enclosed.
QString QuoteIdentifier(const QString& Name, const QString& Prefix, const QString& Extension,
                        TDBDrv Drv, TDbEngine Engine, int ObjectKind = 0,
                        TReservedWordTest IsReservedWord = &IsSQLReservedWord);

// A name as a catalog holds it, quoted by QuoteIdentifier's rule where it needs quotes.
// Quotes at its ends are part of the name, never read as enclosing it: the catalog's
// "g" (the quotes its own) is written """g""", not as the name g.
QString QuoteCatalogName(const QString& Name, TDBDrv Drv);

// The name in the identifier quotes of Drv (dbtUnknown's style) whatever it holds, a
// closing quote inside doubled (quotes at its ends too): for callers that have decided
// by their own rules that the name needs them.
QString EncloseIdentifier(const QString& Name, TDBDrv Drv);
