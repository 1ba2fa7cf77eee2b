#pragma once
// The servers that the test command started, as the tests reach them: the connection
// parameters and each server's own command line client, whose answers are the
// expected values.

#include "database/xrDBConnection.h"
#include "support/TestSupport.h"

#include <QString>
#include <QStringList>

namespace servertest {

inline QString env(const char* name)
{
    return qEnvironmentVariable(name);
}

// A client's output as rows: lines trimmed, empty ones left out, cells joined by "|".
inline QStringList rowLines(const QString& output, QChar separator)
{
    QStringList rows;
    for (const QString& line : output.split(u'\n', Qt::SkipEmptyParts)) {
        QString row = line.trimmed();
        row.replace(separator, u'|');
        if (!row.isEmpty())
            rows << row;
    }
    return rows;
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

// The mariadb client's rows in that database, cells joined by a TAB.
inline QString mariadbIn(const QString& sql, const QString& database)
{
    return tlytest::runProgram(QStringLiteral("mariadb"),
                               {QStringLiteral("-h"), env("TLY_TEST_MY_HOST"), QStringLiteral("-P"),
                                env("TLY_TEST_MY_PORT"), QStringLiteral("-u"), env("TLY_TEST_MY_USER"),
                                QStringLiteral("-p") + env("TLY_TEST_MY_PASSWORD"), QStringLiteral("-N"),
                                QStringLiteral("-B"), QStringLiteral("-e"), sql, database});
}

// The same in the test database.
inline QString mariadb(const QString& sql)
{
    return mariadbIn(sql, env("TLY_TEST_MY_DATABASE"));
}

// isql-fb's output without headings over a connection of that character set (none:
// the server's default); the statement is committed.
inline QString isqlFbAs(const QString& sql, const QString& charset)
{
    const QByteArray script = "set heading off;\n" + sql.toUtf8() + ";\ncommit;\n";
    QStringList arguments{QStringLiteral("-q")};
    if (!charset.isEmpty())
        arguments << QStringLiteral("-ch") << charset;
    arguments << QStringLiteral("-user") << env("TLY_TEST_FB_USER") << QStringLiteral("-password")
              << env("TLY_TEST_FB_PASSWORD") << env("TLY_TEST_FB_DATABASE");
    return tlytest::runProgram(QStringLiteral("isql-fb"), arguments, nullptr, script);
}

inline QString isqlFb(const QString& sql)
{
    return isqlFbAs(sql, QString());
}

} // namespace servertest
