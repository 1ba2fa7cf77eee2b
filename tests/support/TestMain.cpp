// The start-up of every test program: the process-wide services, then the tests.
#include "platform/output/RuntimeFolder.h"
#include "viewer/core/StartUp.h"

#include <QByteArray>
#include <QDir>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// The records of working files a test's outputs make go to a state folder of the test
// program's own, and with it, never to the home of whoever runs the tests.
QByteArray PrivateStateFolder;

void RemovePrivateStateFolder()
{
    QDir(QString::fromLocal8Bit(PrivateStateFolder)).removeRecursively();
}

void UsePrivateStateFolder()
{
    QByteArray folder = QDir::tempPath().toLocal8Bit() + "/tly-test-state-XXXXXX";
    if (!::mkdtemp(folder.data()))
        return;
    PrivateStateFolder = folder;
    std::atexit(RemovePrivateStateFolder);
    qputenv("XDG_STATE_HOME", folder);
}

} // namespace

int main(int argc, char** argv)
{
    rtl::UsePrivateRuntimeFolder();
    UsePrivateStateFolder();
    ::testing::InitGoogleTest(&argc, argv);
    const TProcessServices services;
    return RUN_ALL_TESTS();
}
