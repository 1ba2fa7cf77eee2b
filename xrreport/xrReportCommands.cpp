#include "xrreport/xrReportCommands.h"

#include "platform/components/Classes.h"
#include "platform/components/TypInfo.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStringList.h"
#include "xrreport/xrCustomReport.h"
#include "xrreport/xrPrintable.h"

#include <utility>

TxrReportPropertyCommand::TxrReportPropertyCommand(TXRCustomReport* Report, rtl::TComponent* Component,
                                                   QString TypeName, QString PropertyName)
    : FReport(Report), FComponent(Component), FPropertyName(std::move(PropertyName)), typeName_(std::move(TypeName))
{
}

QString TxrReportPropertyCommand::GetData()
{
    QString data = QStringLiteral("Type=") + typeName_ + u';';
    if (FComponent)
        data += QStringLiteral("ComponentName=") + FComponent->Name() + u';';
    return data + QStringLiteral("PropertyName=") + FPropertyName;
}

const rtl::TPropInfo& TxrReportPropertyCommand::property(bool IncludePublic) const
{
    const rtl::TClassInfo& cls = rtl::FindClass(FComponent->ClassName());
    const rtl::TPropInfo* info =
        IncludePublic ? cls.FindPublicProperty(FPropertyName) : cls.FindProperty(FPropertyName);
    if (!info)
        throw rtl::EPropertyError(QStringLiteral("Unknown property: \"%1\"").arg(FPropertyName));
    return *info;
}

namespace {

// Reads the current value, writes the stored one while the report is locked (unlocked
// again on every exit), and keeps the value read for the next run.
template <class V, class Get, class Set>
void swapValue(TXRCustomReport* report, V& stored, Get get, Set set)
{
    V current = get();
    {
        TReportUpdate lock(report);
        set(stored);
    }
    stored = std::move(current);
}

void requireKind(const rtl::TPropInfo& info, bool matches)
{
    if (!matches)
        throw rtl::EPropertyError(QStringLiteral("Invalid property type: %1").arg(info.Name));
}

bool isIntegerKind(rtl::TPropKind kind)
{
    using rtl::TPropKind;
    switch (kind) {
    case TPropKind::Int8:
    case TPropKind::UInt8:
    case TPropKind::Int16:
    case TPropKind::UInt16:
    case TPropKind::Int32:
    case TPropKind::UInt32:
    case TPropKind::Int64:
    case TPropKind::Color:
        return true;
    default:
        return false;
    }
}

} // namespace

TChangeStringPropertyCommand::TChangeStringPropertyCommand(TXRCustomReport* Report, rtl::TComponent* Component,
                                                           const QString& PropertyName, const QString& Value)
    : TxrReportPropertyCommand(Report, Component, QStringLiteral("ChangeStringProperty"), PropertyName), FValue(Value)
{
}

qint32 TChangeStringPropertyCommand::Execute()
{
    if (!FReport || !FComponent)
        return 0;
    const rtl::TPropInfo& info = property();
    requireKind(info, info.Kind == rtl::TPropKind::String);
    swapValue(
        FReport, FValue, [&] { return info.GetString(*FComponent); },
        [&](const QString& v) { info.SetString(*FComponent, v); });
    return 0;
}

TChangeNamePropertyCommand::TChangeNamePropertyCommand(TXRCustomReport* Report, rtl::TComponent* Component,
                                                       const QString& Value)
    : TxrReportPropertyCommand(Report, Component, QStringLiteral("ChangeNameProperty"), QStringLiteral("Name")),
      FValue(Value)
{
}

qint32 TChangeNamePropertyCommand::Execute()
{
    if (!FReport || !FComponent)
        return 0;
    swapValue(
        FReport, FValue, [&] { return FComponent->Name(); },
        [&](const QString& v) {
            if (auto* printable = dynamic_cast<TXRPrintable*>(FComponent))
                printable->ChangeName(v);
            else
                FComponent->SetName(v);
        });
    return 0;
}

