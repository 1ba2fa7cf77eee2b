#pragma once
// What every dialog of the viewer shares: the dialog look (light background, the
// windows' font, no resizing grip), texts from the language module with their English
// defaults, and the OK and Cancel buttons with their keys.

#include "viewer/core/LanguageModules.h"

#include <QDialog>
#include <QString>
#include <QWidget>
#include <initializer_list>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// The windows' font (WindowFont.h) for Qt's widgets: set in pixels, so that it is 11
// pixels whatever the display reports as its resolution.
QFont WindowQFont();

// The dialogs that place their controls themselves size them from their texts in the
// language in use, measured by the controls' own size hints (a translation may be far
// longer than the English text the design was drawn for).

// Makes the control at least as wide as its text needs.
void FitToText(QWidget* Control);
// The width the widest of the controls' texts needs, at least Least.
int TextColumnWidth(std::initializer_list<const QWidget*> Controls, int Least = 0);
// Places the controls side by side from Left, Gap apart, each as wide as it is, a
// label, button, radio button or check box at least as wide as its text needs; the
// right edge of the last one (the first pixel past it).
int PlaceInRow(std::initializer_list<QWidget*> Controls, int Left, int Gap);
// Places the controls, sized as PlaceInRow does, from Left in a row that ends at Right
// at the latest: Gap apart, closer (down to two pixels) when that makes them fit, else
// in as many rows as they need, RowHeight apart (an edit stays beside the text before
// it); the number of rows.
int PlaceInRows(std::initializer_list<QWidget*> Controls, int Left, int Right, int Gap, int RowHeight);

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
    // Overwrites what a password box holds, with every copy that still shares it, and
    // empties the box: a copy that must outlive the box is detached first.
    static void WipePasswordBox(QLineEdit* Box);
};
