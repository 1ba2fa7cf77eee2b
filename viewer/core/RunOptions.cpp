/*
 * Builds and resets the option values that a command line gives a run. ParseSQLParamLists cuts
 * three parallel lists into pieces and passes each set to AddSQLParam, which settles type and null
 * flag; MergeSQLParamValues then lays such parameters over another list by name. The functions
 * keep no state of their own and change only the objects passed to them.
 */
#include "viewer/core/RunOptions.h"

#include "platform/rtl/rtlStringList.h"

TxrReportExportOptions CommandLineExportOptions()
{
    TxrReportExportOptions Options;
    Options.DocTitle = QStringLiteral("<default>");
    Options.Author = QStringLiteral("<default>");
    Options.PageStart = 1;
    Options.PageEnd = -1;
    return Options;
}

void ResetExportRunOptions(TRunOptions& Options)
{
    Options.ExportRequested = false;
    Options.PrintRequested = false;
    // The encoding, the layout and the picture type, each taken where first given, stay.
    TxrReportExportOptions Export = CommandLineExportOptions();
    // Export is replaced as a whole below, so a field not copied here falls back to its default.
    Export.Encoding = Options.Export.Encoding;
    Export.Layout = Options.Export.Layout;
    Export.TargetImageType = Options.Export.TargetImageType;
    Options.Export = std::move(Export);
}

// The names decide how many parameters there are: names "A%#%B" with values "1" give A the value
// "1" and B an empty one, and surplus values or types are ignored. Separator must not be empty, or
// a cut would take nothing and the names would never run out.
TxrSQLParams ParseSQLParamLists(const QString& Names, const QString& Values, const QString& Types,
                                const QString& Separator)
{
    TxrSQLParams Params;
    QString N = Names;
    QString V = Values;
    QString T = Types;
    // Cuts the text before the first separator off a list (all of it when there is none).
    auto take = [&](QString& List) {
        const qsizetype At = List.indexOf(Separator);
        const QString Item = At < 0 ? List : List.left(At);
        List = At < 0 ? QString() : List.mid(At + Separator.size());
        return Item;
    };
    while (!N.isEmpty()) {
        const bool Last = !N.contains(Separator);
        const QString Name = take(N);
        const QString Value = take(V);
        const QString Type = take(T).trimmed();
        AddSQLParam(Params, Name, Value, Type);
        if (Last)
            break;
    }
    return Params;
}

void AddSQLParam(TxrSQLParams& Params, const QString& Name, const QString& Value, const QString& TypeName)
{
    static const std::pair<const char*, TFieldType> Types[] = {
        {"boolean", rtl::ftBoolean}, {"currency", rtl::ftCurrency}, {"date", rtl::ftDate},
        {"datetime", rtl::ftDateTime}, {"float", rtl::ftFloat}, {"integer", rtl::ftInteger},
        {"smallint", rtl::ftSmallint}, {"string", rtl::ftString}, {"time", rtl::ftTime},
        {"word", rtl::ftWord}};
    TxrSQLParam Param;
    Param.Name = Name;
    // Read before the append, so the first parameter gets 0.
    Param.Index = int(Params.size());
    Param.Datatype = rtl::ftAutoInc;
    // The whole type name must match, in any letter case: "Integer" is found, "int" stays
    // ftAutoInc.
    const QString Lower = TypeName.toLower();
    for (const auto& [Text, Type] : Types)
        if (Lower == QLatin1String(Text))
            Param.Datatype = Type;
    Param.Value = Value;
    Param.IsNull = Value == QLatin1String("NULL");
    Params.append(Param);
}

void MergeSQLParamValues(TxrSQLParams& Target, const TxrSQLParams& Source)
{
    // The inner loop runs on after a match, which lets the last source of a name win; targets
    // without a match keep what they had.
    for (TxrSQLParam& T : Target)
        for (const TxrSQLParam& S : Source)
            if (T.Name.compare(S.Name, Qt::CaseInsensitive) == 0) {
                T.Value = S.Value;
                T.Datatype = S.Datatype;
                T.IsNull = S.Value == QLatin1String("NULL");
            }
}
