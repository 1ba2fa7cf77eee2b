#pragma once
// The SQL history of a connection definition: lists of executed SQL texts, each an
// ordered history that always ends with an empty entry for the text being edited.
// The lists are copied and streamed with their definition.

#include "platform/components/Classes.h"
#include "platform/rtl/rtlStrUtils.h"

#include <QString>
#include <algorithm>

namespace rtl {
class TStream;
}

// The rules that the current history list and the older one share.
namespace sqlhistory {

// Files AText as the newest entry of a list of Item (an earlier equal entry, trailing
// blanks ignored, is dropped; at most AMax entries, 8 to 60, are kept before the empty
// last one) and returns the new empty last entry.
template <class Item>
Item* AddEntry(rtl::TCollection& List, const QString& AText, int AMax)
{
    AMax = std::clamp(AMax, 8, 60);
    const QString wanted = rtl::TrimRight(AText);
    for (int i = 0; i < List.Count() - 1; ++i) {
        if (rtl::TrimRight(static_cast<Item*>(List.Items(i))->Text()) == wanted) {
            List.Delete(i);
            break;
        }
    }
    while (List.Count() > AMax)
        List.Delete(0);
    auto* added = static_cast<Item*>(List.Add());
    if (List.Count() >= 2)
        static_cast<Item*>(List.Items(List.Count() - 2))->SetText(AText);
    return added;
}

// The last-write time of a history file as a local date-time; 0 when there is none.
double FileDateOf(const QString& FileName);

} // namespace sqlhistory

// The fields of one history entry, shared by the current and the legacy entry.
class TSQLEntry : public rtl::TCollectionItem {
    RTL_DECLARE_CLASS()
public:
    explicit TSQLEntry(rtl::TCollection* Collection) : rtl::TCollectionItem(Collection) {}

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

protected:
    // The five fields, inside one update of the owning list.
    void CopyEntry(const TSQLEntry& Source);

private:
    QString Text_;
    double StartDateTime_ = 0;
    qint32 ExecTime_ = 0;
    QString RowsAffected_;
    QString RowsRetrieved_;
};

class TSQL : public TSQLEntry {
    RTL_DECLARE_CLASS()
public:
    explicit TSQL(rtl::TCollection* Collection) : TSQLEntry(Collection) {}
    // From a current or a legacy entry: everything but Stat.
    void Assign(const rtl::TPersistent* Source) override;

    QString Stat;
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
    // From a current list, or a legacy one (its wrapper's Tag when it has one).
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
    // From current or legacy lists; a legacy wrapper's FileName and Tag go to its list.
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
