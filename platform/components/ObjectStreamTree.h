#pragma once
// One component stream held in memory: an object with its properties and nested
// objects, each property value tagged with the platform's value type. The text and
// the binary ("TPF0") forms are both read into this tree and written from it.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace rtl {

// The platform's value-type codes of the binary form.
enum TValueType : quint8 {
    vaNull = 0, vaList = 1, vaInt8 = 2, vaInt16 = 3, vaInt32 = 4, vaExtended = 5, vaString = 6,
    vaIdent = 7, vaFalse = 8, vaTrue = 9, vaBinary = 10, vaSet = 11, vaLString = 12, vaNil = 13,
    vaCollection = 14, vaSingle = 15, vaCurrency = 16, vaDate = 17, vaWString = 18, vaInt64 = 19,
    vaUTF8String = 20, vaDouble = 21
};

struct TStreamProperty;

struct TStreamItem {
    std::optional<qint64> Order;  // "item [n]"
    std::vector<TStreamProperty> Properties;
};

struct TStreamValue {
    TValueType Type = vaNull;
    qint64 Integer = 0;      // vaInt8 .. vaInt64
    double Float = 0;        // vaExtended, vaSingle, vaDouble, vaDate; vaCurrency as its value
    QString Text;            // strings and identifiers
    QByteArray Bytes;        // vaBinary
    QStringList Names;       // vaSet
    std::vector<TStreamValue> List;   // vaList
    std::vector<TStreamItem> Items;   // vaCollection

    bool IsInteger() const { return Type == vaInt8 || Type == vaInt16 || Type == vaInt32 || Type == vaInt64; }
    bool IsFloat() const
    {
        return Type == vaExtended || Type == vaSingle || Type == vaDouble || Type == vaDate || Type == vaCurrency;
    }
    bool IsString() const
    {
        return Type == vaString || Type == vaLString || Type == vaWString || Type == vaUTF8String;
    }
    static TStreamValue Int(qint64 value);          // the smallest integer type that holds it
    static TStreamValue Str(const QString& value);  // vaString/vaLString for ASCII, else vaWString
};

struct TStreamProperty {
    QString Name;  // dotted for sub-objects ("Font.Name", "Lines.Strings")
    TStreamValue Value;
};

struct TStreamObject {
    bool Inherited = false;
    bool Inline = false;
    std::optional<qint64> ChildPos;
    QString ClassName;
    QString Name;
    std::vector<TStreamProperty> Properties;
    std::vector<TStreamObject> Children;
};

// Readers refuse nesting deeper than this, so hostile input cannot exhaust the stack.
inline constexpr int MaxStreamNesting = 200;

} // namespace rtl
