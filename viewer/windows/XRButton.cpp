/*
 * Implements painted buttons that keep their own mouse, group and hint state, and a variant that
 * opens a menu. Mouse and enter events change FState, FDown and FHot and ask for a repaint;
 * paintEvent then gathers the look through FillFace and hands it to DrawSoftButton. Buttons with
 * the same non-zero group index under one parent release each other through UpdateExclusive and
 * ButtonPressed. TxrPopupButton handles presses on its arrow part itself and passes the others to
 * the base class. Hints reach the application through one process-wide handler.
 */
#include "viewer/windows/XRButton.h"

#include "viewer/core/ViewerSettings.h"
#include "viewer/core/WindowFont.h"
#include "viewer/windows/DialogForm.h"
#include "viewer/windows/WindowGuard.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace {

std::function<void(const QString&)>& hintHandler()
{
    // Made on first use, so a handler can be set at any point of the program's start.
    static std::function<void(const QString&)> Handler;
    return Handler;
}

} // namespace

void SetApplicationHintHandler(std::function<void(const QString& LongHint)> Handler)
{
    hintHandler() = std::move(Handler);
}

void ShowApplicationHint(const QString& Hint)
{
    if (hintHandler())
        hintHandler()(LongHint(Hint));
}

// A hint holds a short and a long text parted by the first bar: "Open|Opens a report" gives "Open"
// here and "Opens a report" from LongHint. Without a bar both return the whole text.
QString ShortHint(const QString& Hint)
{
    const qsizetype Bar = Hint.indexOf(QLatin1Char('|'));
    return Bar < 0 ? Hint : Hint.left(Bar);
}

QString LongHint(const QString& Hint)
{
    const qsizetype Bar = Hint.indexOf(QLatin1Char('|'));
    return Bar < 0 ? Hint : Hint.mid(Bar + 1);
}

QList<TxrSoftButton*> SoftButtonsOf(QWidget* Parent, Qt::FindChildOptions Options)
{
    // The buttons carry no meta-object of their own: they are told apart by their C++ type.
    QList<TxrSoftButton*> Buttons;
    for (QAbstractButton* Button : Parent->findChildren<QAbstractButton*>(Options))
        if (auto* Soft = dynamic_cast<TxrSoftButton*>(Button))
            Buttons << Soft;
    return Buttons;
}

// Reaches the buttons that exist at the time of the call, at any depth; ones added later, or a
// later change of the settings, need another call.
void ApplyToolButtonStyle(QWidget* Form)
{
    const TViewerSettings& Settings = ViewerSettings();
    for (TxrSoftButton* Button : SoftButtonsOf(Form, Qt::FindChildrenRecursively)) {
        Button->SetEdgeType(efRoundRect);
        Button->SetFlat(Settings.ToolButtonsFlat);
        Button->SetTransparent(Settings.ToolButtonsTransparent);
        Button->SetShowHint(Settings.ToolButtonsShowHint);
    }
}

// ---- TxrSoftButton ----

TxrSoftButton::TxrSoftButton(QWidget* Parent)
    : QAbstractButton(Parent)
{
    // Without a focus policy a click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    // Delivers moves with no button held, which mouseMoveEvent needs to light the button up.
    setMouseTracking(true);
    resize(25, 25);
    setFont(WindowQFont());
}

void TxrSoftButton::Repaint()
{
    update();
}

// The new value is passed on to the group, because every member must hold the same one for SetDown
// to decide alike.
void TxrSoftButton::SetAllowAllUp(bool Value)
{
    if (Value == FAllowAllUp)
        return;
    FAllowAllUp = Value;
    UpdateExclusive();
}

void TxrSoftButton::SetGroupIndex(int Value)
{
    if (Value == FGroupIndex)
        return;
    FGroupIndex = Value;
    UpdateExclusive();
}

