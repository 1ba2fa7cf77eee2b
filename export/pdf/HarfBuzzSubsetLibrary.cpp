/*
 * Expands the header's list of entries into the loader's table, so a name added there is loaded
 * here.
 */
#include "export/pdf/HarfBuzzSubsetLibrary.h"

namespace xrpdf {

QString LoadHarfBuzzSubsetLibrary(const char* Name, THarfBuzzSubsetLibrary& Library)
{
    return rtl::LoadSharedLibrary(QStringLiteral("font subsetting library"), Name,
                                  {TLY_HARFBUZZ_SUBSET_ENTRIES(TLY_SHARED_LIBRARY_ENTRY)});
}

} // namespace xrpdf
