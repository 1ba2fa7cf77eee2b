#pragma once
// The message dialog a person answers, installed as the viewer's ShowPromptDlg when the
// program has a display: the message with its picture and buttons, the product name as
// the title, sized to its message (PromptLayout), with a button that copies the message
// and one that shows a help topic. Esc gives what the buttons' contract says; the close
// box gives Cancel; Ctrl+C copies the message; F1 shows the help topic.

#include "platform/graphics/ImageList.h"
#include "viewer/windows/DialogForm.h"

#include <QLabel>
#include <QString>

class QCheckBox;
class QPushButton;
class TxrSoftButton;

// A text wrapped and spaced as the layout measured it (the message, the note).
class TPromptLabel : public QLabel {
public:
    explicit TPromptLabel(QWidget* Parent) : QLabel(Parent) {}

protected:
    void paintEvent(QPaintEvent* Event) override;
};

class TPromptFrm : public TDialogForm {
public:
    // The dialog's controls with their captions; Buttons chooses the buttons shown.
    TPromptFrm(int Buttons, int Icon, int CheckID, const QString& HelpTopic, QWidget* Parent);

    int CheckID = 0;
    QString HelpTopicID;

    QLabel* PromptImage;
    QLabel* ExclamImage;
    QLabel* InfImage;
    QLabel* ErrImage;
    TPromptLabel* Label1;
    TPromptLabel* Label2;
    QCheckBox* Check;
    TxrSoftButton* CopyBtn;
    TxrSoftButton* HelpBtn;
    QPushButton* YesBtn;
    QPushButton* NoBtn;
    QPushButton* CancelBtn;

    // Sizes the dialog and places its controls for the message.
    void AdjustAll(const QString& Title, const QString& Mes);
    void CopyBtnClick();
    void HelpBtnClick();

    // The answer as ShowPromptDlg returns it: OK for a Yes button captioned "OK".
    int Answer(int ModalResult) const;
    // The close box (and any other way of closing) answers Cancel.
    void reject() override { done(2); }

protected:
    void keyPressEvent(QKeyEvent* Event) override;

private:
    int FButtons;
    QString FMessage;
    rtl::TImageList FImages;
};

int ShowInteractivePrompt(const QString& Msg, int Buttons, int Icon, int CheckID, const QString& HelpTopic);

// Makes ShowPromptDlg show ShowInteractivePrompt's dialog (outside unattended mode).
void InstallInteractivePrompts();
