#pragma once
// The PDF exporter: one PDF page per exported report page, each object drawn at its own
// place (no grid). Fonts, links and pictures are numbered before the first page, so a
// first walk over every object registers them and writes the pictures; the page walk
// then draws frames, fills, texts and the pictures by name.

#include "export/xrReportExportBase.h"

#include <QHash>
#include <QString>
#include <QVector>
#include <memory>

class TxrPDFDocument;
struct TxrPdfRect;
struct TxrReportExportOptions;

struct TPDFObjectPointer {
    qint32 StreamPos = 0;
    qint32 ObjectType = 0;
    qint32 PageNumber = 0;
    QString PDFInternalFontName;
    qint32 PDFXObjectIndex = -1;
    qint32 PDFXObjectImageWidth = 0;
    qint32 PDFXObjectImageHeight = 0;
};
using TPDFObjectPointers = QVector<TPDFObjectPointer>;

// The information dictionary's producer.
inline const QString PdfExportProducer = QStringLiteral("Xarvolt Software");

class TxrReportExportPdf : public TxrReportExport {
public:
    explicit TxrReportExportPdf(const TxrPreparedPages& Pages);
    ~TxrReportExportPdf() override;

    QString DocTitle;
    QString Author;
    // The creation date written into the file ("yyyymmddhhnnss"); now when empty.
    QString CreationDate;

protected:
    void BeginExport() override;
    void EndExport() override;
    void BeginPage(qint32 PageNum) override;
    void EndPage() override;
    void WriteObject(TXRPrintable& Obj, bool IsReportObject, const rtl::TRect& ObjRect,
                     const TxrReportCellPosition& Position) override;

private:
    void preScan();
    void addPictures();
    void AddObjectPicture(TXRPrintable& Obj, TPDFObjectPointer& Pointer);
    int FindObjectPointer(qint32 StreamPos) const;
    TxrPdfRect WriteObjectFrame(const TXRPrintable& Obj);
    void drawPicture(const TPDFObjectPointer& Pointer, double x, double y, double w, double h);
    // The object recorded at StreamPos, read back; Visible and R as its Draw gives them.
    std::unique_ptr<TXRPrintable> readObject(qint32 StreamPos, rtl::TRect& R, bool& Visible);

    // The document writes onto the file stream, so it goes first.
    std::unique_ptr<TxrPDFDocument> FDoc;
    bool FNeedProcessXObjects = false;
    qint32 FXObjectCounter = 0;
    TPDFObjectPointers FObjectPointers;
    // Entries by stream position: every object of a page looks up its own.
    QHash<qint32, int> FPointerIndex;
    qint32 FPDFPageWidth = 0;
    qint32 FPDFPageHeight = 0;
};

// The export dispatcher's factory of the PDF kind: title and author from the options.
std::unique_ptr<TxrReportExport> CreatePdfExporter(const TxrPreparedPages& Pages, const TxrReportExportOptions& Options);
