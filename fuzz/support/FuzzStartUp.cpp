// The start-up of every fuzz target: the process-wide services, before the first input.
#include "platform/output/RuntimeFolder.h"
#include "viewer/core/StartUp.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    rtl::UsePrivateRuntimeFolder();
    static const TProcessServices services;
    return 0;
}
