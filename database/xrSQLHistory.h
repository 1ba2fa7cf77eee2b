#pragma once
// The SQL history of a connection definition: lists of executed SQL texts, each an
// ordered history that always ends with an empty entry for the text being edited.
// The lists are copied and streamed with their definition.

#include "platform/components/Classes.h"

#include <QString>

namespace rtl {
class TStream;
}

class TSQL : public rtl::TCollectionItem {
    RTL_DECLARE_CLASS()
public:
    explicit TSQL(rtl::TCollection* Collection) : rtl::TCollectionItem(Collection) {}
    // Copies everything but Stat.
    void Assign(const rtl::TPersistent* Source) override;

    QString Text() const { return Text_; }
    void SetText(const QString& Value) { Text_ = Value; }
    double StartDateTime() const { return StartDateTime_; }
    void SetStartDateTime(double Value) { StartDateTime_ = Value; }
    qint32 ExecTime() const { return ExecTime_; }
    void SetExecTime(qint32 Value) { ExecTime_ = Value; }
    QString RowsAffected() const { return RowsAffected_; }
    void SetRowsAffected(const QString& Value) { RowsAffected_ = Value; }
    QString RowsRetrieved() const { return RowsRetrieved_; }
    void SetRowsRetrieved(const QString& Value) { RowsRetrieved_ = Value; }
    double StartDate() const;
    double StartTime() const;

    QString Stat;

private:
    QString Text_;
    double StartDateTime_ = 0;
    qint32 ExecTime_ = 0;
    QString RowsAffected_;
    QString RowsRetrieved_;
};

class TSQLList : public rtl::TCollection {
    RTL_DECLARE_CLASS()
public:
    explicit TSQLList(const rtl::TClassInfo& SQLClass = TSQL::StaticClassInfo(),
                      rtl::TCollectionItemFactory Factory = rtl::CollectionItemFactory<TSQL>());

    TSQL* Items(int Index) const { return static_cast<TSQL*>(rtl::TCollection::Items(Index)); }
    using rtl::TCollection::Add;
    // Files AText as the newest history entry (an earlier equal entry, trailing blanks
    // ignored, is dropped; at most AMax entries, 8 to 60, are kept) and returns the new
    // empty last entry.
    TSQL* Add(const QString& AText, int AMax);
    void Assign(const rtl::TPersistent* Source) override;

    QString FileName() const { return FileName_; }
    void SetFileName(const QString& Value);
    double FileDate() const { return FileDate_; }
    void SetFileDate(double Value) { FileDate_ = Value; }
    bool Modified() const { return Modified_; }
    void SetModified(bool Value) { Modified_ = Value; }

    bool Loading = false;
    int ItemIndex = -1;
    bool CheckFileDate = false;
    qint32 Tag = 0;

    void SaveToStream(rtl::TStream& S);
    void LoadFromStream(rtl::TStream& S);
    void SaveToFile(const QString& Filename);
    void LoadFromFile(const QString& Filename);

private:
    bool Modified_ = false;
    QString FileName_;
    double FileDate_ = 0;
};

class TSQLListWrapper : public rtl::TCollectionItem {
    RTL_DECLARE_CLASS()
public:
    explicit TSQLListWrapper(rtl::TCollection* Collection) : rtl::TCollectionItem(Collection) {}
    void Assign(const rtl::TPersistent* Source) override;
    TSQLList* SQLList() { return &SQLList_; }
    const TSQLList* SQLList() const { return &SQLList_; }

private:
    TSQLList SQLList_;
};

class TSQLLists : public rtl::TCollection {
    RTL_DECLARE_CLASS()
public:
    TSQLLists()
        : rtl::TCollection(TSQLListWrapper::StaticClassInfo(), rtl::CollectionItemFactory<TSQLListWrapper>())
    {
    }
    TSQLListWrapper* Items(int Index) const { return static_cast<TSQLListWrapper*>(rtl::TCollection::Items(Index)); }
    using rtl::TCollection::Add;
    TSQLListWrapper* Add(const TSQLList& SQLList, qint32 Tag);
    void Assign(const rtl::TPersistent* Source) override;
};

// Carries one history list through a component stream as the root component.
class TxrListWrapper : public rtl::TComponent {
    RTL_DECLARE_CLASS()
public:
    explicit TxrListWrapper(rtl::TComponent* Owner = nullptr) : rtl::TComponent(Owner) {}
    TSQLList* SQLList() { return &SQLList_; }

private:
    TSQLList SQLList_;
};
