#pragma once
// A file or item choice: in the file style the box takes a typed or browsed file name
// and OK insists on an existing file; as a drop-down list it offers the caller's lines.
// The caller reads the box's text after OK.

#include "viewer/windows/DialogForm.h"

class QComboBox;
class QLabel;
class QToolButton;

class TFileFrm : public TDialogForm {
public:
    explicit TFileFrm(QWidget* Parent = nullptr);

    QLabel* Label1;
    QComboBox* FileEdit;
    QToolButton* BrowseBtn;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;

    // The file style (typed text) is the default; a drop-down list offers only its lines.
    void SetDropDownList(bool Value);
    bool DropDownList() const;

    void BrowseBtnClick();
    void OkBtnClick();

private:
    void FileEditChange();
};
