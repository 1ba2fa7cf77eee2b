#pragma once
// The password entry. In the viewer's use it checks a typed password against the one
// the caller keeps (case-sensitive); with the confirmation and the protection check box
// shown it sets a new password instead. F1 opens the help topic of the form's Tag.
// What was typed is overwritten when the form goes.

#include "viewer/windows/DialogForm.h"

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;

class TPassFrm : public TDialogForm {
public:
    explicit TPassFrm(QWidget* Parent = nullptr);
    ~TPassFrm() override;

    QString FPsw;  // what the entry must equal
    int Tag = 0;   // 1: the export's help topic, else the service's
    // Shows a help topic: the help services' own unless replaced.
    std::function<void(const QString& Topic)> ShowHelpTopic;

    QLabel* Image1;
    QLabel* Label3;
    QCheckBox* CheckBox1;
    QLabel* Label1;
    QLineEdit* Edit1;
    QLabel* Label2;
    QLineEdit* Edit2;
    QPushButton* NextBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;

    void NextBtnClick();
    void HelpBtnClick();
    QString HelpTopic() const;

protected:
    void keyPressEvent(QKeyEvent* Event) override;

private:
    void CheckBox1Click();
};
