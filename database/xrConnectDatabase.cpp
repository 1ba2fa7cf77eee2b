/*
 * Opens a database connection for a parameter set, choosing a road by the set's engine. A folder
 * is only checked for existence, the ADO road goes to ConnectADO, and FireDAC and IBX share
 * connectRoad. That road works out the target, looks for a reusable item in the connection list,
 * creates a driver link and a connection where needed, logs in with or without the prompt, and
 * records the result in the list. Login, list index and error text travel by reference through
 * Call, so they reach the caller's state as they change. Driver links sit in one process-wide
 * table with a slot per kind.
 */
#include "database/xrConnectDatabase.h"

#include "database/xrADOUtils.h"
#include "database/xrConnectADO.h"
#include "database/xrFDUtils.h"
#include "database/xrODBCUtils.h"
#include "platform/data/SQLConnection.h"
#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlInterrupt.h"
#include "platform/rtl/rtlStrUtils.h"
#include "platform/rtl/rtlSystem.h"
#include "xrcommon/myutils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <array>

namespace {

// ---- Driver links -----------------------------------------------------------------

std::array<TFDPhysDriverLink*, FDDriverLinkKindCount>& linkSlots()
{
    // Value-initialised, so the slots start out null. The kind is used directly as the index and
    // must stay below FDDriverLinkKindCount.
    static std::array<TFDPhysDriverLink*, FDDriverLinkKindCount> table{};
    return table;
}

// A link created by this layer empties its slot when it goes, also when the component
// that owns it frees it first.
class SlottedDriverLink : public TFDPhysDriverLink {
public:
    using TFDPhysDriverLink::TFDPhysDriverLink;
    ~SlottedDriverLink() override
    {
        // The comparison matters because FreeDriverLink empties the slot before it deletes. By
        // then the slot may be null or hold another link, which must not be cleared.
        if (linkSlots()[Kind()] == this)
            linkSlots()[Kind()] = nullptr;
    }
};

// ---- The roads ----------------------------------------------------------------------

enum class Road { FireDAC, IBX, ADO };

// One call's options and state under the short names the roads use. Attrs is the set
// worked on, which a road may point at a private copy.
struct Call {
    // Options are copied as pointers and flags, except the event, which is a reference like the
    // four state fields. Options and state must therefore outlive the Call, and a road that fails
    // has still changed the login fields it filled in.
    Call(const TConnectDatabaseOptions& options, TConnectionAttrs& attrs, TConnectDatabaseState& state)
        : Obj(options.Obj), OnGetConnectionParams(options.OnGetConnectionParamsEvent),
          ConnectionOwner(options.ConnectionOwner), DBList(options.DBList), Attrs(&attrs),
          MoveDBToTopInList(options.MoveDBToTopInList), NeedCreate(options.NeedCreate),
          NeedRelog(options.NeedRelog), DBUserName(state.DBUserName), DBPassword(state.DBPassword),
          DBInfoListIndex(state.DBInfoListIndex), ErrorMsg(state.ErrorMsg)
    {
    }

