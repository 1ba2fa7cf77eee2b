/*
 * Declares three printable controls that add their own state to TXRPrintable. A check box is read
 * through Checked, which asks the virtual GetChecked, so a derived class can compute the state
 * while the stored field stays as it is. The data-bound box adds a source and two condition texts;
 * a shape adds its kind and overrides the colour setters.
 */
#pragma once
// Check boxes (state as a property, or from the current record or a condition) and
// shapes (rectangles, ellipses, lines, triangles).

#include "xrreport/xrPrintable.h"

// The order is tied to the name list in TXRCheckbox::StaticClassInfo; a new value goes at the same
// place in both.
enum TCheckBoxType { cbtCheck, cbtFill, cbtRadioButton };

class TXRCheckbox : public TXRPrintable {
    RTL_DECLARE_CLASS()
public:
    explicit TXRCheckbox(rtl::TComponent* AOwner) : TXRCheckbox(AOwner, StaticClassInfo()) {}

    void SetToDefaults() override;
    void Assign(const rtl::TPersistent* Source) override;
    virtual bool GetChecked() { return FChecked; }
    // The cast is needed because GetChecked is not const. An override therefore has to cope with
    // being called on an object its caller holds as const.
    bool Checked() const { return const_cast<TXRCheckbox*>(this)->GetChecked(); }
    void SetChecked(bool Value);
    TCheckBoxType CheckBoxType() const { return FCheckBoxType; }
    void SetCheckBoxType(TCheckBoxType Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);

protected:
    // Derived classes pass their own StaticClassInfo here, as TXRDBCheckbox does; the public
    // constructor would give them the plain check box's.
    TXRCheckbox(rtl::TComponent* AOwner, const rtl::TClassInfo& Class);

    TCheckBoxType FCheckBoxType = cbtCheck;
    bool FChecked = true;
    bool FTransparent = false;

private:
    void checkboxDefaults();
};

class TXRDBCheckbox : public TXRCheckbox {
    RTL_DECLARE_CLASS()
public:
    explicit TXRDBCheckbox(rtl::TComponent* AOwner);

    void SetToDefaults() override;
    void Assign(const rtl::TPersistent* Source) override;
    QString Source() const { return FSource; }
    void SetSource(const QString& Value);
    QString ConditionTrue() const { return FConditionTrue; }
    void SetConditionTrue(const QString& Value);
    QString ConditionFalse() const { return FConditionFalse; }
    void SetConditionFalse(const QString& Value);

private:
    QString FSource;
    QString FConditionTrue = QStringLiteral("TRUE");
    QString FConditionFalse = QStringLiteral("FALSE");
};

class TXRShape : public TXRPrintable {
    RTL_DECLARE_CLASS()
public:
    explicit TXRShape(rtl::TComponent* AOwner);

    void SetToDefaults() override;
    void Assign(const rtl::TPersistent* Source) override;
    // A shape's brush index is used directly, and its background is never empty.
    void SetBrushColor(qint32 Value) override;
    void SetBackgroundColor(const QString& Value) override;
    qint32 Shape() const { return FShape; }
    void SetShape(qint32 Value);

private:
    void shapeDefaults();
    qint32 FShape = 0;
};
