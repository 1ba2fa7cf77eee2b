#include "viewer/core/CommandLine.h"

#include "platform/rtl/rtlDescriptor.h"
#include "platform/rtl/rtlEncoding.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFileNames.h"
#include "platform/rtl/rtlInterrupt.h"
#include "platform/rtl/rtlRegularFile.h"
#include "platform/rtl/rtlStreams.h"
#include "platform/rtl/rtlStrUtils.h"
#include "platform/rtl/rtlStringList.h"
#include "platform/rtl/rtlSystem.h"
#include "viewer/core/LanguageModules.h"
#include "viewer/core/PageList.h"
#include "viewer/core/UIServices.h"
#include "xrcommon/xrUtils.h"
#include "xrreport/model/xrReportUtils.h"

#include <QFileInfo>
#include <QSet>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Where the value of a password option starts in Text, or -1 for none. A password
// option is an option whose name (the text before its first "=", after the "-" or "/"
// that starts it) holds "password" in any letter case: /password= and /staticpassword=,
// and every misspelling of them that the parser refuses, whose value is as secret. Its
// value follows the "=", or without one the word "password".
template <typename Char>
qsizetype passwordValueStart(std::basic_string_view<Char> Text)
{
    constexpr std::string_view Word = "password";
    if (Text.size() < 2 || (Text[0] != '-' && Text[0] != '/'))
        return -1;
    const size_t Equals = Text.find(Char('='));
    const std::basic_string_view<Char> Name = Text.substr(1, Equals == Text.npos ? Text.npos : Equals - 1);
    // "/" followed by a folder is a path.
    if (Text[0] == '/' && Name.find(Char('/')) != Name.npos)
        return -1;
    for (size_t At = 0; At + Word.size() <= Name.size(); ++At) {
        bool Same = true;
        for (size_t K = 0; K < Word.size() && Same; ++K) {
            const Char C = Name[At + K];
            Same = (C >= 'A' && C <= 'Z' ? C + ('a' - 'A') : C) == Char(Word[K]);
        }
        if (Same)
            return qsizetype(Equals == Text.npos ? 1 + At + Word.size() : Equals + 1);
    }
    return -1;
}

qsizetype passwordValueStart(const QString& Text)
{
    return passwordValueStart(std::u16string_view(reinterpret_cast<const char16_t*>(Text.utf16()), size_t(Text.size())));
}

// The option's text after its "-" or "/", when Argument is an option.
bool optionRemainder(const QString& Argument, QStringView& Remainder)
{
    if (!IsCommandLineOption(Argument))
        return false;
    // A view: the argument may hold a password, of which no copy is made.
    Remainder = QStringView(Argument).mid(1);
    return true;
}

// Whole decimal numbers only, in the C locale; false for anything else, an overflow
// included.
bool toInteger(const QString& Value, int& Number)
{
    bool Ok = false;
    const int N = Value.toInt(&Ok, 10);
    if (Ok)
        Number = N;
    return Ok;
}

// "first": a later occurrence is ignored once the value is set.
void setFirst(QString& Field, const QString& Value)
{
    if (Field.isEmpty())
        Field = Value;
}

int countSeparators(const QString& List)
{
    return int(List.count(CommandLineListSeparator));
}

enum class TOptionKind { Value, Flag };

struct TOptionContext {
    TRunOptions& Options;
    TParsedCommandLine& Parsed;
    QString Value;    // after the name, as written (not lower-cased)
    QString Rebuilt;  // the whole option without a password's value, for the error details
};

struct TOption {
    const char* Name;
    TOptionKind Kind;
    std::function<void(TOptionContext&)> Apply;
};

// The field an option sets: one of the run options, or one of their export options.
template <typename T>
T& fieldOf(TOptionContext& C, T TRunOptions::*Field)
{
    return C.Options.*Field;
}

template <typename T>
T& fieldOf(TOptionContext& C, T TxrReportExportOptions::*Field)
{
    return C.Options.Export.*Field;
}

