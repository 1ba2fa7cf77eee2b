// The export framework on static report bytes: the anchors, the stored cell table
// (or the pages walked when it does not hold) and every record, exported as delimited
// text into memory, for the current layout and for a stream of an older engine.

#include "export/xrReportExportTxt.h"
#include "fuzz/support/FuzzGui.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStreams.h"
#include "xrreport/engine/XRReport.h"

#include <QByteArray>

namespace {

class TMemoryReport : public TXRReport {
public:
    explicit TMemoryReport(const QByteArray& bytes) : PageStream(bytes) { SetStream(&PageStream); }
    ~TMemoryReport() override { SetStream(nullptr); }
    void MakeStatic(const QString& Version)
    {
        setStatic(true);
        SetEngineVersion(Version);
    }
    rtl::TMemoryStream PageStream;
};

// The text exporter writing into memory instead of a file.
class TMemoryTextExport : public TxrReportExportTxt {
public:
    explicit TMemoryTextExport(TXRReport& Report) : TxrReportExportTxt(Report) { UseBaseStream = false; }

protected:
    void BeginExport() override
    {
        memory_.Clear();
        FStream = &memory_;
        TxrReportExportTxt::BeginExport();
    }

private:
    rtl::TMemoryStream memory_;
};

void exportText(const QByteArray& bytes, const QString& version, qint32 start, qint32 end)
{
    try {
        TMemoryReport report(bytes);
        if (!version.isEmpty())
            report.MakeStatic(version);
        TMemoryTextExport exporter(report);
        exporter.PageStart = start;
        exporter.PageEnd = end;
        exporter.Execute();
    } catch (const rtl::Exception&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartOffscreenGui();
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    exportText(bytes, QString(), -1, -1);
    exportText(bytes, QStringLiteral("3.0.2.0"), -1, -1);
    exportText(bytes, QStringLiteral("4.0.1.8"), 2, 4);
    return 0;
}
