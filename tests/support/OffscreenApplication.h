#pragma once
// Starts the test program's application object of the kind it needs on the offscreen
// platform, unless a platform is set; only one application exists per process.

#include "platform/output/RuntimeFolder.h"

#include <QCoreApplication>

namespace tlytest {

template <class TApplication>
bool startOffscreenApplication()
{
    if (!QCoreApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Started before main when a test unit holds a static one.
        rtl::UsePrivateRuntimeFolder();
        static int argc = 1;
        static char name[] = "tests";
        static char* argv[] = {name, nullptr};
        new TApplication(argc, argv);
    }
    return true;
}

} // namespace tlytest
