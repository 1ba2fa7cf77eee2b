/*
 * Turns drawing calls into a PDF written straight to a stream, noting where each object starts for
 * the closing cross-reference table. Calls run from WriteHeader through pages opened by
 * WritePageHeader and closed by WritePageFooter to WriteFooter. FOnePass decides the numbering.
 * Without it, fonts and links own the numbers from 4 on, so they must be registered before the
 * first image or page. With it, numbers come from a running counter, and fonts, images and links
 * may turn up while a page is open. A page's content gathers in FPDFStream until the page closes.
 */
#include "export/pdf/xrPDF.h"

#include "export/pdf/PdfEmbeddedFont.h"
#include "export/pdf/PdfFonts.h"
#include "export/pdf/PdfObjects.h"
#include "export/pdf/PdfPages.h"
#include "export/pdf/PdfSyntax.h"
#include "export/pdf/PdfXRef.h"
#include "platform/graphics/DeviceMetrics.h"
#include "platform/graphics/TextWrap.h"
#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlMath.h"
#include "platform/rtl/rtlStrUtils.h"

#include <QFileDevice>
#include <cstring>

namespace {


// The line break keeps address and page apart: "a1" on page 2 and "a" on page 12 would otherwise
// share a key. Addresses that differ only in case share one on purpose of the lookup.
QString linkKey(const QString& hyperlink, qint32 pageNum)
{
    return rtl::AnsiLowerCase(hyperlink) + QLatin1Char('\n') + QString::number(pageNum);
}

} // namespace

float PixelsToPoints(int pixels)
{
    // The product is taken in 64 bits, so a large pixel value cannot overflow before the division.
    // At 96 pixels per inch, 48 pixels give 36 points.
    return float(double(qint64(pixels) * 72) / rtl::ScreenPixelsPerInch);
}

qint32 PixelsToPointsRounded(int pixels)
{
    return qint32(rtl::Round(PixelsToPoints(pixels)));
}

// PDF measures y upwards from the foot of the page, so the rectangle is flipped: Bottom holds the
// larger y and Top the smaller. At 96 pixels per inch on a page 842 high, top 96 and height 48
// give Bottom 770 and Top 734.
TxrPdfRect PixelRectToPdfRect(int pageHeight, int left, int width, int top, int height)
{
    TxrPdfRect r;
    r.Left = PixelsToPoints(left);
    r.Right = r.Left + PixelsToPoints(width);
    r.Bottom = float(pageHeight) - PixelsToPoints(top);
    r.Top = r.Bottom - PixelsToPoints(height);
    return r;
}

// ---- TxrPdfWriter

TxrPdfWriter::TxrPdfWriter(rtl::TStream& destStream)
    : B(MemoryBuffer), BEnd(MemoryBuffer + 511), BEnd4(MemoryBuffer + 507), FDestStream(destStream)
{
}

// Goes past the buffer to the stream. Bytes still held from Write or WriteRGB would land behind
// the line, so Save must come first when the two are mixed.
void TxrPdfWriter::WriteLine(const QByteArray& text)
{
    FDestStream.WriteBuffer(text.constData(), text.size());
    FDestStream.WriteBuffer(xrpdf::kLineEnd, 2);
}

void TxrPdfWriter::Write(const char* text, int len)
{
    if (len < BEnd - B) {
        std::memcpy(B, text, size_t(len));
        B += len;
    } else {
        // Text that does not fit goes straight to the stream; the buffer is emptied first to keep
        // the bytes in order.
        Save();
        FDestStream.WriteBuffer(text, len);
    }
}

void TxrPdfWriter::WriteRGB(const uchar* p, int pInc, int count)
{
    for (int i = 0; i < count; ++i, p += pInc) {
        // One check per pixel is enough because BEnd4 lies four bytes before BEnd and a pixel adds
        // three.
        if (B >= BEnd4)
            Save();
        // Memory holds blue, green, red, while the PDF wants red first. A fourth byte, when pInc
        // is 4, is skipped.
        B[0] = char(p[2]);
        B[1] = char(p[1]);
        B[2] = char(p[0]);
        B += 3;
    }
}

// Must be called after the last Write or WriteRGB and before the stream is read, or the bytes
// still in the buffer are missing.
void TxrPdfWriter::Save()
{
    if (B > MemoryBuffer)
        FDestStream.WriteBuffer(MemoryBuffer, B - MemoryBuffer);
    B = MemoryBuffer;
}

// ---- TxrPDFDocument: fonts and links

