/*
 * Sorts field types into four kinds of storage, reads SQL date texts as day numbers, and keeps
 * rows column by column. Reset must come first: it fixes the storage that decides how an appended
 * value is converted. The Append methods share the cursor nextColumn_ and add one value and one
 * null flag per cell; EndRow fills up the row and moves the cursor back. Values and flags grow in
 * step, so a row number indexes both.
 */
#include "platform/DataSetBuffer.h"

#include "platform/rtlDateTime.h"

#include <QDateTime>

namespace rtl {

// Types not listed, ftUnknown and the memos among them, are held as text. The BCD and currency
// types become doubles and keep no more than a double's precision.
TValueStorage StorageOf(TFieldType type)
{
    switch (type) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint:
    case ftLongWord: case ftShortint: case ftByte: case ftBoolean:
        return TValueStorage::Integer;
    case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd: case ftExtended: case ftSingle:
    case ftDate: case ftTime: case ftDateTime: case ftTimeStamp: case ftOraTimeStamp:
    case ftTimeStampOffset:
        return TValueStorage::Float;
    case ftBytes: case ftVarBytes: case ftBlob: case ftGraphic: case ftTypedBinary:
    case ftOraBlob: case ftParadoxOle: case ftDBaseOle:
        return TValueStorage::Bytes;
    default:
        return TValueStorage::Text;
    }
}

bool IsDateTimeFieldType(TFieldType type)
{
    return type == ftDate || type == ftTime || type == ftDateTime || type == ftTimeStamp ||
           type == ftOraTimeStamp || type == ftTimeStampOffset;
}

// A blob type is not always held as bytes: the memo types and ftOraClob count as blobs here, but
// StorageOf keeps them as text.
bool IsBlobFieldType(TFieldType type)
{
    return StorageOf(type) == TValueStorage::Bytes || type == ftMemo || type == ftWideMemo ||
           type == ftFmtMemo || type == ftOraClob;
}

// Tries the forms that begin with a date first, then a bare time. value is written only on
// success, so a caller's preset survives a false.
bool SQLTextToDateTime(const QString& text, double& value)
{
    const QString s = text.trimmed();
    auto at = [&](int i) { return i < s.size() ? s[i] : QChar(); };
    auto digits = [&](int from, int count, int& out) {
        if (from + count > s.size())
            return false;
        out = 0;
        for (int i = from; i < from + count; ++i) {
            if (!s[i].isDigit())
                return false;
            out = out * 10 + s[i].digitValue();
        }
        return true;
    };
    auto readTime = [&](int from, double& time) {
        int h, n, sec = 0, ms = 0;
        if (!digits(from, 2, h) || at(from + 2) != u':' || !digits(from + 3, 2, n))
            return false;
        int pos = from + 5;
        if (at(pos) == u':') {
            if (!digits(pos + 1, 2, sec))
                return false;
            pos += 3;
            if (at(pos) == u'.') {
                // The first digit counts hundreds of milliseconds: ".5" gives 500, ".123456" gives
                // 100 + 20 + 3. From the fourth digit on scale is 0, so the rest is cut off, not
                // rounded.
                int scale = 100;
                for (++pos; pos < s.size() && s[pos].isDigit(); ++pos, scale /= 10)
                    ms += s[pos].digitValue() * scale;
            }
        }
        // A zone offset after the time ("+02", "-05:30", "Z") does not change the wall time.
        if (pos < s.size() && s[pos] != u'+' && s[pos] != u'-' && s[pos] != u'Z' && s[pos] != u' ')
            return false;
        return TryEncodeTime(h, n, sec, ms, time);
    };
    int y, m, d;
    if (digits(0, 4, y) && at(4) == u'-' && digits(5, 2, m) && at(7) == u'-' && digits(8, 2, d)) {
        double date;
        if (!TryEncodeDate(y, m, d, date))
            return false;
        if (s.size() == 10) {
            value = date;
            return true;
        }
        double time;
        if ((s[10] != u' ' && s[10] != u'T') || !readTime(11, time))
            return false;
        // The time part counts away from zero on negative days: day -1 at 06:00 (0.25) is -1.25,
        // whereas -0.75 would read as 18:00 on day 0.
        value = date < 0 ? date - time : date + time;
        return true;
    }
    double time;
    if (readTime(0, time)) {
        value = time;
        return true;
    }
    return false;
}