    rtl::TComponent* Obj;
    const TOnGetConnectionParamsEvent& OnGetConnectionParams;
    rtl::TComponent* ConnectionOwner;
    TDBConnectionInfoList* DBList;
    // After takeNamedItem redirects it, this points at a local of connectRoad, so code that runs
    // once connectRoad has returned must not read it. stampListItem keeps to that.
    TConnectionAttrs* Attrs;
    bool MoveDBToTopInList;
    bool NeedCreate;
    bool NeedRelog;
    QString& DBUserName;
    QString& DBPassword;
    // -1 means that no list item is in use. Wherever a chosen item is handed on, this index is set
    // along with it, and listConnection relies on the pair.
    int& DBInfoListIndex;
    QString& ErrorMsg;
};

// A listed connection is reused only for the same engine, server and database: a name
// alone could point a report at another database than its template names.
bool sameTarget(const TDBConnectionInfo& item, const TConnectionAttrs& wanted)
{
    const TConnectionAttrs& listed = *item.ConnectionAttrs();
    // The server is compared without regard to case, the database name exactly: "SRV1" matches
    // "srv1", but "Sales" does not match "sales".
    return listed.DBInterface() == wanted.DBInterface() &&
           rtl::SameText(listed.GetParamValue(cprServer), wanted.GetParamValue(cprServer)) &&
           listed.DBName() == wanted.DBName();
}

// The DriverID that the kind of a FireDAC database file or driver kind names.
QString inferDriverID(TConnectionAttrs& attrs, TDBDrv& drv, const QString& database)
{
    // A DriverID already in the set wins and nothing is written back. Only for ODBC with a data
    // source is drv refined, from the driver behind that source.
    if (const TConnectionAttr* id = attrs.AttrByParam(cprDriverID)) {
        const TConnectionAttr* source = attrs.AttrByParam(cprDataSource);
        if (id->Value() == u"ODBC" && source)
            drv = DBDrvFromText(GetODBCDataSourceDriver(source->Value()));
        return id->Value();
    }
    QString found;
    // The extension decides only when the driver is still open and the file exists. An existing
    // "stock.fdb" with ddUnknown gives drv ddFB and the ID "FB"; a ".db" file must also pass the
    // SQLite check. With another extension found stays empty and the set is left alone.
    if ((drv == ddBdeStd || drv == ddUnknown) && QFileInfo(database).isFile()) {
        const QString ext = LowerFileExtension(database);
        if (ext == u".mdb" || ext == u".accdb") {
            drv = ddACCESS;
            found = QStringLiteral("MSAcc");
        } else if (ext == u".ib" || ext == u".gdb") {
            drv = ddIB;
            found = QStringLiteral("IB");
        } else if (ext == u".fdb") {
            drv = ddFB;
            found = QStringLiteral("FB");
        } else if (ext == u".db" && IsSQLiteDatabaseFile(database)) {
            drv = ddSQLite;
            found = QStringLiteral("SQLite");
        }
    } else if (drv == ddACCESS || drv == ddIB || drv == ddFB || drv == ddSQLite) {
        // Here the driver kind was known beforehand, so the ID follows from it and no file has to
        // exist.
        found = drv == ddACCESS ? QStringLiteral("MSAcc")
                : drv == ddIB   ? QStringLiteral("IB")
                : drv == ddFB   ? QStringLiteral("FB")
                                : QStringLiteral("SQLite");
    }
    // Both values go into the set because CreateDriverLink and newConnection later read the
    // DriverID from there, not from the return value.
    if (!found.isEmpty()) {
        attrs.SetParamValue(cprDriverID, found);
        attrs.SetParamValue(cprDbType, DBDrvToStr(drv));
    }
    return found;
}

// For an application "Reports" with file version 2.1, "%AppName% %AppVersion%" becomes "Reports
// 2.1". The parameter is taken by value because the replacements work in place.
QString expandApplicationName(QString value)
{
    value.replace(QStringLiteral("%AppName%"), QCoreApplication::applicationName());
    value.replace(QStringLiteral("%AppVersion%"), GetFileVersionString(rtl::ProgramFileName()));
    return value;
}

void setLoginParams(TCustomConnection& conn, Road road, const QString& user, const QString& password)
{
    // The password given before is cleared, not only let go.
    WipeLoginParams(conn.Params);
    // A parameter list can hold the same name more than once, so deletion repeats until none is
    // found; an entry left over would compete with the login added below.
    for (const char* key : {"USER_NAME", "PASSWORD"}) {
        int i;
        while ((i = conn.Params.IndexOfName(QLatin1String(key))) >= 0)
            conn.Params.Delete(i);
    }
    // FireDAC gets both entries even when they are empty, while IBX gets just those that have a
    // value.
    if (road == Road::FireDAC || !user.isEmpty())
        conn.Params.Add(QStringLiteral("USER_NAME=") + user);
    if (road == Road::FireDAC || !password.isEmpty())
        conn.Params.Add(QStringLiteral("PASSWORD=") + password);
}

// Turns a failed Open into a false result so that logIn can ask again. The two output arguments
// are written on failure only, and an exception not derived from std::exception passes through.
bool tryOpen(TCustomConnection& conn, QString& lastError, bool& loginCannotHelp)
{
    try {
        conn.Open();
        return true;
    } catch (const std::exception& e) {
        lastError = QString::fromUtf8(e.what());
        // The message of an rtl exception is taken directly as text; what() serves the other
        // exception types.
        if (const auto* rtlError = dynamic_cast<const rtl::Exception*>(&e))
            lastError = rtlError->Message();
        // A server that cannot be reached or a file that cannot be read stays so
        // whoever logs in; a wait that a signal ended asks nobody for anything more.
        loginCannotHelp = dynamic_cast<const rtl::EConnectFailed*>(&e) != nullptr ||
                          dynamic_cast<const rtl::EInterrupted*>(&e) != nullptr;
        return false;
    }
}

// Looks for a listed connection equal to the wanted parameters (not by name alone)
// and takes its parameters over; nullptr when there is none.
TDBConnectionInfo* reuseEqualItem(Call& c, int& index)
{
    // Needs a non-null DBList, which the callers check first. The object that FindByAttrs returns
    // in ref is not used, since connectionOf later picks the connection with a type check for the
    // road.
    TDBConnectionInfo* found = nullptr;
    rtl::TComponent* ref = nullptr;
    c.DBList->FindByAttrs(*c.Attrs, false, false, found, index, ref);
    // Pointer and index are reset together, so an index other than -1 does not outlive a rejected
    // item.
    if (found && !sameTarget(*found, *c.Attrs)) {
        found = nullptr;
        index = -1;
    }
    return found;
}

TDbEngine engineOf(Road road)
{
    // The two-way choice is enough because ConnectDatabase sends the ADO road to ConnectADO, and
    // connectRoad never runs for it.
    return road == Road::FireDAC ? dbtFireDAC : dbtIB;
}

// What a road connects to, as the login prompt shows it and the list records it.
struct Target {
    QString Name;
    QString Database;
    QString Server;
    QString Charset;
    TDBDrv Drv;
    TDbKind NameKind;
};

Target targetOf(Call& c, Road road)
{
    Target t{c.Attrs->Name(),
             c.Attrs->GetParamValue(cprDatabase),
             c.Attrs->GetParamValue(cprServer),
             c.Attrs->GetParamValue(cprCharSet),
             c.Attrs->DBDriver(),
             dntUnknown};
    if (road == Road::FireDAC) {
        // Called for its side effects: it may refine t.Drv and write the DriverID into the set, so
        // it has to run before CreateDriverLink reads that set.
        inferDriverID(*c.Attrs, t.Drv, t.Database);
    } else {
        // Server "srv" and database "/data/a.fdb" become "srv:/data/a.fdb". A database that
        // already starts with the server name, in any case, is left as it is, which avoids a
        // double prefix.
        if (!t.Server.isEmpty() && !t.Database.toLower().startsWith(t.Server.toLower()))
            t.Database = t.Server + u':' + t.Database;
        // The extension alone decides on this road, and it replaces the driver that the set named.
        t.Drv = LowerFileExtension(t.Database) == u".fdb" ? ddFB : ddIB;
    }
    t.NameKind = c.Attrs->DBKind();
    // Folder and connection string are not kinds this road can open, so they fall back to unknown,
    // and the file test below may then settle the kind.
    if (t.NameKind == dntFolder || t.NameKind == dntConString)
        t.NameKind = dntUnknown;
    if (t.NameKind == dntUnknown && QFileInfo(t.Database).isFile())
        t.NameKind = dntFile;
    return t;
}

// Gives nullptr both for an item without a connection and for one of the wrong type. The IBX road
// accepts any TCustomConnection, so the callers must have compared the engine, as takeNamedItem
// and sameTarget do.
TCustomConnection* connectionOf(const TDBConnectionInfo& item, Road road)
{
    rtl::TComponent* ref = item.ConnectionObjects()->Connection();
    if (road == Road::FireDAC)
        return dynamic_cast<TFDConnection*>(ref);
    return dynamic_cast<TCustomConnection*>(ref);
}

// The listed item of that name, when it holds a connection of the road: moved to the
// top when asked (FireDAC then works on a private copy of its set).
TDBConnectionInfo* takeNamedItem(Call& c, Road road, int index, TConnectionAttrs& privateCopy,
                                 TCustomConnection*& conn)
{
    TDBConnectionInfo* item = c.DBList->Items(index);
    // The merge comes before the check, so the listed set receives the call's parameters even when
    // nullptr is returned.
    item->ConnectionAttrs()->MergeFrom(*c.Attrs);
    if (item->DBInterface() != engineOf(road) || !connectionOf(*item, road))
        return nullptr;
    conn = connectionOf(*item, road);
    // The top of the list is its last position. With three items, index 0 moves to 2, and the item
    // is fetched again from its new place.
    if (c.MoveDBToTopInList && index != c.DBList->Count() - 1) {
        c.DBList->MoveItem(index, c.DBList->Count() - 1);
        index = c.DBList->Count() - 1;
        item = c.DBList->Items(index);
    }
    // The copy is made after the merge. From here on the road writes its findings into the copy,
    // not into the caller's set, and listConnection passes them on to the item.
    if (c.MoveDBToTopInList && road == Road::FireDAC) {
        privateCopy.Assign(item->ConnectionAttrs());
        c.Attrs = &privateCopy;
    }
    c.DBInfoListIndex = index;
    return item;
}

// An unchanged set takes over the parameters of an equal listed one, and its
// connection when it has one of the road; a set found nowhere without a name gets one.
TDBConnectionInfo* takeEqualItem(Call& c, Road road, QString& name, TCustomConnection*& conn)
{
    int index = -1;
    TDBConnectionInfo* found = reuseEqualItem(c, index);
    if (!found) {
        if (name.isEmpty()) {
            // The generated name goes to both the target and the set, so that the prompt, the list
            // and the parameters agree on it.
            name = c.DBList->GetUniqueDescr(ddUnknown, QString());
            c.Attrs->SetParamValue(cprName, name);
        }
        return nullptr;
    }
    TDBConnectionInfo* chosen = nullptr;
    // An equal item without a usable connection still gives its parameters, but chosen stays null
    // and the index stays -1. connectRoad looks for that item again after the login.
    if (TCustomConnection* listed = connectionOf(*found, road)) {
        conn = listed;
        chosen = found;
        c.DBInfoListIndex = index;
    }
    // Removed before the merge, so that the merge cannot carry the temporary mark into the listed
    // set.
    c.Attrs->DeleteParam(cprTemporary);
    found->ConnectionAttrs()->MergeFrom(*c.Attrs);
    c.Attrs->Assign(found->ConnectionAttrs());
    return chosen;
}

// The listed item whose connection the call reuses (conn set), or nullptr.
TDBConnectionInfo* chooseListedItem(Call& c, Road road, QString& name, TConnectionAttrs& privateCopy,
                                    TCustomConnection*& conn)
{
    // With no list or an empty one the function stops here, so an unnamed set gets no generated
    // name either.
    if (!c.DBList || c.DBList->Count() == 0)
        return nullptr;
    int index = -1;
    if (c.DBInfoListIndex < 0 && !name.isEmpty()) {
        index = c.DBList->IndexOfName(name);
        // A listed name that stands for another target counts as not found, and the search by
        // parameters may still follow.
        if (index >= 0 && !sameTarget(*c.DBList->Items(index), *c.Attrs))
            index = -1;
    }
    // Once the name and target match, this answer is final: if takeNamedItem returns nullptr, no
    // search by parameters follows.
    if (index >= 0)
        return takeNamedItem(c, road, index, privateCopy, conn);
    // A set changed by the caller is not matched by its parameters, because takeEqualItem would
    // overwrite it with the listed ones.
    if (!c.Attrs->Modified)
        return takeEqualItem(c, road, name, conn);
    return nullptr;
}

TCustomConnection* newConnection(const Call& c, Road road, const Target& t)
{
    if (road == Road::FireDAC) {
        auto* conn = new TFDConnection(c.ConnectionOwner);
        // Copies the set as name=value lines, leaving out custom attributes. Any login entries
        // among them are replaced by setLoginParams before the connection is opened.
        for (int i = 0; i < c.Attrs->Count(); ++i) {
            const TConnectionAttr* attr = c.Attrs->Items(i);
            if (attr->IsCustom)
                continue;
            const QString value =
                attr->Parameter() == cprApplication ? expandApplicationName(attr->Value()) : attr->Value();
            conn->Params.Add(ConnectionParameterToStr(attr->Parameter()) + u'=' + value);
            if (attr->Parameter() == cprPassword)
                rtl::WipeSharedText(value);
        }
        return conn;
    }
    auto* ib = new TIBDatabase(c.ConnectionOwner);
    // The name already carries the server prefix from targetOf. No login is set here, since logIn
    // adds it.
    ib->DatabaseName = t.Database;
    if (!t.Charset.isEmpty())
        ib->Params.Add(QStringLiteral("lc_ctype=") + t.Charset);
    return ib;
}

// Opens with the login the call has (unless a new login is wanted), then with each one
// the prompt gives. False when there is no prompt, it is cancelled, or no login can
// help; ErrorMsg then holds the last failure, except after a cancel.
bool logIn(Call& c, Road road, const Target& t, TCustomConnection& conn, bool& savePassword)
{
    QString lastError;
    bool loginCannotHelp = false;
    // When a new login is wanted, the known one is not tried, so the first prompt appears with an
    // empty error message.
    if (!c.NeedRelog) {
        setLoginParams(conn, road, c.DBUserName, c.DBPassword);
        if (tryOpen(conn, lastError, loginCannotHelp))
            return true;
    }
    if (!c.OnGetConnectionParams || loginCannotHelp) {
        c.ErrorMsg = lastError;
        return false;
    }
    // Ends on a successful open, a cancel, or a failure that no login can cure. A wrong password
    // leads to another round, and the request is rebuilt each time so that it shows the latest
    // error.
    for (;;) {
        bool cancelled = false;
        const TConnectionParamsRequest request{.Sender = c.Obj,
                                               .DBObj = &conn,
                                               .DBDescr = t.Name,
                                               .DBE = engineOf(road),
                                               .Drv = t.Drv,
                                               .Dnt = t.NameKind,
                                               .DBServer = t.Server,
                                               .DBName = t.Database,
                                               .LastErrorMessage = lastError,
                                               .NeedRelog = c.NeedRelog,
                                               .AllowSaveDBPassword = c.DBList != nullptr};
        // The answers land in the caller's state through the references in Call, so after a
        // failure the state holds the last login entered.
        c.OnGetConnectionParams(request, c.DBUserName, c.DBPassword, savePassword, cancelled);
        if (cancelled)
            return false;
        setLoginParams(conn, road, c.DBUserName, c.DBPassword);
        if (tryOpen(conn, lastError, loginCannotHelp))
            return true;
        if (loginCannotHelp) {
            c.ErrorMsg = lastError;
            return false;
        }
    }
}

void noteVersions(TDBConnectionInfo& item, TCustomConnection& conn)
{
    try {
        // The client version is stored first, so it is kept when the query for the server version
        // throws.
        item.ConnectionObjects()->DBClientVersion = conn.ClientMajorVersion();
        item.ConnectionObjects()->DBServerVersion = conn.ServerMajorVersion();
    } catch (...) {
        // The server's version is asked with a query, which a server may refuse; the
        // connection is open all the same and the server's version stays unknown.
    }
}

// The open connection's item in the list: a new one (at the top or the front), or the
// chosen one moved to the top; it takes the set, the login and the connection.
void listConnection(Call& c, Road road, const Target& t, TDBConnectionInfo* chosen, const QString& rememberedUser,
                    bool savePassword, TCustomConnection& conn)
{
    // Copied before the list is changed, so the item receives the set as it stood before Add,
    // MoveItem or Insert ran.
    TConnectionAttrs copy;
    copy.Assign(c.Attrs);
    const TDbEngine engine = engineOf(road);
    // For FireDAC the driver is read back from the set, where connectRoad has just written it.
    const TDBDrv itemDrv = road == Road::FireDAC ? StrToDBDrv(c.Attrs->GetParamValue(cprDbType)) : t.Drv;
    if (c.MoveDBToTopInList) {
        // A new login under another user gets its own item. If the item was found for "anna" and
        // the prompt returned "boris", an item for "boris" is added and the one for "anna" keeps
        // its login.
        if (chosen && c.NeedRelog && c.DBUserName != rememberedUser)
            c.DBList->Add(t.Name, c.DBUserName, c.DBPassword, QString(), itemDrv, t.NameKind, engine);
        else if (chosen)
            c.DBList->MoveItem(c.DBInfoListIndex, c.DBList->Count() - 1);
        else
            c.DBList->Add(t.Name, QString(), QString(), QString(), itemDrv, t.NameKind, engine);
        c.DBInfoListIndex = c.DBList->Count() - 1;
    } else if (!chosen) {
        // Without the move to the top, a new item goes to index 0 and the others shift up by one,
        // while a chosen item keeps its place.
        c.DBList->Insert(0, t.Name, QString(), QString(), QString(), itemDrv, t.NameKind, engine);
        c.DBInfoListIndex = 0;
    }
    // Fetched only now, because the index is final once the list has been rearranged.
    TDBConnectionInfo* item = c.DBList->Items(c.DBInfoListIndex);
    item->ConnectionObjects()->SetConnection(&conn);
    item->ConnectionAttrs()->Assign(&copy);
    if (road == Road::FireDAC)
        noteVersions(*item, conn);
    item->SetUser_Name(c.DBUserName);
    // The password is always kept for later calls, which connectRoad reads from TempPassword.
    // SetPassword is called only when the user agreed to save it.
    item->TempPassword = c.DBPassword;
    if (savePassword)
        item->SetPassword(c.DBPassword);
}

bool connectRoad(Call& c, Road road, TCustomConnection*& conn)
{
    TConnectionAttrs privateCopy;
    Target t = targetOf(c, road);
    // A login given by the caller comes first; the set fills the blanks, and a chosen item fills
    // what is still empty further down.
    if (c.DBUserName.isEmpty())
        c.DBUserName = c.Attrs->User_Name();
    if (c.DBPassword.isEmpty())
        c.DBPassword = c.Attrs->Password();

    TDBConnectionInfo* chosen = chooseListedItem(c, road, t.Name, privateCopy, conn);
    // A connection that is already open is a success at once, without a prompt even if NeedRelog
    // is set. Without NeedCreate the call only reports whether such a connection exists.
    if ((conn && conn->Connected()) || !c.NeedCreate)
        return conn && conn->Connected();

    // Stays null when a link of that kind already exists, so the failure path below frees only a
    // link that this call created.
    TFDPhysDriverLink* link = nullptr;
    if (road == Road::FireDAC)
        CreateDriverLink(c.Obj, *c.Attrs, link);
    // Remembers who made the connection: on failure one from the caller or the list must survive,
    // and only a new one is deleted.
    const bool created = !conn;
    if (created)
        conn = newConnection(c, road, t);
    if (chosen) {
        if (c.DBUserName.isEmpty())
            c.DBUserName = chosen->User_Name();
        if (c.DBPassword.isEmpty())
            c.DBPassword = chosen->TempPassword;
    }
    // Login questions go through OnGetConnectionParams in logIn, so the connection must not ask by
    // itself.
    conn->LoginPrompt = false;

    // Taken after the blanks are filled and before the prompt can change the user, so
    // listConnection can tell whether someone else logged in.
    const QString rememberedUser = c.DBUserName;
    bool savePassword = false;
    if (!logIn(c, road, t, *conn, savePassword)) {
        if (created) {
            conn->Close();
            delete conn;
        }
        conn = nullptr;
        // The link goes last, after a connection created here that may be using it has been closed
        // and deleted.
        if (link)
            FreeDriverLink(link);
        return false;
    }

    // Searches once more for an equal item, such as one takeEqualItem found without a connection.
    // Using it lets listConnection update that item instead of adding a second one for the same
    // target.
    if (c.DBInfoListIndex < 0 && c.DBList && !c.DBUserName.isEmpty() && c.DBList->Count() > 0 && !c.Attrs->Modified) {
        int index = -1;
        if (TDBConnectionInfo* found = reuseEqualItem(c, index)) {
            chosen = found;
            c.DBInfoListIndex = index;
        }
    }
    // Written only after a successful login, so a failed attempt does not reach these lines.
    // listConnection copies the set, so they must come before it.
    c.Attrs->SetParamValue(cprDbType, DBDrvToStr(t.Drv));
    c.Attrs->SetParamValue(cprDbKind, DbKindToStr(t.NameKind));
    if (!c.DBUserName.isEmpty())
        c.Attrs->SetParamValue(cprUserName, c.DBUserName);
    if (c.DBList)
        listConnection(c, road, t, chosen, rememberedUser, savePassword, *conn);
    return true;
}

// Stamps the list item used and lets its connection reconnect by itself.
void stampListItem(Call& c, Road road, TCustomConnection* conn)
{
    // The range check covers an index of -1 as well as one that no longer fits the list. On the
    // ADO road the index is the one ConnectADO left in the state.
    if (c.DBList && c.DBInfoListIndex >= 0 && c.DBInfoListIndex < c.DBList->Count()) {
        TDBConnectionInfo* item = c.DBList->Items(c.DBInfoListIndex);
        const double now = rtl::Now();
        // Zero means the creation time was never set; an existing time is kept, while the last
        // access is renewed on every successful call.
        if (item->Created() == 0)
            item->SetCreated(now);
        item->SetLastAccessed(now);
    }
    if (road == Road::FireDAC && conn)
        conn->AutoConnect = true;
}

void forgetConnection(TDBConnectionInfoList* list, const rtl::TComponent* conn)
{
    if (!list)
        return;
    // Goes through the whole list, as several items may hold the same connection. It must run
    // before the connection is deleted, or the list would keep a dangling pointer.
    for (int i = 0; i < list->Count(); ++i)
        if (list->Items(i)->ConnectionObjects()->Connection() == conn)
            list->Items(i)->ConnectionObjects()->SetConnection(nullptr);
}

} // namespace

