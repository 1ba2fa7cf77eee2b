#pragma once
// The viewer's tool buttons: TxrSoftButton, a button without focus that can be flat,
// transparent, grouped like a radio button (by its own group logic, not Qt's), drawn
// with a glyph or an image of a list, and highlighted while the mouse is over it; and
// TxrPopupButton, the same with a drop-down part that opens a menu or a panel. Both
// are painted by the shared button painter (DrawSoftButton).

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/ImageList.h"
#include "xrcommon/xrGraphicUtils.h"

#include <QAbstractButton>
#include <functional>

enum TxrButtonLayout { blGlyphLeft, blGlyphRight };
enum TxrButtonState { bsUp, bsDisabled, bsDown, bsExclusive, bsDropDown };

class TxrSoftButton : public QAbstractButton {
public:
    explicit TxrSoftButton(QWidget* Parent = nullptr);

    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool Value);
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int Value);
    bool Down() const { return FDown; }
    void SetDown(bool Value);

    const rtl::TBitmap& Glyph() const { return FGlyph; }
    // A glyph whose width is a whole multiple (below 6) of its height holds that many
    // pictures side by side: normal, disabled, hot, pressed, focused.
    void SetGlyph(const rtl::TBitmap& Value);
    int NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int Value);
    int Margin() const { return FMargin; }
    void SetMargin(int Value);
    int Spacing() const { return FSpacing; }
    void SetSpacing(int Value);
    TxrButtonLayout Layout() const { return FLayout; }
    void SetLayout(TxrButtonLayout Value);
    TxrControlEdgeType EdgeType() const { return FEdgeType; }
    void SetEdgeType(TxrControlEdgeType Value);
    TxrButtonHilightMode HilightMode() const { return FHilightMode; }
    void SetHilightMode(TxrButtonHilightMode Value) { FHilightMode = Value; }
    bool Shadowed() const { return FShadowed; }
    void SetShadowed(bool Value);
    bool Flat() const { return FFlat; }
    void SetFlat(bool Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    bool ShowFocus() const { return FShowFocus; }
    void SetShowFocus(bool Value);
    const rtl::TImageList* Images() const { return FImages; }
    void SetImages(const rtl::TImageList* Value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    int DisabledImageIndex() const { return FDisabledImageIndex; }
    void SetDisabledImageIndex(int Value);

    // "short|long": the tool tip shows the short part (while ShowHint is on), the
    // status bar the long part while the mouse is over the button.
    QString Hint() const { return FHint; }
    void SetHint(const QString& Value);
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool Value);

    TxrButtonState State() const { return FState; }
    bool Hot() const { return FHot; }

    std::function<void()> OnDblClick;

    // Fires the click (the clicked signal).
    virtual void Click();

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    bool event(QEvent* Event) override;

    // What the painter draws; the pop-up button adds its drop-down part.
    virtual void FillFace(TxrSoftButtonFace& Face);
    // The point lies inside the button for a release: the bottom edge counts.
    bool InsideForRelease(QPoint P) const;
    void UpdateTracking();
    void MouseEnter();
    void MouseLeave();
    void Repaint();

    TxrButtonState FState = bsUp;
    bool FDragging = false;
    bool FHot = false;

private:
    // Tells the other buttons of the group under the same parent that this one went down.
    void UpdateExclusive();
    void ButtonPressed(int Group, TxrSoftButton* Sender);
    int PaintState();

    int FGroupIndex = 0;
    bool FDown = false;
    bool FShowFocus = false;
    bool FAllowAllUp = false;
    TxrButtonLayout FLayout = blGlyphLeft;
    TxrControlEdgeType FEdgeType = efRoundRect;
    int FSpacing = 4;
    bool FShadowed = true;
    TxrButtonHilightMode FHilightMode = bhmNormal;
    bool FTransparent = false;
    int FMargin = -1;
    bool FFlat = false;
    rtl::TBitmap FGlyph;
    int FNumGlyphs = 1;
    const rtl::TImageList* FImages = nullptr;
    int FImageIndex = -1;
    int FDisabledImageIndex = -1;
    QString FHint;
    bool FShowHint = true;
};

class TxrPopupButton : public TxrSoftButton {
public:
    explicit TxrPopupButton(QWidget* Parent = nullptr);

    bool DrawDropDown() const { return FDrawDropDown; }
    void SetDrawDropDown(bool Value);
    bool SeparateDropDown() const { return FSeparateDropDown; }
    void SetSeparateDropDown(bool Value);
    // A menu (QMenu) pops up below the button; any other widget is moved there and shown.
    QWidget* DropDownComponent() const { return FDropDownComponent; }
    void SetDropDownComponent(QWidget* Value) { FDropDownComponent = Value; }
    bool DroppedDown() const { return FState == bsDropDown; }

    // Runs before the drop-down opens; Handled keeps it closed.
    std::function<void(TxrPopupButton* Sender, bool& Handled)> OnPopup;

    // 13 pixels on a button narrower than 32, else 14.
    int DropDownWidth() const;
    // The click, then the drop-down unless the button has a separate drop-down part.
    void Click() override;
    void Popup();

protected:
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void FillFace(TxrSoftButtonFace& Face) override;

private:
    bool inDropDownPart(QPoint P) const;

    bool FDrawDropDown = true;
    bool FSeparateDropDown = false;
    QWidget* FDropDownComponent = nullptr;
    bool FPopupDragging = false;
};

// Where the long part of a hint goes while the mouse is over a control that has one
// (the window's status bar); an empty text when it leaves.
void SetApplicationHintHandler(std::function<void(const QString& LongHint)> Handler);
void ShowApplicationHint(const QString& Hint);
// The parts of a hint "short|long"; a hint without "|" is both.
QString ShortHint(const QString& Hint);
QString LongHint(const QString& Hint);

// The tool buttons among Parent's children (direct ones, or all of them).
QList<TxrSoftButton*> SoftButtonsOf(QWidget* Parent, Qt::FindChildOptions Options);

// Gives every tool button of Form the looks of the preferences (the program's
// settings): round-rectangle edges, flat, transparent and hints as chosen.
void ApplyToolButtonStyle(QWidget* Form);
