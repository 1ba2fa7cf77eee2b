#pragma once
// The database login: the caller puts the connection layer's last error, the database
// name and the user name in, and reads the user name and password after OK. The
// password box always starts empty; no password is put in by anyone, so none is shown.
// What was typed there is overwritten when the dialog goes: the caller keeps a copy of
// its own, which the connection clears once it is made.

#include "viewer/windows/DialogForm.h"

class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

class TLoginFrm : public TDialogForm {
public:
    explicit TLoginFrm(QWidget* Parent = nullptr);
    ~TLoginFrm() override;

    QString LastError;

    QLabel* Label5;        // error area, shown only when there is an error
    QToolButton* CopyBtn;  // copies the error area's text
    QWidget* Panel1;       // the fields
    QLabel* Label1;
    QLabel* Label4;        // the database name
    QLabel* Label2;
    QLineEdit* Edit1;      // user name
    QLabel* Label3;
    QLineEdit* Edit2;      // password
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

    void CopyBtnClick();

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void FormActivate();
    bool Activated = false;
};
