/*
 * Runs the search box without searching itself: a press of the find button calls OnFind, and the
 * handler can read the text and the choices through the getters. The find button follows the text
 * and is off while the text is empty.
 */
#include "viewer/windows/FindDlg.h"

#include "viewer/windows/WindowGuard.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFindDlg::TFindDlg(QWidget* Parent)
    : TDialogForm(Parent)
{
    setModal(false);
    FindLabel = new QLabel(this);
    FindEdit = new QLineEdit(this);
    FindEdit->setMinimumWidth(220);
    FindLabel->setBuddy(FindEdit);
    WholeWordCheck = new QCheckBox(this);
    MatchCaseCheck = new QCheckBox(this);
    FindNextBtn = MakeOkButton(QString(), false);
    CancelBtn = MakeCancelButton();
    Translate();
    // OnFind is looked up at each press, so it may be set after construction.
    connect(FindNextBtn, &QPushButton::clicked, this, [this] {
        if (OnFind)
            Guarded(OnFind);
    });
    connect(FindEdit, &QLineEdit::textChanged, this, [this] { FindNextBtn->setEnabled(!FindEdit->text().isEmpty()); });
    FindNextBtn->setEnabled(false);

    auto* Grid = new QGridLayout(this);
    Grid->addWidget(FindLabel, 0, 0);
    Grid->addWidget(FindEdit, 0, 1);
    Grid->addWidget(FindNextBtn, 0, 2);
    Grid->addWidget(WholeWordCheck, 1, 0, 1, 2);
    Grid->addWidget(CancelBtn, 1, 2);
    Grid->addWidget(MatchCaseCheck, 2, 0, 1, 2);
    // The window keeps to its layout's size, so it also adapts when Translate brings longer or
    // shorter texts.
    Grid->setSizeConstraint(QLayout::SetFixedSize);
}

void TFindDlg::Translate()
{
    setWindowTitle(ViewerText(40497));
    FindLabel->setText(ViewerText(40856));
    WholeWordCheck->setText(ViewerText(40857));
    MatchCaseCheck->setText(ViewerText(40858));
    FindNextBtn->setText(ViewerText(40859));
    CancelBtn->setText(ViewerText(1));
}

QString TFindDlg::FindText() const
{
    return FindEdit->text();
}

void TFindDlg::SetFindText(const QString& Text)
{
    // A changed text fires textChanged, which also updates the find button.
    FindEdit->setText(Text);
}

bool TFindDlg::MatchCase() const
{
    return MatchCaseCheck->isChecked();
}

bool TFindDlg::WholeWord() const
{
    return WholeWordCheck->isChecked();
}
