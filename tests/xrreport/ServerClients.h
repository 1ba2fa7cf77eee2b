#pragma once
// The servers that the test command started, as the report engine's tests reach them:
// the connection parameters for the data options and each server's own command line
// client, whose answers are the expected values.

#include "database/xrDBConnection.h"
#include "support/TestSupport.h"

#include <QString>

namespace servertest {

inline QString env(const char* name)
{
    return qEnvironmentVariable(name);
}

// The parameters of a server that the test command started (TLY_TEST_<KIND>_*).
inline void serverAttrs(TConnectionAttrs& attrs, TDBDrv drv, const char* driverID, const char* kind)
{
    auto setting = [kind](const char* key) {
        return tlytest::serverSetting(QString::fromLatin1(kind), QString::fromLatin1(key));
    };
    attrs.Initialize(dbtFireDAC, drv, dntAlias);
    attrs.SetParamValue(cprDriverID, QString::fromLatin1(driverID));
    attrs.SetParamValue(cprServer, setting("HOST"));
    attrs.SetParamValue(cprPort, setting("PORT"));
    attrs.SetParamValue(cprDatabase, setting("DATABASE"));
    attrs.SetParamValue(cprUserName, setting("USER"));
    attrs.SetParamValue(cprPassword, setting("PASSWORD"));
}

inline void firebirdAttrs(TConnectionAttrs& attrs)
{
    attrs.Initialize(dbtIB, ddFB, dntFile);
    attrs.SetParamValue(cprDatabase, env("TLY_TEST_FB_DATABASE"));
    attrs.SetParamValue(cprUserName, env("TLY_TEST_FB_USER"));
    attrs.SetParamValue(cprPassword, env("TLY_TEST_FB_PASSWORD"));
}

// psql's unaligned rows, cells joined by "|".
inline QString psql(const QString& sql)
{
    return tlytest::runProgram(QStringLiteral("psql"),
                               {QStringLiteral("-h"), env("TLY_TEST_PG_SOCKET_DIR"), QStringLiteral("-p"),
                                env("TLY_TEST_PG_PORT"), QStringLiteral("-U"), env("TLY_TEST_PG_USER"),
                                QStringLiteral("-d"), env("TLY_TEST_PG_DATABASE"), QStringLiteral("-At"),
                                QStringLiteral("-c"), sql});
}

// The mariadb client's rows, cells joined by a TAB.
inline QString mariadb(const QString& sql)
{
    return tlytest::runProgram(QStringLiteral("mariadb"),
                               {QStringLiteral("-h"), env("TLY_TEST_MY_HOST"), QStringLiteral("-P"),
                                env("TLY_TEST_MY_PORT"), QStringLiteral("-u"), env("TLY_TEST_MY_USER"),
                                QStringLiteral("-p") + env("TLY_TEST_MY_PASSWORD"), QStringLiteral("-N"),
                                QStringLiteral("-B"), QStringLiteral("-e"), sql, env("TLY_TEST_MY_DATABASE")});
}

// isql-fb's output without headings; the statement is committed.
inline QString isqlFb(const QString& sql)
{
    const QByteArray script = "set heading off;\n" + sql.toUtf8() + ";\ncommit;\n";
    return tlytest::runProgram(QStringLiteral("isql-fb"),
                               {QStringLiteral("-q"), QStringLiteral("-user"), env("TLY_TEST_FB_USER"),
                                QStringLiteral("-password"), env("TLY_TEST_FB_PASSWORD"), env("TLY_TEST_FB_DATABASE")},
                               nullptr, script);
}

} // namespace servertest
