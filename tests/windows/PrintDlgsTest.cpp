// The print dialogs on the offscreen platform: the print dialog's page edits, checks
// and focus, copies and print mode; the printer-change prompt's warning; the printer
// settings' captions.

#include "WidgetsApplication.h"
#include "support/TestSupport.h"

#include "viewer/core/PrintCommands.h"
#include "viewer/core/UIServices.h"
#include "viewer/windows/PrintDlgs.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class PrintDlgs : public ::testing::Test {
protected:
    // Every message the dialogs raise through the prompt handler lands in the list instead of a
    // modal box, so a check that complains returns at once and the test can go on.
    void SetUp() override
    {
        // The icon number is kept in front of the text, so a message with icon 16 is recorded as
        // "16:Enter the number." and a change of icon fails the comparison too.
        SetPromptDlgHandler([this](const QString& Msg, int, int Icon, int, const QString&) {
            messages << QStringLiteral("%1:%2").arg(Icon).arg(Msg);
            return int(mrOk);
        });
    }
    void TearDown() override
    {
        // The handler captures this fixture by its address, so it has to be taken out before the
        // fixture is destroyed; a message raised later would otherwise write into a dead object.
        SetPromptDlgHandler(nullptr);
    }

    QStringList messages;
    bool stretch = false;  // the print mode the dialogs share, as a window keeps it
};

TEST_F(PrintDlgs, PrnFrmStartsWithEveryPageAndTheModeChosenLast)
{
    TPrnFrm dialog(120, stretch);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Print Report"));
    EXPECT_EQ(dialog.size(), QSize(393, 313));
    EXPECT_EQ(dialog.Label3->text(), QStringLiteral("Printer:"));
    EXPECT_EQ(dialog.GroupBox1->title(), QStringLiteral("Pages"));
    EXPECT_TRUE(dialog.RBtn1->isChecked());
    EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("1"));
    EXPECT_EQ(dialog.Edit2->text(), QStringLiteral("120"));
    EXPECT_EQ(dialog.Edit1->maxLength(), 3);
    EXPECT_EQ(dialog.Edit2->maxLength(), 3);
    EXPECT_EQ(dialog.Edit3->text(), QStringLiteral("1"));
    EXPECT_EQ(dialog.Edit3->maxLength(), 4);
    EXPECT_EQ(dialog.CollateCheck->text(), QStringLiteral("Collate"));
    // Own printer drawing while the choice is off, with its explanation.
    EXPECT_TRUE(dialog.OwnDrawingBtn->isChecked());
    EXPECT_EQ(dialog.Label2->text(), QStringLiteral("Faster, but printed text size may differ from the one on the screen"));
    dialog.StretchBtn->setChecked(true);
    EXPECT_EQ(dialog.Label2->text(), QStringLiteral("Slower, but printed page exactly matches the screen page view"));

    // With "All" the page edits take no entry and their numbers do not show.
    for (QLineEdit* edit : {dialog.Edit1, dialog.Edit2}) {
        // A disabled edit still holds its "1" or "120". The number is hidden by drawing the text
        // in the edit's own background colour, and that background matches the group box, so the
        // field blends into it.
        EXPECT_FALSE(edit->isEnabled());
        const QPalette& p = edit->palette();
        EXPECT_EQ(p.color(QPalette::Disabled, QPalette::Text), p.color(QPalette::Disabled, QPalette::Base));
        EXPECT_EQ(p.color(QPalette::Disabled, QPalette::Base), dialog.GroupBox1->palette().color(QPalette::Window));
    }
    dialog.RBtn3->setChecked(true);
    EXPECT_TRUE(dialog.Edit1->isEnabled());
    EXPECT_TRUE(dialog.Edit2->isEnabled());
    // Enabling the edit must also bring back a text colour that differs from the background, or
    // the page numbers would stay unreadable.
    EXPECT_NE(dialog.Edit1->palette().color(QPalette::Active, QPalette::Text),
              dialog.Edit1->palette().color(QPalette::Active, QPalette::Base));
    // Digits only, typed or pasted, at most three.
    dialog.Edit1->clear();
    // Keys go through the edit's own input check, unlike setText: "a" and "-" are refused, 1, 2
    // and 3 fill the three places, and the 4 finds no room, which leaves "123".
    QTest::keyClicks(dialog.Edit1, QStringLiteral("1a2-34"));
    EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("123"));
}

