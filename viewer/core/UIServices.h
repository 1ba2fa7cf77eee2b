#pragma once
// The services every window of the viewer relies on, without windows: the translator,
// the message dialog's contract, the busy indication, the cleaning of driver error texts
// and two date routines. The program with windows installs the real message dialog;
// without a person to ask (unattended mode, or no dialog installed) the message goes to
// standard error and the answer is the one Esc would give.

#include "platform/rtl/rtlDateTime.h"

#include <QString>
#include <functional>
#include <memory>

class TLanguageCatalogue;

// Modal results, as the dialogs return them.
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

// Screen cursors the busy indication sets.
enum TCursor { crDefault = 0, crHourGlass = -11 };

// The loaded language module's texts; none means English. Setting one frees the
// previous one.
const TLanguageCatalogue* LanguageModule();
void SetLanguageModule(std::unique_ptr<TLanguageCatalogue> Module);
// The catalogue context of the viewer's texts, whose source texts are the decimal ids.
inline constexpr char TextCatalogueContext[] = "tlyview";
// The text with that id from the language module, else Default (also for an empty
// text); cut to 1023 characters.
QString TranslateText(int Id, const QString& Default);

// The message dialog's buttons (an unknown number shows "OK") and icons (an unknown
// number shows none), by the dialog's own numbers.
enum TPromptButtons : int { pbOK = 0, pbOKCancel = 1, pbYesNoCancel = 3, pbYesNo = 4 };
enum TPromptIcon : int { piNone = 0, piError = 16, piQuestion = 32, piWarning = 48, piInformation = 64 };
// Buttons and Icon take those values.
using TPromptDlgHandler =
    std::function<int(const QString& Msg, int Buttons, int Icon, int CheckID, const QString& HelpTopic)>;
void SetPromptDlgHandler(TPromptDlgHandler Handler);
int ShowPromptDlg(const QString& Msg, int Buttons, int Icon, int CheckID = 0, const QString& HelpTopic = QString());
// A remark that leaves the run as it ends (an export's characters written as "?"): on
// standard error, as every run says it, and where a person looks at the window in the
// message dialog too, with the warning icon.
void ShowRemark(const QString& Msg);
// While a command line runs in the window, the error messages its dialogs show go to
// standard error too, once answered: the status it ends with has its message there,
// whoever reads the dialog. A dialog a signal closed is not said: the run says the
// signal alone.
class TErrorsToStandardError {
public:
    explicit TErrorsToStandardError(bool Active);
    ~TErrorsToStandardError();
    TErrorsToStandardError(const TErrorsToStandardError&) = delete;
    TErrorsToStandardError& operator=(const TErrorsToStandardError&) = delete;

private:
    bool active_;
};
// What Esc gives for the buttons.
int PromptEscapeResult(int Buttons);

// No dialog waits for a person: on when the program runs on the offscreen platform.
bool UnattendedMode();
void SetUnattendedMode(bool Value);
// One line to standard error, in the locale's encoding, flushed at once; its control
// characters escaped (rtl::EscapeControlCharacters), line breaks kept, each CR LF
// written as LF.
void WriteStandardError(const QString& Line);
// A prompt that needed a person while unattended: writes "<caption>: <what is asked>" to
// standard error and counts it in the command-line state of the host a run installed
// (TReportHostScope); the caller answers Cancel.
void AnswerUnattended(const QString& Caption, const QString& WhatIsAsked);

// Hourglass while the work runs; EndBusyProgress runs also when the work fails.
void BeginBusyProgress();
void SetBusyProgress(int Done, int Total);
void EndBusyProgress(TCursor Cursor);

// Removes the first "[FireDac]", then the first "[Phys]", then the first "[Stan]",
// compared without regard to case.
QString StripDriverTags(const QString& Text);
// What the application's error handler shows for an error's message: trimmed, without
// the driver tags, else "An unknown error occurred.".
QString ApplicationErrorText(const QString& Message);

int DaysInMonthOf(int Month, int Year);
// Kind 1: last day of this month; 2: first day of the previous month; 3: its last day;
// any other: first day of this month. Today defaults to the current date.
rtl::TDateTime GetMonthBoundaryDate(int Kind);
rtl::TDateTime GetMonthBoundaryDate(int Kind, rtl::TDateTime Today);
