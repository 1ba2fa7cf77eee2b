#pragma once
// Page-stream records written by hand for the record tests, and a report that reads
// them as an older engine recorded them.

#include "tools/xrprobe/xrreport/CalcReport.h"
#include "xrreport/model/xrPageOptions.h"
#include "xrreport/model/xrReportOptions.h"

#include <QByteArray>
#include <QtEndian>
#include <initializer_list>

inline QByteArray le32(std::initializer_list<qint32> values)
{
    QByteArray out;
    for (qint32 v : values) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    }
    return out;
}

// A report whose records are read as recorded by an engine of the given major
// version at the given pixels per inch.
inline void makeStatic(TCalcReport& report, int major, int perInch = 96)
{
    report.MakeStatic(QStringLiteral("%1.5.0.0").arg(major));
    report.ReportOptions()->SetEngineVersion(report.EngineVersion());
    report.PageOptions()->FLoadedScreenPixelsPerInchX = perInch;
    report.PageOptions()->FLoadedScreenPixelsPerInchY = perInch;
}

// The report's page stream holds exactly these bytes, read from the start.
inline void replaceStream(TCalcReport& report, const QByteArray& bytes)
{
    report.PageStream.Clear();
    report.PageStream.WriteBytes(bytes);
    report.PageStream.SetPosition(0);
}
