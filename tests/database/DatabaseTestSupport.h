#pragma once
// Test surroundings of the connection layer: a private config folder for the
// password key, ODBC ini files of the test's own (ODBCSYSINI, ODBCINI), and one
// connect as the run pipeline makes it.

#include "database/xrConnectDatabase.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <ostream>

// Readable failure output for texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace dbtest {

// Points XDG_CONFIG_HOME at a fresh folder for as long as it lives.
class PrivateConfig {
public:
    PrivateConfig() : previous_(qgetenv("XDG_CONFIG_HOME")) { qputenv("XDG_CONFIG_HOME", dir_.path().toLocal8Bit()); }
    ~PrivateConfig() { qputenv("XDG_CONFIG_HOME", previous_); }
    PrivateConfig(const PrivateConfig&) = delete;
    PrivateConfig& operator=(const PrivateConfig&) = delete;
    QString path() const { return dir_.path(); }

private:
    QByteArray previous_;
    QTemporaryDir dir_;
};

inline void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(content);
}

// The test's own ODBC installation, one for the whole test program because the driver
// manager fixes ODBCSYSINI at its first call: the real SQLite, PostgreSQL and MariaDB drivers,
// driver entries that only carry names for the keyword rules, system data sources in
// ODBCSYSINI/odbc.ini and user data sources in the ODBCINI file. Returns the folder.
inline QString useTestODBCFiles()
{
    static QTemporaryDir dir;
    static bool written = false;
    if (written)
        return dir.path();
    written = true;
    const QByteArray folder = dir.path().toLocal8Bit();
    // The driver manager traces every call into trace.log: the tests read the strings
    // that connections were opened with from it. Drivers stay loaded until exit, so the
    // leak checker can name their caches (tests/lsan.supp).
    writeFile(dir.filePath(QStringLiteral("odbcinst.ini")),
              "[ODBC]\nTrace=Yes\nTraceFile=" + folder + "/trace.log\n\n"
              "[SQLite3]\nDescription=SQLite3 ODBC Driver\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n"
              "DontDLClose=1\n\n"
              "[PostgreSQL Unicode]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so\nDontDLClose=1\n\n"
              "[MariaDB Unicode]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libmaodbc.so\nDontDLClose=1\n\n"
              "[Firebird ODBC Driver]\nDriver=/nonexistent/libOdbcFb.so\n\n"
              "[InterBase ODBC Driver]\nDriver=/nonexistent/libOdbcIb.so\n\n"
              "[Firebird InterBase driver]\nDriver=/nonexistent/libOdbcFbIb.so\n\n"
              "[Firebirds2 Driver]\nDriver=/nonexistent/libOdbcFb2.so\n\n"
              "[dBase Driver (*.dbf)]\nDriver=/nonexistent/libOdbcDbf.so\n");
    QByteArray system = "[tly_sqlite]\nDriver=SQLite3\nDatabase=" + folder + "/tly.sqlite\n\n"
                        "[sys_access]\nDriver=SQLite3\nDefaultDir=/data/first\nDBQ=/data/orders.mdb\n\n"
                        "[both_roots]\nDriver=SQLite3\nDefaultDir=/from/system\n\n";
    if (!qEnvironmentVariableIsEmpty("TLY_TEST_PG_PORT"))
        system += "[tly_pg]\nDriver=PostgreSQL Unicode\nServername=127.0.0.1\nPort=" +
                  qgetenv("TLY_TEST_PG_PORT") + "\nDatabase=" + qgetenv("TLY_TEST_PG_DATABASE") + "\n\n";
    if (!qEnvironmentVariableIsEmpty("TLY_TEST_MY_PORT"))
        system += "[tly_my]\nDriver=MariaDB Unicode\nServer=127.0.0.1\nPort=" + qgetenv("TLY_TEST_MY_PORT") +
                  "\nDatabase=" + qgetenv("TLY_TEST_MY_DATABASE") + "\n\n";
    // A name longer than ODBC allows; it ends the walk of GetODBCDataSourceDriver, so it
    // comes last.
    system += "[a_data_source_name_of_40_characters_xx]\nDriver=SQLite3\n";
    writeFile(dir.filePath(QStringLiteral("odbc.ini")), system);
    writeFile(dir.filePath(QStringLiteral("user-odbc.ini")),
              "[user_folder]\nDriver=SQLite3\ndbq=/lower/case.mdb\nDefaultDir=/data/texts\n\n"
              "[both_roots]\nDriver=PostgreSQL Unicode\nDBQ=/from/user.mdb\n");
    qputenv("ODBCSYSINI", folder);
    qputenv("ODBCINI", dir.filePath(QStringLiteral("user-odbc.ini")).toLocal8Bit());
    return dir.path();
}

// What one call of ConnectDatabase gave.
struct ConnectOutcome {
    bool ok = false;
    QString error;
    TCustomConnection* connection = nullptr;
    int index = -1;
    QString dbName;
};

// One call as the run pipeline makes it: a fresh connection variable, parameters not
// modified since they were read, the owner as sender and as owner of what is created.
inline ConnectOutcome connectAsThePipeline(TConnectionAttrs& attrs, rtl::TComponent& owner,
                                          TConnectDatabaseOptions options)
{
    options.Obj = &owner;
    options.ConnectionOwner = &owner;
    attrs.Modified = false;
    ConnectOutcome r;
    TConnectDatabaseState state;
    r.ok = ConnectDatabase(options, attrs, r.connection, state);
    r.error = state.ErrorMsg;
    r.index = state.DBInfoListIndex;
    r.dbName = state.DBName;
    return r;
}

} // namespace dbtest
