#pragma once
// Connection definitions and the connection list: a definition joins a parameter set
// with the live connection objects opened for it and its SQL history; the list holds
// the definitions in order, newest last, bounded by MaxCount. Connecting code adds
// what it opens, looks connections up by name or by equal parameters, and moves a
// reused one to the end. The list streams as a component stream whose passwords
// travel only in their protected form (the hidden PassKey attribute).

#include "database/xrDBConnection.h"
#include "database/xrSQLHistory.h"
#include "platform/components/Classes.h"

#include <QString>
#include <QVector>

namespace rtl {
class TStream;
class TStringList;
}

// The live objects of one connection: references only, their owner frees them.
class TDbConnectionObjects {
public:
    rtl::TComponent* Connection() const { return Connection_; }
    void SetConnection(rtl::TComponent* Value) { Connection_ = Value; }
    rtl::TComponent* Trans() const { return Trans_; }
    void SetTrans(rtl::TComponent* Value) { Trans_ = Value; }

    bool ConnectionLost = false;
    QString LastErrorMessage;
    qint32 DBClientVersion = 0;
    qint32 DBServerVersion = 0;

private:
    rtl::TComponent* Connection_ = nullptr;
    rtl::TComponent* Trans_ = nullptr;
};

class TxrDBInfo;

class TDBConnectionInfo : public rtl::TCollectionItem {
    RTL_DECLARE_CLASS()
public:
    explicit TDBConnectionInfo(rtl::TCollection* Collection);
    ~TDBConnectionInfo() override;

    void SetToDefaults();
    void AddChildConnection(TDbConnectionObjects* C) { ChildConnections_.append(C); }
    // From another definition: parameters, history, live references, the run's password,
    // transaction flags and time stamps. From a legacy definition: its fields mapped into
    // parameters, its password protected, created now.
    void Assign(const rtl::TPersistent* Source) override;

    TSQLLists* SQLLists() { return &SQLLists_; }
    const TSQLLists* SQLLists() const { return &SQLLists_; }
    TConnectionAttrs* ConnectionAttrs() { return &ConnectionAttrs_; }
    const TConnectionAttrs* ConnectionAttrs() const { return &ConnectionAttrs_; }
    TDbConnectionObjects* ConnectionObjects() { return &ConnectionObjects_; }
    const TDbConnectionObjects* ConnectionObjects() const { return &ConnectionObjects_; }
    // The child list owns nothing it refers to.
    QVector<TDbConnectionObjects*>& ChildConnections() { return ChildConnections_; }
    double LastAccessed() const { return LastAccessed_; }
    void SetLastAccessed(double Value) { LastAccessed_ = Value; }
    double Created() const { return Created_; }
    void SetCreated(double Value) { Created_ = Value; }

    QString Name() const { return ConnectionAttrs_.Name(); }
    void SetName(const QString& Value);
    QString DBName() const { return ConnectionAttrs_.DBName(); }
    QString User_Name() const { return ConnectionAttrs_.User_Name(); }
    void SetUser_Name(const QString& Value);
    QString Password() const { return ConnectionAttrs_.Password(); }
    void SetPassword(const QString& Value);
    QString ConnectionString() const { return ConnectionAttrs_.ConnectionString(); }
    void SetConnectionString(const QString& Value);
    QString DBDriverString() const { return ConnectionAttrs_.DBDriverString(); }
    TDBDrv DBDriver() const { return ConnectionAttrs_.DBDriver(); }
    TDbKind DBKind() const { return ConnectionAttrs_.DBKind(); }
    TDbEngine DBInterface() const { return ConnectionAttrs_.DBInterface(); }
    bool Temporary() const;
    void SetTemporary(bool Value);
    bool ReadOnly() const;
    bool TransactionSupport() const { return TransactionSupport_; }
    void SetTransactionSupport(bool Value);

    bool UseDDLTransactions = false;
    QString TempPassword;

private:
    void assignLegacy(const TxrDBInfo& Source);

    bool TransactionSupport_ = false;
    TSQLLists SQLLists_;
    TConnectionAttrs ConnectionAttrs_;
    TDbConnectionObjects ConnectionObjects_;
    QVector<TDbConnectionObjects*> ChildConnections_;
    double LastAccessed_ = 0;
    double Created_ = 0;
};

class TDBConnectionInfoList : public rtl::TCollection {
    RTL_DECLARE_CLASS()
public:
    explicit TDBConnectionInfoList(
        const rtl::TClassInfo& DBConnectionInfoClass = TDBConnectionInfo::StaticClassInfo(),
        rtl::TCollectionItemFactory Factory = rtl::CollectionItemFactory<TDBConnectionInfo>());

    void SetToDefaults();
    void Assign(const rtl::TPersistent* Source) override;
    TDBConnectionInfo* Items(int Index) const { return static_cast<TDBConnectionInfo*>(rtl::TCollection::Items(Index)); }

