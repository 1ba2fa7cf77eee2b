/*
 * Encodes a TStreamObject tree as bytes and decodes it again. An object is its class name, name,
 * properties and then children, with a vaNull byte closing each of the two lists; a value starts
 * with a type byte that selects its layout. BinaryReader and BinaryWriter mirror each other, so a
 * change to a layout must be made in both. The reader moves one position forward through a
 * borrowed byte array, with bounds checked in take and peek before bytes are used. The signature
 * stands once, ahead of the outermost object.
 */
#include "platform/components/ObjectBinaryForm.h"

#include "platform/rtl/rtlEncoding.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlMath.h"
#include "platform/rtl/rtlStreams.h"

#include <QtEndian>
#include <cmath>
#include <cstring>
#include <limits>

namespace rtl {

// Picks the narrowest integer type that holds value: 127 gives vaInt8, 200 gives vaInt16 and 40000
// gives vaInt32.
TStreamValue TStreamValue::Int(qint64 value)
{
    TStreamValue v;
    v.Integer = value;
    if (value >= -128 && value <= 127)
        v.Type = vaInt8;
    else if (value >= -32768 && value <= 32767)
        v.Type = vaInt16;
    else if (value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max())
        v.Type = vaInt32;
    else
        v.Type = vaInt64;
    return v;
}

// Only pure ASCII text gets the ANSI types, where one character is one byte, so the limit of 255
// characters is also the limit of the length byte. Text with any other character goes out as
// UTF-16, independent of the ANSI code page.
TStreamValue TStreamValue::Str(const QString& value)
{
    TStreamValue v;
    v.Text = value;
    bool ascii = true;
    for (QChar c : value)
        if (c.unicode() > 127) {
            ascii = false;
            break;
        }
    v.Type = !ascii ? vaWString : value.size() <= 255 ? vaString : vaLString;
    return v;
}

namespace {

constexpr char signature[] = "TPF0";
// Flags of the prefix byte in front of an object's class name.
constexpr quint8 ffInherited = 1, ffChildPos = 2, ffInline = 4;

// Errors name the offset of the first byte that could not be read or is wrong: for a
// truncated stream the item that runs past the end, for a bad value its type byte.
class BinaryReader {
public:
    // base: where data[0] sits in the stream the caller read it from.
    BinaryReader(const QByteArray& data, qint64 pos, qint64 base) : data_(data), pos_(pos), base_(base) {}
    qint64 pos() const { return pos_; }

    // at is an offset in data_; adding base_ gives the position in the caller's stream. Byte 10 of
    // data read from position 100 is reported as 110.
    [[noreturn]] void readError(qint64 at) const
    {
        throw EReadError(QString::fromLatin1(msg::ReadError), base_ + at);
    }
    [[noreturn]] void formatError(qint64 at) const
    {
        throw EReadError(QStringLiteral("Invalid stream format"), base_ + at);
    }

    // Returns the next count bytes and steps past them. Comparing count with what is left avoids
    // an overflow in pos_ + count, and on failure pos_ does not move. The pointer goes into data_,
    // so it is valid only while that array lives unchanged.
    const char* take(qint64 count)
    {
        if (count < 0 || count > data_.size() - pos_)
            readError(pos_);
        const char* p = data_.constData() + pos_;
        pos_ += count;
        return p;
    }
    quint8 byte() { return static_cast<quint8>(*take(1)); }
    quint8 peek()
    {
        if (pos_ >= data_.size())
            readError(pos_);
        return static_cast<quint8>(data_[pos_]);
    }
    template <class T>
    T number()
    {
        T v;
        std::memcpy(&v, take(sizeof(T)), sizeof(T));
        return qFromLittleEndian(v);
    }
    QString utf8Short()
    {
        const quint8 n = byte();
        return QString::fromUtf8(take(n), n);
    }
    QByteArray shortBytes()
    {
        const quint8 n = byte();
        return QByteArray(take(n), n);
    }
    qint64 length()
    {
        const qint64 at = pos_;
        const qint32 n = number<qint32>();
        if (n < 0)
            formatError(at);
        return n;
    }

