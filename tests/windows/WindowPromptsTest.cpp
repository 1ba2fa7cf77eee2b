// The run's questions through the windows: each dialog shows what the run hands it and
// gives back what the person entered; the login's error area shows the hint for a
// refused password and never a password.

#include "WidgetsApplication.h"

#include "viewer/core/UIServices.h"
#include "viewer/windows/EnterFrm.h"
#include "viewer/windows/FileFrm.h"
#include "viewer/windows/ListFrm.h"
#include "viewer/windows/LoginFrm.h"
#include "viewer/windows/PassFrm.h"
#include "viewer/windows/WindowPrompts.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Runs Answer on the next modal dialog of type T once it shows.
template <typename T>
void answerNext(const std::function<void(T&)>& Answer)
{
    // The timer is made on the heap because this function returns before the dialog exists. Call
    // it ahead of the prompt it is to answer, as the prompt blocks its caller.
    auto* Timer = new QTimer;
    QObject::connect(Timer, &QTimer::timeout, [Timer, Answer] {
        // The timer keeps firing until a dialog of type T is the active one; no dialog yet, or one
        // of another type, just means another try.
        if (auto* Dialog = dynamic_cast<T*>(QApplication::activeModalWidget())) {
            // Stopped before the answer runs, so a further event loop started by the answer cannot
            // trigger it twice. The timer is in the middle of its own signal here, so it is
            // deleted later and not on the spot.
            Timer->stop();
            Timer->deleteLater();
            Answer(*Dialog);
        }
    });
    Timer->start(0);
}

class WindowPrompts : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The other tests may have switched this mode, and the windows are what is tested here.
        SetUnattendedMode(false);
        // Messages are noted and answered OK, so a dialog that complains carries on without a
        // second modal box on top of it.
        SetPromptDlgHandler([this](const QString& Msg, int, int, int, const QString&) {
            Messages << Msg;
            return int(mrOk);
        });
    }
    void TearDown() override { SetPromptDlgHandler(nullptr); }
    TWindowPrompts Prompts;
    QStringList Messages;
};

TEST_F(WindowPrompts, ARefusedPasswordShowsTheHintAndTheLoginGivesWhatWasTyped)
{
    const QString Refused = QStringLiteral("[FireDac][Phys]FATAL:  password authentication failed for user \"tly\"");
    QString Area;
    // The starting text differs from the expected empty one, so an empty result proves the box was
    // read and that the stored password was not filled in.
    QString Box = QStringLiteral("not read");
    QString Database;
    answerNext<TLoginFrm>([&](TLoginFrm& Login) {
        // The values are copied out while the dialog is open, since it is gone once Login returns.
        Area = Login.Label5->text();
        Box = Login.Edit2->text();
        Database = Login.Label4->text();
        QTest::keyClicks(Login.Edit2, QStringLiteral("typed"));
        Login.OKBtn->click();
    });
    QString User = QStringLiteral("tly");
    QString Password = QStringLiteral("stored");
    EXPECT_TRUE(Prompts.Login(Refused, QStringLiteral("sales"), User, Password));
    // The raw driver text passed in is replaced by a fixed hint under the heading; the area shows
    // none of the original wording.
    EXPECT_EQ(Area, QStringLiteral("Database opening error.\nPlease check your user name and password."));
    EXPECT_FALSE(Area.contains(QLatin1String("stored")));
    EXPECT_EQ(Box, QString());
    EXPECT_EQ(Database, QStringLiteral("sales"));
    EXPECT_EQ(User, QStringLiteral("tly"));
    EXPECT_EQ(Password, QStringLiteral("typed"));

    // A cancelled login returns false and leaves the password at "typed", the value from the first
    // round.
    answerNext<TLoginFrm>([](TLoginFrm& Login) { Login.CancelBtn->click(); });
    EXPECT_FALSE(Prompts.Login(QString(), QStringLiteral("sales"), User, Password));
    EXPECT_EQ(Password, QStringLiteral("typed"));
}

