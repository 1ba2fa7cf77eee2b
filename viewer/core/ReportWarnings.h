#pragma once
// The lines of the report warnings that come before a preview: the window lists them,
// an unattended run writes them to standard error. The warnings are the report model's
// descriptors, any record with WarningType, ComponentName, PropertyName and ProblemName.

#include <QString>
#include <QStringList>

// The line of one warning; empty for a kind that has none.
QString ReportWarningLine(int WarningType, const QString& ComponentName, const QString& PropertyName,
                          const QString& ProblemName);

// The lines of the warnings in order, each line once, empty lines left out.
template <class TWarningDescrs>
QStringList ReportWarningLines(const TWarningDescrs& Warnings)
{
    QStringList Lines;
    for (const auto& Warning : Warnings) {
        const QString Line =
            ReportWarningLine(Warning.WarningType, Warning.ComponentName, Warning.PropertyName, Warning.ProblemName);
        if (!Line.isEmpty() && !Lines.contains(Line))
            Lines << Line;
    }
    return Lines;
}
