/*
 * Keeps an ordered list of database connection definitions and finds, edits and streams them. A
 * definition stores most of its data as parameters in a TConnectionAttrs set, so its setters and
 * getters translate between that set and plain values, and a name compared without regard to case
 * serves as its key. Entries enter at the end through Add, which replaces a namesake and drops the
 * oldest ones above the limit. FindByAttrs compares a wanted parameter set with the entries,
 * loosely or strictly. Saving and loading pass the list through a wrapper component, with the
 * passwords converted before and after.
 */
#include "database/xrDBConnectionList.h"

#include "database/xrADOUtils.h"
#include "database/xrLegacyConnections.h"
#include "database/xrODBCUtils.h"
#include "platform/components/ComponentStreaming.h"
#include "platform/components/ObjectBinaryForm.h"
#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/output/OutputFile.h"
#include "platform/rtl/rtlScopeGuard.h"
#include "platform/rtl/rtlStreams.h"
#include "platform/rtl/rtlStrUtils.h"
#include "platform/rtl/rtlStringList.h"
#include "xrcommon/xrStrUtils.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <memory>
#include <set>

namespace {


// The text of an ADO file format that counts as plain text for the driver test.
QString normalisedFormat(const QString& format)
{
    // A ".csv" format becomes ".txt", which formatFitsDriver then accepts for a driver whose
    // display name contains "text".
    return format == u".csv" || format == u".tab" || format == u".asc" ? QStringLiteral(".txt") : format;
}

bool matchesFileMask(const QString& name, const QString& mask)
{
    // "*" and "?" match any characters, path separators included.
    QString pattern = QRegularExpression::escape(mask);
    // escape() has already put a backslash before the wildcards, so the escaped forms are what
    // must be replaced: "*.db" becomes "\*\.db" and then ".*\.db".
    pattern.replace(QStringLiteral("\\*"), QStringLiteral(".*")).replace(QStringLiteral("\\?"), QStringLiteral("."));
    // Anchoring makes the mask cover the whole name; without it "a.db" would also match
    // "data.db2".
    const QRegularExpression re(QRegularExpression::anchoredPattern(pattern), QRegularExpression::CaseInsensitiveOption);
    return re.match(name).hasMatch();
}

} // namespace

// ---- TDBConnectionInfo ------------------------------------------------------------

const rtl::TClassInfo& TDBConnectionInfo::StaticClassInfo()
{
    // Built once, on the first call. The property names become part of the streamed form, so
    // renaming one breaks the reading of lists already saved. TempPassword and the transaction
    // settings are not declared here and therefore do not travel with a stream.
    static const rtl::TClassInfo info = [] {
        rtl::TClassInfo i(QStringLiteral("TDBConnectionInfo"), &rtl::TCollectionItem::StaticClassInfo());
        rtl::TPropertyDeclarer<TDBConnectionInfo>(i)
            .Collection(QStringLiteral("SQLLists"),
                        static_cast<TSQLLists* (TDBConnectionInfo::*)()>(&TDBConnectionInfo::SQLLists))
            .Collection(QStringLiteral("ConnectionAttrs"),
                        static_cast<TConnectionAttrs* (TDBConnectionInfo::*)()>(&TDBConnectionInfo::ConnectionAttrs))
            .Float(QStringLiteral("LastAccessed"), rtl::TPropKind::DateTime, &TDBConnectionInfo::LastAccessed,
                   &TDBConnectionInfo::SetLastAccessed)
            .Float(QStringLiteral("Created"), rtl::TPropKind::DateTime, &TDBConnectionInfo::Created,
                   &TDBConnectionInfo::SetCreated);
        return i;
    }();
    return info;
}

TDBConnectionInfo::TDBConnectionInfo(rtl::TCollection* Collection) : rtl::TCollectionItem(Collection)
{
    SetToDefaults();
}

TDBConnectionInfo::~TDBConnectionInfo()
{
    // TempPassword holds the password in plain text, so its characters are wiped before the string
    // is released.
    rtl::WipeSharedText(TempPassword);
}

// Empties the definition but leaves TempPassword and the two transaction settings alone; Assign
// and assignLegacy set those themselves after calling this.
void TDBConnectionInfo::SetToDefaults()
{
    Created_ = 0;
    LastAccessed_ = 0;
    ConnectionObjects_.SetConnection(nullptr);
    ConnectionObjects_.SetTrans(nullptr);
    ConnectionObjects_.DBClientVersion = 0;
    ConnectionObjects_.DBServerVersion = 0;
    ChildConnections_.clear();
    ConnectionAttrs_.Clear();
    SQLLists_.Clear();
}