// Changes the lasting pressed state of a grouped button; a button with group 0 cannot stay down.
// If A is down and B of the same group is set down, B becomes bsExclusive and UpdateExclusive
// makes A release itself.
void TxrSoftButton::SetDown(bool Value)
{
    if (FGroupIndex == 0)
        Value = false;
    if (Value == FDown)
        return;
    // A grouped button that is down cannot be released by setting it up unless the
    // group allows all buttons up.
    if (FDown && !FAllowAllUp)
        return;
    FDown = Value;
    if (Value) {
        // After a mouse press the state is already bsDown and painted as pressed, so a repaint is
        // asked for when coming from bsUp.
        if (FState == bsUp)
            Repaint();
        FState = bsExclusive;
    } else {
        FState = bsUp;
        Repaint();
    }
    if (Value)
        UpdateExclusive();
}

// Tells the direct siblings about this button. Equal group numbers under different parents
// therefore stay independent, and a button without a parent has no group to tell.
void TxrSoftButton::UpdateExclusive()
{
    if (FGroupIndex == 0 || !parentWidget())
        return;
    for (TxrSoftButton* Other : SoftButtonsOf(parentWidget(), Qt::FindDirectChildrenOnly))
        if (Other != this)
            Other->ButtonPressed(FGroupIndex, this);
}

// Releases this button when the sender has gone down. FDown is cleared directly because SetDown
// would refuse while the group does not allow all buttons up. The sender may also be up, when its
// group or its all-up setting changed; then just the setting is copied.
void TxrSoftButton::ButtonPressed(int Group, TxrSoftButton* Sender)
{
    if (Group != FGroupIndex)
        return;
    if (Sender->FDown && FDown) {
        FDown = false;
        FState = bsUp;
        Repaint();
    }
    FAllowAllUp = Sender->FAllowAllUp;
}

void TxrSoftButton::SetGlyph(const rtl::TBitmap& Value)
{
    FGlyph = Value;
    // A strip of square pictures sets the count by itself: 64 by 16 gives 4. Six or more squares
    // are taken as one picture, and a width that is no multiple of the height leaves the count as
    // it was.
    if (!FGlyph.Empty() && FGlyph.Height() > 0 && FGlyph.Width() % FGlyph.Height() == 0) {
        const int Count = FGlyph.Width() / FGlyph.Height();
        FNumGlyphs = Count < 6 ? Count : 1;
    }
    Repaint();
}

void TxrSoftButton::SetNumGlyphs(int Value)
{
    Value = std::clamp(Value, 1, 5);
    if (Value == FNumGlyphs)
        return;
    FNumGlyphs = Value;
    Repaint();
}

// Accepts -1 and up; a smaller value is ignored, not clamped.
void TxrSoftButton::SetMargin(int Value)
{
    if (Value < -1 || Value == FMargin)
        return;
    FMargin = Value;
    Repaint();
}

void TxrSoftButton::SetSpacing(int Value)
{
    if (Value == FSpacing)
        return;
    FSpacing = Value;
    Repaint();
}

void TxrSoftButton::SetLayout(TxrButtonLayout Value)
{
    if (Value == FLayout)
        return;
    FLayout = Value;
    Repaint();
}

void TxrSoftButton::SetEdgeType(TxrControlEdgeType Value)
{
    if (Value == FEdgeType)
        return;
    FEdgeType = Value;
    Repaint();
}

void TxrSoftButton::SetShadowed(bool Value)
{
    if (Value == FShadowed)
        return;
    FShadowed = Value;
    Repaint();
}

void TxrSoftButton::SetFlat(bool Value)
{
    if (Value == FFlat)
        return;
    FFlat = Value;
    Repaint();
}

void TxrSoftButton::SetTransparent(bool Value)
{
    if (Value == FTransparent)
        return;
    FTransparent = Value;
    // An opaque button paints every pixel itself; a transparent one shows its parent.
    setAttribute(Qt::WA_OpaquePaintEvent, !Value);
    Repaint();
}

void TxrSoftButton::SetShowFocus(bool Value)
{
    if (Value == FShowFocus)
        return;
    FShowFocus = Value;
    Repaint();
}

// Keeps the pointer as given, so the list must outlive its use by the button. The same pointer
// still repaints, which shows changed contents.
void TxrSoftButton::SetImages(const rtl::TImageList* Value)
{
    FImages = Value;
    Repaint();
}

void TxrSoftButton::SetImageIndex(int Value)
{
    if (Value == FImageIndex)
        return;
    FImageIndex = Value;
    Repaint();
}

