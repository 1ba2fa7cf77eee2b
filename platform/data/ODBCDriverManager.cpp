/*
 * Fills one process-wide table of ODBC functions, on the first call, from the driver manager
 * already in the process, so that first call must come after QtSql has loaded its ODBC driver.
 */
#include "platform/data/ODBCDriverManager.h"

#include "platform/rtl/rtlExceptions.h"

#include <dlfcn.h>

namespace rtl {

namespace {

template <typename T>
void resolve(void* Library, const char* Name, T& Entry)
{
    Entry = reinterpret_cast<T>(dlsym(Library, Name));
}

} // namespace

const TODBCDriverManager& ODBCDriverManager()
{
    static const TODBCDriverManager Manager = [] {
        TODBCDriverManager M;
        // RTLD_NOLOAD yields a handle only if the library is already loaded; the handle is never
        // closed, so the stored pointers stay valid.
        if (void* Library = dlopen("libodbc.so.2", RTLD_NOW | RTLD_NOLOAD)) {
            resolve(Library, "SQLAllocHandle", M.AllocHandle);
            resolve(Library, "SQLFreeHandle", M.FreeHandle);
            resolve(Library, "SQLSetEnvAttr", M.SetEnvAttr);
            resolve(Library, "SQLDriverConnect", M.DriverConnect);
            resolve(Library, "SQLDisconnect", M.Disconnect);
            resolve(Library, "SQLBindParameter", M.BindParameter);
            resolve(Library, "SQLFreeStmt", M.FreeStmt);
            resolve(Library, "SQLGetDiagRec", M.GetDiagRec);
            resolve(Library, "SQLGetConnectAttr", M.GetConnectAttr);
            resolve(Library, "SQLCancel", M.Cancel);
        }
        return M;
    }();
    // A missing library and one missing function end alike, in a null entry, so callers can use
    // the entries unchecked.
    if (!Manager.AllocHandle || !Manager.FreeHandle || !Manager.SetEnvAttr || !Manager.DriverConnect ||
        !Manager.Disconnect || !Manager.BindParameter || !Manager.FreeStmt || !Manager.GetDiagRec ||
        !Manager.GetConnectAttr || !Manager.Cancel)
        throw EDatabaseError(QStringLiteral("The ODBC driver manager is not loaded."));
    return Manager;
}

} // namespace rtl
