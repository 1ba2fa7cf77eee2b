#pragma once
// A PDF 1.2 file written in one forward pass onto a stream the caller owns: a
// registry of fonts, link annotations and images, pages with their content and
// resources, the content operators and text boxes, and the closing cross-reference
// table. It knows nothing of reports. Each part of the file is made by its own unit
// (PdfObjects, PdfFonts, PdfEmbeddedFont, PdfPages, PdfContent, PdfXRef); this one
// keeps the numbering and the order.
//
// Calling order: font and link registration (with the texts each font will draw),
// WriteHeader, AddXObject for every image, then per page WritePageHeader, content,
// WritePageFooter, and WriteFooter. Fonts and links are numbered right after the
// page tree, so all of them are registered before the first image or page.
//
// In one pass (SetOnePass) fonts, links and images are registered as the pages are
// written instead: every object takes the next number when it is registered or
// begun, an image is written where it is added, a page's object follows its content
// and lists the links registered while it was open (written with it), and the fonts
// are written at the end, each page listing those registered by its end. A font turns
// embedded on the page that first draws a text outside windows-1252 (see
// NoteFontText), so nothing of the document needs to be known before its first page.

#include "export/pdf/PdfContent.h"
#include "platform/graphics/Bitmap.h"
#include "platform/rtl/Colors.h"
#include "platform/rtl/rtlStreams.h"
#include "xrcommon/xrGraphicUtils.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>
#include <vector>

namespace xrpdf {
class TPdfEmbeddedFont;
class TPdfFontFace;
}
namespace rtl {
class TFontMeasurer;
}

// Points of screen pixels (x 72 / the screen's pixels per inch).
float PixelsToPoints(int pixels);
// The same rounded to the nearest integer, halves to even.
qint32 PixelsToPointsRounded(int pixels);
// Left, right from left and width; Bottom = pageHeight - top, and Top the lower edge.
TxrPdfRect PixelRectToPdfRect(int pageHeight, int left, int width, int top, int height);

// A byte writer with a small buffer, for pixel rows: the caller either writes whole
// lines or buffered bytes, and calls Save after its last buffered write.
class TxrPdfWriter {
public:
    explicit TxrPdfWriter(rtl::TStream& destStream);
    TxrPdfWriter(const TxrPdfWriter&) = delete;
    TxrPdfWriter& operator=(const TxrPdfWriter&) = delete;

    void WriteLine(const QByteArray& text);  // straight to the stream, with CR LF
    void Write(const char* text, int len);
    // count pixels from p, pInc bytes apart, each as its bytes 2, 1, 0 (BGR to RGB).
    void WriteRGB(const uchar* p, int pInc, int count);
    void Save();

private:
    char MemoryBuffer[512];
    char* B;
    char* BEnd;
    char* BEnd4;
    rtl::TStream& FDestStream;
};

struct TPDFPage {
    qint32 ObjectNo = 0;
    qint32 Resources = 0;
    qint32 Contents = 0;
    qint64 StartPos = 0;
    qint64 Length = 0;
    // The inclusive range of XObjects indexes the page draws, -1 when none; set by
    // the caller while the page is open.
    qint32 XObjectStartIndex = -1;
    qint32 XObjectEndIndex = -1;
};

// An image registered. Its name ("Img" + Counter) is made when asked: a report may
// draw an image on every row, and a text kept for each would cost more than the rest.
struct TPDFXObject {
    qint32 ObjectNo = 0;
    qint32 Counter = 0;
    qint32 Col = 0;
    qint32 Row = 0;
    qint32 Width = 0;
    qint32 Height = 0;
    QByteArray InternalName() const { return "Img" + QByteArray::number(Counter); }
};

struct TPDFFont {
    QString Name;          // the family asked for
    QString PDFName;       // the standard font it stands for
    QString InternalName;  // "F" + index
    bool Bold = false;
    bool Italic = false;
    // Set when a text noted for the entry holds a character outside windows-1252:
    // the entry is then an embedded subset of the standard font's Liberation twin.
    std::shared_ptr<xrpdf::TPdfEmbeddedFont> Embedded;
    // In one pass: the number the pages name the entry by, and the number of its
    // standard form when pages written before it turned embedded drew texts with it
    // (0 when none did).
    qint32 ObjectNo = 0;
    qint32 StandardObjectNo = 0;
    bool DrawnOnWrittenPage = false;
};

