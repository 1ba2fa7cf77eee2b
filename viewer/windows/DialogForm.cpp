/*
 * Gives the dialogs their common font, colours and buttons, and places controls whose texts may be
 * wider than the designed layout. The placing functions start from the geometry a control already
 * has: they set its x and width, keep its height and change y only to move it to a further row.
 * Labels and buttons may grow to fit their text, while other controls keep their width. Buttons
 * and labels made here are children of the dialog and are deleted with it.
 */
#include "viewer/windows/DialogForm.h"

#include "platform/rtl/rtlStrUtils.h"
#include "viewer/core/LanguageModules.h"
#include "viewer/core/UIServices.h"
#include "viewer/core/WindowFont.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

TDialogForm::TDialogForm(QWidget* Parent)
    : QDialog(Parent)
{
    // Children inherit this font, so the widths measured from their texts depend on it.
    setFont(WindowQFont());
    QPalette Colours = palette();
    Colours.setColor(QPalette::Window, Colours.color(QPalette::Light));
    setPalette(Colours);
    setAutoFillBackground(true);
    setSizeGripEnabled(false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

QFont WindowQFont()
{
    QFont Font(WindowFontFamily);
    // Pixels, not points, so that the text does not grow with the screen's resolution and outgrow
    // the fixed layouts.
    Font.setPixelSize(WindowFontPixels);
    return Font;
}

namespace {

// A control whose width its text decides.
bool showsText(const QWidget* Control)
{
    return qobject_cast<const QLabel*>(Control) || qobject_cast<const QAbstractButton*>(Control);
}

int widthInRow(const QWidget* Control)
{
    return showsText(Control) ? std::max(Control->width(), Control->sizeHint().width()) : Control->width();
}

} // namespace

void FitToText(QWidget* Control)
{
    // Only widens: a control already wider than its text keeps its width.
    Control->resize(std::max(Control->width(), Control->sizeHint().width()), Control->height());
}

int TextColumnWidth(std::initializer_list<const QWidget*> Controls, int Least)
{
    int Width = Least;
    for (const QWidget* Control : Controls)
        Width = std::max(Width, Control->sizeHint().width());
    return Width;
}

int PlaceInRow(std::initializer_list<QWidget*> Controls, int Left, int Gap)
{
    // Starts one gap early so that the first control lands exactly on Left. An empty list
    // therefore returns Left - Gap.
    int Right = Left - Gap;
    for (QWidget* Control : Controls) {
        Control->setGeometry(Right + Gap, Control->y(), widthInRow(Control), Control->height());
        // QRect::right() is the last pixel inside, hence the + 1. From Left 10 with Gap 6, widths
        // 50 and 30 go to 10 and 66, and the result is 96.
        Right = Control->geometry().right() + 1;
    }
    return Right;
}

int PlaceInRows(std::initializer_list<QWidget*> Controls, int Left, int Right, int Gap, int RowHeight)
{
    constexpr int LeastGap = 2;
    int Widths = 0;
    for (const QWidget* Control : Controls)
        Widths += widthInRow(Control);
    const int Gaps = int(Controls.size()) - 1;
    // The gap shrinks only if that saves a second row. Widths of 190 in three controls from 0 to
    // 200 with Gap 8 need 206, so the gap becomes 10 / 2 = 5. Testing Gaps first also prevents a
    // division by zero for a single control.
    if (Gaps > 0 && Left + Widths + Gaps * Gap > Right && Left + Widths + Gaps * LeastGap <= Right)
        Gap = (Right - Left - Widths) / Gaps;
    int Rows = 1;
    int Next = Left;
    QWidget* Previous = nullptr;
    for (QWidget* Control : Controls) {
        const int Width = widthInRow(Control);
        // A control at the start of a row stays there even if it is too wide; wrapping it would
        // only leave an empty row.
        if (Next > Left && Next + Width > Right) {
            ++Rows;
            Next = Left;
            // An edit goes to the next row with the text it belongs to.
            if (!showsText(Control) && Previous && Previous->x() > Left) {
                // Previous already has its own row's offset in y, so one RowHeight more brings it
                // to the new row. A text that already starts its row is left where it is.
                Previous->move(Left, Previous->y() + RowHeight);
                Next = Left + Previous->width() + Gap;
            }
        }
        // The row offset is added to the current y, so a second call on the same controls would
        // move the wrapped ones down again.
        Control->setGeometry(Next, Control->y() + (Rows - 1) * RowHeight, Width, Control->height());
        Next += Width + Gap;
        Previous = Control;
    }
    return Rows;
}

QPushButton* TDialogForm::MakeOkButton(const QString& Caption, bool ClosesAtOnce)
{
    auto* Button = new QPushButton(Caption, this);
    Button->setDefault(true);
    Button->setAutoDefault(true);
    // Otherwise a click has no effect until the caller connects its own handler, which then
    // decides whether the dialog closes.
    if (ClosesAtOnce)
        connect(Button, &QPushButton::clicked, this, &QDialog::accept);
    return Button;
}

QPushButton* TDialogForm::MakeCancelButton()
{
    auto* Button = new QPushButton(ViewerText(1), this);
    // An auto-default button becomes the default when it gets the focus; without this, Enter could
    // cancel the dialog.
    Button->setAutoDefault(false);
    connect(Button, &QPushButton::clicked, this, &QDialog::reject);
    return Button;
}

QHBoxLayout* TDialogForm::ButtonRow(std::initializer_list<QPushButton*> Buttons)
{
    // The row has no parent yet: the caller must add it to a layout, which then owns it.
    auto* Row = new QHBoxLayout;
    Row->addStretch(1);
    for (QPushButton* Button : Buttons)
        Row->addWidget(Button);
    return Row;
}

void TDialogForm::WipePasswordBox(QLineEdit* Box)
{
    // The wipe must come before the box is emptied, because afterwards the box no longer gives
    // access to the typed text.
    rtl::WipeSharedText(Box->text());
    Box->setText(QString());
}

QLabel* TDialogForm::MakeBoldLabel()
{
    auto* Label = new QLabel(this);
    Label->setTextFormat(Qt::PlainText);
    Label->setWordWrap(true);
    // Starting from the label's inherited font keeps the dialog's family and size and changes only
    // the weight.
    QFont Bold = Label->font();
    Bold.setBold(true);
    Label->setFont(Bold);
    return Label;
}
