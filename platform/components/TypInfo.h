#pragma once
// Published properties: each class declares its streamed properties in order, with
// their kind, accessors, default and stored rule, as the platform's run-time type
// information describes them. A class's list is its ancestor's list with its own
// properties appended; a redeclared property keeps the ancestor's slot.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace rtl {

class TPersistent;
class TComponent;
class TCollection;
class TStringList;

enum class TPropKind {
    Int8, UInt8, Int16, UInt16, Int32, UInt32, Int64,  // integers of each width
    Boolean,
    Enumeration,  // key texts in EnumNames
    Set,          // bit i stands for EnumNames[i]
    Color,        // 0x00BBGGRR, written as clXxx when it has a name
    Single, Double, Extended, Currency, DateTime,
    String,
    Strings,      // a string list, streamed as "<Name>.Strings"
    Collection,
    Binary,       // binary data, streamed as { hex }
    Object        // a sub-object whose properties stream as "<Name>.<Property>"
};

bool IsOrdinalKind(TPropKind kind);
bool IsFloatKind(TPropKind kind);

struct TPropInfo {
    QString Name;
    TPropKind Kind = TPropKind::Int32;
    // Ordinal kinds (integers, Boolean, enumeration, set, colour).
    std::function<qint64(const TPersistent&)> GetOrd;
    std::function<void(TPersistent&, qint64)> SetOrd;
    std::function<double(const TPersistent&)> GetFloat;
    std::function<void(TPersistent&, double)> SetFloat;
    std::function<QString(const TPersistent&)> GetString;
    std::function<void(TPersistent&, const QString&)> SetString;
    std::function<QByteArray(const TPersistent&)> GetBytes;
    std::function<void(TPersistent&, const QByteArray&)> SetBytes;
    // Strings, Collection and Object: the object the property holds (never replaced).
    std::function<TStringList*(TPersistent&)> GetStrings;
    std::function<TCollection*(TPersistent&)> GetCollection;
    std::function<TPersistent*(TPersistent&)> GetObject;
    // An ordinal equal to Default is not written; without one it is always written.
    std::optional<qint64> Default;
    std::function<bool(const TPersistent&)> Stored;  // none: always stored
    QStringList EnumNames;
    // Public, not published: reachable by name (FindPublicProperty) but never streamed,
    // so the component streams, which see Properties() only, neither write nor read it.
    bool Public = false;

    bool IsStored(const TPersistent& instance) const { return !Stored || Stored(instance); }
};

class TClassInfo;
using TComponentFactory = std::function<TPersistent*(TComponent* owner)>;

// One class: its name, its ancestor, its properties in streaming order and, for
// classes that readers may create, a factory.
class TClassInfo {
public:
    TClassInfo(QString name, const TClassInfo* parent, TComponentFactory factory = {});

    const QString& ClassName() const { return name_; }
    const TClassInfo* ClassParent() const { return parent_; }
    bool InheritsFrom(const TClassInfo& other) const;
    // The class's own declarations; a name already published by an ancestor replaces
    // that property in its slot.
    void AddProperty(TPropInfo info);
    const std::vector<TPropInfo>& Properties() const;
    const TPropInfo* FindProperty(const QString& name) const;  // case-insensitive
    // A published property, else a public one of this class or an ancestor.
    const TPropInfo* FindPublicProperty(const QString& name) const;
    TPersistent* Create(TComponent* owner) const;              // nullptr without a factory
    bool CanCreate() const { return static_cast<bool>(factory_); }

private:
    QString name_;
    const TClassInfo* parent_;
    TComponentFactory factory_;
    std::vector<TPropInfo> own_;
    std::vector<TPropInfo> public_;
    mutable std::vector<TPropInfo> all_;
    mutable bool resolved_ = false;
};

// The class registry: names compared without regard to case.
void RegisterClass(const TClassInfo& info);
void UnRegisterClass(const TClassInfo& info);
const TClassInfo* GetClass(const QString& name);   // nullptr when unknown
const TClassInfo& FindClass(const QString& name);  // EClassNotFound "Class %s not found"

// Typed declaration helpers over member functions of T.
template <class T>
class TPropertyDeclarer {
public:
    explicit TPropertyDeclarer(TClassInfo& info) : info_(info) {}