// ---- Driver links ---------------------------------------------------------------------

void CreateDriverLink(rtl::TComponent* Obj, const TConnectionAttrs& ConnectionAttrs, TFDPhysDriverLink*& Link)
{
    const QString vendorLib = ConnectionAttrs.GetParamValue(cprVendorLib);
    const QString vendorHome = ConnectionAttrs.GetParamValue(cprVendorHomePath);
    const QString id = ConnectionAttrs.GetParamValue(cprDriverID);
    struct Row {
        const char* id;
        TFDDriverLinkKind kind;
        bool needsVendorLib;
    };
    static const Row rows[] = {
        {"IB", dlkIB, false},      {"FB", dlkFB, false},          {"PG", dlkPg, false},
        {"MySQL", dlkMySQL, false}, {"MSSQL", dlkMSSQL, true},    {"Infx", dlkInfx, true},
        {"DB2", dlkDB2, true},     {"SQLite", dlkSQLite, true},   {"ASA", dlkASA, true},
        {"ADS", dlkADS, true},     {"ODBC", dlkODBC, false},
    };
    auto make = [&](TFDDriverLinkKind kind) {
        // With the slot taken, the existing link is shared and Link is left untouched, which is
        // how the caller learns that nothing was created.
        if (linkSlots()[kind])
            return;
        auto* link = new SlottedDriverLink(kind, Obj);
        linkSlots()[kind] = link;
        Link = link;
        if (kind == dlkOracle)
            link->VendorHome = vendorHome;
        else if (kind != dlkODBC)
            link->VendorLib = vendorLib;
    };
    // Oracle stands apart because it depends on the vendor home path instead of a vendor library;
    // without that path no link is made.
    if (id == u"Ora") {
        if (!vendorHome.isEmpty())
            make(dlkOracle);
        return;
    }
    for (const Row& row : rows) {
        if (id == QLatin1String(row.id)) {
            // "PG" gets a link even with an empty library path, "MSSQL" only when a path is given.
            // An ID outside the table, such as "MSAcc" from inferDriverID, gets none.
            if (!row.needsVendorLib || !vendorLib.isEmpty())
                make(row.kind);
            return;
        }
    }
}