// Accepts an older TxrDBInfo as well as its own type; another source goes to the base class. The
// connection and transaction are taken over as pointers, so both definitions then refer to the
// same objects. Client and server versions and the child connections are not copied and stay at
// their defaults.
void TDBConnectionInfo::Assign(const rtl::TPersistent* Source)
{
    if (const auto* legacy = dynamic_cast<const TxrDBInfo*>(Source)) {
        assignLegacy(*legacy);
        return;
    }
    const auto* source = dynamic_cast<const TDBConnectionInfo*>(Source);
    if (!source) {
        rtl::TCollectionItem::Assign(Source);
        return;
    }
    // Without this test SetToDefaults would empty the source before anything was copied from it.
    if (source == this)
        return;
    SetToDefaults();
    // Groups the changes into one update of the owning collection. The temporary item in SwapItems
    // has no collection, so the bracket must also accept null.
    rtl::TCollectionUpdate bracket(Collection());
    ConnectionAttrs_.Assign(source->ConnectionAttrs());
    SQLLists_.Assign(source->SQLLists());
    ConnectionObjects_.SetConnection(source->ConnectionObjects()->Connection());
    ConnectionObjects_.SetTrans(source->ConnectionObjects()->Trans());
    TempPassword = source->TempPassword;
    TransactionSupport_ = source->TransactionSupport_;
    UseDDLTransactions = source->UseDDLTransactions;
    LastAccessed_ = source->LastAccessed_;
    Created_ = source->Created_;
}

// Rebuilds the definition from the older record by turning its fields into parameters. The old
// name serves twice, as the connection's name and as its database. Empty connection string, user
// and password are skipped, so no blank values are written for them.
void TDBConnectionInfo::assignLegacy(const TxrDBInfo& Source)
{
    SetToDefaults();
    rtl::TCollectionUpdate bracket(Collection());
    SQLLists_.Assign(Source.SQLLists());
    ConnectionObjects_.SetConnection(Source.Ref);
    ConnectionObjects_.SetTrans(nullptr);
    ConnectionAttrs_.SetParamValue(cprDbType, DBDrvToStr(Source.DBDrv()));
    ConnectionAttrs_.SetParamValue(cprDbEngine, DbEngineToStr(Source.BaseType()));
    ConnectionAttrs_.SetParamValue(cprName, Source.Name());
    ConnectionAttrs_.SetParamValue(cprDbKind, DbKindToStr(Source.NameType()));
    if (!Source.ConString().isEmpty())
        ConnectionAttrs_.SetParamValue(cprConnectionString, Source.ConString());
    ConnectionAttrs_.SetParamValue(cprDatabase, Source.Name());
    if (!Source.UserID().isEmpty())
        ConnectionAttrs_.SetParamValue(cprUserName, Source.UserID());
    const QString password = Source.Password();
    if (!password.isEmpty())
        SetPassword(password);
    TempPassword = Source.TempPassword;
    // Support is switched on before UseDDLTransactions, in keeping with the rule that DDL
    // transactions depend on it.
    SetTransactionSupport(true);
    UseDDLTransactions = true;
    LastAccessed_ = 0;
    // The creation time is set to the moment of conversion, not taken from the source.
    Created_ = rtl::Now();
}

// Giving a connection a new name also makes it permanent. The comparison respects case, so
// changing "db001" to "Db001" counts as a rename although the list lookups treat the two as equal.
void TDBConnectionInfo::SetName(const QString& Value)
{
    if (Value == Name())
        return;
    ConnectionAttrs_.SetParamValue(cprName, Value);
    SetTemporary(false);
}

void TDBConnectionInfo::SetUser_Name(const QString& Value)
{
    if (Value == User_Name())
        return;
    ConnectionAttrs_.SetParamValue(cprUserName, Value);
    // For ADO the connection string carries the user too and has to follow. It is written straight
    // into the attributes, not through SetConnectionString, which would parse the user out again
    // and call back into this method.
    if (DBInterface() == dbtADO)
        ConnectionAttrs_.SetParamValue(cprConnectionString,
                                       SetConStrUserPassword(ConnectionString(), Value, QString(), true, false));
}

void TDBConnectionInfo::SetPassword(const QString& Value)
{
    if (Value == Password())
        return;
    ConnectionAttrs_.SetParamValue(cprPassword, Value);
}

// The string is the source of the user and password here: whatever is parsed out of it, with
// surrounding quotes removed, replaces both. A caller with separate credentials must therefore set
// them afterwards, as fillDefinition does. An unchanged string returns early and leaves both as
// they are.
void TDBConnectionInfo::SetConnectionString(const QString& Value)
{
    if (Value == ConnectionString())
        return;
    ConnectionAttrs_.SetParamValue(cprConnectionString, Value);
    SetUser_Name(RemoveDoubleQuotes(RemoveSingleQuotes(GetConStrUserName(Value))));
    SetPassword(RemoveDoubleQuotes(RemoveSingleQuotes(GetConStrPassword(Value))));
}

bool TDBConnectionInfo::Temporary() const
{
    return rtl::SameText(ConnectionAttrs_.GetParamValue(cprTemporary), QStringLiteral("True"));
}

void TDBConnectionInfo::SetTemporary(bool Value)
{
    // Stored as the text that Temporary() looks for; anything other than "True", a missing value
    // included, reads as false.
    ConnectionAttrs_.SetParamValue(cprTemporary, Value ? QStringLiteral("True") : QStringLiteral("False"));
}

bool TDBConnectionInfo::ReadOnly() const
{
    // A read-only driver kind decides the matter whatever the attribute says; for other drivers
    // the attribute must be exactly "True".
    return IsReadOnlyDBDrv(DBDriver()) || ConnectionAttrs_.GetParamValue(cprReadOnly) == u"True";
}