TxrPDFDocument::TxrPDFDocument(rtl::TStream& AStream) : FStream(AStream) {}

TxrPDFDocument::~TxrPDFDocument() = default;

QString TxrPDFDocument::PDFFontName(const QString& FontName, bool Bold, bool Italic)
{
    return xrpdf::PDFFontName(FontName, Bold, Italic);
}

float TxrPDFDocument::PDFTextLenCoef(const QString& FontName, bool Bold, bool Italic)
{
    return xrpdf::PDFTextLenCoef(FontName, Bold, Italic);
}

QByteArray TxrPDFDocument::EscapeText(const QByteArray& s)
{
    return xrpdf::EscapeText(s);
}

QString TxrPDFDocument::CheckAddFont(const QString& AName, bool ABold, bool AItalic)
{
    const QString pdfName = PDFFontName(AName, ABold, AItalic);
    // The PDF name carries the style and AName the family as spelled, so Arial and Verdana get
    // entries of their own although both are drawn in Helvetica.
    const auto found = FFontByName.constFind(pdfName + QLatin1Char('\n') + AName);
    if (found != FFontByName.constEnd())
        return FFonts[*found].InternalName;
    const QString internalName = QStringLiteral("F") + QString::number(FFonts.size());
    AddFont(AName, pdfName, internalName, ABold, AItalic);
    return internalName;
}

QString TxrPDFDocument::CheckAddFont(const rtl::TFont& F)
{
    return CheckAddFont(F.Name, (F.Style & rtl::fsBold) != 0, (F.Style & rtl::fsItalic) != 0);
}

void TxrPDFDocument::AddFont(const QString& AName, const QString& APDFName, const QString& AInternalName,
                             bool ABold, bool AItalic)
{
    TPDFFont font;
    font.Name = AName;
    font.PDFName = APDFName;
    font.InternalName = AInternalName;
    font.Bold = ABold;
    font.Italic = AItalic;
    // The first entry of a name is the one found, as a walk from the front finds it.
    const QString byName = APDFName + QLatin1Char('\n') + AName;
    if (!FFontIndex.contains(AInternalName))
        FFontIndex.insert(AInternalName, int(FFonts.size()));
    // This compares with the size before the append, which is the index the new entry will get.
    // Once a name breaks the "F" and index pattern the flag stays set, and FindFontIndex leaves
    // its short way.
    FOtherFontNames = FOtherFontNames || AInternalName != QStringLiteral("F") + QString::number(FFonts.size());
    if (!FFontByName.contains(byName))
        FFontByName.insert(byName, int(FFonts.size()));
    // Without FOnePass the number follows from the entry's index, see FontObjectNo, and the field
    // is not used.
    if (FOnePass)
        font.ObjectNo = TakeObjectNo();
    FFonts.append(font);
    ++FReservedObjectNumbersCount;
}

// Switches a font entry to an embedded face at the first text that windows-1252 cannot hold; the
// entry never goes back. It has to see a text before WriteTextBox draws it, since drawing in a
// standard font turns unknown characters into "?".
void TxrPDFDocument::NoteFontText(const QString& InternalName, const QString& Text)
{
    const int index = FindFontIndex(InternalName);
    if (index < 0)
        throw rtl::EInvalidOperation(QStringLiteral("Unknown PDF font \"%1\".").arg(InternalName));
    TPDFFont& font = FFonts[index];
    if (font.Embedded || xrpdf::FitsWinAnsi(Text))
        return;
    // Pages already written show the entry's texts as single bytes.
    if (!FOnePass && !FPages.isEmpty())
        throw rtl::EInvalidOperation(QStringLiteral("PDF font \"%1\" must be embedded before the first page.")
                                         .arg(InternalName));
    const QString family = xrpdf::LiberationFamily(font.PDFName);
    const QString key = family + QString::number(int(font.Bold) * 2 + int(font.Italic));
    // Entries with the same family and style share one loaded face; the style digit is 2 for bold
    // plus 1 for italic. If loading raises, the empty slot stays and the next call tries again.
    std::shared_ptr<xrpdf::TPdfFontFace>& face = FFaces[key];
    if (!face)
        face = std::make_shared<xrpdf::TPdfFontFace>(xrpdf::FindFaceFile(family, font.Bold, font.Italic));
    // Set before RewritePageTexts runs, because TextBoxBytes chooses the way of drawing by this
    // field.
    font.Embedded = std::make_shared<xrpdf::TPdfEmbeddedFont>(face);
    if (!FOnePass)
        return;
    // Pages written before drew their texts in the standard font: they keep it under
    // its number, and the embedded entry takes a new one for the pages from here on.
    if (font.DrawnOnWrittenPage) {
        font.StandardObjectNo = font.ObjectNo;
        font.ObjectNo = TakeObjectNo();
    }
    // The open page lists one object per font name, so its texts already drawn as single bytes
    // must be redone as glyph ids.
    RewritePageTexts(index);
}

