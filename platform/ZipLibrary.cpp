#include "platform/ZipLibrary.h"

#include "platform/rtl/rtlSharedLibrary.h"

namespace rtl {

QString LoadZipLibrary(const char* Name, TZipLibrary& Library)
{
#define TLY_ZIP_LIBRARY_ENTRY(Entry) TSharedLibraryEntry{#Entry, reinterpret_cast<void**>(&Library.Entry)},
    const QString failure = LoadSharedLibrary(Name, {TLY_ZIP_LIBRARY_ENTRIES(TLY_ZIP_LIBRARY_ENTRY)});
#undef TLY_ZIP_LIBRARY_ENTRY
    return failure.isEmpty() ? QString()
                             : QStringLiteral("The ZIP library %1 cannot be loaded: %2")
                                   .arg(QString::fromUtf8(Name), failure);
}

} // namespace rtl