void TDBConnectionInfo::SetTransactionSupport(bool Value)
{
    if (Value == TransactionSupport_)
        return;
    TransactionSupport_ = Value;
    // DDL transactions cannot outlast transaction support. Switching support on does not bring
    // them back, so the caller has to set UseDDLTransactions itself.
    if (!Value)
        UseDDLTransactions = false;
}

// ---- TDBConnectionInfoList: building --------------------------------------------

const rtl::TClassInfo& TDBConnectionInfoList::StaticClassInfo()
{
    static const rtl::TClassInfo info = [] {
        rtl::TClassInfo i(QStringLiteral("TDBConnectionInfoList"), &rtl::TCollection::StaticClassInfo());
        using L = TDBConnectionInfoList;
        rtl::TPropertyDeclarer<L>(i)
            .Ordinal(QStringLiteral("Reserved1"), rtl::TPropKind::Int32, &L::Reserved1, &L::SetReserved1)
            .Ordinal(QStringLiteral("Reserved2"), rtl::TPropKind::Int32, &L::Reserved2, &L::SetReserved2)
            .Float(QStringLiteral("Reserved3"), rtl::TPropKind::Double, &L::Reserved3, &L::SetReserved3)
            .Float(QStringLiteral("Reserved4"), rtl::TPropKind::Double, &L::Reserved4, &L::SetReserved4)
            .String(QStringLiteral("Reserved5"), &L::Reserved5, &L::SetReserved5)
            .String(QStringLiteral("Reserved6"), &L::Reserved6, &L::SetReserved6);
        return i;
    }();
    return info;
}

TDBConnectionInfoList::TDBConnectionInfoList(const rtl::TClassInfo& DBConnectionInfoClass,
                                             rtl::TCollectionItemFactory Factory)
    : rtl::TCollection(DBConnectionInfoClass, std::move(Factory))
{
}

// Drops the entries and restores the limit of 60 with trimming on. An item index of -1 means that
// no entry is selected.
void TDBConnectionInfoList::SetToDefaults()
{
    Clear();
    KeepMaxCount = true;
    ItemIndex_ = -1;
    MaxCount_ = 60;
    Reserved1_ = Reserved2_ = 0;
    Reserved3_ = Reserved4_ = 0;
    Reserved5_.clear();
    Reserved6_.clear();
}

// Replaces the whole list, from the older list type or from its own. New items come from the base
// class Add, because this class's own Add would remove namesakes and trim while copying. The
// selection ends at -1 in both cases.
void TDBConnectionInfoList::Assign(const rtl::TPersistent* Source)
{
    if (const auto* legacy = dynamic_cast<const TxrDBInfoList*>(Source)) {
        rtl::TCollectionUpdate bracket(this);
        SetToDefaults();
        MaxCount_ = legacy->MaxCount();
        for (int i = 0; i < legacy->Count(); ++i) {
            // Among old entries with the same name the first one wins, since the check looks at
            // the items already taken over.
            if (IndexOfName(legacy->Items(i)->Name()) < 0)
                rtl::TCollection::Add()->Assign(legacy->Items(i));
        }
        return;
    }
    const auto* source = dynamic_cast<const TDBConnectionInfoList*>(Source);
    if (!source) {
        rtl::TPersistent::Assign(Source);
        return;
    }
    // Assigning the list to itself must stop here, as SetToDefaults would clear the entries about
    // to be copied.
    if (source == this)
        return;
    rtl::TCollectionUpdate bracket(this);
    SetToDefaults();
    KeepMaxCount = source->KeepMaxCount;
    MaxCount_ = source->MaxCount_;
    Reserved1_ = source->Reserved1_;
    Reserved2_ = source->Reserved2_;
    Reserved3_ = source->Reserved3_;
    Reserved4_ = source->Reserved4_;
    Reserved5_ = source->Reserved5_;
    Reserved6_ = source->Reserved6_;
    for (int i = 0; i < source->Count(); ++i)
        rtl::TCollection::Add()->Assign(source->Items(i));
}

void TDBConnectionInfoList::freeFirstNamed(const QString& Name)
{
    for (int i = 0; i < Count(); ++i) {
        if (rtl::SameText(Items(i)->Name(), Name)) {
            // Deleting shifts the later entries down, so the loop must end here; a second namesake
            // further on stays.
            Delete(i);
            return;
        }
    }
}

// Removes entries from the front, where the oldest stand because Add appends. It runs after the
// new entry is in: with a limit of 60 and 60 entries present, the 61st pushes out entry 0.
void TDBConnectionInfoList::trimToMaxCount()
{
    if (!KeepMaxCount)
        return;
    while (Count() > MaxCount_)
        Delete(0);
}

namespace {

// The order matters. The template comes first so that the engine is known when SetUser_Name
// decides whether to update an ADO string. The connection string follows, which overwrites user
// and password with its own, and the explicit credentials come last so that they prevail.
void fillDefinition(TDBConnectionInfo& info, const QString& name, const QString& user, const QString& password,
                    const QString& connectionString, TDBDrv drv, TDbKind kind, TDbEngine engine)
{
    TConnectionAttrs& attrs = *info.ConnectionAttrs();
    // The kind is passed as dntUnknown, so the template's ODBC data-source case is not chosen
    // here; the real kind is written as a parameter two lines below.
    attrs.Initialize(engine, drv, dntUnknown);
    attrs.SetParamValue(cprName, name);
    attrs.SetParamValue(cprDbKind, DbKindToStr(kind));
    info.SetConnectionString(connectionString);
    info.SetUser_Name(user);
    info.SetPassword(password);
    info.TempPassword = password;
}

} // namespace

