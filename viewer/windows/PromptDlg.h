#pragma once
// The message dialog a person answers, installed as the viewer's ShowPromptDlg when the
// program has a display: the message with its picture and buttons, the product name as
// the title. Esc gives what the buttons' contract says; the close box gives Cancel.

#include <QString>

int ShowInteractivePrompt(const QString& Msg, int Buttons, int Icon, int CheckID, const QString& HelpTopic);

// Makes ShowPromptDlg show ShowInteractivePrompt's dialog (outside unattended mode).
void InstallInteractivePrompts();
