// Column definitions through their binary component stream.

#include "tools/xrprobe/Probe.h"

#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStreams.h"
#include "xrcommon/xrTypes.h"

namespace {

// Sets one published property from its text: Booleans as True/False, DataType by its
// identifier (ftString), numbers in decimal.
void setFromText(TxrColDef& item, const rtl::TPropInfo& p, const QString& text)
{
    switch (p.Kind) {
    case rtl::TPropKind::String:
        p.SetString(item, text);
        return;
    case rtl::TPropKind::Boolean:
        p.SetOrd(item, text == u"True" ? 1 : 0);
        return;
    case rtl::TPropKind::Enumeration: {
        const qsizetype index = p.EnumNames.indexOf(text);
        if (index < 0)
            throw rtl::EConvertError(QStringLiteral("'%1' is not a field type").arg(text));
        p.SetOrd(item, index);
        return;
    }
    default:
        p.SetOrd(item, text.toLongLong());
    }
}

QString textOf(const TxrColDef& item, const rtl::TPropInfo& p)
{
    switch (p.Kind) {
    case rtl::TPropKind::String: return p.GetString(item);
    case rtl::TPropKind::Boolean: return p.GetOrd(item) ? QStringLiteral("True") : QStringLiteral("False");
    case rtl::TPropKind::Enumeration: return p.EnumNames.value(static_cast<qsizetype>(p.GetOrd(item)));
    default: return QString::number(p.GetOrd(item));
    }
}

// Arguments: the columns, each its sixteen properties in published order. Prints the
// stream as hex.
probe::Value saveToStream(const probe::Args& args)
{
    const auto& props = TxrColDef::StaticClassInfo().Properties();
    const int width = static_cast<int>(props.size());
    if (args.count() % width != 0)
        throw rtl::EArgumentException(QStringLiteral("%1 values per column").arg(width));
    TxrColDefs defs;
    for (int first = 0; first < args.count(); first += width) {
        TxrColDef* item = defs.Add();
        for (int i = 0; i < width; ++i)
            setFromText(*item, props[static_cast<size_t>(i)], args.text(first + i));
    }
    rtl::TMemoryStream stream;
    defs.SaveToStream(stream);
    return stream.Data();
}

// Argument: a stream as hex. Prints every column's sixteen properties in published order.
probe::Value loadFromStream(const probe::Args& args)
{
    rtl::TMemoryStream stream(args.bytes(0));
    TxrColDefs defs;
    defs.LoadFromStream(stream);
    QStringList out;
    for (int i = 0; i < defs.Count(); ++i)
        for (const rtl::TPropInfo& p : TxrColDef::StaticClassInfo().Properties())
            out << textOf(*defs.GetItem(i), p);
    return out;
}

const probe::Registrar saveRegistrar("TxrColDefs.SaveToStream", saveToStream);
const probe::Registrar loadRegistrar("TxrColDefs.LoadFromStream", loadFromStream);

} // namespace