// Replaces rather than edits: a namesake is deleted and the definition returns as a new item at
// the end, so pointers to the old one become invalid. The new item stands last, so trimming leaves
// it in place as long as the limit is at least 1.
TDBConnectionInfo* TDBConnectionInfoList::Add(const QString& AName, const QString& AUser_Name,
                                              const QString& APassword, const QString& AConnectionString,
                                              TDBDrv ADBDriver, TDbKind ADBKind, TDbEngine ADBInterface)
{
    freeFirstNamed(AName);
    auto* info = static_cast<TDBConnectionInfo*>(rtl::TCollection::Add());
    trimToMaxCount();
    fillDefinition(*info, AName, AUser_Name, APassword, AConnectionString, ADBDriver, ADBKind, ADBInterface);
    return info;
}

TDBConnectionInfo* TDBConnectionInfoList::Add(const TConnectionAttrs& AConnectionAttrs)
{
    const QString name = AConnectionAttrs.Name();
    // Entries without a name do not replace one another here, so several of them can stand in the
    // list.
    if (!name.isEmpty())
        freeFirstNamed(name);
    auto* info = static_cast<TDBConnectionInfo*>(rtl::TCollection::Add());
    trimToMaxCount();
    info->ConnectionAttrs()->Assign(&AConnectionAttrs);
    return info;
}

// An index past the last entry turns into Add, with its replacement of namesakes and its trimming;
// an insertion inside the list does neither. With three entries, index 3 appends and index 2
// inserts before the last one.
TDBConnectionInfo* TDBConnectionInfoList::Insert(int Index, const QString& ADescription, const QString& AUser_Name,
                                                 const QString& APassword, const QString& AConnectionString,
                                                 TDBDrv ADBDriver, TDbKind ADBKind, TDbEngine ADBInterface)
{
    Index = std::max(Index, -1);
    if (Index > Count() - 1)
        return Add(ADescription, AUser_Name, APassword, AConnectionString, ADBDriver, ADBKind, ADBInterface);
    auto* info = static_cast<TDBConnectionInfo*>(rtl::TCollection::Insert(Index));
    fillDefinition(*info, ADescription, AUser_Name, APassword, AConnectionString, ADBDriver, ADBKind, ADBInterface);
    return info;
}

// Follows the same index rules as the other Insert but takes over a finished parameter set instead
// of building one from a template.
TDBConnectionInfo* TDBConnectionInfoList::Insert(int Index, const TConnectionAttrs& AConnectionAttrs)
{
    Index = std::max(Index, -1);
    if (Index > Count() - 1)
        return Add(AConnectionAttrs);
    auto* info = static_cast<TDBConnectionInfo*>(rtl::TCollection::Insert(Index));
    info->ConnectionAttrs()->Assign(&AConnectionAttrs);
    return info;
}

QString TDBConnectionInfoList::GetBaseDescr(TDBDrv ADrv)
{
    return CapitalizeWords(DBDrvToStr(ADrv));
}

// Counts upwards until a name is free, ignoring case. With no base text and ddUnknown it tries
// "Db001", and if "db001" is listed, "Db002". Three digits are a minimum width, so 999 is followed
// by 1000. The loop ends because a finite list cannot occupy every number.
QString TDBConnectionInfoList::GetUniqueDescr(TDBDrv ADrv, const QString& BaseDescr) const
{
    const QString base = !BaseDescr.isEmpty() ? BaseDescr : ADrv == ddUnknown ? QStringLiteral("Db") : GetBaseDescr(ADrv);
    for (int counter = 1;; ++counter) {
        // arg() applies to the "%1" literal alone, so a percent sign inside the base text stays
        // untouched.
        const QString candidate = base + QStringLiteral("%1").arg(counter, 3, 10, QLatin1Char('0'));
        bool taken = false;
        for (int i = 0; i < Count() && !taken; ++i)
            taken = rtl::SameText(Items(i)->Name(), candidate);
        if (!taken)
            return candidate;
    }
}

// Exchanges the contents, not the item objects: a pointer to one of the entries shows the other
// connection afterwards. Too large an index means the last entry, so 7 in a list of three becomes
// 2. What Assign leaves out, such as the child connections, is reset on both sides.
void TDBConnectionInfoList::SwapItems(int Index1, int Index2)
{
    Index1 = std::clamp(Index1, -1, Count() - 1);
    Index2 = std::clamp(Index2, -1, Count() - 1);
    if (Index1 == Index2)
        return;
    TDBConnectionInfo temporary(nullptr);
    temporary.Assign(Items(Index1));
    Items(Index1)->Assign(Items(Index2));
    Items(Index2)->Assign(&temporary);
}

