#pragma once
// The parameters of a template's query: named values with a data type, a null flag,
// a prompt switch, a value, a prompt text and possible values, streamed with the
// template as collections of their published properties.

#include "platform/components/Classes.h"
#include "platform/data/FieldTypes.h"
#include "xrcommon/xrTypes.h"

class TXRCustomReport;

class TxrParam : public rtl::TCollectionItem {
    RTL_DECLARE_CLASS()
public:
    explicit TxrParam(rtl::TCollection* Collection);

    void Assign(const rtl::TPersistent* Source) override;

    QString Name() const { return FName; }
    void SetName(const QString& Value);
    rtl::TFieldType DataType() const { return FDataType; }
    // Only the plain scalar types are taken; any other is ignored.
    void SetDataType(rtl::TFieldType Value);
    bool IsNull() const { return FIsNull; }
    void SetIsNull(bool Value);
    bool ValuePrompt() const { return FValuePrompt; }
    void SetValuePrompt(bool Value);
    QString Value() const { return FValue; }
    void SetValue(const QString& Value);
    QString PromptText() const { return FPromptText; }
    void SetPromptText(const QString& Value);
    QString PossibleValues() const { return FPossibleValues; }
    void SetPossibleValues(const QString& Value);

    bool IsNameStored() const { return !FName.isEmpty(); }
    bool IsValueStored() const { return !FValue.isEmpty(); }

    TXRCustomReport* FOwnReport = nullptr;

private:
    friend class TxrParamList;

    QString FName;
    rtl::TFieldType FDataType = rtl::ftInteger;
    bool FIsNull = false;
    bool FValuePrompt = true;
    QString FValue = QStringLiteral("0");
    QString FPromptText;
    QString FPossibleValues;
};

class TxrParamList : public rtl::TCollection {
    RTL_DECLARE_CLASS()
public:
    explicit TxrParamList(TXRCustomReport* AOwnReport);

    void Assign(const rtl::TPersistent* Source) override;
    TxrParam* Add();
    TxrParam* Add(const QString& AName, const QString& APromptText, const QString& AValue, bool AIsNull,
                  bool AValuePrompt, rtl::TFieldType ADataType, const QString& APossibleValues);
    int IndexOf(const QString& ParamName) const;
    TxrParam* GetParam(int Index) const;
    void SetParam(int Index, const TxrParam* Value);
    TxrSQLParams GetSQLParams() const;

    TXRCustomReport* FOwnReport = nullptr;
};
