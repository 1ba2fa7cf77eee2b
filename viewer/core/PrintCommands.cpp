/*
 * Checks what a print dialog holds, words the messages about printers and their scheduler, and
 * sends a print file to a printer. SchedulerFailureText is the common wording of a failure and
 * includes JobEndText, which tells what became of the job; NoPrinterMessage puts the general text
 * 78 before it. PrintPrnFileToPrinter selects the printer, sends the file and only then shows at
 * most one error dialog. Texts come from ViewerText in the interface language, and notes that need
 * no dialog go to standard error.
 */
#include "viewer/core/PrintCommands.h"

#include "platform/printing/Printer.h"
#include "platform/rtl/rtlInterrupt.h"
#include "platform/rtl/rtlScopeGuard.h"
#include "platform/rtl/rtlStrUtils.h"
#include "viewer/core/LanguageModules.h"
#include "viewer/core/RepProcs.h"
#include "viewer/core/RunOptions.h"
#include "viewer/core/UIServices.h"
#include "viewer/core/ViewerSettings.h"
#include "xrreport/engine/xrPrinterUtils.h"

#include <QFileInfo>

#include <optional>

namespace {

// A refused dialog carries only the message and the field to return to; the other members keep
// their defaults, so callers have to look at MessageId before using the pages or copies.
TPrintDialogCheck failed(int MessageId, TPrintField Focus)
{
    TPrintDialogCheck Check;
    Check.MessageId = MessageId;
    Check.Focus = Focus;
    return Check;
}

QString warningLine(const QString& Text)
{
    return QStringLiteral("  ") + Text + QLatin1Char('.');
}

} // namespace

// The fields are checked in a fixed order, first page, last page, then copies, and the first one
// refused decides the message and the focus. The page fields are read only for TPrintRange::Pages,
// so whatever they hold does not matter for the other ranges.
TPrintDialogCheck CheckPrintDialog(TPrintRange Range, const QString& FirstPage, const QString& LastPage,
                                   const QString& Copies, int PageCount)
{
    TPrintDialogCheck Check;
    Check.Last = PageCount;
    if (Range == TPrintRange::Pages) {
        if (FirstPage.isEmpty())
            return failed(40793, TPrintField::FirstPage);
        const int First = rtl::StrToInt(FirstPage);
        if (First > PageCount)
            return failed(40794, TPrintField::FirstPage);
        // An empty last page means a single page: "3" and nothing prints 3 to 3.
        int Last = First;
        if (!LastPage.isEmpty()) {
            Last = rtl::StrToInt(LastPage);
            if (Last > PageCount)
                return failed(40794, TPrintField::LastPage);
            // Both numbers are within the report by now, so only their order is left to check: 5
            // to 3 is refused with the focus on the first page.
            if (Last < First)
                return failed(40795, TPrintField::FirstPage);
        }
        Check.First = First;
        Check.Last = Last;
    }
    Check.CurrentPage = Range == TPrintRange::CurrentPage;
    // An empty count is no number: asked for like an empty page.
    if (Copies.isEmpty())
        return failed(40793, TPrintField::Copies);
    Check.Copies = rtl::StrToInt(Copies);
    if (Check.Copies < 1)
        return failed(40794, TPrintField::Copies);
    return Check;
}

QStringList PrinterChangeWarnings(const QString& PaperSizeName, const QString& PaperSourceName,
                                  TDuplexMode DuplexMode)
{
    QStringList Lines;
    // Number only receives what the lookups find; here it matters just whether they succeed.
    quint16 Number = 0;
    // An empty name asks for no particular paper and gives no warning; the same holds for the
    // paper source below.
    if (!PaperSizeName.isEmpty() && !FindPaperByName(PaperSizeName, Number))
        Lines << warningLine(ViewerText(40798).replace(QStringLiteral("%s"), PaperSizeName));
    if (!PaperSourceName.isEmpty() && !FindPaperSourceByName(PaperSourceName, Number))
        Lines << warningLine(ViewerText(40799).replace(QStringLiteral("%s"), PaperSourceName));
    if (DuplexMode != dpmNone && !PrinterSupportsDuplex())
        Lines << warningLine(ViewerText(40013) + QStringLiteral(": ") + ViewerText(40797));
    return Lines;
}

