#pragma once
// The PDF exporter: one PDF page per exported report page, each object drawn at its own
// place (no grid). The pages are written in one pass over the page stream: each
// object's font, link and picture are registered where the object is drawn, and the
// document writes the fonts at its end (see TxrPDFDocument's one pass).

#include "export/xrReportExportBase.h"
#include "platform/rtl/Colors.h"

#include <QString>
#include <memory>

class TxrPDFDocument;
struct TxrPdfRect;
struct TxrReportExportOptions;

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
    // The object's picture as an image of the document: its index, -1 for none.
    qint32 AddObjectPicture(TXRPrintable& Obj);
    TxrPdfRect WriteObjectFrame(const TXRPrintable& Obj);
    void drawPicture(qint32 Index, double x, double y, double w, double h);

    // The document writes onto the file stream, so it goes first.
    std::unique_ptr<TxrPDFDocument> FDoc;
    qint32 FXObjectCounter = 0;
    // The font and text colour of the last label, and what they stand for.
    struct {
        QString Name;
        bool Bold = false;
        bool Italic = false;
        QString InternalName;
    } FLastFont;
    struct {
        QString Text;
        rtl::TColor Color = rtl::clNone;
    } FLastColor;
    qint32 FPDFPageWidth = 0;
    qint32 FPDFPageHeight = 0;
};

// The export dispatcher's factory of the PDF kind: title and author from the options.
std::unique_ptr<TxrReportExport> CreatePdfExporter(const TxrPreparedPages& Pages, const TxrReportExportOptions& Options);