void TxrSoftButton::SetDisabledImageIndex(int Value)
{
    if (Value == FDisabledImageIndex)
        return;
    FDisabledImageIndex = Value;
    Repaint();
}

void TxrSoftButton::SetHint(const QString& Value)
{
    FHint = Value;
    setToolTip(FShowHint ? ShortHint(FHint) : QString());
}

// Governs the tooltip alone: enterEvent passes the long hint to the application either way.
// SetHint applies the same rule, so the two can be called in either order.
void TxrSoftButton::SetShowHint(bool Value)
{
    FShowHint = Value;
    setToolTip(FShowHint ? ShortHint(FHint) : QString());
}

// Emits the signal directly, as the mouse handlers here replace the base class's own. The argument
// is false even for a button that is down; a receiver must ask the button for that state.
void TxrSoftButton::Click()
{
    emit clicked(false);
}

int TxrSoftButton::PaintState()
{
    // Enabling a button sets bsUp even if it is down; this puts the pressed look back at the next
    // painting. So the method can change FState, not just read it.
    if (isEnabled() && FDown && FState == bsUp)
        FState = bsDown;
    if (FState == bsDown || FState == bsExclusive)
        return kPaintPressed;
    if (!isEnabled())
        return kPaintDisabled;
    return FHot ? kPaintHot : kPaintNormal;
}

void TxrSoftButton::FillFace(TxrSoftButtonFace& Face)
{
    Face.Flat = FFlat;
    Face.Transparent = FTransparent;
    Face.Shadowed = FShadowed;
    Face.ShowFocus = FShowFocus;
    Face.EdgeType = FEdgeType;
    Face.PaintState = PaintState();
    Face.Caption = text();
    Face.Glyph = FGlyph;
    Face.NumGlyphs = FNumGlyphs;
    Face.HilightMode = FHilightMode;
    Face.GlyphRight = FLayout == blGlyphRight;
    Face.Images = FImages;
    Face.ImageIndex = FImageIndex;
    Face.DisabledImageIndex = FDisabledImageIndex;
}

void TxrSoftButton::paintEvent(QPaintEvent*)
{
    Guarded([&] {
        if (width() <= 0 || height() <= 0)
            return;
        // The button is painted on a picture of its parent's colour, so that what a
        // transparent or rounded button leaves unpainted shows the parent.
        rtl::TBitmap Picture(width(), height());
        const QWidget* Behind = parentWidget() ? parentWidget() : this;
        Picture.Canvas().Brush() = {rtl::FromQColor(Behind->palette().color(Behind->backgroundRole())),
                                    rtl::TBrushStyle::bsSolid};
        Picture.Canvas().FillRect(rtl::TRect(0, 0, width(), height()));
        Picture.Canvas().Font() = WindowFont();
        TxrSoftButtonFace Face;
        FillFace(Face);
        DrawSoftButton(Picture.Canvas(), rtl::TRect(0, 0, width(), height()), Face);
        QPainter Painter(this);
        Painter.drawImage(0, 0, Picture.Image());
    });
}

bool TxrSoftButton::InsideForRelease(QPoint P) const
{
    return P.x() >= 0 && P.x() < width() && P.y() >= 0 && P.y() <= height();
}

void TxrSoftButton::mousePressEvent(QMouseEvent* Event)
{
    Guarded([&] {
        if (Event->button() != Qt::LeftButton || !isEnabled())
            return;
        // A button that is already down keeps its bsExclusive look during the press.
        if (!FDown) {
            FState = bsDown;
            Repaint();
        }
        FDragging = true;
    });
}

// While dragging, the look follows the pointer: an up button shows pressed inside, is released
// outside, and is pressed again on return. A button that is down looks the same throughout.
void TxrSoftButton::mouseMoveEvent(QMouseEvent* Event)
{
    Guarded([&] {
        if (FDragging) {
            TxrButtonState Wanted = FDown ? bsExclusive : bsUp;
            if (InsideForRelease(Event->position().toPoint()))
                Wanted = FDown ? bsExclusive : bsDown;
            if (Wanted != FState) {
                FState = Wanted;
                Repaint();
            }
        } else if (!FHot) {
            // Catches a button under the pointer that is not lit, for instance because another
            // widget held the mouse when the pointer came in.
            UpdateTracking();
        }
    });
}

