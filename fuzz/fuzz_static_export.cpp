// Static reports from damaged streams exported to every kind, as a command-line run
// exports them: the file opened through the header checks tlyview uses, its pages
// formatted from the file, then a static report, PDF, XLSX, HTML (divisions or one
// table), XLS or text document, or a picture of a range of pages, written into the
// target's folder. The last byte of the input chooses the kind (its low four bits)
// and the options (the others).

#include "export/xrReportExport.h"
#include "fuzz/support/FuzzPictures.h"
#include "fuzz/support/FuzzStaticReport.h"

#include <QByteArray>
#include <QDir>
#include <iterator>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietSmallPictures();
    TFuzzStaticReport input(data, size);
    if (!input.Opened)
        return 0;
    TXRReport& report = input.Report;
    const quint8 choice = input.Choice;
    static const TxrReportExportType kinds[] = {retSrq, retPdf, retXlsx, retHtml, retXls, RetText,
                                                retBmp, retPng, retJpeg, retGif, retEmf};
    const TxrReportExportType kind = kinds[(choice & 0x0F) % std::size(kinds)];
    const bool range = choice & 0x10;
    const QString file = FuzzFolder().filePath(QStringLiteral("out.") + ExportKindToExt(kind, false));
    try {
        if (kind >= retBmp) {
            ExportPagesToPicture(report, file, kind, choice & 0x20, choice & 0x40, range ? 2 : 1, range ? 3 : 2, {});
        } else {
            TxrReportExportOptions options;
            options.SeparatePages = choice & 0x20;
            options.Layout = choice & 0x40 ? QStringLiteral("TABLE") : QStringLiteral("DIVISIONS");
            options.Encoding = choice & 0x80 ? QStringLiteral("UTF-8") : QString();
            options.HorzCellDiff = choice & 0x80 ? 0 : 12;
            options.PageStart = range ? 2 : -1;
            options.PageEnd = range ? 3 : -1;
            ExportReportToFile(report, file, kind, options);
        }
    } catch (const rtl::Exception&) {
    }
    // The pictures of an HTML document lie in a folder beside it.
    QDir(FuzzFolder().filePath(QStringLiteral("out_files"))).removeRecursively();
    return 0;
}
