// Probes of the report's edit commands: a paste into a band or onto the report, the
// reordering of a band's labels, and each property command run, undone and redone.

#include "tools/xrprobe/Probe.h"
#include "tools/xrprobe/xrreport/CalcReport.h"

#include "platform/components/TypInfo.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStringList.h"
#include "xrreport/model/xrBand.h"
#include "xrreport/model/xrLabel.h"
#include "xrreport/model/xrPrintable.h"
#include "xrreport/model/xrReportCommands.h"

#include <functional>
#include <memory>

namespace {

QString namesIn(const rtl::TComponent& parent)
{
    QStringList names;
    for (int i = 0; i < parent.ComponentCount(); ++i)
        names << parent.Components(i)->Name();
    return names.join(u',');
}

} // namespace

// Object text, parent (a band's name, empty for the report), AddToOldParent, UpdateBounds,
// CheckName (0/1), object name, object class name, the names of labels already in the
// parent separated by "|", the parent band's height in pixels (optional). Prints the text
// the object was created from, its name, LeftPix and TopPix.
XRPROBE(TCreateDeleteObjectCommand)
{
    TCalcReport report;
    rtl::TComponent* parent = &report;
    if (!args.text(1).isEmpty()) {
        auto* band = dynamic_cast<TXRBand*>(report.FindReportObject(args.text(1)));
        if (!band)
            throw rtl::Exception(QStringLiteral("No band %1").arg(args.text(1)));
        if (args.has(8))
            band->SetHeightPix(qint32(args.integer(8)));
        parent = band;
    }
    for (const QString& name : args.textOr(7, QString()).split(u'|', Qt::SkipEmptyParts))
        (new TXRLabel(parent))->ChangeName(name);
    const TCreateDeleteOptions options{
        .AddToOldParent = args.boolean(2), .UpdateBounds = args.boolean(3), .CheckName = args.boolean(4)};
    TCreateDeleteObjectCommand command(&report, nullptr, args.text(0), parent, options, args.textOr(5, QString()),
                                       args.textOr(6, QString()));
    command.Execute();
    const auto* object = dynamic_cast<const TXRPrintable*>(command.Object());
    if (!object)
        return QStringList{command.ObjectText()};
    return QStringList{command.ObjectText(), object->Name(), QString::number(object->LeftPix()),
                       QString::number(object->TopPix())};
}

// Number of labels in the data band, the index of the one to move, the new index, undo
// in use (0/1). Prints the labels' names in order after the move, and after Undo.
XRPROBE(SetObjectZOrder)
{
    TCalcReport report;
    TXRBand* band = report.Bands(DataBandIndex);
    const qint64 count = args.integer(0);
    if (count < 1 || count > 1000)
        throw rtl::Exception(QStringLiteral("Between 1 and 1000 labels"));
    for (qint64 i = 0; i < count; ++i)
        new TXRLabel(band);
    const qint64 index = args.integer(1);
    if (index < 0 || index >= count)
        throw rtl::Exception(QStringLiteral("No label %1").arg(index));
    report.FUseUndoRedo = args.boolean(3);
    report.SetObjectZOrder(dynamic_cast<TXRPrintable*>(band->Components(int(index))), int(qBound<qint64>(-1, args.integer(2), count)));
    const QString moved = namesIn(*band);
    report.Undo();
    return QStringList{moved, namesIn(*band)};
}

