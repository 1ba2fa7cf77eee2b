#include "viewer/core/RunPrompts.h"

#include "platform/rtl/rtlFileNames.h"
#include "platform/rtl/rtlStrUtils.h"
#include "viewer/core/LanguageModules.h"
#include "viewer/core/UIServices.h"

namespace {

// Process-wide: an installed service that the connection layer's and the dataset's
// callbacks reach without a context.
IRunPrompts* Installed = nullptr;

} // namespace

bool TUnattendedPrompts::EnterValue(const QString& Caption, const QString& Prompt, QString&)
{
    // Said, but not counted as a cancelled question: the macro's token stays in the SQL
    // and the query's outcome is the run's.
    WriteStandardError(Caption + QStringLiteral(": ") + Prompt);
    return false;
}

bool TUnattendedPrompts::Login(const QString& LastError, const QString& DBName, QString&, QString&)
{
    // The line names the database and the server's reason, never a user's password.
    const QString Error = StripDriverTags(LastError).simplified();
    const QString Database = rtl::EscapeControlCharacters(DBName, false);
    AnswerUnattended(ViewerText(20001), Error.isEmpty() ? Database : Database + QStringLiteral(": ") + Error);
    return false;
}

bool TUnattendedPrompts::ChooseDriver(const QStringList&, int, QString&)
{
    AnswerUnattended(ViewerText(20602), ViewerText(20603));
    return false;
}

bool TUnattendedPrompts::EditConnectionString(const QString& LastError, QString&)
{
    if (LastError.isEmpty())
        AnswerUnattended(ViewerText(4007), ViewerText(20008));
    else
        AnswerUnattended(ViewerText(20089), ViewerText(119) + QLatin1Char(' ') + StripDriverTags(LastError).simplified());
    return false;
}

bool TUnattendedPrompts::CheckStaticPassword(const QString& ReportPath, const QString&)
{
    AnswerUnattended(ViewerText(20007), rtl::ShownFileName(ReportPath));
    return false;
}

bool TUnattendedPrompts::EditSQLParam(TDBDrv, TxrSQLParam& Param)
{
    // Only a value nobody gave is asked for here: the line says which options give it.
    const QString Asked = Param.PromptText.isEmpty() ? Param.Name : Param.Name + QStringLiteral(": ") + Param.PromptText;
    AnswerUnattended(ViewerText(20282),
                     Asked + QStringLiteral(": its value is missing (give it with /sqlparamnames=, /sqlparamvalues= "
                                            "and /sqlparamtypes=)"));
    return false;
}

bool TUnattendedPrompts::ChoosePrinter(const QString& NotFound, const QStringList&, int&)
{
    // No list is shown to choose from: the line says only what is true.
    AnswerUnattended(ViewerText(40004), NotFound);
    return false;
}

IRunPrompts& RunPrompts()
{
    // Keeps nothing: its answers are counted in the host's run state.
    static TUnattendedPrompts Unattended;
    if (!PersonAnswersPrompts())
        return Unattended;
    return *Installed;
}

bool PersonAnswersPrompts()
{
    return Installed && !UnattendedMode();
}

void SetRunPrompts(IRunPrompts* Prompts)
{
    Installed = Prompts;
}
