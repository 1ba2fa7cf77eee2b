#pragma once
// What the server engine tests share: connecting to the test command's servers, each
// engine with what asks its session and ends it, asking a first value, and dropping a
// table that may not exist.

#include "platform/data/DataSet.h"
#include "platform/data/SQLConnectionFactory.h"
#include "platform/rtl/rtlExceptions.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace enginetest {

inline QString setting(const char* kind, const char* key)
{
    return tlytest::serverSetting(QLatin1String(kind), QLatin1String(key));
}

// "PG" or "MY": the connection layer's parameter text for the loopback server.
inline QString serverParams(const char* kind)
{
    return QStringLiteral("Server=127.0.0.1;Port=%1;Database=%2;User_Name=%3;Password=%4")
        .arg(setting(kind, "PORT"), setting(kind, "DATABASE"), setting(kind, "USER"), setting(kind, "PASSWORD"));
}

inline QString firebirdParams()
{
    return QStringLiteral("Database=%1;User_Name=%2;Password=%3")
        .arg(setting("FB", "DATABASE"), setting("FB", "USER"), setting("FB", "PASSWORD"));
}

inline void dropQuietly(rtl::TSQLConnection& connection, const QString& table)
{
    try {
        connection.Execute({QStringLiteral("drop table ") + table, {}});
    } catch (const rtl::EDatabaseError&) {
    }
}

// The parameters with the given password in place of the server's.
inline QString withPassword(QString params, const char* kind, const QString& password)
{
    const QString given = QStringLiteral("Password=");
    return params.replace(given + setting(kind, "PASSWORD"), given + password);
}

// The engines of the test command's servers, each with what asks its session and ends it.
using TConnect = std::function<std::unique_ptr<rtl::TSQLConnection>(const QString& password)>;

inline std::unique_ptr<rtl::TSQLConnection> odbc(const char* dsnVariable, const char* kind, const QString& password)
{
    return rtl::CreateSQLConnection(QStringLiteral("ODBC"), QStringLiteral("DSN=%1;UID=%2;PWD=%3;")
                                                                .arg(qEnvironmentVariable(dsnVariable),
                                                                     setting(kind, "USER"), password));
}

struct EngineCase {
    const char* name;
    const char* server;          // the test command's server that answers
    const char* login;           // the server whose login it uses
    TConnect connect;            // with the given password
    const char* missingCode;     // the code of a query on a table that does not exist
    const char* sessionSQL;      // the connection's own session number
    const char* endSessionSQL;   // ends the session %1 from another connection
    const char* sessionGoneSQL;  // a row while the session %1 is still there; none once it ended
    bool checksPassword;         // the embedded Firebird engine takes any login
};

inline const EngineCase engineCases[] = {
    {"PostgreSQL through libpq", "PG", "PG",
     [](const QString& password) {
         return rtl::CreateSQLConnection(QStringLiteral("PG"), withPassword(serverParams("PG"), "PG", password));
     },
     "42P01", "select pg_backend_pid()", "select pg_terminate_backend(%1, 10000)",
     "select 1 from pg_stat_activity where pid = %1", true},
    {"MariaDB through QtSql", "MY", "MY",
     [](const QString& password) {
         return rtl::CreateSQLConnection(QStringLiteral("MySQL"), withPassword(serverParams("MY"), "MY", password));
     },
     "1146", "select connection_id()", "kill %1", "select 1 from information_schema.processlist where id = %1", true},
    {"Firebird through QtSql", "FB", "FB",
     [](const QString& password) {
         return rtl::CreateSQLConnection(QStringLiteral("FB"), withPassword(firebirdParams(), "FB", password));
     },
     "-204", "select current_connection from rdb$database", "delete from mon$attachments where mon$attachment_id = %1",
     "select 1 from mon$attachments where mon$attachment_id = %1", false},
    // psqlodbc numbers every error that the server reports 1.
    {"PostgreSQL through ODBC", "ODBC", "PG",
     [](const QString& password) { return odbc("TLY_TEST_ODBC_PG_DSN", "PG", password); }, "1",
     "select pg_backend_pid()", "select pg_terminate_backend(%1, 10000)",
     "select 1 from pg_stat_activity where pid = %1", true},
    {"MariaDB through ODBC", "ODBC", "MY",
     [](const QString& password) { return odbc("TLY_TEST_ODBC_MY_DSN", "MY", password); }, "1146",
     "select connection_id()", "kill %1", "select 1 from information_schema.processlist where id = %1", true},
};

inline QString firstValue(rtl::TSQLConnection& connection, const QString& sql)
{
    rtl::TDataSet data;
    data.SetConnection(&connection);
    data.SetSQL(sql);
    data.Open();
    return data.IsEmpty() ? QString() : data.Fields(0)->AsString().trimmed();
}

} // namespace enginetest
