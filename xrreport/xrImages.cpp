#include "xrreport/xrImages.h"

#include "platform/graphics/Bitmap.h"
#include "xrreport/xrCustomReport.h"

namespace {

const QStringList imageTypeNames{QStringLiteral("itAutoDetect"), QStringLiteral("itBitmap"), QStringLiteral("itPNG"),
                                 QStringLiteral("itJPEG"),       QStringLiteral("itGIF"),    QStringLiteral("itIcon"),
                                 QStringLiteral("itMetafile")};

// A sourced kind does not store what it loads at run time: its class declares the
// property again as never stored, in the same slot.
void notStored(rtl::TClassInfo& info, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        rtl::TPropInfo p = *TXRImage::StaticClassInfo().FindProperty(QString::fromLatin1(name));
        p.Stored = [](const rtl::TPersistent&) { return false; };
        info.AddProperty(std::move(p));
    }
}

} // namespace

const rtl::TClassInfo& TXRImage::StaticClassInfo()
{
    static const rtl::TClassInfo info = [] {
        using T = TXRImage;
        using rtl::TPropKind;
        rtl::TClassInfo i(QStringLiteral("TXRImage"), &TXRPrintable::StaticClassInfo(), rtl::ComponentFactory<T>());
        rtl::TPropertyDeclarer<T>(i)
            .Ordinal(QStringLiteral("SourceType"), TPropKind::Int32, &T::SourceType, &T::SetSourceType, 0)
            .Ordinal(QStringLiteral("Stretch"), TPropKind::Boolean, &T::Stretch, &T::SetStretch, 0)
            .Ordinal(QStringLiteral("AutoSize"), TPropKind::Boolean, &T::AutoSize, &T::SetAutoSize, 0)
            .Ordinal(QStringLiteral("StretchQuality"), TPropKind::Int32, &T::StretchQuality, &T::SetStretchQuality, 0)
            .Ordinal(QStringLiteral("Center"), TPropKind::Boolean, &T::Center, &T::SetCenter, 0)
            .String(QStringLiteral("Source"), &T::Source, &T::SetSource)
            .Ordinal(QStringLiteral("Transparent"), TPropKind::Boolean, &T::Transparent, &T::SetTransparent, 0)
            .Ordinal(QStringLiteral("ImageType"), TPropKind::Enumeration, &T::ImageType, &T::SetImageType,
                     itAutoDetect, imageTypeNames);
        return i;
    }();
    return info;
}

TXRImage::TXRImage(rtl::TComponent* AOwner, const rtl::TClassInfo& Class, qint32 SourceType)
    : TXRPrintable(AOwner, Class), FBitmap(std::make_unique<rtl::TBitmap>())
{
    imageDefaults();
    FSourceType = SourceType;
}

TXRImage::~TXRImage() = default;

void TXRImage::imageDefaults()
{
    FSource.clear();
    FStretch = FCenter = FTransparent = FAutoSize = false;
    FStretchQuality = 0;
    FImageType = itAutoDetect;
    FSourceType = 0;
}

void TXRImage::SetToDefaults()
{
    TXRPrintable::SetToDefaults();
    imageDefaults();
}

void TXRImage::Assign(const rtl::TPersistent* Source)
{
    TXRPrintable::Assign(Source);
    const auto* source = dynamic_cast<const TXRImage*>(Source);
    if (!source)
        return;
    *FBitmap = *source->FBitmap;
    FSource = source->FSource;
    FStretch = source->FStretch;
    FCenter = source->FCenter;
    FTransparent = source->FTransparent;
    FImageType = source->FImageType;
    FStretchQuality = source->FStretchQuality;
    FAutoSize = source->FAutoSize;
}

void TXRImage::SetStretch(bool Value)
{
    if (Value == FStretch)
        return;
    ChangeModelProperty(FOwnReport, this, "Stretch", [&] {
        FStretch = Value;
        if (Value)
            FAutoSize = false;
    });
}

void TXRImage::SetAutoSize(bool Value)
{
    if (Value == FAutoSize)
        return;
    ChangeModelProperty(FOwnReport, this, "AutoSize", [&] {
        FAutoSize = Value;
        if (Value)
            FStretch = false;
    });
}

void TXRImage::SetStretchQuality(qint32 Value)
{
    SetPlainModelField(FOwnReport, FStretchQuality, Value);
}

void TXRImage::SetCenter(bool Value)
{
    SetModelField(FOwnReport, this, "Center", FCenter, Value);
}

void TXRImage::SetSource(const QString& Value)
{
    SetModelField(FOwnReport, this, "Source", FSource, Value);
}

void TXRImage::SetTransparent(bool Value)
{
    SetModelField(FOwnReport, this, "Transparent", FTransparent, Value);
}

void TXRImage::SetImageType(TXRImageType Value)
{
    SetModelField(FOwnReport, this, "ImageType", FImageType, Value);
}

const rtl::TClassInfo& TXRDBImage::StaticClassInfo()
{
    static const rtl::TClassInfo info(QStringLiteral("TXRDBImage"), &TXRImage::StaticClassInfo(),
                                      rtl::ComponentFactory<TXRDBImage>());
    return info;
}

void TXRDBImage::SetToDefaults()
{
    TXRImage::SetToDefaults();
    FSourceType = 1;
}

const rtl::TClassInfo& TXRFileImage::StaticClassInfo()
{
    static const rtl::TClassInfo info = [] {
        rtl::TClassInfo i(QStringLiteral("TXRFileImage"), &TXRImage::StaticClassInfo(),
                          rtl::ComponentFactory<TXRFileImage>());
        notStored(i, {"SourceType"});
        return i;
    }();
    return info;
}

void TXRFileImage::SetToDefaults()
{
    TXRImage::SetToDefaults();
    FSourceType = 2;
}

const rtl::TClassInfo& TXRFileIcon::StaticClassInfo()
{
    static const rtl::TClassInfo info = [] {
        rtl::TClassInfo i(QStringLiteral("TXRFileIcon"), &TXRImage::StaticClassInfo(),
                          rtl::ComponentFactory<TXRFileIcon>());
        notStored(i, {"SourceType", "Transparent"});
        rtl::TPropertyDeclarer<TXRFileIcon>(i).Ordinal(QStringLiteral("IconIndex"), rtl::TPropKind::Int32,
                                                       &TXRFileIcon::IconIndex, &TXRFileIcon::SetIconIndex, -1);
        return i;
    }();
    return info;
}

void TXRFileIcon::SetToDefaults()
{
    TXRImage::SetToDefaults();
    FSourceType = 3;
    FIconIndex = -1;
}

void TXRFileIcon::SetIconIndex(qint32 Value)
{
    SetModelField(FOwnReport, this, "IconIndex", FIconIndex, Value);
}
