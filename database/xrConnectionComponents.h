#pragma once
// The live connection components that connecting code creates and connection
// definitions refer to: a FireDAC-style connection configured by "key=value"
// parameters and a DriverID, and an InterBase/Firebird database opened by its
// database text ("path", "server:path", "server/port:path"). Both open one engine
// connection of the data-access layer (platform/SQLConnection.h). The process-wide
// driver links of the FireDAC road are components too.

#include "platform/components/Classes.h"
#include "platform/data/SQLConnection.h"
#include "platform/rtl/rtlStringList.h"

#include <QVector>
#include <memory>

class TCustomConnection : public rtl::TComponent {
    RTL_DECLARE_CLASS()
public:
    explicit TCustomConnection(rtl::TComponent* Owner = nullptr);
    ~TCustomConnection() override;

    rtl::TStringList Params;
    // Our connections never show a login dialog of their own: the connecting code asks.
    bool LoginPrompt = false;
    // Reopen a connection that was lost before the next statement (resource option).
    bool AutoConnect = false;

    bool Connected() const;
    // Opens the engine connection; EDatabaseError with the server's or client's own
    // message when it cannot be opened, of the class the client gives the failure
    // (platform/data/SQLConnection.h).
    void Open();
    // Whether the last Open failed because the server refused the login or asked for a
    // password that was not given (TSQLConnection::LoginFailed).
    bool LoginFailed() const { return failed_ && failed_->LoginFailed(); }
    void Close();
    // The open engine connection, or nullptr.
    rtl::TSQLConnection* SQLConnection() const { return engine_.get(); }
    // Runs a statement that returns no rows.
    void ExecSQL(const QString& SQL);
    // The server's version text ("15.4", "10.11.6-MariaDB", "3.0.11"); empty when the
    // engine cannot tell. The connection must be open.
    QString ServerVersionText();
    // Major version numbers as the connection's metadata gives them; 0 when unknown.
    qint32 ServerMajorVersion();
    qint32 ClientMajorVersion() const;
    // The database kind's code text the engine speaks ("POSTGRESQL", ...).
    QString Dialect() const;

protected:
    // Makes the engine connection from the current parameters; raises when the kind
    // cannot be opened on this system.
    virtual std::unique_ptr<rtl::TSQLConnection> CreateEngineConnection() const = 0;
    // The DriverID this connection speaks ("PG", "FB", "SQLite"...).
    virtual QString EngineDriverID() const = 0;

private:
    std::unique_ptr<rtl::TSQLConnection> engine_;
    // The engine of the last Open that failed.
    std::unique_ptr<rtl::TSQLConnection> failed_;
};

class TFDConnection : public TCustomConnection {
    RTL_DECLARE_CLASS()
public:
    explicit TFDConnection(rtl::TComponent* Owner = nullptr) : TCustomConnection(Owner) {}
    QString DriverName() const { return Params.Values(QStringLiteral("DriverID")); }
    // The tables and views of every owner (with SystemObjects also the system ones),
    // each named in full: "owner.name", unqualified in the connection's own schema or
    // database. The connection must be open.
    void GetTableNames(rtl::TStringList& List, bool SystemObjects = false) const;

protected:
    std::unique_ptr<rtl::TSQLConnection> CreateEngineConnection() const override;
    QString EngineDriverID() const override { return DriverName(); }
};

class TIBDatabase : public TCustomConnection {
    RTL_DECLARE_CLASS()
public:
    explicit TIBDatabase(rtl::TComponent* Owner = nullptr) : TCustomConnection(Owner) {}
    // A local path, "server:path" or "server/port:path".
    QString DatabaseName;
    // The names of the database's tables (not its views), with SystemTables also the
    // system tables, in name order. The connection must be open.
    void GetTableNames(rtl::TStringList& List, bool SystemTables = false) const;

protected:
    std::unique_ptr<rtl::TSQLConnection> CreateEngineConnection() const override;
    QString EngineDriverID() const override;
};

// One row of the table list of an ADO connection.
struct TADOSchemaTable {
    QString TABLE_CATALOG;
    QString TABLE_SCHEMA;
    QString TABLE_NAME;
    QString TABLE_TYPE;  // "TABLE", "VIEW", "SYSTEM TABLE"...
};

// An ADO connection. This system has no OLE DB: the connection opens through the ODBC
// driver manager (QtSql's QODBC), so it takes ODBC strings and those of the OLE DB
// provider for ODBC (TranslateADOConnectionString) and refuses other providers. The
// connection string it reports is the one it was given, since the driver's completed
// string is not handed back.
class TADOConnection : public TCustomConnection {
    RTL_DECLARE_CLASS()
public:
    explicit TADOConnection(rtl::TComponent* Owner = nullptr) : TCustomConnection(Owner) {}

    QString ConnectionString;
    // Seconds a statement may run; 0 waits without limit.
    int CommandTimeout = 30;

    // The OLE DB provider in use: always the one for ODBC.
    QString Provider() const { return QStringLiteral("MSDASQL"); }
    // A provider property by name, case ignored: "DBMS Name", "DBMS Version", "USER NAME",
    // "Current Catalog". EDatabaseError for another name or a closed connection.
    QString Properties(const QString& Name) const;
    // Runs a statement; the number of rows it changed (-1 when the driver cannot tell).
    qint64 Execute(const QString& CommandText);
    // The tables, views and other objects the driver lists (schema of tables).
    QVector<TADOSchemaTable> OpenSchemaTables() const;
    // Table and view names, qualified "schema.name" when the driver gives a schema.
    void GetTableNames(rtl::TStringList& List, bool SystemTables = false) const;

protected:
    std::unique_ptr<rtl::TSQLConnection> CreateEngineConnection() const override;
    QString EngineDriverID() const override { return QStringLiteral("ODBC"); }
};

// Overwrites the values of a parameter list's passwords ("Password=", "PWD=", any
// letter case) where they are stored.
void WipeLoginParams(const rtl::TStringList& Params);

// The tables, views and other objects that an open ODBC connection's driver lists.
QVector<TADOSchemaTable> ODBCSchemaTables(const TCustomConnection& Connection);

// The message for an ADO property name that the connection does not know.
inline constexpr const char* ADOItemNotFoundMessage =
    "Item cannot be found in the collection corresponding to the requested name or ordinal.";

// The kinds of FireDAC driver links, one process-wide slot each.
enum TFDDriverLinkKind : int {
    dlkPg, dlkMySQL, dlkIB, dlkFB, dlkOracle, dlkMSAccess, dlkSQLite, dlkMSSQL, dlkODBC, dlkASA, dlkADS, dlkDB2,
    dlkInfx
};
inline constexpr int FDDriverLinkKindCount = dlkInfx + 1;

// The client settings of one FireDAC driver: its client library (VendorLib) or, for
// Oracle, its home folder. On this platform the engines link their clients at build
// time, so the link records the choice that the first connection of its kind made.
class TFDPhysDriverLink : public rtl::TComponent {
    RTL_DECLARE_CLASS()
public:
    TFDPhysDriverLink(TFDDriverLinkKind Kind, rtl::TComponent* Owner);
    TFDDriverLinkKind Kind() const { return kind_; }
    // The platform's class name of the kind ("TFDPhysPgDriverLink"...).
    QString LinkClassName() const;
    QString VendorLib;
    QString VendorHome;

private:
    TFDDriverLinkKind kind_;
};
