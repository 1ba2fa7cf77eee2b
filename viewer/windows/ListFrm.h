#pragma once
// A choice from a list: the caller sets the caption, the prompt, the lines, the
// selected line and whether OK starts enabled, and reads the selected line after OK.

#include "viewer/windows/DialogForm.h"

class QLabel;
class QListWidget;

class TListFrm : public TDialogForm {
public:
    explicit TListFrm(QWidget* Parent = nullptr);

    QLabel* Label1;
    QListWidget* ListBox1;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
};
