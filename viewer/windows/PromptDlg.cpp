#include "viewer/windows/PromptDlg.h"

#include "viewer/core/UIServices.h"
#include "viewer/core/ViewerSettings.h"
#include "viewer/windows/DialogForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

class TPromptDialog : public TDialogForm {
public:
    TPromptDialog(const QString& Msg, int Buttons, int Icon, int CheckID)
        : TDialogForm(QApplication::activeWindow())
        , EscapeResult(PromptEscapeResult(Buttons))
    {
        setWindowTitle(ProductName);
        auto* Picture = new QLabel(this);
        const QStyle::StandardPixmap Pixmap = Icon == 16   ? QStyle::SP_MessageBoxCritical
                                              : Icon == 32 ? QStyle::SP_MessageBoxQuestion
                                              : Icon == 48 ? QStyle::SP_MessageBoxWarning
                                                           : QStyle::SP_MessageBoxInformation;
        if (Icon == 16 || Icon == 32 || Icon == 48 || Icon == 64)
            Picture->setPixmap(style()->standardIcon(Pixmap).pixmap(32, 32));
        else
            Picture->hide();
        Label1 = new QLabel(Msg, this);
        Label1->setTextFormat(Qt::PlainText);
        Label1->setWordWrap(true);
        Label1->setTextInteractionFlags(Qt::TextSelectableByMouse);
        Label1->setMaximumWidth(560);

        auto* Row = new QHBoxLayout;
        Row->addStretch(1);
        const bool YesNo = Buttons == 3 || Buttons == 4;
        addButton(Row, YesNo ? ViewerText(5) : QStringLiteral("OK"), YesNo ? mrYes : mrOk, true);
        if (YesNo)
            addButton(Row, ViewerText(6), mrNo, false);
        if (Buttons == 1 || Buttons == 3)
            addButton(Row, ViewerText(1), mrCancel, false);
        Row->addStretch(1);

        auto* Top = new QHBoxLayout;
        Top->addWidget(Picture, 0, Qt::AlignTop);
        Top->addWidget(Label1, 1);
        auto* Layout = new QVBoxLayout(this);
        Layout->addLayout(Top);
        if (CheckID > 0) {
            Layout->addWidget(new QCheckBox(ViewerText(192), this));
            auto* Note = new QLabel(QLatin1Char('(') + ViewerText(193) + QLatin1Char(')'), this);
            Note->setWordWrap(true);
            Layout->addWidget(Note);
        }
        Layout->addLayout(Row);
        Layout->setSizeConstraint(QLayout::SetFixedSize);
    }

    // The close box (and any other way of closing) answers Cancel.
    void reject() override { done(mrCancel); }

protected:
    void keyPressEvent(QKeyEvent* Event) override
    {
        if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
            done(EscapeResult);
            return;
        }
        if (Event->key() == Qt::Key_C && (Event->modifiers() & Qt::ControlModifier)) {
            QApplication::clipboard()->setText(Label1->text());
            return;
        }
        TDialogForm::keyPressEvent(Event);
    }

private:
    void addButton(QHBoxLayout* Row, const QString& Caption, int Result, bool Default)
    {
        auto* Button = new QPushButton(Caption, this);
        Button->setDefault(Default);
        Button->setAutoDefault(Default);
        connect(Button, &QPushButton::clicked, this, [this, Result] { done(Result); });
        Row->addWidget(Button);
    }

    QLabel* Label1;
    int EscapeResult;
};

} // namespace

int ShowInteractivePrompt(const QString& Msg, int Buttons, int Icon, int CheckID, const QString&)
{
    TPromptDialog Dialog(Msg, Buttons, Icon, CheckID);
    return Dialog.exec();
}

void InstallInteractivePrompts()
{
    SetPromptDlgHandler(&ShowInteractivePrompt);
}
