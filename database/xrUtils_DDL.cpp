/*
 * Finds named parameters in SQL text, binds values to them on a dataset and writes date-times as
 * literals of each dialect. SQLParamNameOfToken decides what counts as a parameter name, both for
 * the scanner given to the rtl layer and for BindQueryParams. For each name, BindQueryParams reads
 * the dataset's state, lets the caller's values or the callback override it and writes the result
 * back. The remaining functions classify datasets, statements and status texts.
 */
#include "database/xrUtils_DDL.h"

#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlStrUtils.h"

namespace {

QString two(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

// The comparison is exact, so the word has to come in lower case.
bool isBlockStart(const QString& firstWord)
{
    return firstWord == u"declare" || firstWord == u"begin";
}

// Reads the current parameter of the dataset into the working record, as the
// engine's own parameter object would report it.
void readDatasetParam(const rtl::TDataSet& Dataset, TDbEngine DBE, TxrSQLParam& Record)
{
    const rtl::TParam* p = Dataset.Params().FindParam(Record.Name);
    if (!p) {
        if (DBE == dbtFireDAC || DBE == dbtIB)
            const_cast<rtl::TDataSet&>(Dataset).Params().ParamByName(Record.Name);  // raises
        // For the other engines a missing parameter is no error: the record keeps just what the
        // caller filled in.
        return;
    }
    Record.Datatype = p->DataType;
    if (p->IsNull()) {
        Record.IsNull = true;
        return;
    }
    // Spelled out for the other engines, so that a boolean does not depend on the form AsString
    // gives it.
    if (DBE != dbtFireDAC && DBE != dbtIB && p->Value().typeId() == QMetaType::Bool)
        Record.Value = p->Value().toBool() ? QStringLiteral("True") : QStringLiteral("False");
    else
        Record.Value = p->AsString();
}

void applyRecord(rtl::TDataSet& Dataset, TDbEngine DBE, const TxrSQLParam& Record)
{
    auto apply = [&](rtl::TParam& p) {
        p.DataType = Record.Datatype;
        if (Record.IsNull)
            p.Clear();
        else
            p.SetAsString(Record.Value);
    };
    if (DBE == dbtFireDAC || DBE == dbtIB) {
        apply(Dataset.Params().ParamByName(Record.Name));
        return;
    }
    // One name may occur here several times, so each match gets the value, whatever its letter
    // case: with ID, id and NAME, a record named Id fills the first two.
    for (int i = 0; i < Dataset.Params().Count(); ++i)
        if (rtl::AnsiUpperCase(Dataset.Params().Items(i).Name) == rtl::AnsiUpperCase(Record.Name))
            apply(Dataset.Params().Items(i));
}

} // namespace

QString SQLParamNameOfToken(const TSQLToken& Token, TDBDrv Drv, const QString& FirstWord)
{
    // Drops the marker character, then the quotes if there are any: :'my name' gives my name.
    QString name = Token.TokenString.mid(1);
    if (name.startsWith(u'\''))
        name = rtl::AnsiDequotedStr(name, u'\'');
    if (rtl::Trim(name).isEmpty())
        return {};
    // In an Oracle block := is an assignment, not a parameter, so a name starting with = is
    // refused there.
    if (Drv == ddORA && name.startsWith(u'=') && isBlockStart(FirstWord))
        return {};
    return name;
}

QVector<rtl::TParamOccurrence> FindSQLParamOccurrences(const QString& SQL, TDBDrv Drv)
{
    QVector<rtl::TParamOccurrence> found;
    const QString firstWord = GetSQLFirstWord(SQL, Drv);
    for (const TSQLToken& t : GetSQLTokens(SQL, Drv, {.TokenType = sqlParameter})) {
        const QString name = SQLParamNameOfToken(t, Drv, firstWord);
        // The length is that of the whole token, with marker and quotes, not that of the name. A
        // token at Offset 5 is reported at 4.
        if (!name.isEmpty())
            found.append({name, t.Offset - 1, static_cast<int>(t.TokenString.size())});
    }
    return found;
}

void InstallSQLParamScanner()
{
    rtl::SetSQLParamScanner([](const QString& sql, const QString& dialect) {
        return FindSQLParamOccurrences(sql, StrToDBDrv(dialect));
    });
}

bool BindQueryParams(TDBConnectionInfo* Info, TDbEngine DBE, TDBDrv Drv, rtl::TDataSet* Dataset,
                     const TxrSQLParams& Params, const TOnCheckSQLParamEvent& OnCheckSQLParam)
{
    const QString sql = rtl::Trim(GetDatasetSQLText(Dataset));
    const QString firstWord = GetSQLFirstWord(sql, Drv);
    const TSQLTokens tokens = GetSQLTokens(sql, Drv, {.TokenType = sqlParameter, .NoDuplicates = true});
    int index = -1;
    for (const TSQLToken& token : tokens) {
        const QString name = SQLParamNameOfToken(token, Drv, firstWord);
        if (name.isEmpty())
            continue;
        // Counts from 0 and only tokens with a name, so a skipped one leaves no gap.
        ++index;
        TxrSQLParam record;
        record.Name = name;
        record.Index = index;
        readDatasetParam(*Dataset, DBE, record);
        // The type noted in the SQL text is only a fallback for a parameter whose type the dataset
        // does not know.
        if (record.Datatype == rtl::ftUnknown && !token.AddData.isEmpty())
            record.Datatype = SQLTypeToFieldType(token.AddData, Drv);
        const TxrSQLParam* match = nullptr;
        for (const TxrSQLParam& p : Params) {
            if (rtl::AnsiUpperCase(p.Name) == rtl::AnsiUpperCase(name)) {
                match = &p;
                break;
            }
        }
        // Replaces the whole record, including the type and index worked out above.
        if (match)
            record = *match;
        // A caller's value of 5 without ValuePrompt is applied silently. An empty value, a prompt
        // request or no match goes to the callback; without a callback the dataset's parameter
        // stays untouched.
        if (match && !match->Value.isEmpty() && !match->ValuePrompt) {
            applyRecord(*Dataset, DBE, record);
        } else if (OnCheckSQLParam) {
            bool cancelled = false;
            OnCheckSQLParam(nullptr, Info, DBE, record, cancelled);
            // Parameters handled before the cancel keep their new values.
            if (cancelled)
                return false;
            applyRecord(*Dataset, DBE, record);
        }
    }
    if (DBE == dbtFireDAC || DBE == dbtIB) {
        rtl::TParams& params = Dataset->Params();
        // Removes parameters the text no longer names, one per pass because a deletion shifts the
        // indexes. With A, B, C and the tokens :A and :C, B goes and the loop ends at 2. When no
        // surplus one is found, the break prevents an endless loop.
        while (params.Count() > tokens.size()) {
            int surplus = -1;
            for (int i = 0; i < params.Count() && surplus < 0; ++i)
                if (IndexOfSQLToken(u':' + params.Items(i).Name, tokens) < 0)
                    surplus = i;
            if (surplus < 0)
                break;
            params.Delete(surplus);
        }
    }
    return true;
}

QString DateTimeToSQLLiteral(TFieldType FieldType, double Value, TDBDrv Drv)
{
    int y, m, d, h, n, s, ms;
    rtl::DecodeDate(Value, y, m, d);
    rtl::DecodeTime(Value, h, n, s, ms);
    // Milliseconds appear in no literal, so 00:00:00.500 counts as midnight.
    const bool hasTime = h != 0 || n != 0 || s != 0;
    const QString year = QString::number(y);
    const QString time = two(h) + u':' + two(n) + u':' + two(s);
    switch (Drv) {
    case ddBdeStd:
    case ddSQL:
        if (FieldType == rtl::ftDate)
            return u'\'' + two(m) + u'/' + two(d) + u'/' + year + u'\'';
        if (FieldType == rtl::ftTime)
            return u'\'' + time + u'\'';
        // 7 March 2024, 14:05 gives '03/07/2024 14:05:00', month first; midnight is written out
        // too.
        return u'\'' + two(m) + u'/' + two(d) + u'/' + year + u' ' + time + u'\'';
    case ddDBASE:
    case ddACCESS:
        // Here the time is separated by dots: #2024-03-07 14.05.00#.
        return u'#' + year + u'-' + two(m) + u'-' + two(d) +
               (hasTime ? u' ' + two(h) + u'.' + two(n) + u'.' + two(s) : QString()) + u'#';
    case ddIB:
    case ddFB: {
        // ftDate leaves out the time and ftTime the date; a date-time at midnight shortens to
        // '2024-03-07'.
        const bool datePart = FieldType == rtl::ftDate || FieldType == rtl::ftDateTime || FieldType == rtl::ftTimeStamp;
        const bool timeType = FieldType == rtl::ftTime || FieldType == rtl::ftDateTime || FieldType == rtl::ftTimeStamp;
        QString literal = QStringLiteral("'");
        if (datePart)
            literal += year + u'-' + two(m) + u'-' + two(d);
        if (timeType && hasTime)
            literal += (FieldType == rtl::ftTime ? QString() : QStringLiteral(" ")) + time;
        else if (FieldType == rtl::ftTime)
            literal += time;  // midnight is a time too: '' is no literal the server accepts
        return literal + u'\'';
    }
    case ddPGSQL:
    case ddRedshift:
        // The function changes along with the mask, since to_date would drop the time of day in
        // these dialects.
        return (hasTime ? QStringLiteral("to_timestamp('") : QStringLiteral("to_date('")) + two(d) + u'/' + two(m) +
               u'/' + year + (hasTime ? u' ' + time : QString()) + QStringLiteral("', 'dd/mm/yyyy") +
               (hasTime ? QStringLiteral(" hh24:mi:ss") : QString()) + QStringLiteral("')");
    case ddORA:
        // An Oracle DATE holds the time as well, so to_date serves both cases and only the mask
        // grows.
        return QStringLiteral("to_date('") + two(d) + u'/' + two(m) + u'/' + year + (hasTime ? u' ' + time : QString()) +
               QStringLiteral("', 'DD/MM/RRRR") + (hasTime ? QStringLiteral(" HH24:MI:SS") : QString()) +
               QStringLiteral("')");
    case ddMSSQL:
        // SQL Server reads the unseparated form, such as '20240307 14:05:00', the same way under
        // any date format setting.
        return u'\'' + year + two(m) + two(d) + u' ' + time + u'\'';
    default:
        return u'\'' + year + u'-' + two(m) + u'-' + two(d) + (hasTime ? u' ' + time : QString()) + u'\'';
    }
}

QString GetDatasetSQLText(const rtl::TDataSet* Dataset)
{
    if (!Dataset)
        return {};
    const QString cls = Dataset->ClassName();
    // ADO classes are recognised by prefix, so Kind tells table from query; for IBX and FireDAC
    // the exact class name does.
    if (cls.toLower().startsWith(u"tado"))
        return Dataset->Kind() == rtl::TDataSetKind::Table ? Dataset->TableName() : Dataset->SQL();
    if (cls == u"TIBTable" || cls == u"TFDTable")
        return Dataset->TableName();
    if (cls == u"TIBQuery" || cls == u"TFDQuery")
        return Dataset->SQL();
    // With an empty text, BindQueryParams finds no tokens to bind.
    return {};
}

TDbEngine GetDatasetEngine(const rtl::TDataSet* Dataset)
{
    if (!Dataset)
        return dbtUnknown;
    switch (Dataset->Engine()) {
    case rtl::TDataSetEngineTag::FireDAC: return dbtFireDAC;
    case rtl::TDataSetEngineTag::IBX: return dbtIB;
    case rtl::TDataSetEngineTag::ADO: return dbtADO;
    }
    return dbtUnknown;
}

bool IsResultSetStatement(const QString& SQL, TDBDrv Drv)
{
    const TSQLStatementKind kind = GetSQLStatementKind(SQL, Drv);
    // Rests on the numbering of TSQLStatementKind: a kind inserted before or inside this range
    // changes which statements count as returning rows, and with it PrepareDataset's table check.
    return kind >= 8 && kind <= 12;
}

int GetObjectStatusCode(const QString& Status)
{
    if (Status == u"INVALID" || Status == u"BROKEN")
        return 1;
    // The leading blank admits combined states such as "EXPIRED & LOCKED" but not "UNLOCKED",
    // which gives 0. The comparisons are case-sensitive.
    if (Status == u"INACTIVE" || Status == u"DISABLED" || Status == u"LOCKED" || Status.contains(u" LOCKED"))
        return 2;
    return 0;
}
