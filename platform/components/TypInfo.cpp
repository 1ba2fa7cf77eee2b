/*
 * Keeps the property lists of streamed classes and the registry that finds a class by name. A
 * TClassInfo stores its own declarations and merges them with its ancestor's list when
 * Properties() is first called, then answers from that cache. AddProperty resets only its own
 * class's cache, so an ancestor must be fully declared before a descendant's list is read. The
 * registry stores pointers, so a registered TClassInfo must outlive its entry.
 */
#include "platform/components/TypInfo.h"

#include "platform/rtl/rtlExceptions.h"

#include <QHash>
#include <algorithm>

namespace rtl {

bool IsOrdinalKind(TPropKind kind)
{
    switch (kind) {
    case TPropKind::Int8: case TPropKind::UInt8: case TPropKind::Int16: case TPropKind::UInt16:
    case TPropKind::Int32: case TPropKind::UInt32: case TPropKind::Int64: case TPropKind::Boolean:
    case TPropKind::Enumeration: case TPropKind::Set: case TPropKind::Color:
        return true;
    default:
        return false;
    }
}

bool IsFloatKind(TPropKind kind)
{
    return kind == TPropKind::Single || kind == TPropKind::Double || kind == TPropKind::Extended ||
           kind == TPropKind::Currency || kind == TPropKind::DateTime;
}

TClassInfo::TClassInfo(QString name, const TClassInfo* parent, TComponentFactory factory)
    : name_(std::move(name)), parent_(parent), factory_(std::move(factory))
{
}

bool TClassInfo::InheritsFrom(const TClassInfo& other) const
{
    for (const TClassInfo* c = this; c; c = c->parent_)
        if (c == &other)
            return true;
    return false;
}

void TClassInfo::AddProperty(TPropInfo info)
{
    // Public properties need no cache reset, since Properties() does not hold them.
    if (info.Public) {
        public_.push_back(std::move(info));
        return;
    }
    own_.push_back(std::move(info));
    resolved_ = false;
}

const std::vector<TPropInfo>& TClassInfo::Properties() const
{
    if (!resolved_) {
        all_ = parent_ ? parent_->Properties() : std::vector<TPropInfo>{};
        for (const TPropInfo& p : own_) {
            auto same = std::find_if(all_.begin(), all_.end(), [&](const TPropInfo& q) {
                return q.Name.compare(p.Name, Qt::CaseInsensitive) == 0;
            });
            // With Left and Top inherited, declaring top and Width gives Left, Top, Width: the new
            // declaration takes the old slot but keeps the ancestor's spelling of the name.
            if (same != all_.end()) {
                const QString name = same->Name;
                *same = p;
                same->Name = name;
            }
            else
                all_.push_back(p);
        }
        resolved_ = true;
    }
    return all_;
}

const TPropInfo* TClassInfo::FindProperty(const QString& name) const
{
    // The pointer leads into the cached list, so it does not survive a rebuild after AddProperty.
    for (const TPropInfo& p : Properties())
        if (p.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

const TPropInfo* TClassInfo::FindPublicProperty(const QString& name) const
{
    if (const TPropInfo* p = FindProperty(name))
        return p;
    // Walks from this class upwards, so the nearest declaration wins.
    for (const TClassInfo* c = this; c; c = c->parent_)
        for (const TPropInfo& p : c->public_)
            if (p.Name.compare(name, Qt::CaseInsensitive) == 0)
                return &p;
    return nullptr;
}

TPersistent* TClassInfo::Create(TComponent* owner) const
{
    return factory_ ? factory_(owner) : nullptr;
}

namespace {

QHash<QString, const TClassInfo*>& registry()
{
    // Built on first use, so classes can register during static initialisation in whatever order
    // it runs.
    static QHash<QString, const TClassInfo*> classes;
    return classes;
}

} // namespace

void RegisterClass(const TClassInfo& info)
{
    registry().insert(info.ClassName().toLower(), &info);
}

void UnRegisterClass(const TClassInfo& info)
{
    auto it = registry().find(info.ClassName().toLower());
    // A later class may have taken over the name; its entry then stays.
    if (it != registry().end() && it.value() == &info)
        registry().erase(it);
}

const TClassInfo* GetClass(const QString& name)
{
    return registry().value(name.toLower(), nullptr);
}

const TClassInfo& FindClass(const QString& name)
{
    if (const TClassInfo* info = GetClass(name))
        return *info;
    throw EClassNotFound(QStringLiteral("Class %1 not found").arg(name));
}

} // namespace rtl
