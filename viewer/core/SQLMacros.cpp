/*
 * Finds the value that replaces a named SQL macro, trying its sources in a fixed order and
 * stopping at the first that has one. The shorter GetSQLMacroValue only fetches the arguments and
 * the run flag and hands them to the longer one. Because the command line comes before the system
 * macros and the question to a person comes last, an argument can override a system macro and a
 * known value asks nobody.
 */
#include "viewer/core/SQLMacros.h"

#include "database/xrUtils_DDL.h"
#include "platform/rtl/rtlDateTime.h"
#include "viewer/core/CommandLine.h"
#include "viewer/core/LanguageModules.h"
#include "viewer/core/RepProcs.h"
#include "viewer/core/RunOptions.h"
#include "viewer/core/RunPrompts.h"
#include "viewer/core/UIServices.h"

namespace {

// The value of a direct macro option "/querymacro_NAME=[value]" for Name, when the
// argument is one.
bool directMacro(const QString& Argument, const QString& Name, QString& Value)
{
    if (!IsCommandLineOption(Argument))
        return false;
    // Position 1 means the option name stands directly after the one leading character.
    if (Argument.toLower().indexOf(QLatin1String("querymacro_")) != 1)
        return false;
    // Skips that character and the 11 of "querymacro_".
    const QString Rest = Argument.mid(12);
    // The "=" belongs to the comparison, so that the macro CITY does not take the option of
    // CITY_CODE.
    const QString Head = Name + QLatin1Char('=');
    if (!Rest.startsWith(Head, Qt::CaseInsensitive))
        return false;
    const QString Bracketed = Rest.mid(Head.size()).trimmed();
    // Both brackets are required: "[Paris]" gives Paris and "[]" an empty value, while a lone "["
    // is no match.
    if (Bracketed.size() <= 1 || !Bracketed.startsWith(QLatin1Char('[')) || !Bracketed.endsWith(QLatin1Char(']')))
        return false;
    Value = Bracketed.mid(1, Bracketed.size() - 2);
    return true;
}

// These names are matched in capitals only, unlike the command line's, which ignore letter case.
bool systemMacro(TDBDrv DBDrv, const QString& Name, QString& Value)
{
    int Year = 0;
    int Month = 0;
    int Day = 0;
    rtl::DecodeDate(rtl::Date(), Year, Month, Day);
    if (Name == QLatin1String("SYSTEM_DATE"))
        Value = DateTimeToSQLLiteral(rtl::ftDate, rtl::Date(), DBDrv);
    else if (Name == QLatin1String("SYSTEM_DATETIME"))
        Value = DateTimeToSQLLiteral(rtl::ftDateTime, rtl::Now(), DBDrv);
    else if (Name == QLatin1String("SYSTEM_TIME"))
        Value = DateTimeToSQLLiteral(rtl::ftTime, rtl::Time(), DBDrv);
    else if (Name == QLatin1String("SYSTEM_YEAR"))
        Value = QString::number(Year);
    else if (Name == QLatin1String("SYSTEM_MONTH"))
        Value = QString::number(Month);
    else if (Name == QLatin1String("SYSTEM_DAY"))
        Value = QString::number(Day);
    else
        return false;
    return true;
}

} // namespace

bool GetSQLMacroValue(TDBDrv DBDrv, const QString& Name, QString& Value)
{
    // Without a command line state the run counts as no command-line run, so only the system
    // macros and the question remain.
    const TCommandLineState* State = ScopedCommandLine();
    return State ? GetSQLMacroValue(DBDrv, Name, Value, State->ProgramArguments, State->CommandLineRun)
                 : GetSQLMacroValue(DBDrv, Name, Value, QStringList(), false);
}

bool GetSQLMacroValue(TDBDrv DBDrv, const QString& Name, QString& Value, const QStringList& Arguments,
                      bool CommandLineRun)
{
    if (CommandLineRun) {
        for (const QString& Argument : Arguments)
            if (directMacro(Argument, Name, Value))
                return true;
        // As the parser checks them: "-" or "/", the last occurrence of each list.
        const QString Names = CommandLineOptionValue(Arguments, QStringLiteral("sqlmacronames="), true).trimmed();
        // Only the names are trimmed as a list; blanks around the values are kept as part of them.
        const QString Values = CommandLineOptionValue(Arguments, QStringLiteral("sqlmacrovalues="), true);
        if (!Names.isEmpty()) {
            const QStringList NameList = Names.split(CommandLineListSeparator);
            const QStringList ValueList = Values.split(CommandLineListSeparator);
            for (int i = 0; i < NameList.size(); ++i)
                if (NameList[i].compare(Name, Qt::CaseInsensitive) == 0) {
                    // A name without a value at its position still counts as found, with an empty
                    // value: names "A%#%B" and values "1" give B an empty text and no question.
                    Value = i < ValueList.size() ? ValueList[i] : QString();
                    return true;
                }
        }
    }
    if (systemMacro(DBDrv, Name, Value))
        return true;
    // A separate variable keeps the caller's Value untouched when the question is refused.
    QString Entered;
    if (!RunPrompts().EnterValue(TranslateText(114, ViewerTextDefault(114)),
                                 QStringLiteral("<<") + Name + QStringLiteral(">> :"), Entered))
        return false;
    Value = Entered;
    return true;
}
