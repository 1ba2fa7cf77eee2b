// A command-line run from its arguments and an action file: the arguments collected
// (the action file read from disk), parsed into the run options with their lists,
// page list, macros and parameters, the report path resolved and the batch actions
// run by a host that only records them; and the passwords wiped from a copy of the
// argument memory, which must then hold none of their characters.
//
// The input is texts separated by backslashes: the action file's bytes, then the
// arguments. An argument that begins with "@" names a file of the run's folder (the
// action file is "@a.txt", a report "@r.drq", a folder "@f/").

#include "fuzz/support/FuzzGui.h"
#include "fuzz/support/FuzzInput.h"
#include "viewer/core/BatchActions.h"
#include "viewer/core/BatchRun.h"
#include "viewer/core/CommandLine.h"
#include "viewer/core/PageList.h"
#include "viewer/core/RunOptions.h"
#include "viewer/core/RunPrompts.h"
#include "viewer/core/SQLMacros.h"
#include "viewer/core/UIServices.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The run's folder: the action file, a report and a folder to list.
const QTemporaryDir& runFolder()
{
    static const QTemporaryDir folder = [] {
        QTemporaryDir made;
        QDir(made.path()).mkpath(QStringLiteral("f"));
        for (const char* name : {"r.drq", "r.srq", "f/x.txt"}) {
            QFile file(made.filePath(QString::fromLatin1(name)));
            file.open(QIODevice::WriteOnly);
        }
        return made;
    }();
    return folder;
}

// The batch actions as a host would be asked for them, done by nobody.
class TRecordingHost : public IBatchHost {
public:
    explicit TRecordingHost(int Pages) : pages_(Pages) {}
    void ApplyPrinterOptions() override {}
    bool PrintReport(const QString&, const QString& Pages, int, bool, bool) override
    {
        const TPrintedPages printed = ParsePageList(Pages, pages_);
        if (printed.Pages.size() > pages_)
            std::abort();
        return true;
    }
    int PageCount() const override { return pages_; }
    int ReportCopies() const override { return 1; }
    void ExportReport(const TExportRequest& Request) override
    {
        if (Request.PageStart < 1)
            std::abort();
    }
    void CloseWhenDone() override {}

private:
    int pages_;
};

// Asks nobody and tells nobody: a value that no option gives stays unknown.
class TSilentPrompts : public IRunPrompts {
public:
    bool EnterValue(const QString&, const QString&, QString&) override { return false; }
    bool Login(const QString&, const QString&, QString&, QString&) override { return false; }
    bool ChooseDriver(const QStringList&, int, QString&) override { return false; }
    bool EditConnectionString(const QString&, QString&) override { return false; }
    bool CheckStaticPassword(const QString&, const QString&) override { return false; }
    bool EditSQLParam(TDBDrv, TxrSQLParam&) override { return false; }
    bool ChoosePrinter(const QString&, const QStringList&, int&) override { return false; }
};

// Takes the passwords out of argument memory laid out as a program's own is (the
// arguments back to back, each ended by a NUL): each password option's value must be
// gone, every other argument readable unchanged through its moved pointer, and the
// bytes the values freed at the end all NUL.
void checkPasswordWipe(const QStringList& Arguments)
{
    std::vector<QByteArray> texts{QByteArray("tlyview")};
    for (const QString& argument : Arguments) {
        const QByteArray bytes = argument.toLocal8Bit();
        // No argument holds a NUL: its memory ends at the first one.
        texts.push_back(QByteArray(bytes.constData()));
    }
    QByteArray memory;
    std::vector<qsizetype> starts;
    for (const QByteArray& text : texts) {
        starts.push_back(memory.size());
        memory += text;
        memory += '\0';
    }
    std::vector<char*> argv;
    for (qsizetype start : starts)
        argv.push_back(memory.data() + start);
    HidePasswordArguments(int(argv.size()), argv.data());
    qsizetype used = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        const QByteArray after(argv[i]);
        const QString text = QString::fromLocal8Bit(texts[i]);
        // An option whose name holds "password" keeps its name up to the "=", or up to
        // the end of that word when there is no "=".
        const qsizetype equals = texts[i].indexOf('=');
        const QByteArray name = texts[i].mid(1, equals < 0 ? -1 : equals - 1).toLower();
        const bool secret = i > 0 && IsCommandLineOption(text) && name.contains("password") &&
                            (texts[i][0] == '-' || !name.contains('/'));
        const QByteArray expected = !secret       ? texts[i]
                                    : equals >= 0 ? texts[i].left(equals + 1)
                                                  : texts[i].left(1 + name.indexOf("password") + 8);
        if (after != expected || argv[i] != memory.data() + used)
            std::abort();
        used += after.size() + 1;
    }
    for (qsizetype k = used; k < memory.size(); ++k)
        if (memory[k] != '\0')
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartCoreApplication();
    // Messages of invalid command lines go to nobody.
    static TSilentPrompts prompts;
    static const bool quiet = [] {
        SetPromptDlgHandler([](const QString&, int, int, int, const QString&) { return int(mrOk); });
        SetRunPrompts(&prompts);
        return true;
    }();
    (void)quiet;

    FuzzedDataProvider input(data, size);
    const QString folder = runFolder().path();
    const QString actionFile = folder + QStringLiteral("/a.txt");
    {
        const std::string bytes = input.ConsumeRandomLengthString();
        QFile file(actionFile);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(bytes.data(), qint64(bytes.size()));
    }
    QStringList arguments;
    while (input.remaining_bytes() > 0 && arguments.size() < 12) {
        QString argument = FuzzText(input);
        if (argument.startsWith(QLatin1Char('@')))
            argument = folder + QLatin1Char('/') + argument.mid(1);
        arguments << argument;
    }

    checkPasswordWipe(arguments);

    const TCollectedParams collected = GetCommandLineParams(arguments);
    if (!collected.Err) {
        TCommandLineState parsed;
        const TParsedCommandLine line = ParseCommandLine(collected.ParamList, parsed);
        const TRunOptions& options = parsed.RunOptions;
        ParsePageList(options.Pages, 1 + int(qHash(options.Pages) % 50));
        BatchExportRequest(options, 7);
        ExportKindOf(options.ExportFormat, options.ExportToFile);
        if (!line.Errors.Err && !options.SQLMacroNames.isEmpty()) {
            QString value;
            GetSQLMacroValue(ddSQLite, options.SQLMacroNames.section(CommandLineListSeparator, 0, 0).trimmed(), value,
                             collected.ParamList, true);
        }
    }

    // The whole run, with a report that formats at once and a host that records; a
    // folder listing moves the current folder, which is put back.
    const QString current = QDir::currentPath();
    TRecordingHost batch(3);
    TCommandLineHost host;
    host.ProgramFolder = folder;
    host.Batch = &batch;
    host.RunReportFile = [](const QString&) { return TRunOutcome::Formatted; };
    TCommandLineState state;
    const int status = ProcessParams(arguments, state, host);
    QDir::setCurrent(current);
    if (status != esDone && status != esInvalidCommandLine && status != esRunFailed && status != esCancelled)
        std::abort();
    return 0;
}
