/*
 * Registers the properties of check boxes, data-bound check boxes and shapes, and gives these
 * controls their defaults, copying and setters. StaticClassInfo ties property names to accessors,
 * and a derived class may declare an inherited property again to change its default. Setters pass
 * a change to the owning report through SetModelField or ChangeModelProperty, while SetToDefaults
 * and Assign run the base version and then write the fields directly. A shape keeps its fill both
 * as a colour index and as an HTML colour text, and setting the index rewrites the text.
 */
#include "xrreport/xrCheckboxes.h"

#include "xrcommon/xrGraphicUtils.h"
#include "xrreport/xrCustomReport.h"
#include "xrreport/xrReportUtils.h"

// Built once, on the first call; asking for the parent's info inside the initialiser makes sure
// that one exists first. The enumeration names stand in the order of TCheckBoxType, and the
// defaults repeat those in checkboxDefaults, so a change to one needs the same change in the
// other.
const rtl::TClassInfo& TXRCheckbox::StaticClassInfo()
{
    static const rtl::TClassInfo info = [] {
        using T = TXRCheckbox;
        rtl::TClassInfo i(QStringLiteral("TXRCheckbox"), &TXRPrintable::StaticClassInfo(), rtl::ComponentFactory<T>());
        rtl::TPropertyDeclarer<T>(i)
            .Ordinal(QStringLiteral("CheckBoxType"), rtl::TPropKind::Enumeration, &T::CheckBoxType,
                     &T::SetCheckBoxType, cbtCheck,
                     {QStringLiteral("cbtCheck"), QStringLiteral("cbtFill"), QStringLiteral("cbtRadioButton")})
            .Ordinal(QStringLiteral("Checked"), rtl::TPropKind::Boolean, &T::Checked, &T::SetChecked, 1)
            .Ordinal(QStringLiteral("Transparent"), rtl::TPropKind::Boolean, &T::Transparent, &T::SetTransparent, 0);
        return i;
    }();
    return info;
}

TXRCheckbox::TXRCheckbox(rtl::TComponent* AOwner, const rtl::TClassInfo& Class) : TXRPrintable(AOwner, Class)
{
    checkboxDefaults();
}

// Not virtual, so the constructor can share it with SetToDefaults without running the base class's
// reset as well.
void TXRCheckbox::checkboxDefaults()
{
    FCheckBoxType = cbtCheck;
    FChecked = true;
    FTransparent = false;
}

void TXRCheckbox::SetToDefaults()
{
    TXRPrintable::SetToDefaults();
    checkboxDefaults();
}

void TXRCheckbox::Assign(const rtl::TPersistent* Source)
{
    TXRPrintable::Assign(Source);
    // The cast gives null for a source of another kind, and then only the base part is copied. A
    // TXRDBCheckbox passes it, so a plain box takes over its check box fields but not its source
    // or conditions. FChecked is copied as stored, not as GetChecked would report it.
    if (const auto* source = dynamic_cast<const TXRCheckbox*>(Source)) {
        FCheckBoxType = source->FCheckBoxType;
        FChecked = source->FChecked;
        FTransparent = source->FTransparent;
    }
}

void TXRCheckbox::SetChecked(bool Value)
{
    SetModelField(FOwnReport, this, "Checked", FChecked, Value);
}

void TXRCheckbox::SetCheckBoxType(TCheckBoxType Value)
{
    SetModelField(FOwnReport, this, "CheckBoxType", FCheckBoxType, Value);
}

void TXRCheckbox::SetTransparent(bool Value)
{
    SetModelField(FOwnReport, this, "Transparent", FTransparent, Value);
}

const rtl::TClassInfo& TXRDBCheckbox::StaticClassInfo()
{
    static const rtl::TClassInfo info = [] {
        using T = TXRDBCheckbox;
        rtl::TClassInfo i(QStringLiteral("TXRDBCheckbox"), &TXRCheckbox::StaticClassInfo(), rtl::ComponentFactory<T>());
        // Checked is declared again with another default; it keeps its slot.
        rtl::TPropertyDeclarer<TXRCheckbox>(i).Ordinal(QStringLiteral("Checked"), rtl::TPropKind::Boolean,
                                                       &TXRCheckbox::Checked, &TXRCheckbox::SetChecked, 0);
        rtl::TPropertyDeclarer<T>(i)
            .String(QStringLiteral("Source"), &T::Source, &T::SetSource)
            .String(QStringLiteral("ConditionTrue"), &T::ConditionTrue, &T::SetConditionTrue)
            .String(QStringLiteral("ConditionFalse"), &T::ConditionFalse, &T::SetConditionFalse);
        return i;
    }();
    return info;
}

