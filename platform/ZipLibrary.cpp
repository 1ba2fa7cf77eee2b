/*
 * Fills a table of libzip entry points from the named library through the shared loader.
 */
#include "platform/ZipLibrary.h"

#include "platform/rtl/rtlSharedLibrary.h"

namespace rtl {

QString LoadZipLibrary(const char* Name, TZipLibrary& Library)
{
    return LoadSharedLibrary(QStringLiteral("ZIP library"), Name, {TLY_ZIP_LIBRARY_ENTRIES(TLY_SHARED_LIBRARY_ENTRY)});
}

} // namespace rtl
