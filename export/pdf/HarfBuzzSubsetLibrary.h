#pragma once
// HarfBuzz's subsetter, loaded when the first font is embedded: few exports embed one,
// and linked at build time it was loaded by every start of the program. HarfBuzz itself
// stays linked: Qt's text drawing loads it anyway.

#include "platform/rtl/rtlSharedLibrary.h"

#include <QString>
#include <hb-subset.h>

namespace xrpdf {

// The entry points the PDF writer calls, each under HarfBuzz's own name.
#define TLY_HARFBUZZ_SUBSET_ENTRIES(X)                                                                               \
    X(hb_subset_input_create_or_fail) X(hb_subset_input_destroy) X(hb_subset_input_glyph_set)                        \
    X(hb_subset_input_set_flags) X(hb_subset_or_fail)

struct THarfBuzzSubsetLibrary {
    TLY_HARFBUZZ_SUBSET_ENTRIES(TLY_SHARED_LIBRARY_MEMBER)
};

// The library the PDF writer loads.
inline constexpr const char* HarfBuzzSubsetLibraryName = "libharfbuzz-subset.so.0";

// Loads the library of that name into Library; empty on success, else why it failed,
// naming the library.
QString LoadHarfBuzzSubsetLibrary(const char* Name, THarfBuzzSubsetLibrary& Library);

} // namespace xrpdf
