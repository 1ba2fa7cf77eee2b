/*
 * Checks how a report's warnings are turned into lines and how the dialog listing them decides
 * whether the preview goes on. ReportWarningLines makes the text; ShowReportWarnings opens the
 * dialog, returns true to go on and updates the caller's flag for showing it again. That call
 * blocks, so the answer is queued on a timer beforehand. The help test builds the dialog directly
 * to catch the topic it asks for.
 */
#include "WidgetsApplication.h"

#include "viewer/windows/RepWarnFrm.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QVector>
#include <gtest/gtest.h>

namespace {

// The report model's warning record, as the dialog reads it.
struct Warning {
    // The helper below fills the record by position, so the order of these fields must stay in
    // step with it. ReportWarningLines and ShowReportWarnings take this local type directly, so
    // they depend on the fields and not on the model's own class.
    int WarningType = 0;
    QString ComponentName;
    QString PropertyName;
    QString ProblemName;
    int ProblemPos = 0;
};

Warning warning(int Type, const char* Component, const char* Property = "", const char* Problem = "")
{
    return {Type, QString::fromUtf8(Component), QString::fromUtf8(Property), QString::fromUtf8(Problem), 0};
}

TEST(ReportWarnings, LinesByKindEachOnce)
{
    // Fifteen warnings give twelve lines: the second one for Text3 repeats a line already listed,
    // and kinds 3 and 99 have no text and are passed over.
    const QVector<Warning> Warnings = {
        warning(0, "Header1"),
        warning(1, ""),
        warning(2, "Report"),
        warning(10, "Text3"),
        warning(11, "Image1"),
        warning(12, "Expr2"),
        warning(13, "Text4"),
        warning(14, "Image2"),
        warning(15, "Image3"),
        warning(16, "Text5", "Expression", "QUOTEDSTR"),
        warning(17, "", "Filter", "OLDFUNC"),
        warning(16, "", "", "BAREFUNC"),
        warning(10, "Text3"),
        warning(3, "Ignored"),
        warning(99, "Ignored"),
    };
    // The order of the warnings is kept. For the function warnings the prefix is built from what
    // is known: "Text5.Expression: " with both names, "Filter: " without a component, and no
    // prefix when both are empty.
    EXPECT_EQ(ReportWarningLines(Warnings),
              QStringList({
                  QStringLiteral("Values of property 'On first page' of band Header1 and its related bands differs"),
                  QStringLiteral("Group related band(s) visible, but the corresponding grouping expression not assigned"),
                  QStringLiteral("Grouping expression assigned, but grouping features never used in report"),
                  QStringLiteral("Object 'Text3' refers to unknown field"),
                  QStringLiteral("Object 'Image1': picture not assigned"),
                  QStringLiteral("Object 'Expr2': expression not specified"),
                  QStringLiteral("Object 'Text4': text not specified"),
                  QStringLiteral("Object 'Image2': file name not specified"),
                  QStringLiteral("Object 'Image3': file does not exist"),
                  QStringLiteral("Text5.Expression: Function 'QUOTEDSTR' is not supported"),
                  QStringLiteral("Filter: Function 'OLDFUNC' is obsolete"),
                  QStringLiteral("Function 'BAREFUNC' is not supported"),
              }));
}

struct AnswerCase {
    const char* Name;
    // Tells whether the tick box is clicked before the answer. Rows that cancel also use it,
    // because the tick must be kept whichever way the dialog closes.
    bool Untick;
    const char* Answer;  // "ignore", "cancel", "Esc" or "close box"
    bool GoesOn;
};

TEST(ReportWarnings, IgnoreGoesOnAndEveryOtherWayCancelsThePreview)
{
    const AnswerCase Cases[] = {
        {"ignore", false, "ignore", true},
        {"cancel preview", true, "cancel", false},
        {"Esc", false, "Esc", false},
        {"close box", true, "close box", false},
    };
    const QVector<Warning> Warnings = {warning(10, "Text1")};
    for (const AnswerCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // Starts as true, which the dialog shows as a ticked box, so a single click turns it off.
        bool Always = true;
        QStringList Shown;
        // Queued before the call below, which does not return until the dialog is closed; the
        // locals captured by reference are therefore still alive when this runs.
        QTimer::singleShot(0, [&] {
            auto* Dialog = dynamic_cast<TRepWarnFrm*>(QApplication::activeModalWidget());
            if (!Dialog)
                return;
            for (int I = 0; I < Dialog->ListBox1->count(); ++I)
                Shown << Dialog->ListBox1->item(I)->text();
            if (Case.Untick)
                Dialog->CheckBox1->click();
            const QString Answer = QString::fromUtf8(Case.Answer);
            if (Answer == QLatin1String("ignore"))
                Dialog->IgnoreBtn->click();
            else if (Answer == QLatin1String("cancel"))
                Dialog->Button1->click();
            else if (Answer == QLatin1String("Esc"))
                QTest::keyClick(Dialog->ListBox1, Qt::Key_Escape);
            else
                Dialog->close();
        });
        EXPECT_EQ(ShowReportWarnings(nullptr, Warnings, Always), Case.GoesOn);
        // Proves as well that the dialog was really opened and read: had the queued code found no
        // TRepWarnFrm, this list would be empty.
        EXPECT_EQ(Shown, QStringList({QStringLiteral("Object 'Text1' refers to unknown field")}));
        EXPECT_EQ(Always, !Case.Untick);
    }
}

TEST(ReportWarnings, NoDialogWithoutWarningsOrWhenSwitchedOff)
{
    // Closes a dialog that opens against expectation, so these calls return and the last check can
    // report it.
    tlytest::TModalWatch Watch;
    bool Always = true;
    // With nothing to show the answer is "go on", the same as if the person had chosen to ignore
    // the warnings.
    EXPECT_TRUE(ShowReportWarnings(nullptr, QVector<Warning>(), Always));
    bool Never = false;
    // Here a warning does exist, so it is the flag being false that keeps the dialog away.
    EXPECT_TRUE(ShowReportWarnings(nullptr, QVector<Warning>({warning(1, "")}), Never));
    EXPECT_FALSE(Watch.DialogShown());
}

TEST(ReportWarnings, HelpShowsTheWarningsTopic)
{
    bool Always = true;
    TRepWarnFrm Dialog({QStringLiteral("a warning")}, Always);
    QStringList Topics;
    // The callback takes the place of a help window and collects the topics asked for.
    Dialog.ShowHelpTopic = [&](const QString& Topic) { Topics << Topic; };
    tlytest::execAnswered(Dialog, [&] {
        // F1 on the list and the Help button must ask for the same topic, hence two equal entries.
        // Neither closes the dialog, so the ignore button has to end the loop.
        QTest::keyClick(Dialog.ListBox1, Qt::Key_F1);
        Dialog.HelpBtn->click();
        Dialog.IgnoreBtn->click();
    });
    EXPECT_EQ(Topics, QStringList({QStringLiteral("report-warnings"), QStringLiteral("report-warnings")}));
    EXPECT_EQ(Dialog.windowTitle(), QStringLiteral("Report Warnings"));
}

} // namespace
