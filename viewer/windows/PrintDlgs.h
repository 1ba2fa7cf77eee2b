#pragma once
// The three small dialogs of printing: the print dialog of the printer set-up command
// (pages, copies, collation, print mode), the prompt shown when the printer or its
// properties changed and the report must be formatted again, and the current
// printer's settings.

#include "viewer/core/PrintCommands.h"
#include "viewer/windows/DialogForm.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

// An up-down pair of arrows bound to a number edit: each click steps the edit's number
// within Min..Max and gives the edit the focus.
class TUpDown : public QWidget {
public:
    TUpDown(QLineEdit* Associate, int Min, int Max, QWidget* Parent);
    int Position() const;
    void Step(int By);

private:
    QLineEdit* FAssociate;
    int FMin;
    int FMax;
    QToolButton* FUp;
    QToolButton* FDown;
};

class TPrnFrm : public TDialogForm {
public:
    // PageCount: the report's pages, which the page edits are checked against.
    // Starts with the print mode StretchPrint holds; OK leaves the chosen mode in it.
    TPrnFrm(int PageCount, bool& StretchPrint, QWidget* Parent = nullptr);

    QLabel* Label3;
    QLabel* Label4;  // the printer's name, set by the caller
    QGroupBox* GroupBox1;
    QRadioButton* RBtn1;
    QRadioButton* RBtn2;
    QRadioButton* RBtn3;
    QLineEdit* Edit1;
    QLabel* Label1;
    QLineEdit* Edit2;
    QGroupBox* CopiesGrp;
    QLabel* Label5;
    QLineEdit* Edit3;
    TUpDown* UpDown1;
    QCheckBox* CollateCheck;
    QGroupBox* RadioGroup1;
    QRadioButton* StretchBtn;
    QRadioButton* OwnDrawingBtn;
    QLabel* Label2;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

    // The caller's part: the copies edit (with its up-down) usable only when the
    // printer makes copies, and collation only when it collates and there is more than
    // one page.
    void EnableCopies(bool Value);
    void EnableCollate(bool Value);

    void RBtn1Click();
    void RadioGroup1Click();
    // The checks of the entries; a failure shows its message and moves the focus, and
    // the dialog stays open. Passed: the print mode becomes the program's choice and
    // the dialog closes with OK.
    void OKBtnClick();
    // What OK accepted.
    const TPrintDialogCheck& Accepted() const { return FAccepted; }
    int PageCount() const { return FPageCount; }

private:
    // An edit the person can use (the window's colour) or one that takes no entry, in
    // its parent's colour, its number hidden in that colour too when asked.
    static void ShowAsUsable(QLineEdit* Edit, bool Usable, bool HideText);

    int FPageCount;
    bool& FStretchPrint;
    TPrintDialogCheck FAccepted;
};

class TPrnPromptFrm : public TDialogForm {
public:
    explicit TPrnPromptFrm(QWidget* Parent = nullptr);

    QLabel* Label1;
    QCheckBox* ChkApplySettings;  // hidden until the caller shows it
    QLabel* Label2;               // hidden until the caller shows the settings the printer lacks
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

    // "Warning:" and the lines in Label2, shown; nothing when there are none.
    void ShowWarnings(const QStringList& Lines);
};

class TPrnSettingsFrm : public TDialogForm {
public:
    explicit TPrnSettingsFrm(QWidget* Parent = nullptr);

    // Name labels and, beside each, the value the caller fills.
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label8;
    QLabel* Label9;
    QLabel* Label10;
    QPushButton* CancelBtn;  // captioned "OK": default and cancel button at once
};
