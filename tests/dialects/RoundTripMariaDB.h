#pragma once
// The round trip's adapter for the test command's MariaDB: databases made with CREATE
// DATABASE and dropped again, scripts run by the mariadb client (which stops at the
// first error when it reads a script), databases described by mariadb-dump --no-data
// --routines. The report's own login is the test user; the superuser is root.

#include "RoundTrip.h"

#include <utility>

namespace roundtrip {

class TMariaDBAdapter : public TServerAdapter {
public:
    // The server of the test command's variables TLY_TEST_<Server>_*: "MY", or "MY_FOLD"
    // for the one that keeps names in lower case.
    explicit TMariaDBAdapter(QString Server = QStringLiteral("MY")) : server_(std::move(Server)) {}

    // The objects are read by this login instead of the report's own; the scripts still
    // run as the report's own login, which may make what they make.
    void ReadAs(const QString& User, const QString& Password)
    {
        readUser_ = User;
        readPassword_ = Password;
    }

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
        const bool other = !Privileged && !readUser_.isEmpty();
        QString params = QStringLiteral("Server=127.0.0.1;Port=%1;Database=%2;User_Name=%3")
                             .arg(setting("PORT"), Database, other ? readUser_ : user(Privileged));
        if (!Privileged)
            params += QStringLiteral(";Password=") + (other ? readPassword_ : setting("PASSWORD"));
        return std::make_unique<dialecttest::ServerDataset>(QStringLiteral("MySQL"), params);
    }

private:
    QString setting(const char* key) const
    {
        return tlytest::serverSetting(server_, QLatin1String(key));
    }
    QString user(bool privileged) const
    {
        return privileged ? QStringLiteral("root") : setting("USER");
    }
    QStringList connection(bool privileged) const
    {
        QStringList args{QStringLiteral("-h"), setting("HOST"), QStringLiteral("-P"), setting("PORT"),
                         QStringLiteral("-u"), user(privileged)};
        if (!privileged)
            args << QStringLiteral("-p") + setting("PASSWORD");
        return args;
    }

    QString server_;
    QString readUser_;
    QString readPassword_;
};

} // namespace roundtrip
