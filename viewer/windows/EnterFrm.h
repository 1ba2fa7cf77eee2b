#pragma once
// A single value: the caller sets the caption, the prompt, an optional message line,
// the value and the two entry rules, and reads the value after OK.

#include "viewer/windows/DialogForm.h"

class QLabel;
class QLineEdit;

class TEnterFrm : public TDialogForm {
public:
    explicit TEnterFrm(QWidget* Parent = nullptr);

    QLabel* Label1;
    QLabel* Label2;  // hidden until a caller shows a message in it
    QLineEdit* Edit1;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

    // Only digits, Backspace and the locale's decimal separator can be typed.
    bool NumbersOnly() const { return FNumbersOnly; }
    void SetNumbersOnly(bool Value) { FNumbersOnly = Value; }
    // Whether OK is possible with an empty value.
    bool AllowBlank() const { return FAllowBlank; }
    void SetAllowBlank(bool Value);

    void UpdateOKButton();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    bool FNumbersOnly = false;
    bool FAllowBlank = true;
};
