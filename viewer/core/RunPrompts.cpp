#include "viewer/core/RunPrompts.h"

#include "viewer/core/LanguageModules.h"
#include "viewer/core/UIServices.h"

namespace {

QString text(int Id)
{
    return TranslateText(Id, ViewerTextDefault(Id));
}

IRunPrompts* Installed = nullptr;

} // namespace

bool TUnattendedPrompts::EnterValue(const QString& Caption, const QString& Prompt, QString&)
{
    AnswerUnattended(Caption, Prompt);
    return false;
}

bool TUnattendedPrompts::Login(const QString& LastError, const QString& DBName, QString&, QString&)
{
    // The line names the database and the server's reason, never a user's password.
    const QString Error = StripDriverTags(LastError).simplified();
    AnswerUnattended(text(20001), Error.isEmpty() ? DBName : DBName + QStringLiteral(": ") + Error);
    return false;
}

bool TUnattendedPrompts::ChooseDriver(const QStringList&, int, QString&)
{
    AnswerUnattended(text(20602), text(20603));
    return false;
}

bool TUnattendedPrompts::EditConnectionString(const QString& LastError, QString&)
{
    if (LastError.isEmpty())
        AnswerUnattended(text(4007), text(20008));
    else
        AnswerUnattended(text(20089), text(119) + QLatin1Char(' ') + StripDriverTags(LastError).simplified());
    return false;
}

bool TUnattendedPrompts::CheckStaticPassword(const QString& ReportPath, const QString&)
{
    AnswerUnattended(text(20007), ReportPath);
    return false;
}

bool TUnattendedPrompts::EditSQLParam(TDBDrv, TxrSQLParam& Param)
{
    AnswerUnattended(text(20282), Param.PromptText.isEmpty() ? Param.Name : Param.Name + QStringLiteral(": ") + Param.PromptText);
    return false;
}

IRunPrompts& RunPrompts()
{
    static TUnattendedPrompts Unattended;
    if (!Installed || UnattendedMode())
        return Unattended;
    return *Installed;
}

void SetRunPrompts(IRunPrompts* Prompts)
{
    Installed = Prompts;
}
