#include "database/xrSQLHistory.h"

#include "platform/components/ComponentStreaming.h"
#include "platform/rtl/rtlStreams.h"
#include "platform/rtl/rtlStrUtils.h"
#include "xrcommon/myutils.h"

#include <QFileInfo>
#include <cmath>

// ---- TSQL -------------------------------------------------------------------------

const rtl::TClassInfo& TSQL::StaticClassInfo()
{
    static const rtl::TClassInfo info = [] {
        rtl::TClassInfo i(QStringLiteral("TSQL"), &rtl::TCollectionItem::StaticClassInfo());
        rtl::TPropertyDeclarer<TSQL>(i)
            .String(QStringLiteral("Text"), &TSQL::Text, &TSQL::SetText)
            .Float(QStringLiteral("StartDateTime"), rtl::TPropKind::DateTime, &TSQL::StartDateTime,
                   &TSQL::SetStartDateTime)
            .Ordinal(QStringLiteral("ExecTime"), rtl::TPropKind::Int32, &TSQL::ExecTime, &TSQL::SetExecTime)
            .String(QStringLiteral("RowsAffected"), &TSQL::RowsAffected, &TSQL::SetRowsAffected)
            .String(QStringLiteral("RowsRetrieved"), &TSQL::RowsRetrieved, &TSQL::SetRowsRetrieved);
        return i;
    }();
    return info;
}

void TSQL::Assign(const rtl::TPersistent* Source)
{
    const auto* source = dynamic_cast<const TSQL*>(Source);
    if (!source) {
        rtl::TCollectionItem::Assign(Source);
        return;
    }
    rtl::TCollectionUpdate bracket(Collection());
    Text_ = source->Text_;
    StartDateTime_ = source->StartDateTime_;
    ExecTime_ = source->ExecTime_;
    RowsAffected_ = source->RowsAffected_;
    RowsRetrieved_ = source->RowsRetrieved_;
}

double TSQL::StartDate() const
{
    return std::trunc(StartDateTime_);
}

double TSQL::StartTime() const
{
    return std::fabs(StartDateTime_ - std::trunc(StartDateTime_));
}

// ---- TSQLList ---------------------------------------------------------------------

const rtl::TClassInfo& TSQLList::StaticClassInfo()
{
    static const rtl::TClassInfo info = [] {
        rtl::TClassInfo i(QStringLiteral("TSQLList"), &rtl::TCollection::StaticClassInfo());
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
    Add(QString(), 8);
}

TSQL* TSQLList::Add(const QString& AText, int AMax)
{
    AMax = std::clamp(AMax, 8, 60);
    const QString wanted = rtl::TrimRight(AText);
    for (int i = 0; i < Count() - 1; ++i) {
        if (rtl::TrimRight(Items(i)->Text()) == wanted) {
            Delete(i);
            break;
        }
    }
    while (Count() > AMax)
        Delete(0);
    auto* added = static_cast<TSQL*>(rtl::TCollection::Add());
    if (Count() >= 2)
        Items(Count() - 2)->SetText(AText);
    return added;
}

void TSQLList::Assign(const rtl::TPersistent* Source)
{
    const auto* source = dynamic_cast<const TSQLList*>(Source);
    if (!source) {
        rtl::TPersistent::Assign(Source);
        return;
    }
    ItemIndex = -1;
    rtl::TCollection::Assign(Source);
    Modified_ = source->Modified_;
    FileName_ = source->FileName_;
    FileDate_ = source->FileDate_;
    Tag = source->Tag;
}

void TSQLList::SetFileName(const QString& Value)
{
    if (Value == FileName_)
        return;
    FileName_ = Value;
    FileDate_ = !Value.isEmpty() && QFileInfo(Value).isFile() ? GetFileWriteTime(Value) : 0;
    CheckFileDate = !Value.isEmpty();
}

void TSQLList::SaveToStream(rtl::TStream& S)
{
    TxrListWrapper wrapper;
    wrapper.SQLList()->Assign(this);
    rtl::WriteComponent(S, wrapper);
}

void TSQLList::LoadFromStream(rtl::TStream& S)
{
    TxrListWrapper wrapper;
    rtl::ReadComponent(S, &wrapper);
    Assign(wrapper.SQLList());
}

void TSQLList::SaveToFile(const QString& Filename)
{
    rtl::TFileStream stream(Filename, rtl::TFileMode::fmCreate);
    SaveToStream(stream);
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
    wrapper->SQLList()->Tag = Tag;
    return wrapper;
}

void TSQLLists::Assign(const rtl::TPersistent* Source)
{
    const auto* source = dynamic_cast<const TSQLLists*>(Source);
    if (!source) {
        rtl::TPersistent::Assign(Source);
        return;
    }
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
