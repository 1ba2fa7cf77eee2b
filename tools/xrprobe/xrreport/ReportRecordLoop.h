#pragma once
// The record loop of a formatting run as the report functions see it, for the probes
// and tests of those functions: record and group numbers, group changes decided by the
// grouping expressions, and the aggregates reset and filled record by record, up to a
// given record. No page is laid out: the page aggregates count like the report's.

#include "platform/rtl/rtlStrUtils.h"
#include "xrcommon/xrDBStats.h"
#include "xrreport/engine/XRReport.h"
#include "xrreport/model/xrDataOptions.h"
#include "xrreport/model/xrReportOptions.h"

#include <array>

// The aggregate functions whose calls the run registers before the first record.
inline const QString RecordLoopAggregateNames = QStringLiteral(
    "dataset_row_count,dataset_row_count_ex,dataset_min,dataset_max,dataset_sum,dataset_avg,dataset_count,"
    "dataset_min_ex,dataset_max_ex,dataset_sum_ex,dataset_avg_ex,dataset_count_ex,");

// Registers the aggregates of the template's expressions and of the extra ones, then
// walks to record RecordNumber (1 for the first) and stays there. False when the data
// has fewer records.
inline bool RunRecordLoopTo(TXRReport& report, qint32 RecordNumber, const QStringList& ExtraExpressions = {})
{
    report.InitCalculator();
    TFunctionDescrs calls;
    report.ListExpressionFunctions(RecordLoopAggregateNames, true, true, calls);
    for (const QString& expression : ExtraExpressions)
        report.Calculator()->ListFunctionParams(expression, RecordLoopAggregateNames, QStringLiteral("Probe"),
                                                QStringLiteral("Expression"), true, true, calls);
    report.PrepareAggregates(calls);
    TXRDBStats* stats = report.DBStats();

    const TxrReportReportOptions* options = report.ReportOptions();
    const std::array<QString, 3> groupings = {rtl::Trim(options->GroupingExpression1()),
                                              rtl::Trim(options->GroupingExpression2()),
                                              rtl::Trim(options->GroupingExpression3())};
    std::array<QString, 3> kept;
    std::array<qint32*, 3> recNos = {&report.FGroup1RecNo, &report.FGroup2RecNo, &report.FGroup3RecNo};
    std::array<qint32*, 3> numbers = {&report.FGroup1Number, &report.FGroup2Number, &report.FGroup3Number};
    for (int level = 0; level < 3; ++level) {
        *recNos[level] = 0;
        *numbers[level] = 0;
    }

    TxrReportDataOptions* data = report.DataOptions();
    data->DatasetFirst();
    for (qint32 record = 1; record <= RecordNumber; ++record) {
        if (record > 1)
            data->DatasetNext();
        report.FRecNo = record;
        if (data->IsDatasetEof())
            return false;
        for (int level = 0; level < 3; ++level)
            ++*recNos[level];
        bool changed = false;
        for (int level = 0; level < 3; ++level) {
            if (groupings[level].isEmpty())
                continue;
            const QString value = report.ExpressionValue(groupings[level], nullptr);
            changed = changed || value != kept[level] || (level == 0 && record == 1);
            if (!changed)
                continue;
            kept[level] = value;
            *recNos[level] = 1;
            ++*numbers[level];
            if (stats)
                stats->ResetAll(level + 1, false);
        }
        if (!stats)
            continue;
        for (int level = 1; level <= 3; ++level)
            stats->FillAll(report.Calculator(), level, false, false);
        stats->FillAll(report.Calculator(), 0, false, false);
        stats->FillAll(report.Calculator(), -1, false, false);
    }
    return true;
}