struct TPDFHyperlink {
    QString Hyperlink;
    TxrPdfRect R;  // Left, Top (lower y), Right, Bottom (upper y), as PixelRectToPdfRect gives
    qint32 PageNum = 0;  // 1-based
    qint32 ObjectNo = 0;  // in one pass, taken when registered
};

// What WriteHeader stores and writes, under the system's parameter names.
struct TPdfHeaderOptions {
    bool ACompress = true;
    qint32 APageHeight = 0;  // whole points
    qint32 APageWidth = 0;
    float APageMarginLeft = 0;
    float APageMarginTop = 0;
    float APageMarginRight = 0;
    float APageMarginBottom = 0;
    QString AInfoAuthor;
    QString AInfoProducer;
    QString AInfoCreator;
    QString AInfoTitle;
};

class TxrPDFDocument {
public:
    explicit TxrPDFDocument(rtl::TStream& AStream);
    ~TxrPDFDocument();
    TxrPDFDocument(const TxrPDFDocument&) = delete;
    TxrPDFDocument& operator=(const TxrPDFDocument&) = delete;

    // Fonts.
    static QString PDFFontName(const QString& FontName, bool Bold, bool Italic);
    static float PDFTextLenCoef(const QString& FontName, bool Bold, bool Italic);
    static QByteArray EscapeText(const QByteArray& s);
    QString CheckAddFont(const QString& AName, bool ABold, bool AItalic);
    QString CheckAddFont(const rtl::TFont& F);
    void AddFont(const QString& AName, const QString& APDFName, const QString& AInternalName, bool ABold,
                 bool AItalic);
    // Notes a text the entry will draw; one that does not fit windows-1252 makes the
    // entry embedded. Raises naming the face when that face is not installed.
    void NoteFontText(const QString& InternalName, const QString& Text);
    int FindFontIndex(const QString& InternalName) const;
    const QVector<TPDFFont>& Fonts() const { return FFonts; }

    // Links: an empty result when the same link is already registered.
    QString CheckAddHyperlink(const QString& AHyperlink, const TxrPdfRect& AR, qint32 APageNum);
    void AddHyperlink(const QString& AHyperlink, const TxrPdfRect& AR, qint32 APageNum);
    const QVector<TPDFHyperlink>& Hyperlinks() const { return FHyperlinks; }

    // One pass, or every font and link before the first page; set before WriteHeader.
    void SetOnePass(bool Value) { FOnePass = Value; }
    bool OnePass() const { return FOnePass; }

    void WriteHeader(const TPdfHeaderOptions& options);
    // The creation date written by WriteHeader ("yyyymmddhhnnss"); the current local
    // time unless set before.
    void SetCreationDate(const QString& yyyymmddhhnnss) { FCreationDate = yyyymmddhhnnss; }

    // Images: a 24-bit or 32-bit bitmap, or any image (a paletted one keeps its palette).
    // Indexes count every image added. In one pass a page draws the images added while
    // it is open, and they are forgotten when it ends: a report that draws a picture on
    // every row keeps no record of the pages written.
    void AddXObject(int ObjCounter, qint32 ACol, qint32 ARow, const rtl::TBitmap& G);
    void AddXObject(int ObjCounter, qint32 ACol, qint32 ARow, const QImage& G);
    const TPDFXObject& XObject(qint32 Index) const;

    void WritePageHeader();
    void WritePageFooter();
    void WriteFooter();
    QVector<TPDFPage>& Pages() { return FPages; }
    bool PageOpened() const { return FPageOpened; }

