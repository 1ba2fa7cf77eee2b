/*
 * Checks a password or takes a new one, depending on which controls the caller has shown. As
 * built, only the first box is visible and its text must equal FPsw; with the second box shown the
 * two entries are compared with each other instead. The OK button closes the form only when the
 * check passes, otherwise a message appears and the form stays open.
 */
#include "viewer/windows/PassFrm.h"

#include "viewer/core/HelpServices.h"
#include "viewer/core/UIServices.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TPassFrm::TPassFrm(QWidget* Parent)
    : TDialogForm(Parent)
{
    setWindowTitle(ViewerText(20007));
    // The member has the same name as the global function, so the :: is needed to reach the
    // latter.
    ShowHelpTopic = ::ShowHelpTopic;
    Image1 = new QLabel(this);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    Image1->setFixedSize(32, 32);
    Label3 = new QLabel(this);
    Label3->setTextFormat(Qt::PlainText);
    Label3->setWordWrap(true);
    Label3->hide();
    CheckBox1 = new QCheckBox(ViewerText(20016), this);
    CheckBox1->hide();
    Label1 = new QLabel(ViewerText(20004), this);
    Edit1 = new QLineEdit(this);
    Edit1->setEchoMode(QLineEdit::Password);
    Label1->setBuddy(Edit1);
    Label2 = new QLabel(ViewerText(20006), this);
    Label2->hide();
    Edit2 = new QLineEdit(this);
    Edit2->setEchoMode(QLineEdit::Password);
    Edit2->hide();
    Label2->setBuddy(Edit2);
    NextBtn = MakeOkButton(QStringLiteral("OK"), false);
    CancelBtn = MakeCancelButton();
    HelpBtn = new QPushButton(ViewerText(2), this);
    HelpBtn->setAutoDefault(false);

    connect(NextBtn, &QPushButton::clicked, this, &TPassFrm::NextBtnClick);
    connect(HelpBtn, &QPushButton::clicked, this, &TPassFrm::HelpBtnClick);
    connect(CheckBox1, &QCheckBox::toggled, this, &TPassFrm::CheckBox1Click);

    auto* Fields = new QGridLayout;
    Fields->addWidget(Label3, 0, 0, 1, 2);
    Fields->addWidget(CheckBox1, 1, 0, 1, 2);
    Fields->addWidget(Label1, 2, 0);
    Fields->addWidget(Edit1, 2, 1);
    Fields->addWidget(Label2, 3, 0);
    Fields->addWidget(Edit2, 3, 1);
    Fields->setColumnMinimumWidth(1, 200);
    auto* Top = new QHBoxLayout;
    Top->addWidget(Image1, 0, Qt::AlignTop);
    Top->addLayout(Fields, 1);
    auto* Buttons = ButtonRow({NextBtn, CancelBtn, HelpBtn});
    auto* Layout = new QVBoxLayout(this);
    Layout->addLayout(Top);
    Layout->addLayout(Buttons);
}

TPassFrm::~TPassFrm()
{
    // The boxes are child widgets, which Qt deletes only after this body, so they can still be
    // wiped here.
    WipePasswordBox(Edit1);
    WipePasswordBox(Edit2);
}

void TPassFrm::NextBtnClick()
{
    // isHidden() tells whether the control itself was hidden, even while the form is not on the
    // screen; isVisible() would be false then.
    const bool Protecting = !CheckBox1->isHidden() && CheckBox1->isChecked();
    int Message = 0;
    // Message 171 is for a wrong password, or an empty one while protection is ticked; 79 is for
    // two entries that differ. "abc" and "abd" with the box ticked give 79. With the second box
    // shown and the check box shown but unticked, the entries are not compared and the form is
    // accepted.
    if ((Edit1->text() != FPsw && Edit2->isHidden()) || (Protecting && Edit1->text().isEmpty()))
        Message = 171;
    else if (Edit1->text() != Edit2->text() && !Edit2->isHidden() && (CheckBox1->isHidden() || CheckBox1->isChecked()))
        Message = 79;
    if (Message == 0) {
        accept();
        return;
    }
    ShowPromptDlg(ViewerText(Message), pbOK, piError);
    Edit1->setFocus();
}

QString TPassFrm::HelpTopic() const
{
    return Tag == 1 ? QStringLiteral("export") : QStringLiteral("service");
}

void TPassFrm::HelpBtnClick()
{
    // Calling an empty std::function throws, so a caller may clear it to have no help.
    if (ShowHelpTopic)
        ShowHelpTopic(HelpTopic());
}

void TPassFrm::keyPressEvent(QKeyEvent* Event)
{
    if (Event->key() == Qt::Key_F1) {
        HelpBtnClick();
        return;
    }
    TDialogForm::keyPressEvent(Event);
}

void TPassFrm::CheckBox1Click()
{
    const bool On = CheckBox1->isChecked();
    for (QWidget* Field : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label2),
                           static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Edit2)})
        Field->setEnabled(On);
    for (QLineEdit* Edit : {Edit1, Edit2}) {
        QPalette Colours = Edit->palette();
        // A disabled field takes the form's window colour to look inactive, and the form's own
        // base colour when it is enabled again.
        Colours.setColor(QPalette::Base, On ? palette().color(QPalette::Base) : palette().color(QPalette::Window));
        Edit->setPalette(Colours);
    }
    // The caller may set the tick before the form shows, when there is no focus to move.
    if (On && isVisible())
        Edit1->setFocus();
}
