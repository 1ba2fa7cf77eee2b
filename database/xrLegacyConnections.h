#pragma once
// The older form of the connection list: a definition held its connection in a few
// fixed fields with a scrambled password, instead of a parameter set. Nothing here is
// created for the program's own use; stored lists of that form are read and handed
// to the current classes, whose Assign takes them. Lists of this form are never
// written: the form keeps passwords under a keyless scramble.

#include "database/xrSQLHistory.h"
#include "platform/components/Classes.h"
#include "xrcommon/xrTypes.h"

#include <QString>

namespace rtl {
class TStream;
}

class TxrSQLListWrapper;

class TxrSQL : public TSQLEntry {
    RTL_DECLARE_CLASS()
public:
    explicit TxrSQL(rtl::TCollection* Collection) : TSQLEntry(Collection) {}
    // From another legacy entry only.
    void Assign(const rtl::TPersistent* Source) override;
};

class TxrSQLList : public rtl::TCollection {
    RTL_DECLARE_CLASS()
public:
    explicit TxrSQLList(TxrSQLListWrapper* Wrapper = nullptr);

    TxrSQL* Items(int Index) const { return static_cast<TxrSQL*>(rtl::TCollection::Items(Index)); }
    // As the current list's Add, without a result.
    void AddItem(const QString& AText, int AMax);
    // Entries, FileName and FileDate, from another list of this form only.
    void Assign(const rtl::TPersistent* Source) override;

    QString FileName() const { return FileName_; }
    void SetFileName(const QString& Value);
    double FileDate() const { return FileDate_; }
    void SetFileDate(double Value) { FileDate_ = Value; }
    // The component stream of a list wrapper, the shape the current history has too.
    void SaveToStream(rtl::TStream& S);
    void LoadFromStream(rtl::TStream& S);
    void SaveToFile(const QString& Filename);
    void LoadFromFile(const QString& Filename);

    // The wrapper the list belongs to, nullptr for a free-standing list.
    TxrSQLListWrapper* Wrapper() const { return Wrapper_; }

    bool Loading = false;
    int ItemIndex = -1;
    bool Modified = false;
    bool CheckFileDate = false;

private:
    TxrSQLListWrapper* Wrapper_;
    QString FileName_;
    double FileDate_ = 0;
};

class TxrSQLListWrapper : public rtl::TCollectionItem {
    RTL_DECLARE_CLASS()
public:
    explicit TxrSQLListWrapper(rtl::TCollection* Collection);
    // The list from the source's list, FileName from the source's list (from the source
    // itself when its list has none), and Tag.
    void Assign(const rtl::TPersistent* Source) override;

    TxrSQLList* SQLList() { return &SQLList_; }
    const TxrSQLList* SQLList() const { return &SQLList_; }
    QString FileName() const { return FileName_; }
    void SetFileName(const QString& Value) { FileName_ = Value; }

    qint32 Tag = 0;

private:
    TxrSQLList SQLList_;
    QString FileName_;
};

class TxrSQLLists : public rtl::TCollection {
    RTL_DECLARE_CLASS()
public:
    TxrSQLLists();
    TxrSQLListWrapper* Items(int Index) const
    {
        return static_cast<TxrSQLListWrapper*>(rtl::TCollection::Items(Index));
    }
    // Appends a wrapper with a copy of the given wrapper's list, its FileName and Tag.
    void AddItem(const TxrSQLListWrapper& SQLListWrapper);
};

class TxrDBInfo : public rtl::TCollectionItem {
    RTL_DECLARE_CLASS()
public:
    explicit TxrDBInfo(rtl::TCollection* Collection);

    void SetToDefaults();
    // From another definition of this form: every field as stored, inside one update.
    void Assign(const rtl::TPersistent* Source) override;
    // The database kind from the engine, the file's extension, the data source, the
    // connection string, the driver text or the file's connection string.
    void CalcDBDrv();

