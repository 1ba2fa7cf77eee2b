/*
 * Checks the interactive message prompt by opening the real dialog and comparing its result, title
 * and buttons with a table. The prompt blocks its caller, so answerPrompt queues the answer first
 * and then shows the prompt; the queued code notes what it sees and closes the dialog. The prompt
 * handler and the unattended mode are global, so the tests set them before prompting and clear the
 * handler at the end.
 */
#include "WidgetsApplication.h"

#include "viewer/core/UIServices.h"
#include "viewer/core/ViewerSettings.h"
#include "viewer/windows/PromptDlg.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct PromptCase {
    int Buttons;
    const char* Answer;  // a button's caption, "Esc" or "close box"
    int Result;
};

struct Shown {
    QString Title;
    QStringList ButtonCaptions;
    bool MessageShown = false;
};

// Answer must be one of the two special words or a caption as the button holds it, ampersand
// included ("&Yes"); with other text nothing is clicked and the prompt stays open.
int answerPrompt(int Buttons, const QString& Answer, Shown& Seen)
{
    const QString Message = QStringLiteral("Report <b>sales</b> failed.");
    // This has to be queued before the prompt opens, since ShowPromptDlg returns after the answer.
    // Capturing the locals by reference works because this function is still waiting when the code
    // runs.
    QTimer::singleShot(0, [&] {
        auto* Dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!Dialog)
            return;
        Seen.Title = Dialog->windowTitle();
        // One matching label is enough, as the dialog may hold others. The text is compared with
        // its tags, so it must arrive unchanged.
        for (QLabel* Label : Dialog->findChildren<QLabel*>())
            Seen.MessageShown |= Label->text() == Message;
        QPushButton* Chosen = nullptr;
        for (QPushButton* Button : Dialog->findChildren<QPushButton*>()) {
            // Hidden buttons are left out, so the captions compared later are those a person could
            // see.
            if (Button->isHidden())
                continue;
            Seen.ButtonCaptions << Button->text();
            if (Button->text() == Answer)
                Chosen = Button;
        }
        if (Answer == QLatin1String("Esc"))
            QTest::keyClick(Dialog, Qt::Key_Escape);
        else if (Answer == QLatin1String("close box"))
            Dialog->close();
        else if (Chosen)
            Chosen->click();
    });
    return ShowPromptDlg(Message, Buttons, 16);
}

TEST(InteractivePrompt, ButtonsEscAndCloseBoxGiveTheContractsResults)
{
    SetUnattendedMode(false);
    InstallInteractivePrompts();
    // Esc gives Cancel where there is such a button, No for the Yes/No set and OK for a lone OK.
    // The close box gives mrCancel even where no Cancel button is shown. Set 7 behaves as a plain
    // OK.
    const PromptCase Cases[] = {
        {0, "OK", mrOk},       {0, "Esc", mrOk},         {0, "close box", mrCancel},
        {7, "Esc", mrOk},      {1, "OK", mrOk},          {1, "Cancel", mrCancel},
        {1, "Esc", mrCancel},  {3, "&Yes", mrYes},       {3, "&No", mrNo},
        {3, "Cancel", mrCancel}, {3, "Esc", mrCancel},   {4, "&Yes", mrYes},
        {4, "&No", mrNo},      {4, "Esc", mrNo},         {4, "close box", mrCancel},
    };
    const QStringList Captions[] = {{QStringLiteral("OK")},
                                    {QStringLiteral("OK"), QStringLiteral("Cancel")},
                                    {QStringLiteral("&Yes"), QStringLiteral("&No"), QStringLiteral("Cancel")},
                                    {QStringLiteral("&Yes"), QStringLiteral("&No")}};
    for (const PromptCase& Case : Cases) {
        SCOPED_TRACE(QStringLiteral("buttons %1, %2").arg(Case.Buttons).arg(QString::fromUtf8(Case.Answer)).toStdString());
        Shown Seen;
        EXPECT_EQ(answerPrompt(Case.Buttons, QString::fromUtf8(Case.Answer), Seen), Case.Result);
        EXPECT_EQ(Seen.Title, QStringLiteral("Tallyra Viewer"));
        EXPECT_TRUE(Seen.MessageShown);
        // Translates the button code into a row of Captions: 4 becomes 3, the Yes/No pair, while 0
        // and 7 both become 0, the lone OK.
        const int Set = Case.Buttons == 1 ? 1 : Case.Buttons == 3 ? 2 : Case.Buttons == 4 ? 3 : 0;
        EXPECT_EQ(Seen.ButtonCaptions, Captions[Set]);
    }
    SetPromptDlgHandler(nullptr);
}

TEST(InteractivePrompt, UnattendedModeNeverShowsTheDialog)
{
    InstallInteractivePrompts();
    SetUnattendedMode(true);
    // The watch must exist before the prompt is raised; it would close a dialog that did open, so
    // a failure is reported instead of the run hanging.
    tlytest::TModalWatch Watch;
    EXPECT_EQ(ShowPromptDlg(QStringLiteral("Continue?"), 4, 32), mrNo);
    EXPECT_FALSE(Watch.DialogShown());
    SetUnattendedMode(false);
    SetPromptDlgHandler(nullptr);
}

} // namespace
