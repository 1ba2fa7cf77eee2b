#include "platform/data/PgClient.h"

#include "platform/data/SQLConnection.h"
#include "platform/rtl/rtlSharedLibrary.h"

namespace rtl {

TPgClient LoadPgClient(const char* LibraryName)
{
    TPgClient Library;
    const QString failure = LoadSharedLibrary(QStringLiteral("PostgreSQL client library"), LibraryName,
                                              {TLY_PG_CLIENT_ENTRIES(TLY_SHARED_LIBRARY_ENTRY)});
    // No login mends a missing library: nobody is asked for one.
    if (!failure.isEmpty())
        throw EConnectFailed(failure, QString(), TDatabaseFailure::Connection);
    return Library;
}

const TPgClient& PgClient()
{
    // A failed load raises here and is tried again by the next connection.
    static const TPgClient client = LoadPgClient(PgClientLibraryName);
    return client;
}

} // namespace rtl
