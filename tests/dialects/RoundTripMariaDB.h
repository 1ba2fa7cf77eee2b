#pragma once
// The round trip's adapter for the test command's MariaDB: databases made with CREATE
// DATABASE and dropped again, scripts run by the mariadb client (which stops at the
// first error when it reads a script), databases described by mariadb-dump --no-data
// --routines. The report's own login is the test user; the superuser is root.

#include "RoundTrip.h"


namespace roundtrip {

class TMariaDBAdapter : public TServerAdapter {
public:
    TDBDrv Kind() const override { return ddMYSQL; }

    QString CreateDatabase(const QString& Hint) override
    {
        const QString name = ScratchDatabaseName(Hint);
        Run(QString(), QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4;").arg(name), true);
        return name;
    }

    void DropDatabase(const QString& Name) override
    {
        Run(QString(), QStringLiteral("DROP DATABASE IF EXISTS %1;").arg(Name), true);
    }

    TClientRun Run(const QString& Database, const QString& Statements, bool Privileged,
                   const QStringList& ClientArgs = {}) override
    {
        QStringList args = connection(Privileged);
        args << QStringLiteral("--default-character-set=utf8mb4") << ClientArgs;
        if (!Database.isEmpty())
            args << Database;
        return RunClient(QStringLiteral("mariadb"), args, Statements.toUtf8());
    }

    // The client's rows of a query (cells joined by a TAB), as root.
    QString Query(const QString& Database, const QString& Sql)
    {
        QStringList args = connection(true);
        args << QStringLiteral("-N") << QStringLiteral("-B") << QStringLiteral("-e") << Sql;
        if (!Database.isEmpty())
            args << Database;
        return RunClient(QStringLiteral("mariadb"), args).Output;
    }

    // A routine's body holds ";": the client reads the statement up to a delimiter of
    // its own, which takes the place of the separator that ends it.
    QString ClientScript(const QString& ObjectType, const QString& Script) const override
    {
        if (ObjectType != u"PROCEDURE" && ObjectType != u"FUNCTION")
            return Script;
        QString body = Script;
        if (body.endsWith(QStringLiteral(";\r\n")))
            body.chop(3);
        return QStringLiteral("DELIMITER $$\n") + body + QStringLiteral("\n$$\nDELIMITER ;\n");
    }

    // The scripts name the database that holds each object, back-quoted or not.
    QString Retargeted(const QString& Script, const QString& SourceDatabase,
                       const QString& TargetDatabase) const override
    {
        return QString(Script)
            .replace(u'`' + SourceDatabase + QStringLiteral("`."), u'`' + TargetDatabase + QStringLiteral("`."))
            .replace(SourceDatabase + u'.', TargetDatabase + u'.');
    }

    QString Describe(const QString& Database) override
    {
        QStringList args = connection(true);
        args << QStringLiteral("--no-data") << QStringLiteral("--routines") << QStringLiteral("--skip-dump-date")
             << QStringLiteral("--default-character-set=utf8mb4") << Database;
        QStringList lines;
        // The dump's comments name the database and the server.
        for (const QString& line : RunClient(QStringLiteral("mariadb-dump"), args).Output.split(u'\n'))
            if (!line.isEmpty() && !line.startsWith(QStringLiteral("--")))
                lines << line;
        return lines.join(u'\n');
    }

    std::unique_ptr<dialecttest::ServerDataset> Dataset(const QString& Database, bool Privileged) override
    {
        QString params = QStringLiteral("Server=127.0.0.1;Port=%1;Database=%2;User_Name=%3")
                             .arg(servertest::env("TLY_TEST_MY_PORT"), Database, user(Privileged));
        if (!Privileged)
            params += QStringLiteral(";Password=") + servertest::env("TLY_TEST_MY_PASSWORD");
        return std::make_unique<dialecttest::ServerDataset>(QStringLiteral("MySQL"), params);
    }

private:
    static QString user(bool privileged)
    {
        return privileged ? QStringLiteral("root") : servertest::env("TLY_TEST_MY_USER");
    }
    static QStringList connection(bool privileged)
    {
        QStringList args{QStringLiteral("-h"), servertest::env("TLY_TEST_MY_HOST"), QStringLiteral("-P"),
                         servertest::env("TLY_TEST_MY_PORT"), QStringLiteral("-u"), user(privileged)};
        if (!privileged)
            args << QStringLiteral("-p") + servertest::env("TLY_TEST_MY_PASSWORD");
        return args;
    }
};

} // namespace roundtrip
