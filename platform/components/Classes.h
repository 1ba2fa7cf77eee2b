#pragma once
// The component framework: persistent objects that can be assigned, components that
// own components and carry names, and collections of items. Their published
// properties (platform/TypInfo.h) are what the component streams read and write.

#include "platform/components/TypInfo.h"

#include <QHash>
#include <QString>
#include <QVector>
#include <functional>

namespace rtl {

// Declares the class's own type information; define StaticClassInfo in the source file.
#define RTL_DECLARE_CLASS()                                                          \
public:                                                                              \
    static const rtl::TClassInfo& StaticClassInfo();                                 \
    const rtl::TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

class TPersistent {
public:
    TPersistent() = default;
    virtual ~TPersistent() = default;
    TPersistent(const TPersistent&) = delete;
    TPersistent& operator=(const TPersistent&) = delete;

    static const TClassInfo& StaticClassInfo();
    virtual const TClassInfo& ClassInfo() const { return StaticClassInfo(); }
    QString ClassName() const { return ClassInfo().ClassName(); }
    bool InheritsFrom(const TClassInfo& info) const { return ClassInfo().InheritsFrom(info); }

    // Copies Source into this object; classes that know Source override it. The last
    // resort asks Source to AssignTo this, which fails with "Cannot assign a %s to a %s".
    virtual void Assign(const TPersistent* source);

protected:
    virtual void AssignTo(TPersistent& dest) const;
    [[noreturn]] static void AssignError(const TPersistent* source, const TPersistent& dest);
};

class TComponent : public TPersistent {
    RTL_DECLARE_CLASS()
public:
    explicit TComponent(TComponent* owner = nullptr);
    ~TComponent() override;

    const QString& Name() const { return name_; }
    // EComponentError for a name that is no identifier or that the owner already holds.
    virtual void SetName(const QString& name);
    qint32 Tag() const { return tag_; }
    void SetTag(qint32 tag) { tag_ = tag; }

    TComponent* Owner() const { return owner_; }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const;  // EListError when out of bounds
    int ComponentIndex() const;
    // Case-insensitive, through a hash of the owned components' names; nullptr when none.
    TComponent* FindComponent(const QString& name) const;
    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);
    void DestroyComponents();

    bool Loading() const { return loading_; }
    void SetLoading(bool loading) { loading_ = loading; }
    // Called after a component stream has been read into this component.
    virtual void Loaded() { loading_ = false; }
    // The components written as nested objects after this one's properties.
    virtual void GetChildren(const std::function<void(TComponent*)>& write) const;
    // Creates a nested object read from a stream: by default an owned component.
    virtual TComponent* CreateChild(const TClassInfo& info);

private:
    void validateRename(const TComponent* component, const QString& newName) const;
    void indexName(TComponent* component);
    void unindexName(const TComponent* component);
    QString nameCopy() const { return name_; }

    QString name_;
    qint32 tag_ = 0;
    TComponent* owner_ = nullptr;
    QVector<TComponent*> components_;  // in creation order
    // The named ones among components_, by case-folded name: the owner keeps it whole
    // on rename, insertion, removal and destruction.
    QHash<QString, TComponent*> names_;
    bool loading_ = false;
};

bool IsValidIdent(const QString& ident, bool allowDots = false);

class TCollection;

class TCollectionItem : public TPersistent {
    RTL_DECLARE_CLASS()
public:
    explicit TCollectionItem(TCollection* collection);
    ~TCollectionItem() override;

    TCollection* Collection() const { return collection_; }
    void SetCollection(TCollection* collection);
    int Index() const;
    void SetIndex(int index);
    int ID() const { return id_; }

protected:
    void Changed(bool allItems);

private:
    friend class TCollection;
    TCollection* collection_ = nullptr;
    int id_ = 0;
};

using TCollectionItemFactory = std::function<TCollectionItem*(TCollection*)>;

template <class Item>
TCollectionItemFactory CollectionItemFactory()
{
    return [](TCollection* c) -> TCollectionItem* { return new Item(c); };
}

class TCollection : public TPersistent {
    RTL_DECLARE_CLASS()
public:
    TCollection(const TClassInfo& itemClass, TCollectionItemFactory factory);
    ~TCollection() override;

    const TClassInfo& ItemClass() const { return itemClass_; }
    int Count() const { return static_cast<int>(items_.size()); }
    TCollectionItem* Items(int index) const;  // EListError "List index out of bounds (%d)"
    TCollectionItem* Add();
    TCollectionItem* Insert(int index);
    void Delete(int index);
    void Clear();
    void BeginUpdate() { ++updateCount_; }
    void EndUpdate();
    int UpdateCount() const { return updateCount_; }
    void Assign(const TPersistent* source) override;

protected:
    // Called after a change when no update is running; item is nullptr for the whole list.
    virtual void Update(TCollectionItem* item);
    void Changed();

private:
    friend class TCollectionItem;
    void insertItem(TCollectionItem* item);
    void removeItem(TCollectionItem* item);
    void checkIndex(int index) const;

    const TClassInfo& itemClass_;
    TCollectionItemFactory factory_;
    QVector<TCollectionItem*> items_;
    int updateCount_ = 0;
    int nextId_ = 0;
};

// Keeps a collection (when there is one) in one update for a scope, so that its owner
// hears of the changes once, and ends the update on every exit, an exception included.
class TCollectionUpdate {
public:
    explicit TCollectionUpdate(TCollection* collection) : collection_(collection)
    {
        if (collection_)
            collection_->BeginUpdate();
    }
    ~TCollectionUpdate()
    {
        if (collection_)
            collection_->EndUpdate();
    }
    TCollectionUpdate(const TCollectionUpdate&) = delete;
    TCollectionUpdate& operator=(const TCollectionUpdate&) = delete;

private:
    TCollection* collection_;
};

template <class T>
TComponentFactory ComponentFactory()
{
    return [](TComponent* owner) -> TPersistent* { return new T(owner); };
}

} // namespace rtl
