/*
 * Drives the login, text entry, list, file and password dialogs through their real widgets. Most
 * tests set up a dialog, then hand execAnswered a lambda that plays the user while the dialog is
 * open and ends by closing it; the returned value is the dialog's result. What holds only while
 * the dialog is open, such as visibility and focus, is copied into locals inside the lambda and
 * checked afterwards. The shared fixture catches message boxes in Messages, so a test can compare
 * which messages came and in what order.
 */
#include "WidgetsApplication.h"

#include "viewer/core/UIServices.h"
#include "viewer/windows/EnterFrm.h"
#include "viewer/windows/FileFrm.h"
#include "viewer/windows/ListFrm.h"
#include "viewer/windows/LoginFrm.h"
#include "viewer/windows/PassFrm.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Messages the dialogs show are recorded instead of shown, and answered with OK.
class ConnectionDialogs : public ::testing::Test {
protected:
    // Sets the unattended mode itself, so that a test does not depend on what an earlier one left
    // behind.
    void SetUp() override
    {
        SetUnattendedMode(false);
        SetPromptDlgHandler([this](const QString& Msg, int Buttons, int Icon, int, const QString&) {
            // Text, buttons and icon in this order; the tests below compare whole entries such as
            // "Incorrect password.|0|16".
            Messages << QStringLiteral("%1|%2|%3").arg(Msg).arg(Buttons).arg(Icon);
            return int(mrOk);
        });
    }
    // The handler points to this fixture and must be gone before the fixture is destroyed.
    void TearDown() override { SetPromptDlgHandler(nullptr); }

    QStringList Messages;
};

// ErrorArea is the complete text of the error label, line breaks included, and the same text is
// expected on the clipboard.
struct LoginErrorCase {
    const char* Name;
    const char* LastError;
    const char* ErrorArea;
};

TEST_F(ConnectionDialogs, LoginWithoutErrorShowsNoErrorAreaAndAnEmptyPassword)
{
    TLoginFrm Login;
    Login.Label4->setText(QStringLiteral("sales"));
    // These three start with the opposite of what is expected, so the test fails if the lambda
    // never runs.
    bool AreaShown = true;
    bool CopyShown = true;
    QString Password = QStringLiteral("not read");
    const int Result = tlytest::execAnswered(Login, [&] {
        // Must be read while the dialog is open: the children of a closed dialog report themselves
        // as not visible, whatever they showed before.
        AreaShown = Login.Label5->isVisible();
        CopyShown = Login.CopyBtn->isVisible();
        Password = Login.Edit2->text();
        // Escape in a line edit passes on to the dialog, which rejects.
        QTest::keyClick(Login.Edit1, Qt::Key_Escape);
    });
    EXPECT_EQ(Result, QDialog::Rejected);
    EXPECT_FALSE(AreaShown);
    EXPECT_FALSE(CopyShown);
    EXPECT_EQ(Password, QString());
    EXPECT_EQ(Login.windowTitle(), QStringLiteral("Database Login"));
    EXPECT_EQ(Login.Label3->text(), QStringLiteral("Password:"));
    EXPECT_EQ(Login.Edit2->echoMode(), QLineEdit::Password);
}

TEST_F(ConnectionDialogs, LoginErrorAreaShowsTheHintOrTheCleanedError)
{
    // A refused login gets a fixed hint; other errors are shown after "Message:" with the driver
    // tags cut. Each tag is cut once: from "[FireDAC][Phys][FireDAC][PG]" the first two go and
    // "[FireDAC][PG]" stays. The word is matched with its case, so "Password expired" is shown as
    // it is and not replaced by the hint.
    const LoginErrorCase Cases[] = {
        {"oracle refusal", "[FireDAC][Phys][Ora] ORA-01017: invalid credential or not authorized; logon denied",
         "Database opening error.\nPlease check your user name and password."},
        {"password in lower case", "[FireDAC][Phys][PG][libpq] FATAL: password authentication failed for user \"ann\"",
         "Database opening error.\nPlease check your user name and password."},
        {"user name", "Unknown user name or bad password", "Database opening error.\nPlease check your user name and password."},
        {"other error, tags gone once", "[FireDAC][Phys][FireDAC][PG] could not connect to server: Connection refused",
         "Database opening error.\nMessage:\n\n[FireDAC][PG] could not connect to server: Connection refused"},
        {"Password with a capital is no refusal", "[FireDAC][Phys]Password expired",
         "Database opening error.\nMessage:\n\nPassword expired"},
        {"markup stays text", "<b>server</b> gone", "Database opening error.\nMessage:\n\n<b>server</b> gone"},
    };
    for (const LoginErrorCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TLoginFrm Login;
        Login.LastError = QString::fromUtf8(Case.LastError);
        bool AreaShown = false;
        bool CopyShown = false;
        const int Result = tlytest::execAnswered(Login, [&] {
            AreaShown = Login.Label5->isVisible();
            CopyShown = Login.CopyBtn->isVisible();
            // The copy has to happen before the dialog is cancelled, and it leaves the dialog
            // open.
            QTest::mouseClick(Login.CopyBtn, Qt::LeftButton);
            Login.CancelBtn->click();
        });
        EXPECT_EQ(Result, QDialog::Rejected);
        EXPECT_TRUE(AreaShown);
        EXPECT_TRUE(CopyShown);
        EXPECT_EQ(Login.Label5->text(), QString::fromUtf8(Case.ErrorArea));
        // With plain text the label shows "<b>" as characters; automatic detection could treat the
        // server's message as markup.
        EXPECT_EQ(Login.Label5->textFormat(), Qt::PlainText);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8(Case.ErrorArea));
    }
}

