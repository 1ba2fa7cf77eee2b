/*
 * Keeps running statistics over rows and hands reset, fill and restore calls to the aggregates of
 * one group level or to the whole collection. A fill goes through the condition, an optional
 * snapshot, the row count and the field read before accumulate updates the figures. Aggregates are
 * visited by ascending index, so CheckAddStat gives one that another's condition depends on the
 * lower index. Such a registration shifts others, which means an index obtained earlier may
 * afterwards denote a different aggregate.
 */
#include "xrcommon/xrDBStats.h"

#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlFloat.h"
#include "platform/rtl/rtlStrUtils.h"
#include "xrcommon/xrCalculator.h"

#include <algorithm>

namespace {

bool isDateType(rtl::TFieldType t)
{
    return t == rtl::ftDate || t == rtl::ftTime || t == rtl::ftDateTime || t == rtl::ftTimeStamp;
}

bool isNumberType(rtl::TFieldType t)
{
    // String types are included, so a text field holding "12.5" is summed like a number. A type in
    // neither this list nor isDateType is counted without touching sum, minimum or maximum.
    switch (t) {
    case rtl::ftString: case rtl::ftSmallint: case rtl::ftInteger: case rtl::ftWord: case rtl::ftFloat:
    case rtl::ftCurrency: case rtl::ftBCD: case rtl::ftAutoInc: case rtl::ftFixedChar: case rtl::ftWideString:
    case rtl::ftLargeint: case rtl::ftFMTBcd: case rtl::ftFixedWideChar: case rtl::ftLongWord:
    case rtl::ftShortint: case rtl::ftExtended: case rtl::ftSingle:
        return true;
    default:
        return false;
    }
}

} // namespace

const rtl::TClassInfo& TXRDBStat::StaticClassInfo()
{
    static const rtl::TClassInfo info(QStringLiteral("TXRDBStat"), &rtl::TCollectionItem::StaticClassInfo());
    return info;
}

TXRDBStat::TXRDBStat(rtl::TCollection* Collection)
    : rtl::TCollectionItem(Collection)
{
    Reset();
}

void TXRDBStat::Reset()
{
    FDSSum = FDSMin = FDSMax = 0;
    FDSCount = FDSRowCount = 0;
    FPrevDSSum = FPrevDSMin = FPrevDSMax = 0;
    FPrevDSCount = FPrevDSRowCount = 0;
    // Makes the next value replace the minimum and maximum instead of being compared with their
    // zeros; otherwise a first value of 5 would leave the minimum at 0.
    FNullField = true;
    FDataBackedUp = false;
}

void TXRDBStat::Restore()
{
    if (!FDataBackedUp)
        return;
    FDSSum = FPrevDSSum;
    FDSMin = FPrevDSMin;
    FDSMax = FPrevDSMax;
    FDSCount = FPrevDSCount;
    FDSRowCount = FPrevDSRowCount;
    // One snapshot serves one step back: a second Restore without a new backed-up Fill changes
    // nothing.
    FDataBackedUp = false;
}

void TXRDBStat::Fill(TXrCalculator* Calculator, bool BackupData)
{
    if (!FDataset && !FOnGetDatasetFieldVal)
        return;
    if (!FCondition.isEmpty()) {
        if (!Calculator)
            return;
        bool cancel = false;
        char16_t kind = 0;
        // The result is compared as text, so anything but exactly "True" leaves the row out, its
        // row count included.
        if (Calculator->Parse(FCondition, false, cancel, kind) != u"True")
            return;
    }
    // Taken before the row count goes up, so that Restore takes back the row as well as its value.
    if (BackupData) {
        FPrevDSSum = FDSSum;
        FPrevDSMin = FDSMin;
        FPrevDSMax = FDSMax;
        FPrevDSCount = FDSCount;
        FPrevDSRowCount = FDSRowCount;
        FDataBackedUp = true;
    }
    ++FDSRowCount;
    // Without a field name the aggregate is a pure row counter.
    if (FFieldName.isEmpty())
        return;

    QString value;
    bool isNull = false;
    rtl::TFieldType type = rtl::ftUnknown;
    // A dataset takes precedence over the event. Trimming turns a field of blanks into an empty
    // text, which accumulate reads as 0 unless the field is null.
    if (FDataset) {
        const rtl::TField* field = FDataset->FieldByName(FFieldName);
        value = rtl::Trim(field->AsString());
        isNull = field->IsNull();
        type = field->DataType();
    } else {
        FOnGetDatasetFieldVal(this, FFieldName, value, isNull, type);
    }
    accumulate(value, isNull, type);
}

// Values that cannot be converted count as 0 but still count.
void TXRDBStat::accumulate(const QString& value, bool isNull, rtl::TFieldType type)
{
    // A null that still comes with text is counted; the event can deliver such a pair.
    if (isNull && value.isEmpty())
        return;
    ++FDSCount;
    const bool date = isDateType(type);
    if (!date && !isNumberType(type))
        return;
    double x = 0;
    // In a string field the values 5, "abc" and 7 give count 3, sum 12, minimum 0 and maximum 7.
    if (value.isEmpty() || !(date ? rtl::TryStrToDateTime(value, x) : rtl::TryStrToFloat(value, x)))
        x = 0;
    if (FNullField) {
        FDSMin = FDSMax = x;
        if (!date)
            FDSSum = x;
    } else {
        FDSMin = std::min(FDSMin, x);
        FDSMax = std::max(FDSMax, x);
        if (!date && type != rtl::ftAutoInc)
            FDSSum += x;
    }
    FNullField = false;
}

