/*
 * Keeps two older stores, the SQL history and the list of database connections, and loads them
 * from component streams. A connection record holds its own SQL history lists, so copying a record
 * brings them along. Loading fills a temporary root component first, and Assign then copies its
 * collection into the caller's list. The setters of a connection record act on each other
 * (connection string on user and password, user on connection string), so bulk copies write most
 * fields directly and in a fixed order. Added connections go to the end of the list, and trimming
 * deletes from the front.
 */
#include "database/xrLegacyConnections.h"

#include "database/xrADOUtils.h"
#include "database/xrConnectionComponents.h"
#include "platform/components/ComponentStreaming.h"
#include "platform/components/ObjectBinaryForm.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/output/OutputFile.h"
#include "platform/rtl/rtlScopeGuard.h"
#include "platform/rtl/rtlStreams.h"
#include "platform/rtl/rtlStrUtils.h"
#include "xrcommon/xrStrUtils.h"
#include "xrcommon/xrUtils.h"

namespace {

// The enumeration identifiers as streams of this form hold them.
const QStringList DBDrvIdentifiers = {
    QStringLiteral("ddBdeStd"),      QStringLiteral("ddUnknown"),    QStringLiteral("ddDBASE"),
    QStringLiteral("ddPDOX"),        QStringLiteral("ddASCII"),      QStringLiteral("ddTXT"),
    QStringLiteral("ddHTML"),        QStringLiteral("ddSQL"),        QStringLiteral("ddACCESS"),
    QStringLiteral("ddIB"),          QStringLiteral("ddFB"),         QStringLiteral("ddPGSQL"),
    QStringLiteral("ddRedshift"),    QStringLiteral("ddIngres"),     QStringLiteral("ddSQLBase"),
    QStringLiteral("ddPervasive"),   QStringLiteral("ddORA"),        QStringLiteral("ddMSSQL"),
    QStringLiteral("ddMSSQLCE"),     QStringLiteral("ddMYSQL"),      QStringLiteral("ddMariaDB"),
    QStringLiteral("ddSYBASE"),      QStringLiteral("ddINFORMIX"),   QStringLiteral("ddDB2"),
    QStringLiteral("ddSQLite"),      QStringLiteral("ddDBISAM"),     QStringLiteral("ddAbsDB"),
    QStringLiteral("ddTeradata"),    QStringLiteral("ddSQLAnywhere"), QStringLiteral("ddAdvantageDB"),
    QStringLiteral("ddLotus"),       QStringLiteral("ddExcelXlsx"),  QStringLiteral("ddExcelXML"),
    QStringLiteral("ddExcel"),       QStringLiteral("ddExcelOLE"),   QStringLiteral("ddSylk"),
    QStringLiteral("ddOds"),         QStringLiteral("ddWordOLE"),    QStringLiteral("ddXML"),
    QStringLiteral("ddCSV"),         QStringLiteral("ddDBASESimple"), QStringLiteral("ddFoxPro"),
    QStringLiteral("ddVFoxPro"),     QStringLiteral("ddRTF"),        QStringLiteral("ddPDF"),
    QStringLiteral("ddJSON"),        QStringLiteral("ddCustom"),
};
// A name's position stands for the ordinal of the NameType property, dntFile for 0 and dntUnknown
// for 4, so the order must not change.
const QStringList DbKindIdentifiers = {QStringLiteral("dntFile"), QStringLiteral("dntFolder"),
                                       QStringLiteral("dntAlias"), QStringLiteral("dntConString"),
                                       QStringLiteral("dntUnknown")};
// Used the same way for BaseType, from dbtADO at 0 to dbtUnknown at 5.
const QStringList DbEngineIdentifiers = {QStringLiteral("dbtADO"), QStringLiteral("dbtFireDAC"),
                                         QStringLiteral("dbtIB"),  QStringLiteral("dbtBDE"),
                                         QStringLiteral("dbtFileSystem"), QStringLiteral("dbtUnknown")};

// The older history's own root wrapper. It shares its name with the current one, which
// alone is registered: readers given an instance never look the name up.
class LegacyListWrapper : public rtl::TComponent {
    RTL_DECLARE_CLASS()
public:
    TxrSQLList* SQLList() { return &SQLList_; }

private:
    TxrSQLList SQLList_;
};

const rtl::TClassInfo& LegacyListWrapper::StaticClassInfo()
{
    static const rtl::TClassInfo info = [] {
        rtl::TClassInfo i(QStringLiteral("TxrListWrapper"), &rtl::TComponent::StaticClassInfo());
        rtl::TPropertyDeclarer<LegacyListWrapper>(i).Collection(QStringLiteral("SQLList"),
                                                                &LegacyListWrapper::SQLList);
        return i;
    }();
    return info;
}

} // namespace

