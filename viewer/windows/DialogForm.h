#pragma once
// What every dialog of the viewer shares: the dialog look (light background, the
// windows' font, no resizing grip), texts from the language module with their English
// defaults, and the OK and Cancel buttons with their keys.

#include "viewer/core/LanguageModules.h"

#include <QDialog>
#include <QString>
#include <initializer_list>

class QHBoxLayout;
class QLabel;
class QPushButton;

// The windows' font (WindowFont.h) for Qt's widgets: set in pixels, so that it is 11
// pixels whatever the display reports as its resolution.
QFont WindowQFont();

class TDialogForm : public QDialog {
public:
    explicit TDialogForm(QWidget* Parent);

protected:
    // The default button; it closes the dialog with OK unless ClosesAtOnce is false, for
    // a dialog that checks its entries first.
    QPushButton* MakeOkButton(const QString& Caption, bool ClosesAtOnce);
    // Closes the dialog with Cancel; Esc and the close box do the same.
    QPushButton* MakeCancelButton();
    // The dialog's buttons in a row on the right.
    static QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> Buttons);
    // A label that stands out: bold, plain text, wrapped.
    QLabel* MakeBoldLabel();
};
