#pragma once
// Pictures: stored in the template, read from a field, read from a file, or the
// shell icon of a file. Each keeps its picture as a bitmap that it owns.

#include "xrreport/xrPrintable.h"

#include <memory>

namespace rtl {
class TBitmap;
}

enum TXRImageType { itAutoDetect, itBitmap, itPNG, itJPEG, itGIF, itIcon, itMetafile };

class TXRImage : public TXRPrintable {
    RTL_DECLARE_CLASS()
public:
    explicit TXRImage(rtl::TComponent* AOwner) : TXRImage(AOwner, StaticClassInfo()) {}
    ~TXRImage() override;

    void SetToDefaults() override;
    void Assign(const rtl::TPersistent* Source) override;
    rtl::TBitmap& Bitmap() { return *FBitmap; }

    qint32 SourceType() const { return FSourceType; }
    void SetSourceType(qint32 Value) { FSourceType = Value; }
    bool Stretch() const { return FStretch; }
    void SetStretch(bool Value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    qint32 StretchQuality() const { return FStretchQuality; }
    void SetStretchQuality(qint32 Value);
    bool Center() const { return FCenter; }
    void SetCenter(bool Value);
    QString Source() const { return FSource; }
    void SetSource(const QString& Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    TXRImageType ImageType() const { return FImageType; }
    void SetImageType(TXRImageType Value);

protected:
    TXRImage(rtl::TComponent* AOwner, const rtl::TClassInfo& Class, qint32 SourceType = 0);

    std::unique_ptr<rtl::TBitmap> FBitmap;
    qint32 FSourceType = 0;
    bool FStretch = false, FAutoSize = false;
    qint32 FStretchQuality = 0;
    bool FCenter = false;
    QString FSource;
    bool FTransparent = false;
    TXRImageType FImageType = itAutoDetect;

private:
    void imageDefaults();
};

class TXRDBImage : public TXRImage {
    RTL_DECLARE_CLASS()
public:
    explicit TXRDBImage(rtl::TComponent* AOwner) : TXRImage(AOwner, StaticClassInfo(), 1) {}
    void SetToDefaults() override;
};

class TXRFileImage : public TXRImage {
    RTL_DECLARE_CLASS()
public:
    explicit TXRFileImage(rtl::TComponent* AOwner) : TXRImage(AOwner, StaticClassInfo(), 2) {}
    void SetToDefaults() override;
};

class TXRFileIcon : public TXRImage {
    RTL_DECLARE_CLASS()
public:
    explicit TXRFileIcon(rtl::TComponent* AOwner) : TXRImage(AOwner, StaticClassInfo(), 3) {}
    void SetToDefaults() override;
    qint32 IconIndex() const { return FIconIndex; }
    void SetIconIndex(qint32 Value);

private:
    qint32 FIconIndex = -1;
};
