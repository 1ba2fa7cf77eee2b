#pragma once
// Labels whose text is computed while pages are formatted: a field of the current
// record, the content of a text file, the value of a report expression.

#include "platform/data/FieldTypes.h"
#include "xrreport/xrLabel.h"

class TXRDBText : public TXRLabel {
    RTL_DECLARE_CLASS()
public:
    explicit TXRDBText(rtl::TComponent* AOwner) : TXRLabel(AOwner, StaticClassInfo()) {}

    void SetToDefaults() override;
    void Assign(const rtl::TPersistent* Source) override;
    QString Mask() const { return FMask; }
    void SetMask(const QString& Value);

private:
    QString FMask;
};

class TXRFileText : public TXRLabel {
    RTL_DECLARE_CLASS()
public:
    explicit TXRFileText(rtl::TComponent* AOwner) : TXRLabel(AOwner, StaticClassInfo()) {}
};

class TXRExpression : public TXRLabel {
    RTL_DECLARE_CLASS()
public:
    explicit TXRExpression(rtl::TComponent* AOwner) : TXRLabel(AOwner, StaticClassInfo()) {}

    void SetToDefaults() override;
    void Assign(const rtl::TPersistent* Source) override;
    qint32 CalcType() const { return FCalcType; }
    void SetCalcType(qint32 Value);
    QString Mask() const { return FMask; }
    void SetMask(const QString& Value);
    // The type the expression is expected to yield.
    rtl::TFieldType DataType() const;

private:
    qint32 FCalcType = 0;
    QString FMask;
};