void TxrSoftButton::mouseReleaseEvent(QMouseEvent* Event)
{
    Guarded([&] {
        if (!FDragging)
            return;
        // Cleared first, because MouseLeave ignores calls during a drag and UpdateTracking below
        // may need it.
        FDragging = false;
        const bool Inside = InsideForRelease(Event->position().toPoint());
        if (FGroupIndex == 0) {
            FState = bsUp;
            FHot = false;
            Repaint();
        } else if (Inside) {
            // The toggle can be refused: a button that is down in a group that does not allow all
            // up stays down, yet the click is still sent.
            SetDown(!FDown);
            // SetDown skips its own repaint when coming from bsDown, the state a press leaves.
            if (FDown)
                Repaint();
        } else if (FDown) {
            FState = bsExclusive;
            Repaint();
        }
        // Sent after the state is settled, so that a receiver sees the new down state. A release
        // outside sends nothing.
        if (Inside)
            Click();
        UpdateTracking();
    });
}

void TxrSoftButton::mouseDoubleClickEvent(QMouseEvent* Event)
{
    Guarded([&] {
        // The second press of a double click is a press like the first.
        mousePressEvent(Event);
        // The handler is for buttons that are down, so an ungrouped button does not call it.
        if (Event->button() == Qt::LeftButton && FDown && OnDblClick)
            OnDblClick();
    });
}

// Asks where the cursor really is instead of relying on enter and leave events. Another widget
// lying over the button counts as the pointer being elsewhere.
void TxrSoftButton::UpdateTracking()
{
    if (!isEnabled())
        return;
    if (QApplication::widgetAt(QCursor::pos()) == this)
        MouseEnter();
    else
        MouseLeave();
}

void TxrSoftButton::MouseEnter()
{
    if (FHot || !isEnabled())
        return;
    // While another widget holds the mouse, as in a drag begun there, this button does not light
    // up.
    if (QWidget* Grabber = QWidget::mouseGrabber(); Grabber && Grabber != this)
        return;
    FHot = true;
    Repaint();
}

void TxrSoftButton::MouseLeave()
{
    // During a drag the button stays lit; mouseReleaseEvent decides again once the drag is over.
    if (!FHot || !isEnabled() || FDragging)
        return;
    FHot = false;
    Repaint();
}

void TxrSoftButton::enterEvent(QEnterEvent*)
{
    Guarded([&] {
        ShowApplicationHint(FHint);
        MouseEnter();
    });
}

void TxrSoftButton::leaveEvent(QEvent*)
{
    Guarded([&] {
        ShowApplicationHint(QString());
        MouseLeave();
    });
}

void TxrSoftButton::changeEvent(QEvent* Event)
{
    Guarded([&] {
        if (Event->type() == QEvent::EnabledChange) {
            FState = isEnabled() ? bsUp : bsDisabled;
            // Cleared here because MouseLeave does nothing on a disabled button, which would
            // otherwise be lit when enabled again.
            if (!isEnabled())
                FHot = false;
            // A button enabled under a resting pointer lights up at once, with no move needed.
            UpdateTracking();
            Repaint();
        } else if (Event->type() == QEvent::FontChange || Event->type() == QEvent::PaletteChange) {
            Repaint();
        }
    });
    QAbstractButton::changeEvent(Event);
}

bool TxrSoftButton::event(QEvent* Event)
{
    // The caption's accelerator clicks an enabled, visible button.
    if (Event->type() == QEvent::Shortcut) {
        if (isEnabled() && isVisible())
            Guarded([this] { Click(); });
        // Reported as handled even when nothing was clicked, so that the base class does not act
        // on the accelerator as well.
        return true;
    }
    return QAbstractButton::event(Event);
}

// ---- TxrPopupButton ----

TxrPopupButton::TxrPopupButton(QWidget* Parent)
    : TxrSoftButton(Parent)
{
}

void TxrPopupButton::SetDrawDropDown(bool Value)
{
    if (Value == FDrawDropDown)
        return;
    FDrawDropDown = Value;
    Repaint();
}

