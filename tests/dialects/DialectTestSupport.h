#pragma once
// What the dialect tests share: a dataset on one of the test command's servers or on
// a replay fixture, readable failure output for texts, and the DDL options of a case.

#include "database/xrMetadata.h"
#include "platform/data/DataSet.h"
#include "platform/data/SQLConnectionFactory.h"
#include "support/ServerClients.h"
#include "support/TestSupport.h"
#include "tools/xrprobe/dialects/ReplayConnection.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace dialecttest {

// A dataset with a connection of its own.
class ServerDataset {
public:
    ServerDataset(const QString& driver, const QString& parameters, rtl::TDataSetEngineTag engine =
                                                                        rtl::TDataSetEngineTag::FireDAC)
        : connection_(rtl::CreateSQLConnection(driver, parameters))
    {
        dataset_.SetEngine(engine);
        dataset_.SetConnection(connection_.get());
    }
    rtl::TDataSet& operator*() { return dataset_; }
    rtl::TDataSet* operator->() { return &dataset_; }
    rtl::TSQLConnection& connection() { return *connection_; }
    // Runs a statement that returns no rows.
    void execute(const QString& sql)
    {
        if (!connection_->Connected())
            connection_->Open();
        connection_->Execute({sql, {}});
    }

private:
    std::unique_ptr<rtl::TSQLConnection> connection_;
    rtl::TDataSet dataset_;
};

// "PG" or "MY": the connection layer's parameter text for the loopback server.
inline QString serverParams(const char* kind)
{
    auto setting = [kind](const char* key) {
        return tlytest::serverSetting(QLatin1String(kind), QLatin1String(key));
    };
    return QStringLiteral("Server=127.0.0.1;Port=%1;Database=%2;User_Name=%3;Password=%4")
        .arg(setting("PORT"), setting("DATABASE"), setting("USER"), setting("PASSWORD"));
}

inline QString firebirdParams()
{
    return QStringLiteral("Database=%1;User_Name=%2;Password=%3")
        .arg(servertest::env("TLY_TEST_FB_DATABASE"), servertest::env("TLY_TEST_FB_USER"),
             servertest::env("TLY_TEST_FB_PASSWORD"));
}

inline std::unique_ptr<ServerDataset> postgres()
{
    return std::make_unique<ServerDataset>(QStringLiteral("PG"), serverParams("PG"));
}

inline std::unique_ptr<ServerDataset> mariadb()
{
    return std::make_unique<ServerDataset>(QStringLiteral("MySQL"), serverParams("MY"));
}

inline std::unique_ptr<ServerDataset> firebird()
{
    return std::make_unique<ServerDataset>(QStringLiteral("FB"), firebirdParams(), rtl::TDataSetEngineTag::IBX);
}

// A dataset on a replay fixture of tests/fixtures/dialects/.
class ReplayDataset {
public:
    explicit ReplayDataset(const QString& fixture) : connection_(fixture) { dataset_.SetConnection(&connection_); }
    rtl::TDataSet& operator*() { return dataset_; }
    const QStringList& log() const { return connection_.Log(); }
    const QStringList& unanswered() const { return connection_.Unanswered(); }

private:
    replay::TReplayConnection connection_;
    rtl::TDataSet dataset_;
};

inline QString fixture(const char* name)
{
    return tlytest::fixturePath(QStringLiteral("dialects/") + QLatin1String(name));
}

// psql's unaligned rows of a statement; stops at the first error.
inline QString psqlStrict(const QString& sql, int* exitCode = nullptr)
{
    using servertest::env;
    return tlytest::runProgram(QStringLiteral("psql"),
                               {QStringLiteral("-h"), env("TLY_TEST_PG_SOCKET_DIR"), QStringLiteral("-p"),
                                env("TLY_TEST_PG_PORT"), QStringLiteral("-U"), env("TLY_TEST_PG_USER"),
                                QStringLiteral("-d"), env("TLY_TEST_PG_DATABASE"), QStringLiteral("-v"),
                                QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-At"), QStringLiteral("-c"), sql},
                               exitCode);
}

// The mariadb client's rows (cells joined by TAB) in utf8mb4; exitCode is its status.
inline QString mariadbStrict(const QString& sql, int* exitCode = nullptr)
{
    using servertest::env;
    return tlytest::runProgram(QStringLiteral("mariadb"),
                               {QStringLiteral("--default-character-set=utf8mb4"), QStringLiteral("-h"),
                                env("TLY_TEST_MY_HOST"), QStringLiteral("-P"), env("TLY_TEST_MY_PORT"),
                                QStringLiteral("-u"), env("TLY_TEST_MY_USER"),
                                QStringLiteral("-p") + env("TLY_TEST_MY_PASSWORD"), QStringLiteral("-N"),
                                QStringLiteral("-B"), QStringLiteral("-e"), sql, env("TLY_TEST_MY_DATABASE")},
                               exitCode);
}

// isql-fb over UTF8 that stops at the first error (-bail); exitCode is its status.
inline QString isqlFbStrict(const QString& script, int* exitCode = nullptr)
{
    using servertest::env;
    return tlytest::runProgram(QStringLiteral("isql-fb"),
                               {QStringLiteral("-q"), QStringLiteral("-bail"), QStringLiteral("-ch"),
                                QStringLiteral("UTF8"), QStringLiteral("-user"), env("TLY_TEST_FB_USER"),
                                QStringLiteral("-password"), env("TLY_TEST_FB_PASSWORD"),
                                env("TLY_TEST_FB_DATABASE")},
                               exitCode, ("set heading off;\n" + script + "\ncommit;\n").toUtf8());
}

} // namespace dialecttest
