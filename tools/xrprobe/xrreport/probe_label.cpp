// Probes of labels: their record, the reference point of turned text, the bounds that
// AutoSize and AutoStretch ask for, and a record replayed into a picture. Rectangles
// are given and printed as "Left,Top,Right,Bottom"; properties as Name=Value pairs
// separated by "|".

#include "tools/xrprobe/Probe.h"
#include "tools/xrprobe/xrreport/ForeGroundProbe.h"
#include "tools/xrprobe/xrreport/ProbeRects.h"
#include "tools/xrprobe/xrreport/CalcReport.h"

#include "platform/components/TypInfo.h"
#include "platform/graphics/QtCanvas.h"
#include "platform/rtl/rtlExceptions.h"
#include "xrreport/model/xrLabel.h"
#include "xrreport/model/xrLabelDrawing.h"
#include "xrreport/model/xrPageOptions.h"
#include "xrreport/pages/xrRecordReplay.h"
#include "xrreport/model/xrReportOptions.h"

#include <QImage>
#include <memory>

namespace {

// Sets published or public properties from "Name=Value|Name=Value".
void setProperties(rtl::TPersistent& object, const rtl::TClassInfo& info, const QString& pairs)
{
    for (const QString& pair : pairs.split(u'|', Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(u'=');
        const QString name = pair.left(eq), value = eq < 0 ? QString() : pair.mid(eq + 1);
        const rtl::TPropInfo* prop = info.FindPublicProperty(name);
        if (!prop)
            throw rtl::EConvertError(QStringLiteral("no property %1").arg(name));
        if (prop->Kind == rtl::TPropKind::String)
            prop->SetString(object, value);
        else if (prop->Kind == rtl::TPropKind::Boolean)
            prop->SetOrd(object, value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || value == u"1");
        else if (rtl::IsFloatKind(prop->Kind))
            prop->SetFloat(object, value.toDouble());
        else
            prop->SetOrd(object, value.toLongLong());
    }
}

std::unique_ptr<TXRLabel> createLabel(TCalcReport& report, const QString& className)
{
    const rtl::TClassInfo& info = rtl::FindClass(className);
    std::unique_ptr<rtl::TPersistent> object(info.Create(&report));
    auto* label = dynamic_cast<TXRLabel*>(object.get());
    if (!label)
        throw rtl::EConvertError(QStringLiteral("%1 is not a label").arg(className));
    object.release();
    return std::unique_ptr<TXRLabel>(label);
}

void readAs(TCalcReport& report, const QByteArray& bytes, qint32 major)
{
    report.PageStream.WriteBytes(bytes);
    report.PageStream.SetPosition(0);
    report.MakeStatic(QStringLiteral("%1.0.0.0").arg(major));
    report.ReportOptions()->SetEngineVersion(report.EngineVersion());
}

} // namespace

// Class, osWriting, properties: the label record's bytes.
// Class, osReading, record hex, engine major version: Text, FontSize, FontStyle,
// FontCharset, FontName, TextAngle, TextIndent, Align, VertAlign, WordWrap, ForegroundColor.
XRPROBE(DrawForeGround)
{
    {
        TCalcReport probeReport;
        const std::unique_ptr<rtl::TPersistent> object(rtl::FindClass(args.text(0)).Create(&probeReport));
        if (!dynamic_cast<TXRLabel*>(object.get()))
            return PictureForeGround(args);
    }
    TCalcReport report;
    const std::unique_ptr<TXRLabel> label = createLabel(report, args.text(0));
    rtl::TRect r;
    if (args.text(1) == QLatin1String("osWriting")) {
        setProperties(*label, rtl::FindClass(args.text(0)), args.textOr(2, QString()));
        label->SetObjectState(osWriting);
        label->DrawForeGround(nullptr, r);
        return report.PageStream.Data();
    }
    if (args.text(1) != QLatin1String("osReading"))
        throw rtl::EConvertError(QStringLiteral("osWriting or osReading"));
    readAs(report, args.bytes(2), qint32(args.integer(3)));
    label->SetObjectState(osReading);
    label->DrawForeGround(nullptr, r);
    return QStringList{label->Text(),
                       QString::number(label->FontSize()),
                       QString::number(label->FontStyle()),
                       QString::number(label->FontCharset()),
                       label->FontName(),
                       QString::number(label->TextAngle()),
                       QString::number(label->TextIndent()),
                       QString::number(label->Align()),
                       QString::number(label->VertAlign()),
                       label->WordWrap() ? QStringLiteral("True") : QStringLiteral("False"),
                       label->ForegroundColor()};
}

// Angle, Align, text rectangle, height of "I": the reference point x and y.
XRPROBE(RotatedTextPoint)
{
    const QPoint p = RotatedTextPoint(qint32(args.integer(0)), qint32(args.integer(1)), rectOf(args.text(2)),
                                      qint32(args.integer(3)));
    return QStringList{QString::number(p.x()), QString::number(p.y())};
}

// Label properties, text: the rectangle asked for (the label is a free object).
XRPROBE(AdjustBounds)
{
    TCalcReport report;
    TXRLabel label(&report);
    setProperties(label, TXRLabel::StaticClassInfo(), args.text(0));
    QImage image(1, 1, QImage::Format_RGB32);
    rtl::TQtCanvas canvas(&image);
    return rectText(label.AdjustBounds(&canvas, args.textOr(1, QString()), false));
}

// Record code, record hex (from the visible byte on), picture width and height, PNG
// path: the record drawn on a white page as the page replay draws it. Prints the
// recorded rectangle.
XRPROBE(DrawRecordToPng)
{
    TCalcReport report;
    report.PageStream.WriteBytes(args.bytes(1));
    report.PageStream.SetPosition(0);
    report.PageOptions()->FLoadedScreenPixelsPerInchX = ScreenPixelsPerInchX();
    report.PageOptions()->FLoadedScreenPixelsPerInchY = ScreenPixelsPerInchY();
    QImage image(int(args.integer(2)), int(args.integer(3)), QImage::Format_RGB32);
    if (image.isNull())
        throw rtl::EConvertError(QStringLiteral("no picture of that size"));
    image.fill(Qt::white);
    rtl::TQtCanvas canvas(&image);
    canvas.SetBkMode(rtl::TRANSPARENT);
    const rtl::TRect r = ReplayRecord(report, canvas, int(args.integer(0)));
    if (!image.save(args.text(4), "PNG"))
        throw rtl::EConvertError(QStringLiteral("cannot write %1").arg(args.text(4)));
    return rectText(r);
}
