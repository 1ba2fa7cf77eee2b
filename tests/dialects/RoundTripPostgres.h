#pragma once
// The round trip's adapter for the test command's PostgreSQL: databases made with
// createdb and dropped with dropdb, scripts run by psql -v ON_ERROR_STOP=1, databases
// described by pg_dump --schema-only. The superuser works over the cluster's socket;
// the report's own login is the unprivileged test user over TCP.

#include "RoundTrip.h"

#include <QRegularExpression>

namespace roundtrip {

class TPostgresAdapter : public TServerAdapter {
public:
    // A cluster other than the test command's: its socket folder and port.
    TPostgresAdapter(QString SocketDir = servertest::env("TLY_TEST_PG_SOCKET_DIR"),
                     QString Port = servertest::env("TLY_TEST_PG_PORT"))
        : socketDir_(std::move(SocketDir)), port_(std::move(Port))
    {
    }

    TDBDrv Kind() const override { return ddPGSQL; }

    QString CreateDatabase(const QString& Hint) override
    {
        const QString name = ScratchDatabaseName(Hint);
        RunClient(QStringLiteral("createdb"), connection(superuser()) << QStringLiteral("-O") << user() << name);
        return name;
    }

    void DropDatabase(const QString& Name) override
    {
        RunClient(QStringLiteral("dropdb"), connection(superuser()) << QStringLiteral("--force") << Name);
    }

    TClientRun Run(const QString& Database, const QString& Statements, bool Privileged,
                   const QStringList& ClientArgs = {}) override
    {
        QStringList args = connection(Privileged ? superuser() : user());
        args << QStringLiteral("-X") << QStringLiteral("-q") << QStringLiteral("-v") << QStringLiteral("ON_ERROR_STOP=1")
             << ClientArgs << QStringLiteral("-d") << Database << QStringLiteral("-f") << QStringLiteral("-");
        return RunClient(QStringLiteral("psql"), args, Statements.toUtf8());
    }

    // psql's unaligned rows of a query, as the superuser.
    QString Query(const QString& Database, const QString& Sql)
    {
        QStringList args = connection(superuser());
        args << QStringLiteral("-X") << QStringLiteral("-At") << QStringLiteral("-d") << Database
             << QStringLiteral("-c") << Sql;
        return RunClient(QStringLiteral("psql"), args).Output;
    }

    QString Describe(const QString& Database) override
    {
        QStringList args = connection(superuser());
        args << QStringLiteral("--schema-only") << Database;
        return normalised(RunClient(QStringLiteral("pg_dump"), args).Output);
    }

    std::unique_ptr<dialecttest::ServerDataset> Dataset(const QString& Database, bool Privileged) override
    {
        QString params = QStringLiteral("Server=127.0.0.1;Port=%1;Database=%2;User_Name=%3")
                             .arg(port_, Database, Privileged ? superuser() : user());
        if (!Privileged)
            params += QStringLiteral(";Password=") + servertest::env("TLY_TEST_PG_PASSWORD");
        return std::make_unique<dialecttest::ServerDataset>(QStringLiteral("PG"), params);
    }

    QStringList connection(const QString& role) const
    {
        return {QStringLiteral("-h"), socketDir_, QStringLiteral("-p"), port_, QStringLiteral("-U"), role};
    }
    static QString superuser()
    {
        const QString name = servertest::env("TLY_TEST_PG_SUPERUSER");
        return name.isEmpty() ? QStringLiteral("postgres") : name;
    }
    static QString user() { return servertest::env("TLY_TEST_PG_USER"); }

private:
    // pg_dump's comments, blank lines and the random key of its \restrict lines differ
    // from run to run.
    static QString normalised(const QString& dump)
    {
        QStringList lines;
        for (const QString& line : dump.split(u'\n')) {
            if (line.isEmpty() || line.startsWith(QStringLiteral("--")) || line.startsWith(QStringLiteral("\\restrict")) ||
                line.startsWith(QStringLiteral("\\unrestrict")))
                continue;
            lines << line;
        }
        return lines.join(u'\n');
    }

    QString socketDir_;
    QString port_;
};

} // namespace roundtrip
