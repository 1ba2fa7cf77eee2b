/*
 * Keeps a query's parameters as a streamable collection and hands them on as plain records. The
 * property table binds the published names to getters and setters, and the setters pass the new
 * value, the field and the owning report to SetPlainModelField. Copying and the filling Add write
 * the fields directly instead, so neither that call nor the type filter runs there. GetSQLParams
 * flattens the list into values that no longer depend on it.
 */
#include "xrreport/model/xrParams.h"

#include "platform/rtl/rtlStrUtils.h"
#include "xrreport/model/xrCustomReport.h"

namespace {

// The field type names as the template text stores them, in the enumeration's order.
QStringList fieldTypeNames()
{
    // The position after the split is the enumeration's ordinal: ftUnknown is 0, ftString 1,
    // ftSmallint 2. An entry left out or moved would shift every name after it and change the type
    // that template texts stand for.
    return QStringLiteral(
               "ftUnknown,ftString,ftSmallint,ftInteger,ftWord,ftBoolean,ftFloat,ftCurrency,ftBCD,ftDate,ftTime,"
               "ftDateTime,ftBytes,ftVarBytes,ftAutoInc,ftBlob,ftMemo,ftGraphic,ftFmtMemo,ftParadoxOle,ftDBaseOle,"
               "ftTypedBinary,ftCursor,ftFixedChar,ftWideString,ftLargeint,ftADT,ftArray,ftReference,ftDataSet,"
               "ftOraBlob,ftOraClob,ftVariant,ftInterface,ftIDispatch,ftGuid,ftTimeStamp,ftFMTBcd,"
               "ftFixedWideChar,ftWideMemo,ftOraTimeStamp,ftOraInterval,ftLongWord,ftShortint,ftByte,ftExtended,"
               "ftConnection,ftParams,ftStream,ftTimeStampOffset,ftObject,ftSingle")
        .split(u',');
}

// Decides what SetDataType takes. The name table above is wider: ftMemo has a name there, but is
// refused here.
bool isAcceptedDataType(rtl::TFieldType type)
{
    switch (type) {
    case rtl::ftString: case rtl::ftSmallint: case rtl::ftInteger: case rtl::ftWord: case rtl::ftBoolean:
    case rtl::ftFloat: case rtl::ftCurrency: case rtl::ftDate: case rtl::ftTime: case rtl::ftDateTime:
    case rtl::ftLongWord: case rtl::ftShortint: case rtl::ftExtended: case rtl::ftSingle:
        return true;
    default:
        return false;
    }
}

} // namespace

const rtl::TClassInfo& TxrParam::StaticClassInfo()
{
    static const rtl::TClassInfo info = [] {
        using T = TxrParam;
        rtl::TClassInfo i(QStringLiteral("TxrParam"), &rtl::TCollectionItem::StaticClassInfo());
        // The defaults 0 for IsNull and 1 for ValuePrompt agree with the member initializers in
        // the class; change them together. DataType is declared without a default.
        rtl::TPropertyDeclarer<T>(i)
            .String(QStringLiteral("Name"), &T::Name, &T::SetName)
            .Ordinal(QStringLiteral("DataType"), rtl::TPropKind::Enumeration, &T::DataType, &T::SetDataType,
                     std::nullopt, fieldTypeNames())
            .Ordinal(QStringLiteral("IsNull"), rtl::TPropKind::Boolean, &T::IsNull, &T::SetIsNull, 0)
            .Ordinal(QStringLiteral("ValuePrompt"), rtl::TPropKind::Boolean, &T::ValuePrompt, &T::SetValuePrompt, 1)
            .String(QStringLiteral("Value"), &T::Value, &T::SetValue)
            .String(QStringLiteral("PromptText"), &T::PromptText, &T::SetPromptText)
            .String(QStringLiteral("PossibleValues"), &T::PossibleValues, &T::SetPossibleValues);
        return i;
    }();
    return info;
}

TxrParam::TxrParam(rtl::TCollection* Collection) : rtl::TCollectionItem(Collection) {}

// A null Source or one of another class fails the cast and is left to the base class. FOwnReport
// is not copied: the parameter stays with the report it had.
void TxrParam::Assign(const rtl::TPersistent* Source)
{
    const auto* source = dynamic_cast<const TxrParam*>(Source);
    if (!source) {
        rtl::TCollectionItem::Assign(Source);
        return;
    }
    rtl::TCollectionUpdate bracket(Collection());
    FName = source->FName;
    FDataType = source->FDataType;
    FIsNull = source->FIsNull;
    FValuePrompt = source->FValuePrompt;
    FValue = source->FValue;
    FPromptText = source->FPromptText;
    FPossibleValues = source->FPossibleValues;
}

