#pragma once
// A C library loaded on first use instead of linked: the program's start then does not
// pay for it and the libraries it brings when the run never calls it.

#include <QString>
#include <initializer_list>
#include <utility>

namespace rtl {

// Where one entry point goes: its name and the function pointer to set.
using TSharedLibraryEntry = std::pair<const char*, void**>;

// Opens the library of that name (kept for the life of the process, as a linked one
// would be) and sets each entry point; empty on success, else why it failed: the
// loader's own message, or "no entry point" and the first name it lacks.
QString LoadSharedLibrary(const char* Name, std::initializer_list<TSharedLibraryEntry> Entries);

} // namespace rtl
