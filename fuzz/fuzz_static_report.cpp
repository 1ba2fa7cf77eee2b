// The readers of static report files: the header (read and skipped), pages found
// through the anchors and by walking, their records, and the stored cell positions
// with their check against the pages.

#include "fuzz/support/FuzzGui.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStreams.h"
#include "xrreport/model/xrCustomReport.h"
#include "xrreport/pages/xrPageSearch.h"
#include "xrreport/pages/xrPageStreamFormat.h"
#include "xrreport/model/xrPrintable.h"
#include "xrreport/model/xrReportCellPositions.h"
#include "xrreport/model/xrReportState.h"
#include "xrreport/pages/xrStaticReport.h"

#include <QByteArray>

namespace {

// A static report whose pages are read; nothing in a record is evaluated.
class TStaticReport : public TXRCustomReport {
public:
    QString ExpressionValue(const QString&, const rtl::TComponent*) override { return QString(); }
    void ApplyPrinterSettings(TDuplexMode, const QString&) override {}
};

template <class F>
void guarded(F&& read)
{
    try {
        read();
    } catch (const rtl::Exception&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartOffscreenGui();
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    rtl::TMemoryStream stream(bytes);
    TStaticReport report;
    report.SetStream(&stream);
    guarded([&] { HeaderFromStream(report, stream, true); });
    guarded([&] { HeaderFromStream(report, stream, false); });
    guarded([&] {
        TxrReportCellPositions all;
        LoadStaticPageObjects(report, 0, {}, all);
    });
    for (qint32 page = 1; page <= 3; ++page) {
        guarded([&] {
            TxrReportCellPositions cells;
            LoadStaticPageObjects(report, page, {}, cells);
        });
        guarded([&] { PreviewObjectAtPos(report, page, QPoint(5, 5), true); });
        guarded([&] {
            TReportStateGuard state(report);
            state.Formatting();
            PreviewFindTextStatic(report, page, rtl::TRect(), QString(), {});
        });
    }
    return 0;
}
