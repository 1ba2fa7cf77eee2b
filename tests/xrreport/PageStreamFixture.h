#pragma once
// A page stream written through the writer, for the tests of its readers, and the
// python walker that checks a stream by the documented layout.

#include "platform/rtl/rtlStreams.h"
#include "support/GuiTestApplication.h"
#include "support/TestSupport.h"
#include "tools/xrprobe/xrreport/CalcReport.h"
#include "xrreport/model/xrBand.h"
#include "xrreport/pages/xrPageStreamFormat.h"
#include "xrreport/pages/xrStaticReport.h"

#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Two pages of frame-only records (a band, printables of code 100, one hidden), whose
// byte lengths the frame record fixes: 49 bytes for a visible record, 5 for a hidden one.
struct TwoPages {
    TCalcReport report;
    qint64 h = 0;
    QStringList written;

    TwoPages()
    {
        tlytest::ensureGuiApplication();
        HeaderToStream(report, report.PageStream);
        h = report.PageStream.Position();
        TPageStreamWriter writer(report);
        TXRBand& band = *report.Bands(DataBandIndex);
        TXRPrintable inBand(&band);
        TXRPrintable hidden(&band);
        TXRPrintable free(&report);
        writer.OpenPage(1);
        rtl::TRect r(0, 100, 600, 140);
        writer.WriteRecord(band, r);
        r = rtl::TRect(10, 105, 110, 125);
        writer.WriteRecord(inBand, r);
        r = rtl::TRect(120, 105, 220, 125);
        EXPECT_FALSE(writer.WriteRecord(hidden, r, false));
        r = rtl::TRect(300, 500, 400, 520);
        writer.WriteRecord(free, r);
        writer.OpenPage(2);
        r = rtl::TRect(0, 60, 600, 100);
        writer.WriteRecord(band, r);
        writer.Finish();
        const std::unique_ptr<TxrReportCellPositions> positions = writer.CellPositions();
        for (int i = 0; i < positions->Count(); ++i)
            written << itemText(*positions->GetItem(i));
    }
    static QString itemText(const TxrReportCellPosition& p)
    {
        return QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8,%9")
            .arg(p.PageNum()).arg(p.Left()).arg(p.Top()).arg(p.Width()).arg(p.Height())
            .arg(p.ObjectType()).arg(p.BandIndex()).arg(p.ZOrder()).arg(p.StreamPos());
    }
    QStringList expectedItems() const
    {
        return {QStringLiteral("1,0,100,600,40,4,4,1,%1").arg(h + 8),
                QStringLiteral("1,10,105,100,20,100,-1,2,%1").arg(h + 57),
                QStringLiteral("1,300,500,100,20,100,-1,3,%1").arg(h + 111),
                QStringLiteral("2,0,60,600,40,4,4,4,%1").arg(h + 168)};
    }
};

inline QString saveBytes(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    rtl::TMemoryStream(bytes).SaveToFile(path);
    return path;
}

inline QString python()
{
    return QStandardPaths::findExecutable(QStringLiteral("python3"));
}

// The walker's lines, and its exit code.
inline QString walkStream(const QString& path, int* code)
{
    return tlytest::runProgram(python(), {tlytest::sourcePath(QStringLiteral("tests/xrreport/page_stream_walker.py")), path},
                               code)
        .trimmed();
}