int TxrPDFDocument::FindFontIndex(const QString& InternalName) const
{
    // Every text asks: the names CheckAddFont gives ("F" and the index) are read
    // rather than hashed.
    if (InternalName.size() > 1 && InternalName.size() < 8 && InternalName[0] == QLatin1Char('F')) {
        // At most six digits are read, so the index cannot overflow.
        int index = 0;
        bool digits = true;
        for (qsizetype i = 1; i < InternalName.size() && digits; ++i) {
            // isDigit also accepts digits of other scripts, which the subtraction below would
            // misread; the second test keeps to ASCII.
            digits = InternalName[i].isDigit() && InternalName[i].unicode() < 0x80;
            index = index * 10 + (InternalName[i].unicode() - u'0');
        }
        // Comparing the whole name rejects forms such as "F01", which reads as 1 but is not the
        // name of entry 1. With foreign names present two entries could share a name, and the
        // index map then decides for the first.
        if (digits && !FOtherFontNames && index < FFonts.size() && FFonts[index].InternalName == InternalName)
            return index;
    }
    return FFontIndex.value(InternalName, -1);
}

// Returns an empty text when the same address already has the same rectangle on that page, else
// registers the link and returns the address.
QString TxrPDFDocument::CheckAddHyperlink(const QString& AHyperlink, const TxrPdfRect& AR, qint32 APageNum)
{
    for (const qint32 i : FLinkIndex.value(linkKey(AHyperlink, APageNum)))
        if (FHyperlinks[i].R == AR)
            return QString();
    AddHyperlink(AHyperlink, AR, APageNum);
    return AHyperlink;
}

void TxrPDFDocument::AddHyperlink(const QString& AHyperlink, const TxrPdfRect& AR, qint32 APageNum)
{
    // The index list stores positions in FHyperlinks, so the position is taken before the append,
    // and the two containers must be cleared together.
    FLinkIndex[linkKey(AHyperlink, APageNum)].append(qint32(FHyperlinks.size()));
    FHyperlinks.append(TPDFHyperlink{AHyperlink, AR, APageNum, FOnePass ? TakeObjectNo() : 0});
    ++FReservedObjectNumbersCount;
}

// ---- objects

void TxrPDFDocument::WriteDocumentBytes(const QByteArray& bytes)
{
    FStream.WriteBuffer(bytes.constData(), bytes.size());
}

// Notes where object No starts; its "N 0 obj" line is the first of the bytes that
// follow.
void TxrPDFDocument::BeginObject(qint32 No)
{
    if (No < 1)
        throw rtl::EInvalidOperation(QStringLiteral("A PDF object is numbered from 1."));
    // Objects are not written in the order of their numbers: the page tree is object 3 but comes
    // near the end. Gaps hold 0 until their object is written.
    if (std::size_t(No) > FObjectOffsets.size())
        FObjectOffsets.resize(std::size_t(No), 0);
    // The position is read now, so the object's bytes must be the next thing written to the
    // stream.
    FObjectOffsets[std::size_t(No) - 1] = FStream.Position();
    ++FObjectCount;
}

// Counts the objects written and the numbers set aside for fonts and links. Registering a font or
// link later moves the result, which is why that has to be finished before images and pages.
qint32 TxrPDFDocument::NextObjectNo() const
{
    return FObjectCount + FReservedObjectNumbersCount + 1;
}

// With FOnePass each call uses up a number. Without it the call just reads the next one, which
// stays the same until BeginObject counts the object, so an object must be begun before another
// number is asked for.
qint32 TxrPDFDocument::TakeObjectNo()
{
    return FOnePass ? FNextObjectNo++ : NextObjectNo();
}

qint32 TxrPDFDocument::FontObjectNo(int Index) const
{
    return FOnePass ? FFonts[Index].ObjectNo : xrpdf::kFontStartingObjectNo + Index;
}

