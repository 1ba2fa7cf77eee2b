#include "viewer/core/BatchRun.h"

#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFileNames.h"
#include "platform/rtl/rtlInterrupt.h"
#include "platform/rtl/rtlRegularFile.h"
#include "platform/rtl/rtlStrUtils.h"
#include "viewer/core/CommandLine.h"
#include "viewer/core/LanguageModules.h"
#include "viewer/core/RunOptions.h"
#include "viewer/core/RunPrompts.h"
#include "viewer/core/UIServices.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>

namespace {

// The message that Id names Given, which names nothing, saying why where its folder
// was removed.
QString missingLine(int Id, const QString& Given)
{
    const QString Note = RemovedFolderNoteText(Given);
    return Note.isEmpty() ? ViewerTextNaming(Id, Given) : ViewerTextNaming(Id, Given) + QStringLiteral("\r\n") + Note;
}

// The report the command line names, or an error message.
bool resolveReportPath(const QString& Given, bool PrintFolder, const QString& ProgramFolder, QString& Path,
                       QString& Error)
{
    // Looked at by the names' own bytes: Qt's file classes would look for another
    // name where a name is no UTF-8.
    const auto isFile = [](const QString& Name) { return rtl::FileKindOf(Name) == rtl::TFileKind::File; };
    // Only options: there is no name to show.
    if (Given.isEmpty()) {
        Error = ViewerText(PrintFolder ? 40809 : 40808);
        return false;
    }
    Path = rtl::AbsoluteFileName(Given);
    if (!PrintFolder) {
        if (QFileInfo(Path).suffix().isEmpty() && !isFile(Path)) {
            if (isFile(Path + QStringLiteral(".drq")))
                Path += QStringLiteral(".drq");
            else if (isFile(Path + QStringLiteral(".srq")))
                Path += QStringLiteral(".srq");
        }
        if (!isFile(Path)) {
            // Named as given: what was looked for is that name. A FIFO, a device or a
            // socket is there, but no report can be read from it.
            switch (rtl::FileKindOf(Path)) {
            case rtl::TFileKind::Folder: Error = ViewerTextNaming(40807, Given); break;
            case rtl::TFileKind::Other: Error = ViewerTextNaming(40831, Given); break;
            default: Error = missingLine(28, Given); break;
            }
            return false;
        }
        return true;
    }
    const rtl::TFileKind Kind = rtl::FileKindOf(Path);
    // A relative name where the current folder was removed names nothing, "." too: the
    // folder it leads to is gone, though the process still holds it.
    if ((Kind != rtl::TFileKind::Folder && Kind != rtl::TFileKind::File) || rtl::NamedInRemovedFolder(Given)) {
        Error = missingLine(29, Given);
        return false;
    }
    const QString Folder = Kind == rtl::TFileKind::Folder ? Path : rtl::AbsoluteFolderOf(Path);
    if (!rtl::SetCurrentFolder(Folder)) {
        Error = ViewerText(82);
        return false;
    }
    Path = QDir(ProgramFolder).filePath(PrintFolderTemplate);
    return true;
}

// A target whose last name is empty (it ends in "/"), "." or ".." names a folder. Its
// kind would be read from the name and its file made under another one (a.pdf for
// a.pdf/ or a.pdf/.): refused before the report runs.
bool namesFolder(const QString& Target)
{
    const QString Last = Target.mid(Target.lastIndexOf(QLatin1Char('/')) + 1);
    return !Target.isEmpty() && (Last.isEmpty() || Last == QLatin1String(".") || Last == QLatin1String(".."));
}

// The refusal of a target that can never be written, before the report runs (a job
// printed first would be sent for nothing), empty where there is none: a name of a
// folder, or an export asked for with no name at all.
QString refusedTarget(const TRunOptions& Options)
{
    for (const QString* Target : {&Options.ExportToFile, &Options.PrintToFile})
        if (namesFolder(*Target))
            return QStringLiteral("Is a directory: ") + rtl::ShownNameAsGiven(*Target);
    if (Options.ExportRequested && Options.ExportToFile.isEmpty())
        return rtl::Format(QString::fromLatin1(rtl::msg::FCreateError), {QString(), rtl::FileErrorReason(ENOENT)});
    return {};
}

// The files the run writes, named from the folder the program was started in: a
// folder-list run makes the listed folder the current one before they are written. A
// relative name in a folder that was removed names nothing: the message that refuses
// it, empty where none is.
QString anchorOutputs(TRunOptions& Options)
{
    for (QString* Target : {&Options.ExportToFile, &Options.PrintToFile}) {
        if (rtl::NamedInRemovedFolder(*Target))
            return rtl::Format(QString::fromLatin1(rtl::msg::FCreateError),
                               {rtl::ShownFileName(*Target), rtl::FileErrorReason(rtl::CurrentFolderRemovedError)});
        if (!Target->isEmpty())
            *Target = rtl::AbsoluteFileName(*Target);
    }
    return {};
}

// What a run the person stopped did not do: the outputs asked for, else the
// formatting itself. Whole sentences, so that each language words them its own way.
QString cancelledMessage(bool PrintUndone, const QString& UnwrittenExport)
{
    if (UnwrittenExport.isEmpty())
        return ViewerText(PrintUndone ? 40852 : 40851);
    return rtl::Format(ViewerText(PrintUndone ? 40854 : 40853), {rtl::ShownFileName(UnwrittenExport)});
}

} // namespace

void ShowParamError(const QString& Details)
{
    ShowPromptDlg(ParamErrorMessage(Details), pbOK, piError);
}

