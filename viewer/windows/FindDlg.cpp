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
    setWindowTitle(ViewerText(40497));
    setModal(false);
    auto* Label = new QLabel(QStringLiteral("Fi&nd what:"), this);
    FindEdit = new QLineEdit(this);
    FindEdit->setMinimumWidth(220);
    Label->setBuddy(FindEdit);
    WholeWordCheck = new QCheckBox(QStringLiteral("Match &whole word only"), this);
    MatchCaseCheck = new QCheckBox(QStringLiteral("Match &case"), this);
    FindNextBtn = MakeOkButton(QStringLiteral("&Find Next"), false);
    CancelBtn = MakeCancelButton();
    connect(FindNextBtn, &QPushButton::clicked, this, [this] {
        if (OnFind)
            Guarded(OnFind);
    });
    connect(FindEdit, &QLineEdit::textChanged, this, [this] { FindNextBtn->setEnabled(!FindEdit->text().isEmpty()); });
    FindNextBtn->setEnabled(false);

    auto* Grid = new QGridLayout(this);
    Grid->addWidget(Label, 0, 0);
    Grid->addWidget(FindEdit, 0, 1);
    Grid->addWidget(FindNextBtn, 0, 2);
    Grid->addWidget(WholeWordCheck, 1, 0, 1, 2);
    Grid->addWidget(CancelBtn, 1, 2);
    Grid->addWidget(MatchCaseCheck, 2, 0, 1, 2);
    Grid->setSizeConstraint(QLayout::SetFixedSize);
}

QString TFindDlg::FindText() const
{
    return FindEdit->text();
}

void TFindDlg::SetFindText(const QString& Text)
{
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
