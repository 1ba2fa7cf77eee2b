/*
 * Fills the caller's table of giflib entry points from the named shared library.
 */
#include "platform/graphics/GifLibrary.h"

namespace rtl {

QString LoadGifLibrary(const char* Name, TGifLibrary& Library)
{
    return LoadSharedLibrary(QStringLiteral("GIF library"), Name, {TLY_GIF_LIBRARY_ENTRIES(TLY_SHARED_LIBRARY_ENTRY)});
}

} // namespace rtl
