// Probes of the objects that record pictures, shapes and check boxes: their records
// written from properties and read back, and a record drawn as a page replay draws it
// into a PNG file. Rectangles are given and printed as "Left,Top,Right,Bottom".

#include "tools/xrprobe/Probe.h"
#include "tools/xrprobe/xrreport/ForeGroundProbe.h"
#include "tools/xrprobe/xrreport/ProbeRects.h"
#include "tools/xrprobe/xrreport/CalcReport.h"

#include "platform/components/TypInfo.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/QtCanvas.h"
#include "platform/rtl/rtlExceptions.h"
#include "xrreport/model/xrCheckboxes.h"
#include "xrreport/model/xrImages.h"
#include "xrreport/model/xrPageOptions.h"
#include "xrreport/model/xrReportOptions.h"

#include <QImage>
#include <memory>

namespace {

QString boolText(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

std::unique_ptr<TXRPrintable> createObject(const QString& className, TCalcReport& report)
{
    const rtl::TClassInfo& info = rtl::FindClass(className);
    auto* object = dynamic_cast<TXRPrintable*>(info.Create(&report));
    if (!object)
        throw rtl::EConvertError(QStringLiteral("%1 is not a printable class").arg(className));
    return std::unique_ptr<TXRPrintable>(object);
}

// Sets a published property from its text: ordinals by number, True/False or
// enumeration name; strings as they stand. "Bitmap" names a picture file.
void setProperty(TXRPrintable& object, const QString& name, const QString& value)
{
    if (name == u"Bitmap") {
        rtl::TPicture picture;
        picture.LoadFromFile(value);
        dynamic_cast<TXRImage&>(object).AssignPicture(&picture.Bitmap());
        return;
    }
    const rtl::TPropInfo* p = object.ClassInfo().FindProperty(name);
    if (!p)
        throw rtl::EConvertError(QStringLiteral("Property %1 does not exist").arg(name));
    if (p->Kind == rtl::TPropKind::String) {
        p->SetString(object, value);
    } else if (rtl::IsOrdinalKind(p->Kind)) {
        qint64 v = 0;
        if (value == u"True" || value == u"False")
            v = value == u"True";
        else if (p->EnumNames.contains(value))
            v = p->EnumNames.indexOf(value);
        else
            v = value.toLongLong();
        p->SetOrd(object, v);
    } else {
        throw rtl::EConvertError(QStringLiteral("Property %1 cannot be set here").arg(name));
    }
}

// A report whose records are read as an engine of the given major version wrote them.
void readAsMajor(TCalcReport& report, qint64 major)
{
    if (major >= 4)
        return;
    report.MakeStatic(QStringLiteral("%1.5.0.0").arg(major));
    report.ReportOptions()->SetEngineVersion(report.EngineVersion());
    report.PageOptions()->FLoadedScreenPixelsPerInchX = 96;
    report.PageOptions()->FLoadedScreenPixelsPerInchY = 96;
}

} // namespace

// Class; osWriting and Name=Value pairs separated by "|" (Rect=l,t,r,b the output
// rectangle): the foreground record's bytes. Class; osReading, hex bytes, engine major
// version: the values read (per class).
probe::Value PictureForeGround(const probe::Args& args)
{
    TCalcReport report;
    std::unique_ptr<TXRPrintable> object = createObject(args.text(0), report);
    if (args.text(1) == u"osWriting") {
        rtl::TRect r(0, 0, 0, 0);
        for (const QString& pair : args.textOr(2, QString()).split(u'|', Qt::SkipEmptyParts)) {
            const QString name = pair.section(u'=', 0, 0), value = pair.section(u'=', 1);
            if (name == u"Rect")
                r = rectOf(value);
            else
                setProperty(*object, name, value);
        }
        object->SetObjectState(osWriting);
        object->DrawForeGround(nullptr, r);
        return report.PageStream.Data();
    }
    if (args.text(1) != u"osReading")
        throw rtl::EConvertError(QStringLiteral("osWriting or osReading"));
    report.PageStream.WriteBytes(args.bytes(2));
    report.PageStream.SetPosition(0);
    readAsMajor(report, args.integer(3));
    object->SetObjectState(osReading);
    rtl::TRect r(0, 0, 0, 0);
    object->DrawForeGround(nullptr, r);
    QStringList values;
    if (auto* image = dynamic_cast<TXRImage*>(object.get())) {
        values << boolText(image->Transparent()) << boolText(image->Center()) << boolText(image->Stretch())
               << boolText(image->AutoSize())
               << QStringLiteral("%1x%2").arg(image->Bitmap().Width()).arg(image->Bitmap().Height());
    } else if (auto* box = dynamic_cast<TXRCheckbox*>(object.get())) {
        values << boolText(box->Transparent()) << boolText(box->Checked()) << box->BackgroundColor();
    } else if (auto* shape = dynamic_cast<TXRShape*>(object.get())) {
        values << rectText(r) << QString::number(shape->PenStyle()) << QString::number(shape->PenWidth())
               << QString::number(shape->PenMode()) << QString::number(shape->BrushStyle())
               << QString::number(shape->Shape()) << QString::number(shape->HyperLinkType()) << shape->HyperLink()
               << shape->BackgroundColor() << shape->LineColor();
    }
    values << QString::number(report.PageStream.Position());
    return values;
}