void TxrParam::SetName(const QString& Value)
{
    SetPlainModelField(FOwnReport, FName, Value);
}

void TxrParam::SetIsNull(bool Value)
{
    SetPlainModelField(FOwnReport, FIsNull, Value);
}

void TxrParam::SetValuePrompt(bool Value)
{
    SetPlainModelField(FOwnReport, FValuePrompt, Value);
}

void TxrParam::SetValue(const QString& Value)
{
    SetPlainModelField(FOwnReport, FValue, Value);
}

void TxrParam::SetPromptText(const QString& Value)
{
    SetPlainModelField(FOwnReport, FPromptText, Value);
}

void TxrParam::SetPossibleValues(const QString& Value)
{
    SetPlainModelField(FOwnReport, FPossibleValues, Value);
}


// A refused type leaves the earlier one in place: a new parameter given ftMemo stays ftInteger.
void TxrParam::SetDataType(rtl::TFieldType Value)
{
    if (isAcceptedDataType(Value))
        SetPlainModelField(FOwnReport, FDataType, Value);
}

const rtl::TClassInfo& TxrParamList::StaticClassInfo()
{
    static const rtl::TClassInfo info(QStringLiteral("TxrParamList"), &rtl::TCollection::StaticClassInfo());
    return info;
}

TxrParamList::TxrParamList(TXRCustomReport* AOwnReport)
    : rtl::TCollection(TxrParam::StaticClassInfo(), rtl::CollectionItemFactory<TxrParam>()), FOwnReport(AOwnReport)
{
}

void TxrParamList::Assign(const rtl::TPersistent* Source)
{
    // A null source leaves the list as it is, while TxrParam::Assign passes null to its base
    // class.
    if (!Source)
        return;
    const auto* source = dynamic_cast<const TxrParamList*>(Source);
    if (!source) {
        rtl::TCollection::Assign(Source);
        return;
    }
    // Without this return, Clear below would empty the very list that is about to be copied.
    if (source == this)
        return;
    // Opened before Clear and held to the end of the method, so that emptying and refilling fall
    // within one update.
    rtl::TCollectionUpdate bracket(this);
    Clear();
    for (int i = 0; i < source->Count(); ++i)
        Add()->Assign(source->GetParam(i));
}

TxrParam* TxrParamList::Add()
{
    // The cast holds because the constructor gives the collection a factory that makes TxrParam
    // items.
    return static_cast<TxrParam*>(rtl::TCollection::Add());
}

TxrParam* TxrParamList::Add(const QString& AName, const QString& APromptText, const QString& AValue, bool AIsNull,
                            bool AValuePrompt, rtl::TFieldType ADataType, const QString& APossibleValues)
{
    TxrParam* param = Add();
    param->FName = AName;
    param->FPromptText = APromptText;
    param->FValue = AValue;
    param->FIsNull = AIsNull;
    param->FValuePrompt = AValuePrompt;
    param->FDataType = ADataType;
    param->FPossibleValues = APossibleValues;
    // From here on the parameter's setters work with the list's report.
    param->FOwnReport = FOwnReport;
    return param;
}

// Names are compared without regard to case, and the first match wins: with "Id" and "ID" in the
// list, "id" gives 0. The result is -1 when no name matches.
int TxrParamList::IndexOf(const QString& ParamName) const
{
    for (int i = 0; i < Count(); ++i)
        if (rtl::AnsiSameText(GetParam(i)->Name(), ParamName))
            return i;
    return -1;
}

TxrParam* TxrParamList::GetParam(int Index) const
{
    return static_cast<TxrParam*>(Items(Index));
}

// Copies into the item already at Index and does not replace the object, so pointers got from
// GetParam stay good.
void TxrParamList::SetParam(int Index, const TxrParam* Value)
{
    GetParam(Index)->Assign(Value);
}

TxrSQLParams TxrParamList::GetSQLParams() const
{
    TxrSQLParams params;
    params.reserve(Count());
    for (int i = 0; i < Count(); ++i) {
        const TxrParam* p = GetParam(i);
        TxrSQLParam sql;
        sql.Name = p->Name();
        // The position at the time of the call; a later insertion or removal in the list does not
        // renumber the records already handed out.
        sql.Index = i;
        sql.Datatype = p->DataType();
        sql.IsNull = p->IsNull();
        sql.ValuePrompt = p->ValuePrompt();
        sql.Value = p->Value();
        sql.PromptText = p->PromptText();
        sql.PossibleValues = p->PossibleValues();
        params.push_back(sql);
    }
    return params;
}