TChangeIntegerPropertyCommand::TChangeIntegerPropertyCommand(TXRCustomReport* Report, rtl::TComponent* Component,
                                                             const QString& PropertyName, qint32 Value)
    : TxrReportPropertyCommand(Report, Component, QStringLiteral("ChangeIntegerProperty"), PropertyName),
      FValue(Value)
{
}

qint32 TChangeIntegerPropertyCommand::Execute()
{
    if (!FReport || !FComponent)
        return 0;
    const rtl::TPropInfo& info = property(true);
    requireKind(info, isIntegerKind(info.Kind));
    swapValue(
        FReport, FValue, [&] { return static_cast<qint32>(info.GetOrd(*FComponent)); },
        [&](qint32 v) { info.SetOrd(*FComponent, v); });
    return 0;
}

TChangeSinglePropertyCommand::TChangeSinglePropertyCommand(TXRCustomReport* Report, rtl::TComponent* Component,
                                                           const QString& PropertyName, float Value)
    : TxrReportPropertyCommand(Report, Component, QStringLiteral("ChangeSingleProperty"), PropertyName), FValue(Value)
{
}

qint32 TChangeSinglePropertyCommand::Execute()
{
    if (!FReport || !FComponent)
        return 0;
    const rtl::TPropInfo& info = property();
    requireKind(info, info.Kind == rtl::TPropKind::Single);
    swapValue(
        FReport, FValue, [&] { return static_cast<float>(info.GetFloat(*FComponent)); },
        [&](float v) { info.SetFloat(*FComponent, v); });
    return 0;
}

TChangeOrdinalPropertyCommand::TChangeOrdinalPropertyCommand(TXRCustomReport* Report, rtl::TComponent* Component,
                                                             const QString& TypeName, const QString& PropertyName,
                                                             qint32 Value)
    : TxrReportPropertyCommand(Report, Component, TypeName, PropertyName), FValue(Value)
{
}

qint32 TChangeOrdinalPropertyCommand::Execute()
{
    if (!FReport || !FComponent)
        return 0;
    const rtl::TPropInfo& info = property();
    requireKind(info, info.Kind == rtl::TPropKind::Enumeration);
    swapValue(
        FReport, FValue, [&] { return static_cast<qint32>(info.GetOrd(*FComponent)); },
        [&](qint32 v) { info.SetOrd(*FComponent, v); });
    return 0;
}

TChangeStringListPropertyCommand::TChangeStringListPropertyCommand(TXRCustomReport* Report,
                                                                   rtl::TComponent* Component,
                                                                   const QString& PropertyName, const QString& Value)
    : TxrReportPropertyCommand(Report, Component, QStringLiteral("ChangeStringListProperty"), PropertyName),
      FValue(Value)
{
}

// The list object is never replaced, so the text is written into it directly; the value
// kept is the one the property's setter made, so nothing needs tidying again.
qint32 TChangeStringListPropertyCommand::Execute()
{
    if (!FReport || !FComponent)
        return 0;
    const rtl::TPropInfo& info = property();
    if (info.Kind != rtl::TPropKind::Strings)
        return 0;
    rtl::TStringList& list = *info.GetStrings(*FComponent);
    swapValue(
        FReport, FValue, [&] { return list.Text(); }, [&](const QString& v) { list.SetText(v); });
    FReport->SetModified(true);
    return 0;
}

TInvertBooleanPropertyCommand::TInvertBooleanPropertyCommand(TXRCustomReport* Report, rtl::TComponent* Component,
                                                             const QString& PropertyName)
    : TxrReportPropertyCommand(Report, Component, QStringLiteral("InvertBooleanProperty"), PropertyName)
{
}

qint32 TInvertBooleanPropertyCommand::Execute()
{
    if (!FReport || !FComponent)
        return 0;
    const rtl::TPropInfo& info = property();
    requireKind(info, info.Kind == rtl::TPropKind::Boolean);
    const bool current = info.GetOrd(*FComponent) != 0;
    TReportUpdate lock(FReport);
    info.SetOrd(*FComponent, current ? 0 : 1);
    return 0;
}

