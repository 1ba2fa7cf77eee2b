#include "viewer/windows/DialogForm.h"

#include "viewer/core/LanguageModules.h"
#include "viewer/core/UIServices.h"
#include "viewer/core/WindowFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

TDialogForm::TDialogForm(QWidget* Parent)
    : QDialog(Parent)
{
    setFont(WindowQFont());
    QPalette Colours = palette();
    Colours.setColor(QPalette::Window, Colours.color(QPalette::Light));
    setPalette(Colours);
    setAutoFillBackground(true);
    setSizeGripEnabled(false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

QFont WindowQFont()
{
    QFont Font(WindowFontFamily);
    Font.setPixelSize(WindowFontPixels);
    return Font;
}

QPushButton* TDialogForm::MakeOkButton(const QString& Caption, bool ClosesAtOnce)
{
    auto* Button = new QPushButton(Caption, this);
    Button->setDefault(true);
    Button->setAutoDefault(true);
    if (ClosesAtOnce)
        connect(Button, &QPushButton::clicked, this, &QDialog::accept);
    return Button;
}

QPushButton* TDialogForm::MakeCancelButton()
{
    auto* Button = new QPushButton(ViewerText(1), this);
    Button->setAutoDefault(false);
    connect(Button, &QPushButton::clicked, this, &QDialog::reject);
    return Button;
}

QHBoxLayout* TDialogForm::ButtonRow(std::initializer_list<QPushButton*> Buttons)
{
    auto* Row = new QHBoxLayout;
    Row->addStretch(1);
    for (QPushButton* Button : Buttons)
        Row->addWidget(Button);
    return Row;
}

QLabel* TDialogForm::MakeBoldLabel()
{
    auto* Label = new QLabel(this);
    Label->setTextFormat(Qt::PlainText);
    Label->setWordWrap(true);
    QFont Bold = Label->font();
    Bold.setBold(true);
    Label->setFont(Bold);
    return Label;
}