void TxrPDFDocument::WriteHeader(const TPdfHeaderOptions& options)
{
    FCompress = options.ACompress;
    FPageHeight = options.APageHeight;
    FPageWidth = options.APageWidth;
    FPageMarginLeft = options.APageMarginLeft;
    FPageMarginTop = options.APageMarginTop;
    FPageMarginRight = options.APageMarginRight;
    FPageMarginBottom = options.APageMarginBottom;
    FPageOpened = false;
    // A date that is already set is kept.
    if (FCreationDate.isEmpty())
        FCreationDate = rtl::FormatDateTime(QStringLiteral("yyyymmddhhnnss"), rtl::Now());

    WriteDocumentBytes(QByteArray("%PDF-1.2") + xrpdf::kLineEnd);
    BeginObject(xrpdf::kCatalogObjectNo);
    WriteDocumentBytes(xrpdf::CatalogObject());
    BeginObject(xrpdf::kInfoObjectNo);
    WriteDocumentBytes(xrpdf::InfoObject(xrpdf::TPdfInfo{options.AInfoAuthor, options.AInfoProducer,
                                                         options.AInfoCreator, options.AInfoTitle, FCreationDate}));
}

// ---- images

void TxrPDFDocument::AddXObject(int ObjCounter, qint32 ACol, qint32 ARow, const rtl::TBitmap& G)
{
    // Both pixel formats keep four bytes a pixel in memory, blue first.
    const bool transparent = G.PixelFormat() == rtl::TPixelFormat::pf24bit && G.Transparent();
    const qint32 no = TakeObjectNo();
    FXObjects.append(TPDFXObject{no, ObjCounter, ACol, ARow, G.Width(), G.Height()});
    WriteImageObject(no, ObjCounter, G.Image(), transparent, transparent ? G.TransparentColor() : rtl::clNone);
}

void TxrPDFDocument::AddXObject(int ObjCounter, qint32 ACol, qint32 ARow, const QImage& G)
{
    QImage image;
    switch (G.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
        // Images of one bit a pixel are widened to a byte, since the image object declares 8 bits
        // per component.
        image = G.convertToFormat(QImage::Format_Indexed8);
        break;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32_Premultiplied:
        // These formats already have the four-byte layout that WriteRGB reads. The alpha byte is
        // not written, so a translucent premultiplied pixel appears as if drawn over black.
        image = G;
        break;
    default:
        image = G.convertToFormat(QImage::Format_RGB32);
        break;
    }
    // A null result from an image that was not null means that the conversion could not get its
    // memory.
    if (image.isNull() && !G.isNull())
        throw rtl::EOutOfMemory(QString::fromLatin1(rtl::msg::OutOfMemory));
    const qint32 no = TakeObjectNo();
    FXObjects.append(TPDFXObject{no, ObjCounter, ACol, ARow, G.width(), G.height()});
    WriteImageObject(no, ObjCounter, image, false, rtl::clNone);
}

// Index counts over the whole document, while the list holds what is left after closed pages. With
// 5 forgotten, index 7 is position 2 and index 4 raises.
const TPDFXObject& TxrPDFDocument::XObject(qint32 Index) const
{
    if (Index < FXObjectsForgotten || Index - FXObjectsForgotten >= FXObjects.size())
        throw rtl::EInvalidOperation(QStringLiteral("The PDF image %1 is not registered or was forgotten.").arg(Index));
    return FXObjects[Index - FXObjectsForgotten];
}

void TxrPDFDocument::WriteImageObject(qint32 No, int Counter, const QImage& Image, bool Transparent,
                                      rtl::TColor TransparentColor)
{
    // In one pass an image is written between pages' objects, while the page that
    // draws it is still being made.
    if (FPageOpened && !FOnePass)
        throw rtl::EInvalidOperation(QStringLiteral("An image cannot be added while a page is open."));
    QByteArray head = xrpdf::ObjectHead(No);
    xrpdf::AddLine(head, "<< /Type /XObject");
    xrpdf::AddLine(head, "/Subtype /Image");
    xrpdf::AddLine(head, "/Name /Img" + QByteArray::number(Counter));
    rtl::TMemoryStream pixels;
    TxrPdfWriter writer(pixels);
    const int width = Image.width();
    if (Image.format() == QImage::Format_Indexed8) {
        xrpdf::AddLine(head, "/ColorSpace " + xrpdf::IndexedColorSpace(Image.colorTable()));
        // Lines are written at the image's width one by one, because Qt pads scan lines to four
        // bytes and the padding must not get into the stream.
        for (int y = 0; y < Image.height(); ++y)
            writer.Write(reinterpret_cast<const char*>(Image.constScanLine(y)), width);
    } else {
        xrpdf::AddLine(head, "/ColorSpace /DeviceRGB");
        for (int y = 0; y < Image.height(); ++y)
            writer.WriteRGB(Image.constScanLine(y), 4, width);
        if (Transparent) {
            const rtl::TColor key = rtl::ColorToRGB(TransparentColor);
            xrpdf::AddLine(head, xrpdf::ColorKeyMask(rtl::GetRValue(key), rtl::GetGValue(key), rtl::GetBValue(key)));
        }
    }
    // The last bytes are still in the writer's buffer; the stream is read below.
    writer.Save();
    xrpdf::AddLine(head, "/Width " + QByteArray::number(width));
    xrpdf::AddLine(head, "/Height " + QByteArray::number(Image.height()));
    xrpdf::AddLine(head, "/BitsPerComponent 8");
    // A picture drawn on every row has the same pixels each time: they are compressed once.
    const QByteArray tail =
        FImageStreams.Bytes(pixels.Data(), [&] { return xrpdf::StreamTail(pixels.Data(), FCompress); });
    // The tail depends on the pixels and FCompress alone, so images of equal pixels can share it
    // while width, palette and number stay in the head of each.
    BeginObject(No);
    WriteDocumentBytes(head + tail + xrpdf::ObjectTail());
}

