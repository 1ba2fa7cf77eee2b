/*
 * Lists the report's warnings and turns the person's choice into a dialog result. The constructor
 * builds and wires the controls; the ignore button accepts, while the cancel button comes from the
 * base form. Closing runs through done, which hands the check box's state back to the caller.
 */
#include "viewer/windows/RepWarnFrm.h"

#include "viewer/core/HelpServices.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TRepWarnFrm::TRepWarnFrm(const QStringList& Lines, bool& AlwaysShowWarnings, QWidget* Parent)
    : TDialogForm(Parent)
    , AlwaysShowWarnings(AlwaysShowWarnings)
{
    setWindowTitle(ViewerText(40742));
    // The qualified name picks the global function, which the member of the same name hides here.
    ShowHelpTopic = ::ShowHelpTopic;
    ListBox1 = new QListWidget(this);
    ListBox1->addItems(Lines);
    ListBox1->setMinimumSize(457, 105);
    Button1 = MakeCancelButton();
    Button1->setText(ViewerText(40743));
    IgnoreBtn = new QPushButton(ViewerText(8), this);
    IgnoreBtn->setAutoDefault(false);
    connect(IgnoreBtn, &QPushButton::clicked, this, &QDialog::accept);
    HelpBtn = new QPushButton(ViewerText(2), this);
    HelpBtn->setAutoDefault(false);
    connect(HelpBtn, &QPushButton::clicked, this, &TRepWarnFrm::HelpBtnClick);
    CheckBox1 = new QCheckBox(ViewerText(40744), this);
    CheckBox1->setChecked(AlwaysShowWarnings);

    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(ListBox1, 1);
    Layout->addLayout(ButtonRow({Button1, IgnoreBtn, HelpBtn}));
    Layout->addWidget(CheckBox1);
}

void TRepWarnFrm::HelpBtnClick()
{
    if (ShowHelpTopic)
        ShowHelpTopic(QStringLiteral("report-warnings"));
}

void TRepWarnFrm::done(int Result)
{
    // Written through the reference to the caller's own flag, so that flag must outlive the
    // dialog; a cancelled dialog changes it too.
    AlwaysShowWarnings = CheckBox1->isChecked();
    TDialogForm::done(Result);
}

void TRepWarnFrm::keyPressEvent(QKeyEvent* Event)
{
    if (Event->key() == Qt::Key_F1) {
        HelpBtnClick();
        return;
    }
    TDialogForm::keyPressEvent(Event);
}
