// The page-stream readers of printed objects: visible bytes, frame records and
// strings, in both record layouts, at any recorded resolution.

#include "fuzz/support/FuzzGui.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStreams.h"
#include "xrreport/model/xrCustomReport.h"
#include "xrreport/model/xrPageOptions.h"
#include "xrreport/model/xrPageStream.h"
#include "xrreport/model/xrPrintable.h"
#include "xrreport/model/xrReportOptions.h"

#include <QByteArray>

namespace {

// A static report whose records are read; nothing in a frame record is evaluated.
class TStaticReport : public TXRCustomReport {
public:
    QString ExpressionValue(const QString&, const rtl::TComponent*) override { return QString(); }
    void ApplyPrinterSettings(TDuplexMode, const QString&) override {}
    // The one report serves every input, so each call sets the version, the resolution and the
    // stream again; otherwise the previous input's values would stay in force.
    void Recorded(const QString& engineVersion, int perInch, rtl::TStream* stream)
    {
        setStatic(true);
        SetEngineVersion(engineVersion);
        ReportOptions()->SetEngineVersion(engineVersion);
        PageOptions()->FLoadedScreenPixelsPerInchX = perInch;
        PageOptions()->FLoadedScreenPixelsPerInchY = perInch;
        SetStream(stream);
    }
};

TStaticReport& report()
{
    StartOffscreenGui();
    // Built on the first call, after the GUI application exists; an object at namespace scope
    // would be constructed before it.
    static TStaticReport instance;
    return instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Two bytes are choices, the rest is the page stream; an input of exactly two bytes gives an
    // empty stream and the loop never runs.
    if (size < 2)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 2, static_cast<qsizetype>(size - 2));
    rtl::TMemoryStream stream(bytes);
    TStaticReport& r = report();
    // Bit 0 picks the record layout here and the matching string argument below, so both must
    // change together. The resolution is the raw second byte, 0 to 255.
    r.Recorded(data[0] & 1 ? QStringLiteral("2.1.2.0") : QStringLiteral("4.0.2.1"), data[1], &stream);
    try {
        while (stream.Remaining() > 0) {
            if (ReadPageInt32(stream) == 7)
                ReadPageString(stream, data[0] & 1 ? 2 : 4);
            TXRPrintable object(&r);
            object.SetObjectState(osReading);
            rtl::TRect rect;
            bool visible = true;
            object.Draw(nullptr, rect, visible);
        }
    } catch (const rtl::Exception&) {
    }
    // The report outlives this local stream, so the pointer is cleared after an exception too.
    r.SetStream(nullptr);
    return 0;
}