TEST_F(ConnectionDialogs, LoginWithAUserNameAsksForThePasswordAndReturnsBoth)
{
    TLoginFrm Login;
    Login.Edit1->setText(QStringLiteral("ann"));
    QWidget* Focused = nullptr;
    const int Result = tlytest::execAnswered(Login, [&] {
        // Read before the first key, because keyClicks sends keys straight to the widget it is
        // given and would work without the focus.
        Focused = Login.focusWidget();
        QTest::keyClicks(Login.Edit2, QStringLiteral("s3cret"));
        // Return in the password field confirms the dialog, with no click on a button.
        QTest::keyClick(Login.Edit2, Qt::Key_Return);
    });
    EXPECT_EQ(Result, QDialog::Accepted);
    EXPECT_EQ(Focused, Login.Edit2);
    EXPECT_EQ(Login.Edit1->text(), QStringLiteral("ann"));
    EXPECT_EQ(Login.Edit2->text(), QStringLiteral("s3cret"));
    // displayText is what the user sees on screen, while text() still returns the typed password.
    EXPECT_EQ(Login.Edit2->displayText().contains(QStringLiteral("s3cret")), false);
}

TEST_F(ConnectionDialogs, EnterWithoutBlankKeepsOkDisabledUntilSomethingIsTyped)
{
    // This dialog is never opened: the button has to follow the setter and the text on their own.
    TEnterFrm Enter;
    EXPECT_TRUE(Enter.OKBtn->isEnabled());
    // The field is empty at this point, so the setter must update the button at once and not wait
    // for the next key.
    Enter.SetAllowBlank(false);
    EXPECT_FALSE(Enter.OKBtn->isEnabled());
    QTest::keyClicks(Enter.Edit1, QStringLiteral("x"));
    EXPECT_TRUE(Enter.OKBtn->isEnabled());
    // Emptying the field again has to disable the button, so the check runs on each change and not
    // just on the first key.
    QTest::keyClick(Enter.Edit1, Qt::Key_Backspace);
    EXPECT_FALSE(Enter.OKBtn->isEnabled());
    Enter.SetAllowBlank(true);
    EXPECT_TRUE(Enter.OKBtn->isEnabled());
}

TEST_F(ConnectionDialogs, EnterWithNumbersOnlyDropsEveryOtherCharacter)
{
    TEnterFrm Enter;
    Enter.SetNumbersOnly(true);
    // Taken from the locale, since the accepted point is a comma in some languages.
    const QString Point = QLocale().decimalPoint();
    const int Result = tlytest::execAnswered(Enter, [&] {
        // The minus, letters, blank and plus are dropped, which leaves 123, the decimal point and
        // 5. Backspace then removes the 5, so the text ends with the point. This also shows that
        // the filter lets editing keys through.
        QTest::keyClicks(Enter.Edit1, QStringLiteral("-12a 3+e") + Point + QStringLiteral("5x"));
        QTest::keyClick(Enter.Edit1, Qt::Key_Backspace);
        QTest::keyClick(Enter.Edit1, Qt::Key_Return);
    });
    EXPECT_EQ(Result, QDialog::Accepted);
    EXPECT_EQ(Enter.Edit1->text(), QStringLiteral("123") + Point);
}