TEST_F(PrintDlgs, PrnFrmChecksItsEntriesOnOk)
{
    // One row is one run of the dialog. The widgets are named by pointers to members because a
    // fresh dialog is built for each row, so no widget exists yet when the table is written.
    const struct {
        const char* name;
        QRadioButton* TPrnFrm::*range;
        const char* first;
        const char* last;
        const char* copies;
        const char* message;   // empty: the dialog closes with OK
        // A row with a message must name an edit here, since the check reads through this pointer;
        // rows with an empty message may leave it null because that branch does not touch it.
        QLineEdit* TPrnFrm::*focus;
    } cases[] = {
        {"five to empty", &TPrnFrm::RBtn3, "5", "", "1", "", nullptr},
        // The export options' wording of this check, one text for both dialogs.
        {"five to three", &TPrnFrm::RBtn3, "5", "3", "1", "Second number must be greater than or equal to the first one.",
         &TPrnFrm::Edit1},
        {"zero to two", &TPrnFrm::RBtn3, "0", "2", "1", "", nullptr},
        {"no first page", &TPrnFrm::RBtn3, "", "2", "1", "Enter the number.", &TPrnFrm::Edit1},
        {"beyond the report", &TPrnFrm::RBtn3, "1", "121", "1", "Number is out of limit.", &TPrnFrm::Edit2},
        {"copies zero", &TPrnFrm::RBtn1, "1", "120", "0", "Number is out of limit.", &TPrnFrm::Edit3},
        {"copies empty", &TPrnFrm::RBtn2, "1", "120", "", "Enter the number.", &TPrnFrm::Edit3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The list is emptied for each row, because the comparison below expects exactly the one
        // message of the current row.
        messages.clear();
        TPrnFrm dialog(120, stretch);
        dialog.show();
        (dialog.*c.range)->setChecked(true);
        dialog.Edit1->setText(QString::fromLatin1(c.first));
        dialog.Edit2->setText(QString::fromLatin1(c.last));
        dialog.Edit3->setText(QString::fromLatin1(c.copies));
        QWidget* focused = nullptr;
        // The answer runs inside the dialog's own event loop. An accepted OK hides the dialog and
        // ends the loop; a refused one leaves it open, and without the reject() call exec would
        // not return. The focus is read before that, while it still shows where the check put it.
        const int result = tlytest::execAnswered(dialog, [&dialog, &focused] {
            dialog.OKBtn->click();
            focused = dialog.focusWidget();
            if (dialog.isVisible())
                dialog.reject();
        });
        const QString message = QString::fromLatin1(c.message);
        if (message.isEmpty()) {
            EXPECT_EQ(result, QDialog::Accepted);
            EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'|'));
        } else {
            EXPECT_EQ(result, QDialog::Rejected);
            // Comparing the whole list, not just its first entry, also proves that a failed check
            // stops at one message and does not go on to complain about the other fields.
            EXPECT_EQ(messages, QStringList{QStringLiteral("16:") + message});
            EXPECT_EQ(focused, dialog.*c.focus);
        }
    }
}

TEST_F(PrintDlgs, OkKeepsTheRangeCopiesAndMode)
{
    TPrnFrm dialog(12, stretch);
    dialog.RBtn3->setChecked(true);
    dialog.Edit1->setText(QStringLiteral("5"));
    // With the last page empty the range is the single first page: 5 to empty is accepted as 5 to
    // 5, not as 5 to the report's end at 12.
    dialog.Edit2->clear();
    dialog.Edit3->setText(QStringLiteral("3"));
    dialog.StretchBtn->setChecked(true);
    ASSERT_EQ(tlytest::execAnswered(dialog, [&dialog] { dialog.OKBtn->click(); }), QDialog::Accepted);
    EXPECT_EQ(dialog.Accepted().First, 5);
    EXPECT_EQ(dialog.Accepted().Last, 5);
    EXPECT_EQ(dialog.Accepted().Copies, 3);
    // The flag handed to the constructor was false, so a true here was written back by OK.
    EXPECT_TRUE(stretch);

    // Own printer drawing and OK turn the choice off for the prints that follow.
    TPrnFrm next(12, stretch);
    // A new dialog opens on the mode that was accepted last, which is what carries the choice from
    // one print to the next.
    EXPECT_TRUE(next.StretchBtn->isChecked());
    next.OwnDrawingBtn->setChecked(true);
    ASSERT_EQ(tlytest::execAnswered(next, [&next] { next.OKBtn->click(); }), QDialog::Accepted);
    EXPECT_FALSE(stretch);
    // Cancel leaves it.
    TPrnFrm cancelled(12, stretch);
    // The flag is false at this point, so ticking the other mode would show up if the dialog wrote
    // it on the click instead of on OK.
    cancelled.StretchBtn->setChecked(true);
    tlytest::execAnswered(cancelled, [&cancelled] { cancelled.CancelBtn->click(); });
    EXPECT_FALSE(stretch);
}