// What was typed into a password box is overwritten when its dialog goes, answered or
// cancelled: a copy that still shares the box's text (held here) reads as NULs then,
// while the password the login gives back is a copy of its own and stays whole.
TEST_F(WindowPrompts, PasswordBoxesAreOverwrittenWhenTheirDialogGoes)
{
    const QString Typed = QStringLiteral("Bx5Typed");
    // As many NULs as characters typed, eight here: overwriting changes the characters in place
    // and keeps the length.
    const QString Wiped(Typed.size(), QChar(0));
    for (const bool Answered : {true, false}) {
        QString Held;
        answerNext<TLoginFrm>([&](TLoginFrm& Login) {
            QTest::keyClicks(Login.Edit2, Typed);
            // Assigning a QString shares its buffer instead of copying it, which is what lets this
            // variable observe the overwriting. Writing to it before the check would give it a
            // buffer of its own and make the test meaningless.
            Held = Login.Edit2->text();
            (Answered ? Login.OKBtn : Login.CancelBtn)->click();
        });
        QString User = QStringLiteral("tly");
        QString Password;
        EXPECT_EQ(Prompts.Login(QString(), QStringLiteral("sales"), User, Password), Answered);
        // Checked after Login has returned, because the text is overwritten when the dialog goes
        // and is still readable while it is open.
        EXPECT_EQ(Held, Wiped) << Answered;
        EXPECT_EQ(Password, Answered ? Typed : QString()) << Answered;
    }
    QString HeldEntry;
    answerNext<TPassFrm>([&](TPassFrm& Entry) {
        QTest::keyClicks(Entry.Edit1, Typed);
        HeldEntry = Entry.Edit1->text();
        Entry.NextBtn->click();
    });
    // The typed text equals the expected password, so the first press of the button closes the
    // entry dialog.
    EXPECT_TRUE(Prompts.CheckStaticPassword(QString(), Typed));
    EXPECT_EQ(HeldEntry, Wiped);
}

TEST_F(WindowPrompts, DriversConnectionStringsValuesAndStaticPasswords)
{
    QString Line;
    bool OkEnabled = false;
    answerNext<TListFrm>([&](TListFrm& List) {
        // Read before a row is chosen, so the button must be usable as soon as the list opens.
        OkEnabled = List.OKBtn->isEnabled();
        // Rows count from 0, so this picks the second line, "Jet:   Excel 8.0", which comes back
        // word for word, inner spaces included.
        List.ListBox1->setCurrentRow(1);
        List.OKBtn->click();
    });
    EXPECT_TRUE(Prompts.ChooseDriver({QStringLiteral("ODBC:  A"), QStringLiteral("Jet:   Excel 8.0")}, 0, Line));
    EXPECT_TRUE(OkEnabled);
    EXPECT_EQ(Line, QStringLiteral("Jet:   Excel 8.0"));

    QString Caption;
    QString Label;
    QString Message;
    answerNext<TEnterFrm>([&](TEnterFrm& Enter) {
        Caption = Enter.windowTitle();
        Label = Enter.Label1->text();
        // The text counts only while its label is visible; a message set on a hidden label would
        // read as empty here and fail the check.
        Message = Enter.Label2->isVisible() ? Enter.Label2->text() : QString();
        Enter.Edit1->setText(QStringLiteral("DSN=b"));
        Enter.OKBtn->click();
    });
    QString ConStr = QStringLiteral("DSN=a");
    EXPECT_TRUE(Prompts.EditConnectionString(QStringLiteral("no such DSN"), ConStr));
    EXPECT_EQ(Caption, QStringLiteral("Error"));
    EXPECT_EQ(Label, QStringLiteral("Please check the connection string:"));
    // The reason handed in is placed under a fixed heading with a blank line between them.
    EXPECT_EQ(Message, QStringLiteral("Database opening error.\n\nno such DSN"));
    EXPECT_EQ(ConStr, QStringLiteral("DSN=b"));

    answerNext<TEnterFrm>([&](TEnterFrm& Enter) {
        Caption = Enter.windowTitle();
        Label = Enter.Label1->text();
        Enter.CancelBtn->click();
    });
    QString Value = QStringLiteral("kept");
    // The same dialog class serves this question, with the caption and label taken from the
    // caller. After Cancel the value keeps what it held.
    EXPECT_FALSE(Prompts.EnterValue(QStringLiteral("Value required."), QStringLiteral("<<TBL>> :"), Value));
    EXPECT_EQ(Caption, QStringLiteral("Value required."));
    EXPECT_EQ(Label, QStringLiteral("<<TBL>> :"));
    EXPECT_EQ(Value, QStringLiteral("kept"));

    // A password differing in case is refused with its message; Cancel then ends.
    answerNext<TPassFrm>([&](TPassFrm& Pass) {
        Pass.Edit1->setText(QStringLiteral("secret"));
        Pass.NextBtn->click();
        // The refused password leaves the dialog open, which is why the same answer can still
        // press Cancel; "secret" against "Secret" differs in one letter's case.
        Pass.CancelBtn->click();
    });
    EXPECT_FALSE(Prompts.CheckStaticPassword(QStringLiteral("/r.srq"), QStringLiteral("Secret")));
    // The one message comes from the refusal; cancelling adds none.
    EXPECT_EQ(Messages.size(), 1);
    answerNext<TPassFrm>([](TPassFrm& Pass) {
        Pass.Edit1->setText(QStringLiteral("Secret"));
        Pass.NextBtn->click();
    });
    EXPECT_TRUE(Prompts.CheckStaticPassword(QStringLiteral("/r.srq"), QStringLiteral("Secret")));
}