    template <class V>
    TPropertyDeclarer& Ordinal(const QString& name, TPropKind kind, V (T::*get)() const,
                               void (T::*set)(V), std::optional<qint64> def = std::nullopt,
                               QStringList enumNames = {})
    {
        TPropInfo p = base(name, kind);
        p.GetOrd = [get](const TPersistent& o) { return static_cast<qint64>((cast(o).*get)()); };
        p.SetOrd = [set](TPersistent& o, qint64 v) { (cast(o).*set)(static_cast<V>(v)); };
        p.Default = def;
        p.EnumNames = std::move(enumNames);
        return add(std::move(p));
    }
    template <class V>
    TPropertyDeclarer& Float(const QString& name, TPropKind kind, V (T::*get)() const,
                             void (T::*set)(V))
    {
        TPropInfo p = base(name, kind);
        p.GetFloat = [get](const TPersistent& o) { return static_cast<double>((cast(o).*get)()); };
        p.SetFloat = [set](TPersistent& o, double v) { (cast(o).*set)(static_cast<V>(v)); };
        return add(std::move(p));
    }
    // The getter hands out a copy, or (G const QString&) the field itself.
    template <class G>
    TPropertyDeclarer& String(const QString& name, G (T::*get)() const, void (T::*set)(const QString&))
    {
        TPropInfo p = base(name, TPropKind::String);
        p.GetString = [get](const TPersistent& o) { return (cast(o).*get)(); };
        p.SetString = [set](TPersistent& o, const QString& v) { (cast(o).*set)(v); };
        return add(std::move(p));
    }
    TPropertyDeclarer& Binary(const QString& name, QByteArray (T::*get)() const,
                              void (T::*set)(const QByteArray&))
    {
        TPropInfo p = base(name, TPropKind::Binary);
        p.GetBytes = [get](const TPersistent& o) { return (cast(o).*get)(); };
        p.SetBytes = [set](TPersistent& o, const QByteArray& v) { (cast(o).*set)(v); };
        return add(std::move(p));
    }
    TPropertyDeclarer& Strings(const QString& name, TStringList* (T::*get)())
    {
        TPropInfo p = base(name, TPropKind::Strings);
        p.GetStrings = [get](TPersistent& o) { return (cast(o).*get)(); };
        return add(std::move(p));
    }
    template <class C>
    TPropertyDeclarer& Collection(const QString& name, C* (T::*get)())
    {
        TPropInfo p = base(name, TPropKind::Collection);
        p.GetCollection = [get](TPersistent& o) -> TCollection* { return (cast(o).*get)(); };
        return add(std::move(p));
    }
    template <class C>
    TPropertyDeclarer& Object(const QString& name, C* (T::*get)())
    {
        TPropInfo p = base(name, TPropKind::Object);
        p.GetObject = [get](TPersistent& o) -> TPersistent* { return (cast(o).*get)(); };
        return add(std::move(p));
    }
    // A stored predicate for the property declared last.
    TPropertyDeclarer& StoredIf(bool (T::*pred)() const)
    {
        pending_.back().Stored = [pred](const TPersistent& o) { return (cast(o).*pred)(); };
        return *this;
    }
    TPropertyDeclarer& NotStored()
    {
        pending_.back().Stored = [](const TPersistent&) { return false; };
        return *this;
    }
    // Makes the property declared last public: reachable by name, never streamed.
    TPropertyDeclarer& Public()
    {
        pending_.back().Public = true;
        return *this;
    }
    ~TPropertyDeclarer()
    {
        for (TPropInfo& p : pending_)
            info_.AddProperty(std::move(p));
    }

private:
    static const T& cast(const TPersistent& o) { return static_cast<const T&>(o); }
    static T& cast(TPersistent& o) { return static_cast<T&>(o); }
    static TPropInfo base(const QString& name, TPropKind kind)
    {
        TPropInfo p;
        p.Name = name;
        p.Kind = kind;
        return p;
    }
    TPropertyDeclarer& add(TPropInfo p)
    {
        pending_.push_back(std::move(p));
        return *this;
    }

    TClassInfo& info_;
    std::vector<TPropInfo> pending_;
};

} // namespace rtl