// An integer option of the "last" kind: a value that is no integer makes the command
// line invalid.
template <typename Member>
std::function<void(TOptionContext&)> integerOption(Member Field, int Minimum)
{
    return [Field, Minimum](TOptionContext& C) {
        int N = 0;
        if (!toInteger(C.Value, N)) {
            AddBadParam(C.Parsed.Errors, C.Rebuilt);
            return;
        }
        fieldOf(C, Field) = std::max(N, Minimum);
    };
}

template <typename Member>
std::function<void(TOptionContext&)> firstText(Member Field, bool Trimmed = false)
{
    return [Field, Trimmed](TOptionContext& C) { setFirst(fieldOf(C, Field), Trimmed ? C.Value.trimmed() : C.Value); };
}

std::function<void(TOptionContext&)> lastText(QString TRunOptions::*Field, bool Trimmed)
{
    return [Field, Trimmed](TOptionContext& C) { C.Options.*Field = Trimmed ? C.Value.trimmed() : C.Value; };
}

template <typename Member>
std::function<void(TOptionContext&)> flag(Member Field)
{
    return [Field](TOptionContext& C) { fieldOf(C, Field) = true; };
}

void accept(TOptionContext&) {}

constexpr qint64 MaxActionFileSize = 16 * 1024 * 1024;

// The most copies one job may ask for; a larger count is no sensible request and would
// keep a printer busy for good.
constexpr int MaxCopies = 9999;

