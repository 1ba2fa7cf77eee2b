/*
 * Fills a table of libsodium entry points from the named library through the shared loader.
 */
#include "platform/SodiumLibrary.h"

namespace rtl {

QString LoadSodiumLibrary(const char* Name, TSodiumLibrary& Library)
{
    return LoadSharedLibrary(QStringLiteral("cryptographic library"), Name,
                             {TLY_SODIUM_LIBRARY_ENTRIES(TLY_SHARED_LIBRARY_ENTRY)});
}

} // namespace rtl