void FreeDriverLink(TFDPhysDriverLink* Link)
{
    auto& table = linkSlots();
    // A given link must still be alive, because its kind is read to find the slot. Null means that
    // the links of all kinds are freed.
    if (Link) {
        TFDPhysDriverLink* held = table[Link->Kind()];
        // Emptied before the delete, so that the destructor of the link no longer finds itself in
        // the table. Deleting a null slot does nothing.
        table[Link->Kind()] = nullptr;
        delete held;
        return;
    }
    for (TFDPhysDriverLink*& slot : table) {
        TFDPhysDriverLink* held = slot;
        slot = nullptr;
        delete held;
    }
}

TFDPhysDriverLink* DriverLinkOf(TFDDriverLinkKind Kind)
{
    return linkSlots()[Kind];
}

QString ApplicationModuleStatement(TDBDrv Drv, const QString& ApplicationName)
{
    // An empty result means there is no statement to run, which holds for all drivers but Oracle
    // and for an empty name.
    if (Drv != ddORA || ApplicationName.isEmpty())
        return {};
    QString name = ApplicationName;
    // Quotes are doubled because the name is placed inside a quoted SQL literal: O'Neil becomes
    // O''Neil.
    name.replace(u'\'', QStringLiteral("''"));
    return QStringLiteral("begin dbms_application_info.set_module('") + name + QStringLiteral("', ''); end;");
}