TXRDBStats::TXRDBStats(const TOnGetDatasetFieldValEvent& GetDatasetFieldValProc, const rtl::TClassInfo& StatClass,
                       rtl::TCollectionItemFactory Factory)
    : rtl::TCollection(StatClass, std::move(Factory)), FOnGetDatasetFieldVal(GetDatasetFieldValProc)
{
}

// The cast is unchecked, so the class and factory given to the constructor must produce TXRDBStat
// or a descendant.
TXRDBStat* TXRDBStats::Stat(int Index) const
{
    return static_cast<TXRDBStat*>(Items(Index));
}

template <class Action>
void TXRDBStats::forLevel(qint32 GroupLevel, bool All, Action action) const
{
    for (int i = 0; i < Count(); ++i)
        if (All || Stat(i)->GroupLevel() == GroupLevel)
            action(*Stat(i));
}

void TXRDBStats::ResetAll(qint32 GroupLevel, bool All)
{
    forLevel(GroupLevel, All, [](TXRDBStat& s) { s.Reset(); });
}

void TXRDBStats::RestoreAll(qint32 GroupLevel, bool All)
{
    forLevel(GroupLevel, All, [](TXRDBStat& s) { s.Restore(); });
}

void TXRDBStats::FillAll(TXrCalculator* Calculator, qint32 GroupLevel, bool All, bool BackupData)
{
    forLevel(GroupLevel, All, [&](TXRDBStat& s) { s.Fill(Calculator, BackupData); });
}

bool TXRDBStats::HasLevel(qint32 GroupLevel) const
{
    for (int i = 0; i < Count(); ++i)
        if (Stat(i)->GroupLevel() == GroupLevel)
            return true;
    return false;
}

namespace {

// The part of an aggregate that CheckAddStat moves between slots. Running values stay with the
// slot, so chains have to be registered before rows are filled.
struct StatKeys {
    rtl::TDataSet* dataset;
    QString fieldName;
    QString condition;
    qint32 level;
    qint32 parent;
};

} // namespace

int TXRDBStats::CheckAddStat(rtl::TDataSet* Dataset, const QString& sGroupLevel, const QString& FieldName,
                             const QString& sCondition, int& ParentIndex)
{
    // A level text that is empty or not a number means level 0.
    const qint32 level = rtl::StrToIntDef(sGroupLevel, 0);
    for (int i = 0; i < Count(); ++i) {
        const TXRDBStat* s = Stat(i);
        // An empty FieldName accepts an aggregate of any field, since its row count does not
        // depend on the field. On a match ParentIndex is left as it was.
        if (s->FDataset == Dataset && s->FCondition == sCondition && s->FGroupLevel == level &&
            (FieldName.isEmpty() || s->FFieldName == FieldName))
            return i;
    }

    TXRDBStat* added = static_cast<TXRDBStat*>(Add());
    added->FOnGetDatasetFieldVal = FOnGetDatasetFieldVal;
    const int n = Count() - 1;
    auto keysOf = [this](int i) {
        const TXRDBStat* s = Stat(i);
        return StatKeys{s->FDataset, s->FFieldName, s->FCondition, s->FGroupLevel, s->FParentIndex};
    };
    auto setKeys = [this](int i, const StatKeys& k) {
        TXRDBStat* s = Stat(i);
        s->FDataset = k.dataset;
        s->FFieldName = k.fieldName;
        s->FCondition = k.condition;
        s->FGroupLevel = k.level;
        s->FParentIndex = k.parent;
    };
    const StatKeys fresh{Dataset, FieldName, sCondition, level, -1};
    // With no valid parent or no condition nothing has to come earlier, so the new aggregate
    // simply stays at the end.
    if (ParentIndex < 0 || ParentIndex >= n || sCondition.isEmpty()) {
        setKeys(n, fresh);
        return n;
    }

    // The chain of aggregates whose conditions use the new one: the parent, its parent, ...
    // Each comes before its own parent, so their positions ascend; the new aggregate takes the
    // first slot and every member of the chain moves up to the next one (the last to the
    // new slot at the end), keeping its own keys.
    QVector<int> positions;
    // The contains test ends the walk if parent links ever form a loop.
    for (int p = ParentIndex; p >= 0 && p < n && !positions.contains(p); p = Stat(p)->FParentIndex)
        positions.append(p);
    QVector<StatKeys> chain;
    for (int slot : positions)
        chain.append(keysOf(slot));
    std::sort(positions.begin(), positions.end());
    positions.append(n);

    // Example with n = 4 and ParentIndex 1, whose parent is 3: positions become 1, 3, 4, and moved
    // maps 1 to 3 and 3 to 4. The new aggregate gets slot 1 with parent 3, and the call returns 1
    // with ParentIndex set to 3.
    QHash<int, int> moved;  // old slot -> new slot of each chain member
    for (qsizetype i = 0; i < chain.size(); ++i)
        moved.insert(i == 0 ? ParentIndex : chain[i - 1].parent, positions[i + 1]);
    // Aggregates outside the chain may also name a moved slot as parent. The chain's own links are
    // corrected separately below, in the copies that are about to be written back.
    for (int i = 0; i < n; ++i) {
        TXRDBStat* s = Stat(i);
        if (moved.contains(s->FParentIndex))
            s->FParentIndex = moved.value(s->FParentIndex);
    }
    for (StatKeys& k : chain)
        if (moved.contains(k.parent))
            k.parent = moved.value(k.parent);

    StatKeys first = fresh;
    first.parent = positions[1];
    setKeys(positions[0], first);
    for (qsizetype i = 0; i < chain.size(); ++i)
        setKeys(positions[i + 1], chain[i]);
    ParentIndex = positions[1];
    return positions[0];
}
