/*
 * Puts the run's questions to a person through modal dialogs. Most methods fill a dialog from
 * their arguments, run it, and on acceptance copy the answer into the reference argument and
 * return true; a refusal returns false and leaves that argument as it was. InstallWindowPrompts
 * makes one shared object the run's source of answers.
 */
#include "viewer/windows/WindowPrompts.h"

#include "viewer/windows/EnterFrm.h"
#include "viewer/windows/FileFrm.h"
#include "viewer/windows/ListFrm.h"
#include "viewer/windows/LoginFrm.h"
#include "viewer/windows/ParamFrm.h"
#include "viewer/windows/PassFrm.h"
#include "viewer/windows/PromptDlg.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QToolButton>

bool TWindowPrompts::EnterValue(const QString& Caption, const QString& Prompt, QString& Value)
{
    TEnterFrm Dialog;
    Dialog.setWindowTitle(Caption);
    Dialog.Label1->setText(Prompt);
    Dialog.Edit1->setText(Value);
    if (Dialog.exec() != QDialog::Accepted)
        return false;
    Value = Dialog.Edit1->text();
    return true;
}

bool TWindowPrompts::Login(const QString& LastError, const QString& DBName, QString& UserName, QString& Password)
{
    TLoginFrm Dialog;
    Dialog.LastError = LastError;
    Dialog.Label4->setText(DBName);
    Dialog.Edit1->setText(UserName);
    if (Dialog.exec() != QDialog::Accepted)
        return false;
    UserName = Dialog.Edit1->text();
    // A copy of its own: the dialog overwrites its text as it goes, and the connection
    // clears this one once it is made.
    Password = Dialog.Edit2->text();
    // QString copies share one buffer until one of them changes; detach forces the separate buffer
    // now.
    Password.detach();
    return true;
}

bool TWindowPrompts::ChooseDriver(const QStringList& Lines, int Selected, QString& Line)
{
    TListFrm Dialog;
    Dialog.setWindowTitle(ViewerText(20602));
    Dialog.Label1->setText(ViewerText(20603));
    Dialog.ListBox1->addItems(Lines);
    // OK starts enabled when Selected names a line; with -1, or a number past the end, nothing is
    // preselected and OK starts disabled.
    Dialog.OKBtn->setEnabled(Selected >= 0 && Selected < Lines.size());
    if (Selected >= 0 && Selected < Lines.size())
        Dialog.ListBox1->setCurrentRow(Selected);
    // Acceptance alone is not enough: without a current item there is no line to return, and the
    // answer counts as a refusal.
    if (Dialog.exec() != QDialog::Accepted || !Dialog.ListBox1->currentItem())
        return false;
    Line = Dialog.ListBox1->currentItem()->text();
    return true;
}

bool TWindowPrompts::EditConnectionString(const QString& LastError, QString& ConnectionString)
{
    TEnterFrm Dialog;
    Dialog.SetAllowBlank(true);
    // An empty LastError means the question is asked for the first time; otherwise this is a
    // retry, with other texts and the error shown in dark red.
    Dialog.setWindowTitle(ViewerText(LastError.isEmpty() ? 4007 : 20089));
    Dialog.Label1->setText(ViewerText(LastError.isEmpty() ? 20008 : 119));
    if (!LastError.isEmpty()) {
        Dialog.Label2->setText(ViewerText(31) + QStringLiteral("\n\n") + LastError);
        QPalette Colours = Dialog.Label2->palette();
        Colours.setColor(QPalette::WindowText, QColor(0x80, 0, 0));
        Dialog.Label2->setPalette(Colours);
        Dialog.Label2->show();
    }
    // The string is long: the dialog is twice as wide as the one for a single value.
    Dialog.Edit1->setMinimumWidth(2 * Dialog.Edit1->minimumWidth());
    Dialog.Edit1->setText(ConnectionString);
    if (Dialog.exec() != QDialog::Accepted)
        return false;
    ConnectionString = Dialog.Edit1->text();
    return true;
}

// The dialog is given the expected password and its acceptance is the answer; the report's path is
// not used.
bool TWindowPrompts::CheckStaticPassword(const QString&, const QString& Password)
{
    TPassFrm Dialog;
    Dialog.FPsw = Password;
    return Dialog.exec() == QDialog::Accepted;
}

bool TWindowPrompts::EditSQLParam(TDBDrv DBDrv, TxrSQLParam& Param)
{
    // The qualified name is needed because this method hides the global function. The null
    // argument leaves the dialog without an owner.
    return ::EditSQLParam(nullptr, DBDrv, Param);
}

bool TWindowPrompts::ChoosePrinter(const QString& NotFound, const QStringList& Printers, int& Index)
{
    TFileFrm Dialog;
    Dialog.setWindowTitle(ViewerText(40004));
    Dialog.Label1->setText(NotFound + QLatin1Char(' ') + ViewerText(60));
    Dialog.SetDropDownList(true);
    Dialog.FileEdit->addItems(Printers);
    // The list takes the place of the browse button, which has nothing to browse here.
    Dialog.FileEdit->setMinimumWidth(Dialog.FileEdit->minimumWidth() + Dialog.BrowseBtn->sizeHint().width());
    Dialog.BrowseBtn->hide();
    if (Dialog.exec() != QDialog::Accepted || Dialog.FileEdit->currentIndex() < 0)
        return false;
    // The row number serves as the index into Printers because the names were added in that same
    // order.
    Index = Dialog.FileEdit->currentIndex();
    return true;
}

void InstallWindowPrompts()
{
    // Static, because SetRunPrompts is given its address and the object must outlive this call.
    static TWindowPrompts Prompts;
    InstallInteractivePrompts();
    SetRunPrompts(&Prompts);
}
