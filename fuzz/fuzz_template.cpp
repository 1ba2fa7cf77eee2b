// Templates from outside in either form: the text reader with its blocks and the
// binary reader with its end positions and counts. One report reads every input, so
// whatever a load leaves behind is the next load's starting point, as in the viewer.

#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStreams.h"
#include "xrreport/engine/XRReport.h"
#include "xrreport/model/xrReportState.h"

#include <QByteArray>
#include <QGuiApplication>
#include <cstdlib>

namespace {

TXRReport& report()
{
    // Bands measure the screen font: a GUI application on the offscreen platform.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static const bool gui = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
        return true;
    }();
    static TXRReport instance;
    (void)gui;
    return instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TXRReport& r = report();
    rtl::TMemoryStream stream(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    try {
        r.LoadFromStream(stream);
        r.AsText();
    } catch (const rtl::Exception&) {
    }
    // Every way out of a load leaves the report unlocked and the unit not loading.
    if (r.LockCount() != 0 || TemplateLoading() || LoadingReport())
        std::abort();
    return 0;
}
