#include "viewer/core/HelpServices.h"

namespace {

THelpTopicHandler& topicHandler()
{
    static THelpTopicHandler Handler;
    return Handler;
}

bool Online = true;

QString& helpFile()
{
    static QString Path;
    return Path;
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
}

bool OnlineHelpFlag()
{
    return Online;
}

void SetOnlineHelpFlag(bool Value)
{
    Online = Value;
}

QString ApplicationHelpFile()
{
    return helpFile();
}

void SetApplicationHelpFile(const QString& Path)
{
    helpFile() = Path;
}
