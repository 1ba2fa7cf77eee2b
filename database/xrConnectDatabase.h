#pragma once
// Opening a connection: the one entry point through which a report's stored
// connection parameters become an open connection. It chooses the road by the
// parameter set's engine (FireDAC, IBX, a folder of files, ADO), reuses a
// connection that the connection list already holds, creates the connection
// component, asks the caller for a login when an attempt fails, registers the new
// connection in the list and stamps it. It never raises: every failure is a false
// result with a message, and false with an empty message means the user cancelled.
// Also the process-wide FireDAC driver links, one per driver kind.

#include "database/xrConnectionComponents.h"
#include "database/xrDBConnectionList.h"
#include "xrcommon/xrTypes.h"

#include <functional>

namespace rtl {
class TStringList;
}

// The host chooses an ADO driver: "ODBC:  " + an ODBC driver description or
// "Jet:   " + a Jet ISAM format name (IsJetDriver true for the latter).
using TOnGetADODriverEvent =
    std::function<void(void* Sender, int DriverListIndex, QString& SelectedDriver, bool& IsJetDriver, bool& Cancelled)>;
// The host edits an ADO connection string after a failure.
using TOnGetADOConnectionStringEvent = std::function<void(void* Sender, const QString& LastErrorMessage,
                                                          QString& ConnectionString, bool& Cancelled)>;

// What a call to ConnectDatabase is asked to do. The defaults are the run pipeline's:
// a connection is created and opened, a reused list item moves to the most recent
// place, the known login is tried before the host is asked. Every field has an
// initializer, so a call names only the fields it sets.
struct TConnectDatabaseOptions {
    // The sender passed to every callback and the owner of driver links the call creates.
    rtl::TComponent* Obj = nullptr;
    // Test the connection and hand nothing back.
    bool CheckOnly = false;
    TOnGetConnectionParamsEvent OnGetConnectionParamsEvent{};
    TOnGetADODriverEvent OnGetADODriverEvent{};
    TOnGetADOConnectionStringEvent OnGetADOConnectionStringEvent{};
    // The owner of a connection component the call creates.
    rtl::TComponent* ConnectionOwner = nullptr;
    // The connection list to reuse from and register in; none: nothing is listed.
    TDBConnectionInfoList* DBList = nullptr;
    // Accepted and not read.
    rtl::TStringList* BDETempAliasList = nullptr;
    // A reused list item moves to the end of the list and a new one is appended; else
    // a new one is inserted at the front.
    bool MoveDBToTopInList = true;
    // False: nothing is created or opened; the result tells whether the connection is
    // already open.
    bool NeedCreate = true;
    // Ask OnGetConnectionParamsEvent at once instead of trying the known login first.
    bool NeedRelog = false;
};

// The values carried both ways between the caller and ConnectDatabase.
struct TConnectDatabaseState {
    // The login to use; an empty one is filled from the parameters and a reused list
    // item. On return the login that succeeded.
    QString DBUserName{};
    QString DBPassword{};
    // Set to -1 on entry; on return the list position of the connection used, or -1.
    int DBInfoListIndex = -1;
    // ADO road: on entry, when not empty, a connection string that takes the place of
    // the Database; on a true result the string in use without its password.
    QString DBName{};
    // Set on failure; left as it was on success.
    QString ErrorMsg{};
};

// Opens (or reuses) the connection that ConnectionAttrs describe (which it updates in
// place); true when an open connection is handed back in DBObj (with CheckOnly: could
// be opened, nothing handed back). DBObj on entry is an existing connection or none.
bool ConnectDatabase(const TConnectDatabaseOptions& Options, TConnectionAttrs& ConnectionAttrs,
                     TCustomConnection*& DBObj, TConnectDatabaseState& State);

// Makes sure the driver link of the parameters' DriverID exists; Link receives the
// link only when this call created it.
void CreateDriverLink(rtl::TComponent* Obj, const TConnectionAttrs& ConnectionAttrs, TFDPhysDriverLink*& Link);
// Frees the link in the slot of Link's kind, or with nullptr every link.
void FreeDriverLink(TFDPhysDriverLink* Link);
// The link held in a slot, or nullptr.
TFDPhysDriverLink* DriverLinkOf(TFDDriverLinkKind Kind);

// The statement that names the application module on the server, for a connection
// that has an application name: Oracle only (other servers know no such package),
// with the name's quotes doubled. Empty when nothing is to be sent.
QString ApplicationModuleStatement(TDBDrv Drv, const QString& ApplicationName);
