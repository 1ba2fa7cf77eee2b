#pragma once
// libzip, loaded when the first archive is written: linked at build time it brought
// OpenSSL's crypto library into every start of the program, which most runs never use.

#include "platform/rtl/rtlSharedLibrary.h"

#include <QString>
#include <zip.h>

namespace rtl {

// The entry points the archive writer calls, each under libzip's own name.
#define TLY_ZIP_LIBRARY_ENTRIES(X)                                                                                   \
    X(zip_close) X(zip_discard) X(zip_error_fini) X(zip_error_init) X(zip_error_set) X(zip_error_strerror)           \
    X(zip_error_to_data) X(zip_file_add) X(zip_open_from_source) X(zip_set_file_compression)                          \
    X(zip_source_free) X(zip_source_function_create) X(zip_source_make_command_bitmap) X(zip_strerror)

struct TZipLibrary {
    TLY_ZIP_LIBRARY_ENTRIES(TLY_SHARED_LIBRARY_MEMBER)
};

// The library the archive writer loads.
inline constexpr const char* ZipLibraryName = "libzip.so.4";

// Loads the library of that name into Library; empty on success, else why it failed,
// naming the library.
QString LoadZipLibrary(const char* Name, TZipLibrary& Library);

} // namespace rtl
