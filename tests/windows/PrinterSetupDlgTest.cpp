// The printer setup that /printersetup shows, on the test scheduler's queue: the
// queue's papers and sources offered, OK puts the choice into the job's options, Cancel
// leaves every setting as it was.

#include "WidgetsApplication.h"
#include "support/TestSupport.h"

#include "platform/printing/Printer.h"
#include "platform/printing/ScopedPrinter.h"
#include "viewer/windows/PrinterSetupDlg.h"
#include "xrreport/engine/xrPrinterUtils.h"
#include "xrreport/model/xrDeviceMetrics.h"
#include "xrreport/model/xrReportUtils.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

class PrinterSetup : public ::testing::Test {
protected:
    // The steps depend on their order: the server is required first, the scoped printer exists
    // before a queue is selected, and the device is reset last, when the selection stands.
    void SetUp() override
    {
        TLY_REQUIRE_SERVER(QStringLiteral("CUPS"));
        scope_ = std::make_unique<rtl::TScopedPrinter>();
        queue_ = tlytest::serverSetting(QStringLiteral("CUPS"), QStringLiteral("QUEUE"));
        const int index = rtl::Printer().Printers().indexOf(queue_);
        // indexOf gives -1 for a queue that is not listed. The assertion ends SetUp there, so -1
        // does not reach SetPrinterIndex, and the test body is skipped.
        ASSERT_GE(index, 0) << "queue " << qPrintable(queue_) << " not listed";
        rtl::Printer().SetPrinterIndex(index);
        ResetPrinterDevice();
    }
    void TearDown() override
    {
        // This runs even when SetUp stopped early; reset() on an empty pointer does nothing. The
        // metrics are set up afresh after the scoped printer is gone, not before.
        scope_.reset();
        InitDeviceMetrics();
    }

    // Chooses the entry of Box whose text starts with Text.
    static void choose(QComboBox* Box, const QString& Text)
    {
        // The first match wins and case does not count, so "A5" also takes an entry that goes on
        // with more text after it.
        for (int i = 0; i < Box->count(); ++i)
            if (Box->itemText(i).startsWith(Text, Qt::CaseInsensitive)) {
                Box->setCurrentIndex(i);
                return;
            }
        // This records a failure without leaving the caller, so the answer still goes on to click
        // its button and the modal loop ends.
        ADD_FAILURE() << "no entry " << qPrintable(Text);
    }

    std::unique_ptr<rtl::TScopedPrinter> scope_;
    QString queue_;
};

TEST_F(PrinterSetup, OkSetsPaperSourceAndOrientationAndCancelKeepsEverything)
{
    // The cancelled run comes first because OK changes the printer that both dialogs work on;
    // these values are the reference for it.
    const QStringList before = rtl::Printer().JobOptions();
    const QString paperBefore = GetPrinterPaperName();
    QString shownPrinter;
    int papers = 0;
    TPrinterSetupDlg cancelled;
    tlytest::execAnswered(cancelled, [&] {
        shownPrinter = cancelled.PrinterBox->currentText();
        papers = cancelled.PaperBox->count();
        // Each of the three choices differs from what the checks below expect, so a setting
        // applied before OK would be noticed.
        choose(cancelled.PaperBox, QStringLiteral("A5"));
        choose(cancelled.SourceBox, QStringLiteral("Upper"));
        cancelled.LandscapeBtn->setChecked(true);
        cancelled.CancelBtn->click();
    });
    EXPECT_EQ(shownPrinter, queue_);
    EXPECT_GE(papers, 3);
    EXPECT_EQ(rtl::Printer().PrinterName(), queue_);
    EXPECT_EQ(rtl::Printer().JobOptions(), before);
    EXPECT_EQ(GetPrinterPaperName(), paperBefore);
    EXPECT_EQ(rtl::Printer().Orientation(), rtl::TPrinterOrientation::poPortrait);

    TPrinterSetupDlg accepted;
    tlytest::execAnswered(accepted, [&] {
        choose(accepted.PaperBox, QStringLiteral("A5"));
        choose(accepted.SourceBox, QStringLiteral("Upper"));
        accepted.LandscapeBtn->setChecked(true);
        accepted.OkBtn->click();
    });
    const QStringList after = rtl::Printer().JobOptions();
    // The entries picked by their shown text arrive in the job's options as name=value pairs; the
    // joined list is printed if one is not there.
    EXPECT_TRUE(after.contains(QStringLiteral("media=A5"))) << qPrintable(after.join(u' '));
    EXPECT_TRUE(after.contains(QStringLiteral("InputSlot=Upper"))) << qPrintable(after.join(u' '));
    EXPECT_EQ(rtl::Printer().Orientation(), rtl::TPrinterOrientation::poLandscape);
}

} // namespace
