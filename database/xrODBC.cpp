/*
 * Opens the ODBC driver manager with dlopen and turns its exported names into callable function
 * pointers. LoadODBCLibrary stores the handle first, because GetODBCProcAddress looks names up
 * through it, then checks the whole name table and fills the slots of ODBCProcs. FreeODBCLibrary
 * empties the handle and the slots again, so a pointer copied out of a slot must not be used after
 * it. Handle, slots and version text are one set for the whole process.
 */
#include "database/xrODBC.h"

#include "platform/rtl/rtlExceptions.h"

#include <QFileInfo>
#include <QStringList>

#include <dlfcn.h>
#include <link.h>

TODBCProcs ODBCProcs;

namespace {

// Every entry point of the driver manager that the connection layer may call, in the
// order they are resolved.
const char* const EntryPointNames[] = {
    "SQLAllocHandle", "SQLSetEnvAttr", "SQLFreeHandle", "SQLGetInfo", "SQLProcedures",
    "SQLColumns", "SQLSpecialColumns", "SQLGetDiagRec", "SQLConnect", "SQLDisconnect",
    "SQLDriverConnect", "SQLExecDirect", "SQLPrepare", "SQLCloseCursor", "SQLExecute",
    "SQLFetch", "SQLNumResultCols", "SQLDescribeCol", "SQLFetchScroll", "SQLExtendedFetch",
    "SQLGetData", "SQLSetStmtAttr", "SQLGetStmtAttr", "SQLBulkOperations", "SQLPutData",
    "SQLBindCol", "SQLSetPos", "SQLDataSources", "SQLDrivers", "SQLSetConnectAttr",
    "SQLGetCursorName", "SQLSetCursorName", "SQLRowCount", "SQLBindParameter", "SQLFreeStmt",
    "SQLColAttribute", "SQLEndTran", "SQLTables", "SQLPrimaryKeys", "SQLProcedureColumns"};

void* libraryHandle = nullptr;
QString versionText;

QString loaderError()
{
    // dlerror hands out a message once and then answers null, so this must run right after the
    // failure and only once for it.
    const char* text = dlerror();
    return text ? QString::fromLocal8Bit(text) : QString();
}

template <class Fn>
void bind(Fn& slot, const char* name)
{
    slot = reinterpret_cast<Fn>(GetODBCProcAddress(QString::fromLatin1(name)));
}

} // namespace

void LoadODBCLibrary()
{
    versionText.clear();
    if (libraryHandle)
        return;
    // RTLD_NOW makes unresolved symbols fail here and not in a later ODBC call; RTLD_LOCAL keeps
    // the library's symbols out of the lookup of other libraries.
    void* handle = dlopen(ODBCLibraryName.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw rtl::EOSError(loaderError());
    libraryHandle = handle;
    GetODBCLibraryVersion(libraryHandle);
    // The addresses are dropped here: a missing name throws before the first slot is assigned.
    for (const char* name : EntryPointNames)
        GetODBCProcAddress(QString::fromLatin1(name));
    bind(ODBCProcs.AllocHandle, "SQLAllocHandle");
    bind(ODBCProcs.SetEnvAttr, "SQLSetEnvAttr");
    bind(ODBCProcs.FreeHandle, "SQLFreeHandle");
    bind(ODBCProcs.DataSources, "SQLDataSources");
    bind(ODBCProcs.Drivers, "SQLDrivers");
    bind(ODBCProcs.GetInfo, "SQLGetInfo");
    bind(ODBCProcs.GetDiagRec, "SQLGetDiagRec");
    bind(ODBCProcs.Tables, "SQLTables");
    bind(ODBCProcs.Fetch, "SQLFetch");
    bind(ODBCProcs.GetData, "SQLGetData");
}

bool ODBCLibraryLoaded()
{
    return libraryHandle != nullptr;
}

quint16 GetODBCLibraryVersion(void* LibraryHandle)
{
    versionText.clear();
    link_map* map = nullptr;
    if (!LibraryHandle || dlinfo(LibraryHandle, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name)
        return 0;
    // A shared library carries its version in its real file name, not in a resource.
    const QString file = QFileInfo(QString::fromLocal8Bit(map->l_name)).canonicalFilePath();
    const QString name = QFileInfo(file).fileName();
    const qsizetype at = name.indexOf(QStringLiteral(".so."));
    if (at < 0)
        return 0;
    versionText = name.mid(at + 4);
    // For libodbc.so.2.0.0 the text is 2.0.0 and the word 2 * 256 + 0 = 512; a missing or
    // non-numeric part counts as 0.
    const QStringList parts = versionText.split(u'.');
    const uint major = parts.value(0).toUInt();
    const uint minor = parts.value(1).toUInt();
    return static_cast<quint16>(((major & 0xFF) << 8) + (minor & 0xFF));
}

QString ODBCLibraryVersionText()
{
    return versionText;
}

void* GetODBCProcAddress(const QString& Name)
{
    // Discards an older loader message, so that the text in the exception belongs to this lookup.
    dlerror();
    void* address = libraryHandle ? dlsym(libraryHandle, Name.toLatin1().constData()) : nullptr;
    if (!address)
        throw rtl::EOSError(QStringLiteral("Error Getting adress for ") + Name + u'\r' + loaderError());
    return address;
}

void FreeODBCLibrary()
{
    if (!libraryHandle)
        return;
    void* handle = libraryHandle;
    // Handle and slots are reset before dlclose, so that even when it fails no slot points into
    // the library any more.
    libraryHandle = nullptr;
    ODBCProcs = TODBCProcs();
    if (dlclose(handle) != 0)
        throw rtl::EOSError(loaderError());
}
