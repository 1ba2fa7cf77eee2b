#pragma once
// Check boxes (state as a property, or from the current record or a condition) and
// shapes (rectangles, ellipses, lines, triangles).

#include "xrreport/model/xrPrintable.h"

enum TCheckBoxType { cbtCheck, cbtFill, cbtRadioButton };

class TXRCheckbox : public TXRPrintable {
    RTL_DECLARE_CLASS()
public:
    explicit TXRCheckbox(rtl::TComponent* AOwner) : TXRCheckbox(AOwner, StaticClassInfo()) {}

    void SetToDefaults() override;
    void Assign(const rtl::TPersistent* Source) override;
    rtl::TRect GetForegroundRect() override;
    // Records, reads or draws the glyph: transparent byte, checked byte, background.
    void DrawForeGround(rtl::TCanvas* Canvas, rtl::TRect& OutRect) override;
    // The box's size, state, transparency and colour.
    QByteArray ForegroundKey() override;
    virtual bool GetChecked() { return FChecked; }
    bool Checked() const { return const_cast<TXRCheckbox*>(this)->GetChecked(); }
    void SetChecked(bool Value);
    TCheckBoxType CheckBoxType() const { return FCheckBoxType; }
    void SetCheckBoxType(TCheckBoxType Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);

protected:
    TXRCheckbox(rtl::TComponent* AOwner, const rtl::TClassInfo& Class);

    TCheckBoxType FCheckBoxType = cbtCheck;
    bool FChecked = true;
    bool FTransparent = false;

private:
    void checkboxDefaults();
    // The colour a box drawn from its properties shows.
    QString drawnBackground() const;
};

class TXRDBCheckbox : public TXRCheckbox {
    RTL_DECLARE_CLASS()
public:
    explicit TXRDBCheckbox(rtl::TComponent* AOwner);

    void SetToDefaults() override;
    void Assign(const rtl::TPersistent* Source) override;
    rtl::TRect GetForegroundRect() override;
    // A box that is neither checked nor unchecked records itself as a plain framed
    // object: its record code becomes 100 and no glyph follows the frame.
    void Draw(rtl::TCanvas* Canvas, rtl::TRect& OutRect, bool& AVisible) override;
    // The state of the current record: the field named by Source equals the condition
    // text (letter case ignored), or, without Source, the condition holds.
    bool GetChecked() override;
    bool UnChecked() const { return const_cast<TXRDBCheckbox*>(this)->stateFor(FConditionFalse); }
    QString Source() const { return FSource; }
    void SetSource(const QString& Value);
    QString ConditionTrue() const { return FConditionTrue; }
    void SetConditionTrue(const QString& Value);
    QString ConditionFalse() const { return FConditionFalse; }
    void SetConditionFalse(const QString& Value);

private:
    bool stateFor(const QString& Condition);
    // UnChecked is computed from the record: a value given to it changes nothing.
    void setUnChecked(bool Value);

    QString FSource;
    QString FConditionTrue = QStringLiteral("TRUE");
    QString FConditionFalse = QStringLiteral("FALSE");
};

// The pen, brush and colours a shape is drawn with.
struct TXRShapeLook {
    qint32 penStyle, penWidth, penMode, brushStyle, shape;
    QString background, line;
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
    // A shape has no frame record: the visible byte, then its own record.
    void Draw(rtl::TCanvas* Canvas, rtl::TRect& OutRect, bool& AVisible) override;
    // Records, reads or draws the figure with its pen, brush and colours.
    void DrawForeGround(rtl::TCanvas* Canvas, rtl::TRect& OutRect) override;
    // The figure's size, pen, brush and colours.
    QByteArray ForegroundKey() override;

private:
    void shapeDefaults();
    // The line colour, from the legacy pen index in templates before major version 3.
    QString lineColorText() const;
    // The look its properties draw.
    TXRShapeLook drawnLook() const;
    qint32 FShape = 0;
};