// ---- Legacy SQL history ----------------------------------------------------------

const rtl::TClassInfo& TxrSQL::StaticClassInfo()
{
    static const rtl::TClassInfo info(QStringLiteral("TxrSQL"), &TSQLEntry::StaticClassInfo());
    return info;
}

// Another TxrSQL is copied as an entry; a null or foreign source falls to the base class.
void TxrSQL::Assign(const rtl::TPersistent* Source)
{
    if (const auto* source = dynamic_cast<const TxrSQL*>(Source))
        CopyEntry(*source);
    else
        TSQLEntry::Assign(Source);
}

const rtl::TClassInfo& TxrSQLList::StaticClassInfo()
{
    static const rtl::TClassInfo info = [] {
        rtl::TClassInfo i(QStringLiteral("TxrSQLList"), &rtl::TCollection::StaticClassInfo());
        rtl::TPropertyDeclarer<TxrSQLList>(i)
            .String(QStringLiteral("FileName"), &TxrSQLList::FileName, &TxrSQLList::SetFileName)
            .Float(QStringLiteral("FileDate"), rtl::TPropKind::DateTime, &TxrSQLList::FileDate,
                   &TxrSQLList::SetFileDate);
        return i;
    }();
    return info;
}

TxrSQLList::TxrSQLList(TxrSQLListWrapper* Wrapper)
    : rtl::TCollection(TxrSQL::StaticClassInfo(), rtl::CollectionItemFactory<TxrSQL>()), Wrapper_(Wrapper)
{
    AddItem(QString(), 8);
}

void TxrSQLList::AddItem(const QString& AText, int AMax)
{
    sqlhistory::AddEntry<TxrSQL>(*this, AText, AMax);
}

// ItemIndex is cleared first, since an index into the old items means nothing for the new ones.
// FileName_ and FileDate_ are copied directly, because SetFileName would fetch the date anew and
// change CheckFileDate, which is not copied.
void TxrSQLList::Assign(const rtl::TPersistent* Source)
{
    const auto* source = dynamic_cast<const TxrSQLList*>(Source);
    if (!source) {
        rtl::TPersistent::Assign(Source);
        return;
    }
    ItemIndex = -1;
    rtl::TCollection::Assign(Source);
    FileName_ = source->FileName_;
    FileDate_ = source->FileDate_;
}

// The stream's root has to be a component and a collection is not one, so a copy of the history is
// written inside a local wrapper.
void TxrSQLList::SaveToStream(rtl::TStream& S)
{
    LegacyListWrapper wrapper;
    wrapper.SQLList()->Assign(this);
    rtl::WriteComponent(S, wrapper);
}

// Reads into a local wrapper, so an exception from ReadComponent leaves this list as it was.
// Assign then replaces the items, and FileName and FileDate with the wrapper's.
void TxrSQLList::LoadFromStream(rtl::TStream& S)
{
    LegacyListWrapper wrapper;
    rtl::ReadComponent(S, &wrapper);
    Assign(wrapper.SQLList());
}

void TxrSQLList::SaveToFile(const QString& Filename)
{
    rtl::TOutputFile stream(Filename);
    SaveToStream(stream);
    // Reached only when the whole history has been written; an exception in SaveToStream skips it.
    stream.Commit();
}

void TxrSQLList::LoadFromFile(const QString& Filename)
{
    rtl::TFileStream stream(Filename, rtl::TFileMode::fmOpenRead);
    LoadFromStream(stream);
}

// Setting the same name again does nothing, so the recorded date stays. A new name records the
// date of that file and turns CheckFileDate on; an empty name turns it off.
void TxrSQLList::SetFileName(const QString& Value)
{
    if (Value == FileName_)
        return;
    FileName_ = Value;
    FileDate_ = sqlhistory::FileDateOf(Value);
    CheckFileDate = !Value.isEmpty();
}

