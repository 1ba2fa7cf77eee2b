#pragma once
// The preferences: help from the online documentation or the local help file, and the
// look of the tool buttons (flat, transparent, hints). OK stores the choices in the
// program's settings (written when the window goes); Cancel changes nothing.

#include "viewer/windows/DialogForm.h"

class QCheckBox;
class QGroupBox;

class TOptionsFrm : public TDialogForm {
public:
    explicit TOptionsFrm(QWidget* Parent = nullptr);

    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    QCheckBox* OnlineHelpCheck;
    QGroupBox* GrpToolBtns;
    QCheckBox* ChkShowHints;
    QCheckBox* ChkFlat;
    QCheckBox* ChkTransparent;

    void OKBtnClick();
    // The help comes from where the box now says, for this one topic.
    void HelpBtnClick();
};