void TxrPopupButton::SetSeparateDropDown(bool Value)
{
    if (Value == FSeparateDropDown)
        return;
    FSeparateDropDown = Value;
    Repaint();
}

int TxrPopupButton::DropDownWidth() const
{
    // A button 25 wide has an arrow part of 13, one 40 wide has 14.
    return width() < 32 ? 13 : 14;
}

void TxrPopupButton::FillFace(TxrSoftButtonFace& Face)
{
    // The base fills the face first, and its PaintState does not count bsDropDown as pressed:
    // while the arrow is held, DroppedDown alone tells the painter.
    TxrSoftButton::FillFace(Face);
    if (!FDrawDropDown)
        return;
    Face.DropDown = true;
    Face.DroppedDown = FState == bsDropDown;
    Face.SeparateDropDown = FSeparateDropDown;
    Face.DropDownWidth = DropDownWidth();
}

// The receivers of the click run before the menu opens. With a separate arrow the click does not
// open it; a release on the arrow part does.
void TxrPopupButton::Click()
{
    TxrSoftButton::Click();
    if (!FSeparateDropDown)
        Popup();
}

void TxrPopupButton::Popup()
{
    bool Handled = false;
    if (OnPopup)
        OnPopup(this, Handled);
    // Checked after the handler, which may therefore open something itself and set Handled, or
    // prepare the component just in time.
    if (Handled || !FDropDownComponent)
        return;
    const QPoint Below = mapToGlobal(QPoint(0, height()));
    // A menu is placed in screen coordinates and popup returns without waiting for a choice.
    if (auto* Menu = qobject_cast<QMenu*>(FDropDownComponent)) {
        Menu->popup(Below);
        return;
    }
    // A child widget is moved in its parent's coordinates, so the screen point is converted; a
    // widget without a parent takes it as it is.
    const QPoint Place = FDropDownComponent->parentWidget()
                             ? FDropDownComponent->parentWidget()->mapFromGlobal(Below)
                             : Below;
    FDropDownComponent->move(Place);
    FDropDownComponent->show();
}

// The arrow part is the strip at the right edge: for a button 40 wide, x from 26 to 39.
bool TxrPopupButton::inDropDownPart(QPoint P) const
{
    return P.x() >= width() - DropDownWidth() && P.x() < width() && P.y() >= 0 && P.y() < height();
}

void TxrPopupButton::mousePressEvent(QMouseEvent* Event)
{
    Guarded([&] {
        if (Event->button() != Qt::LeftButton || !isEnabled())
            return;
        if (FSeparateDropDown && FDrawDropDown && Event->position().toPoint().x() > width() - DropDownWidth()) {
            FState = bsDropDown;
            Repaint();
            // Marks a drag of the arrow in place of FDragging, so that the move and release go to
            // the arrow's own handling and no click is sent.
            FPopupDragging = true;
            return;
        }
        TxrSoftButton::mousePressEvent(Event);
    });
}

void TxrPopupButton::mouseMoveEvent(QMouseEvent* Event)
{
    Guarded([&] {
        if (!FPopupDragging) {
            TxrSoftButton::mouseMoveEvent(Event);
            return;
        }
        const bool Inside = inDropDownPart(Event->position().toPoint());
        // The arrow looks held down while the pointer is over it and released elsewhere, as the
        // whole button does in the base class.
        const TxrButtonState Wanted = Inside ? bsDropDown : bsUp;
        if (Inside)
            FHot = true;
        if (Wanted != FState) {
            FState = Wanted;
            Repaint();
        }
    });
}

void TxrPopupButton::mouseReleaseEvent(QMouseEvent* Event)
{
    Guarded([&] {
        if (!FPopupDragging) {
            TxrSoftButton::mouseReleaseEvent(Event);
            return;
        }
        FPopupDragging = false;
        FDragging = false;
        FState = bsUp;
        FHot = false;
        // The button is back in its released state before Popup runs, as the menu or the handler
        // may take the mouse from here on.
        Repaint();
        if (inDropDownPart(Event->position().toPoint()))
            Popup();
    });
}
