#pragma once
// Firebird: the InterBase family's routines (xrUtils_IB) with the Firebird policy, and
// the engine version probe that only Firebird has.

#include "platform/data/DataSet.h"

#include <QString>

QString FBMakeSafeName(const QString& Name);
QString FBPrivilegeName(const QString& Letter);
QString FBNormalizeTypeName(const QString& TypeName);
// The server's engine version ("3.0.11"), right-trimmed; empty when no row comes back.
// Errors of the query reach the caller.
QString FBGetEngineVersion(rtl::TDataSet& Dataset);