TXRDBCheckbox::TXRDBCheckbox(rtl::TComponent* AOwner) : TXRCheckbox(AOwner, StaticClassInfo())
{
    // The base constructor has already set true through checkboxDefaults; false matches the
    // default 0 this class declares for Checked.
    FChecked = false;
}

void TXRDBCheckbox::SetToDefaults()
{
    TXRCheckbox::SetToDefaults();
    FSource.clear();
    // The constructor does not come through here: a new object gets these two texts from the field
    // initialisers in the class, so both places have to stay equal.
    FConditionTrue = QStringLiteral("TRUE");
    FConditionFalse = QStringLiteral("FALSE");
}

void TXRDBCheckbox::Assign(const rtl::TPersistent* Source)
{
    TXRCheckbox::Assign(Source);
    if (const auto* source = dynamic_cast<const TXRDBCheckbox*>(Source)) {
        FSource = source->FSource;
        FConditionTrue = source->FConditionTrue;
        FConditionFalse = source->FConditionFalse;
    }
}

void TXRDBCheckbox::SetSource(const QString& Value)
{
    SetModelField(FOwnReport, this, "Source", FSource, Value);
}

void TXRDBCheckbox::SetConditionTrue(const QString& Value)
{
    SetModelField(FOwnReport, this, "ConditionTrue", FConditionTrue, Value);
}

void TXRDBCheckbox::SetConditionFalse(const QString& Value)
{
    SetModelField(FOwnReport, this, "ConditionFalse", FConditionFalse, Value);
}

// The brush accessors are named through TXRPrintable, but SetBrushColor is virtual, so a property
// write on a shape still reaches the override below and updates the background text too.
const rtl::TClassInfo& TXRShape::StaticClassInfo()
{
    static const rtl::TClassInfo info = [] {
        using T = TXRShape;
        rtl::TClassInfo i(QStringLiteral("TXRShape"), &TXRPrintable::StaticClassInfo(), rtl::ComponentFactory<T>());
        // BrushColor is declared again with the default 15 (white); it keeps its slot.
        rtl::TPropertyDeclarer<TXRPrintable>(i)
            .Ordinal(QStringLiteral("BrushColor"), rtl::TPropKind::Int32, &TXRPrintable::BrushColor,
                     &TXRPrintable::SetBrushColor, 15)
            .StoredIf(&TXRPrintable::IsLegacyColorStored);
        rtl::TPropertyDeclarer<T>(i).Ordinal(QStringLiteral("Shape"), rtl::TPropKind::Int32, &T::Shape, &T::SetShape, 0);
        return i;
    }();
    return info;
}

TXRShape::TXRShape(rtl::TComponent* AOwner) : TXRPrintable(AOwner, StaticClassInfo())
{
    shapeDefaults();
}

void TXRShape::shapeDefaults()
{
    // Index and text both mean white and must be changed together, since these lines bypass
    // SetBrushColor, which would derive the text from the index.
    FBrushColor = 15;
    FBackgroundColor = QStringLiteral("#FFFFFF");
    FShape = 0;
}

void TXRShape::SetToDefaults()
{
    TXRPrintable::SetToDefaults();
    shapeDefaults();
}

void TXRShape::Assign(const rtl::TPersistent* Source)
{
    TXRPrintable::Assign(Source);
    if (const auto* source = dynamic_cast<const TXRShape*>(Source))
        FShape = source->FShape;
}

void TXRShape::SetBrushColor(qint32 Value)
{
    // An unchanged index leaves the background text alone, even one set separately since: with
    // index 15 and a red background, setting 15 again keeps the red.
    if (Value == FBrushColor)
        return;
    // Index and text change inside one callback, under the single name BrushColor. Index 0 becomes
    // #000000 without a lookup; another value goes through ColorIndexToColor and ColorToHtml.
    ChangeModelProperty(FOwnReport, this, "BrushColor", [&] {
        FBrushColor = Value;
        FBackgroundColor = Value != 0 ? ColorToHtml(ColorIndexToColor(Value)) : QStringLiteral("#000000");
    });
}

void TXRShape::SetBackgroundColor(const QString& Value)
{
    if (Value == FBackgroundColor)
        return;
    ChangeModelProperty(FOwnReport, this, "BackgroundColor", [&] {
        // The empty test comes after normalising, so it turns whatever normalises to nothing into
        // black, not just an empty argument.
        FBackgroundColor = NormalizeColorText(Value);
        if (FBackgroundColor.isEmpty())
            FBackgroundColor = QStringLiteral("#000000");
    });
}

void TXRShape::SetShape(qint32 Value)
{
    SetModelField(FOwnReport, this, "Shape", FShape, Value);
}
