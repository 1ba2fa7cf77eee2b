// The start-up of every test program: the process-wide services, then the tests.
#include "viewer/core/StartUp.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    UsePrivateRuntimeFolder();
    ::testing::InitGoogleTest(&argc, argv);
    const TProcessServices services;
    return RUN_ALL_TESTS();
}