namespace {

using CommandMaker = std::function<IxrUndoRedoCommandPtr(TXRCustomReport*, rtl::TComponent*)>;

// "ReportOptions", "DataOptions", "PageOptions", or a printed object's class, made in
// the data band.
rtl::TComponent* objectOf(TCalcReport& report, const QString& name)
{
    if (rtl::TComponent* options = report.FindReportObject(name))
        return options;
    rtl::TPersistent* made = rtl::FindClass(name).Create(report.Bands(DataBandIndex));
    if (auto* object = dynamic_cast<TXRPrintable*>(made))
        return object;
    delete made;
    throw rtl::Exception(QStringLiteral("%1 is no printed object").arg(name));
}

QString propertyText(rtl::TComponent& object, const QString& property)
{
    if (property.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0)
        return object.Name();
    const rtl::TPropInfo* info = rtl::FindClass(object.ClassName()).FindPublicProperty(property);
    if (!info)
        return QString();
    if (info->Kind == rtl::TPropKind::String)
        return info->GetString(object);
    if (info->Kind == rtl::TPropKind::Strings)
        return info->GetStrings(object)->Text();
    if (rtl::IsFloatKind(info->Kind))
        return probe::formatNumber(info->GetFloat(object));
    return QString::number(info->GetOrd(object));
}

// Object, then the command's arguments. Prints the property after Execute, Undo and
// Redo, then the command's text.
probe::Value runCommand(const probe::Args& args, const QString& property, const CommandMaker& make)
{
    TCalcReport report;
    rtl::TComponent* object = objectOf(report, args.text(0));
    const IxrUndoRedoCommandPtr command = make(&report, object);
    QStringList seen;
    command->Execute();
    seen << propertyText(*object, property);
    command->Undo();
    seen << propertyText(*object, property);
    command->Redo();
    seen << propertyText(*object, property);
    return seen << command->GetData();
}

template <class Command>
probe::Value runNamedPropertyCommand(const probe::Args& args)
{
    return runCommand(args, args.text(1), [&](TXRCustomReport* report, rtl::TComponent* object) {
        return std::make_shared<Command>(report, object, args.text(1), args.text(2));
    });
}

template <class Command>
probe::Value runOrdinalCommand(const probe::Args& args, const char* property)
{
    return runCommand(args, QString::fromLatin1(property), [&](TXRCustomReport* report, rtl::TComponent* object) {
        return std::make_shared<Command>(report, object, qint32(args.integer(1)));
    });
}

} // namespace

// Object, property, value (the same for the string-list command, its whole text).
XRPROBE(TChangeStringPropertyCommand) { return runNamedPropertyCommand<TChangeStringPropertyCommand>(args); }
XRPROBE(TChangeStringListPropertyCommand) { return runNamedPropertyCommand<TChangeStringListPropertyCommand>(args); }

// Object, property, value.
XRPROBE(TChangeIntegerPropertyCommand)
{
    return runCommand(args, args.text(1), [&](TXRCustomReport* report, rtl::TComponent* object) {
        return std::make_shared<TChangeIntegerPropertyCommand>(report, object, args.text(1),
                                                               qint32(args.integer(2)));
    });
}

XRPROBE(TChangeSinglePropertyCommand)
{
    return runCommand(args, args.text(1), [&](TXRCustomReport* report, rtl::TComponent* object) {
        return std::make_shared<TChangeSinglePropertyCommand>(report, object, args.text(1),
                                                              float(args.number(2)));
    });
}

// Object, property.
XRPROBE(TInvertBooleanPropertyCommand)
{
    return runCommand(args, args.text(1), [&](TXRCustomReport* report, rtl::TComponent* object) {
        return std::make_shared<TInvertBooleanPropertyCommand>(report, object, args.text(1));
    });
}

// Object, new name.
XRPROBE(TChangeNamePropertyCommand)
{
    return runCommand(args, QStringLiteral("Name"), [&](TXRCustomReport* report, rtl::TComponent* object) {
        return std::make_shared<TChangeNamePropertyCommand>(report, object, args.text(1));
    });
}

// Object, the ordinal value.
XRPROBE(TChangeDataSourceTypePropertyCommand)
{
    return runOrdinalCommand<TChangeDataSourceTypePropertyCommand>(args, "DataSourceType");
}
XRPROBE(TChangeDatasetTypePropertyCommand)
{
    return runOrdinalCommand<TChangeDatasetTypePropertyCommand>(args, "DatasetType");
}
XRPROBE(TChangeImageTypePropertyCommand) { return runOrdinalCommand<TChangeImageTypePropertyCommand>(args, "ImageType"); }
XRPROBE(TChangeDuplexModePropertyCommand)
{
    return runOrdinalCommand<TChangeDuplexModePropertyCommand>(args, "DuplexMode");
}
XRPROBE(TChangeReportFormatPropertyCommand)
{
    return runOrdinalCommand<TChangeReportFormatPropertyCommand>(args, "Format");
}
XRPROBE(TChangeCheckboxTypePropertyCommand)
{
    return runOrdinalCommand<TChangeCheckboxTypePropertyCommand>(args, "CheckboxType");
}
