// The PostgreSQL client library is loaded when the first connection opens: a library
// that cannot be loaded, or is not libpq, fails the connection with its name.

#include "platform/data/PgClient.h"
#include "platform/data/SQLConnection.h"

#include <gtest/gtest.h>

using namespace rtl;

TEST(PgClient, ALibraryThatIsNotThereOrNotLibpqIsNamedInTheError)
{
    const struct {
        const char* name;
        const char* library;
        const char* message;  // the start of the message
    } cases[] = {
        {"no such file", "libpq-not-there.so.5",
         "The PostgreSQL client library libpq-not-there.so.5 cannot be loaded: libpq-not-there.so.5: cannot open "
         "shared object file"},
        {"another library", "libsqlite3.so.0",
         "The PostgreSQL client library libsqlite3.so.0 cannot be loaded: no entry point PQclear"},
    };
    for (const auto& c : cases) {
        try {
            LoadPgClient(c.library);
            ADD_FAILURE() << c.name << ": loaded";
        } catch (const EConnectFailed& e) {
            EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8(c.message))) << c.name << ": " << qPrintable(e.Message());
            EXPECT_EQ(e.Failure(), TDatabaseFailure::Connection) << c.name;
        }
    }
}

TEST(PgClient, TheInstalledLibraryGivesEveryEntryPoint)
{
    const TPgClient client = LoadPgClient(PgClientLibraryName);
#define TLY_PG_CLIENT_CHECK(Name) EXPECT_NE(client.Name, nullptr) << #Name;
    TLY_PG_CLIENT_ENTRIES(TLY_PG_CLIENT_CHECK)
#undef TLY_PG_CLIENT_CHECK
    EXPECT_GE(client.PQlibVersion(), 100000);
}
