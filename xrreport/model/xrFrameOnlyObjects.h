/*
 * Declares three base classes, each with one derived class that adds only its own class
 * information. A public constructor passes its class's StaticClassInfo to a protected one, which
 * hands it up to TXRPrintable, so an object carries the information of the class it was created
 * as. Only the barcode has state of its own, read directly and changed through setters.
 */
#pragma once
// Barcode, chart and rich-text objects: templates may hold them, the model keeps their
// properties, and they print as plain printable objects (background, frame and
// hyperlink) with no content of their own.

#include "xrreport/model/xrPrintable.h"

class TXRBarcode : public TXRPrintable {
    RTL_DECLARE_CLASS()
public:
    explicit TXRBarcode(rtl::TComponent* AOwner) : TXRBarcode(AOwner, StaticClassInfo()) {}

    bool ShowText() const { return FShowText; }
    void SetShowText(bool Value);
    QString Text() const { return FText; }
    void SetText(const QString& Value);
    qint32 BarType() const { return FBarType; }
    void SetBarType(qint32 Value);
    qint32 Angle() const { return FAngle; }
    void SetAngle(qint32 Value);

protected:
    // Derived classes must use this constructor: the public one would mark their objects as plain
    // TXRBarcode.
    TXRBarcode(rtl::TComponent* AOwner, const rtl::TClassInfo& Class) : TXRPrintable(AOwner, Class) {}

private:
    // These initial values match the defaults declared in StaticClassInfo, so both places have to
    // change together.
    bool FShowText = false;
    QString FText;
    qint32 FBarType = 0;
    qint32 FAngle = 0;
};

class TXRDBBarcode : public TXRBarcode {
    RTL_DECLARE_CLASS()
public:
    explicit TXRDBBarcode(rtl::TComponent* AOwner) : TXRBarcode(AOwner, StaticClassInfo()) {}
};

class TXRChart : public TXRPrintable {
    RTL_DECLARE_CLASS()
public:
    explicit TXRChart(rtl::TComponent* AOwner) : TXRChart(AOwner, StaticClassInfo()) {}

protected:
    TXRChart(rtl::TComponent* AOwner, const rtl::TClassInfo& Class) : TXRPrintable(AOwner, Class) {}
};

class TXRDBChart : public TXRChart {
    RTL_DECLARE_CLASS()
public:
    explicit TXRDBChart(rtl::TComponent* AOwner) : TXRChart(AOwner, StaticClassInfo()) {}
};

class TXRRichText : public TXRPrintable {
    RTL_DECLARE_CLASS()
public:
    explicit TXRRichText(rtl::TComponent* AOwner) : TXRRichText(AOwner, StaticClassInfo()) {}

protected:
    TXRRichText(rtl::TComponent* AOwner, const rtl::TClassInfo& Class) : TXRPrintable(AOwner, Class) {}
};

class TXRDBRichText : public TXRRichText {
    RTL_DECLARE_CLASS()
public:
    explicit TXRDBRichText(rtl::TComponent* AOwner) : TXRRichText(AOwner, StaticClassInfo()) {}
};