const std::vector<TOption>& optionTable()
{
    using K = TOptionKind;
    using O = TRunOptions;
    using E = TxrReportExportOptions;
    static const std::vector<TOption> Table = {
        {"/username=", K::Value, firstText(&O::UserName)},
        {"/password=", K::Value, firstText(&O::Password)},
        {"/staticpassword=", K::Value, firstText(&O::StaticPassword)},
        {"/printername=", K::Value, firstText(&O::PrinterName)},
        {"/printtofile=", K::Value, firstText(&O::PrintToFile)},
        {"/papersize=", K::Value, firstText(&O::PaperSize)},
        {"/papersource=", K::Value, firstText(&O::PaperSource)},
        {"/exporttofile=", K::Value,
         [](TOptionContext& C) {
             C.Options.ExportRequested = true;
             setFirst(C.Options.ExportToFile, C.Value);
         }},
        {"/exportformat=", K::Value, firstText(&O::ExportFormat)},
        {"/exportencoding=", K::Value, firstText(&E::Encoding)},
        {"/exportauthor=", K::Value,
         [](TOptionContext& C) {
             if (C.Options.Export.Author == QLatin1String("<default>"))
                 C.Options.Export.Author = C.Value;
         }},
        {"/exportdoctitle=", K::Value,
         [](TOptionContext& C) {
             if (C.Options.Export.DocTitle == QLatin1String("<default>"))
                 C.Options.Export.DocTitle = C.Value;
         }},
        {"/exportlayout=", K::Value, firstText(&E::Layout)},
        {"/exporttargetimageformat=", K::Value, firstText(&E::TargetImageType)},
        {"/exporthorzcelldiff=", K::Value, integerOption(&E::HorzCellDiff, 0)},
        {"/exportvertcelldiff=", K::Value, integerOption(&E::VertCellDiff, 0)},
        {"/exportpagestart=", K::Value, integerOption(&E::PageStart, 1)},
        {"/exportpageend=", K::Value, integerOption(&E::PageEnd, 1)},
        {"/exporttextseparator=", K::Value,
         [](TOptionContext& C) {
             if (C.Value.isEmpty())
                 return;
             if (!C.Value.startsWith(QLatin1Char('#'))) {
                 C.Options.Export.TextSeparator = C.Value.left(1);
                 return;
             }
             int Code = 0;
             // A code outside the characters leaves the separator as it is, like a code
             // that is no number.
             if (toInteger(C.Value.mid(1), Code) && Code > 0 && Code <= 0xFFFF)
                 C.Options.Export.TextSeparator = QString(QChar(char16_t(Code)));
         }},
        {"/lineterminator=unix", K::Flag, [](TOptionContext& C) { C.Options.Export.LineSeparator = QStringLiteral("\n"); }},
        {"/disableopening", K::Flag, flag(&O::DisableOpening)},
        {"/disableexporting", K::Flag, flag(&O::DisableExporting)},
        {"/disableediting", K::Flag, flag(&O::DisableEditing)},
        {"/printfolder", K::Flag, [](TOptionContext& C) { C.Parsed.PrintFolder = true; }},
        {"/printersetup", K::Flag, [](TOptionContext& C) { C.Parsed.PrinterSetup = true; }},
        {"/closewhendone", K::Flag, flag(&O::CloseWhenDone)},
        {"/minimize", K::Flag, accept},
        {"/exportgrayscale", K::Flag, flag(&E::GrayScale)},
        {"/exportfileopen", K::Flag, flag(&E::FileOpen)},
        {"/exportseparatefiles", K::Flag, flag(&E::SeparateFiles)},
        {"/exportseparatepages", K::Flag, flag(&E::SeparatePages)},
        {"/p", K::Flag, accept},
        {"/preview", K::Flag, accept},
        {"/print", K::Flag, flag(&O::PrintRequested)},
        {"/collate", K::Flag, flag(&O::Collate)},
        {"/stretchprint", K::Flag, flag(&O::StretchPrint)},
        // A list a print would void is refused here, where a print dialog prints every
        // page: unattended, one mistyped number would send the whole report to paper.
        {"/pages=", K::Value,
         [](TOptionContext& C) {
             if (!IsReadablePageList(C.Value.trimmed()))
                 AddBadParam(C.Parsed.Errors, C.Rebuilt);
             else
                 setFirst(C.Options.Pages, C.Value.trimmed());
         }},
        {"/copies=", K::Value,
         [](TOptionContext& C) {
             int N = 0;
             // A count below 1 stands for the template's own copies.
             if (!toInteger(C.Value.trimmed(), N) || N > MaxCopies) {
                 AddBadParam(C.Parsed.Errors, C.Rebuilt);
                 return;
             }
             if (C.Options.Copies == 1)
                 C.Options.Copies = N;
         }},
        {"/duplexmode=", K::Value,
         [](TOptionContext& C) {
             static const std::pair<const char*, TDuplexMode> Modes[] = {
                 {"simplex", dpmSimplex}, {"horz", dpmHorz}, {"horizontal", dpmHorz}, {"vert", dpmVert}, {"vertical", dpmVert}};
             if (C.Options.DuplexMode != dpmNone)
                 return;
             for (const auto& [Word, Mode] : Modes)
                 if (C.Value.trimmed() == QLatin1String(Word))
                     C.Options.DuplexMode = Mode;
         }},
        {"/sqlparamnames=", K::Value, lastText(&O::SQLParamNames, true)},
        {"/sqlparamvalues=", K::Value, lastText(&O::SQLParamValues, false)},
        {"/sqlparamtypes=", K::Value, lastText(&O::SQLParamTypes, true)},
        {"/sqlmacronames=", K::Value, lastText(&O::SQLMacroNames, true)},
        {"/sqlmacrovalues=", K::Value, lastText(&O::SQLMacroValues, false)},
        {"/varnames=", K::Value, lastText(&O::VarNames, true)},
        {"/varvalues=", K::Value, lastText(&O::VarValues, false)},
        // Read by the run pipeline from the collected arguments.
        {"/changedbname=", K::Value, accept},
        {"/changedb=", K::Value, accept},
        {"/changedbserver=", K::Value, accept},
        {"/changedbport=", K::Value, accept},
        {"/querymacro_", K::Value, accept},
        // Taken before the others where it may stand; an action file in an action file
        // is refused with its name shown.
        {"/actionfile=", K::Value, [](TOptionContext& C) { AddBadParam(C.Parsed.Errors, C.Rebuilt); }},
    };
    return Table;
}

