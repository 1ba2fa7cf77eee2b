/*
 * Binds the entry points of a C library at run time, either loading the library or only looking
 * into one the process already holds.
 */
#include "platform/rtl/rtlSharedLibrary.h"

#include <dlfcn.h>

namespace rtl {

QString LoadSharedLibrary(const char* Name, std::initializer_list<TSharedLibraryEntry> Entries)
{
    void* library = dlopen(Name, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return QString::fromUtf8(dlerror());
    // Stops at the first missing name: entries before it are set, later ones untouched, so the
    // pointers count only when the result is empty.
    for (const auto& [entryName, entry] : Entries) {
        *entry = dlsym(library, entryName);
        if (!*entry)
            return QStringLiteral("no entry point ") + QLatin1String(entryName);
    }
    return {};
}

bool FindLoadedLibrary(const char* Name, std::initializer_list<TSharedLibraryEntry> Entries)
{
    void* library = dlopen(Name, RTLD_NOW | RTLD_NOLOAD);
    if (!library)
        return false;
    bool found = true;
    // The lookup stands before the && so that it runs even after a miss, and every pointer is
    // written.
    for (const auto& [entryName, entry] : Entries)
        found = (*entry = dlsym(library, entryName)) != nullptr && found;
    return found;
}

QString LoadSharedLibrary(const QString& Kind, const char* Name, std::initializer_list<TSharedLibraryEntry> Entries)
{
    const QString failure = LoadSharedLibrary(Name, Entries);
    return failure.isEmpty() ? QString()
                             : QStringLiteral("The %1 %2 cannot be loaded: %3").arg(Kind, QString::fromLocal8Bit(Name), failure);
}

} // namespace rtl