// ---- pages

void TxrPDFDocument::WritePageHeader()
{
    // Opening a page closes the one before, so callers need not call WritePageFooter between
    // pages.
    if (FPageOpened)
        WritePageFooter();
    if (FOnePass) {
        // The page's object follows its content, when its links are known.
        TPDFPage page;
        // The three numbers are taken now, though images, fonts and links met while drawing may
        // take later ones and be written first.
        page.ObjectNo = TakeObjectNo();
        page.Contents = TakeObjectNo();
        page.Resources = TakeObjectNo();
        FPages.append(page);
        FPDFStream = std::make_unique<rtl::TMemoryStream>();
        FPDFWriter = std::make_unique<TxrPdfWriter>(*FPDFStream);
        FPageStandardTexts.clear();
        FPageDrawnFonts.fill(false);
        FPageOpened = true;
        return;
    }
    // Done once, at the first page: the numbers depend on the final count of fonts, and
    // WriteHyperlinkObjects works them out by the same sum. With two fonts the first link is
    // object 6.
    if (FPages.isEmpty())
        for (int i = 0; i < FHyperlinks.size(); ++i)
            FPageLinks[FHyperlinks[i].PageNum].append(xrpdf::kFontStartingObjectNo + qint32(FFonts.size()) + i);
    TPDFPage page;
    // The contents and resources follow as the next two objects. That holds because
    // WriteImageObject refuses an image while a page is open in this mode.
    page.ObjectNo = NextObjectNo();
    page.Contents = page.ObjectNo + 1;
    page.Resources = page.ObjectNo + 2;
    FPages.append(page);

    xrpdf::TPdfPageObject object;
    object.ObjectNo = page.ObjectNo;
    object.Width = FPageWidth;
    object.Height = FPageHeight;
    object.Contents = page.Contents;
    object.Resources = page.Resources;
    object.WithAnnots = !FHyperlinks.isEmpty();
    // The page has just been appended, so the size is its number counted from 1, as PageNum must
    // be.
    object.Annots = FPageLinks.value(qint32(FPages.size()));
    BeginObject(page.ObjectNo);
    WriteDocumentBytes(xrpdf::PageObject(object));

    FPDFStream = std::make_unique<rtl::TMemoryStream>();
    FPDFWriter = std::make_unique<TxrPdfWriter>(*FPDFStream);
    FPageOpened = true;
}

