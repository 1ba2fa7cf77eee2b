/*
 * Builds the prompt, the list and the buttons; a click on a line enables OK when there is a
 * current line, and a double click accepts the dialog at once.
 */
#include "viewer/windows/ListFrm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TListFrm::TListFrm(QWidget* Parent)
    : TDialogForm(Parent)
{
    Label1 = new QLabel(this);
    Label1->setTextFormat(Qt::PlainText);
    ListBox1 = new QListWidget(this);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    Label1->setBuddy(ListBox1);
    OKBtn = MakeOkButton(QStringLiteral("OK"), true);
    CancelBtn = MakeCancelButton();

    connect(ListBox1, &QListWidget::itemClicked, this,
            [this] { OKBtn->setEnabled(ListBox1->currentRow() >= 0); });
    // A click with Ctrl can clear the selection, so a double click counts only while its line is
    // still selected.
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* Item) {
        if (Item && Item->isSelected())
            accept();
    });

    auto* Buttons = ButtonRow({OKBtn, CancelBtn});
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(Label1);
    Layout->addWidget(ListBox1);
    Layout->addLayout(Buttons);
}