    // Reads an integer that carries its own type byte, as item orders and child positions do. The
    // type vaInt16 followed by the bytes 2C 01 gives 300.
    qint64 integer()
    {
        const qint64 at = pos_;
        switch (byte()) {
        case vaInt8: return number<qint8>();
        case vaInt16: return number<qint16>();
        case vaInt32: return number<qint32>();
        case vaInt64: return number<qint64>();
        default: formatError(at);
        }
    }

    // at keeps the offset of the type byte for errors. depth grows with each nested list or
    // collection and is checked before anything is read, which bounds the recursion that the input
    // can cause.
    TStreamValue value(int depth)
    {
        const qint64 at = pos_;
        if (depth > MaxStreamNesting)
            formatError(at);
        TStreamValue v;
        v.Type = static_cast<TValueType>(byte());
        switch (v.Type) {
        case vaNull: case vaFalse: case vaTrue: case vaNil:
            break;
        case vaList:
            while (peek() != vaNull)
                v.List.push_back(value(depth + 1));
            ++pos_;
            break;
        case vaInt8: v.Integer = number<qint8>(); break;
        case vaInt16: v.Integer = number<qint16>(); break;
        case vaInt32: v.Integer = number<qint32>(); break;
        case vaInt64: v.Integer = number<qint64>(); break;
        case vaExtended: {
            unsigned char bytes[10];
            std::memcpy(bytes, take(10), 10);
            v.Float = ExtendedToDouble(bytes);
            break;
        }
        case vaSingle: {
            const quint32 bits = number<quint32>();
            float f;
            std::memcpy(&f, &bits, 4);
            v.Float = f;
            break;
        }
        case vaDouble: case vaDate: {
            const quint64 bits = number<quint64>();
            std::memcpy(&v.Float, &bits, 8);
            break;
        }
        case vaCurrency:
            // Stored as ten-thousandths: 12500 gives 1.25.
            v.Float = static_cast<double>(number<qint64>()) / 10000.0;
            break;
        case vaString:
            v.Text = StringFromAnsi(shortBytes());
            break;
        case vaLString: {
            const qint64 n = length();
            v.Text = StringFromAnsi(QByteArray(take(n), n));
            break;
        }
        case vaUTF8String: {
            const qint64 n = length();
            v.Text = QString::fromUtf8(take(n), n);
            break;
        }
        case vaWString: {
            const qint64 n = length();
            // n counts UTF-16 units, not bytes: with 7 bytes left at most 3 units fit, and a
            // larger n is refused.
            if (n > (data_.size() - pos_) / 2)
                readError(pos_);
            const char* p = take(n * 2);
            v.Text.resize(n);
            for (qint64 i = 0; i < n; ++i)
                v.Text[i] = QChar(qFromLittleEndian<quint16>(p + 2 * i));
            break;
        }
        case vaIdent:
            v.Text = utf8Short();
            break;
        case vaBinary: {
            const qint64 n = length();
            v.Bytes = QByteArray(take(n), n);
            break;
        }
        case vaSet:
            // A set has no count; an empty name ends it. The inner break leaves the loop, the one
            // after it the switch.
            for (;;) {
                const QString name = utf8Short();
                if (name.isEmpty())
                    break;
                v.Names << name;
            }
            break;
        case vaCollection:
            while (peek() != vaNull) {
                TStreamItem item;
                // An item is an optional order number, then vaList, then its properties. A byte
                // other than vaList must therefore start an integer, and integer() throws if it
                // does not.
                if (peek() != vaList)
                    item.Order = integer();
                if (peek() != vaList)
                    formatError(pos_);
                ++pos_;
                properties(item.Properties, depth + 1);
                v.Items.push_back(std::move(item));
            }
            ++pos_;
            break;
        default:
            formatError(at);
        }
        return v;
    }