void TRowBuffer::Reset(const std::vector<TFieldType>& types)
{
    columns_.clear();
    columns_.resize(types.size());
    for (size_t i = 0; i < types.size(); ++i) {
        columns_[i].type = types[i];
        columns_[i].storage = StorageOf(types[i]);
    }
    rows_ = 0;
    nextColumn_ = 0;
}

// Call after Reset, which discards the columns and their capacity with them. rows is the total,
// not an addition, and only the vector in use is enlarged.
void TRowBuffer::Reserve(int rows)
{
    for (Column& c : columns_) {
        c.nulls.reserve(static_cast<size_t>(rows));
        switch (c.storage) {
        case TValueStorage::Integer: c.integers.reserve(static_cast<size_t>(rows)); break;
        case TValueStorage::Float: c.floats.reserve(static_cast<size_t>(rows)); break;
        case TValueStorage::Text: c.texts.reserve(static_cast<size_t>(rows)); break;
        case TValueStorage::Bytes: c.bytes.reserve(static_cast<size_t>(rows)); break;
        }
    }
}

// Moves the cursor on, so it may be called just once per cell. A cell beyond the last column
// throws std::out_of_range from at().
TRowBuffer::Column& TRowBuffer::nextColumn()
{
    return columns_.at(static_cast<size_t>(nextColumn_++));
}

// A null cell still needs a placeholder, otherwise the values after it would slip one row against
// nulls.
void TRowBuffer::appendZero(Column& c)
{
    switch (c.storage) {
    case TValueStorage::Integer: c.integers.push_back(0); break;
    case TValueStorage::Float: c.floats.push_back(0); break;
    case TValueStorage::Text: c.texts.emplace_back(); break;
    case TValueStorage::Bytes: c.bytes.emplace_back(); break;
    }
}

void TRowBuffer::AppendNull()
{
    Column& c = nextColumn();
    appendZero(c);
    c.nulls.push_back(true);
}

void TRowBuffer::AppendInteger(qint64 value)
{
    Column& c = nextColumn();
    switch (c.storage) {
    case TValueStorage::Integer: c.integers.push_back(value); break;
    case TValueStorage::Float: c.floats.push_back(static_cast<double>(value)); break;
    case TValueStorage::Text: c.texts.push_back(QString::number(value)); break;
    case TValueStorage::Bytes: c.bytes.push_back(QByteArray::number(value)); break;
    }
    c.nulls.push_back(false);
}

// A fraction is dropped in an integer column (2.9 becomes 2, -2.9 becomes -2); 17 significant
// digits let a text give back the same double.
void TRowBuffer::AppendFloat(double value)
{
    Column& c = nextColumn();
    switch (c.storage) {
    case TValueStorage::Integer: c.integers.push_back(static_cast<qint64>(value)); break;
    case TValueStorage::Float: c.floats.push_back(value); break;
    case TValueStorage::Text: c.texts.push_back(QString::number(value, 'g', 17)); break;
    case TValueStorage::Bytes: c.bytes.push_back(QByteArray::number(value, 'g', 17)); break;
    }
    c.nulls.push_back(false);
}