const rtl::TClassInfo& TxrSQLListWrapper::StaticClassInfo()
{
    static const rtl::TClassInfo info = [] {
        rtl::TClassInfo i(QStringLiteral("TxrSQLListWrapper"), &rtl::TCollectionItem::StaticClassInfo());
        // SQLList is overloaded; the cast picks the non-const one, whose result a reader can fill.
        rtl::TPropertyDeclarer<TxrSQLListWrapper>(i)
            .Collection(QStringLiteral("SQLList"),
                        static_cast<TxrSQLList* (TxrSQLListWrapper::*)()>(&TxrSQLListWrapper::SQLList))
            .String(QStringLiteral("FileName"), &TxrSQLListWrapper::FileName, &TxrSQLListWrapper::SetFileName);
        return i;
    }();
    return info;
}

TxrSQLListWrapper::TxrSQLListWrapper(rtl::TCollection* Collection)
    : rtl::TCollectionItem(Collection), SQLList_(this)
{
}

void TxrSQLListWrapper::Assign(const rtl::TPersistent* Source)
{
    const auto* source = dynamic_cast<const TxrSQLListWrapper*>(Source);
    if (!source) {
        rtl::TCollectionItem::Assign(Source);
        return;
    }
    // Makes the copies below one update of the owning collection, closed when the method returns.
    rtl::TCollectionUpdate bracket(Collection());
    SQLList_.Assign(source->SQLList());
    // A collection's own fields never reach a component stream, so a list read from one
    // has no file name; the wrapper's own is then the only one there is.
    FileName_ = !source->SQLList()->FileName().isEmpty() ? source->SQLList()->FileName() : source->FileName_;
    Tag = source->Tag;
}

const rtl::TClassInfo& TxrSQLLists::StaticClassInfo()
{
    static const rtl::TClassInfo info(QStringLiteral("TxrSQLLists"), &rtl::TCollection::StaticClassInfo());
    return info;
}

TxrSQLLists::TxrSQLLists()
    : rtl::TCollection(TxrSQLListWrapper::StaticClassInfo(), rtl::CollectionItemFactory<TxrSQLListWrapper>())
{
}

// Appends a copy, so the caller keeps its own wrapper. Add creates the item with the factory given
// in the constructor, which is why the static_cast holds.
void TxrSQLLists::AddItem(const TxrSQLListWrapper& SQLListWrapper)
{
    auto* wrapper = static_cast<TxrSQLListWrapper*>(Add());
    wrapper->SQLList()->Assign(SQLListWrapper.SQLList());
    wrapper->SetFileName(SQLListWrapper.FileName());
    wrapper->Tag = SQLListWrapper.Tag;
}

// ---- TxrDBInfo ----------------------------------------------------------------------

const rtl::TClassInfo& TxrDBInfo::StaticClassInfo()
{
    static const rtl::TClassInfo info = [] {
        rtl::TClassInfo i(QStringLiteral("TxrDBInfo"), &rtl::TCollectionItem::StaticClassInfo());
        using D = TxrDBInfo;
        // Values pass through the setters, so setting ConString also replaces UserID and Password;
        // explicit values for those two hold only if they are set after it.
        rtl::TPropertyDeclarer<D>(i)
            .String(QStringLiteral("Alias"), &D::Alias, &D::SetAlias)
            .String(QStringLiteral("Name"), &D::Name, &D::SetName)
            .String(QStringLiteral("ConString"), &D::ConString, &D::SetConString)
            .String(QStringLiteral("UserID"), &D::UserID, &D::SetUserID)
            .String(QStringLiteral("Password"), &D::Password, &D::SetPassword)
            .String(QStringLiteral("Drv"), &D::Drv, &D::SetDrv)
            .Ordinal(QStringLiteral("DBDrv"), rtl::TPropKind::Enumeration, &D::DBDrv, &D::SetDBDrv, std::nullopt,
                     DBDrvIdentifiers)
            .Ordinal(QStringLiteral("NameType"), rtl::TPropKind::Enumeration, &D::NameType, &D::SetNameType,
                     std::nullopt, DbKindIdentifiers)
            .Ordinal(QStringLiteral("BaseType"), rtl::TPropKind::Enumeration, &D::BaseType, &D::SetBaseType,
                     std::nullopt, DbEngineIdentifiers)
            .Collection(QStringLiteral("SQLLists"), static_cast<TxrSQLLists* (D::*)()>(&D::SQLLists));
        return i;
    }();
    return info;
}