// Gives up to two lines, the failure itself and what became of the job. Either can be absent, so a
// failure of kind sfNone with a job end still yields the job's line, and one with neither yields
// an empty text.
QString SchedulerFailureText(const rtl::TSchedulerFailure& Failure)
{
    using F = rtl::TSchedulerFailure;
    QStringList Lines;
    switch (Failure.Kind) {
    case F::sfUnreachable:
        // Text 40810 takes the scheduler alone; 40811 is used when there is a reason to fill in as
        // well.
        Lines << (Failure.Reason.isEmpty() ? rtl::Format(ViewerText(40810), {Failure.Scheduler})
                                           : rtl::Format(ViewerText(40811), {Failure.Scheduler, Failure.Reason}));
        break;
    case F::sfSilent:
        Lines << rtl::Format(ViewerText(40812), {Failure.Scheduler, QString::number(Failure.Seconds)});
        break;
    case F::sfNoAnswer:
        Lines << rtl::Format(ViewerText(40813), {Failure.Scheduler, Failure.Reason});
        break;
    case F::sfRefused:
        Lines << rtl::Format(ViewerText(40814), {Failure.Scheduler, Failure.Reason});
        break;
    case F::sfNoQueue:
        Lines << rtl::Format(ViewerText(40815), {Failure.Scheduler});
        break;
    case F::sfNoDefault:
        Lines << rtl::Format(ViewerText(40822), {Failure.Scheduler});
        break;
    case F::sfDefaultMissing:
        Lines << rtl::Format(ViewerText(40823), {Failure.DefaultQueue, Failure.DefaultNamedBy, Failure.Scheduler});
        break;
    case F::sfNone:
        break;
    }
    if (const QString Job = JobEndText(Failure); !Job.isEmpty())
        Lines << Job;
    return Lines.join(QStringLiteral("\r\n"));
}

// Empty for jeNone, which callers use as the sign that there is nothing to say about a job. Text
// 40817 is given the job number first, the other three the scheduler, so the argument lists are
// not interchangeable.
QString JobEndText(const rtl::TSchedulerFailure& Failure)
{
    using F = rtl::TSchedulerFailure;
    const QString Job = QString::number(Failure.Job);
    switch (Failure.JobEnd) {
    case F::jeLeft:
        return rtl::Format(ViewerText(40817), {Job, Failure.JobQueue, Failure.Scheduler});
    case F::jeNotCancelled:
        return rtl::Format(ViewerText(40819), {Failure.Scheduler, Job, Failure.JobQueue});
    case F::jeCancelled:
        return rtl::Format(ViewerText(40820), {Failure.Scheduler, Job, Failure.JobQueue});
    case F::jeAborted:
        return rtl::Format(ViewerText(40821), {Failure.Scheduler, Job, Failure.JobQueue});
    case F::jeNone:
        break;
    }
    return {};
}

// Does nothing unless an interrupt was requested. The job's line is written before
// CheckInterrupted is called, so it is already out if that call does not return here.
void CheckSchedulerInterrupted(const rtl::TSchedulerFailure& Failure)
{
    if (!rtl::InterruptRequested())
        return;
    if (const QString Job = JobEndText(Failure); !Job.isEmpty())
        WriteStandardError(Job);
    rtl::CheckInterrupted();
}

void NoteAnswerLost(const rtl::TSentJob& Job)
{
    if (Job.AnswerLost)
        WriteStandardError(rtl::Format(ViewerText(40818), {Job.Scheduler, QString::number(Job.Id), Job.Queue}));
}

