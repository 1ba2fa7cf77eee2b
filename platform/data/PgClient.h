#pragma once
// The PostgreSQL client library, loaded when the first PostgreSQL connection opens:
// linked at build time it brought its Kerberos, LDAP, SASL and TLS libraries into
// every start of the program, which most runs never use.

#include "platform/rtl/rtlSharedLibrary.h"

#include <libpq-fe.h>

namespace rtl {

// The entry points the engine calls, each under libpq's own name.
#define TLY_PG_CLIENT_ENTRIES(X)                                                                                     \
    X(PQcancel) X(PQclear) X(PQcmdTuples) X(PQconnectPoll) X(PQconnectStartParams) X(PQconnectionNeedsPassword)    \
    X(PQconnectionUsedPassword) X(PQconninfo) X(PQconninfoFree) X(PQconsumeInput) X(PQerrorMessage) X(PQfinish)    \
    X(PQflush) X(PQfmod) X(PQfname) X(PQfreeCancel) X(PQfreemem) X(PQftype) X(PQgetCancel) X(PQgetResult)          \
    X(PQgetisnull) X(PQgetlength) X(PQgetvalue) X(PQhost) X(PQhostaddr) X(PQisBusy) X(PQlibVersion) X(PQnfields)   \
    X(PQntuples) X(PQport) X(PQresultErrorField) X(PQresultErrorMessage) X(PQresultStatus)                         \
    X(PQsendDescribePrepared) X(PQsendPrepare) X(PQsendQueryParams) X(PQsetnonblocking) X(PQsocket) X(PQstatus)    \
    X(PQunescapeBytea)

struct TPgClient {
    TLY_PG_CLIENT_ENTRIES(TLY_SHARED_LIBRARY_MEMBER)
};

// The library the engine loads.
inline constexpr const char* PgClientLibraryName = "libpq.so.5";

// The entry points of that library, loaded on the first call; EConnectFailed naming
// the library when it cannot be loaded or lacks one of them.
const TPgClient& PgClient();
// The same from a library of the given name, loaded anew.
TPgClient LoadPgClient(const char* LibraryName);

} // namespace rtl