TxrDBInfo::TxrDBInfo(rtl::TCollection* Collection) : rtl::TCollectionItem(Collection)
{
    SetToDefaults();
}

// Writes the fields directly, because the setters derive one field from another. Ref is only set
// to null; the object it pointed to is not freed here.
void TxrDBInfo::SetToDefaults()
{
    SQLLists_.Clear();
    Alias_.clear();
    Name_.clear();
    ConString_.clear();
    UserID_.clear();
    Password_.clear();
    TempPassword.clear();
    Drv_.clear();
    DBDrv_ = ddBdeStd;
    NameType_ = dntUnknown;
    BaseType_ = dbtUnknown;
    Ref = nullptr;
}

void TxrDBInfo::Assign(const rtl::TPersistent* Source)
{
    const auto* source = dynamic_cast<const TxrDBInfo*>(Source);
    if (!source) {
        rtl::TCollectionItem::Assign(Source);
        return;
    }
    if (source == this)
        return;
    rtl::TCollectionUpdate bracket(Collection());
    Alias_ = source->Alias_;
    Name_ = source->Name_;
    // Comes before UserID_ and Password_: this setter fills both from the string, and the direct
    // copies below then put the source's own values in their place.
    SetConString(source->ConString_);
    UserID_ = source->UserID_;
    Password_ = source->Password_;
    TempPassword = source->TempPassword;
    Drv_ = source->Drv_;
    DBDrv_ = source->DBDrv_;
    NameType_ = source->NameType_;
    BaseType_ = source->BaseType_;
    SQLLists_.Assign(source->SQLLists());
    // Only the pointer is copied, so both records refer to the same object.
    Ref = source->Ref;
}

// Password_ holds the scrambled text, unscrambled on each call. Empty text means no password and
// skips the conversion both ways.
QString TxrDBInfo::Password() const
{
    return Password_.isEmpty() ? QString() : UnscramblePassword(Password_);
}

// The comparison is on plain text, so setting the same password leaves the stored text untouched.
void TxrDBInfo::SetPassword(const QString& Value)
{
    if (Value == Password())
        return;
    Password_ = Value.isEmpty() ? QString() : ScramblePassword(Value);
}

// A changed string also sets user and password, with quotes removed. Both are parsed from Value,
// not from ConString_, because SetUserID may rewrite ConString_ for ADO in between.
void TxrDBInfo::SetConString(const QString& Value)
{
    if (Value == ConString_)
        return;
    ConString_ = Value;
    SetUserID(RemoveDoubleQuotes(RemoveSingleQuotes(GetConStrUserName(Value))));
    SetPassword(RemoveDoubleQuotes(RemoveSingleQuotes(GetConStrPassword(Value))));
}

// An ADO connection string carries the user too and is rewritten to match; for other engines it
// stays as it is. BaseType_ therefore has to be set before this call.
void TxrDBInfo::SetUserID(const QString& Value)
{
    if (Value == UserID_)
        return;
    UserID_ = Value;
    if (BaseType_ == dbtADO)
        ConString_ = SetConStrUserPassword(ConString_, Value, QString(), true, false);
}

// Derives the driver kind from the other fields, so they must be set first. The leading colons
// pick the free function over this method of the same name. A Ref that is not an ADO connection is
// passed as null.
void TxrDBInfo::CalcDBDrv()
{
    DBDrv_ = ::CalcDBDrv(BaseType_, NameType_, Name_, ConString_, Drv_, dynamic_cast<TADOConnection*>(Ref), DBDrv_);
}

// ---- TxrDBInfoList -------------------------------------------------------------------

const rtl::TClassInfo& TxrDBInfoList::StaticClassInfo()
{
    static const rtl::TClassInfo info(QStringLiteral("TxrDBInfoList"), &rtl::TCollection::StaticClassInfo());
    return info;
}

TxrDBInfoList::TxrDBInfoList()
    : rtl::TCollection(TxrDBInfo::StaticClassInfo(), rtl::CollectionItemFactory<TxrDBInfo>())
{
}

