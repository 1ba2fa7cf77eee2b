/*
 * Carries pictures from their source to the printed page: a sourced kind loads bytes from a
 * dataset field, a file or a file's icon into the bitmap that each object owns. LoadPicture() is
 * the step in which the kinds differ; DrawForeGround() calls it and then, by FObjectState, writes
 * the bitmap as a record to the report's stream or draws it. When a finished page is replayed,
 * readRecord() takes picture and flags from the stream instead, so the original source is not
 * touched. Writer and reader must therefore agree on the order of bytes. FSourceType above 0 marks
 * a kind whose bitmap is only borrowed for one call and cleared afterwards.
 */
#include "xrreport/model/xrImages.h"

#include "platform/data/DataSet.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Picture.h"
#include "platform/rtl/rtlScopeGuard.h"
#include "platform/rtl/rtlStreams.h"
#include "xrcommon/xrGraphicUtils.h"
#include "xrreport/model/xrCustomReport.h"
#include "xrreport/model/xrFileIcons.h"
#include "xrreport/model/xrPageStream.h"
#include "xrreport/model/xrPrintFrame.h"
#include "xrreport/model/xrRecordFields.h"
#include "xrreport/model/xrTemplateFiles.h"

#include <QtEndian>

namespace {

// The record's picture kind that carries a bitmap in BMP file form, the only one.
constexpr qint32 RecordPictureBitmap = 0;

// A BMP inside a page stream has no length of its own: its header must be sound, its
// stated size must lie inside what is left of the stream, and its pixels must pass
// the bitmap's size limits before its bytes are read; anything else stops the page.
void readRecordBitmap(rtl::TStream& stream, rtl::TBitmap& bitmap)
{
    // 14 bytes of file header and 40 of info header. The older 12-byte info header is accepted
    // too, which is why only 14 + 12 = 26 bytes are demanded before the peek.
    constexpr qint64 InfoHeaderEnd = 14 + 40;
    const qint64 start = stream.Position();
    const qint64 remaining = stream.Remaining();
    if (remaining < 14 + 12)
        RaiseInvalidReportStructure(start);
    const QByteArray head = stream.ReadBytes(qMin(remaining, InfoHeaderEnd));
    // The peek moved the stream, and LoadFromStream() must start at the "BM" mark again.
    stream.SetPosition(start);
    const quint32 size = qFromLittleEndian<quint32>(head.constData() + 2);
    const quint32 headerSize = qFromLittleEndian<quint32>(head.constData() + 14);
    if (!head.startsWith("BM") || size < 14 + 12 || size > remaining)
        RaiseInvalidReportStructure(start);
    try {
        // Width at offset 18 and height at 22 are 32-bit fields only in headers of 40 bytes or
        // more; the 12-byte form lays them out differently, so it is not measured here. A negative
        // height means rows stored top-down. It is widened to 64 bits first, because the smallest
        // 32-bit number has no positive counterpart in 32 bits.
        if (headerSize >= 40 && head.size() >= InfoHeaderEnd) {
            const qint64 height = qint32(qFromLittleEndian<quint32>(head.constData() + 22));
            rtl::CheckBitmapSize(qint32(qFromLittleEndian<quint32>(head.constData() + 18)), height < 0 ? -height : height);
        }
        bitmap.LoadFromStream(stream);
    } catch (const rtl::EInvalidGraphic&) {
        // Graphic and memory errors become the same structure error as a bad header, reported at
        // the place where the bitmap began.
        RaiseInvalidReportStructure(start);
    } catch (const rtl::EOutOfMemory&) {
        RaiseInvalidReportStructure(start);
    }
}

// A decoded picture drawn at (0, 0) on a bitmap of its size: transparent parts
// become the bitmap's white.
void drawOnBitmap(const rtl::TBitmap& picture, rtl::TBitmap& bitmap)
{
    rtl::TBitmap drawn;
    drawn.SetSize(picture.Width(), picture.Height());
    drawn.Canvas().Draw(0, 0, picture);
    bitmap = drawn;
}

// None is the answer for itAutoDetect and tells the caller to find the class from the bytes.
rtl::TGraphicClass graphicClassOf(TXRImageType type)
{
    switch (type) {
    case itBitmap: return rtl::TGraphicClass::Bitmap;
    case itPNG: return rtl::TGraphicClass::PNG;
    case itJPEG: return rtl::TGraphicClass::JPEG;
    case itGIF: return rtl::TGraphicClass::GIF;
    case itIcon: return rtl::TGraphicClass::Icon;
    case itMetafile: return rtl::TGraphicClass::Metafile;
    case itAutoDetect: break;
    }
    return rtl::TGraphicClass::None;
}

// Same order as TXRImageType, so that a name's position is its number: itPNG is 2 in both. A new
// kind has to be inserted at the same place in each.
const QStringList imageTypeNames{QStringLiteral("itAutoDetect"), QStringLiteral("itBitmap"), QStringLiteral("itPNG"),
                                 QStringLiteral("itJPEG"),       QStringLiteral("itGIF"),    QStringLiteral("itIcon"),
                                 QStringLiteral("itMetafile")};

// A sourced kind does not store what it loads at run time: its class declares the
// property again as never stored, in the same slot.
void notStored(rtl::TClassInfo& info, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        // The found property is dereferenced unchecked, so each name must be one that TXRImage
        // declares or inherits. It is copied before the change, which leaves TXRImage's own
        // declaration storing as before.
        rtl::TPropInfo p = *TXRImage::StaticClassInfo().FindProperty(QString::fromLatin1(name));
        p.Stored = [](const rtl::TPersistent&) { return false; };
        info.AddProperty(std::move(p));
    }
}

} // namespace

