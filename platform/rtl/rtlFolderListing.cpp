#include "platform/rtl/rtlFolderListing.h"

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace rtl {

bool ForEachFolderEntry(int Folder, const std::function<void(const QByteArray&)>& Visit)
{
    const int listed = ::fcntl(Folder, F_DUPFD_CLOEXEC, 0);
    DIR* entries = listed < 0 ? nullptr : ::fdopendir(listed);
    if (!entries) {
        if (listed >= 0)
            ::close(listed);
        return false;
    }
    // The copy shares its place in the listing with the original, which an earlier
    // listing may have left at the end.
    ::rewinddir(entries);
    while (const dirent* entry = ::readdir(entries))
        if (::strcmp(entry->d_name, ".") != 0 && ::strcmp(entry->d_name, "..") != 0)
            Visit(QByteArray(entry->d_name));
    ::closedir(entries);
    return true;
}

} // namespace rtl
