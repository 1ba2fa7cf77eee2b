/*
 * Changes to a report's components are packed as commands whose second run takes back the first,
 * so one Execute serves both undo and redo. A property command swaps its stored value with the
 * current one, and the Boolean one simply flips. CreatePropertyChangeCommand finds the value by
 * trying the caller's assignment and putting the old value back, so the change takes hold only
 * when the returned command is run. The create and delete command alternates between turning an
 * object into text and building it again from that text. Components are reached through shared
 * references looked up on each run, since an object may have been re-created in between.
 */
#include "xrreport/model/xrReportCommands.h"

#include "platform/components/Classes.h"
#include "platform/components/TypInfo.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlScopeGuard.h"
#include "platform/rtl/rtlStringList.h"
#include "xrcommon/xrObjectTextParser.h"
#include "xrreport/model/xrBand.h"
#include "xrreport/model/xrCustomReport.h"
#include "xrreport/model/xrPageOptions.h"
#include "xrreport/model/xrPrintable.h"
#include "xrreport/model/xrReportUtils.h"

#include <utility>

namespace {

// Without a report nothing runs, and nothing re-creates the object either.
TxrObjectReferencePtr ReferenceTo(TXRCustomReport* report, rtl::TComponent* component)
{
    // No component gives an empty pointer, which component() later turns into nullptr.
    if (!component)
        return {};
    if (report)
        return report->ObjectReference(component);
    // A private reference is enough here: Execute stops on the missing report, and the reference
    // only lets GetData still find the component's name.
    return std::make_shared<TxrObjectReference>(TxrObjectReference{component});
}

} // namespace

TxrReportPropertyCommand::TxrReportPropertyCommand(TXRCustomReport* Report, rtl::TComponent* Component,
                                                   QString TypeName, QString PropertyName)
    : FReport(Report),
      FComponent(ReferenceTo(Report, Component)),
      FPropertyName(std::move(PropertyName)),
      typeName_(std::move(TypeName))
{
}

// Null has two sources: no reference was made, or the reference holds no object now. Execute asks
// again on each run, so the pointer must not be cached across runs.
rtl::TComponent* TxrReportPropertyCommand::component() const
{
    return FComponent ? FComponent->Object : nullptr;
}

// Builds a line such as Type=ChangeNameProperty;ComponentName=Label1;PropertyName=Name. The
// ComponentName part is left out when the object is gone.
QString TxrReportPropertyCommand::GetData()
{
    QString data = QStringLiteral("Type=") + typeName_ + u';';
    if (const rtl::TComponent* object = component())
        data += QStringLiteral("ComponentName=") + object->Name() + u';';
    return data + QStringLiteral("PropertyName=") + FPropertyName;
}

// Needs a live component, because component() is dereferenced without a test; each Execute checks
// it first. An unknown name raises EPropertyError before the swap begins, so the report and the
// stored value stay as they were.
const rtl::TPropInfo& TxrReportPropertyCommand::property(bool IncludePublic) const
{
    const rtl::TClassInfo& cls = rtl::FindClass(component()->ClassName());
    const rtl::TPropInfo* info =
        IncludePublic ? cls.FindPublicProperty(FPropertyName) : cls.FindProperty(FPropertyName);
    if (!info)
        throw rtl::EPropertyError(UnknownPropertyMessage.arg(FPropertyName));
    return *info;
}

