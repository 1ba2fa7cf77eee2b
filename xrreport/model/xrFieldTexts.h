#pragma once
// Labels whose text is computed while pages are formatted: a field of the current
// record, the content of a text file, the value of a report expression.

#include "platform/data/FieldTypes.h"
#include "xrreport/model/xrLabel.h"

class TXRDBText : public TXRLabel {
    RTL_DECLARE_CLASS()
public:
    explicit TXRDBText(rtl::TComponent* AOwner) : TXRLabel(AOwner, StaticClassInfo()) {}

    void SetToDefaults() override;
    void Assign(const rtl::TPersistent* Source) override;
    // A Boolean field drawn as a check box asks for the glyph's 13 x 13 pixels.
    rtl::TRect GetForegroundRect() override;
    // The field's text, trimmed, hidden when zero and formatted by the mask.
    QString GetValue() override;
    QString Mask() const { return FMask; }
    void SetMask(const QString& Value);
    // The type of the field that Text names.
    rtl::TFieldType DataType() const;

private:
    QString FMask;
};

class TXRFileText : public TXRLabel {
    RTL_DECLARE_CLASS()
public:
    explicit TXRFileText(rtl::TComponent* AOwner) : TXRLabel(AOwner, StaticClassInfo()) {}

    // The content of the file that Text names (or its "=" expression gives), beside
    // the template when the name finds no file; empty when there is none.
    QString GetValue() override;
};

// How an expression's value is formatted: by the type it yields and by the mask in
// lower case, only when Text is more than one token.
struct TExpressionFormat {
    QString Text;
    QString Mask;
    bool HideZeros = false;
    rtl::TFieldType DataType = rtl::ftUnknown;
};
QString FormatExpressionValue(const TExpressionFormat& Format, const QString& Value);

class TXRExpression : public TXRLabel {
    RTL_DECLARE_CLASS()
public:
    explicit TXRExpression(rtl::TComponent* AOwner) : TXRLabel(AOwner, StaticClassInfo()) {}

    void SetToDefaults() override;
    void Assign(const rtl::TPersistent* Source) override;
    QString GetValue() override;
    // The evaluated value formatted by the data type and the mask (lower-cased); the
    // engine's second pass formats completed values here too.
    QString FormatValue(const QString& Value);
    qint32 CalcType() const { return FCalcType; }
    void SetCalcType(qint32 Value);
    // The group level the CalcType stands for: 1 the page (-1), 2..4 the group levels
    // 1..3; any other value is its own level.
    qint32 GroupLevel() const
    {
        switch (FCalcType) {
        case 1: return -1;
        case 2: return 1;
        case 3: return 2;
        case 4: return 3;
        default: return FCalcType;
        }
    }
    QString Mask() const { return FMask; }
    void SetMask(const QString& Value);
    // The type the expression is expected to yield.
    rtl::TFieldType DataType() const;

private:
    qint32 FCalcType = 0;
    QString FMask;
};
