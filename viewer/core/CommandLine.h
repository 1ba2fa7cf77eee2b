#pragma once
// Reading the command line: which arguments are options, the action file that lists
// arguments one a line, the option table with its occurrence rules, and the checks of
// the lists. What the options ask for lands in the command-line state (RunOptions.h);
// running it is the batch run's business (BatchRun.h).

#include "viewer/core/RunOptions.h"

#include <QString>
#include <QStringList>

// "-" always starts an option; "/" starts one only when the text before the first "="
// (all of it when there is none) holds no further "/", so that absolute paths stay
// paths (/home/u/r.drq) while /exporttofile=/tmp/a.pdf is an option. A lone "-" or "/"
// is no option.
bool IsCommandLineOption(const QString& Text);

// The value of the option Name (lower case, with its "=", such as "changedb=") among
// Arguments, written with "-" or "/": the first occurrence or the last one. Empty when
// the option is absent.
QString CommandLineOptionValue(const QStringList& Arguments, const QString& Name, bool Last);

// The window starts minimized: the program has more than one argument and one of its
// own arguments is "-" or "/" followed by "minimize" (any letter case).
bool StartsMinimized(const QStringList& ProgramArguments);

// Reads an action file into Lines (cleared first), to its end (a pipe too, whose writer
// is waited for): a file marked as UTF-16 is text throughout; in any other a path (a
// part of the report's path, the value of /exporttofile=, /printtofile=, /changedb= or
// /actionfile=, told from the line trimmed) is the bytes the file holds
// (rtl::DecodeFileName), every other line is read by the mark, else as UTF-8 when
// valid, else in the system code page. Each line trimmed; lines beginning with ";" and
// lines equal to an earlier kept line (letter case ignored) left out. EFOpenError or
// EReadError when it cannot be read, or is larger than 16 MiB (naming the file and the
// limit); EReadError with "File %s is not a text file." (in the interface language)
// when it holds a NUL character, without a word of its content; rtl::EInterrupted when
// a signal ended the wait for a pipe's writer.
void LoadActionFileLines(const QString& FileName, QStringList& Lines);

// The arguments to parse: an action file's lines first (the first "actionfile=" option
// names it), then the program's arguments without any "actionfile=" option. A signal
// that ends the wait for the action file's writer raises rtl::EInterrupted.
struct TCollectedParams {
    bool Err = false;
    QString ErrMsg;
    QString ActionFile;
    QStringList ParamList;
};
TCollectedParams GetCommandLineParams(const QStringList& ProgramArguments);

// The errors of one parse, each quoted on its own line.
struct TParamErrors {
    bool Err = false;
    QString Details;
};
void AddBadParam(TParamErrors& Errors, const QString& Text);

// What one parse gives besides the run options.
struct TParsedCommandLine {
    QString ReportPath;  // the parts that are no options, joined with one blank
    bool PrintFolder = false;
    bool PrinterSetup = false;
    TParamErrors Errors;
};

// Parses ParamList into State: the options by the table (in the table's order, the first
// match decides), then the list checks; without errors also the SQL parameters.
// State's export values are reset first; its other options keep their values.
TParsedCommandLine ParseCommandLine(const QStringList& ParamList, TCommandLineState& State);

// The export kind of a batch export, as its format name ("PDF", "XLSX", "HTML", "XLS",
// "SRQ", "BMP", "JPEG", "PNG", "GIF", "EMF", "TEXT"): the format word when it is one of
// the exact upper-case words, else the file's extension; text for anything else. A GIF
// is a picture like the other picture kinds: a ".gif" file holding text would be no
// result at all.
QString ExportKindOf(const QString& FormatWord, const QString& FileName);

// Takes the values of /password= and /staticpassword= (and of any option whose name
// holds "password", as a misspelling of them does) out of the program's own argument
// memory (what ps and /proc/PID/cmdline show): the option names stay, the
// later arguments move up over each value and the bytes freed at the end become NUL,
// so that neither a value nor its length shows. argv's pointers follow their
// arguments. Call it once the arguments were copied.
void HidePasswordArguments(int argc, char** argv);
// The first statements of the program: its arguments (without its name) copied, the
// process made undumpable when they hold a password, and the passwords hidden from
// other users (HidePasswordArguments) before anything else runs.
QStringList TakeProgramArguments(int argc, char** argv);
// Clears the passwords of a finished run where they are held: the run options, the
// collected arguments and the given list.
void ForgetCommandLinePasswords(TCommandLineState& State, QStringList& Arguments);

// The message of an invalid command line: "Invalid command line parameters.", then an
// empty line and the details when there are any.
QString ParamErrorMessage(const QString& Details);
