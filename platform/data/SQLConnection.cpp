/*
 * Turns SQL with named parameters into what an engine can run: text carrying the engine's own
 * placeholders, and the values in the order those placeholders expect. BindStatement walks the
 * markers the scanner found, copies the SQL between them and converts each parameter through
 * BoundValueOf, which chooses the target kind by the storage of the parameter's field type.
 * DateTimeToSQLText goes the other way for dates, from a day number to text. Nothing is kept
 * between calls.
 */
#include "platform/data/SQLConnection.h"

#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFloat.h"
#include "platform/rtl/rtlMath.h"
#include "platform/rtl/rtlStrUtils.h"

#include <QHash>

namespace rtl {

namespace {

double textToDateTime(const QString& text, TFieldType type)
{
    // The SQL form is tried first; only text it does not accept goes to the converters for a date,
    // a time or both, picked by type.
    double value = 0;
    if (SQLTextToDateTime(text, value))
        return value;
    switch (type) {
    case ftDate: return StrToDate(text);
    case ftTime: return StrToTime(text);
    default: return StrToDateTime(text);
    }
}

// A float for an integer parameter is checked: Qt's own conversion of one beyond Int64
// is undefined.
bool isFloat(const QVariant& v)
{
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

} // namespace

TBoundValue BoundValueOf(const TParam& param)
{
    TBoundValue bound{param.DataType, {}};
    if (param.IsNull())
        return bound;
    const QVariant& v = param.Value();
    const bool isText = v.typeId() == QMetaType::QString;
    const QString text = v.toString();
    // Text given for a number is trimmed and parsed, so " 42 " for an integer parameter binds as
    // 42; text that does not parse is left to the converter to report.
    switch (StorageOf(param.DataType)) {
    case TValueStorage::Integer:
        if (param.DataType == ftBoolean)
            bound.Value = isText ? StrToBool(text) : v.toBool();
        else
            bound.Value = isText ? StrToInt64(Trim(text))
                          : isFloat(v) ? RoundToInt64(v.toDouble(), QStringLiteral("parameter '%1'").arg(param.Name))
                                       : v.toLongLong();
        break;
    case TValueStorage::Float:
        if (IsDateTimeFieldType(param.DataType))
            bound.Value = isText ? textToDateTime(text, param.DataType) : v.toDouble();
        else
            bound.Value = isText ? StrToFloat(Trim(text)) : v.toDouble();
        break;
    case TValueStorage::Bytes:
        bound.Value = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : text.toUtf8();
        break;
    case TValueStorage::Text:
        if (param.DataType == ftUnknown && !isText)
            bound.Value = v;  // an untyped value keeps the kind it was given
        else
            bound.Value = text;
        break;
    }
    return bound;
}

QString DateTimeToSQLText(double value, TFieldType type)
{
    switch (type) {
    case ftDate: return FormatDateTime(QStringLiteral("yyyy\"-\"mm\"-\"dd"), value);
    case ftTime: return FormatDateTime(QStringLiteral("hh\":\"nn\":\"ss"), value);
    default: {
        int h, n, s, ms;
        // The fraction is written only when there is one: 12:30:05.250 keeps ".250", while
        // 12:30:05 ends at the seconds.
        DecodeTime(value, h, n, s, ms);
        return FormatDateTime(ms ? QStringLiteral("yyyy\"-\"mm\"-\"dd hh\":\"nn\":\"ss\".\"zzz")
                                 : QStringLiteral("yyyy\"-\"mm\"-\"dd hh\":\"nn\":\"ss"),
                              value);
    }
    }
}

TStatement BindStatement(const QString& sql, const TParams& params, const TSQLConnection& connection)
{
    TStatement statement;
    const QVector<TParamOccurrence> found = ScanSQLParams(sql, connection.Dialect());
    QHash<QString, int> numbers;  // upper-cased name -> 1-based placeholder number
    // Offset of the first character of sql not yet copied; each marker moves it past its own end.
    int copied = 0;
    for (const TParamOccurrence& p : found) {
        statement.SQL += QStringView(sql).mid(copied, p.Offset - copied);
        copied = p.Offset + p.Length;
        const TParam* param = params.FindParam(p.Name);
        if (!param)
            throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(p.Name));
        const QString key = p.Name.toUpper();
        // The number 1 only asks whether the engine numbers its placeholders at all. If not, a
        // name used twice must supply its value twice, once per "?".
        QString placeholder = connection.NumberedPlaceholder(1);
        if (placeholder.isEmpty()) {
            statement.SQL += u'?';
            statement.Values.push_back(BoundValueOf(*param));
            continue;
        }
        auto it = numbers.find(key);
        if (it == numbers.end()) {
            // The number is taken before the value is appended, so it equals the value's 1-based
            // place. With SQLite, ":a, :b, :A" becomes "?1, ?2, ?1" with two values.
            it = numbers.insert(key, static_cast<int>(statement.Values.size()) + 1);
            statement.Values.push_back(BoundValueOf(*param));
        }
        statement.SQL += connection.NumberedPlaceholder(it.value());
    }
    statement.SQL += QStringView(sql).mid(copied);
    return statement;
}

} // namespace rtl