    QString Alias() const { return Alias_; }
    void SetAlias(const QString& Value) { Alias_ = Value; }
    QString Name() const { return Name_; }
    void SetName(const QString& Value) { Name_ = Value; }
    QString ConString() const { return ConString_; }
    // Also takes the user name and the password the string holds.
    void SetConString(const QString& Value);
    QString UserID() const { return UserID_; }
    // For ADO also writes the user name into the connection string.
    void SetUserID(const QString& Value);
    // The plain text; the definition keeps it scrambled.
    QString Password() const;
    void SetPassword(const QString& Value);
    const QString& StoredPassword() const { return Password_; }
    QString Drv() const { return Drv_; }
    void SetDrv(const QString& Value) { Drv_ = Value; }
    TDBDrv DBDrv() const { return DBDrv_; }
    void SetDBDrv(TDBDrv Value) { DBDrv_ = Value; }
    TDbKind NameType() const { return NameType_; }
    void SetNameType(TDbKind Value) { NameType_ = Value; }
    TDbEngine BaseType() const { return BaseType_; }
    void SetBaseType(TDbEngine Value) { BaseType_ = Value; }
    TxrSQLLists* SQLLists() { return &SQLLists_; }
    const TxrSQLLists* SQLLists() const { return &SQLLists_; }

    QString TempPassword;
    rtl::TComponent* Ref = nullptr;

private:
    friend class TxrDBInfoList;

    QString Alias_;
    QString Name_;
    QString ConString_;
    QString UserID_;
    QString Password_;
    QString Drv_;
    TDBDrv DBDrv_ = ddBdeStd;
    TDbKind NameType_ = dntUnknown;
    TDbEngine BaseType_ = dbtUnknown;
    TxrSQLLists SQLLists_;
};

// The fields a definition is added or inserted with.
struct TxrDBInfoFields {
    QString Name;
    QString ConString;
    QString UserID;
    QString Password;  // the plain password
    QString Drv;
    TDbKind NameType = dntUnknown;
    TDbEngine BaseType = dbtUnknown;
};

class TxrDBInfoList : public rtl::TCollection {
    RTL_DECLARE_CLASS()
public:
    TxrDBInfoList();

    TxrDBInfo* Items(int Index) const { return static_cast<TxrDBInfo*>(rtl::TCollection::Items(Index)); }
    // Frees an equal definition (name and driver text case ignored), appends the new
    // one, frees the oldest beyond MaxCount (with KeepMaxCount) and works out its kind.
    TxrDBInfo* AddItem(const TxrDBInfoFields& Fields);
    // At Index without removal or trimming; past the last definition it is AddItem.
    TxrDBInfo* InsertItem(int Index, const TxrDBInfoFields& Fields);
    void SwapItems(int Index1, int Index2);
    void MoveItem(int Index1, int Index2);
    // From the newest down, the first definition equal to DBInfo in every field; -1 when none.
    int IndexOf(const TxrDBInfo* DBInfo) const;

    // Reads the binary component stream of a TxrDBListWrapper (EReadError for anything
    // else, the list unchanged); MaxCount is not applied to what is read.
    void LoadFromStream(rtl::TStream& S);
    void LoadFromFile(const QString& Filename);

    int ItemIndex() const { return ItemIndex_; }
    void SetItemIndex(int Value);
    int MaxCount() const { return MaxCount_; }
    // 4 .. 254; the oldest definitions beyond it are freed.
    void SetMaxCount(int Value);

    bool KeepMaxCount = true;

private:
    void fill(TxrDBInfo& Info, const TxrDBInfoFields& Fields);
    void trimOldest(int Limit);

    int ItemIndex_ = -1;
    int MaxCount_ = 60;
};

// Carries a legacy connection list through component streaming as the root component.
class TxrDBListWrapper : public rtl::TComponent {
    RTL_DECLARE_CLASS()
public:
    explicit TxrDBListWrapper(rtl::TComponent* Owner = nullptr) : rtl::TComponent(Owner) {}
    TxrDBInfoList* DBInfoList() { return &DBInfoList_; }

private:
    TxrDBInfoList DBInfoList_;
};

// The classes that stream readers may meet in stored lists of this form.
void RegisterLegacyConnectionClasses();
void UnRegisterLegacyConnectionClasses();
