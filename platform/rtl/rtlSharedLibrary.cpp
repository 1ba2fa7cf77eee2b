#include "platform/rtl/rtlSharedLibrary.h"

#include <dlfcn.h>

namespace rtl {

QString LoadSharedLibrary(const char* Name, std::initializer_list<TSharedLibraryEntry> Entries)
{
    void* library = dlopen(Name, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return QString::fromUtf8(dlerror());
    for (const auto& [entryName, entry] : Entries) {
        *entry = dlsym(library, entryName);
        if (!*entry)
            return QStringLiteral("no entry point ") + QLatin1String(entryName);
    }
    return {};
}

} // namespace rtl