QString NoPrinterMessage()
{
    // Asks the printer object at the moment of the call, so the reason is the one known then;
    // without a failure text 78 stands alone.
    const rtl::TSchedulerFailure Why = rtl::Printer().Unavailable();
    return Why.Failed() ? ViewerText(78) + QStringLiteral("\r\n") + SchedulerFailureText(Why) : ViewerText(78);
}

void NoteSchedulerSilence(const rtl::TSchedulerFailure& Silence)
{
    // State may be null, and then the note is written. It is left out only for a command line run
    // that asks to print or names a printer.
    const TCommandLineState* State = ScopedCommandLine();
    if (State && State->CommandLineRun &&
        (State->RunOptions.PrintRequested || !State->RunOptions.PrinterName.isEmpty()))
        return;
    WriteStandardError(SchedulerFailureText(Silence) + QLatin1Char(' ') + ViewerText(40816));
}

void PrintPrnFileToPrinter(const QString& FileName, int PrinterIndex)
{
    // 1.
    if (!QFileInfo::exists(FileName)) {
        ShowPromptDlg(ViewerText(28) + QStringLiteral("\r\n\"") + FileName + QLatin1Char('"'), pbOK, piError);
        return;
    }
    // 2.
    rtl::TPrinter& Printer = rtl::Printer();
    // The message is built when the lambda is called, not here, so it includes a failure that
    // selecting the printer has brought up in the meantime.
    const auto noPrinter = [] { ShowPromptDlg(NoPrinterMessage(), pbOK, piError); };
    // An index of -1 is let through to SetPrinterIndex; with three printers, -1 to 2 pass and 3 is
    // refused.
    if (Printer.Printers().isEmpty() || PrinterIndex < -1 || PrinterIndex >= Printer.Printers().size()) {
        noPrinter();
        return;
    }
    Printer.SetPrinterIndex(PrinterIndex);
    // No queue is current (no default is set), or the scheduler gave no answer for it
    // (one given up is asked nothing more).
    if (Printer.PrinterIndex() < 0 || Printer.Unavailable().Unanswered()) {
        noPrinter();
        return;
    }
    // 3, 4. The printer that cannot be opened is said as the step before says it; once
    // it was opened, a job the scheduler did not take is said by its reason alone.
    std::optional<rtl::TSchedulerFailure> Unopened;
    // The two outcomes are only stored inside the block and shown after it, so that the busy state
    // has ended before a dialog opens. Unopened is optional because that exception may carry a
    // failure whose Failed() is false, which still has to be reported.
    rtl::TSchedulerFailure NotTaken;
    {
        BeginBusyProgress();
        // The guard ends the busy state on every way out of the block, including an exception that
        // neither handler catches.
        const rtl::TScopeGuard NotBusy([] { EndBusyProgress(crDefault); });
        try {
            NoteAnswerLost(rtl::PrintRawFile(Printer.Server(), Printer.PrinterName(), FileName,
                                             ProductName + QStringLiteral(": ") + FileName));
        } catch (const rtl::EPrinterUnavailable& E) {
            Unopened = E.Failure();
        } catch (const rtl::ESchedulerUnavailable& E) {
            // An interrupt is dealt with before the failure is stored: if this call throws,
            // NotTaken is not set and no dialog follows.
            CheckSchedulerInterrupted(E.Failure());
            NotTaken = E.Failure();
        }
    }
    // At most one dialog is shown: the scheduler's reason alone for a job not taken, text 78 with
    // the reason for a printer not opened, and the general message where that exception brought no
    // reason.
    if (NotTaken.Failed())
        ShowPromptDlg(SchedulerFailureText(NotTaken), pbOK, piError);
    else if (Unopened && Unopened->Failed())
        ShowPromptDlg(ViewerText(78) + QStringLiteral("\r\n") + SchedulerFailureText(*Unopened), pbOK, piError);
    else if (Unopened)
        noPrinter();
}
