#include "viewer/core/HelpServices.h"

#include "viewer/core/LanguageModules.h"
#include "viewer/core/UIServices.h"
#include "viewer/core/ViewerSettings.h"
#include "xrcommon/myutils.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {

// Process-wide: help is an installed service that every dialog asks for, with no host in
// reach; its choice, the help file and the dates are the program's, not one run's.
THelpTopicHandler& topicHandler()
{
    static THelpTopicHandler Handler;
    return Handler;
}

bool OnlineHelp = true;
rtl::TDateTime ActualityDate = 0;
rtl::TDateTime LastWarningDate = 0;

QString& helpFile()
{
    static QString Path;
    return Path;
}

// The outdated file is reported at most once in this many days.
constexpr double DaysBetweenWarnings = 10;

// The question's text: the file's state, the two ways out, and the question.
QString helpQuestion(int StateId, const QString& File)
{
    const QString Break = QStringLiteral("\r\n\r\n");
    return ViewerText(StateId).replace(QStringLiteral("%s"), File) + Break + ViewerText(196) + Break + ViewerText(197);
}

} // namespace

void SetHelpTopicHandler(THelpTopicHandler Handler)
{
    topicHandler() = std::move(Handler);
}

void ShowHelpTopic(const QString& Topic)
{
    if (topicHandler())
        topicHandler()(Topic);
    const THelpRequest Request = HelpRequest(Topic, OnlineHelpFlag(), ViewerSettings().Language, ApplicationHelpFile());
    if (!Request.Url.isEmpty())
        QDesktopServices::openUrl(QUrl(Request.Url));
    else if (QFileInfo(Request.HelpFile).isFile())
        QDesktopServices::openUrl(QUrl::fromLocalFile(Request.HelpFile));
}

bool OnlineHelpFlag()
{
    return OnlineHelp;
}

void SetOnlineHelpFlag(bool Value)
{
    OnlineHelp = Value;
}

QString ApplicationHelpFile()
{
    return helpFile();
}

void SetApplicationHelpFile(const QString& Path)
{
    helpFile() = Path;
}

QString OnlineHelpURL(int Language)
{
    return QStringLiteral("https://") + ProductWebSite +
           (Language == 1 ? QStringLiteral("/ua/documentation/tallyra-viewer")
                          : QStringLiteral("/documentation/tallyra-viewer"));
}

THelpRequest HelpRequest(const QString& Topic, bool Online, int Language, const QString& HelpFile)
{
    THelpRequest Request;
    const qsizetype Bar = Topic.indexOf(QLatin1Char('|'));
    Request.Topic = Bar < 0 ? Topic : Topic.left(Bar);
    Request.Anchor = Bar < 0 ? QString() : Topic.mid(Bar + 1);
    if (Online) {
        Request.Url = OnlineHelpURL(Language) +
                      (Request.Topic.isEmpty() ? QStringLiteral("/contents.htm")
                                               : QLatin1Char('/') + Request.Topic + QStringLiteral(".htm"));
    } else {
        Request.HelpFile = HelpFile;
    }
    return Request;
}

rtl::TDateTime HelpFilesActualityDate()
{
    return ActualityDate;
}

void SetHelpFilesActualityDate(rtl::TDateTime Value)
{
    ActualityDate = Value;
}

rtl::TDateTime LastHelpWarningDate()
{
    return LastWarningDate;
}

void SetLastHelpWarningDate(rtl::TDateTime Value)
{
    LastWarningDate = Value;
}

void AskForOnlineHelp(bool WindowShowing)
{
    TViewerSettings& Settings = ViewerSettings();
    // Nothing to ask when the help comes from the web site anyway (the preferences' help
    // button shows it from where their box says).
    if (Settings.OnlineHelp || OnlineHelpFlag() || !WindowShowing)
        return;
    const QString File = ApplicationHelpFile();
    const bool Exists = QFileInfo(File).isFile();
    const rtl::TDateTime Today = rtl::Date();
    int Question = 0;
    if (!Exists) {
        Question = 194;
    } else if (GetFileWriteTime(File) < HelpFilesActualityDate() && Today - LastHelpWarningDate() > DaysBetweenWarnings) {
        SetLastHelpWarningDate(Today);
        Question = 195;
    }
    if (Question && ShowPromptDlg(helpQuestion(Question, File), pbYesNo, piQuestion) == mrYes) {
        Settings.OnlineHelp = true;
        SetOnlineHelpFlag(true);
    }
}

QString HelpInfoUrl()
{
    return QStringLiteral("https://") + ProductWebSite + QStringLiteral("/files/tly.ini");
}

std::optional<rtl::TDateTime> ParseHelpInfo(const QString& Text)
{
    // name=value lines; the name is compared without regard to case and the first
    // line that names it counts.
    const QString Name = QStringLiteral("ViewerHelpFilesActualityDate");
    QString Value;
    bool Found = false;
    for (QString Line : Text.split(QLatin1Char('\n'))) {
        if (Line.endsWith(QLatin1Char('\r')))
            Line.chop(1);
        const qsizetype Equals = Line.indexOf(QLatin1Char('='));
        if (Equals > 0 && Line.left(Equals).compare(Name, Qt::CaseInsensitive) == 0) {
            Value = Line.mid(Equals + 1).trimmed();
            Found = true;
            break;
        }
    }
    if (!Found || Value.isEmpty() || !Value.contains(QLatin1Char('-')))
        return std::nullopt;
    rtl::TFormatSettings Format;
    Format.ShortDateFormat = QStringLiteral("yyyy-mm-dd");
    Format.DateSeparator = QLatin1Char('-');
    rtl::TDateTime Date = 0;
    if (!rtl::TryStrToDate(Value, Date, Format))
        return std::nullopt;
    return Date;
}

void HelpInfoDownloaded(const QString& Url, const QString& Content, bool Success, const QString&)
{
    if (!Success || Content.isEmpty() || !Url.toLower().contains(QLatin1String(".ini")))
        return;
    if (const std::optional<rtl::TDateTime> Date = ParseHelpInfo(Content))
        SetHelpFilesActualityDate(*Date);
}