void TxrPDFDocument::WritePageFooter()
{
    if (!FPageOpened)
        return;
    const TPDFPage& page = FPages.last();
    QByteArray contents = xrpdf::ObjectHead(page.Contents);
    xrpdf::AddLine(contents, "<<");
    contents += xrpdf::StreamTail(FPDFStream->Data(), FCompress);
    // The writer holds a reference to the stream and goes first; the content has been copied into
    // contents by now.
    FPDFWriter.reset();
    FPDFStream.reset();
    BeginObject(page.Contents);
    WriteDocumentBytes(contents + xrpdf::ObjectTail());

    // Every font registered so far, under the number it has now.
    QVector<xrpdf::TPdfNamedObject> fonts, images;
    for (int i = 0; i < FFonts.size(); ++i)
        fonts.append(xrpdf::TPdfNamedObject{FFonts[i].InternalName.toLatin1(), FontObjectNo(i)});
    // A negative start means a page without images. The range is inclusive, and its ends are
    // limited to the images still in the list.
    if (page.XObjectStartIndex >= 0)
        for (qint32 i = std::max(page.XObjectStartIndex, FXObjectsForgotten);
             i <= page.XObjectEndIndex && i - FXObjectsForgotten < FXObjects.size(); ++i) {
            const TPDFXObject& image = XObject(i);
            images.append(xrpdf::TPdfNamedObject{image.InternalName(), image.ObjectNo});
        }
    BeginObject(page.Resources);
    WriteDocumentBytes(xrpdf::ResourcesObject(page.Resources, fonts, images));
    if (FOnePass) {
        WriteOnePassPageObject();
        // The list keeps its room for the next page's images.
        FXObjectsForgotten += qint32(FXObjects.size());
        FXObjects.clear();
    }
    FPageOpened = false;
}

void TxrPDFDocument::WriteOnePassPageObject()
{
    const TPDFPage& page = FPages.last();
    xrpdf::TPdfPageObject object;
    object.ObjectNo = page.ObjectNo;
    object.Width = FPageWidth;
    object.Height = FPageHeight;
    object.Contents = page.Contents;
    object.Resources = page.Resources;
    // Here the list holds this page's links alone, so a page without links gets no annotation
    // array, whatever other pages have.
    object.WithAnnots = !FHyperlinks.isEmpty();
    for (const TPDFHyperlink& link : FHyperlinks)
        object.Annots.append(link.ObjectNo);
    BeginObject(page.ObjectNo);
    WriteDocumentBytes(xrpdf::PageObject(object));
    for (const TPDFHyperlink& link : FHyperlinks) {
        BeginObject(link.ObjectNo);
        // Top goes in as the lower edge because PixelRectToPdfRect puts the smaller y there.
        WriteDocumentBytes(
            xrpdf::LinkObject(link.ObjectNo, link.R.Left, link.R.Top, link.R.Right, link.R.Bottom, link.Hyperlink));
    }
    FHyperlinks.clear();
    FLinkIndex.clear();

    // These fonts now appear in bytes that cannot be changed. NoteFontText reads the mark to
    // decide whether a font that becomes embedded must leave its old number to the standard font.
    for (int i = 0; i < FPageDrawnFonts.size(); ++i)
        if (FPageDrawnFonts[i])
            FFonts[i].DrawnOnWrittenPage = true;
    FPageStandardTexts.clear();
}

void TxrPDFDocument::WriteFooter()
{
    // Closes the last page if it is open, and does nothing otherwise.
    WritePageFooter();
    if (FOnePass) {
        QVector<int> kids;
        kids.reserve(FPages.size());
        for (const TPDFPage& page : FPages)
            kids.append(page.ObjectNo);
        BeginObject(xrpdf::kPagesObjectNo);
        WriteDocumentBytes(xrpdf::PageTreeObject(kids));
        // Fonts that became embedded after a written page had used them need two objects: the
        // standard font under the old number here, the embedded one in WriteFontObjects.
        for (const TPDFFont& font : FFonts)
            if (font.StandardObjectNo > 0) {
                BeginObject(font.StandardObjectNo);
                WriteDocumentBytes(xrpdf::StandardFontObject(font.StandardObjectNo, font.PDFName));
            }
        WriteFontObjects(FNextObjectNo);
        WriteXRef();
        return;
    }
    // Embedded fonts' further objects take the numbers after the last page.
    const qint32 firstExtraNo = NextObjectNo();
    QVector<int> kids;
    for (const TPDFPage& page : FPages)
        kids.append(page.ObjectNo);
    BeginObject(xrpdf::kPagesObjectNo);
    WriteDocumentBytes(xrpdf::PageTreeObject(kids));
    // The first extra number was read before the page tree went out, because writing that object
    // already raises what NextObjectNo returns.
    WriteFontObjects(firstExtraNo);
    WriteHyperlinkObjects();
    WriteXRef();
}

