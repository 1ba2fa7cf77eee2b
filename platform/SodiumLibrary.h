#pragma once
// libsodium, loaded when the first password is protected or opened: most runs never
// touch one, and linked at build time it was loaded by every start of the program.

#include "platform/rtl/rtlSharedLibrary.h"

#include <QString>
#include <sodium.h>

namespace rtl {

// The entry points the data protection calls, each under libsodium's own name.
#define TLY_SODIUM_LIBRARY_ENTRIES(X)                                                                                \
    X(sodium_init) X(randombytes_buf) X(crypto_aead_xchacha20poly1305_ietf_encrypt)                                  \
    X(crypto_aead_xchacha20poly1305_ietf_decrypt)

struct TSodiumLibrary {
    TLY_SODIUM_LIBRARY_ENTRIES(TLY_SHARED_LIBRARY_MEMBER)
};

// The library the data protection loads.
inline constexpr const char* SodiumLibraryName = "libsodium.so.23";

// Loads the library of that name into Library; empty on success, else why it failed,
// naming the library.
QString LoadSodiumLibrary(const char* Name, TSodiumLibrary& Library);

} // namespace rtl
