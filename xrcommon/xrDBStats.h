#pragma once
// Running aggregates of a formatting run: for each dataset, field, group level and
// condition one TXRDBStat sums, takes the minimum and maximum, and counts values and
// rows, row by row; a group break resets its level, and one fill can be stepped back.

#include "platform/components/Classes.h"
#include "platform/data/DataSet.h"

#include <QString>
#include <functional>

class TXrCalculator;
class TXRDBStat;

using TOnGetDatasetFieldValEvent = std::function<void(TXRDBStat* Sender, const QString& FieldName,
                                                      QString& FieldVal, bool& IsNull,
                                                      rtl::TFieldType& DataType)>;

class TXRDBStat : public rtl::TCollectionItem {
    RTL_DECLARE_CLASS()
public:
    explicit TXRDBStat(rtl::TCollection* Collection);

    void Reset();
    void Restore();
    // Adds the current row when the condition holds (the calculator evaluates it).
    // EDatabaseError when the dataset has no field of that name.
    void Fill(TXrCalculator* Calculator, bool BackupData);

    rtl::TDataSet* Dataset() const { return FDataset; }
    void SetDataset(rtl::TDataSet* value) { FDataset = value; }
    const QString& FieldName() const { return FFieldName; }
    void SetFieldName(const QString& value) { FFieldName = value; }
    qint32 GroupLevel() const { return FGroupLevel; }
    void SetGroupLevel(qint32 value) { FGroupLevel = value; }
    const QString& Condition() const { return FCondition; }
    void SetCondition(const QString& value) { FCondition = value; }
    qint32 ParentIndex() const { return FParentIndex; }
    const TOnGetDatasetFieldValEvent& OnGetDatasetFieldVal() const { return FOnGetDatasetFieldVal; }
    void SetOnGetDatasetFieldVal(const TOnGetDatasetFieldValEvent& value) { FOnGetDatasetFieldVal = value; }

    double DSSum() const { return FDSSum; }
    double DSMin() const { return FDSMin; }
    double DSMax() const { return FDSMax; }
    qint32 DSCount() const { return FDSCount; }
    qint32 DSRowCount() const { return FDSRowCount; }

private:
    friend class TXRDBStats;

    void accumulate(const QString& value, bool isNull, rtl::TFieldType type);

    rtl::TDataSet* FDataset = nullptr;
    qint32 FParentIndex = -1;
    QString FFieldName;
    bool FNullField = true;
    qint32 FGroupLevel = 0;
    bool FDataBackedUp = false;
    double FDSSum = 0, FDSMin = 0, FDSMax = 0;
    qint32 FDSCount = 0, FDSRowCount = 0;
    double FPrevDSSum = 0, FPrevDSMin = 0, FPrevDSMax = 0;
    qint32 FPrevDSCount = 0, FPrevDSRowCount = 0;
    QString FCondition;
    TOnGetDatasetFieldValEvent FOnGetDatasetFieldVal;
};

class TXRDBStats : public rtl::TCollection {
public:
    explicit TXRDBStats(const TOnGetDatasetFieldValEvent& GetDatasetFieldValProc = {},
                        const rtl::TClassInfo& StatClass = TXRDBStat::StaticClassInfo(),
                        rtl::TCollectionItemFactory Factory = rtl::CollectionItemFactory<TXRDBStat>());

    TXRDBStat* Stat(int Index) const;

    void ResetAll(qint32 GroupLevel, bool All);
    void RestoreAll(qint32 GroupLevel, bool All);
    void FillAll(TXrCalculator* Calculator, qint32 GroupLevel, bool All, bool BackupData);
    bool HasLevel(qint32 GroupLevel) const;
    // The index of the aggregate for these keys, added when missing. An aggregate
    // registered for the condition of the aggregate at ParentIndex is placed before it
    // (and before every aggregate whose condition uses that one), so FillAll fills it
    // first; ParentIndex then receives the parent's new index.
    int CheckAddStat(rtl::TDataSet* Dataset, const QString& sGroupLevel, const QString& FieldName,
                     const QString& sCondition, int& ParentIndex);

    bool FUseBackup = false;

private:
    // Applies action to every aggregate of the level, or to all, in collection order.
    template <class Action>
    void forLevel(qint32 GroupLevel, bool All, Action action) const;

    TOnGetDatasetFieldValEvent FOnGetDatasetFieldVal;
};