TEST_F(ConnectionDialogs, ListEnablesOkOnAClickAndClosesOnADoubleClick)
{
    TListFrm List;
    List.ListBox1->addItems({QStringLiteral("PostgreSQL"), QStringLiteral("MariaDB"), QStringLiteral("Firebird")});
    // Disabled by hand, so an enabled button later can only come from the click.
    List.OKBtn->setEnabled(false);
    bool EnabledAfterClick = false;
    const int Result = tlytest::execAnswered(List, [&] {
        QListWidgetItem* Second = List.ListBox1->item(1);
        // The rectangle is given in the viewport's coordinates, which is why the mouse events
        // below go to the viewport and not to the list box.
        const QPoint At = List.ListBox1->visualItemRect(Second).center();
        QTest::mouseClick(List.ListBox1->viewport(), Qt::LeftButton, {}, At);
        // Noted between the two mouse actions, as the double click closes the dialog.
        EnabledAfterClick = List.OKBtn->isEnabled();
        QTest::mouseDClick(List.ListBox1->viewport(), Qt::LeftButton, {}, At);
    });
    EXPECT_TRUE(EnabledAfterClick);
    EXPECT_EQ(Result, QDialog::Accepted);
    // Rows count from zero, so 1 is the second line.
    EXPECT_EQ(List.ListBox1->currentRow(), 1);
    EXPECT_EQ(List.ListBox1->currentItem()->text(), QStringLiteral("MariaDB"));
    EXPECT_EQ(List.CancelBtn->text(), QStringLiteral("Cancel"));
}

TEST_F(ConnectionDialogs, FileThatDoesNotExistKeepsTheDialogOpen)
{
    QTemporaryDir Folder;
    ASSERT_TRUE(Folder.isValid());
    const QString Missing = Folder.filePath(QStringLiteral("missing.rpt"));
    const QString Present = Folder.filePath(QStringLiteral("present.rpt"));
    // Opening for writing creates the file. It stays empty, as only its existence matters.
    QFile File(Present);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.close();

    TFileFrm Choice;
    // Each flag starts with the wrong answer, so one that is never set is noticed.
    bool OkAtStart = true;
    bool OkWithSpaces = true;
    bool OpenAfterMissing = false;
    bool OpenAfterFolder = false;
    const int Result = tlytest::execAnswered(Choice, [&] {
        OkAtStart = Choice.OkBtn->isEnabled();
        // Three blanks count as no entry and leave the button disabled.
        QTest::keyClicks(Choice.FileEdit, QStringLiteral("   "));
        OkWithSpaces = Choice.OkBtn->isEnabled();
        Choice.FileEdit->setEditText(Missing);
        Choice.OkBtn->click();
        OpenAfterMissing = Choice.isVisible();
        // The folder does exist, but it is not a file, so it is refused with the same message as a
        // missing name.
        Choice.FileEdit->setEditText(Folder.path());
        Choice.OkBtn->click();
        OpenAfterFolder = Choice.isVisible();
        Choice.FileEdit->setEditText(Present);
        Choice.OkBtn->click();
    });
    EXPECT_FALSE(OkAtStart);
    EXPECT_FALSE(OkWithSpaces);
    EXPECT_TRUE(OpenAfterMissing);
    EXPECT_TRUE(OpenAfterFolder);
    EXPECT_EQ(Result, QDialog::Accepted);
    EXPECT_EQ(Choice.FileEdit->currentText(), Present);
    // One message for each refused entry, in the order of the clicks, and none for the file that
    // exists.
    EXPECT_EQ(Messages, QStringList({QStringLiteral("File %1 does not exist.|0|16").arg(Missing),
                                     QStringLiteral("File %1 does not exist.|0|16").arg(Folder.path())}));
    EXPECT_EQ(Choice.windowTitle(), QStringLiteral("Parameter Request"));
    EXPECT_EQ(Choice.Label1->text(), QStringLiteral("Location of Tallyra:"));
}

// As a drop-down list the dialog accepts a line that names no file: "second item" is returned
// without the existence check and its message.
TEST_F(ConnectionDialogs, FileAsDropDownListClosesWithTheChosenLine)
{
    TFileFrm Choice;
    Choice.SetDropDownList(true);
    Choice.FileEdit->addItems({QStringLiteral("first item"), QStringLiteral("second item")});
    Choice.FileEdit->setCurrentIndex(1);
    const int Result = tlytest::execAnswered(Choice, [&] { Choice.OkBtn->click(); });
    EXPECT_EQ(Result, QDialog::Accepted);
    EXPECT_EQ(Choice.FileEdit->currentText(), QStringLiteral("second item"));
    EXPECT_TRUE(Messages.isEmpty());
}