    void properties(std::vector<TStreamProperty>& out, int depth)
    {
        // Peeking leaves the byte in place, since it is also the length of the next name when it
        // is not vaNull.
        while (peek() != vaNull) {
            TStreamProperty p;
            p.Name = utf8Short();
            p.Value = value(depth);
            out.push_back(std::move(p));
        }
        ++pos_;
    }

    TStreamObject object(int depth)
    {
        if (depth > MaxStreamNesting)
            formatError(pos_);
        TStreamObject o;
        // A byte with its high four bits set is a prefix; otherwise it is left unread as the
        // length of the class name. A prefix of F2 carries only ffChildPos, so a position follows.
        if ((peek() & 0xF0) == 0xF0) {
            const quint8 flags = byte() & 0x0F;
            o.Inherited = flags & ffInherited;
            o.Inline = flags & ffInline;
            if (flags & ffChildPos)
                o.ChildPos = integer();
        }
        o.ClassName = utf8Short();
        o.Name = utf8Short();
        properties(o.Properties, depth);
        while (peek() != vaNull)
            o.Children.push_back(object(depth + 1));
        ++pos_;
        return o;
    }

private:
    const QByteArray& data_;
    qint64 pos_;
    qint64 base_;
};

// A currency is stored as an Int64 of ten-thousandths; a value beyond it is refused by
// name rather than wrapped into a different amount.
qint64 currencyUnits(double value, const QString& property)
{
    qint64 units = 0;
    if (!TryRound(value * 10000.0, units))
        RaiseValueRangeError(value, QStringLiteral("property '%1'").arg(property),
                             QStringLiteral("-922337203685477.5808"), QStringLiteral("922337203685477.5807"));
    return units;
}

// Appends the encoded tree to out. Value types are taken from the tree as they are, with one
// exception: a vaString whose ANSI bytes exceed 255 is written as vaLString.
class BinaryWriter {
public:
    QByteArray out;
    QString property;  // the one being written, for errors

    void byte(quint8 b) { out.append(static_cast<char>(b)); }
    template <class T>
    void number(T v)
    {
        v = qToLittleEndian(v);
        out.append(reinterpret_cast<const char*>(&v), sizeof(T));
    }
    // The length byte counts encoded bytes, not characters, so a name of 200 two-byte characters
    // takes 400 bytes and throws.
    void shortString(const QByteArray& bytes)
    {
        if (bytes.size() > 255)
            throw EWriteError(QStringLiteral("Name too long: %1").arg(QString::fromUtf8(bytes.left(40))));
        byte(static_cast<quint8>(bytes.size()));
        out.append(bytes);
    }
    void integer(qint64 v) { value(TStreamValue::Int(v)); }