// Built once, on the first call, after the parent's info that it refers to. The closing value of
// each ordinal property equals what imageDefaults() sets, and the two need to be changed together.
const rtl::TClassInfo& TXRImage::StaticClassInfo()
{
    static const rtl::TClassInfo info = [] {
        using T = TXRImage;
        using rtl::TPropKind;
        rtl::TClassInfo i(QStringLiteral("TXRImage"), &TXRPrintable::StaticClassInfo(), rtl::ComponentFactory<T>());
        rtl::TPropertyDeclarer<T>(i)
            .Object(QStringLiteral("Bitmap"), &T::BitmapData)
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

const rtl::TClassInfo& TXRImageBitmapData::StaticClassInfo()
{
    static const rtl::TClassInfo info = [] {
        rtl::TClassInfo i(QStringLiteral("TXRImageBitmapData"), &rtl::TPersistent::StaticClassInfo());
        rtl::TPropertyDeclarer<TXRImageBitmapData>(i).Binary(QStringLiteral("Data"), &TXRImageBitmapData::Data,
                                                             &TXRImageBitmapData::SetData);
        return i;
    }();
    return info;
}

// The count covers the BMP bytes only, not itself: a BMP of 1000 bytes gives 1004 bytes that begin
// with E8 03 00 00. Without a picture the result has no bytes at all, not even a count.
QByteArray TXRImageBitmapData::Data() const
{
    const QByteArray bmp = FImage.Bitmap().SaveToBmp();
    if (bmp.isEmpty())
        return {};
    QByteArray out(4, Qt::Uninitialized);
    qToLittleEndian(quint32(bmp.size()), out.data());
    return out + bmp;
}

// Accepts what Data() builds, and also a bare count of 0, which empties the picture. Fewer than
// four bytes, or a count larger than what follows it, raises a read error; bytes after the counted
// ones are ignored.
void TXRImageBitmapData::SetData(const QByteArray& Value)
{
    if (Value.size() < 4)
        throw rtl::EReadError(InvalidBitmapMessage);
    const quint32 size = qFromLittleEndian<quint32>(Value.constData());
    if (size == 0) {
        FImage.Bitmap().Clear();
        return;
    }
    if (size > quint32(Value.size() - 4))
        throw rtl::EReadError(InvalidBitmapMessage);
    // Loaded aside and assigned only when complete, so that an exception from the loading leaves
    // the present picture as it was.
    rtl::TBitmap bitmap;
    bitmap.LoadFromBmp(Value.mid(4, size));
    FImage.Bitmap() = bitmap;
}

TXRImage::TXRImage(rtl::TComponent* AOwner, const rtl::TClassInfo& Class, qint32 SourceType)
    : TXRPrintable(AOwner, Class), FBitmap(std::make_unique<rtl::TBitmap>())
{
    imageDefaults();
    // Has to follow imageDefaults(), which sets the source type to 0. The SetToDefaults() of the
    // sourced kinds put their number back after the base call for the same reason.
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
    // A source of another class gives only its TXRPrintable part. FSourceType is left out of the
    // copying below: it belongs to the kind of the target, so a plain image filled from a field
    // image remains a stored one.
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

void TXRImage::AssignPicture(const rtl::TBitmap* Value)
{
    if (!Value || Value->Empty()) {
        FBitmap->Clear();
        FSource.clear();
    } else {
        *FBitmap = *Value;
        // A bitmap of 120 by 40 pixels gives "(120 x 40)".
        FSource = QStringLiteral("(%1 x %2)").arg(Value->Width()).arg(Value->Height());
    }
    if (FOwnReport)
        FOwnReport->SetModified(true);
}

void TXRImage::LoadPicture()
{
    // Bitmaps hold 24-bit or 32-bit pixels already: the platform's conversion of
    // 15-bit and 16-bit pixels happens as they are read.
    if (!FBitmap->Empty())
        FBitmap->SetPixelFormat(FBitmap->PixelFormat());
}

// With a fixed ImageType the bytes are taken from their start as that class. With itAutoDetect the
// class is looked up in the bytes, together with the length of whatever precedes the picture, and
// that prefix is cut off before decoding.
void TXRImage::LoadPictureBytes(const QByteArray& Bytes, bool GraphicField)
{
    // Cleared first, so that every early return below leaves an empty picture and not the previous
    // record's.
    FBitmap->Clear();
    rtl::TGraphicClass kind = graphicClassOf(FImageType);
    qint64 prefix = 0;
    if (FImageType == itAutoDetect) {
        rtl::TMemoryStream stream(Bytes);
        int prefixLength = 0;
        kind = GetGraphicClassFromStream(stream, prefixLength);
        prefix = prefixLength;
        if (kind == rtl::TGraphicClass::None && GraphicField)
            kind = rtl::TGraphicClass::Bitmap;
    }
    if (kind == rtl::TGraphicClass::None || Bytes.size() <= 1)
        return;
    rtl::TPicture picture;
    try {
        picture.LoadFromBytes(Bytes.mid(prefix), kind);
    } catch (const rtl::Exception&) {
        // Data that cannot be decoded counts as no picture; the report goes on.
        return;
    }
    if (!picture.Empty())
        drawOnBitmap(picture.Bitmap(), *FBitmap);
}

// A picture of 100 x 50 with a pen of 2 and only the left, right and top borders visible gives 104
// x 52. With no picture to measure, the client rectangle stays as it is, and NeedApply then writes
// that size back.
rtl::TRect TXRImage::AdjustBounds(const rtl::TBitmap* Bmp, bool NeedApply)
{
    rtl::TRect r = ClientRect();
    if (!FAutoSize)
        return r;
    qint32 width = 0, height = 0;
    if (Bmp) {
        width = Bmp->Width();
        height = Bmp->Height();
    } else {
        {
            // The sourced kinds load nothing in osDesign, so the state is switched to osWriting
            // for this one load to get a real size. The guard puts the state back even when
            // loading throws.
            const rtl::TScopeGuard restoreState([this, saved = FObjectState] { FObjectState = saved; });
            FObjectState = osWriting;
            LoadPicture();
        }
        if (!FBitmap->Empty()) {
            width = FBitmap->Width();
            height = FBitmap->Height();
        }
        if (FSourceType > 0)
            FBitmap->Clear();
    }
    if (width > 0 && height > 0) {
        const qint32 pen = FPenWidth;
        r.Right = r.Left + width + (FLeftBorderVisible ? pen : 0) + (FRightBorderVisible ? pen : 0);
        r.Bottom = r.Top + height + (FTopBorderVisible ? pen : 0) + (FBottomBorderVisible ? pen : 0);
    }
    if (NeedApply) {
        SetWidthPix(r.Right - r.Left);
        SetHeightPix(r.Bottom - r.Top);
    }
    return r;
}

void TXRImage::DrawForeGround(rtl::TCanvas* Canvas, rtl::TRect& OutRect)
{
    if (FObjectState == osInactive)
        return;
    // Set up before any loading or reading, so the borrowed bitmap is dropped on each way out from
    // here, exceptions included.
    const rtl::TScopeGuard dropLoaded([this] {
        if (FSourceType > 0)
            FBitmap->Clear();
    });
    // These two states replay a recorded page: the picture comes from the record, so LoadPicture()
    // must not run.
    if (FObjectState == osReading || FObjectState == osDrawing) {
        readRecord(Canvas, OutRect);
        return;
    }
    LoadPicture();
    if (FObjectState == osWriting) {
        if (FOwnReport && FOwnReport->Stream()) {
            rtl::TStream& stream = *FOwnReport->Stream();
            // The record's layout: four flag bytes in this order, an int32 of 0 or 1 for the
            // number of pictures, then, if there is one, its int32 kind and the BMP. readRecord()
            // reads the same sequence, and a change here breaks it there.
            for (const bool b : {FTransparent, FCenter, FStretch, FAutoSize})
                stream.WriteUInt8(b ? 1 : 0);
            stream.WriteInt32(FBitmap->Empty() ? 0 : 1);
            if (!FBitmap->Empty()) {
                stream.WriteInt32(RecordPictureBitmap);
                FBitmap->SaveToStream(stream);
            }
        }
    } else if (Canvas) {
        drawPicture(*Canvas, OutRect);
    }
}

void TXRImage::readRecord(rtl::TCanvas* Canvas, rtl::TRect& OutRect)
{
    if (!FOwnReport || !FOwnReport->Stream())
        RaiseInvalidReportStructure(-1);
    rtl::TStream& stream = *FOwnReport->Stream();
    const bool transparent = ReadPageByte(stream) != 0;
    const bool center = ReadPageByte(stream) != 0;
    const bool stretch = ReadPageByte(stream) != 0;
    // Records of engines before version 3 have no AutoSize byte. The version is tested first so
    // that the byte is not consumed for them; otherwise the count after it would be read one byte
    // off.
    const bool autoSize = RecordEngineMajorVersion(*this) >= 3 && ReadPageByte(stream) != 0;
    const qint32 count = ReadPageInt32(stream);
    if (count < 0)
        RaiseInvalidReportStructure(stream.Position() - 4);
    // The picture is the record's alone: nothing of one read or drawn before stays
    // with it (its transparency least of all).
    *FBitmap = rtl::TBitmap();
    if (count > 0) {
        if (ReadPageInt32(stream) != RecordPictureBitmap)
            RaiseInvalidReportStructure(stream.Position() - 4);
        readRecordBitmap(stream, *FBitmap);
    }
    // When only reading, the record's flags stay in the object. When drawing, they are lent to
    // drawPicture() and the object's own flags are put back afterwards.
    const bool wasTransparent = FTransparent, wasCenter = FCenter, wasStretch = FStretch, wasAutoSize = FAutoSize;
    FTransparent = transparent;
    FCenter = center;
    FStretch = stretch;
    FAutoSize = autoSize;
    if (FObjectState == osReading)
        return;
    if (Canvas)
        drawPicture(*Canvas, OutRect);
    FTransparent = wasTransparent;
    FCenter = wasCenter;
    FStretch = wasStretch;
    FAutoSize = wasAutoSize;
}

void TXRImage::drawPicture(rtl::TCanvas& Canvas, const rtl::TRect& R)
{
    if (FBitmap->Empty() || (FObjectState != osDesign && FObjectState != osDrawing && FObjectState != osLiteDrawing))
        return;
    FBitmap->SetTransparent(FTransparent);
    // AutoSize wins if both flags are set. The setters exclude that, but Assign() and readRecord()
    // write the fields directly.
    if (FStretch && !FAutoSize) {
        Canvas.StretchDraw(R, *FBitmap);
        return;
    }
    // The top-left part that fits, unscaled.
    const rtl::TBitmap part = FBitmap->Copy(
        rtl::TRect(0, 0, qMin(R.Right - R.Left, FBitmap->Width()), qMin(R.Bottom - R.Top, FBitmap->Height())));
    if (part.Empty())
        return;
    int x = R.Left, y = R.Top;
    // The part is never larger than the rectangle, so the offset is not negative: a part 40 wide
    // in a rectangle 100 wide starts at 50 - 20 = 30.
    if (FCenter) {
        x = R.Left + (R.Right - R.Left) / 2 - part.Width() / 2;
        y = R.Top + (R.Bottom - R.Top) / 2 - part.Height() / 2;
    }
    Canvas.Draw(x, y, part);
}

// Stretch and AutoSize exclude each other. The other flag is cleared inside the same change, so
// both move together; SetAutoSize() mirrors this.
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
    static const rtl::TClassInfo info = [] {
        rtl::TClassInfo i(QStringLiteral("TXRDBImage"), &TXRImage::StaticClassInfo(),
                          rtl::ComponentFactory<TXRDBImage>());
        notStored(i, {"Bitmap"});
        return i;
    }();
    return info;
}

void TXRDBImage::SetToDefaults()
{
    TXRImage::SetToDefaults();
    FSourceType = 1;
}

// The picture stays empty in the designer, without an active record dataset, and for a null field.
// A graphic field, or any field with ImageType itBitmap, is read directly as a BMP; other fields
// go through LoadPictureBytes() and its detection.
void TXRDBImage::LoadPicture()
{
    FBitmap->Clear();
    if (FObjectState != osDesign) {
        if (const rtl::TDataSet* dataset = ActiveRecordDataset(FOwnReport)) {
            const rtl::TField* field = dataset->FieldByName(FSource);
            const bool graphic = field->DataType() == rtl::ftGraphic;
            if (!field->IsNull()) {
                if (graphic || FImageType == itBitmap) {
                    try {
                        FBitmap->LoadFromBmp(field->AsBytes());
                    } catch (const rtl::Exception&) {
                        FBitmap->Clear();
                    }
                } else {
                    LoadPictureBytes(field->AsBytes(), graphic);
                }
            }
        }
    }
    TXRImage::LoadPicture();
}

const rtl::TClassInfo& TXRFileImage::StaticClassInfo()
{
    static const rtl::TClassInfo info = [] {
        rtl::TClassInfo i(QStringLiteral("TXRFileImage"), &TXRImage::StaticClassInfo(),
                          rtl::ComponentFactory<TXRFileImage>());
        notStored(i, {"Bitmap", "SourceType"});
        return i;
    }();
    return info;
}

void TXRFileImage::SetToDefaults()
{
    TXRImage::SetToDefaults();
    FSourceType = 2;
}

// A file that yields no bytes leaves the picture empty and raises nothing here. The path is
// resolved from Source on each load, so a changed Source takes effect with the next one.
void TXRFileImage::LoadPicture()
{
    FBitmap->Clear();
    if (FObjectState != osDesign) {
        if (const std::optional<QByteArray> bytes = ReadRegularFile(TemplateFilePath(FSource, *this)))
            LoadPictureBytes(*bytes, false);
    }
    TXRImage::LoadPicture();
}

const rtl::TClassInfo& TXRFileIcon::StaticClassInfo()
{
    static const rtl::TClassInfo info = [] {
        rtl::TClassInfo i(QStringLiteral("TXRFileIcon"), &TXRImage::StaticClassInfo(),
                          rtl::ComponentFactory<TXRFileIcon>());
        notStored(i, {"Bitmap", "SourceType", "Transparent"});
        // The -1 declared here matches the field's initial value and SetToDefaults().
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

void TXRFileIcon::LoadPicture()
{
    FBitmap->Clear();
    if (FObjectState != osDesign)
        *FBitmap = FileIconBitmap(TemplateFilePath(FSource, *this), FIconIndex);
    TXRImage::LoadPicture();
}

void TXRFileIcon::SetIconIndex(qint32 Value)
{
    SetModelField(FOwnReport, this, "IconIndex", FIconIndex, Value);
}