TEST_F(ConnectionDialogs, PasswordIsCheckedWithItsCase)
{
    TPassFrm Password;
    // FPsw holds the password the entry must match.
    Password.FPsw = QStringLiteral("Secret");
    bool OpenAfterWrongCase = false;
    QWidget* FocusAfterMessage = nullptr;
    const int Result = tlytest::execAnswered(Password, [&] {
        QTest::keyClicks(Password.Edit1, QStringLiteral("secret"));
        // Moves the focus away from the field, so finding it back there later proves that the
        // dialog put it there.
        Password.CancelBtn->setFocus();
        // Presses the button by key. The recorded message is answered at once, so the dialog is
        // done with the refusal when the next line runs.
        QTest::keyClick(Password.NextBtn, Qt::Key_Space);
        OpenAfterWrongCase = Password.isVisible();
        FocusAfterMessage = Password.focusWidget();
        // Replaces the wrong entry instead of adding to it.
        Password.Edit1->setText(QStringLiteral("Secret"));
        Password.NextBtn->click();
    });
    EXPECT_TRUE(OpenAfterWrongCase);
    EXPECT_EQ(FocusAfterMessage, Password.Edit1);
    EXPECT_EQ(Result, QDialog::Accepted);
    EXPECT_EQ(Messages, QStringList({QStringLiteral("Incorrect password.|0|16")}));
    EXPECT_EQ(Password.windowTitle(), QStringLiteral("Password"));
}

// Protect is the state of the check box; Entry and Confirmation go into the two password fields.
struct NewPasswordCase {
    const char* Name;
    bool Protect;
    const char* Entry;
    const char* Confirmation;
    const char* Message;  // empty: the dialog closes with OK
};

TEST_F(ConnectionDialogs, NewPasswordNeedsTheSameConfirmation)
{
    const NewPasswordCase Cases[] = {
        {"protected and empty", true, "", "", "Incorrect password."},
        {"confirmation differs", true, "abc", "abC", "Passwords are not identical."},
        {"both equal", true, "abc", "abc", ""},
        {"unprotected ignores the fields", false, "abc", "xyz", ""},
    };
    for (const NewPasswordCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // The fixture is shared by all rows of the loop, so messages of the previous row would
        // otherwise count for this one.
        Messages.clear();
        TPassFrm Password;
        // The test shows the check box and the second field itself before opening, for the form
        // that sets a new password.
        Password.CheckBox1->show();
        Password.Label2->show();
        Password.Edit2->show();
        // A check box signals only a change. Checking it first makes the following line a real
        // change when protection is off, whatever state the box began in, so the fields are sure
        // to be updated.
        Password.CheckBox1->setChecked(true);
        Password.CheckBox1->setChecked(Case.Protect);
        EXPECT_EQ(Password.Edit1->isEnabled(), Case.Protect);
        Password.Edit1->setText(QString::fromUtf8(Case.Entry));
        Password.Edit2->setText(QString::fromUtf8(Case.Confirmation));
        bool Open = false;
        const int Result = tlytest::execAnswered(Password, [&] {
            Password.NextBtn->click();
            Open = Password.isVisible();
            // A refused entry leaves the dialog open, and it must be cancelled for execAnswered to
            // return. After an accepted entry there is nothing left to close.
            if (Open)
                Password.CancelBtn->click();
        });
        const QString Message = QString::fromUtf8(Case.Message);
        // Open dialog, rejected result and one message belong together; an accepted entry has none
        // of the three. So "abc" with "abC" stays open, and with protection off even "abc" with
        // "xyz" closes with OK.
        EXPECT_EQ(Open, !Message.isEmpty());
        EXPECT_EQ(Result, Message.isEmpty() ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(Messages, Message.isEmpty() ? QStringList() : QStringList({Message + QStringLiteral("|0|16")}));
    }
}

TEST_F(ConnectionDialogs, PasswordHelpFollowsTheTag)
{
    // Tag 0 asks for the topic "service" and tag 1 for "export".
    for (const auto& [Tag, Topic] : {std::pair{0, "service"}, std::pair{1, "export"}}) {
        TPassFrm Password;
        Password.Tag = Tag;
        QStringList Shown;
        // Stands in for the help window and only notes the topic asked for.
        Password.ShowHelpTopic = [&](const QString& T) { Shown << T; };
        tlytest::execAnswered(Password, [&] {
            // F1 in the field and the help button must lead to the same topic, hence the two equal
            // entries expected below. Neither closes the dialog, so it is cancelled at the end.
            QTest::keyClick(Password.Edit1, Qt::Key_F1);
            Password.HelpBtn->click();
            Password.CancelBtn->click();
        });
        EXPECT_EQ(Shown, QStringList({QString::fromUtf8(Topic), QString::fromUtf8(Topic)}));
    }
}

} // namespace