// Writes the fields directly, since SetConString would replace the user and password given in
// Fields. CalcDBDrv comes last because it reads the fields set above. Alias, Ref and the SQL lists
// are not touched.
void TxrDBInfoList::fill(TxrDBInfo& Info, const TxrDBInfoFields& Fields)
{
    Info.Name_ = Fields.Name;
    Info.ConString_ = Fields.ConString;
    Info.UserID_ = Fields.UserID;
    Info.SetPassword(Fields.Password);
    Info.TempPassword = Fields.Password;
    Info.Drv_ = Fields.Drv;
    Info.NameType_ = Fields.NameType;
    Info.BaseType_ = Fields.BaseType;
    Info.CalcDBDrv();
}

void TxrDBInfoList::trimOldest(int Limit)
{
    while (Count() > Limit)
        Delete(0);
}

// Name and ConString are compared and stored trimmed; Name and Drv match in any case, the other
// fields exactly. The first match is deleted and a new record goes to the end, so adding A to A,
// B, C gives B, C, A.
TxrDBInfo* TxrDBInfoList::AddItem(const TxrDBInfoFields& Fields)
{
    TxrDBInfoFields trimmed = Fields;
    trimmed.Name = Fields.Name.trimmed();
    trimmed.ConString = Fields.ConString.trimmed();
    for (int i = 0; i < Count(); ++i) {
        const TxrDBInfo* d = Items(i);
        if (rtl::SameText(d->Name_, trimmed.Name) && d->ConString_ == trimmed.ConString &&
            d->UserID_ == Fields.UserID && d->Password() == Fields.Password && rtl::SameText(d->Drv_, Fields.Drv) &&
            d->NameType_ == Fields.NameType && d->BaseType_ == Fields.BaseType) {
            Delete(i);
            break;
        }
    }
    auto* info = static_cast<TxrDBInfo*>(Add());
    // The new record already counts: with a limit of 4 and four records present, the fifth pushes
    // out the first. Being last, it is not itself trimmed.
    if (KeepMaxCount)
        trimOldest(MaxCount_);
    fill(*info, trimmed);
    return info;
}

// An index past the last record goes to AddItem: with three records, 3 appends, while 2 inserts
// before the last. Only the AddItem path trims the texts, looks for a duplicate and applies the
// maximum count.
TxrDBInfo* TxrDBInfoList::InsertItem(int Index, const TxrDBInfoFields& Fields)
{
    Index = std::max(Index, -1);
    if (Index > Count() - 1)
        return AddItem(Fields);
    // An index of -1 inserts in front, as the collection's own insert reads it.
    auto* info = static_cast<TxrDBInfo*>(Insert(std::max(Index, 0)));
    fill(*info, Fields);
    return info;
}

// Swaps contents, not objects, through a temporary record at the end, so a pointer to either
// record then sees the other's data. An index past the end means the last record; a negative index
// or an empty list does nothing.
void TxrDBInfoList::SwapItems(int Index1, int Index2)
{
    Index1 = std::clamp(Index1, -1, Count() - 1);
    Index2 = std::clamp(Index2, -1, Count() - 1);
    if (Index1 == Index2 || Index1 < 0 || Index2 < 0)
        return;
    const rtl::TScopeGuard restoreKeep([this, keep = KeepMaxCount] { KeepMaxCount = keep; });
    // Otherwise adding the temporary record to a full list would delete record 0 and shift both
    // indexes. The guard above restores the setting on an exception too.
    KeepMaxCount = false;
    TxrDBInfo* temporary = AddItem({.NameType = dntFolder, .BaseType = dbtBDE});
    temporary->Assign(Items(Index1));
    Items(Index1)->Assign(Items(Index2));
    Items(Index2)->Assign(temporary);
    Delete(Count() - 1);
}

// Inserts a copy at the target and deletes the original, so pointers to the moved record do not
// follow it. Indexes are limited as in SwapItems.
void TxrDBInfoList::MoveItem(int Index1, int Index2)
{
    Index1 = std::clamp(Index1, -1, Count() - 1);
    Index2 = std::clamp(Index2, -1, Count() - 1);
    if (Index1 == Index2 || Index1 < 0 || Index2 < 0)
        return;
    if (Index1 < Index2) {
        // Moving 0 to 2 in A, B, C, D inserts at 3, giving A, B, C, A, D; deleting 0 then leaves
        // B, C, A, D.
        Insert(Index2 + 1)->Assign(Items(Index1));
    } else {
        // The insert runs first and pushes the source one place on, hence Index1 + 1. Moving 3 to
        // 1 in A, B, C, D copies from 4 and deletes 4, leaving A, D, B, C.
        Insert(Index2)->Assign(Items(Index1 + 1));
        ++Index1;
    }
    Delete(Index1);
}

