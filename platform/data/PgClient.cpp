#include "platform/data/PgClient.h"

#include "platform/data/SQLConnection.h"
#include "platform/rtl/rtlSharedLibrary.h"

namespace rtl {

TPgClient LoadPgClient(const char* LibraryName)
{
    TPgClient client;
#define TLY_PG_CLIENT_ENTRY(Name) TSharedLibraryEntry{#Name, reinterpret_cast<void**>(&client.Name)},
    const QString failure = LoadSharedLibrary(LibraryName, {TLY_PG_CLIENT_ENTRIES(TLY_PG_CLIENT_ENTRY)});
#undef TLY_PG_CLIENT_ENTRY
    // No login mends a missing library: nobody is asked for one.
    if (!failure.isEmpty())
        throw EConnectFailed(QStringLiteral("The PostgreSQL client library %1 cannot be loaded: %2")
                                 .arg(QString::fromUtf8(LibraryName), failure),
                             QString(), TDatabaseFailure::Connection);
    return client;
}

const TPgClient& PgClient()
{
    // A failed load raises here and is tried again by the next connection.
    static const TPgClient client = LoadPgClient(PgClientLibraryName);
    return client;
}

} // namespace rtl