// Writes a font under its own number; an embedded one also takes kExtraObjects numbers from
// FirstExtraNo on. Starting at 20, the first embedded font uses 20 to 23 and the next starts at
// 24.
void TxrPDFDocument::WriteFontObjects(qint32 FirstExtraNo)
{
    qint32 extraNo = FirstExtraNo;
    for (int i = 0; i < FFonts.size(); ++i) {
        const qint32 no = FontObjectNo(i);
        if (!FFonts[i].Embedded) {
            BeginObject(no);
            WriteDocumentBytes(xrpdf::StandardFontObject(no, FFonts[i].PDFName));
            continue;
        }
        for (const auto& [objectNo, bytes] : FFonts[i].Embedded->Objects(no, extraNo, FCompress)) {
            BeginObject(objectNo);
            WriteDocumentBytes(bytes);
        }
        extraNo += xrpdf::TPdfEmbeddedFont::kExtraObjects;
    }
    if (FOnePass)
        FNextObjectNo = extraNo;
}

void TxrPDFDocument::WriteHyperlinkObjects()
{
    // Links come directly after the fonts. The sum must agree with the one in WritePageHeader,
    // whose annotation arrays are already written.
    const qint32 first = xrpdf::kFontStartingObjectNo + qint32(FFonts.size());
    for (int i = 0; i < FHyperlinks.size(); ++i) {
        const TPDFHyperlink& link = FHyperlinks[i];
        BeginObject(first + i);
        WriteDocumentBytes(
            xrpdf::LinkObject(first + i, link.R.Left, link.R.Top, link.R.Right, link.R.Bottom, link.Hyperlink));
    }
}

void TxrPDFDocument::WriteXRef()
{
    // The position is taken before the call writes anything, so it is that of the "xref" line.
    xrpdf::WriteXRefAndTrailer(FStream, FObjectOffsets, FStream.Position());
    // A file keeps the last bytes in its buffer, and a failure to write them would
    // otherwise pass unnoticed when the caller closes it: the file is complete here.
    FStream.Flush();
}

// ---- content

void TxrPDFDocument::requirePage() const
{
    if (!FPageOpened)
        throw rtl::EInvalidOperation(QStringLiteral("No PDF page is open."));
}

void TxrPDFDocument::Stream_WriteLine(const QByteArray& Text)
{
    // The drawing routines below pass through here, so a call without an open page raises instead
    // of using a writer that does not exist.
    requirePage();
    FPDFWriter->WriteLine(Text);
}

void TxrPDFDocument::Stream_SetFillColor(rtl::TColor Color)
{
    Stream_WriteLine(xrpdf::FillColorLine(Color));
}

void TxrPDFDocument::Stream_SetStrokeColor(rtl::TColor Color)
{
    Stream_WriteLine(xrpdf::StrokeColorLine(Color));
}

void TxrPDFDocument::Stream_SetLineWidth(double w)
{
    Stream_WriteLine(xrpdf::LineWidthLine(w));
}

void TxrPDFDocument::Stream_MoveTo(double x, double y)
{
    Stream_WriteLine(xrpdf::MoveToLine(x, y));
}

void TxrPDFDocument::Stream_LineTo(double x, double y)
{
    Stream_WriteLine(xrpdf::LineToLine(x, y));
}

void TxrPDFDocument::Stream_Rectangle(double x, double y, double w, double h)
{
    Stream_WriteLine(xrpdf::RectangleLine(x, y, w, h));
}

void TxrPDFDocument::Stream_SetImageBox(double x, double y, double w, double h)
{
    Stream_WriteLine(xrpdf::ImageBoxLine(x, y, w, h));
}

// Measures a line with a screen face and turns pixels into points: at 96 pixels per inch a width
// of 40 gives 30. Measurers are kept by face, size and style, under keys such as "Courier/10/3"
// for bold italic, so a font is set up once for its many lines.
double TxrPDFDocument::measuredWidth(const TPDFFont& font, int fontSize, const QString& line)
{
    const QString measureName = xrpdf::MeasureFontName(font.Name);
    const QString key = measureName + QLatin1Char('/') + QString::number(fontSize) + QLatin1Char('/') +
                        QString::number(int(font.Bold) * 2 + int(font.Italic));
    std::shared_ptr<rtl::TFontMeasurer>& measurer = FMeasurers[key];
    if (!measurer) {
        rtl::TFont measureFont;
        measureFont.Name = measureName;
        measureFont.SetSize(fontSize);
        measureFont.Style = (font.Bold ? rtl::fsBold : 0) | (font.Italic ? rtl::fsItalic : 0);
        measurer = std::make_shared<rtl::TFontMeasurer>(measureFont);
    }
    return double(measurer->Width(line)) * 72 / rtl::ScreenPixelsPerInch;
}

