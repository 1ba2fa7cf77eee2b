/*
 * Builds the run-time class information of the barcode, chart and rich-text objects and holds the
 * barcode's property setters. Only the barcode declares properties here; the other classes differ
 * by name and parent alone and share one helper. Each class points to the information of its C++
 * base, so the chains lead up to TXRPrintable.
 */
#include "xrreport/model/xrFrameOnlyObjects.h"

#include "xrreport/model/xrCustomReport.h"

namespace {

template <class T>
const rtl::TClassInfo& frameOnlyClass(const char* name, const rtl::TClassInfo& parent)
{
    // Each T has its own static, built at the first call; the name and parent passed in later
    // calls are ignored. A class must therefore always be asked for with the same pair.
    static const rtl::TClassInfo info(QString::fromLatin1(name), &parent, rtl::ComponentFactory<T>());
    return info;
}

} // namespace

const rtl::TClassInfo& TXRBarcode::StaticClassInfo()
{
    static const rtl::TClassInfo info = [] {
        using T = TXRBarcode;
        rtl::TClassInfo i(QStringLiteral("TXRBarcode"), &TXRPrintable::StaticClassInfo(), rtl::ComponentFactory<T>());
        // The zero defaults agree with the initial values of the members in the header.
        rtl::TPropertyDeclarer<T>(i)
            .Ordinal(QStringLiteral("ShowText"), rtl::TPropKind::Boolean, &T::ShowText, &T::SetShowText, 0)
            .String(QStringLiteral("Text"), &T::Text, &T::SetText)
            .Ordinal(QStringLiteral("BarType"), rtl::TPropKind::Int32, &T::BarType, &T::SetBarType, 0)
            .Ordinal(QStringLiteral("Angle"), rtl::TPropKind::Int32, &T::Angle, &T::SetAngle, 0);
        return i;
    }();
    return info;
}

const rtl::TClassInfo& TXRDBBarcode::StaticClassInfo()
{
    return frameOnlyClass<TXRDBBarcode>("TXRDBBarcode", TXRBarcode::StaticClassInfo());
}

const rtl::TClassInfo& TXRChart::StaticClassInfo()
{
    return frameOnlyClass<TXRChart>("TXRChart", TXRPrintable::StaticClassInfo());
}

const rtl::TClassInfo& TXRDBChart::StaticClassInfo()
{
    return frameOnlyClass<TXRDBChart>("TXRDBChart", TXRChart::StaticClassInfo());
}

const rtl::TClassInfo& TXRRichText::StaticClassInfo()
{
    return frameOnlyClass<TXRRichText>("TXRRichText", TXRPrintable::StaticClassInfo());
}

const rtl::TClassInfo& TXRDBRichText::StaticClassInfo()
{
    return frameOnlyClass<TXRDBRichText>("TXRDBRichText", TXRRichText::StaticClassInfo());
}

// These three are never undoable: a change marks the report modified and nothing more.
void TXRBarcode::SetShowText(bool Value)
{
    SetPlainModelField(FOwnReport, FShowText, Value);
}

void TXRBarcode::SetBarType(qint32 Value)
{
    SetPlainModelField(FOwnReport, FBarType, Value);
}

void TXRBarcode::SetAngle(qint32 Value)
{
    SetPlainModelField(FOwnReport, FAngle, Value);
}

void TXRBarcode::SetText(const QString& Value)
{
    // Unlike the three setters above, this one passes the object and the property name along with
    // the field.
    SetModelField(FOwnReport, this, "Text", FText, Value);
}
