// Opening named files for reading.

#include "tools/xrprobe/Probe.h"

#include "platform/rtl/rtlRegularFile.h"

#include <fcntl.h>
#include <unistd.h>

// Argument: a path. Prints nothing when it opens as a regular file, else the reason.
XRPROBE(OpenRegularFile)
{
    int error = 0;
    const int fd = rtl::OpenRegularFile(args.text(0), O_RDONLY, error);
    if (fd < 0)
        return rtl::FileErrorReason(error);
    ::close(fd);
    return QString();
}
