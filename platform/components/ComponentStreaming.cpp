/*
 * Turns a live component into a TStreamObject tree and back, with the class's property
 * declarations deciding how each value is fetched, checked and set. Writing goes from
 * toStreamObject through writeProperties and writeProperty, which flatten nested objects into
 * dotted names and skip values that need not be stored. Reading goes from readComponent to
 * setProperty, which walks a dotted name to its target and converts the value there. Both
 * directions must agree on names and value types. Loaded runs only after the whole tree has been
 * read, and a failed read deletes the component it created.
 */
#include "platform/components/ComponentStreaming.h"

#include "platform/components/Classes.h"
#include "platform/rtl/Colors.h"
#include "platform/components/ObjectBinaryForm.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlScopeGuard.h"
#include "platform/rtl/rtlStreams.h"
#include "platform/rtl/rtlStringList.h"

#include <limits>

namespace rtl {

namespace {

// ---- writing ----

TStreamValue ordinalValue(const TPropInfo& p, qint64 v)
{
    TStreamValue out;
    switch (p.Kind) {
    case TPropKind::Boolean:
        out.Type = v ? vaTrue : vaFalse;
        return out;
    case TPropKind::Enumeration:
        // An ordinal without a name, such as 5 in an enumeration of three names, leaves the switch
        // and is streamed as a plain integer.
        if (v >= 0 && v < p.EnumNames.size()) {
            out.Type = vaIdent;
            out.Text = p.EnumNames[static_cast<int>(v)];
            return out;
        }
        break;
    case TPropKind::Set:
        out.Type = vaSet;
        // Bit i stands for name i, so the value 5 streams names 0 and 2. The bound of 64 keeps the
        // shift inside the qint64 mask.
        for (int i = 0; i < p.EnumNames.size() && i < 64; ++i)
            if (v & (qint64(1) << i))
                out.Names << p.EnumNames[i];
        return out;
    case TPropKind::UInt32:
        // The platform streams a 32-bit unsigned value through its signed ordinal.
        return TStreamValue::Int(static_cast<qint32>(static_cast<quint32>(v)));
    case TPropKind::Color: {
        QString ident;
        if (ColorToIdent(static_cast<TColor>(v), ident)) {
            out.Type = vaIdent;
            out.Text = ident;
            return out;
        }
        return TStreamValue::Int(static_cast<qint32>(v));
    }
    default:
        break;
    }
    return TStreamValue::Int(v);
}

void writeProperties(TPersistent& instance, const QString& prefix, std::vector<TStreamProperty>& out, int depth);

// Adds one entry for a simple property, or a run of entries for a nested object. Properties that
// are not stored, equal their declared default, or hold a zero float or empty text, bytes or lines
// add nothing, so on reading the instance keeps the value it already has.
void writeProperty(TPersistent& instance, const TPropInfo& p, const QString& prefix,
                   std::vector<TStreamProperty>& out, int depth)
{
    if (!p.IsStored(instance))
        return;
    const QString name = prefix + p.Name;
    TStreamValue v;
    if (IsOrdinalKind(p.Kind)) {
        const qint64 ord = p.GetOrd(instance);
        if (p.Default && ord == *p.Default)
            return;
        v = ordinalValue(p, ord);
    } else if (IsFloatKind(p.Kind)) {
        v.Float = p.GetFloat(instance);
        if (v.Float == 0)
            return;
        v.Type = p.Kind == TPropKind::Single ? vaSingle
                 : p.Kind == TPropKind::Currency ? vaCurrency
                 : p.Kind == TPropKind::DateTime ? vaDate
                                                 : vaExtended;
    } else {
        switch (p.Kind) {
        case TPropKind::String: {
            const QString s = p.GetString(instance);
            if (s.isEmpty())
                return;
            v = TStreamValue::Str(s);
            break;
        }
        case TPropKind::Binary:
            v.Bytes = p.GetBytes(instance);
            if (v.Bytes.isEmpty())
                return;
            v.Type = vaBinary;
            break;
        case TPropKind::Strings: {
            TStringList* list = p.GetStrings(instance);
            if (!list || list->Count() == 0)
                return;
            v.Type = vaList;
            for (int i = 0; i < list->Count(); ++i)
                v.List.push_back(TStreamValue::Str(list->Get(i)));
            // Strings are stored under an added name part: Lines becomes Lines.Strings, which
            // setProperty demands. The entry is pushed here, so the push at the end must not run
            // as well.
            out.push_back({name + QStringLiteral(".Strings"), std::move(v)});
            return;
        }
        case TPropKind::Collection: {
            TCollection* c = p.GetCollection(instance);
            // A collection with no items is still written, and reading it back clears the target's
            // items; only a null one is skipped.
            if (!c)
                return;
            v.Type = vaCollection;
            for (int i = 0; i < c->Count(); ++i) {
                TStreamItem item;
                writeProperties(*c->Items(i), QString(), item.Properties, depth + 1);
                v.Items.push_back(std::move(item));
            }
            break;
        }
        case TPropKind::Object:
            // A nested object has no entry of its own: its properties join the same list under
            // names like Font.Size, one level deeper. The depth bound ends the descent when
            // objects refer back to each other.
            if (TPersistent* sub = p.GetObject(instance); sub && depth < MaxStreamNesting)
                writeProperties(*sub, name + u'.', out, depth + 1);
            return;
        default:
            return;
        }
    }
    out.push_back({name, std::move(v)});
}

void writeProperties(TPersistent& instance, const QString& prefix, std::vector<TStreamProperty>& out, int depth)
{
    for (const TPropInfo& p : instance.ClassInfo().Properties())
        writeProperty(instance, p, prefix, out, depth);
}

// Builds the tree from the parent down. The property depth restarts at 0 for each component, while
// depth here counts levels of children. The const_cast is needed because writeProperties takes a
// non-const instance.
TStreamObject toStreamObject(const TComponent& component, int depth)
{
    TStreamObject o;
    o.ClassName = component.ClassName();
    o.Name = component.Name();
    writeProperties(const_cast<TComponent&>(component), QString(), o.Properties, 0);
    if (depth < MaxStreamNesting)
        component.GetChildren([&](TComponent* child) { o.Children.push_back(toStreamObject(*child, depth + 1)); });
    return o;
}

// ---- reading ----

[[noreturn]] void invalidValue()
{
    throw EReadError(QStringLiteral("Invalid property value"));
}

qint64 integerIn(const TStreamValue& v, qint64 low, qint64 high)
{
    if (!v.IsInteger() || v.Integer < low || v.Integer > high)
        invalidValue();
    return v.Integer;
}

int nameIndex(const QStringList& names, const QString& name)
{
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    invalidValue();
}

// Converts a stream value to the ordinal the setter takes, checking it against the range of the
// declared kind before the setter runs: 300 for a UInt8 throws instead of being cut to 44.
qint64 ordinalOf(const TPropInfo& p, const TStreamValue& v)
{
    constexpr qint64 i32min = std::numeric_limits<qint32>::min(), i32max = std::numeric_limits<qint32>::max();
    switch (p.Kind) {
    case TPropKind::Int8: return integerIn(v, -128, 127);
    case TPropKind::UInt8: return integerIn(v, 0, 255);
    case TPropKind::Int16: return integerIn(v, -32768, 32767);
    case TPropKind::UInt16: return integerIn(v, 0, 65535);
    case TPropKind::Int32: return integerIn(v, i32min, i32max);
    // Accepts both the signed form that ordinalValue writes and a plain unsigned number: -1 and
    // 4294967295 both give 4294967295.
    case TPropKind::UInt32: return static_cast<quint32>(integerIn(v, i32min, 0xFFFFFFFFLL));
    case TPropKind::Int64: return integerIn(v, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
    case TPropKind::Boolean:
        if (v.Type == vaTrue) return 1;
        if (v.Type == vaFalse) return 0;
        invalidValue();
    case TPropKind::Enumeration:
        if (v.Type != vaIdent)
            invalidValue();
        return nameIndex(p.EnumNames, v.Text);
    case TPropKind::Set: {
        if (v.Type != vaSet)
            invalidValue();
        qint64 bits = 0;
        for (const QString& name : v.Names)
            bits |= qint64(1) << nameIndex(p.EnumNames, name);
        return bits;
    }
    case TPropKind::Color:
        if (v.Type == vaIdent) {
            TColor c = 0;
            if (!IdentToColor(v.Text, c))
                invalidValue();
            return c;
        }
        return integerIn(v, i32min, i32max);
    default:
        invalidValue();
    }
}

QString stringOf(const TStreamValue& v)
{
    if (!v.IsString())
        invalidValue();
    return v.Text;
}

void readProperties(TPersistent& instance, const std::vector<TStreamProperty>& props);

// Sets one property from its value; path is the dotted name.
void setProperty(TPersistent& instance, const QString& path, const TStreamValue& v)
{
    // The parts are followed from left to right. For Font.Size the first part moves target to the
    // nested object and the second is set on it; only Object and Strings properties may be
    // followed by another part.
    const QStringList parts = path.split(u'.');
    TPersistent* target = &instance;
    for (int i = 0; i < parts.size(); ++i) {
        const TPropInfo* p = target->ClassInfo().FindProperty(parts[i]);
        if (!p)
            throw EReadError(QStringLiteral("Property %1 does not exist").arg(parts[i]));
        const bool last = i == parts.size() - 1;
        if (p->Kind == TPropKind::Object && !last) {
            target = p->GetObject(*target);
            if (!target)
                throw EReadError(QStringLiteral("Invalid property path"));
            continue;
        }
        if (p->Kind == TPropKind::Strings) {
            // The property must be the last part but one, followed by the literal part Strings, so
            // a plain Lines is refused.
            if (i != parts.size() - 2 || parts[i + 1].compare(QLatin1String("Strings"), Qt::CaseInsensitive) != 0)
                throw EReadError(QStringLiteral("Invalid property path"));
            if (v.Type != vaList)
                invalidValue();
            TStringList* list = p->GetStrings(*target);
            list->Clear();
            for (const TStreamValue& item : v.List)
                list->Add(stringOf(item));
            return;
        }
        if (!last)
            throw EReadError(QStringLiteral("Invalid property path"));
        if (IsOrdinalKind(p->Kind)) {
            p->SetOrd(*target, ordinalOf(*p, v));
        } else if (IsFloatKind(p->Kind)) {
            if (v.IsInteger())
                p->SetFloat(*target, static_cast<double>(v.Integer));
            else if (v.IsFloat())
                p->SetFloat(*target, v.Float);
            else
                invalidValue();
        } else if (p->Kind == TPropKind::String) {
            p->SetString(*target, stringOf(v));
        } else if (p->Kind == TPropKind::Binary) {
            if (v.Type != vaBinary)
                invalidValue();
            p->SetBytes(*target, v.Bytes);
        } else if (p->Kind == TPropKind::Collection) {
            if (v.Type != vaCollection)
                invalidValue();
            TCollection* c = p->GetCollection(*target);
            c->BeginUpdate();
            // The guard pairs EndUpdate with BeginUpdate even when an item's property throws
            // halfway.
            const TScopeGuard endUpdate([c] { c->EndUpdate(); });
            c->Clear();
            for (const TStreamItem& item : v.Items)
                readProperties(*c->Add(), item.Properties);
        } else {
            invalidValue();
        }
        return;
    }
}

void readProperties(TPersistent& instance, const std::vector<TStreamProperty>& props)
{
    for (const TStreamProperty& p : props)
        setProperty(instance, p.Name, p.Value);
}

// Fills instance from o, then handles its children recursively. Each component is marked as
// loading and recorded before its name and properties are set, so that the guard in
// StreamObjectToComponent can reset it after an error.
void readComponent(const TStreamObject& o, TComponent& instance, std::vector<TComponent*>& loaded, int depth)
{
    instance.SetLoading(true);
    loaded.push_back(&instance);
    if (!o.Name.isEmpty() && o.Name != instance.Name())
        instance.SetName(o.Name);
    for (const TStreamProperty& p : o.Properties) {
        try {
            setProperty(instance, p.Name, p.Value);
        } catch (Exception& e) {
            // Caught by reference and rethrown with a bare throw, so the exception keeps its type
            // and gains the path, as in "Error reading Button1.Width: Invalid property value".
            // Children are read outside this try, so the parent does not wrap their errors again.
            e.SetMessage(QStringLiteral("Error reading %1%2%3: %4")
                             .arg(instance.Name(), instance.Name().isEmpty() ? QString() : QStringLiteral("."),
                                  p.Name, e.Message()));
            throw;
        }
    }
    for (const TStreamObject& child : o.Children) {
        if (depth >= MaxStreamNesting)
            throw EReadError(QStringLiteral("Invalid stream format"));
        // A child already present under this name is updated in place; otherwise one is created
        // from its class name.
        TComponent* target = instance.FindComponent(child.Name);
        if (!target)
            target = instance.CreateChild(FindClass(child.ClassName));
        readComponent(child, *target, loaded, depth + 1);
    }
}

} // namespace

TStreamObject ComponentToStreamObject(const TComponent& component)
{
    return toStreamObject(component, 0);
}

TComponent* StreamObjectToComponent(const TStreamObject& object, TComponent* instance)
{
    TComponent* created = nullptr;
    if (!instance) {
        const TClassInfo& info = FindClass(object.ClassName);
        TPersistent* made = info.Create(nullptr);
        // A registered class need not be a component; an object of another kind is deleted before
        // the throw.
        created = dynamic_cast<TComponent*>(made);
        if (!created) {
            delete made;
            throw EReadError(QStringLiteral("Invalid stream format"));
        }
        instance = created;
    }
    std::vector<TComponent*> loaded;
    // Runs when the read throws. The loading marks are cleared first because loaded includes
    // created itself, which must still exist then. For an instance passed in, created is null and
    // the delete does nothing, so values set before the error stay.
    TScopeGuard undo([&] {
        for (TComponent* c : loaded)
            c->SetLoading(false);
        delete created;
    });
    readComponent(object, *instance, loaded, 0);
    undo.Dismiss();
    // Loaded is called in reading order, a parent before its children, once the properties of the
    // whole tree have been set.
    for (TComponent* c : loaded)
        c->Loaded();
    return instance;
}

QByteArray ComponentToBinary(const TComponent& component)
{
    return WriteObjectBinary(ComponentToStreamObject(component));
}

TComponent* BinaryToComponent(const QByteArray& data, TComponent* instance)
{
    qint64 pos = 0;
    return StreamObjectToComponent(ReadObjectBinary(data, pos), instance);
}

void WriteComponent(TStream& stream, const TComponent& component)
{
    // The component is encoded in full before anything is written, so an encoding error leaves the
    // stream untouched.
    stream.WriteBytes(ComponentToBinary(component));
}

TComponent* ReadComponent(TStream& stream, TComponent* instance)
{
    return StreamObjectToComponent(ReadObjectBinary(stream), instance);
}

} // namespace rtl
