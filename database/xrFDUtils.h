#pragma once
// Engine-neutral helpers for a query beside another dataset, and the SQLite file test.

#include "platform/data/DataSet.h"

#include <memory>

// A new query on the same connection and engine as Dataset; the caller owns it.
std::unique_ptr<rtl::TDataSet> CreateSiblingQuery(const rtl::TDataSet& Dataset);
// Closes Query and sets its SQL text.
void SetQuerySQLText(const QString& SQL, rtl::TDataSet& Query);
// Sets the named parameter to Value as text. FireDAC and IBX raise for an unknown name;
// ADO skips it and first sets a known DataType.
void SetQueryParamValue(rtl::TDataSet& Dataset, const QString& Name, const QString& Value, rtl::TFieldType DataType);
// True when the file starts with the text "sqlite" (after a byte-order mark, any case),
// or is empty and named .db, .sqlite3 or .sqlite. Never raises.
bool IsSQLiteDatabaseFile(const QString& FileName);
