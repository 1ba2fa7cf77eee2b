#pragma once
// A template loaded for the probes of the report engine, its data optionally taken
// from an SQLite file in place of the database it names, and opened.

#include "platform/rtl/rtlExceptions.h"
#include "xrreport/engine/XRReport.h"
#include "xrreport/model/xrDataOptions.h"

#include <memory>

// A warning as "kind|component|property|function|position".
inline QString WarningLine(const TWarningDescr& Warning)
{
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(Warning.WarningType)
        .arg(Warning.ComponentName, Warning.PropertyName, Warning.ProblemName)
        .arg(Warning.ProblemPos);
}

inline std::unique_ptr<TXRReport> LoadProbeTemplate(const QString& TemplatePath, const QString& SQLitePath)
{
    auto report = std::make_unique<TXRReport>();
    report->LoadFromFile(TemplatePath);
    TxrReportDataOptions* data = report->DataOptions();
    if (!SQLitePath.isEmpty()) {
        TConnectionAttrs attrs;
        attrs.Initialize(dbtFireDAC, ddSQLite, dntFile);
        attrs.SetParamValue(cprDatabase, SQLitePath);
        data->SetConnectionAttrs(attrs);
    }
    if (data->DataSourceType() == rdstDB && !SQLitePath.isEmpty()) {
        QString error;
        if (!data->OpenDataset(error))
            throw rtl::EDatabaseError(error);
    } else if (data->DataSourceType() != rdstDB) {
        data->ActivateDataset();
    }
    return report;
}