void TRowBuffer::AppendText(const QString& value)
{
    Column& c = nextColumn();
    bool ok = true;
    switch (c.storage) {
    case TValueStorage::Integer:
        if (c.type == ftBoolean) {
            const QString t = value.trimmed().toLower();
            c.integers.push_back(t == u"t" || t == u"true" || t == u"y" || t == u"yes" || t == u"on" ||
                                 (t.toLongLong(&ok) != 0 && ok));
            // toLongLong has cleared ok for a word such as "false"; without this reset it would be
            // stored as NULL instead of 0.
            ok = true;
        } else {
            c.integers.push_back(value.trimmed().toLongLong(&ok));
        }
        break;
    case TValueStorage::Float:
        if (IsDateTimeFieldType(c.type)) {
            double v = 0;
            ok = SQLTextToDateTime(value, v);
            c.floats.push_back(v);
        } else {
            c.floats.push_back(value.trimmed().toDouble(&ok));
        }
        break;
    case TValueStorage::Text: c.texts.push_back(value); break;
    case TValueStorage::Bytes: c.bytes.push_back(value.toUtf8()); break;
    }
    // A text that is no value of the column's type reads as NULL rather than as a
    // made-up 0 (SQLite keeps whatever a column was given).
    c.nulls.push_back(!ok);
}

void TRowBuffer::AppendBytes(const QByteArray& value)
{
    // Looks at the column without moving the cursor, because AppendText moves it itself;
    // nextColumn() here would skip a column.
    Column& c = columns_.at(static_cast<size_t>(nextColumn_));
    if (c.storage != TValueStorage::Bytes) {
        AppendText(QString::fromUtf8(value));
        return;
    }
    ++nextColumn_;
    c.bytes.push_back(value);
    c.nulls.push_back(false);
}

void TRowBuffer::AppendVariant(const QVariant& value)
{
    if (!value.isValid() || value.isNull()) {
        AppendNull();
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
        AppendInteger(value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        AppendFloat(value.toDouble());
        break;
    case QMetaType::QDate:
        AppendFloat(FromQDateTime(value.toDate().startOfDay()));
        break;
    case QMetaType::QTime:
        // A bare time needs some date; 1899-12-30 is day 0 of the Delphi date scale, which leaves
        // just the fraction, so 06:00 gives 0.25.
        AppendFloat(FromQDateTime(QDateTime(QDate(1899, 12, 30), value.toTime())));
        break;
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // Wall-clock time as the server gave it, never shifted to the local zone.
        AppendFloat(FromQDateTime(QDateTime(dt.date(), dt.time())));
        break;
    }
    case QMetaType::QByteArray:
        AppendBytes(value.toByteArray());
        break;
    default:
        // Strings come here too, and AppendText then parses them by the column's type, for example
        // "2024-01-31" into a day number for ftDate.
        AppendText(value.toString());
        break;
    }
}

void TRowBuffer::EndRow()
{
    // A short row is filled with NULL: three cells in a row of five columns get two more. Without
    // this the last columns would fall behind rows_.
    while (nextColumn_ < ColumnCount())
        AppendNull();
    nextColumn_ = 0;
    ++rows_;
}

bool TRowBuffer::IsNull(int row, int column) const
{
    return columns_[static_cast<size_t>(column)].nulls[static_cast<size_t>(row)];
}

// Neither index is checked, and the column's Storage must be Integer, as its other vectors stay
// empty. A cell from AppendNull reads as 0, so ask IsNull first.
qint64 TRowBuffer::Integer(int row, int column) const
{
    return columns_[static_cast<size_t>(column)].integers[static_cast<size_t>(row)];
}

double TRowBuffer::Float(int row, int column) const
{
    return columns_[static_cast<size_t>(column)].floats[static_cast<size_t>(row)];
}

// The reference points into the column's vector: a later append may move the text, and Reset
// destroys it.
const QString& TRowBuffer::Text(int row, int column) const
{
    return columns_[static_cast<size_t>(column)].texts[static_cast<size_t>(row)];
}

const QByteArray& TRowBuffer::Bytes(int row, int column) const
{
    return columns_[static_cast<size_t>(column)].bytes[static_cast<size_t>(row)];
}

} // namespace rtl
