/*
 * Stores the rows of a dataset column by column and converts each incoming value to the storage
 * its column's field type calls for. Reset fixes the columns, then the Append calls fill one cell
 * each from left to right, and EndRow closes the row and goes back to the first column. They share
 * the cursor nextColumn_, and each cell adds one entry to a value vector and one to the null
 * flags, so a row number indexes both. Texts sit in shared character blocks that live until the
 * next Reset. The reader that turns SQL date texts into day numbers serves both the cells and the
 * filter's literals.
 */
#include "platform/data/DataSetBuffer.h"

#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlMath.h"

#include <QDateTime>

namespace rtl {

// A type not listed falls to Text, so a new numeric or binary type has to be added here or its
// values are kept as characters. Booleans are integers, and dates are day numbers in a double.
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

// Memos count as blobs although their storage is Text, so the storage alone cannot tell a memo
// from a plain string.
bool IsBlobFieldType(TFieldType type)
{
    return StorageOf(type) == TValueStorage::Bytes || type == ftMemo || type == ftWideMemo ||
           type == ftFmtMemo || type == ftOraClob;
}

namespace {

// One reader for UTF-16 texts and for the ASCII bytes an engine hands over, so that
// a date column is read without building a string per cell.
template <typename View>
bool readSQLDateTime(View s, double& value)
{
    // Gives a NUL beyond either end, so the checks below can look ahead without testing the
    // length. It refers to s itself and therefore counts from the trimmed text once s is
    // reassigned.
    auto ch = [&](qsizetype i) { return i >= 0 && i < s.size() ? char16_t(s.at(i).unicode()) : u'\0'; };
    qsizetype first = 0, last = s.size();
    while (first < last && QChar(ch(first)).isSpace())
        ++first;
    while (last > first && QChar(ch(last - 1)).isSpace())
        --last;
    s = s.sliced(first, last - first);
    const qsizetype size = s.size();
    auto isDigit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    // Wants exactly count digits, so "2024-1-05" is refused: the two places of the month hold
    // "1-".
    auto digits = [&](qsizetype from, int count, int& out) {
        if (from + count > size)
            return false;
        out = 0;
        for (qsizetype i = from; i < from + count; ++i) {
            if (!isDigit(ch(i)))
                return false;
            out = out * 10 + (ch(i) - u'0');
        }
        return true;
    };
    auto readTime = [&](qsizetype from, double& time) {
        int h, n, sec = 0, ms = 0;
        if (!digits(from, 2, h) || ch(from + 2) != u':' || !digits(from + 3, 2, n))
            return false;
        qsizetype pos = from + 5;
        if (ch(pos) == u':') {
            if (!digits(pos + 1, 2, sec))
                return false;
            pos += 3;
            if (ch(pos) == u'.') {
                // The digits weigh 100, 10, 1 and then 0, so ".5" gives 500 ms and ".1239" gives
                // 123, cut off rather than rounded.
                int scale = 100;
                for (++pos; pos < size && isDigit(ch(pos)); ++pos, scale /= 10)
                    ms += (ch(pos) - u'0') * scale;
            }
        }
        // A zone offset after the time ("+02", "-05:30", "Z") does not change the wall time.
        if (pos < size && ch(pos) != u'+' && ch(pos) != u'-' && ch(pos) != u'Z' && ch(pos) != u' ')
            return false;
        return TryEncodeTime(h, n, sec, ms, time);
    };
    int y, m, d;
    if (digits(0, 4, y) && ch(4) == u'-' && digits(5, 2, m) && ch(7) == u'-' && digits(8, 2, d)) {
        double date;
        if (!TryEncodeDate(y, m, d, date))
            return false;
        if (size == 10) {
            value = date;
            return true;
        }
        double time;
        if ((ch(10) != u' ' && ch(10) != u'T') || !readTime(11, time))
            return false;
        // The fraction of a day number counts away from zero. 1899-12-28 is day -2, so 06:00 on it
        // is -2.25, where adding would give -1.75, a time on the next day.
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

} // namespace

bool SQLTextToDateTime(const QString& text, double& value)
{
    return readSQLDateTime(QStringView(text), value);
}

bool SQLTextToDateTime(QLatin1String text, double& value)
{
    return readSQLDateTime(text, value);
}

// Rebuilds the columns from nothing, so texts from RawText and references from Bytes are invalid
// afterwards. A name list shorter than the types leaves the remaining names empty.
void TRowBuffer::Reset(const std::vector<TFieldType>& types, const QStringList& names)
{
    columns_.clear();
    columns_.resize(types.size());
    for (size_t i = 0; i < types.size(); ++i) {
        columns_[i].type = types[i];
        columns_[i].name = names.value(static_cast<qsizetype>(i));
        columns_[i].storage = StorageOf(types[i]);
    }
    textBlocks_.clear();
    // A capacity of zero makes the first short text open a block even when a long text has already
    // put its own block in the list.
    textUsed_ = textCapacity_ = 0;
    rows_ = 0;
    nextColumn_ = 0;
}

// Hands out uninitialised room that the caller must fill. Texts above 8192 characters go apart, so
// at most 8191 characters stay unused at the end of a shared block when the next text does not
// fit.
char16_t* TRowBuffer::textSpace(qsizetype size)
{
    constexpr qsizetype BlockChars = 32768;
    if (size > BlockChars / 4) {
        // A long text gets a block of its own, in front of the one being filled.
        auto block = std::make_unique_for_overwrite<char16_t[]>(static_cast<size_t>(size));
        char16_t* at = block.get();
        // back() must remain the block being filled, as textUsed_ counts in it. The insertion
        // moves only the owning pointers, so cells that point into the blocks stay valid.
        textBlocks_.insert(textBlocks_.end() - (textBlocks_.empty() ? 0 : 1), std::move(block));
        return at;
    }
    if (textBlocks_.empty() || textUsed_ + size > textCapacity_) {
        // Uninitialised, as each text is copied in before a cell points at it.
        textBlocks_.push_back(std::make_unique_for_overwrite<char16_t[]>(BlockChars));
        textUsed_ = 0;
        textCapacity_ = BlockChars;
    }
    char16_t* at = textBlocks_.back().get() + textUsed_;
    textUsed_ += size;
    return at;
}

void TRowBuffer::storeText(Column& c, QStringView text)
{
    // An empty text still points somewhere, so that it reads back as empty, not null.
    static const char16_t empty = 0;
    if (text.isEmpty()) {
        c.texts.push_back({&empty, 0});
        return;
    }
    char16_t* at = textSpace(text.size());
    std::copy(text.utf16(), text.utf16() + text.size(), at);
    c.texts.push_back({at, text.size()});
}

TRowBuffer::Column& TRowBuffer::nextColumn()
{
    // at() raises std::out_of_range for a cell beyond the last column.
    return columns_.at(static_cast<size_t>(nextColumn_++));
}

// Puts a placeholder under a NULL, so that the value vector stays as long as the null flags and
// later rows keep their index. An empty TextCell has a null pointer, which Text reads back as a
// null string.
void TRowBuffer::appendZero(Column& c)
{
    switch (c.storage) {
    case TValueStorage::Integer: c.integers.push_back(0); break;
    case TValueStorage::Float: c.floats.push_back(0); break;
    case TValueStorage::Text: c.texts.push_back({}); break;
    case TValueStorage::Bytes: c.bytes.push_back({}); break;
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
    case TValueStorage::Text: storeText(c, QString::number(value)); break;
    case TValueStorage::Bytes: c.bytes.push_back(QByteArray::number(value)); break;
    }
    c.nulls.push_back(false);
}

// SQLite keeps a REAL in a column declared INTEGER; a fraction is cut off as the
// platform's integer fields do, a value beyond Int64 is an error, never a wrapped number.
qint64 TRowBuffer::integerOf(const Column& c, double value)
{
    return TruncToInt64(value, QStringLiteral("field '%1'").arg(c.name));
}

void TRowBuffer::AppendFloat(double value)
{
    // Checked before the cell is taken, so that a refused value leaves the row as it was.
    Column& c = columns_.at(static_cast<size_t>(nextColumn_));
    const qint64 integer = c.storage == TValueStorage::Integer ? integerOf(c, value) : 0;
    ++nextColumn_;
    switch (c.storage) {
    case TValueStorage::Integer: c.integers.push_back(integer); break;
    case TValueStorage::Float: c.floats.push_back(value); break;
    // 17 significant digits are enough to read the same double back; 0.1 is stored as
    // 0.10000000000000001.
    case TValueStorage::Text: storeText(c, QString::number(value, 'g', 17)); break;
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
            // "yes" and "2" give 1, "no" and "0" give 0. ok is set back afterwards, because the
            // failed number parse of a word such as "no" must not turn a false into NULL.
            c.integers.push_back(t == u"t" || t == u"true" || t == u"y" || t == u"yes" || t == u"on" ||
                                 (t.toLongLong(&ok) != 0 && ok));
            ok = true;
        } else {
            // A failed parse gives 0, which stays as the placeholder under the null flag set
            // below; "12.5" in an integer column ends up as NULL this way.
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
    case TValueStorage::Text: storeText(c, value); break;
    case TValueStorage::Bytes: c.bytes.push_back(value.toUtf8()); break;
    }
    // A text that is no value of the column's type reads as NULL rather than as a
    // made-up 0 (SQLite keeps whatever a column was given).
    c.nulls.push_back(!ok);
}

void TRowBuffer::AppendUtf8(const char* data, qsizetype size)
{
    // Only looks at the column. The cursor must not advance yet, since AppendText advances it
    // itself and a cell would be skipped.
    Column& c = columns_.at(static_cast<size_t>(nextColumn_));
    if (c.storage != TValueStorage::Text) {
        AppendText(QString::fromUtf8(data, size));
        return;
    }
    // ASCII widens straight into the text block; anything else goes through Qt's decoder.
    qsizetype i = 0;
    while (i < size && static_cast<unsigned char>(data[i]) < 0x80)
        ++i;
    if (i < size || size == 0) {
        AppendText(QString::fromUtf8(data, size));
        return;
    }
    ++nextColumn_;
    char16_t* at = textSpace(size);
    // Each byte is below 0x80 here and so equals its UTF-16 unit, which makes a plain element copy
    // a correct conversion.
    std::copy(data, data + size, at);
    c.texts.push_back({at, size});
    c.nulls.push_back(false);
}

void TRowBuffer::AppendBytes(const QByteArray& value)
{
    // Bytes for a column of another storage are taken as UTF-8 text and parsed by AppendText,
    // which takes the cell.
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
    // A null variant can still carry a type, and converting it would store a 0 or an empty text,
    // so this test has to come before the switch.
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
    // Dates and times as the server gave them, never shifted to the local zone (nor
    // across an hour it skips), and converted without asking the zone per value.
    case QMetaType::QDate:
        AppendFloat(FromDateAndTime(value.toDate(), QTime(0, 0)));
        break;
    case QMetaType::QTime:
        // 1899-12-30 is day zero, so only the time remains: 18:00 becomes 0.75.
        AppendFloat(FromDateAndTime(QDate(1899, 12, 30), value.toTime()));
        break;
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        AppendFloat(FromDateAndTime(dt.date(), dt.time()));
        break;
    }
    case QMetaType::QByteArray:
        AppendBytes(value.toByteArray());
        break;
    default:
        AppendText(value.toString());
        break;
    }
}

// Cells not appended become NULL, so each column has an entry for this row; a row of three columns
// with one append gets two NULLs.
void TRowBuffer::EndRow()
{
    while (nextColumn_ < ColumnCount())
        AppendNull();
    nextColumn_ = 0;
    ++rows_;
}

bool TRowBuffer::IsNull(int row, int column) const
{
    return columns_[static_cast<size_t>(column)].nulls[static_cast<size_t>(row)];
}

// Like the other getters it checks no bounds and reads the vector of one storage only. The caller
// picks the getter by Storage and asks IsNull first, as a NULL cell returns its placeholder.
qint64 TRowBuffer::Integer(int row, int column) const
{
    return columns_[static_cast<size_t>(column)].integers[static_cast<size_t>(row)];
}

double TRowBuffer::Float(int row, int column) const
{
    return columns_[static_cast<size_t>(column)].floats[static_cast<size_t>(row)];
}

QString TRowBuffer::Text(int row, int column) const
{
    const TextCell& t = columns_[static_cast<size_t>(column)].texts[static_cast<size_t>(row)];
    return t.data ? QString(reinterpret_cast<const QChar*>(t.data), t.size) : QString();
}

QString TRowBuffer::RawText(int row, int column) const
{
    const TextCell& t = columns_[static_cast<size_t>(column)].texts[static_cast<size_t>(row)];
    // Copies of this string share the block's characters too, so a caller that keeps the text past
    // a Reset needs Text instead.
    return t.data ? QString::fromRawData(reinterpret_cast<const QChar*>(t.data), t.size) : QString();
}

// The reference survives further appends, because the blocks do not move, but not a Reset.
const QByteArray& TRowBuffer::Bytes(int row, int column) const
{
    return columns_[static_cast<size_t>(column)].bytes[static_cast<size_t>(row)];
}

} // namespace rtl