namespace {

// Reads the current value, writes the stored one while the report is locked (unlocked
// again on every exit), and keeps the value read for the next run.
template <class V, class Get, class Set>
void swapValue(TXRCustomReport* report, V& stored, Get get, Set set)
{
    // With 5 in the property and 8 stored, the first run leaves 8 in the property and 5 stored,
    // and the second run reverses that. The read must come before the write, or the old value
    // would be lost.
    V current = get();
    {
        TReportUpdate lock(report);
        set(stored);
    }
    // Reached only when the write succeeded; if set throws, the command still holds the value it
    // was to write.
    stored = std::move(current);
}

// The caller does the comparison, so one check serves both a single kind and the group of integer
// kinds. It has to run before swapValue reads or writes anything through the wrong accessor.
void requireKind(const rtl::TPropInfo& info, bool matches)
{
    if (!matches)
        throw rtl::EPropertyError(InvalidPropertyTypeMessage.arg(info.Name));
}

// Used by TChangeIntegerPropertyCommand to accept a property and by CreatePropertyChangeCommand to
// choose that command, so a kind added here takes effect in both. Boolean and Enumeration are not
// in the list because they have commands of their own.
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
    rtl::TComponent* const object = component();
    if (!FReport || !object)
        return 0;
    const rtl::TPropInfo& info = property();
    requireKind(info, info.Kind == rtl::TPropKind::String);
    swapValue(
        FReport, FValue, [&] { return info.GetString(*object); },
        [&](const QString& v) { info.SetString(*object, v); });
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
    rtl::TComponent* const object = component();
    if (!FReport || !object)
        return 0;
    swapValue(
        FReport, FValue, [&] { return object->Name(); },
        [&](const QString& v) {
            // Printable objects are renamed through ChangeName and other components through
            // SetName, which is why a name does not go through TChangeStringPropertyCommand.
            if (auto* printable = dynamic_cast<TXRPrintable*>(object))
                printable->ChangeName(v);
            else
                object->SetName(v);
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
    rtl::TComponent* const object = component();
    if (!FReport || !object)
        return 0;
    // The wider lookup matches CreatePropertyChangeCommand, which lets public properties through
    // for integer kinds alone.
    const rtl::TPropInfo& info = property(true);
    requireKind(info, isIntegerKind(info.Kind));
    swapValue(
        FReport, FValue, [&] { return static_cast<qint32>(info.GetOrd(*object)); },
        [&](qint32 v) { info.SetOrd(*object, v); });
    return 0;
}

TChangeSinglePropertyCommand::TChangeSinglePropertyCommand(TXRCustomReport* Report, rtl::TComponent* Component,
                                                           const QString& PropertyName, float Value)
    : TxrReportPropertyCommand(Report, Component, QStringLiteral("ChangeSingleProperty"), PropertyName), FValue(Value)
{
}

qint32 TChangeSinglePropertyCommand::Execute()
{
    rtl::TComponent* const object = component();
    if (!FReport || !object)
        return 0;
    const rtl::TPropInfo& info = property();
    requireKind(info, info.Kind == rtl::TPropKind::Single);
    swapValue(
        FReport, FValue, [&] { return static_cast<float>(info.GetFloat(*object)); },
        [&](float v) { info.SetFloat(*object, v); });
    return 0;
}

// The type name comes from the caller, so commands for different enumerated properties can share
// this Execute and still be told apart in GetData.
TChangeOrdinalPropertyCommand::TChangeOrdinalPropertyCommand(TXRCustomReport* Report, rtl::TComponent* Component,
                                                             const QString& TypeName, const QString& PropertyName,
                                                             qint32 Value)
    : TxrReportPropertyCommand(Report, Component, TypeName, PropertyName), FValue(Value)
{
}

qint32 TChangeOrdinalPropertyCommand::Execute()
{
    rtl::TComponent* const object = component();
    if (!FReport || !object)
        return 0;
    const rtl::TPropInfo& info = property();
    requireKind(info, info.Kind == rtl::TPropKind::Enumeration);
    swapValue(
        FReport, FValue, [&] { return static_cast<qint32>(info.GetOrd(*object)); },
        [&](qint32 v) { info.SetOrd(*object, v); });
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
    rtl::TComponent* const object = component();
    if (!FReport || !object)
        return 0;
    const rtl::TPropInfo& info = property();
    // A property of another kind is passed over quietly here, where the sibling commands raise an
    // error through requireKind.
    if (info.Kind != rtl::TPropKind::Strings)
        return 0;
    rtl::TStringList& list = *info.GetStrings(*object);
    swapValue(
        FReport, FValue, [&] { return list.Text(); }, [&](const QString& v) { list.SetText(v); });
    // The text went straight into the list and not through a setter of the property info, so the
    // report is marked as modified explicitly.
    FReport->SetModified(true);
    return 0;
}

TInvertBooleanPropertyCommand::TInvertBooleanPropertyCommand(TXRCustomReport* Report, rtl::TComponent* Component,
                                                             const QString& PropertyName)
    : TxrReportPropertyCommand(Report, Component, QStringLiteral("InvertBooleanProperty"), PropertyName)
{
}

// No value is stored: each run writes the opposite of what it finds, so two runs restore the
// start. This holds only if the property was not changed by other means in between.
qint32 TInvertBooleanPropertyCommand::Execute()
{
    rtl::TComponent* const object = component();
    if (!FReport || !object)
        return 0;
    const rtl::TPropInfo& info = property();
    requireKind(info, info.Kind == rtl::TPropKind::Boolean);
    const bool current = info.GetOrd(*object) != 0;
    TReportUpdate lock(FReport);
    info.SetOrd(*object, current ? 0 : 1);
    return 0;
}

namespace {

// Runs Assign, reads the value it left, and writes the old value back.
template <class V, class Get, class Set>
V valueAfter(const std::function<void()>& assign, Get get, Set set)
{
    // With 5 in the property and an assignment that sets 8, this returns 8 and leaves 5 behind.
    // The value is read back instead of taken from the caller, so whatever the setter made of it
    // is what the command will write.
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

// An empty result means there is nothing to run. For an unknown or unsupported property Assign was
// not called at all; for an unchanged Boolean or an enumerated property without its own command it
// was called and its value put back.
IxrUndoRedoCommandPtr CreatePropertyChangeCommand(TXRCustomReport* Report, rtl::TComponent* Component,
                                                  const QString& PropertyName, const std::function<void()>& Assign)
{
    const rtl::TClassInfo* cls = Component ? rtl::GetClass(Component->ClassName()) : nullptr;
    const rtl::TPropInfo* info = cls ? cls->FindPublicProperty(PropertyName) : nullptr;
    // Only the integer command reaches public properties.
    if (!info || (info->Public && !isIntegerKind(info->Kind)))
        return {};
    rtl::TComponent& object = *Component;
    // Held over both the trial assignment and the write that takes it back.
    TReportUpdate lock(Report);
    // Must come before the general String branch, which would also match a name and give it a
    // command that bypasses ChangeName.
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
        // The invert command knows no target value, so it may exist only for a real change: made
        // for true set to true, it would write false. The other kinds get a command even when the
        // value is the same.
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

// With an Object the first run deletes it; without one the first run creates it from ObjectText. A
// missing Parent is replaced by the object's owner, and if there is no object either it stays null
// and creation does nothing.
TCreateDeleteObjectCommand::TCreateDeleteObjectCommand(TXRCustomReport* Report, rtl::TComponent* Object,
                                                       const QString& ObjectText, rtl::TComponent* Parent,
                                                       const TCreateDeleteOptions& Options,
                                                       const QString& ObjectName, const QString& ObjectClassName)
    : FReport(Report),
      FClassName(Object ? Object->ClassName() : ObjectClassName),
      FParent(Parent || !Object ? Parent : Object->Owner()),
      FObject(ReferenceTo(Report, Object)),
      FObjectText(ObjectText),
      FAddToOldParent(Options.AddToOldParent),
      FUpdateBounds(Options.UpdateBounds),
      FCheckName(Options.CheckName),
      FObjectName(ObjectName),
      FObjectClassName(ObjectClassName)
{
}

// ComponentName carries the report's name here, not the object's; the object is described by its
// class and parent.
QString TCreateDeleteObjectCommand::GetData()
{
    return QStringLiteral("Type=CreateDeleteObject;ComponentName=") + (FReport ? FReport->Name() : QString()) +
           QStringLiteral(";ClassName=") + FClassName + QStringLiteral(";Parent=") +
           (FParent ? FParent->Name() : QString());
}

qint32 TCreateDeleteObjectCommand::Execute()
{
    if (!FReport)
        return 0;
    TReportUpdate lock(FReport);
    if (rtl::TComponent* object = Object())
        deleteObject(object);
    else
        createObject();
    return 0;
}

// The text is taken before the deletion because it is all that createObject has to work from, and
// taken anew each time so that later edits of the object survive. FObject is kept for
// re-attaching.
void TCreateDeleteObjectCommand::deleteObject(rtl::TComponent* Object)
{
    FObjectText = ComponentToText(*Object);
    FReport->DeleteObject(Object, FParent);
}

// The text is changed only once the object stands, so a text that cannot be read leaves
// the command as it was and no half-read object in the parent.
void TCreateDeleteObjectCommand::createObject()
{
    if (!FParent)
        return;
    TObjectTextBlocks blocks;
    GetObjectTextBlocks(blocks, FObjectText, 0, false);
    const QString className = blocks.isEmpty() ? QString() : blocks.first().ClassName;
    const rtl::TClassInfo& info = rtl::FindClass(className);
    // The name is checked before the new object exists, so the object cannot clash with itself.
    const QString text = FCheckName ? textWithFreeName(className) : FObjectText;

    rtl::TPersistent* made = info.Create(FParent);
    auto* printable = dynamic_cast<TXRPrintable*>(made);
    // Only printable objects that are not bands are accepted. The rejected one is deleted
    // directly, since the guard below needs a printable.
    if (!printable || dynamic_cast<TXRBand*>(made)) {
        delete made;
        throw rtl::EReadError(QStringLiteral("Invalid stream format"));
    }
    // From here until Dismiss, an exception while reading the text or placing the object removes
    // it through the report.
    rtl::TScopeGuard deleteOnFailure([&] { FReport->DeleteObject(printable, FParent); });
    TextToComponent(text, printable);
    if (FUpdateBounds) {
        // The shift by PasteOffset applies only together with FUpdateBounds, and comes before the
        // bounds check so that the shifted position is the one checked.
        if (FAddToOldParent) {
            printable->SetLeftPix(printable->LeftPix() + PasteOffset);
            printable->SetTopPix(printable->TopPix() + PasteOffset);
        }
        holdInsideParent(*printable);
    }
    deleteOnFailure.Dismiss();
    FObjectText = text;
    // These options hold for the first creation only. A later run must bring the object back with
    // the name and place it had when deleted, not shift or rename it again.
    FAddToOldParent = FUpdateBounds = FCheckName = false;
    // An existing reference is pointed at the new object instead of being replaced, so others that
    // share it reach the new object too.
    if (FObject)
        FReport->AttachObjectReference(FObject, printable);
    else
        FObject = FReport->ObjectReference(printable);
}

// Returns the text unchanged when it does not begin with an object header or when its name is
// free. Otherwise only the header is edited: if the unique name were Label7, "object Label1:
// TXRLabel" would become "object Label7: TXRLabel", and "object TXRLabel" would become "object
// Label7:TXRLabel".
QString TCreateDeleteObjectCommand::textWithFreeName(const QString& HeaderClassName) const
{
    TObjectTextTokens tokens;
    GetObjectTextTokens(tokens, FObjectText, {});
    if (tokens.size() < 2 || tokens[0].TokenString.compare(QLatin1String("object"), Qt::CaseInsensitive) != 0)
        return FObjectText;
    const TObjectTextToken& afterKeyword = tokens[1];
    // In a header without a name the second token is the class itself, so the colon in third place
    // decides how that token is read.
    const bool named = tokens.size() > 2 && tokens[2].TokenType != toSymbol && tokens[2].TokenString == u":";
    const QString wanted = FObjectName.isEmpty() && named ? afterKeyword.TokenString : FObjectName;
    if (named && !FReport->FindComponentByName(wanted))
        return FObjectText;

    // The first three characters of the class name are dropped, so TXRLabel gives Label as the
    // base.
    const QString base = (FObjectClassName.isEmpty() ? HeaderClassName : FObjectClassName).mid(3);
    const QString name = GetUniqueObjectName(FReport, 0, base, QString());
    QString text = FObjectText;
    // The header's own name is replaced, never an earlier match inside "object".
    if (named)
        text.replace(afterKeyword.TokenPos, afterKeyword.TokenString.size(), name);
    else
        text.insert(afterKeyword.TokenPos, name + u':');
    return text;
}

namespace {

// An edge wholly before the parent's start or at or beyond its limit is brought back.
qint32 heldInside(qint32 position, qint32 size, qint32 limit)
{
    // With a limit of 100 and a size of 30, position 100 becomes 70 while 99 stays, and -30
    // becomes 0 while -29 stays, so an object partly in view is not moved. A size of 150 at
    // position 100 gives 0, as the result never goes below zero.
    if (position >= limit)
        return qMax(0, limit - size);
    if (position <= -size)
        return 0;
    return position;
}

} // namespace

void TCreateDeleteObjectCommand::holdInsideParent(TXRPrintable& Object) const
{
    const TxrReportPageOptions& page = *FReport->PageOptions();
    const auto* band = dynamic_cast<const TXRPrintable*>(FParent);
    // A parent that is the report or not printable is measured as the whole page. Any other parent
    // limits by its own height and by the page width less both margins: 800 with margins of 40
    // leaves 720.
    const bool onPage = FParent == FReport || !band;
    const qint32 bottom = onPage ? page.FHeightPix : band->HeightPix();
    const qint32 right = onPage ? page.FWidthPix : page.FWidthPix - page.LeftMarginPix() - page.RightMarginPix();
    Object.SetTopPix(heldInside(Object.TopPix(), Object.HeightPix(), bottom));
    Object.SetLeftPix(heldInside(Object.LeftPix(), Object.WidthPix(), right));
}
