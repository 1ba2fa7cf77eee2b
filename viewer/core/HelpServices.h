#pragma once
// The help the windows ask for: a topic ("topic|anchor") shown from the language's help
// file or from the online documentation on the product's web site, opened with the
// desktop's handlers; the choice between the two, which the preferences change and
// the main window's questions may switch; and how current the local help file is, as
// the help information file on the web site tells.

#include "platform/rtl/rtlDateTime.h"

#include <QString>
#include <functional>
#include <optional>

// The application's help handler: asked with the topic before each topic is shown, so
// that it may switch to online help (the main window asks when the local file is
// missing or outdated).
using THelpTopicHandler = std::function<void(const QString& Topic)>;
void SetHelpTopicHandler(THelpTopicHandler Handler);
// Shows a topic, "topic" or "topic|anchor", or the contents for an empty one: online
// its page (the anchor dropped), else the local help file itself, since the desktop's
// viewer of it cannot be sent to a topic. A local file that does not exist shows nothing.
void ShowHelpTopic(const QString& Topic);

// Help comes from the online documentation instead of the local help file.
bool OnlineHelpFlag();
void SetOnlineHelpFlag(bool Value);

// The help file of the interface language (LanguageModules' HelpFileForLanguage).
QString ApplicationHelpFile();
void SetApplicationHelpFile(const QString& Path);

// The online documentation of the interface language: the product's web site and
// "/ua/documentation/tallyra-viewer" for Ukrainian, "/documentation/tallyra-viewer" else.
QString OnlineHelpURL(int Language);

// What a topic asks for: the page's address when online, else the help file, with the
// topic and its anchor as the topic named them.
struct THelpRequest {
    QString Url;
    QString HelpFile;
    QString Topic;
    QString Anchor;
};
THelpRequest HelpRequest(const QString& Topic, bool Online, int Language, const QString& HelpFile);

// The date the help information file gives: a local help file written before it is
// outdated. 0 until a download succeeded.
rtl::TDateTime HelpFilesActualityDate();
void SetHelpFilesActualityDate(rtl::TDateTime Value);
// The day the outdated help file was last reported in this run; 0 when never.
rtl::TDateTime LastHelpWarningDate();
void SetLastHelpWarningDate(rtl::TDateTime Value);

// The main window's help handler: unless online help is preferred, and while the
// window shows, a missing help file brings the question whether to use online help
// every time, an outdated one at most every ten days; Yes switches to online help for
// good (the OnlineHelp setting too).
void AskForOnlineHelp(bool WindowShowing);

// Where the help information file lies: "/files/tly.ini" on the product's web site.
QString HelpInfoUrl();
// The date of the help information file's text (name=value lines): the value of
// ViewerHelpFilesActualityDate, trimmed, read as yyyy-mm-dd; none when the value is
// missing, holds no "-" or is no date.
std::optional<rtl::TDateTime> ParseHelpInfo(const QString& Text);
// What the download hands over: a successful answer of an ".ini" address sets
// HelpFilesActualityDate when it holds a date; anything else changes nothing.
void HelpInfoDownloaded(const QString& Url, const QString& Content, bool Success, const QString& ErrorMessage);
