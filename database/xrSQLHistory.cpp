/*
 * Stores executed SQL texts in capped lists, copies them between current and legacy classes and
 * streams them. New texts go through sqlhistory::AddEntry, which keeps the empty last entry in
 * place. Saving copies a list into a TxrListWrapper and writes that as a component; loading reads
 * into such a wrapper and copies back, so both directions depend on TSQLList::Assign. The static
 * class infos name the properties the streaming works with.
 */
#include "database/xrSQLHistory.h"

#include "database/xrLegacyConnections.h"
#include "platform/components/ComponentStreaming.h"
#include "platform/output/OutputFile.h"
#include "platform/rtl/rtlStreams.h"
#include "platform/rtl/rtlStrUtils.h"
#include "xrcommon/myutils.h"

#include <QFileInfo>
#include <cmath>

// An empty name, a missing file and a directory all give 0, so the write time is only asked of an
// existing file.
double sqlhistory::FileDateOf(const QString& FileName)
{
    return !FileName.isEmpty() && QFileInfo(FileName).isFile() ? GetFileWriteTime(FileName) : 0;
}

// ---- TSQL -------------------------------------------------------------------------

const rtl::TClassInfo& TSQLEntry::StaticClassInfo()
{
    static const rtl::TClassInfo info = [] {
        rtl::TClassInfo i(QStringLiteral("TSQLEntry"), &rtl::TCollectionItem::StaticClassInfo());
        using E = TSQLEntry;
        rtl::TPropertyDeclarer<E>(i)
            .String(QStringLiteral("Text"), &E::Text, &E::SetText)
            .Float(QStringLiteral("StartDateTime"), rtl::TPropKind::DateTime, &E::StartDateTime, &E::SetStartDateTime)
            .Ordinal(QStringLiteral("ExecTime"), rtl::TPropKind::Int32, &E::ExecTime, &E::SetExecTime)
            .String(QStringLiteral("RowsAffected"), &E::RowsAffected, &E::SetRowsAffected)
            .String(QStringLiteral("RowsRetrieved"), &E::RowsRetrieved, &E::SetRowsRetrieved);
        return i;
    }();
    return info;
}

double TSQLEntry::StartDate() const
{
    // The whole part counts days and the fraction is the time of day: 45000.75 gives 45000 here
    // and 0.75, or 18:00, in StartTime.
    return std::trunc(StartDateTime_);
}

double TSQLEntry::StartTime() const
{
    // The fraction of a negative date-time is negative too, hence the fabs: -1.25 gives 0.25,
    // which is 06:00.
    return std::fabs(StartDateTime_ - std::trunc(StartDateTime_));
}

void TSQLEntry::CopyEntry(const TSQLEntry& Source)
{
    rtl::TCollectionUpdate bracket(Collection());
    Text_ = Source.Text_;
    StartDateTime_ = Source.StartDateTime_;
    ExecTime_ = Source.ExecTime_;
    RowsAffected_ = Source.RowsAffected_;
    RowsRetrieved_ = Source.RowsRetrieved_;
}

const rtl::TClassInfo& TSQL::StaticClassInfo()
{
    // Declares no property beyond those of TSQLEntry, so Stat is not among the declared ones.
    static const rtl::TClassInfo info(QStringLiteral("TSQL"), &TSQLEntry::StaticClassInfo());
    return info;
}

void TSQL::Assign(const rtl::TPersistent* Source)
{
    // The static_cast relies on both classes deriving from TSQLEntry. Any other source is left to
    // the base class.
    if (dynamic_cast<const TSQL*>(Source) || dynamic_cast<const TxrSQL*>(Source))
        CopyEntry(*static_cast<const TSQLEntry*>(Source));
    else
        TSQLEntry::Assign(Source);
}

// ---- TSQLList ---------------------------------------------------------------------

const rtl::TClassInfo& TSQLList::StaticClassInfo()
{
    static const rtl::TClassInfo info = [] {
        rtl::TClassInfo i(QStringLiteral("TSQLList"), &rtl::TCollection::StaticClassInfo());
        // Setting a new FileName also resets FileDate from the disk, so a stored FileDate survives
        // only when it is applied after the name.
        rtl::TPropertyDeclarer<TSQLList>(i)
            .String(QStringLiteral("FileName"), &TSQLList::FileName, &TSQLList::SetFileName)
            .Float(QStringLiteral("FileDate"), rtl::TPropKind::DateTime, &TSQLList::FileDate, &TSQLList::SetFileDate)
            .Ordinal(QStringLiteral("Modified"), rtl::TPropKind::Boolean, &TSQLList::Modified,
                     &TSQLList::SetModified, std::nullopt, {QStringLiteral("False"), QStringLiteral("True")});
        return i;
    }();
    return info;
}

TSQLList::TSQLList(const rtl::TClassInfo& SQLClass, rtl::TCollectionItemFactory Factory)
    : rtl::TCollection(SQLClass, std::move(Factory))
{
    // On an empty list this drops nothing and sets no text; it only creates the empty last entry,
    // so a new list has Count 1.
    Add(QString(), 8);
}

TSQL* TSQLList::Add(const QString& AText, int AMax)
{
    // With the entries A, B and the empty one, adding "A " deletes A, appends an entry and puts
    // the text in the former last one: B, "A ", empty.
    return sqlhistory::AddEntry<TSQL>(*this, AText, AMax);
}

