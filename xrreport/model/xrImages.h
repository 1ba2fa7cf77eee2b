#pragma once
// Pictures: stored in the template, read from a field, read from a file, or the
// shell icon of a file. Each keeps its picture as a bitmap that it owns.

#include "xrreport/model/xrPrintable.h"

#include <memory>

namespace rtl {
class TBitmap;
}
class TXRImage;

// The stored picture as templates stream it ("Bitmap.Data"): an int32 byte count,
// then the picture in BMP file form.
class TXRImageBitmapData : public rtl::TPersistent {
    RTL_DECLARE_CLASS()
public:
    explicit TXRImageBitmapData(TXRImage& Image) : FImage(Image) {}
    QByteArray Data() const;
    void SetData(const QByteArray& Value);

private:
    TXRImage& FImage;
};

enum TXRImageType { itAutoDetect, itBitmap, itPNG, itJPEG, itGIF, itIcon, itMetafile };

class TXRImage : public TXRPrintable {
    RTL_DECLARE_CLASS()
public:
    explicit TXRImage(rtl::TComponent* AOwner) : TXRImage(AOwner, StaticClassInfo()) {}
    ~TXRImage() override;

    void SetToDefaults() override;
    void Assign(const rtl::TPersistent* Source) override;
    rtl::TBitmap& Bitmap() { return *FBitmap; }
    TXRImageBitmapData* BitmapData() { return &FBitmapData; }
    // The picture becomes a copy of the bitmap and Source its size "(W x H)"; none or
    // an empty bitmap empties both.
    void AssignPicture(const rtl::TBitmap* Value);
    // Makes the picture ready before it is recorded or drawn; the sourced kinds load
    // it from their field, file or icon.
    virtual void LoadPicture();
    // The rectangle that AutoSize asks for: the client rectangle grown to the picture
    // (Bmp, or without one the object's own picture) and the borders shown. Only
    // AutoSize changes it; NeedApply takes the size into the object.
    rtl::TRect AdjustBounds(const rtl::TBitmap* Bmp, bool NeedApply);
    // Records, reads or draws the picture; a sourced picture is dropped afterwards.
    void DrawForeGround(rtl::TCanvas* Canvas, rtl::TRect& OutRect) override;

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

    // Loads a field's or a file's bytes by ImageType into the picture (left empty when
    // nothing fits); a graphic field's bytes are a bitmap as they stand.
    void LoadPictureBytes(const QByteArray& Bytes, bool GraphicField);

    std::unique_ptr<rtl::TBitmap> FBitmap;
    TXRImageBitmapData FBitmapData{*this};
    qint32 FSourceType = 0;
    bool FStretch = false, FAutoSize = false;
    qint32 FStretchQuality = 0;
    bool FCenter = false;
    QString FSource;
    bool FTransparent = false;
    TXRImageType FImageType = itAutoDetect;

private:
    void imageDefaults();
    void drawPicture(rtl::TCanvas& Canvas, const rtl::TRect& R);
    void readRecord(rtl::TCanvas* Canvas, rtl::TRect& OutRect);
};

class TXRDBImage : public TXRImage {
    RTL_DECLARE_CLASS()
public:
    explicit TXRDBImage(rtl::TComponent* AOwner) : TXRImage(AOwner, StaticClassInfo(), 1) {}
    void SetToDefaults() override;
    void LoadPicture() override;
};

class TXRFileImage : public TXRImage {
    RTL_DECLARE_CLASS()
public:
    explicit TXRFileImage(rtl::TComponent* AOwner) : TXRImage(AOwner, StaticClassInfo(), 2) {}
    void SetToDefaults() override;
    void LoadPicture() override;
};

class TXRFileIcon : public TXRImage {
    RTL_DECLARE_CLASS()
public:
    explicit TXRFileIcon(rtl::TComponent* AOwner) : TXRImage(AOwner, StaticClassInfo(), 3) {}
    void SetToDefaults() override;
    void LoadPicture() override;
    qint32 IconIndex() const { return FIconIndex; }
    void SetIconIndex(qint32 Value);

private:
    qint32 FIconIndex = -1;
};
