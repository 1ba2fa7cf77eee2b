#pragma once
// What the server engine tests share: connecting to the test command's servers and
// dropping a table that may not exist.

#include "platform/data/DataSet.h"
#include "platform/data/SQLConnectionFactory.h"
#include "platform/rtl/rtlExceptions.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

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

} // namespace enginetest