// Moves by inserting a copy and deleting the original, so the moved entry is a new object and
// pointers to the old one do not survive.
void TDBConnectionInfoList::MoveItem(int Index1, int Index2)
{
    Index1 = std::clamp(Index1, -1, Count() - 1);
    Index2 = std::clamp(Index2, -1, Count() - 1);
    if (Index1 == Index2)
        return;
    const rtl::TScopeGuard restoreKeep([this, keep = KeepMaxCount] { KeepMaxCount = keep; });
    // The list briefly holds one entry more than before, so the limit is suspended; the guard
    // restores the setting even when an exception leaves the method.
    KeepMaxCount = false;
    if (Index1 < Index2) {
        // Moving down, the copy goes behind the target. For A B C D and a move from 0 to 2,
        // inserting at 3 gives A B C A D, and deleting index 0 leaves B C A D, with A at 2.
        rtl::TCollection::Insert(Index2 + 1)->Assign(Items(Index1));
    } else {
        // Moving up, the insertion shifts the original by one, so it is read and later deleted at
        // Index1 + 1. For A B C D and a move from 3 to 1, the original D stands at 4 after the
        // insertion.
        rtl::TCollection::Insert(Index2)->Assign(Items(Index1 + 1));
        ++Index1;
    }
    Delete(Index1);
}

void TDBConnectionInfoList::SetItemIndex(int Value)
{
    ItemIndex_ = std::clamp(Value, -1, Count() - 1);
}

// The limit is kept between 4 and 254. A lower limit cuts entries from the end, unlike
// trimToMaxCount, which takes them from the front, and it does so whatever KeepMaxCount says.
void TDBConnectionInfoList::SetMaxCount(int Value)
{
    Value = std::clamp(Value, 4, 254);
    if (Value == MaxCount_)
        return;
    MaxCount_ = Value;
    while (Count() > MaxCount_)
        Delete(Count() - 1);
    // The selected entry may have been cut off, so the index is clamped again: with index 9 and a
    // new limit of 5 it becomes 4.
    SetItemIndex(ItemIndex_);
}

// ---- Lookups and listings -----------------------------------------------------------

int TDBConnectionInfoList::IndexOfName(const QString& aName) const
{
    // Searching from the end makes the latest of several namesakes win.
    for (int i = Count() - 1; i >= 0; --i)
        if (rtl::SameText(Items(i)->Name(), aName))
            return i;
    return -1;
}

int TDBConnectionInfoList::IndexOf(const TDBConnectionInfo* DBInfo) const
{
    // The search goes by name, not by identity, so it may return the position of another entry
    // with the same name. Null gives -1.
    return DBInfo ? IndexOfName(DBInfo->Name()) : -1;
}

void TDBConnectionInfoList::ClearPasswords()
{
    for (int i = 0; i < Count(); ++i)
        Items(i)->SetPassword(QString());
}

void TDBConnectionInfoList::GetAliasList(rtl::TStringList& List, bool IsDescending) const
{
    List.Clear();
    for (int n = 0; n < Count(); ++n) {
        const int i = IsDescending ? Count() - 1 - n : n;
        // The object slot carries the list position as a number cast to a pointer, which lets a
        // caller that sorts the names still find the entry. It must be cast back and not
        // dereferenced or freed. In descending order with three entries, the first line carries 2.
        List.AddObject(Items(i)->Name(), reinterpret_cast<void*>(static_cast<quintptr>(i)));
    }
}

namespace {

void addOnce(rtl::TStringList& list, const QString& text)
{
    // Leaves out empty texts and those already listed, which keeps the first occurrence and the
    // order of the connections.
    if (!text.isEmpty() && list.IndexOf(text) < 0)
        list.Add(text);
}

} // namespace

void TDBConnectionInfoList::GetParamList(TConnectionParameter Parameter, rtl::TStringList& List) const
{
    List.Clear();
    for (int i = 0; i < Count(); ++i)
        addOnce(List, Items(i)->ConnectionAttrs()->GetParamValue(Parameter));
}

// Like the overload above, but limited to connections of one driver kind, which lets a caller
// offer values that suit that driver.
void TDBConnectionInfoList::GetParamList(TDBDrv DbDriver, TConnectionParameter Parameter, rtl::TStringList& List) const
{
    List.Clear();
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->DBDriver() == DbDriver)
            addOnce(List, Items(i)->ConnectionAttrs()->GetParamValue(Parameter));
}

void TDBConnectionInfoList::GetFolderList(rtl::TStringList& List) const
{
    List.Clear();
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->DBKind() == dntFolder)
            addOnce(List, Items(i)->DBName());
}

// An empty mask lets every file connection through. With Append the earlier contents stay and also
// count for the duplicate test, so several masks can be collected into one list.
void TDBConnectionInfoList::GetFileList(const QString& FileMask, bool Append, rtl::TStringList& List) const
{
    if (!Append)
        List.Clear();
    for (int i = 0; i < Count(); ++i) {
        const QString name = Items(i)->DBName();
        if (Items(i)->DBKind() == dntFile && (FileMask.isEmpty() || matchesFileMask(name, FileMask)))
            addOnce(List, name);
    }
}

void TDBConnectionInfoList::GetFileList(TDBDrv DbDriver, rtl::TStringList& List) const
{
    List.Clear();
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->DBKind() == dntFile && Items(i)->DBDriver() == DbDriver)
            addOnce(List, Items(i)->DBName());
}

