#include "viewer/core/UIServices.h"

#include "platform/rtl/rtlInterrupt.h"
#include "platform/rtl/rtlStrUtils.h"
#include "viewer/core/LanguageCatalogue.h"
#include "viewer/core/LanguageModules.h"
#include "viewer/core/RepProcs.h"
#include "viewer/core/ReportHost.h"
#include "viewer/core/ReportRunState.h"

#include <QCursor>
#include <QGuiApplication>
#include <cstdio>

namespace {

// Process-wide: loaded at start-up before any host, and every text is looked up in it.
std::unique_ptr<TLanguageCatalogue>& languageModule()
{
    static std::unique_ptr<TLanguageCatalogue> Module;
    return Module;
}

// Process-wide: an installed service, the message dialog of the program with windows.
TPromptDlgHandler& promptHandler()
{
    static TPromptDlgHandler Handler;
    return Handler;
}

// Process-wide: decided once from the platform before any host exists.
bool Unattended = false;

// Process-wide: the command lines running in the window now (one at a time).
int ErrorsToStandardError = 0;

} // namespace

void WriteStandardError(const QString& Line)
{
    // A message keeps the dialog's CR LF between its lines; on standard error its lines
    // end in LF, as every other program's here do.
    QString Text = Line;
    Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The line may carry text from outside: no control sequence of it reaches the
    // terminal.
    const QByteArray Bytes = rtl::EscapeControlCharacters(Text).toLocal8Bit() + '\n';
    std::fwrite(Bytes.constData(), 1, size_t(Bytes.size()), stderr);
    std::fflush(stderr);
}

const TLanguageCatalogue* LanguageModule()
{
    return languageModule().get();
}

void SetLanguageModule(std::unique_ptr<TLanguageCatalogue> Module)
{
    languageModule() = std::move(Module);
}

QString TranslateText(int Id, const QString& Default)
{
    const TLanguageCatalogue* Module = LanguageModule();
    if (!Module)
        return Default;
    const QString Text = Module->Translate(TextCatalogueContext, QByteArray::number(Id));
    // A module text is at most 1023 characters, as the modules' string tables hold them.
    return Text.isEmpty() ? Default : Text.left(1023);
}

void SetPromptDlgHandler(TPromptDlgHandler Handler)
{
    promptHandler() = std::move(Handler);
}

int PromptEscapeResult(int Buttons)
{
    switch (Buttons) {
    case pbOKCancel:
    case pbYesNoCancel:
        return mrCancel;
    case pbYesNo:
        return mrNo;
    default:
        return mrOk;
    }
}

int ShowPromptDlg(const QString& Msg, int Buttons, int Icon, int CheckID, const QString& HelpTopic)
{
    if (Unattended || !promptHandler()) {
        WriteStandardError(Msg);
        return PromptEscapeResult(Buttons);
    }
    const int Answer = promptHandler()(Msg, Buttons, Icon, CheckID, HelpTopic);
    // Said once the dialog is answered: a signal that closed it stopped the run, which
    // then says that alone.
    if (Icon == piError && ErrorsToStandardError > 0 && !rtl::InterruptRequested())
        WriteStandardError(Msg);
    return Answer;
}

void ShowRemark(const QString& Msg)
{
    WriteStandardError(Msg);
    if (!Unattended && promptHandler())
        promptHandler()(Msg, pbOK, piWarning, 0, QString());
}

TErrorsToStandardError::TErrorsToStandardError(bool Active) : active_(Active)
{
    if (active_)
        ++ErrorsToStandardError;
}

TErrorsToStandardError::~TErrorsToStandardError()
{
    if (active_)
        --ErrorsToStandardError;
}

bool UnattendedMode()
{
    return Unattended;
}

void SetUnattendedMode(bool Value)
{
    Unattended = Value;
}

void AnswerUnattended(const QString& Caption, const QString& WhatIsAsked)
{
    // The prompts reach it from the connection layer's and the dataset's callbacks,
    // which carry no context: the count goes to the run through the host.
    if (IReportHost* Host = TReportHostScope::Current())
        ++Host->RunState().CommandLine.UnattendedPrompts;
    WriteStandardError(Caption + QStringLiteral(": ") + WhatIsAsked);
}

// The screen cursor is one override cursor of the application; this desktop has no
// taskbar progress, so only the cursor changes.
namespace {

void setScreenCursor(TCursor Cursor)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    if (Cursor == crDefault) {
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    } else if (QGuiApplication::overrideCursor()) {
        QGuiApplication::changeOverrideCursor(QCursor(Qt::WaitCursor));
    } else {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
}

} // namespace

void BeginBusyProgress()
{
    setScreenCursor(crHourGlass);
}

void SetBusyProgress(int, int) {}

void EndBusyProgress(TCursor Cursor)
{
    setScreenCursor(Cursor);
}

QString StripDriverTags(const QString& Text)
{
    QString Result = Text;
    for (const QString& Tag : {QStringLiteral("[FireDac]"), QStringLiteral("[Phys]"), QStringLiteral("[Stan]")}) {
        const qsizetype At = Result.indexOf(Tag, 0, Qt::CaseInsensitive);
        if (At >= 0)
            Result.remove(At, Tag.size());
    }
    return Result;
}

QString ApplicationErrorText(const QString& Message)
{
    // The tags stand where the trimming would leave blanks around nothing.
    const QString Text = StripDriverTags(Message.trimmed()).trimmed();
    return Text.isEmpty() ? ViewerText(149) : Text;
}

int DaysInMonthOf(int Month, int Year)
{
    switch (Month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
        return 31;
    case 4: case 6: case 9: case 11:
        return 30;
    default:
        return rtl::IsLeapYear(Year) ? 29 : 28;
    }
}

rtl::TDateTime GetMonthBoundaryDate(int Kind)
{
    return GetMonthBoundaryDate(Kind, rtl::Date());
}

rtl::TDateTime GetMonthBoundaryDate(int Kind, rtl::TDateTime Today)
{
    int Year = 0;
    int Month = 0;
    int Day = 0;
    rtl::DecodeDate(Today, Year, Month, Day);
    if (Kind == 2 || Kind == 3) {
        if (--Month == 0) {
            Month = 12;
            --Year;
        }
    }
    const bool LastDay = Kind == 1 || Kind == 3;
    return rtl::EncodeDate(Year, Month, LastDay ? DaysInMonthOf(Month, Year) : 1);
}