// A printer that was not found: the list of printers offered under the title "Printer",
// without typing or browsing, the chosen one's index given back, Cancel leaving the
// index alone.
TEST_F(WindowPrompts, APrinterNotFoundIsChosenFromTheList)
{
    const QStringList Printers{QStringLiteral("Office"), QStringLiteral("Plotter"), QStringLiteral("q")};
    const QString NotFound = QStringLiteral("Printer Nope not found.");
    QString Title;
    QString Label;
    QStringList Offered;
    // Both flags start as true, the opposite of what is expected, so false must have come from the
    // dialog.
    bool Typing = true;
    bool Browsing = true;
    // The file dialog is reused for this question, with the printers as the entries of its file
    // box.
    answerNext<TFileFrm>([&](TFileFrm& Chooser) {
        Title = Chooser.windowTitle();
        Label = Chooser.Label1->text();
        for (int i = 0; i < Chooser.FileEdit->count(); ++i)
            Offered << Chooser.FileEdit->itemText(i);
        Typing = Chooser.FileEdit->isEditable();
        // isVisible() can be used here because the dialog is on screen while the answer runs.
        Browsing = Chooser.BrowseBtn->isVisible();
        Chooser.FileEdit->setCurrentIndex(1);
        Chooser.OkBtn->click();
    });
    int Index = -1;
    // The index starts at -1, so the 1 checked below, "Plotter" in the list, was set by this call.
    EXPECT_TRUE(Prompts.ChoosePrinter(NotFound, Printers, Index));
    EXPECT_EQ(Title, QStringLiteral("Printer")) << "titled after what it asks";
    EXPECT_EQ(Label, QStringLiteral("Printer Nope not found. Select the printer from the list:"))
        << "the line that was not found, and what the list is for";
    EXPECT_EQ(Offered, Printers);
    EXPECT_FALSE(Typing);
    EXPECT_FALSE(Browsing);
    EXPECT_EQ(Index, 1);

    answerNext<TFileFrm>([](TFileFrm& Chooser) { Chooser.CancelBtn->click(); });
    // A valid index other than the first choice, so a cancel that reset it to -1 or 0 would be
    // seen.
    Index = 2;
    EXPECT_FALSE(Prompts.ChoosePrinter(NotFound, Printers, Index));
    EXPECT_EQ(Index, 2);
}

} // namespace