void TDBConnectionInfoList::GetFileList(TDbEngine Dbe, rtl::TStringList& List) const
{
    List.Clear();
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->DBKind() == dntFile && Items(i)->DBInterface() == Dbe)
            addOnce(List, Items(i)->DBName());
}

// ---- Finding a listed connection -------------------------------------------------

namespace {

// The wanted parameters, read and converted once per comparison so that the matching steps work on
// typed values.
struct WantedConnection {
    QString name;
    TDbEngine engine;
    TDBDrv drv;
    TDbKind kind;
    QString database;
    QString user;
    QString temporary;
    QString format;
};

WantedConnection wantedOf(const TConnectionAttrs& attrs)
{
    WantedConnection w;
    w.name = attrs.GetParamValue(cprName);
    w.engine = StrToDbEngine(attrs.GetParamValue(cprDbEngine));
    w.drv = StrToDBDrv(attrs.GetParamValue(cprDbType));
    w.kind = StrToDbKind(attrs.GetParamValue(cprDbKind));
    w.database = attrs.GetParamValue(cprDatabase);
    w.user = attrs.GetParamValue(cprUserName);
    w.temporary = attrs.GetParamValue(cprTemporary);
    w.format = attrs.GetParamValue(cprSpecificFormat);
    // Only an ADO search has its format normalised, because the format is used for the driver test
    // of that engine alone.
    if (w.engine == dbtADO)
        w.format = normalisedFormat(w.format);
    return w;
}

// Whether the wanted ADO format F fits the candidate's driver, D its display name.
bool formatFitsDriver(const QString& F, const QString& D, const TDBConnectionInfo& candidate,
                      const WantedConnection& w)
{
    // The cheap tests come first: the display name equals the format, or the driver kinds agree
    // outright.
    if (D == F || w.drv == candidate.DBDriver())
        return true;
    if (w.drv == ddBdeStd && StrToDBDrv(D) == candidate.DBDriver())
        return true;
    // No format is stated, but the database is an existing file; this is accepted without looking
    // at the candidate's driver.
    if (F.isEmpty() && QFileInfo(w.database).isFile())
        return true;
    const QString f = F.toLower();
    const QString d = D.toLower();
    // A family fits when the format is its extension or begins with its word, and the driver's
    // display name contains that word. So ".dbf" fits a name containing "dBase", and a driver name
    // beginning with "Paradox" can stand in for a format.
    auto family = [&](const char* extension, const char* word) {
        return (F == QLatin1String(extension) || f.startsWith(QLatin1String(word))) && d.contains(QLatin1String(word));
    };
    return family(".db", "paradox") || family(".dbf", "dbase") || family(".txt", "text");
}

// Tries ever less direct sources for the wanted driver: the stated format, the driver named in a
// connection string, and finally the driver of an ODBC data source.
bool adoDriverMatches(const TDBConnectionInfo& candidate, const TConnectionAttrs& wanted, const WantedConnection& w)
{
    const QString D = candidate.DBDriverString();
    if (formatFitsDriver(w.format, D, candidate, w))
        return true;
    // A stated format that failed above is final; the searches below only make up for a missing
    // one.
    if (D.isEmpty() || !w.format.isEmpty())
        return false;
    const TConnectionAttr* database = wanted.AttrByParam(cprDatabase);
    // The stored text is needed because GetParamValue returns the database without its kind
    // prefix, and that prefix is what marks a connection string here.
    const QString stored = database ? database->StoredValue() : QString();
    if (stored.toLower().startsWith(u"<constr>") || w.kind == dntConString) {
        if (formatFitsDriver(GetConStrDriverName(w.database), D, candidate, w))
            return true;
    }
    if (ODBCDataSourceExists(w.database)) {
        const QString F = GetODBCDataSourceDriver(w.database);
        if (formatFitsDriver(F, D, candidate, w))
            return true;
        // When the names do not fit as text, both are reduced to driver kinds and those are
        // compared.
        return DBDrvFromText(D) == DBDrvFromText(F);
    }
    return false;
}

bool excludedFromStrictCheck(TConnectionParameter p)
{
    // Passwords and the application do not take part, so a strict match may still differ in its
    // password.
    return p == cprUnknown || p == cprApplication || p == cprPassword || p == cprPassKey;
}

// Attribute equality of the strict check; marks collects the kinds found equal and
// non-empty, which let two connection strings differ when one of them is empty.
class StrictComparison {
public:
    StrictComparison(const TDBConnectionInfo& candidate, const TConnectionAttrs& wanted)
        : candidate_(candidate), wanted_(wanted)
    {
    }

