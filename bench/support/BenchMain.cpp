// The start-up of every benchmark program: the GUI application, the process-wide
// services, then the runs.
#include "platform/output/RuntimeFolder.h"
#include "viewer/core/StartUp.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Fonts are measured in many runs, and that needs a GUI application (offscreen).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    rtl::UsePrivateRuntimeFolder();
    const QGuiApplication application(argc, argv);
    const TProcessServices services;
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
