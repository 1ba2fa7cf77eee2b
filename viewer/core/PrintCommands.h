#pragma once
// What the window's print commands decide without a window: the print dialog's checks of its entries, the warnings when a report
// goes to a printer that lacks its paper, source or duplex mode, what is said of a
// print scheduler that gives no answer, and sending a printer file unchanged to a
// printer.

#include "xrreport/model/xrReportTypes.h"

#include <QString>
#include <QStringList>

// The print dialog's page choices: all pages, the current page, or from one page to another.
enum class TPrintRange { All, CurrentPage, Pages };
// Where a failed check puts the focus.
enum class TPrintField { None, FirstPage, LastPage, Copies };

struct TPrintDialogCheck {
    int MessageId = 0;  // the text of the failed check; 0 when the entries pass
    TPrintField Focus = TPrintField::None;
    // What passed: the pages First..Last (the current page instead when CurrentPage is
    // set) and the copies.
    int First = 1;
    int Last = 1;
    bool CurrentPage = false;
    int Copies = 1;
};

// The print dialog's OK: with the page choice, the first page's and last page's texts
// are checked against PageCount ("Enter the number.", "Number is out of limit.", and a
// last page below the first), an empty last page meaning the first; then the copies,
// at least 1 ("Enter the number." when empty). The first failure wins.
TPrintDialogCheck CheckPrintDialog(TPrintRange Range, const QString& FirstPage, const QString& LastPage,
                                   const QString& Copies, int PageCount);

// The warning lines of the printer-change prompt for the current printer: one for the
// report's paper and one for its source when named and not offered, one for a duplex
// mode asked of a printer that prints one side only; each begins with two blanks and
// ends with ".".
QStringList PrinterChangeWarnings(const QString& PaperSizeName, const QString& PaperSourceName,
                                  TDuplexMode DuplexMode);

namespace rtl {
struct TSchedulerFailure;
struct TSentJob;
}

// Why the print scheduler gave nothing the run could use, as a sentence in the
// interface language, naming the scheduler and, where one is known, the reason
// libcups or the system gives (which stays as they give it), or why no default queue
// is current; and, on the next line, what became of the job made for a document it
// did not take where cancelling did not end it (JobEndText). The words are the
// language table's alone: the printing layer gives the kind and the values.
QString SchedulerFailureText(const rtl::TSchedulerFailure& Failure);
// The job's line: left at the scheduler, not cancelled after a signal (it may have
// printed it), or listed cancelled or aborted; empty where no job is concerned.
QString JobEndText(const rtl::TSchedulerFailure& Failure);

// Once a signal came, which the run alone says, a scheduler's failure is no news: only
// the job's line is told, on standard error; then the signal ends the run
// (EInterrupted). Nothing where no signal came.
void CheckSchedulerInterrupted(const rtl::TSchedulerFailure& Failure);

// A job the scheduler printed although its answer to the document was lost: one line
// on standard error that says so; the print is done. Nothing for any other job.
void NoteAnswerLost(const rtl::TSentJob& Job);

// "There is no printer currently selected." and, on the next line, why the process's
// printer has no queue or could not read the current one (the scheduler cannot be
// reached, fell silent, broke off, refused, or has no queue) where that is known.
QString NoPrinterMessage();

// What the process's printer tells when its scheduler falls silent and is given up:
// "... did not answer in 5 seconds. The run goes on without a printer." on standard
// error; nothing in a command-line run that needs the printer (it prints, or names
// its printer), whose refusal says why. Start-up installs it.
void NoteSchedulerSilence(const rtl::TSchedulerFailure& Silence);

// Sends the file unchanged to the printer of that index as one job titled with the
// program's name and the file. A missing file shows "File does not exist:" and its
// name; a printer that cannot be opened (none is current, or the scheduler gives no
// answer about it) NoPrinterMessage or "There is no printer currently selected." with
// the reason; a job the scheduler does not take SchedulerFailureText alone; a job it
// refuses raises its message.
void PrintPrnFileToPrinter(const QString& FileName, int PrinterIndex);