    // Null stands for a missing attribute and compares as empty text, so a blank port on one side
    // matches no port on the other. The result may depend on earlier calls through marks_, so one
    // object must serve the whole comparison of two sets.
    bool equal(const TConnectionAttr* x, const TConnectionAttr* y)
    {
        if (!x && !y)
            return true;
        const QString tx = x ? x->StoredValue() : QString();
        const QString ty = y ? y->StoredValue() : QString();
        const TConnectionParameter kind = y ? y->Parameter() : x->Parameter();
        if (kind == cprUnknown)
            return true;
        // Passwords and connection strings are compared with case, everything else without.
        const bool exact = kind == cprPassword || kind == cprPassKey || kind == cprConnectionString;
        const bool same = exact ? tx == ty : tx.toLower() == ty.toLower();
        if (same) {
            if (!tx.isEmpty() && (kind == cprDatabase || kind == cprUserName || kind == cprDbType ||
                                  kind == cprDbEngine || kind == cprDbKind))
                marks_.insert(kind);
            return true;
        }
        if (kind != cprConnectionString || !x || !y)
            return false;
        const TConnectionAttrs& c = *candidate_.ConnectionAttrs();
        // Two connection strings may differ if one is empty and the rest identifies the same
        // connection. Engine and driver kind count only when already marked, so they must have
        // been compared before the connection string; user, database and kind are compared
        // directly when they are not marked yet.
        return marks_.count(cprDbEngine) && marks_.count(cprDbType) &&
               (marks_.count(cprUserName) || c.User_Name() == wanted_.User_Name()) &&
               (marks_.count(cprDatabase) || c.DBName() == wanted_.DBName()) &&
               (marks_.count(cprDbKind) || c.DBKind() == wanted_.DBKind()) && (tx.isEmpty() || ty.isEmpty());
    }

private:
    const TDBConnectionInfo& candidate_;
    const TConnectionAttrs& wanted_;
    std::set<TConnectionParameter> marks_;
};

} // namespace

// An equal name is enough by itself. With CheckName a different name rejects at once; otherwise,
// or when no name is wanted, engine, driver, user and location decide.
bool TDBConnectionInfoList::looseMatch(const TDBConnectionInfo& c, const TConnectionAttrs& wanted, bool CheckName) const
{
    const WantedConnection w = wantedOf(wanted);
    if (!w.name.isEmpty() && rtl::SameText(w.name, c.Name()))
        return true;
    if (!w.name.isEmpty() && CheckName)
        return false;
    if (c.DBInterface() != w.engine)
        return false;
    if (w.engine != dbtADO ? c.DBDriver() != w.drv : !adoDriverMatches(c, wanted, w))
        return false;
    // An empty wanted user accepts any user of the candidate.
    if (!w.user.isEmpty() && !rtl::SameText(c.User_Name(), w.user))
        return false;
    const QString candidateTemporary = c.ConnectionAttrs()->GetParamValue(cprTemporary);
    // The temporary flags count as different only when both sides state one, and even then the
    // candidate passes if its name equals the alternative name in the wanted set.
    if (!w.temporary.isEmpty() && !candidateTemporary.isEmpty() && !rtl::SameText(candidateTemporary, w.temporary) &&
        !rtl::SameText(c.Name(), wanted.GetParamValue(cprNameAlt)))
        return false;
    const TConnectionAttrs& a = *c.ConnectionAttrs();
    // An empty wanted value is no wildcard here: a candidate with a port does not match a search
    // without one.
    return rtl::SameText(a.GetParamValue(cprServer), wanted.GetParamValue(cprServer)) &&
           rtl::SameText(a.GetParamValue(cprPort), wanted.GetParamValue(cprPort)) &&
           rtl::SameText(a.GetParamValue(cprDatabase), w.database);
}

// Walks both sets, because each may hold attributes the other lacks. The comparison object is
// shared by the two passes, so what the first finds equal still helps the second.
bool TDBConnectionInfoList::strictMatch(const TDBConnectionInfo& c, const TConnectionAttrs& wanted, bool CheckName) const
{
    StrictComparison compare(c, wanted);
    const TConnectionAttrs& attrs = *c.ConnectionAttrs();
    for (int i = 0; i < attrs.Count(); ++i) {
        const TConnectionAttr* a = attrs.Items(i);
        if (excludedFromStrictCheck(a->Parameter()))
            continue;
        const TConnectionAttr* w = wanted.AttrByParam(a->Parameter());
        // A differing name counts in this pass only if names are checked and the wanted set has a
        // name attribute.
        if (!compare.equal(w, a) && (a->Parameter() != cprName || (CheckName && w)))
            return false;
    }
    for (int i = 0; i < wanted.Count(); ++i) {
        const TConnectionAttr* w = wanted.Items(i);
        if (excludedFromStrictCheck(w->Parameter()))
            continue;
        const TConnectionAttr* a = attrs.AttrByParam(w->Parameter());
        if (!compare.equal(a, w) && (w->Parameter() != cprName || CheckName))
            return false;
    }
    return true;
}

// Searches from the end, so the latest matching entry wins. Without a match dbInfo is null and the
// index -1, while ConnectionRef keeps the value the caller passed in.
void TDBConnectionInfoList::FindByAttrs(const TConnectionAttrs& AConnectionAttrs, bool StrictCheck, bool CheckName,
                                        TDBConnectionInfo*& dbInfo, int& DBInfoListIndex,
                                        rtl::TComponent*& ConnectionRef) const
{
    dbInfo = nullptr;
    DBInfoListIndex = -1;
    for (int i = Count() - 1; i >= 0; --i) {
        TDBConnectionInfo* candidate = Items(i);
        const bool match = StrictCheck ? strictMatch(*candidate, AConnectionAttrs, CheckName)
                                       : looseMatch(*candidate, AConnectionAttrs, CheckName);
        if (match) {
            dbInfo = candidate;
            DBInfoListIndex = i;
            ConnectionRef = candidate->ConnectionObjects()->Connection();
            return;
        }
    }
}

