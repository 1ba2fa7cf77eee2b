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

// The same, with a failure told as "The <Kind> <Name> cannot be loaded: <why>".
QString LoadSharedLibrary(const QString& Kind, const char* Name, std::initializer_list<TSharedLibraryEntry> Entries);

// Sets each entry point from the library of that name where the process has loaded it
// already (a plugin brought it), without loading it: false while it is not loaded, or
// where it lacks one of them.
bool FindLoadedLibrary(const char* Name, std::initializer_list<TSharedLibraryEntry> Entries);

// A library's record of entry points as the process loaded it, or why it could not.
template <class TLibrary>
struct TLoadedLibrary {
    TLibrary Library;
    QString Failure;
};

// The process's one load of the library of a record type, made by the first call: a
// library that could not be loaded stays so, and every caller gets the same reason.
template <class TLibrary>
const TLoadedLibrary<TLibrary>& LoadLibraryOnce(QString (*Load)(const char*, TLibrary&), const char* Name)
{
    static const TLoadedLibrary<TLibrary> loaded = [&] {
        TLoadedLibrary<TLibrary> library;
        library.Failure = Load(Name, library.Library);
        return library;
    }();
    return loaded;
}

} // namespace rtl

// A library's record of entry points is a struct with one member per entry point,
// named and typed as the library's header declares it, listed by an X-macro:
//   #define TLY_ZIP_LIBRARY_ENTRIES(X) X(zip_close) X(zip_open_from_source) ...
//   struct TZipLibrary { TLY_ZIP_LIBRARY_ENTRIES(TLY_SHARED_LIBRARY_MEMBER) };
// and loaded into a record called Library with
//   LoadSharedLibrary(Kind, Name, {TLY_ZIP_LIBRARY_ENTRIES(TLY_SHARED_LIBRARY_ENTRY)}).
#define TLY_SHARED_LIBRARY_MEMBER(Name) decltype(&::Name) Name = nullptr;
#define TLY_SHARED_LIBRARY_ENTRY(Name) ::rtl::TSharedLibraryEntry{#Name, reinterpret_cast<void**>(&Library.Name)},