void TxrPDFDocument::WriteTextBox(const QString& Text, const TPdfTextBoxOptions& Options, TxrPdfRect& R,
                                  QStringList& RemainingText)
{
    const int index = FindFontIndex(Options.PDFFontInternalName);
    if (index < 0)
        throw rtl::EInvalidOperation(QStringLiteral("Unknown PDF font \"%1\".").arg(Options.PDFFontInternalName));
    // Calculation just lays the text out and updates R; it needs no open page and leaves
    // RemainingText as it was.
    if (Options.CalcOnly) {
        const TPDFFont& font = FFonts[index];
        xrpdf::LayoutTextBox(Text, font.PDFName, font.Bold, font.Italic, Options, FPageMarginBottom, R);
        return;
    }
    requirePage();
    // The layout may change R, and RewritePageTexts must start from the rectangle the caller gave.
    const TxrPdfRect given = R;
    const QByteArray content = TextBoxBytes(index, Text, Options, R, RemainingText);
    const qint64 start = FPDFStream->Position();
    // Written past FPDFWriter, which keeps the order because WriteLine holds nothing back in its
    // buffer.
    FPDFStream->WriteBuffer(content.constData(), content.size());
    if (!FOnePass)
        return;
    if (FPageDrawnFonts.size() <= index)
        FPageDrawnFonts.resize(FFonts.size());
    FPageDrawnFonts[index] = true;
    // Texts of embedded entries are final. The others are noted with their byte range, since their
    // font may still become embedded before the page closes.
    if (!FFonts[index].Embedded)
        FPageStandardTexts.append(TStandardText{index, start, FPDFStream->Position(), Text, Options, given});
}

// Builds the open page's content anew with one font's texts redrawn, copying the bytes between the
// noted ranges as they are. If a text at 100 to 150 grows to 80 bytes, one that stood at 200 to
// 260 moves to 230 to 290. The ranges must be in rising order, which they are because texts are
// noted as they are drawn.
void TxrPDFDocument::RewritePageTexts(int Index)
{
    if (!FPageOpened)
        return;
    const QByteArray written = FPDFStream->Data();
    QByteArray content;
    content.reserve(written.size());
    QVector<TStandardText> kept;
    qint64 at = 0;
    for (TStandardText& text : FPageStandardTexts) {
        content += written.mid(at, text.Start - at);
        at = text.End;
        if (text.Font == Index) {
            QStringList remaining;
            // The line breaks stay the same, as the layout uses the PDF name and not the embedded
            // face. The remaining text is dropped here because the caller received it at the first
            // drawing.
            content += TextBoxBytes(Index, text.Text, text.Options, text.R, remaining);
            continue;
        }
        const qint64 start = content.size();
        content += written.mid(text.Start, text.End - text.Start);
        // The new positions are kept, so a later switch of another font on the same page cuts at
        // the right bytes.
        text.Start = start;
        text.End = content.size();
        kept.append(text);
    }
    content += written.mid(at);
    FPageStandardTexts = kept;
    FPDFStream->Clear();
    FPDFStream->WriteBytes(content);
}

// Lays the text out and hands TextBoxContent two callbacks, one for a line's width and one for its
// text operand. An embedded font measures by its own advances and shows glyph ids; a standard font
// is measured with a screen face and shows windows-1252 bytes.
QByteArray TxrPDFDocument::TextBoxBytes(int FontIndex, const QString& Text, const TPdfTextBoxOptions& Options,
                                        TxrPdfRect& R, QStringList& RemainingText)
{
    const TPDFFont& font = FFonts[FontIndex];
    const xrpdf::TPdfTextBoxLayout layout =
        xrpdf::LayoutTextBox(Text, font.PDFName, font.Bold, font.Italic, Options, FPageMarginBottom, R);
    xrpdf::TPdfTextShow show;
    if (font.Embedded) {
        xrpdf::TPdfEmbeddedFont* embedded = font.Embedded.get();
        show.Width = [embedded, &Options](const QString& line) { return embedded->TextWidth(line, Options.FontSize); };
        // ShowText also notes the glyphs for the subset, so a text drawn in any other way would
        // lack its glyphs in the file.
        show.Operand = [embedded](const QString& line) { return embedded->ShowText(line); };
    } else {
        show.Width = [this, &font, &Options](const QString& line) {
            return measuredWidth(font, Options.FontSize, line);
        };
        // Converted first and escaped after, so the parentheses of the text cannot end the literal
        // string.
        show.Operand = [](const QString& line) { return '(' + xrpdf::EscapeText(xrpdf::ToWinAnsi(line)) + ')'; };
    }
    return xrpdf::TextBoxContent(layout, Options, R, show, RemainingText);
}
