/*
 * Asks for a user name and password and can show why the last attempt failed. The error label and
 * copy button are built hidden; the first showEvent calls FormActivate, which sets the focus and
 * fills and shows them if LastError holds a text. Edit1 and LastError therefore have to be set
 * before the dialog is shown.
 */
#include "viewer/windows/LoginFrm.h"

#include "viewer/core/UIServices.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

TLoginFrm::TLoginFrm(QWidget* Parent)
    : TDialogForm(Parent)
{
    setWindowTitle(ViewerText(20001));

    Label5 = new QLabel(this);
    Label5->setTextFormat(Qt::PlainText);  // a driver's text is never read as markup
    Label5->setWordWrap(true);
    Label5->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette Maroon = Label5->palette();
    Maroon.setColor(QPalette::WindowText, QColor(0x80, 0, 0));
    Label5->setPalette(Maroon);
    Label5->hide();

    CopyBtn = new QToolButton(this);
    CopyBtn->setIcon(QIcon::fromTheme(QStringLiteral("edit-copy"),
                                      style()->standardIcon(QStyle::SP_FileDialogContentsView)));
    CopyBtn->setFixedSize(22, 22);
    CopyBtn->setAutoRaise(true);
    CopyBtn->setToolTip(ViewerText(514));
    CopyBtn->hide();
    connect(CopyBtn, &QToolButton::clicked, this, &TLoginFrm::CopyBtnClick);

    Panel1 = new QWidget(this);
    Label1 = new QLabel(ViewerText(143), Panel1);
    Label4 = MakeBoldLabel();
    Label2 = new QLabel(ViewerText(20003), Panel1);
    Edit1 = new QLineEdit(Panel1);
    Label2->setBuddy(Edit1);
    Label3 = new QLabel(ViewerText(20004), Panel1);
    Edit2 = new QLineEdit(Panel1);
    Edit2->setEchoMode(QLineEdit::Password);
    Label3->setBuddy(Edit2);
    OKBtn = MakeOkButton(QStringLiteral("OK"), true);
    CancelBtn = MakeCancelButton();

    auto* Fields = new QGridLayout(Panel1);
    Fields->setContentsMargins(0, 0, 0, 0);
    Fields->addWidget(Label1, 0, 0);
    // The bold label is made without naming Panel1; adding it to this grid makes it the panel's
    // child.
    Fields->addWidget(Label4, 0, 1);
    Fields->addWidget(Label2, 1, 0);
    Fields->addWidget(Edit1, 1, 1);
    Fields->addWidget(Label3, 2, 0);
    Fields->addWidget(Edit2, 2, 1);
    Fields->setColumnMinimumWidth(1, 220);

    auto* ErrorRow = new QHBoxLayout;
    ErrorRow->addWidget(Label5, 1);
    ErrorRow->addWidget(CopyBtn, 0, Qt::AlignTop);
    auto* Buttons = ButtonRow({OKBtn, CancelBtn});
    auto* Layout = new QVBoxLayout(this);
    Layout->addLayout(ErrorRow);
    Layout->addWidget(Panel1);
    Layout->addLayout(Buttons);
    // The window follows its layout's size, so it grows when the error row appears.
    Layout->setSizeConstraint(QLayout::SetFixedSize);
}

TLoginFrm::~TLoginFrm()
{
    // Runs before the base class deletes the child widgets, while the password box still exists.
    WipePasswordBox(Edit2);
}

void TLoginFrm::showEvent(QShowEvent* Event)
{
    TDialogForm::showEvent(Event);
    raise();
    activateWindow();
    // A show event comes each time the window is shown, but the focus and the error text are
    // prepared only once.
    if (!Activated) {
        Activated = true;
        FormActivate();
    }
}

void TLoginFrm::FormActivate()
{
    // With a user name already filled in, only the password is left to type.
    if (!Edit1->text().isEmpty())
        Edit2->setFocus();
    if (LastError.isEmpty())
        return;
    // The tags are taken out first, so both the test for a refused login and the shown text use
    // the cleaned message.
    const QString Error = StripDriverTags(LastError);
    QString Text = ViewerText(31) + QLatin1Char('\n');
    // A refused login gets the hint, not the server's wording.
    if (Error.contains(QLatin1String("user name")) || Error.contains(QLatin1String("password")) ||
        Error.contains(QLatin1String("ORA-01017")))
        Text += ViewerText(148);
    else
        Text += ViewerText(22) + QStringLiteral("\n\n") + Error;
    Label5->setText(Text);
    // Limits the label to the width of the fields, so a long message wraps instead of widening the
    // dialog.
    Label5->setMaximumWidth(Panel1->sizeHint().width());
    Label5->show();
    CopyBtn->show();
}

void TLoginFrm::CopyBtnClick()
{
    // Copies the whole text as shown, heading included, not the raw LastError.
    QGuiApplication::clipboard()->setText(Label5->text());
}