void parseOption(const QString& Element, TParsedCommandLine& Parsed, TRunOptions& Options)
{
    QString Tail = Element.mid(1);
    QString Unescaped = UnescapeEntities(Tail);
    QString Rebuilt = QLatin1Char('/') + Unescaped;
    rtl::WipeText(Tail);
    rtl::WipeText(Unescaped);
    QString Lower = Rebuilt.toLower();
    // A password, also under a name the parser refuses, is never shown, and the process
    // holding it may not be dumped or looked into.
    const qsizetype Secret = passwordValueStart(Rebuilt);
    if (Secret >= 0 && Secret < Rebuilt.size())
        rtl::SetProcessDumpable(false);
    // Shown as typed, with its own "-" or "/": "/-password=" for "--password=" would
    // name no option anybody wrote.
    QString Shown = Secret >= 0 ? Rebuilt.left(Secret) : Rebuilt;
    Shown[0] = Element[0];
    bool Matched = false;
    for (const TOption& Option : optionTable()) {
        const QLatin1String Name(Option.Name);
        const bool Matches = Option.Kind == TOptionKind::Flag ? Lower == Name : Lower.startsWith(Name);
        if (!Matches)
            continue;
        TOptionContext Context{Options, Parsed, Rebuilt.mid(Name.size()), Shown};
        Option.Apply(Context);
        rtl::WipeText(Context.Value);
        Matched = true;
        break;
    }
    // An option the program does not know may be a misspelt secret of any kind, and
    // its value may follow any character ("/pasword:secret"): only its name is shown,
    // the letters, digits, hyphens and underscores after the "/", with an "=" that
    // follows.
    if (!Matched) {
        qsizetype End = 1;
        while (End < Shown.size() &&
               (Shown[End].isLetterOrNumber() || Shown[End] == QLatin1Char('_') || Shown[End] == QLatin1Char('-')))
            ++End;
        if (End < Shown.size() && Shown[End] == QLatin1Char('='))
            ++End;
        AddBadParam(Parsed.Errors, Shown.left(End));
    }
    // The option may be a password: no copy of it stays behind in memory let go.
    rtl::WipeText(Rebuilt);
    rtl::WipeText(Lower);
}

void checkLists(TParsedCommandLine& Parsed, TCommandLineState& State)
{
    const TRunOptions& O = State.RunOptions;
    if (!O.SQLMacroNames.isEmpty() && countSeparators(O.SQLMacroNames) != countSeparators(O.SQLMacroValues))
        AddBadParam(Parsed.Errors, ViewerText(180));
    if (!O.SQLParamNames.isEmpty()) {
        const int Names = countSeparators(O.SQLParamNames);
        if (countSeparators(O.SQLParamValues) != Names)
            AddBadParam(Parsed.Errors, ViewerText(181));
        else if (O.SQLParamTypes.isEmpty() || countSeparators(O.SQLParamTypes) != Names)
            AddBadParam(Parsed.Errors, ViewerText(182));
    }
    if (!O.VarNames.isEmpty()) {
        if (countSeparators(O.VarNames) != countSeparators(O.VarValues)) {
            AddBadParam(Parsed.Errors, ViewerText(183));
            return;
        }
        auto Variables = std::make_shared<rtl::TStringList>();
        const QStringList Names = O.VarNames.split(CommandLineListSeparator);
        const QStringList Values = O.VarValues.split(CommandLineListSeparator);
        for (int i = 0; i < Names.size(); ++i) {
            const QString Name = Names[i].trimmed();
            if (!IsValidNewVariableName(Name, *Variables))
                AddBadParam(Parsed.Errors, ViewerText(179).replace(QStringLiteral("%s"), Name));
            else
                Variables->Add(Name + QLatin1Char('=') + Values[i]);
        }
        State.RunVariables = Variables;
    }
}

// The options whose value is a path.
bool isPathOption(QStringView Remainder)
{
    for (const char* Name : {"exporttofile=", "printtofile=", "changedb=", "actionfile="})
        if (Remainder.startsWith(QLatin1String(Name), Qt::CaseInsensitive))
            return true;
    return false;
}

// A line that names a path: a part of the report's path, or an option whose value is
// a path.
bool namesPath(const QString& Line)
{
    QStringView Remainder;
    return !optionRemainder(Line, Remainder) || isPathOption(Remainder);
}

