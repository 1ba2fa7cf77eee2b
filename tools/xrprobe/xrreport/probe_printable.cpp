// Probes of the report model's objects: report options, page-stream strings, the
// frame record and print scripts. Rectangles are given and printed as
// "Left,Top,Right,Bottom".

#include "tools/xrprobe/Probe.h"
#include "tools/xrprobe/xrreport/ProbeRects.h"
#include "tools/xrprobe/xrreport/CalcReport.h"

#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStringList.h"
#include "xrreport/model/xrPageOptions.h"
#include "xrreport/model/xrPageStream.h"
#include "xrreport/model/xrPrintFrame.h"
#include "xrreport/model/xrPrintable.h"
#include "xrreport/model/xrReportOptions.h"

// Name, the variable definition lines separated by "|".
XRPROBE(BeautifyVarName)
{
    TCalcReport report;
    rtl::TStringList lines;
    for (const QString& line : args.textOr(1, QString()).split(u'|', Qt::SkipEmptyParts))
        lines.Add(line);
    report.ReportOptions()->Variables()->Assign(lines);
    return report.ReportOptions()->BeautifyVarName(args.text(0));
}

XRPROBE(WriteStreamString)
{
    rtl::TMemoryStream stream;
    WriteStreamString(stream, args.text(0));
    return stream.Data();
}

// Hex bytes (count and characters), engine major version.
XRPROBE(ReadStreamString)
{
    rtl::TMemoryStream stream(args.bytes(0));
    return ReadPageString(stream, qint32(args.integer(1)));
}

// osWriting, rectangle, Frame, PenStyle, PenWidth, HyperLinkType, HyperLink,
// BackgroundColor, LineColor: the record's bytes.
// osReading, hex bytes, engine major version, loaded pixels per inch: rectangle, Frame,
// PenStyle, PenWidth, HyperLinkType, HyperLink, BackgroundColor, LineColor.
XRPROBE(DrawPrintableFrame)
{
    TCalcReport report;
    TXRPrintable printable(&report);
    if (args.text(0) == QLatin1String("osWriting")) {
        rtl::TRect r = rectOf(args.text(1));
        printable.SetFrame(quint16(args.integer(2)));
        printable.SetPenStyle(qint32(args.integer(3)));
        printable.SetPenWidth(qint32(args.integer(4)));
        printable.SetHyperLinkType(qint32(args.integer(5)));
        printable.SetHyperLink(args.text(6));
        printable.SetBackgroundColor(args.text(7));
        printable.SetLineColor(args.text(8));
        printable.SetObjectState(osWriting);
        DrawPrintableFrame(nullptr, r, printable);
        return report.PageStream.Data();
    }
    if (args.text(0) != QLatin1String("osReading"))
        throw rtl::EConvertError(QStringLiteral("osWriting or osReading"));
    report.PageStream.WriteBytes(args.bytes(1));
    report.PageStream.SetPosition(0);
    report.MakeStatic(QStringLiteral("%1.0.0.0").arg(args.integer(2)));
    report.ReportOptions()->SetEngineVersion(report.EngineVersion());
    report.PageOptions()->FLoadedScreenPixelsPerInchX = qint32(args.integer(3));
    report.PageOptions()->FLoadedScreenPixelsPerInchY = qint32(args.integer(3));
    printable.SetObjectState(osReading);
    rtl::TRect r;
    DrawPrintableFrame(nullptr, r, printable);
    return QStringList{rectText(r),
                       QString::number(printable.Frame()),
                       QString::number(printable.PenStyle()),
                       QString::number(printable.PenWidth()),
                       QString::number(printable.HyperLinkType()),
                       printable.HyperLink(),
                       printable.BackgroundColor(),
                       printable.LineColor()};
}

// Script, rectangle, visible: the rectangle and the visible flag after the script.
XRPROBE(OnPrintEvent)
{
    TCalcReport report;
    TXRPrintable printable(&report);
    printable.SetOnPrint(args.text(0));
    rtl::TRect r = rectOf(args.text(1));
    bool visible = args.boolean(2);
    printable.OnPrintEvent(r, visible);
    return QStringList{rectText(r), visible ? QStringLiteral("True") : QStringLiteral("False")};
}