    using rtl::TCollection::Add;
    // Drops a listed definition of the same name (case ignored), appends the new one,
    // trims the oldest beyond MaxCount (with KeepMaxCount) and fills it.
    TDBConnectionInfo* Add(const QString& AName, const QString& AUser_Name, const QString& APassword,
                           const QString& AConnectionString, TDBDrv ADBDriver, TDbKind ADBKind,
                           TDbEngine ADBInterface);
    TDBConnectionInfo* Add(const TConnectionAttrs& AConnectionAttrs);
    using rtl::TCollection::Insert;
    // At Index without removal or trimming; past the last definition it is Add.
    TDBConnectionInfo* Insert(int Index, const QString& ADescription, const QString& AUser_Name,
                              const QString& APassword, const QString& AConnectionString, TDBDrv ADBDriver,
                              TDbKind ADBKind, TDbEngine ADBInterface);
    TDBConnectionInfo* Insert(int Index, const TConnectionAttrs& AConnectionAttrs);

    static QString GetBaseDescr(TDBDrv ADrv);
    // BaseDescr (or the driver's base) and the lowest free three-digit counter: Db001.
    QString GetUniqueDescr(TDBDrv ADrv, const QString& BaseDescr) const;

    void SwapItems(int Index1, int Index2);
    void MoveItem(int Index1, int Index2);

    // The highest index of a definition of that name (case ignored); -1 when none.
    int IndexOfName(const QString& aName) const;
    int IndexOf(const TDBConnectionInfo* DBInfo) const;
    bool AliasExists(const QString& sAlias) const { return IndexOfName(sAlias) >= 0; }
    // The listed definition that is "the same" as the wanted set, searched from the
    // newest down: by name or by engine, driver, user, server, port and database
    // (loose), or attribute by attribute both ways (strict).
    void FindByAttrs(const TConnectionAttrs& AConnectionAttrs, bool StrictCheck, bool CheckName,
                     TDBConnectionInfo*& dbInfo, int& DBInfoListIndex, rtl::TComponent*& ConnectionRef) const;

    void ClearPasswords();
    void GetAliasList(rtl::TStringList& List, bool IsDescending) const;
    void GetParamList(TConnectionParameter Parameter, rtl::TStringList& List) const;
    void GetParamList(TDBDrv DbDriver, TConnectionParameter Parameter, rtl::TStringList& List) const;
    void GetFolderList(rtl::TStringList& List) const;
    void GetFileList(const QString& FileMask, bool Append, rtl::TStringList& List) const;
    void GetFileList(TDBDrv DbDriver, rtl::TStringList& List) const;
    void GetFileList(TDbEngine Dbe, rtl::TStringList& List) const;

    // The binary component stream of a TDBConnectionListWrapper; passwords only protected.
    void SaveToStream(rtl::TStream& S);
    // Reads such a stream (EReadError for anything else, the list unchanged) and brings
    // every definition up to its engine's current parameter template.
    void LoadFromStream(rtl::TStream& S);
    void SaveToFile(const QString& Filename);
    void LoadFromFile(const QString& Filename);

    int ItemIndex() const { return ItemIndex_; }
    void SetItemIndex(int Value);
    int MaxCount() const { return MaxCount_; }
    // 4 .. 254; the newest definitions beyond it are deleted.
    void SetMaxCount(int Value);

    bool KeepMaxCount = true;
    qint32 Reserved1() const { return Reserved1_; }
    void SetReserved1(qint32 Value) { Reserved1_ = Value; }
    qint32 Reserved2() const { return Reserved2_; }
    void SetReserved2(qint32 Value) { Reserved2_ = Value; }
    double Reserved3() const { return Reserved3_; }
    void SetReserved3(double Value) { Reserved3_ = Value; }
    double Reserved4() const { return Reserved4_; }
    void SetReserved4(double Value) { Reserved4_ = Value; }
    QString Reserved5() const { return Reserved5_; }
    void SetReserved5(const QString& Value) { Reserved5_ = Value; }
    QString Reserved6() const { return Reserved6_; }
    void SetReserved6(const QString& Value) { Reserved6_ = Value; }

private:
    void trimToMaxCount();
    void freeFirstNamed(const QString& Name);
    bool looseMatch(const TDBConnectionInfo& Candidate, const TConnectionAttrs& Wanted, bool CheckName) const;
    bool strictMatch(const TDBConnectionInfo& Candidate, const TConnectionAttrs& Wanted, bool CheckName) const;

    int ItemIndex_ = -1;
    int MaxCount_ = 60;
    qint32 Reserved1_ = 0;
    qint32 Reserved2_ = 0;
    double Reserved3_ = 0;
    double Reserved4_ = 0;
    QString Reserved5_;
    QString Reserved6_;
};

// Carries a connection list through component streaming as the root component.
class TDBConnectionListWrapper : public rtl::TComponent {
    RTL_DECLARE_CLASS()
public:
    // Without a list the wrapper holds its own, empty one.
    explicit TDBConnectionListWrapper(rtl::TComponent* Owner = nullptr);
    TDBConnectionListWrapper(TDBConnectionInfoList* List, rtl::TComponent* Owner);
    ~TDBConnectionListWrapper() override;
    TDBConnectionInfoList* DBConnectionInfoList() { return list_; }

private:
    TDBConnectionInfoList* list_;
    bool owned_;
};
