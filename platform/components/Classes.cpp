/*
 * Implements run-time typed objects in two ownership schemes. A component holds its children in a
 * list plus a hash of case-folded names, and both are changed together whenever a child is
 * inserted, removed, renamed or destroyed. Collection items attach and detach themselves: their
 * constructor and destructor call back into the collection, which therefore never edits its list
 * directly when adding or deleting. Changes to a collection end in Update, held back while the
 * update count is above zero.
 */
#include "platform/components/Classes.h"

#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlScopeGuard.h"

namespace rtl {

namespace {

[[noreturn]] void listIndexError(int index)
{
    throw EListError(QString::fromLatin1(msg::ListIndexError).replace(QLatin1String("%d"), QString::number(index)));
}

// Folding gives the same equality as the case-insensitive comparison of names.
QString nameKey(const QString& name)
{
    return name.toCaseFolded();
}

} // namespace

// ---- TPersistent ----

const TClassInfo& TPersistent::StaticClassInfo()
{
    static const TClassInfo info(QStringLiteral("TPersistent"), nullptr);
    return info;
}

void TPersistent::Assign(const TPersistent* source)
{
    // AssignError does not return, so the call through source below is reached only with an
    // object.
    if (!source)
        AssignError(nullptr, *this);
    source->AssignTo(*this);
}

// Reached when neither side knows the other: the target's Assign fell through to the base and the
// source has no AssignTo of its own.
void TPersistent::AssignTo(TPersistent& dest) const
{
    AssignError(this, dest);
}

void TPersistent::AssignError(const TPersistent* source, const TPersistent& dest)
{
    const QString from = source ? source->ClassName() : QStringLiteral("nil");
    throw EConvertError(QStringLiteral("Cannot assign a %1 to a %2").arg(from, dest.ClassName()));
}

// ---- TComponent ----

bool IsValidIdent(const QString& ident, bool allowDots)
{
    auto isAlpha = [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'; };
    auto isAlnum = [&](QChar c) { return isAlpha(c) || (c >= u'0' && c <= u'9'); };
    if (ident.isEmpty() || !isAlpha(ident[0]))
        return false;
    // With allowDots a dot must be followed by a letter or underscore, so "A.B1" passes while
    // "A.", "A..B" and "A.1" fail; a leading dot was already refused above.
    for (qsizetype i = 1; i < ident.size(); ++i) {
        if (allowDots && ident[i] == u'.') {
            if (i + 1 >= ident.size() || !isAlpha(ident[i + 1]))
                return false;
            continue;
        }
        if (!isAlnum(ident[i]))
            return false;
    }
    return true;
}

const TClassInfo& TComponent::StaticClassInfo()
{
    static const TClassInfo info = [] {
        TClassInfo i(QStringLiteral("TComponent"), &TPersistent::StaticClassInfo(),
                     ComponentFactory<TComponent>());
        {
            TPropertyDeclarer<TComponent> d(i);
            d.String(QStringLiteral("Name"), &TComponent::nameCopy, &TComponent::SetName).NotStored();
            d.Ordinal(QStringLiteral("Tag"), TPropKind::Int32, &TComponent::Tag, &TComponent::SetTag, 0);
        }
        return i;
    }();
    return info;
}

TComponent::TComponent(TComponent* owner)
{
    if (owner)
        owner->InsertComponent(this);
}

TComponent::~TComponent()
{
    // The children go first, while this object is still listed with its owner.
    DestroyComponents();
    if (owner_)
        owner_->RemoveComponent(this);
}

void TComponent::SetName(const QString& name)
{
    if (name == name_)
        return;
    // The empty name skips the check: a component may be unnamed, and several unnamed ones can
    // share an owner.
    if (!name.isEmpty() && !IsValidIdent(name))
        throw EComponentError(QStringLiteral("''%1'' is not a valid component name").arg(name));
    if (!owner_) {
        name_ = name;
        return;
    }
    // The check comes before any change, so a refused name leaves both component and index as they
    // were. The old entry must go before name_ changes, because unindexName finds it by the
    // current name.
    owner_->validateRename(this, name);
    owner_->unindexName(this);
    name_ = name;
    owner_->indexName(this);
}

void TComponent::validateRename(const TComponent* component, const QString& newName) const
{
    if (newName.isEmpty())
        return;
    const TComponent* existing = FindComponent(newName);
    // Finding the component itself is no clash, which lets a rename change only the case, as from
    // "button1" to "Button1".
    if (existing && existing != component)
        throw EComponentError(QStringLiteral("A component named %1 already exists").arg(newName));
}

TComponent* TComponent::Components(int index) const
{
    if (index < 0 || index >= components_.size())
        listIndexError(index);
    return components_[index];
}

int TComponent::ComponentIndex() const
{
    return owner_ ? static_cast<int>(owner_->components_.indexOf(const_cast<TComponent*>(this))) : -1;
}

TComponent* TComponent::FindComponent(const QString& name) const
{
    if (name.isEmpty())
        return nullptr;
    return names_.value(nameKey(name), nullptr);
}

void TComponent::indexName(TComponent* component)
{
    if (!component->name_.isEmpty())
        names_.insert(nameKey(component->name_), component);
}

void TComponent::unindexName(const TComponent* component)
{
    if (component->name_.isEmpty())
        return;
    const auto it = names_.constFind(nameKey(component->name_));
    // The entry is erased only if it belongs to this component: RemoveComponent may be given one
    // that is not owned here but has the same name as one that is.
    if (it != names_.cend() && it.value() == component)
        names_.erase(it);
}

void TComponent::InsertComponent(TComponent* component)
{
    // Checked before leaving the old owner, so a name clash throws with the component still where
    // it was. Inserting it again under the same owner passes and moves it to the end of the list.
    validateRename(component, component->name_);
    if (component->owner_)
        component->owner_->RemoveComponent(component);
    components_.append(component);
    indexName(component);
    component->owner_ = this;
}

void TComponent::RemoveComponent(TComponent* component)
{
    components_.removeOne(component);
    unindexName(component);
    if (component->owner_ == this)
        component->owner_ = nullptr;
}

void TComponent::DestroyComponents()
{
    while (!components_.isEmpty()) {
        TComponent* c = components_.takeFirst();
        unindexName(c);
        // The child is already out of the list and the index; with its owner cleared, its
        // destructor does not call RemoveComponent. The loop tests the list afresh each time, so a
        // destructor that removes siblings does no harm.
        c->owner_ = nullptr;
        delete c;
    }
}

void TComponent::GetChildren(const std::function<void(TComponent*)>& write) const
{
    for (TComponent* c : components_)
        write(c);
}

TComponent* TComponent::CreateChild(const TClassInfo& info)
{
    TPersistent* created = info.Create(this);
    auto* component = dynamic_cast<TComponent*>(created);
    if (!component) {
        // The object is no component, so no owner holds it and it has to be freed here before the
        // throw.
        delete created;
        throw EReadError(QStringLiteral("Invalid stream format"));
    }
    return component;
}

// ---- TCollectionItem ----

const TClassInfo& TCollectionItem::StaticClassInfo()
{
    static const TClassInfo info(QStringLiteral("TCollectionItem"), &TPersistent::StaticClassInfo());
    return info;
}

TCollectionItem::TCollectionItem(TCollection* collection)
{
    SetCollection(collection);
}

TCollectionItem::~TCollectionItem()
{
    if (collection_)
        collection_->removeItem(this);
}

void TCollectionItem::SetCollection(TCollection* collection)
{
    if (collection == collection_)
        return;
    // removeItem also clears collection_, so passing nullptr just detaches the item. Joining
    // another collection appends it there under a new ID.
    if (collection_)
        collection_->removeItem(this);
    if (collection)
        collection->insertItem(this);
}

int TCollectionItem::Index() const
{
    return collection_ ? static_cast<int>(collection_->items_.indexOf(const_cast<TCollectionItem*>(this))) : -1;
}

void TCollectionItem::SetIndex(int index)
{
    const int current = Index();
    // An item outside a collection has index -1 and returns here, before the range check, whatever
    // index was asked for.
    if (current < 0 || current == index)
        return;
    if (index < 0 || index >= collection_->Count())
        listIndexError(index);
    // The index is the final position: moving 0 to 2 in A, B, C, D gives B, C, A, D.
    collection_->items_.move(current, index);
    Changed(true);
}

void TCollectionItem::Changed(bool allItems)
{
    if (collection_ && collection_->updateCount_ == 0)
        collection_->Update(allItems ? nullptr : this);
}

// ---- TCollection ----

const TClassInfo& TCollection::StaticClassInfo()
{
    static const TClassInfo info(QStringLiteral("TCollection"), &TPersistent::StaticClassInfo());
    return info;
}

TCollection::TCollection(const TClassInfo& itemClass, TCollectionItemFactory factory)
    : itemClass_(itemClass), factory_(std::move(factory))
{
}

TCollection::~TCollection()
{
    // This extra count is never given back: Clear raises it to at least 2 and lowers it to at
    // least 1, so Update is not called during destruction.
    ++updateCount_;
    Clear();
}

void TCollection::checkIndex(int index) const
{
    if (index < 0 || index >= items_.size())
        listIndexError(index);
}

TCollectionItem* TCollection::Items(int index) const
{
    checkIndex(index);
    return items_[index];
}

TCollectionItem* TCollection::Add()
{
    return factory_(this);
}

TCollectionItem* TCollection::Insert(int index)
{
    // An index equal to the count is allowed and appends. Checking first means that a bad index
    // creates no item.
    if (index < 0 || index > items_.size())
        listIndexError(index);
    BeginUpdate();
    const TScopeGuard endUpdate([this] { EndUpdate(); });
    TCollectionItem* item = factory_(this);
    // The factory's item has appended itself, so it is moved into place: inserting at 1 among
    // three items creates it at 3, then moves it to 1. The surrounding update turns both changes
    // into one notice.
    item->SetIndex(index);
    return item;
}

void TCollection::Delete(int index)
{
    checkIndex(index);
    // The item's destructor takes it out of items_; removing it here as well would drop a
    // neighbour.
    delete items_[index];
}

void TCollection::Clear()
{
    if (items_.isEmpty())
        return;
    BeginUpdate();
    // Each delete shortens the list through the item's destructor, which is what ends the loop.
    while (!items_.isEmpty())
        delete items_.last();
    EndUpdate();
}

void TCollection::EndUpdate()
{
    // Only the outermost EndUpdate notifies, whether or not anything changed; a call without a
    // matching BeginUpdate is ignored.
    if (updateCount_ > 0 && --updateCount_ == 0)
        Changed();
}

void TCollection::Assign(const TPersistent* source)
{
    const auto* other = dynamic_cast<const TCollection*>(source);
    if (!other) {
        // A null source also lands here, and the base raises the error for it.
        TPersistent::Assign(source);
        return;
    }
    BeginUpdate();
    const TScopeGuard endUpdate([this] { EndUpdate(); });
    Clear();
    // Items are copied by their own Assign into newly made ones, so they get fresh IDs from this
    // collection, not those of the source.
    for (TCollectionItem* item : other->items_)
        Add()->Assign(item);
}

void TCollection::Update(TCollectionItem*)
{
}

void TCollection::Changed()
{
    if (updateCount_ == 0)
        Update(nullptr);
}

void TCollection::insertItem(TCollectionItem* item)
{
    items_.append(item);
    item->collection_ = this;
    // IDs come from a counter that removal and Clear do not reset, so a deleted item's ID is not
    // handed out again, unlike its index.
    item->id_ = nextId_++;
    Changed();
}

void TCollection::removeItem(TCollectionItem* item)
{
    // From the back: Clear and the destructor free the last item first, so emptying
    // a large collection stays linear.
    const qsizetype at = items_.lastIndexOf(item);
    if (at >= 0)
        items_.removeAt(at);
    item->collection_ = nullptr;
    Changed();
}

} // namespace rtl