TEST_F(PrintDlgs, TheArrowsStepTheCopiesWithinTheirBounds)
{
    TPrnFrm dialog(3, stretch);
    dialog.show();
    const QList<QToolButton*> arrows = dialog.UpDown1->findChildren<QToolButton*>();
    ASSERT_EQ(arrows.size(), 2);
    // The order in which findChildren returns the two buttons is not relied on; the arrow each one
    // draws decides which is up and which is down.
    QToolButton* up = arrows[0]->arrowType() == Qt::UpArrow ? arrows[0] : arrows[1];
    QToolButton* down = up == arrows[0] ? arrows[1] : arrows[0];
    // Two steps up from the starting 1 give 3. The 3 passed to the constructor is the page count
    // and has nothing to do with it.
    up->click();
    up->click();
    EXPECT_EQ(dialog.Edit3->text(), QStringLiteral("3"));
    // A click on an arrow hands the focus to the edit, so typing can follow at once.
    EXPECT_EQ(dialog.focusWidget(), dialog.Edit3);
    // Five steps down from 3 would reach -2 without a lower bound; the count stops at 1, the
    // smallest value the check on OK takes.
    for (int i = 0; i < 5; ++i)
        down->click();
    EXPECT_EQ(dialog.Edit3->text(), QStringLiteral("1"));
    // The upper bound is 9999, the largest number that fits the edit's four characters, so a step
    // up from there changes nothing.
    dialog.Edit3->setText(QStringLiteral("9999"));
    up->click();
    EXPECT_EQ(dialog.Edit3->text(), QStringLiteral("9999"));
    // A printer that makes no copies: the count shows as its parent, its label greyed.
    dialog.EnableCopies(false);
    EXPECT_FALSE(dialog.Edit3->isEnabled());
    EXPECT_FALSE(dialog.UpDown1->isEnabled());
    EXPECT_FALSE(dialog.Label5->isEnabled());
    EXPECT_EQ(dialog.Edit3->palette().color(QPalette::Disabled, QPalette::Base),
              dialog.CopiesGrp->palette().color(QPalette::Window));
}

TEST_F(PrintDlgs, ThePromptShowsTheLinesThePrinterLacks)
{
    TPrnPromptFrm prompt;
    EXPECT_EQ(prompt.windowTitle(), QStringLiteral("Printer was changed"));
    EXPECT_EQ(prompt.size(), QSize(440, 193));
    EXPECT_EQ(prompt.Label1->text(),
              QStringLiteral("Changing printer or its properties will cause the report reformatting. Continue?"));
    EXPECT_EQ(prompt.ChkApplySettings->text(), QStringLiteral("Apply report settings to the new printer"));
    // The prompt has not been shown yet, so isVisible() would be false for all its children.
    // isHidden() tells whether the widget itself was hidden, which is what matters here.
    EXPECT_TRUE(prompt.ChkApplySettings->isHidden());
    EXPECT_TRUE(prompt.Label2->isHidden());
    // An empty list must not bring up a bare "Warning:" heading.
    prompt.ShowWarnings({});
    EXPECT_TRUE(prompt.Label2->isHidden());
    prompt.ShowWarnings({QStringLiteral("  Paper size 'Tabloid' is not supported by the printer."),
                         QStringLiteral("  Duplex mode: This function is not supported by the printer.")});
    EXPECT_FALSE(prompt.Label2->isHidden());
    // The lines are joined by line breaks under the heading, and their two leading spaces are kept
    // as the indent.
    EXPECT_EQ(prompt.Label2->text(), QStringLiteral("Warning:\n  Paper size 'Tabloid' is not supported by the printer.\n"
                                                    "  Duplex mode: This function is not supported by the printer."));
    EXPECT_EQ(tlytest::execAnswered(prompt, [&prompt] { prompt.OKBtn->click(); }), QDialog::Accepted);
    TPrnPromptFrm cancelled;
    EXPECT_EQ(tlytest::execAnswered(cancelled, [&cancelled] { cancelled.CancelBtn->click(); }), QDialog::Rejected);
}

TEST_F(PrintDlgs, PrinterSettingsNameTheirValues)
{
    TPrnSettingsFrm settings;
    EXPECT_EQ(settings.windowTitle(), QStringLiteral("Printer"));
    EXPECT_EQ(settings.size(), QSize(438, 204));
    EXPECT_EQ((QStringList{settings.Label1->text(), settings.Label3->text(), settings.Label5->text(),
                           settings.Label7->text(), settings.Label9->text()}),
              QStringList({QStringLiteral("Printer:"), QStringLiteral("Paper size:"), QStringLiteral("Orientation:"),
                           QStringLiteral("Paper source:"), QStringLiteral("Duplex mode:")}));
    EXPECT_EQ(settings.CancelBtn->text(), QStringLiteral("OK"));
    // The button is the cancel button under the caption "OK", so Enter, a click and Esc are all
    // meant to end the dialog the same way.
    EXPECT_TRUE(settings.CancelBtn->isDefault());
    // Its one button and Esc both close it.
    EXPECT_EQ(tlytest::execAnswered(settings, [&settings] { settings.CancelBtn->click(); }), QDialog::Rejected);
    TPrnSettingsFrm escaped;
    // Both ways out give Rejected, so a caller learns nothing from the result; the dialog just
    // shows values.
    EXPECT_EQ(tlytest::execAnswered(escaped, [&escaped] { QTest::keyClick(&escaped, Qt::Key_Escape); }),
              QDialog::Rejected);
}

} // namespace