namespace {

// Runs Assign, reads the value it left, and writes the old value back.
template <class V, class Get, class Set>
V valueAfter(const std::function<void()>& assign, Get get, Set set)
{
    const V before = get();
    assign();
    const V after = get();
    set(before);
    return after;
}

// The enumerated properties that have a command of their own.
IxrUndoRedoCommandPtr ordinalCommand(TXRCustomReport* report, rtl::TComponent* component, const QString& property,
                                     qint32 value)
{
    const auto is = [&](const char* name) { return property.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (is("DataSourceType"))
        return std::make_shared<TChangeDataSourceTypePropertyCommand>(report, component, value);
    if (is("DatasetType"))
        return std::make_shared<TChangeDatasetTypePropertyCommand>(report, component, value);
    if (is("ImageType"))
        return std::make_shared<TChangeImageTypePropertyCommand>(report, component, value);
    if (is("DuplexMode"))
        return std::make_shared<TChangeDuplexModePropertyCommand>(report, component, value);
    if (is("Format"))
        return std::make_shared<TChangeReportFormatPropertyCommand>(report, component, value);
    if (is("CheckboxType"))
        return std::make_shared<TChangeCheckboxTypePropertyCommand>(report, component, value);
    return {};
}

} // namespace

IxrUndoRedoCommandPtr CreatePropertyChangeCommand(TXRCustomReport* Report, rtl::TComponent* Component,
                                                  const QString& PropertyName, const std::function<void()>& Assign)
{
    const rtl::TClassInfo* cls = Component ? rtl::GetClass(Component->ClassName()) : nullptr;
    const rtl::TPropInfo* info = cls ? cls->FindPublicProperty(PropertyName) : nullptr;
    // Only the integer command reaches public properties.
    if (!info || (info->Public && !isIntegerKind(info->Kind)))
        return {};
    rtl::TComponent& object = *Component;
    TReportUpdate lock(Report);
    if (info->Kind == rtl::TPropKind::String && info->Name == u"Name") {
        const QString value = valueAfter<QString>(
            Assign, [&] { return object.Name(); }, [&](const QString& v) { object.SetName(v); });
        return std::make_shared<TChangeNamePropertyCommand>(Report, Component, value);
    }
    if (info->Kind == rtl::TPropKind::Strings) {
        rtl::TStringList& list = *info->GetStrings(object);
        const QString value = valueAfter<QString>(
            Assign, [&] { return list.Text(); }, [&](const QString& v) { list.SetText(v); });
        return std::make_shared<TChangeStringListPropertyCommand>(Report, Component, info->Name, value);
    }
    if (info->Kind == rtl::TPropKind::String) {
        const QString value = valueAfter<QString>(
            Assign, [&] { return info->GetString(object); }, [&](const QString& v) { info->SetString(object, v); });
        return std::make_shared<TChangeStringPropertyCommand>(Report, Component, info->Name, value);
    }
    if (info->Kind == rtl::TPropKind::Boolean) {
        const bool before = info->GetOrd(object) != 0;
        const bool after = valueAfter<bool>(
            Assign, [&] { return info->GetOrd(object) != 0; }, [&](bool v) { info->SetOrd(object, v ? 1 : 0); });
        if (after == before)
            return {};
        return std::make_shared<TInvertBooleanPropertyCommand>(Report, Component, info->Name);
    }
    if (isIntegerKind(info->Kind) || info->Kind == rtl::TPropKind::Enumeration) {
        const qint32 value = valueAfter<qint32>(
            Assign, [&] { return static_cast<qint32>(info->GetOrd(object)); },
            [&](qint32 v) { info->SetOrd(object, v); });
        if (info->Kind == rtl::TPropKind::Enumeration)
            return ordinalCommand(Report, Component, info->Name, value);
        return std::make_shared<TChangeIntegerPropertyCommand>(Report, Component, info->Name, value);
    }
    if (info->Kind == rtl::TPropKind::Single) {
        const float value = valueAfter<float>(
            Assign, [&] { return static_cast<float>(info->GetFloat(object)); },
            [&](float v) { info->SetFloat(object, v); });
        return std::make_shared<TChangeSinglePropertyCommand>(Report, Component, info->Name, value);
    }
    return {};
}
