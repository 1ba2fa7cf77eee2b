#pragma once
// The example SQLite database for the tests of the report engine: built by sqlite3 from
// the committed script into a private folder, and a report's dataset opened on it by
// the data options themselves.

#include "platform/data/DataSet.h"
#include "support/TestSupport.h"
#include "xrreport/engine/XRReport.h"
#include "xrreport/model/xrDataOptions.h"

#include <QFile>
#include <QTemporaryDir>

namespace enginetest {

// The database file, or empty when sqlite3 could not build it.
inline QString buildExampleDatabase(const QTemporaryDir& dir)
{
    QFile script(tlytest::sourcePath(QStringLiteral("examples/sales.sql")));
    if (!script.open(QIODevice::ReadOnly))
        return QString();
    const QString file = dir.filePath(QStringLiteral("sales.sqlite"));
    int status = -1;
    tlytest::runProgram(QStringLiteral("sqlite3"), {file}, &status, script.readAll());
    return status == 0 && QFile::exists(file) ? file : QString();
}

// The answer of sqlite3 to a statement, one row a line, cells joined by "|".
inline QStringList sqliteRows(const QString& file, const QString& sql)
{
    return tlytest::runProgram(QStringLiteral("sqlite3"), {file, sql}).split(u'\n', Qt::SkipEmptyParts);
}

// Points the report's data options at the database with this query and opens it.
inline bool openExampleQuery(TXRReport& report, const QString& file, const QString& sql, QString& error)
{
    TxrReportDataOptions* options = report.DataOptions();
    TConnectionAttrs attrs;
    attrs.Initialize(dbtFireDAC, ddSQLite, dntFile);
    attrs.SetParamValue(cprDatabase, file);
    options->SetConnectionAttrs(attrs);
    options->SetDatasetType(rdstQuery);
    options->SetDatasetText(sql);
    return options->OpenDataset(error) && options->Dataset();
}

} // namespace enginetest
