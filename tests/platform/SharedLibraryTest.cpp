// The PostgreSQL client library, libzip, libsodium, giflib and HarfBuzz's subsetter
// are loaded when first used: a library that cannot be loaded, or is another one, fails
// the connection, archive, password, picture or font with its name.

#include "export/pdf/HarfBuzzSubsetLibrary.h"
#include "platform/SodiumLibrary.h"
#include "platform/ZipLibrary.h"
#include "platform/data/PgClient.h"
#include "platform/data/SQLConnection.h"
#include "platform/graphics/GifLibrary.h"

#include <functional>
#include <gtest/gtest.h>

using namespace rtl;

namespace {

// Why loading that library failed: the exception's message, else the reason given.
QString pgFailure(const char* Library)
{
    // This loader reports a failure by throwing, while the others return the reason. Turning the
    // exception into its message lets all of them share one table of cases.
    try {
        LoadPgClient(Library);
    } catch (const EConnectFailed& e) {
        // Callers tell failures apart by this kind, so it is checked here as well as the text.
        EXPECT_EQ(e.Failure(), TDatabaseFailure::Connection) << Library;
        return e.Message();
    }
    // The result is empty when the library was loaded after all, and the test then fails because
    // an empty text does not start with the expected message.
    return {};
}

// Why loading that library into a record of the given type failed; empty on success.
template <class TLibrary, QString (*Load)(const char*, TLibrary&)>
QString failure(const char* Library)
{
    // The record is only a place for the loader to fill and is dropped on return. The loader is a
    // template argument, so every instance has the same plain signature as pgFailure.
    TLibrary library;
    return Load(Library, library);
}

// Each of these constants is a pointer to one instance of the template, ready to be stored in the
// load column of the table below.
const auto zipFailure = failure<TZipLibrary, LoadZipLibrary>;
const auto sodiumFailure = failure<TSodiumLibrary, LoadSodiumLibrary>;
const auto gifFailure = failure<TGifLibrary, LoadGifLibrary>;
const auto subsetFailure = failure<xrpdf::THarfBuzzSubsetLibrary, xrpdf::LoadHarfBuzzSubsetLibrary>;

} // namespace

// Each library is tried in two ways: with a file name that does not exist, and with a library that
// loads but lacks the expected functions. SQLite's library plays the second part for four of them.
// The subsetter is given HarfBuzz's main library, the likeliest one to be confused with it.
TEST(SharedLibrary, ALibraryThatIsNotThereOrAnotherOneIsNamedInTheFailure)
{
    const struct {
        const char* name;
        std::function<QString(const char*)> load;
        const char* library;
        // Only the start is compared, because the system's loader ends its text with a reason of
        // its own.
        const char* message;  // the start of the message
    } cases[] = {
        {"PostgreSQL, no such file", pgFailure, "libpq-not-there.so.5",
         "The PostgreSQL client library libpq-not-there.so.5 cannot be loaded: libpq-not-there.so.5: cannot open "
         "shared object file"},
        {"PostgreSQL, another library", pgFailure, "libsqlite3.so.0",
         "The PostgreSQL client library libsqlite3.so.0 cannot be loaded: no entry point PQcancel"},
        {"ZIP, no such file", zipFailure, "libzip-not-there.so.4",
         "The ZIP library libzip-not-there.so.4 cannot be loaded: libzip-not-there.so.4: cannot open shared object "
         "file"},
        {"ZIP, another library", zipFailure, "libsqlite3.so.0",
         "The ZIP library libsqlite3.so.0 cannot be loaded: no entry point zip_close"},
        {"libsodium, no such file", sodiumFailure, "libsodium-not-there.so.23",
         "The cryptographic library libsodium-not-there.so.23 cannot be loaded: libsodium-not-there.so.23: cannot "
         "open shared object file"},
        {"libsodium, another library", sodiumFailure, "libsqlite3.so.0",
         "The cryptographic library libsqlite3.so.0 cannot be loaded: no entry point sodium_init"},
        {"GIF, no such file", gifFailure, "libgif-not-there.so.7",
         "The GIF library libgif-not-there.so.7 cannot be loaded: libgif-not-there.so.7: cannot open shared object "
         "file"},
        {"GIF, another library", gifFailure, "libsqlite3.so.0",
         "The GIF library libsqlite3.so.0 cannot be loaded: no entry point EGifCloseFile"},
        {"subsetter, no such file", subsetFailure, "libharfbuzz-subset-not-there.so.0",
         "The font subsetting library libharfbuzz-subset-not-there.so.0 cannot be loaded: "
         "libharfbuzz-subset-not-there.so.0: cannot open shared object file"},
        {"subsetter, HarfBuzz without it", subsetFailure, "libharfbuzz.so.0",
         "The font subsetting library libharfbuzz.so.0 cannot be loaded: no entry point "
         "hb_subset_input_create_or_fail"},
    };
    for (const auto& c : cases) {
        const QString message = c.load(c.library);
        // The full message is printed on failure, since the comparison itself would show only true
        // or false.
        EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.message))) << c.name << ": " << qPrintable(message);
    }
}

// The names used here are the ones the program itself loads, so the test fails on a machine where
// one of these libraries is missing or lacks a function.
TEST(SharedLibrary, TheInstalledLibrariesGiveEveryEntryPoint)
{
    // A failure here throws and ends the test, so no check for an empty reason is needed as with
    // the libraries below.
    const TPgClient client = LoadPgClient(PgClientLibraryName);
// The entry list applies this macro to each of its names, so a function added to the list is
// checked without a change here. The macro names the record's variable, which is why it is defined
// anew for each library.
#define TLY_ENTRY_CHECK(Name) EXPECT_NE(client.Name, nullptr) << #Name;
    TLY_PG_CLIENT_ENTRIES(TLY_ENTRY_CHECK)
#undef TLY_ENTRY_CHECK
    EXPECT_GE(client.PQlibVersion(), 100000);
    TZipLibrary zip;
    // An empty reason means success. The check does not stop the test, so the remaining libraries
    // are still tried after a failure.
    EXPECT_EQ(LoadZipLibrary(ZipLibraryName, zip), QString());
#define TLY_ENTRY_CHECK(Name) EXPECT_NE(zip.Name, nullptr) << #Name;
    TLY_ZIP_LIBRARY_ENTRIES(TLY_ENTRY_CHECK)
#undef TLY_ENTRY_CHECK
    TSodiumLibrary sodium;
    EXPECT_EQ(LoadSodiumLibrary(SodiumLibraryName, sodium), QString());
#define TLY_ENTRY_CHECK(Name) EXPECT_NE(sodium.Name, nullptr) << #Name;
    TLY_SODIUM_LIBRARY_ENTRIES(TLY_ENTRY_CHECK)
#undef TLY_ENTRY_CHECK
    TGifLibrary gif;
    EXPECT_EQ(LoadGifLibrary(GifLibraryName, gif), QString());
#define TLY_ENTRY_CHECK(Name) EXPECT_NE(gif.Name, nullptr) << #Name;
    TLY_GIF_LIBRARY_ENTRIES(TLY_ENTRY_CHECK)
#undef TLY_ENTRY_CHECK
    xrpdf::THarfBuzzSubsetLibrary subset;
    EXPECT_EQ(xrpdf::LoadHarfBuzzSubsetLibrary(xrpdf::HarfBuzzSubsetLibraryName, subset), QString());
#define TLY_ENTRY_CHECK(Name) EXPECT_NE(subset.Name, nullptr) << #Name;
    TLY_HARFBUZZ_SUBSET_ENTRIES(TLY_ENTRY_CHECK)
#undef TLY_ENTRY_CHECK
}
