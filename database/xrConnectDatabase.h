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

// Opens (or reuses) the connection that ConnectionAttrs describe; true when an open
// connection is handed back in DBObj (with CheckOnly: could be opened, nothing handed
// back). DBInfoListIndex is set to -1 on entry and receives the list position of the
// connection used. DBUserName and DBPassword, when empty, are filled from the
// parameters and a reused list item; on return they hold the login that succeeded.
// DBName, for the ADO road, on entry a connection string that takes the place of the
// Database when not empty, and on a true result the string in use without its password.
// BDETempAliasList is accepted and not read.
bool ConnectDatabase(rtl::TComponent* Obj, TCustomConnection*& DBObj, bool CheckOnly,
                     const TOnGetConnectionParamsEvent& OnGetConnectionParamsEvent,
                     const TOnGetADODriverEvent& OnGetADODriverEvent,
                     const TOnGetADOConnectionStringEvent& OnGetADOConnectionStringEvent,
                     rtl::TComponent* ConnectionOwner, TDBConnectionInfoList* DBList,
                     TConnectionAttrs& ConnectionAttrs, rtl::TStringList* BDETempAliasList, bool MoveDBToTopInList,
                     bool NeedCreate, bool NeedRelog, QString& DBUserName, QString& DBPassword, int& DBInfoListIndex,
                     QString& DBName, QString& ErrorMsg);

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
