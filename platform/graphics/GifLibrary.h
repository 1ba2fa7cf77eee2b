#pragma once
// giflib, loaded when the first GIF picture is written: few runs write one, and linked
// at build time it was loaded by every start of the program.

#include "platform/rtl/rtlSharedLibrary.h"

#include <QString>
#include <gif_lib.h>

namespace rtl {

// The entry points the GIF writer calls, each under giflib's own name.
#define TLY_GIF_LIBRARY_ENTRIES(X)                                                                                   \
    X(EGifCloseFile) X(EGifGCBToExtension) X(EGifOpen) X(EGifPutExtension) X(EGifPutImageDesc) X(EGifPutLine)        \
    X(EGifPutScreenDesc) X(EGifSetGifVersion) X(GifErrorString) X(GifFreeMapObject) X(GifMakeMapObject)

struct TGifLibrary {
    TLY_GIF_LIBRARY_ENTRIES(TLY_SHARED_LIBRARY_MEMBER)
};

// The library the GIF writer loads.
inline constexpr const char* GifLibraryName = "libgif.so.7";

// Loads the library of that name into Library; empty on success, else why it failed,
// naming the library.
QString LoadGifLibrary(const char* Name, TGifLibrary& Library);

} // namespace rtl
