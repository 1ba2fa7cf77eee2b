/*
 * Asks for one value with a prompt, an optional message, an edit and two buttons, stacked in one
 * column. Each change of the edit's text runs UpdateOKButton, which with FAllowBlank decides
 * whether OK can be pressed. Key presses reach eventFilter before the edit and are checked there
 * while FNumbersOnly is set.
 */
#include "viewer/windows/EnterFrm.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

TEnterFrm::TEnterFrm(QWidget* Parent)
    : TDialogForm(Parent)
{
    Label1 = new QLabel(this);
    Label1->setTextFormat(Qt::PlainText);
    Label2 = new QLabel(this);
    Label2->setTextFormat(Qt::PlainText);
    Label2->setWordWrap(true);
    Label2->hide();
    Edit1 = new QLineEdit(this);
    Edit1->setMinimumWidth(260);
    Edit1->installEventFilter(this);
    Label1->setBuddy(Edit1);
    OKBtn = MakeOkButton(QStringLiteral("OK"), true);
    CancelBtn = MakeCancelButton();
    connect(Edit1, &QLineEdit::textChanged, this, &TEnterFrm::UpdateOKButton);

    auto* Buttons = ButtonRow({OKBtn, CancelBtn});
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(Label1);
    Layout->addWidget(Label2);
    Layout->addWidget(Edit1);
    Layout->addLayout(Buttons);
    UpdateOKButton();
}

void TEnterFrm::SetAllowBlank(bool Value)
{
    if (FAllowBlank == Value)
        return;
    FAllowBlank = Value;
    UpdateOKButton();
}

void TEnterFrm::UpdateOKButton()
{
    // The text is not trimmed, so a single space already counts as a value.
    OKBtn->setEnabled(FAllowBlank || !Edit1->text().isEmpty());
}

bool TEnterFrm::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched != Edit1 || !FNumbersOnly || Event->type() != QEvent::KeyPress)
        return TDialogForm::eventFilter(Watched, Event);
    const auto* Key = static_cast<QKeyEvent*>(Event);
    // Only typed characters are filtered: moving, deleting and the dialog's keys
    // (Enter, Esc, Tab) and shortcuts keep working.
    const QString Text = Key->text();
    if (Text.isEmpty() || Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter ||
        Key->key() == Qt::Key_Escape || Key->key() == Qt::Key_Tab || Key->key() == Qt::Key_Backtab ||
        (Key->modifiers() & Qt::ControlModifier))
        return false;
    // Only 0 to 9 are compared, so digits of other scripts are refused; in a German locale ","
    // passes and "." does not.
    const bool Accepted = Key->key() == Qt::Key_Backspace ||
                          (Text.size() == 1 && Text[0] >= QLatin1Char('0') && Text[0] <= QLatin1Char('9')) ||
                          Text == QLocale().decimalPoint();
    // True ends the event here, so the edit does not see a refused character.
    return !Accepted;
}