    // Content of the open page.
    void Stream_WriteLine(const QByteArray& Text);
    void Stream_SetFillColor(rtl::TColor Color);
    void Stream_SetStrokeColor(rtl::TColor Color);
    void Stream_SetLineWidth(double w);
    void Stream_MoveTo(double x, double y);
    void Stream_LineTo(double x, double y);
    void Stream_Rectangle(double x, double y, double w, double h);
    void Stream_SetImageBox(double x, double y, double w, double h);
    void WriteTextBox(const QString& Text, const TPdfTextBoxOptions& Options, TxrPdfRect& R,
                      QStringList& RemainingText);

private:
    void WriteDocumentBytes(const QByteArray& bytes);
    void BeginObject(qint32 No);
    qint32 NextObjectNo() const;
    // The number the next object registered or begun takes.
    qint32 TakeObjectNo();
    qint32 FontObjectNo(int Index) const;
    // The open page's object, after its content, with its links, which follow it.
    void WriteOnePassPageObject();
    // Writes again, with the entry embedded, the texts of the open page that font
    // Index drew before it turned embedded.
    void RewritePageTexts(int Index);
    void WriteImageObject(qint32 No, int Counter, const QImage& Image, bool Transparent, rtl::TColor TransparentColor);
    void WriteFontObjects(qint32 FirstExtraNo);
    // The content of a text box in the font entry as it stands.
    QByteArray TextBoxBytes(int FontIndex, const QString& Text, const TPdfTextBoxOptions& Options, TxrPdfRect& R,
                            QStringList& RemainingText);
    void WriteHyperlinkObjects();
    void WriteXRef();
    void requirePage() const;
    double measuredWidth(const TPDFFont& font, int fontSize, const QString& line);

    rtl::TStream& FStream;
    // Where each object's "N 0 obj" line starts, by number (entry N - 1): every number
    // is begun once, and the table is all the file keeps of an object until its end.
    std::vector<qint64> FObjectOffsets;
    qint32 FObjectCount = 0;
    QVector<TPDFFont> FFonts;
    QVector<TPDFHyperlink> FHyperlinks;
    QVector<TPDFPage> FPages;
    QVector<TPDFXObject> FXObjects;
    // The images forgotten before FXObjects' first (one pass).
    qint32 FXObjectsForgotten = 0;
    // The streams of images written before, by their pixels.
    TxrPictureBytesCache FImageStreams;
    qint32 FReservedObjectNumbersCount = 1;
    std::unique_ptr<rtl::TMemoryStream> FPDFStream;
    std::unique_ptr<TxrPdfWriter> FPDFWriter;
    bool FPageOpened = false;
    qint32 FPageHeight = 0;
    qint32 FPageWidth = 0;
    float FPageMarginLeft = 0;
    float FPageMarginTop = 0;
    float FPageMarginRight = 0;
    float FPageMarginBottom = 0;
    bool FCompress = true;
    QString FCreationDate;
    // Links by page number, made when the first page begins: a page finds its own
    // links without a walk over all of them.
    QHash<qint32, QVector<qint32>> FPageLinks;
    // Lookups that run per text and per link are hashed: by internal name, by
    // standard and family name, and by lower-cased link and page.
    QHash<QString, int> FFontIndex;
    QHash<QString, int> FFontByName;
    QHash<QString, QVector<qint32>> FLinkIndex;
    QHash<QString, std::shared_ptr<xrpdf::TPdfFontFace>> FFaces;
    QHash<QString, std::shared_ptr<rtl::TFontMeasurer>> FMeasurers;
    bool FOnePass = false;
    // Whether an entry was added under another name than "F" and its index.
    bool FOtherFontNames = false;
    qint32 FNextObjectNo = 4;
    // In one pass: the open page's links (indexes into FHyperlinks, which holds only
    // the open page's), the fonts it drew, and its texts drawn with a standard font
    // (where they lie in the content), which are written again should the font turn
    // embedded on the page.
    struct TStandardText {
        int Font = 0;
        qint64 Start = 0;
        qint64 End = 0;
        QString Text;
        TPdfTextBoxOptions Options;
        TxrPdfRect R;
    };
    QVector<TStandardText> FPageStandardTexts;
    QVector<bool> FPageDrawnFonts;
};