void TSQLList::Assign(const rtl::TPersistent* Source)
{
    if (const auto* legacy = dynamic_cast<const TxrSQLList*>(Source)) {
        // Reset before the entries are replaced, so that the index does not point into the old
        // ones. Modified keeps its value in this branch, and so does Tag when the legacy list has
        // no wrapper.
        ItemIndex = -1;
        rtl::TCollection::Assign(Source);
        FileName_ = legacy->FileName();
        FileDate_ = legacy->FileDate();
        if (legacy->Wrapper())
            Tag = legacy->Wrapper()->Tag;
        return;
    }
    const auto* source = dynamic_cast<const TSQLList*>(Source);
    if (!source) {
        rtl::TPersistent::Assign(Source);
        return;
    }
    ItemIndex = -1;
    rtl::TCollection::Assign(Source);
    // Written straight to the fields: SetFileName would replace the copied date by the one the
    // file has now.
    Modified_ = source->Modified_;
    FileName_ = source->FileName_;
    FileDate_ = source->FileDate_;
    Tag = source->Tag;
}

void TSQLList::SetFileName(const QString& Value)
{
    // An unchanged name keeps FileDate and CheckFileDate as they are; an emptied one sets them to
    // 0 and false.
    if (Value == FileName_)
        return;
    FileName_ = Value;
    FileDate_ = sqlhistory::FileDateOf(Value);
    CheckFileDate = !Value.isEmpty();
}

void TSQLList::SaveToStream(rtl::TStream& S)
{
    TxrListWrapper wrapper;
    // The list is a collection, not a component, so a copy of it travels inside a root component.
    wrapper.SQLList()->Assign(this);
    rtl::WriteComponent(S, wrapper);
}

void TSQLList::LoadFromStream(rtl::TStream& S)
{
    TxrListWrapper wrapper;
    rtl::ReadComponent(S, &wrapper);
    // The list changes only after the read has succeeded. Assign then replaces all entries along
    // with FileName, FileDate and Modified; Tag is no declared property and becomes the wrapper
    // list's 0.
    Assign(wrapper.SQLList());
}

void TSQLList::SaveToFile(const QString& Filename)
{
    rtl::TOutputFile stream(Filename);
    SaveToStream(stream);
    // Reached only when the whole list was written, as an exception in SaveToStream skips it.
    stream.Commit();
}

void TSQLList::LoadFromFile(const QString& Filename)
{
    rtl::TFileStream stream(Filename, rtl::TFileMode::fmOpenRead);
    LoadFromStream(stream);
}

// ---- TSQLListWrapper and TSQLLists ------------------------------------------------

const rtl::TClassInfo& TSQLListWrapper::StaticClassInfo()
{
    static const rtl::TClassInfo info = [] {
        rtl::TClassInfo i(QStringLiteral("TSQLListWrapper"), &rtl::TCollectionItem::StaticClassInfo());
        // The cast picks the non-const one of the two SQLList overloads.
        rtl::TPropertyDeclarer<TSQLListWrapper>(i).Collection(
            QStringLiteral("SQLList"), static_cast<TSQLList* (TSQLListWrapper::*)()>(&TSQLListWrapper::SQLList));
        return i;
    }();
    return info;
}

void TSQLListWrapper::Assign(const rtl::TPersistent* Source)
{
    const auto* source = dynamic_cast<const TSQLListWrapper*>(Source);
    if (!source) {
        rtl::TCollectionItem::Assign(Source);
        return;
    }
    rtl::TCollectionUpdate bracket(Collection());
    SQLList_.Assign(source->SQLList());
}

const rtl::TClassInfo& TSQLLists::StaticClassInfo()
{
    static const rtl::TClassInfo info(QStringLiteral("TSQLLists"), &rtl::TCollection::StaticClassInfo());
    return info;
}

TSQLListWrapper* TSQLLists::Add(const TSQLList& SQLList, qint32 Tag)
{
    auto* wrapper = static_cast<TSQLListWrapper*>(rtl::TCollection::Add());
    wrapper->SQLList()->Assign(&SQLList);
    // Has to follow Assign, which copies the source list's own Tag.
    wrapper->SQLList()->Tag = Tag;
    return wrapper;
}

void TSQLLists::Assign(const rtl::TPersistent* Source)
{
    if (const auto* legacy = dynamic_cast<const TxrSQLLists*>(Source)) {
        rtl::TCollectionUpdate bracket(this);
        Clear();
        for (int i = 0; i < legacy->Count(); ++i) {
            const TxrSQLListWrapper* item = legacy->Items(i);
            TSQLList* list = static_cast<TSQLListWrapper*>(rtl::TCollection::Add())->SQLList();
            // Assign comes first because it also writes FileName and may write Tag; the wrapper
            // item's values are set after it and win.
            list->Assign(item->SQLList());
            list->SetFileName(item->FileName());
            list->Tag = item->Tag;
        }
        return;
    }
    const auto* source = dynamic_cast<const TSQLLists*>(Source);
    if (!source) {
        rtl::TPersistent::Assign(Source);
        return;
    }
    // Without this check, Clear would empty the source before it is copied.
    if (source == this)
        return;
    rtl::TCollectionUpdate bracket(this);
    Clear();
    for (int i = 0; i < source->Count(); ++i)
        Add(*source->Items(i)->SQLList(), source->Items(i)->SQLList()->Tag);
}

const rtl::TClassInfo& TxrListWrapper::StaticClassInfo()
{
    static const rtl::TClassInfo info = [] {
        rtl::TClassInfo i(QStringLiteral("TxrListWrapper"), &rtl::TComponent::StaticClassInfo(),
                          rtl::ComponentFactory<TxrListWrapper>());
        rtl::TPropertyDeclarer<TxrListWrapper>(i).Collection(QStringLiteral("SQLList"), &TxrListWrapper::SQLList);
        return i;
    }();
    return info;
}