    void value(const TStreamValue& v)
    {
        byte(v.Type);
        switch (v.Type) {
        case vaNull: case vaFalse: case vaTrue: case vaNil:
            break;
        case vaList:
            for (const TStreamValue& item : v.List)
                value(item);
            byte(vaNull);
            break;
        case vaInt8: number<qint8>(static_cast<qint8>(v.Integer)); break;
        case vaInt16: number<qint16>(static_cast<qint16>(v.Integer)); break;
        case vaInt32: number<qint32>(static_cast<qint32>(v.Integer)); break;
        case vaInt64: number<qint64>(v.Integer); break;
        case vaExtended: {
            unsigned char bytes[10];
            DoubleToExtended(v.Float, bytes);
            out.append(reinterpret_cast<const char*>(bytes), 10);
            break;
        }
        case vaSingle: {
            const float f = static_cast<float>(v.Float);
            quint32 bits;
            std::memcpy(&bits, &f, 4);
            number<quint32>(bits);
            break;
        }
        case vaDouble: case vaDate: {
            quint64 bits;
            std::memcpy(&bits, &v.Float, 8);
            number<quint64>(bits);
            break;
        }
        case vaCurrency:
            number<qint64>(currencyUnits(v.Float, property));
            break;
        case vaString: {
            const QByteArray bytes = AnsiFromString(v.Text);
            if (bytes.size() > 255) {
                // The type byte vaString is already in out, so it is removed and replaced. A text
                // of 300 bytes then goes out as vaLString with a four-byte length of 300.
                out.chop(1);
                byte(vaLString);
                number<qint32>(static_cast<qint32>(bytes.size()));
                out.append(bytes);
            } else {
                shortString(bytes);
            }
            break;
        }
        case vaLString: {
            const QByteArray bytes = AnsiFromString(v.Text);
            number<qint32>(static_cast<qint32>(bytes.size()));
            out.append(bytes);
            break;
        }
        case vaUTF8String: {
            const QByteArray bytes = v.Text.toUtf8();
            number<qint32>(static_cast<qint32>(bytes.size()));
            out.append(bytes);
            break;
        }
        case vaWString:
            number<qint32>(static_cast<qint32>(v.Text.size()));
            for (QChar c : v.Text)
                number<quint16>(c.unicode());
            break;
        case vaIdent:
            shortString(v.Text.toUtf8());
            break;
        case vaBinary:
            number<qint32>(static_cast<qint32>(v.Bytes.size()));
            out.append(v.Bytes);
            break;
        case vaSet:
            for (const QString& name : v.Names)
                shortString(name.toUtf8());
            byte(0);
            break;
        case vaCollection:
            for (const TStreamItem& item : v.Items) {
                if (item.Order)
                    integer(*item.Order);
                byte(vaList);
                properties(item.Properties);
            }
            byte(vaNull);
            break;
        }
    }

    void properties(const std::vector<TStreamProperty>& props)
    {
        for (const TStreamProperty& p : props) {
            // Set before the value is written so that currencyUnits can name the property; inside
            // a collection it holds the item's own property.
            property = p.Name;
            shortString(p.Name.toUtf8());
            value(p.Value);
        }
        byte(vaNull);
    }

    void object(const TStreamObject& o)
    {
        // Without flags there is no prefix byte at all. Inherited with a child position gives 1 |
        // 2 = 3, so the prefix is F3 and the position follows it.
        quint8 flags = (o.Inherited ? ffInherited : 0) | (o.Inline ? ffInline : 0) | (o.ChildPos ? ffChildPos : 0);
        if (flags) {
            byte(0xF0 | flags);
            if (o.ChildPos)
                integer(*o.ChildPos);
        }
        shortString(o.ClassName.toUtf8());
        shortString(o.Name.toUtf8());
        properties(o.Properties);
        for (const TStreamObject& child : o.Children)
            object(child);
        // Closes the children; properties() has written its own end, so an object without children
        // ends in two vaNull bytes.
        byte(vaNull);
    }
};

} // namespace

namespace {

TStreamObject readObject(const QByteArray& data, qint64& pos, qint64 base)
{
    BinaryReader reader(data, pos, base);
    // pos still holds the start here, so a wrong signature is reported at its first byte. It is
    // advanced only after the whole object has been read.
    if (std::memcmp(reader.take(4), signature, 4) != 0)
        reader.formatError(pos);
    TStreamObject o = reader.object(0);
    pos = reader.pos();
    return o;
}

} // namespace

TStreamObject ReadObjectBinary(const QByteArray& data, qint64& pos)
{
    return readObject(data, pos, 0);
}

TStreamObject ReadObjectBinary(TStream& stream)
{
    const qint64 start = stream.Position();
    // The size of the component is not known in advance, so the rest of the stream is read and the
    // position is then set back. Starting at 100 with a component of 60 bytes, it ends at 160,
    // whatever follows.
    const QByteArray data = stream.ReadBytes(stream.Remaining());
    qint64 pos = 0;
    TStreamObject o = readObject(data, pos, start);
    stream.SetPosition(start + pos);
    return o;
}

QByteArray WriteObjectBinary(const TStreamObject& object)
{
    BinaryWriter writer;
    writer.out.append(signature, 4);
    writer.object(object);
    return writer.out;
}

} // namespace rtl
