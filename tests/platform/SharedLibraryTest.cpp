// The PostgreSQL client library and libzip are loaded when first used: a library that
// cannot be loaded, or is another one, fails the connection or the archive with its
// name.

#include "platform/ZipLibrary.h"
#include "platform/data/PgClient.h"
#include "platform/data/SQLConnection.h"

#include <functional>
#include <gtest/gtest.h>

using namespace rtl;

namespace {

// Why loading that library failed: the exception's message, else the reason given.
QString pgFailure(const char* Library)
{
    try {
        LoadPgClient(Library);
    } catch (const EConnectFailed& e) {
        EXPECT_EQ(e.Failure(), TDatabaseFailure::Connection) << Library;
        return e.Message();
    }
    return {};
}

QString zipFailure(const char* Library)
{
    TZipLibrary library;
    return LoadZipLibrary(Library, library);
}

} // namespace

TEST(SharedLibrary, ALibraryThatIsNotThereOrAnotherOneIsNamedInTheFailure)
{
    const struct {
        const char* name;
        std::function<QString(const char*)> load;
        const char* library;
        const char* message;  // the start of the message
    } cases[] = {
        {"PostgreSQL, no such file", pgFailure, "libpq-not-there.so.5",
         "The PostgreSQL client library libpq-not-there.so.5 cannot be loaded: libpq-not-there.so.5: cannot open "
         "shared object file"},
        {"PostgreSQL, another library", pgFailure, "libsqlite3.so.0",
         "The PostgreSQL client library libsqlite3.so.0 cannot be loaded: no entry point PQclear"},
        {"ZIP, no such file", zipFailure, "libzip-not-there.so.4",
         "The ZIP library libzip-not-there.so.4 cannot be loaded: libzip-not-there.so.4: cannot open shared object "
         "file"},
        {"ZIP, another library", zipFailure, "libsqlite3.so.0",
         "The ZIP library libsqlite3.so.0 cannot be loaded: no entry point zip_close"},
    };
    for (const auto& c : cases) {
        const QString message = c.load(c.library);
        EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.message))) << c.name << ": " << qPrintable(message);
    }
}

TEST(SharedLibrary, TheInstalledLibrariesGiveEveryEntryPoint)
{
    const TPgClient client = LoadPgClient(PgClientLibraryName);
#define TLY_ENTRY_CHECK(Name) EXPECT_NE(client.Name, nullptr) << #Name;
    TLY_PG_CLIENT_ENTRIES(TLY_ENTRY_CHECK)
#undef TLY_ENTRY_CHECK
    EXPECT_GE(client.PQlibVersion(), 100000);
    TZipLibrary zip;
    EXPECT_EQ(LoadZipLibrary(ZipLibraryName, zip), QString());
#define TLY_ENTRY_CHECK(Name) EXPECT_NE(zip.Name, nullptr) << #Name;
    TLY_ZIP_LIBRARY_ENTRIES(TLY_ENTRY_CHECK)
#undef TLY_ENTRY_CHECK
}