// ---- ConnectDatabase --------------------------------------------------------------

bool ConnectDatabase(const TConnectDatabaseOptions& Options, TConnectionAttrs& ConnectionAttrs,
                     TCustomConnection*& DBObj, TConnectDatabaseState& State)
{
    // Must come before the road starts, since chooseListedItem searches by name only while the
    // index is negative.
    State.DBInfoListIndex = -1;
    bool result = false;
    try {
        const TDbEngine engine = ConnectionAttrs.DBInterface();
        if (engine == dbtFileSystem) {
            result = QFileInfo(ConnectionAttrs.DBName()).isDir();
            // Thrown inside the try block, so the caller sees it as State.ErrorMsg with a false
            // result.
            if (!result)
                throw rtl::Exception(QStringLiteral("Folder does not exist."));
            return true;
        }
        const Road road = engine == dbtFireDAC ? Road::FireDAC : engine == dbtIB ? Road::IBX : Road::ADO;
        // Built for the ADO road too, because stampListItem needs its list and index afterwards.
        Call call(Options, ConnectionAttrs, State);
        TCustomConnection* conn = DBObj;
        const bool callerGaveConnection = DBObj != nullptr;
        if (road == Road::ADO)
            result = ConnectADO(Options, ConnectionAttrs, conn, State);
        else
            result = connectRoad(call, road, conn);
        // After a failed login connectRoad returns a null connection, so the caller's pointer is
        // cleared even though an object the caller supplied still exists.
        if (!conn)
            DBObj = nullptr;
        if (result)
            stampListItem(call, road, conn);
        if (result && !Options.CheckOnly) {
            DBObj = conn;
        } else if (result && conn) {
            // A check leaves no open connection behind. One that the caller did not supply is also
            // taken out of the list and deleted, and DBObj is not set to it.
            conn->Close();
            if (!callerGaveConnection) {
                forgetConnection(Options.DBList, conn);
                delete conn;
            }
        }
    } catch (const rtl::Exception& e) {
        // This handler stands first so that an rtl exception gives its own message. If connecting
        // threw, result was never assigned and is still false.
        State.ErrorMsg = e.Message();
    } catch (const std::exception& e) {
        State.ErrorMsg = QString::fromUtf8(e.what());
    }
    return result;
}