// Searches from the end, so the last of several equal records is found. Passwords are compared as
// stored; Ref and the SQL lists are not compared. DBInfo must not be null unless the list is
// empty.
int TxrDBInfoList::IndexOf(const TxrDBInfo* DBInfo) const
{
    for (int i = Count() - 1; i >= 0; --i) {
        const TxrDBInfo* d = Items(i);
        if (d->Alias_ == DBInfo->Alias_ && d->Name_ == DBInfo->Name_ && d->ConString_ == DBInfo->ConString_ &&
            d->UserID_ == DBInfo->UserID_ && d->Password_ == DBInfo->Password_ &&
            d->TempPassword == DBInfo->TempPassword && d->Drv_ == DBInfo->Drv_ && d->DBDrv_ == DBInfo->DBDrv_ &&
            d->NameType_ == DBInfo->NameType_ && d->BaseType_ == DBInfo->BaseType_)
            return i;
    }
    return -1;
}

// With three records, 9 becomes 2; an empty list gives -1, no current record.
void TxrDBInfoList::SetItemIndex(int Value)
{
    ItemIndex_ = std::clamp(Value, -1, Count() - 1);
}

// A changed limit trims at once, whatever KeepMaxCount says: with six records, 2 is raised to 4
// and the first two records are deleted.
void TxrDBInfoList::SetMaxCount(int Value)
{
    Value = std::clamp(Value, 4, 254);
    if (Value == MaxCount_)
        return;
    MaxCount_ = Value;
    trimOldest(MaxCount_);
}

void TxrDBInfoList::LoadFromStream(rtl::TStream& S)
{
    const qint64 start = S.Position();
    // The object's length is known only after parsing, so the whole rest of the stream is read and
    // pos tells where the object ended.
    const QByteArray data = S.ReadBytes(S.Remaining());
    qint64 pos = 0;
    const rtl::TStreamObject object = rtl::ReadObjectBinary(data, pos);
    // Checked before anything is copied, so a stream with another root class raises and leaves the
    // list unchanged.
    if (!rtl::SameText(object.ClassName, TxrDBListWrapper::StaticClassInfo().ClassName()))
        throw rtl::EReadError(QStringLiteral("Invalid stream format"));
    TxrDBListWrapper wrapper;
    rtl::StreamObjectToComponent(object, &wrapper);
    // Goes back to just behind the object, so that the caller can read what follows: a start of 10
    // and an object of 500 bytes give 510.
    S.SetPosition(start + pos);
    rtl::TCollection::Assign(wrapper.DBInfoList());
}

void TxrDBInfoList::LoadFromFile(const QString& Filename)
{
    rtl::TFileStream stream(Filename, rtl::TFileMode::fmOpenRead);
    LoadFromStream(stream);
}

// ---- TxrDBListWrapper and registration ---------------------------------------------

const rtl::TClassInfo& TxrDBListWrapper::StaticClassInfo()
{
    static const rtl::TClassInfo info = [] {
        // The factory lets a reader create this component from its name once the class is
        // registered. LoadFromStream compares a stream's root class with the same name, in any
        // case.
        rtl::TClassInfo i(QStringLiteral("TxrDBListWrapper"), &rtl::TComponent::StaticClassInfo(),
                          rtl::ComponentFactory<TxrDBListWrapper>());
        rtl::TPropertyDeclarer<TxrDBListWrapper>(i).Collection(QStringLiteral("DBInfoList"),
                                                               &TxrDBListWrapper::DBInfoList);
        return i;
    }();
    return info;
}

// Serves readers that look the class up by name; LoadFromStream supplies its own wrapper and does
// not depend on it.
void RegisterLegacyConnectionClasses()
{
    rtl::RegisterClass(TxrDBListWrapper::StaticClassInfo());
}

void UnRegisterLegacyConnectionClasses()
{
    rtl::UnRegisterClass(TxrDBListWrapper::StaticClassInfo());
}