namespace {

// The run, its status; a signal that stopped it is said by the caller.
int runCommandLine(const QStringList& ProgramArguments, TCommandLineState& State, const TCommandLineHost& Host)
{
    State.UnattendedPrompts = 0;
    const auto restore = [&Host, &State] {
        if (Host.RestoreIfMinimized && !State.BatchClosing)
            Host.RestoreIfMinimized();
    };
    const auto paramError = [&restore](const QString& Details) {
        restore();
        ShowParamError(Details);
        return int(esInvalidCommandLine);
    };

    TCollectedParams Collected;
    try {
        Collected = GetCommandLineParams(ProgramArguments);
    } catch (const rtl::EInterrupted&) {
        // The signal ended the wait for an action file's writer.
        return esRunFailed;
    }
    if (Collected.Err)
        return paramError(Collected.ErrMsg);
    // The run pipeline's own scans (connection changes, macros) read the same list.
    State.ProgramArguments = Collected.ParamList;
    const TParsedCommandLine Parsed = ParseCommandLine(Collected.ParamList, State);
    if (Host.OptionsParsed)
        Host.OptionsParsed(State.RunOptions);
    if (Parsed.Errors.Err)
        return paramError(Parsed.Errors.Details);
    if (const QString Refused = refusedTarget(State.RunOptions); !Refused.isEmpty()) {
        ShowPromptDlg(Refused, pbOK, piError);
        return esRunFailed;
    }
    if (const QString Refused = Parsed.PrintFolder ? anchorOutputs(State.RunOptions) : QString(); !Refused.isEmpty()) {
        ShowPromptDlg(Refused, pbOK, piError);
        return esRunFailed;
    }
    QString Error;
    if (!resolveReportPath(Parsed.ReportPath, Parsed.PrintFolder, Host.ProgramFolder, State.ReportPath, Error))
        return paramError(Error);
    const TRunOptions& Asked = State.RunOptions;
    if (!Host.WindowUnavailable.isEmpty() && !Asked.ExportRequested && !Asked.PrintRequested && !Asked.CloseWhenDone) {
        ShowPromptDlg(Host.WindowUnavailable, pbOK, piError);
        return esRunFailed;
    }
    if (Parsed.PrinterSetup && Host.ShowPrinterSetup) {
        restore();
        Host.ShowPrinterSetup();
    }

    const bool PrintRequested = State.RunOptions.PrintRequested;
    const bool ExportRequested = State.RunOptions.ExportRequested;
    State.CommandLineRun = true;
    bool Failed = false;
    bool QuestionStopped = false;
    TRunOutcome Outcome = TRunOutcome::NotFormatted;
    TBatchActionsDone Actions;
    try {
        Outcome = Host.RunReportFile(State.ReportPath);
        if (Outcome == TRunOutcome::Formatted && State.CommandLineRun && Host.Batch)
            Actions = RunBatchActions(*Host.Batch, State);
    } catch (const EQuestionCancelled&) {
        QuestionStopped = true;
    } catch (const rtl::EAbort&) {
        Failed = true;
    } catch (const std::exception& E) {
        Failed = true;
        // A failure after a signal came (a wait the signal did not end, the database
        // then failing) is no news: the signal stopped the run, and it alone is said.
        if (!rtl::InterruptRequested()) {
            restore();
            ShowPromptDlg(QString::fromUtf8(E.what()), pbOK, piError);
        }
    }
    restore();
    const bool Formatted = Outcome == TRunOutcome::Formatted;
    if (!Formatted)
        State.CommandLineRun = false;

    // Every action done: a signal that came after the last output took its place
    // stopped nothing.
    const bool Done = !Failed && Formatted && (!PrintRequested || Actions.Printed) &&
                      (!ExportRequested || Actions.Exported);
    if (Done)
        return esDone;
    // A signal stopped the run (formatting or exporting ended as if cancelled, and
    // cleaned up behind itself): no cancel is said.
    if (rtl::InterruptRequested())
        return esRunFailed;
    const bool QuestionCancelled =
        State.UnattendedPrompts > 0 || QuestionStopped || (!Failed && Outcome == TRunOutcome::Cancelled);
    // In a window the run stops without an error only where the person stopped it (a
    // question, the warnings, Esc or the close box while it formats or prints): what
    // it did not do is said, since the window may be gone.
    if (Host.Windowed && !Failed) {
        WriteStandardError(cancelledMessage(PrintRequested && !Actions.Printed,
                                            ExportRequested && !Actions.Exported ? State.RunOptions.ExportToFile
                                                                                 : QString()));
        return QuestionCancelled ? esCancelled : esRunFailed;
    }
    if (QuestionCancelled)
        return esCancelled;
    // A formatting that stopped without an error has said nothing yet.
    if (!Failed && !Formatted)
        ShowPromptDlg(ViewerText(40855), pbOK, piError);
    return esRunFailed;
}

} // namespace

int ProcessParams(const QStringList& ProgramArguments, TCommandLineState& State, const TCommandLineHost& Host)
{
    const TErrorsToStandardError Said(Host.Windowed);
    const int Status = runCommandLine(ProgramArguments, State, Host);
    // A signal stopped the run, wherever it waited (on a pipe's writer, in a wait the
    // system restarts, in a message's dialog): that alone is said, not the failure it
    // left behind. One that came once every action was done stopped nothing.
    if (Status != esDone && rtl::InterruptRequested()) {
        WriteStandardError(rtl::InterruptMessage(rtl::InterruptSignal()));
        return esRunFailed;
    }
    return Status;
}
