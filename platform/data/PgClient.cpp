#include "platform/data/PgClient.h"

#include "platform/data/SQLConnection.h"

#include <dlfcn.h>

namespace rtl {

namespace {

// No login mends a missing library: nobody is asked for one.
[[noreturn]] void raiseNotLoaded(const char* LibraryName, const char* Reason)
{
    throw EConnectFailed(QStringLiteral("The PostgreSQL client library %1 cannot be loaded: %2")
                             .arg(QString::fromUtf8(LibraryName), QString::fromUtf8(Reason ? Reason : "")),
                         QString(), TDatabaseFailure::Connection);
}

} // namespace

TPgClient LoadPgClient(const char* LibraryName)
{
    // Kept for the life of the process, as a linked library would be.
    void* library = dlopen(LibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        raiseNotLoaded(LibraryName, dlerror());
    TPgClient client;
#define TLY_PG_CLIENT_RESOLVE(Name)                                                                                  \
    client.Name = reinterpret_cast<decltype(client.Name)>(dlsym(library, #Name));                                    \
    if (!client.Name)                                                                                                \
        raiseNotLoaded(LibraryName, "no entry point " #Name);
    TLY_PG_CLIENT_ENTRIES(TLY_PG_CLIENT_RESOLVE)
#undef TLY_PG_CLIENT_RESOLVE
    return client;
}

const TPgClient& PgClient()
{
    // A failed load raises here and is tried again by the next connection.
    static const TPgClient client = LoadPgClient(PgClientLibraryName);
    return client;
}

} // namespace rtl