// ---- Streaming ------------------------------------------------------------------------

void TDBConnectionInfoList::SaveToStream(rtl::TStream& S)
{
    // The password attribute itself is not streamed, so its protected form has to be prepared in
    // every entry before writing.
    for (int i = 0; i < Count(); ++i)
        Items(i)->ConnectionAttrs()->PreparePasswordForSerializing();
    // Takes the prepared form out again, also when writing throws, so that the list in memory is
    // the same after saving.
    const rtl::TScopeGuard unprepare([this] {
        for (int i = 0; i < Count(); ++i)
            Items(i)->ConnectionAttrs()->UnPreparePasswordForSerializing();
    });
    // This wrapper only borrows the list, so its destruction leaves the entries alone.
    TDBConnectionListWrapper wrapper(this, nullptr);
    rtl::WriteComponent(S, wrapper);
}

void TDBConnectionInfoList::LoadFromStream(rtl::TStream& S)
{
    const qint64 start = S.Position();
    // The object's length is unknown beforehand, so the rest of the stream is read and the
    // position set back afterwards. With a start at 10 and an object of 50 bytes, the stream ends
    // up at 60 and data behind the object can still be read.
    const QByteArray data = S.ReadBytes(S.Remaining());
    qint64 pos = 0;
    const rtl::TStreamObject object = rtl::ReadObjectBinary(data, pos);
    // A foreign object is refused before this list is changed.
    if (!rtl::SameText(object.ClassName, TDBConnectionListWrapper::StaticClassInfo().ClassName()))
        throw rtl::EReadError(QStringLiteral("Invalid stream format"));
    TDBConnectionListWrapper wrapper;
    rtl::StreamObjectToComponent(object, &wrapper);
    S.SetPosition(start + pos);
    Assign(wrapper.DBConnectionInfoList());
    for (int i = 0; i < Count(); ++i) {
        TDBConnectionInfo* info = Items(i);
        TConnectionAttrs& attrs = *info->ConnectionAttrs();
        // The password must be recovered from its streamed form before the serializing state is
        // undone, and both must be done before Password() is read for TempPassword, which is not
        // streamed.
        attrs.PreparePasswordAfterDeSerializing();
        attrs.UnPreparePasswordForSerializing();
        info->TempPassword = info->Password();
        // Without a known engine and driver there is no template to complete the definition from,
        // so it stays as loaded.
        if (info->DBInterface() == dbtUnknown || info->DBDriver() == ddUnknown)
            continue;
        // Definitions saved before their template gained a parameter get it here.
        TConnectionAttrs current;
        current.Initialize(info->DBInterface(), info->DBDriver(), dntUnknown);
        rtl::TStringList saved;
        // False includes the hidden parameters, which would otherwise be lost when the completed
        // set replaces the loaded one.
        attrs.ExportToList(saved, false);
        // The saved values go over the template's defaults, and forced creation keeps saved
        // parameters that the template does not have.
        current.FillValuesFromList(saved, true, true);
        attrs.Assign(&current);
    }
}

void TDBConnectionInfoList::SaveToFile(const QString& Filename)
{
    rtl::TOutputFile stream(Filename);
    SaveToStream(stream);
    // Reached only if SaveToStream returned normally, so a failed save is not committed.
    stream.Commit();
}

void TDBConnectionInfoList::LoadFromFile(const QString& Filename)
{
    rtl::TFileStream stream(Filename, rtl::TFileMode::fmOpenRead);
    LoadFromStream(stream);
}

// ---- TDBConnectionListWrapper ----------------------------------------------------

const rtl::TClassInfo& TDBConnectionListWrapper::StaticClassInfo()
{
    static const rtl::TClassInfo info = [] {
        // Loading checks this class name, and the property name below links the streamed list to
        // its wrapper; changing either makes saved lists unreadable.
        rtl::TClassInfo i(QStringLiteral("TDBConnectionListWrapper"), &rtl::TComponent::StaticClassInfo(),
                          rtl::ComponentFactory<TDBConnectionListWrapper>());
        rtl::TPropertyDeclarer<TDBConnectionListWrapper>(i).Collection(
            QStringLiteral("DBConnectionInfoList"), &TDBConnectionListWrapper::DBConnectionInfoList);
        return i;
    }();
    return info;
}

// Creates and owns an empty list, the form LoadFromStream needs as a target for the streamed
// entries.
TDBConnectionListWrapper::TDBConnectionListWrapper(rtl::TComponent* Owner)
    : rtl::TComponent(Owner), list_(new TDBConnectionInfoList()), owned_(true)
{
}

// Borrows the caller's list, which must outlive the wrapper.
TDBConnectionListWrapper::TDBConnectionListWrapper(TDBConnectionInfoList* List, rtl::TComponent* Owner)
    : rtl::TComponent(Owner), list_(List), owned_(false)
{
}

TDBConnectionListWrapper::~TDBConnectionListWrapper()
{
    // Only a list created by the first constructor is deleted; a borrowed one still belongs to the
    // caller.
    if (owned_)
        delete list_;
}
