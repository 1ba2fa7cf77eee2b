/*
 * Gives three kinds of label their class info and the fields they add to a plain label: a mask for
 * record fields, a mask and a CalcType number for expressions, nothing for file texts. Defaults
 * and copies run the TXRLabel version first, and the setters go through SetModelField with the
 * owning report.
 */
#include "xrreport/xrFieldTexts.h"

#include "xrreport/xrCustomReport.h"
#include "xrreport/xrReportUtils.h"

const rtl::TClassInfo& TXRDBText::StaticClassInfo()
{
    static const rtl::TClassInfo info = [] {
        rtl::TClassInfo i(QStringLiteral("TXRDBText"), &TXRLabel::StaticClassInfo(), rtl::ComponentFactory<TXRDBText>());
        rtl::TPropertyDeclarer<TXRDBText>(i).String(QStringLiteral("Mask"), &TXRDBText::Mask, &TXRDBText::SetMask);
        return i;
    }();
    return info;
}

void TXRDBText::SetToDefaults()
{
    TXRLabel::SetToDefaults();
    FMask.clear();
}

void TXRDBText::Assign(const rtl::TPersistent* Source)
{
    TXRLabel::Assign(Source);
    if (const auto* source = dynamic_cast<const TXRDBText*>(Source))
        FMask = source->FMask;
}

void TXRDBText::SetMask(const QString& Value)
{
    SetModelField(FOwnReport, this, "Mask", FMask, Value);
}

// Adds no properties, so no declarer is needed, but the class still has its own name and factory.
const rtl::TClassInfo& TXRFileText::StaticClassInfo()
{
    static const rtl::TClassInfo info(QStringLiteral("TXRFileText"), &TXRLabel::StaticClassInfo(),
                                      rtl::ComponentFactory<TXRFileText>());
    return info;
}

const rtl::TClassInfo& TXRExpression::StaticClassInfo()
{
    static const rtl::TClassInfo info = [] {
        using T = TXRExpression;
        rtl::TClassInfo i(QStringLiteral("TXRExpression"), &TXRLabel::StaticClassInfo(), rtl::ComponentFactory<T>());
        rtl::TPropertyDeclarer<T>(i)
            .Ordinal(QStringLiteral("CalcType"), rtl::TPropKind::Int32, &T::CalcType, &T::SetCalcType, 0)
            .String(QStringLiteral("Mask"), &T::Mask, &T::SetMask);
        return i;
    }();
    return info;
}

// The constructor does not call this; new objects start from the field initialisers. The 0 for
// FCalcType therefore stands there, here and in the property declaration, and all three must
// agree.
void TXRExpression::SetToDefaults()
{
    TXRLabel::SetToDefaults();
    FMask.clear();
    FCalcType = 0;
}

void TXRExpression::Assign(const rtl::TPersistent* Source)
{
    TXRLabel::Assign(Source);
    // A TXRDBText has a mask too but fails this cast, so only its label part is taken over.
    if (const auto* source = dynamic_cast<const TXRExpression*>(Source)) {
        FMask = source->FMask;
        FCalcType = source->FCalcType;
    }
}

void TXRExpression::SetCalcType(qint32 Value)
{
    SetModelField(FOwnReport, this, "CalcType", FCalcType, Value);
}

void TXRExpression::SetMask(const QString& Value)
{
    SetModelField(FOwnReport, this, "Mask", FMask, Value);
}

// The inherited label text is the expression itself. The type is worked out on each call and not
// stored, so it follows a change of the text without a refresh.
rtl::TFieldType TXRExpression::DataType() const
{
    return GetExpressionDataType(FText, FOwnReport);
}
