#pragma once
// The find dialog of the page view: modeless, the text with its match-case and
// whole-word choices; it always searches down (there is no direction to choose). Made
// once and kept with what was typed, it speaks the language the window switches to.

#include "viewer/windows/DialogForm.h"

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;

class TFindDlg : public TDialogForm {
public:
    explicit TFindDlg(QWidget* Parent);
    // Its texts in the interface language.
    void Translate();

    QString FindText() const;
    void SetFindText(const QString& Text);
    bool MatchCase() const;
    bool WholeWord() const;
    // The search goes down: the direction is fixed.
    bool Down() const { return true; }

    // "Find Next" was pressed.
    std::function<void()> OnFind;

    QLabel* FindLabel;
    QLineEdit* FindEdit;
    QCheckBox* WholeWordCheck;
    QCheckBox* MatchCaseCheck;
    QPushButton* FindNextBtn;
    QPushButton* CancelBtn;
};
