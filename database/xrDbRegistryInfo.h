#pragma once
// Where a database server's client library is. On Linux the library names are the
// shared objects' sonames and the paths come from the loader's cache (ldconfig), as
// the registry's installation keys stand in for them on Windows.

#include "xrcommon/xrTypes.h"

namespace rtl {
class TStringList;
}

// The client library's file name for a database kind; empty for kinds without one.
QString GetDBClientLibraryName(TDBDrv Drv);
// Its full path where the system's loader finds it; empty when it is not installed.
QString GetDBClientLibraryPath(TDBDrv Drv);
// Clears List and adds the ORACLE_HOME folder of every Oracle installation: the
// ORACLE_HOME environment variable, then the homes listed in /etc/oratab.
void GetOracleHomes(rtl::TStringList& List);

// The path of a library in "ldconfig -p" output (the 64-bit entry when there are
// several); empty when it is not listed. Split out so that it can be tested on text.
QString FindLibraryInLoaderCache(const QString& LoaderCacheText, const QString& LibraryName);
// The same answer read from the loader's cache file itself (/etc/ld.so.cache, the
// file ldconfig lists), without starting ldconfig. Valid is false when the bytes are
// not a cache of the current format; the answer is then empty.
QString FindLibraryInLoaderCacheFile(const QByteArray& CacheFile, const QString& LibraryName, bool& Valid);