// Reads up to Size bytes of a pipe or device opened non-blocking, to its end: the
// bytes read, or -1 with errno set. A named pipe that nobody writes yet is waited for
// until a writer comes and goes, or until a signal asks the run to stop (Interrupted).
qint64 readWaiting(int File, char* Data, size_t Size, bool& Interrupted)
{
    qint64 Got = 0;
    while (size_t(Got) < Size) {
        if (!rtl::WaitReady(File)) {
            Interrupted = true;
            return Got;
        }
        const ssize_t N = ::read(File, Data + Got, Size - size_t(Got));
        if (N < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (N < 0)
            return -1;
        if (N == 0)
            break;
        Got += N;
    }
    return Got;
}

// The whole of an action file, up to one byte past the largest one taken. A pipe has
// no size (`/actionfile=<(printf ...)` keeps a password off the disk): every file is
// read to its end. It is opened without waiting: the open of a named pipe that nobody
// writes yet would wait for a writer, and the system restarts it after a signal's
// handler; the program's own wait is one a signal ends.
QByteArray readActionFile(const QString& FileName)
{
    const rtl::TDescriptor File(
        ::open(rtl::EncodeFileName(FileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat Info {};
    int Error = File ? 0 : errno;
    if (File && ::fstat(File.Get(), &Info) != 0)
        Error = errno;
    else if (File && S_ISDIR(Info.st_mode))
        Error = EISDIR;
    if (Error != 0)
        throw rtl::EFOpenError(rtl::Format(QString::fromLatin1(rtl::msg::FOpenError),
                                           {rtl::ShownNameAsGiven(FileName), rtl::FileErrorReason(Error)}));
    const bool Regular = S_ISREG(Info.st_mode);
    const qsizetype Cap = MaxActionFileSize + 1;
    QByteArray Bytes(Regular ? std::min<qsizetype>(Info.st_size + 1, Cap) : 64 * 1024, Qt::Uninitialized);
    qsizetype Used = 0;
    for (;;) {
        bool Interrupted = false;
        const size_t Room = size_t(Bytes.size() - Used);
        const qint64 Got = Regular ? rtl::ReadAllFrom(File.Get(), Bytes.data() + Used, Room)
                                   : readWaiting(File.Get(), Bytes.data() + Used, Room, Interrupted);
        if (Got < 0 || Interrupted) {
            rtl::WipeBytes(Bytes);
            if (Interrupted)
                throw rtl::EInterrupted(rtl::InterruptMessage(rtl::InterruptSignal()));
            throw rtl::EReadError(QString::fromLatin1(rtl::msg::ReadError));
        }
        Used += qsizetype(Got);
        if (Used < Bytes.size() || Bytes.size() == Cap)
            break;
        // Grown by a copy: the bytes left behind are cleared, as the file may hold passwords.
        QByteArray Larger(std::min(2 * Bytes.size(), Cap), Qt::Uninitialized);
        std::memcpy(Larger.data(), Bytes.constData(), size_t(Used));
        rtl::WipeBytes(Bytes);
        Bytes = std::move(Larger);
    }
    // An action file lists arguments; anything near this size is no action file.
    if (Used > MaxActionFileSize) {
        rtl::WipeBytes(Bytes);
        throw rtl::EReadError(rtl::Format(ViewerText(40832), {QLatin1Char('"') + rtl::ShownNameAsGiven(FileName) +
                                                                  QLatin1Char('"'),
                                                              QString::number(MaxActionFileSize)}));
    }
    Bytes.truncate(Used);
    return Bytes;
}

// Splits Text at CR LF, CR and LF; the text after the last line break is no line of
// its own.
template <typename Text>
QList<Text> splitLines(const Text& Whole)
{
    QList<Text> Split;
    qsizetype Start = 0;
    for (qsizetype At = 0; At < Whole.size(); ++At) {
        if (Whole[At] != u'\r' && Whole[At] != u'\n')
            continue;
        Split << Whole.mid(Start, At - Start);
        if (Whole[At] == u'\r' && At + 1 < Whole.size() && Whole[At + 1] == u'\n')
            ++At;
        Start = At + 1;
    }
    if (Start < Whole.size())
        Split << Whole.mid(Start);
    return Split;
}

// The lines of an action file, untrimmed. A file marked as UTF-16 is text throughout.
// In any other, a path is the bytes the file holds, as a path on the command line is,
// whatever the code page makes of them (rtl::DecodeFileName): a name decoded would
// open or write another file. The other lines (option values, passwords) are read as
// the platform reads a text file: the mark decides, else valid UTF-8, else the system
// code page (an action file written by an older editor).
QStringList actionFileLines(const QByteArray& Bytes, const QString& FileName)
{
    const auto notText = [&FileName] {
        return rtl::EReadError(rtl::Format(ViewerText(40850), {rtl::ShownNameAsGiven(FileName)}));
    };
    rtl::TTextEncoding Encoding = rtl::TTextEncoding::Ansi;
    int MarkLength = 0;
    const bool Marked = rtl::DetectBom(Bytes, Encoding, MarkLength);
    // A view: the file may hold passwords, of which no copy is made that is not cleared.
    const QByteArray Unmarked = QByteArray::fromRawData(Bytes.constData() + MarkLength, Bytes.size() - MarkLength);
    if (Marked && Encoding != rtl::TTextEncoding::Utf8) {
        QString Content = rtl::Decode(Unmarked, Encoding);
        // No text file holds a NUL character; whatever this file is, it is not echoed.
        const bool Text = !Content.contains(QChar(0));
        QStringList Split = Text ? splitLines(Content) : QStringList();
        rtl::WipeText(Content);
        if (!Text)
            throw notText();
        return Split;
    }
    if (Bytes.contains('\0'))
        throw notText();
    if (!Marked)
        Encoding = rtl::IsValidUtf8(Bytes) ? rtl::TTextEncoding::Utf8 : rtl::TTextEncoding::Ansi;
    QList<QByteArray> Raw = splitLines(Unmarked);
    QStringList Split;
    for (QByteArray& Line : Raw) {
        QString Name = rtl::DecodeFileName(Line);
        // The line as it is taken, trimmed: indentation changes nothing of what it is.
        QString Argument = Name.trimmed();
        if (namesPath(Argument)) {
            Split << Name;
        } else {
            Split << rtl::Decode(Line, Encoding);
            rtl::WipeText(Name);
        }
        rtl::WipeText(Argument);
        rtl::WipeBytes(Line);
    }
    return Split;
}

// The text a line is told from the others by, letter case ignored. Lowered a character
// at a time: the bytes of a path that are no UTF-8 (lone surrogates,
// rtl::DecodeFileName) stay as they are, where the text's own lowering makes them all
// one, and two names that differ only there one line.
QString caseKey(const QString& Line)
{
    QString Key = Line;
    for (QChar& C : Key)
        if (!C.isSurrogate())
            C = C.toLower();
    return Key;
}

} // namespace

bool IsCommandLineOption(const QString& Text)
{
    if (Text.size() < 2)
        return false;
    if (Text[0] == QLatin1Char('-'))
        return true;
    if (Text[0] != QLatin1Char('/'))
        return false;
    const qsizetype Equals = Text.indexOf(QLatin1Char('='));
    const QString Head = Equals < 0 ? Text : Text.left(Equals);
    return !Head.mid(1).contains(QLatin1Char('/'));
}

bool StartsMinimized(const QStringList& ProgramArguments)
{
    if (ProgramArguments.size() <= 1)
        return false;
    for (const QString& Argument : ProgramArguments)
        if ((Argument.startsWith(QLatin1Char('-')) || Argument.startsWith(QLatin1Char('/'))) &&
            Argument.mid(1).compare(QLatin1String("minimize"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString CommandLineOptionValue(const QStringList& Arguments, const QString& Name, bool Last)
{
    QString Value;
    QStringView Remainder;
    for (const QString& Argument : Arguments)
        if (optionRemainder(Argument, Remainder) && Remainder.startsWith(Name, Qt::CaseInsensitive)) {
            Value = Remainder.mid(Name.size()).toString();
            if (!Last)
                break;
        }
    return Value;
}

void LoadActionFileLines(const QString& FileName, QStringList& Lines)
{
    Lines.clear();
    QByteArray Bytes = readActionFile(FileName);
    QStringList Split = actionFileLines(Bytes, FileName);
    // The file may hold passwords: the buffers it passed through are cleared.
    rtl::WipeBytes(Bytes);
    QSet<QString> Kept;
    for (const QString& Raw : Split) {
        QString Line = Raw.trimmed();
        QString Lower = caseKey(Line);
        if (!Line.startsWith(QLatin1Char(';')) && !Kept.contains(Lower)) {
            Kept.insert(Lower);
            Lines << Line;
        }
        rtl::WipeText(Lower);
        rtl::WipeText(Line);
    }
    rtl::WipeTexts(Split);
    QStringList Seen = Kept.values();
    Kept.clear();
    rtl::WipeTexts(Seen);
}

TCollectedParams GetCommandLineParams(const QStringList& ProgramArguments)
{
    TCollectedParams Result;
    const QLatin1String Key("actionfile=");
    auto isActionFile = [&](const QString& Argument) {
        QStringView Remainder;
        return optionRemainder(Argument, Remainder) && Remainder.startsWith(Key, Qt::CaseInsensitive);
    };
    const auto First = std::find_if(ProgramArguments.begin(), ProgramArguments.end(), isActionFile);
    if (First != ProgramArguments.end()) {
        Result.ActionFile = First->mid(1 + Key.size()).trimmed();
        // Any file but a folder: a named pipe may hand the lines over.
        const rtl::TFileKind Kind = rtl::FileKindOf(Result.ActionFile);
        if (Kind == rtl::TFileKind::None || Kind == rtl::TFileKind::Folder) {
            Result.Err = true;
            // Quoted, as every other name a message shows.
            Result.ErrMsg = Kind == rtl::TFileKind::Folder
                                ? ViewerTextNaming(40807, Result.ActionFile)
                                : ViewerText(93).replace(QStringLiteral("%s"),
                                                         QLatin1Char('"') + rtl::ShownNameAsGiven(Result.ActionFile) +
                                                             QLatin1Char('"'));
            if (const QString Note = RemovedFolderNoteText(Result.ActionFile); !Note.isEmpty())
                Result.ErrMsg += QLatin1Char(' ') + Note;
            return Result;
        }
        try {
            LoadActionFileLines(Result.ActionFile, Result.ParamList);
        } catch (const rtl::EInterrupted&) {
            // A signal ended the wait for a pipe's writer: the run stops, as it would
            // anywhere else.
            throw;
        } catch (const rtl::Exception& E) {
            Result.Err = true;
            Result.ErrMsg = E.Message();
            return Result;
        }
    }
    for (const QString& Argument : ProgramArguments)
        if (!isActionFile(Argument))
            Result.ParamList << Argument;
    return Result;
}

void AddBadParam(TParamErrors& Errors, const QString& Text)
{
    Errors.Err = true;
    if (!Errors.Details.isEmpty())
        Errors.Details += QStringLiteral("\r\n");
    Errors.Details += QLatin1Char('"') + Text + QLatin1Char('"');
}

TParsedCommandLine ParseCommandLine(const QStringList& ParamList, TCommandLineState& State)
{
    TParsedCommandLine Parsed;
    ResetExportRunOptions(State.RunOptions);
    QStringList PathParts;
    for (const QString& Element : ParamList) {
        if (IsCommandLineOption(Element))
            parseOption(Element, Parsed, State.RunOptions);
        else
            PathParts << Element;
    }
    Parsed.ReportPath = PathParts.join(QLatin1Char(' '));
    if (!Parsed.Errors.Err)
        checkLists(Parsed, State);
    if (!Parsed.Errors.Err && !State.RunOptions.SQLParamNames.isEmpty())
        State.RunSQLParams = ParseSQLParamLists(State.RunOptions.SQLParamNames, State.RunOptions.SQLParamValues,
                                                State.RunOptions.SQLParamTypes, CommandLineListSeparator);
    return Parsed;
}

QString ExportKindOf(const QString& FormatWord, const QString& FileName)
{
    static const std::pair<const char*, const char*> Words[] = {
        {"HTM", "HTML"},  {"HTML", "HTML"},   {"XLSX", "XLSX"}, {"PDF", "PDF"},     {"XLS", "XLS"},
        {"EXCEL", "XLS"}, {"SRQ", "SRQ"},     {"STATIC", "SRQ"}, {"BMP", "BMP"},    {"BITMAP", "BMP"},
        {"JPG", "JPEG"},  {"JPEG", "JPEG"},   {"PNG", "PNG"},   {"GIF", "GIF"},     {"EMF", "EMF"},
        {"METAFILE", "EMF"}, {"TXT", "TEXT"}, {"TEXT", "TEXT"}};
    for (const auto& [Word, Kind] : Words)
        if (FormatWord == QLatin1String(Word))
            return QLatin1String(Kind);
    static const std::pair<const char*, const char*> Extensions[] = {
        {"htm", "HTML"}, {"html", "HTML"}, {"xls", "XLS"},  {"xlsx", "XLSX"}, {"pdf", "PDF"},
        {"srq", "SRQ"},  {"bmp", "BMP"},   {"dib", "BMP"},  {"jpg", "JPEG"},  {"jpeg", "JPEG"},
        {"png", "PNG"},  {"gif", "GIF"},   {"emf", "EMF"},  {"wmf", "EMF"}};
    const QString Extension = QFileInfo(FileName).suffix().toLower();
    for (const auto& [Ext, Kind] : Extensions)
        if (Extension == QLatin1String(Ext))
            return QLatin1String(Kind);
    return QStringLiteral("TEXT");
}

namespace {

// The value of a password option's argument, else none. Plain bytes: no copy of the
// value is made.
char* passwordValue(char* Argument)
{
    const qsizetype Start = passwordValueStart(std::string_view(Argument));
    return Start < 0 ? nullptr : Argument + Start;
}

} // namespace

void HidePasswordArguments(int argc, char** argv)
{
    if (argc < 2)
        return;
    // The arguments lie one after another, each ended by a NUL: what a value leaves
    // free the later arguments move into, so the area keeps its size but shows neither
    // the value nor its length. Arguments laid out otherwise only lose their values'
    // bytes.
    bool Adjacent = true;
    for (int i = 1; i < argc; ++i)
        Adjacent = Adjacent && argv[i] == argv[i - 1] + std::strlen(argv[i - 1]) + 1;
    char* const End = argv[argc - 1] + std::strlen(argv[argc - 1]) + 1;
    for (int i = 1; i < argc; ++i) {
        char* Value = passwordValue(argv[i]);
        const size_t Length = Value ? std::strlen(Value) : 0;
        if (Length == 0)
            continue;
        if (!Adjacent) {
            explicit_bzero(Value, Length);
            continue;
        }
        std::memmove(Value, Value + Length, size_t(End - (Value + Length)));
        explicit_bzero(End - Length, Length);
        for (int j = i + 1; j < argc; ++j)
            argv[j] -= Length;
    }
}

QStringList TakeProgramArguments(int argc, char** argv)
{
    bool Secret = false;
    QStringList Arguments;
    for (int i = 1; i < argc; ++i) {
        const char* Value = passwordValue(argv[i]);
        Secret = Secret || (Value && *Value);
        // A path is the bytes given: those that are no UTF-8 are kept (rtl::DecodeFileName).
        // The bytes are read where they are, decoded straight into the text kept: a copy
        // let go would hold a password.
        Arguments << rtl::DecodeFileName(QByteArray::fromRawData(argv[i], qsizetype(qstrlen(argv[i]))));
    }
    HidePasswordArguments(argc, argv);
    // Hidden first: a process that others see undumpable shows no password any more.
    if (Secret)
        rtl::SetProcessDumpable(false);
    return Arguments;
}

void ForgetCommandLinePasswords(TCommandLineState& State, QStringList& Arguments)
{
    // Every copy of these texts the run kept (connection definitions, the list of
    // connections, login parameters) shares their characters: all are cleared at once.
    for (QString* Secret : {&State.RunOptions.Password, &State.RunOptions.StaticPassword}) {
        rtl::WipeSharedText(*Secret);
        rtl::WipeText(*Secret);
    }
    for (QStringList* List : {&State.ProgramArguments, &Arguments}) {
        for (const QString& Argument : std::as_const(*List))
            if (Argument.contains(QLatin1String("password"), Qt::CaseInsensitive))
                rtl::WipeSharedText(Argument);
        rtl::WipeTexts(*List);
    }
}

QString ParamErrorMessage(const QString& Details)
{
    QString Message = ViewerText(26);
    if (!Details.isEmpty())
        Message += QStringLiteral("\r\n\r\n") + Details;
    return Message;
}
