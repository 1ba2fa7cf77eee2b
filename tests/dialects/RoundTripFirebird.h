#pragma once
// The round trip's adapter for the test command's embedded Firebird 3: a database is a
// new .fdb made by isql-fb beside the test database, scripts run by isql-fb -bail
// (those that leave their terminator to the client with SET TERM around them),
// databases described by isql-fb -x. Everything runs as the test's SYSDBA; the
// embedded engine needs no server, but each file is opened by one process at a time,
// so the generator's connection is closed before isql-fb runs.

#include "RoundTrip.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace roundtrip {

class TFirebirdAdapter : public TServerAdapter {
public:
    TDBDrv Kind() const override { return ddFB; }

    QString CreateDatabase(const QString& Hint) override
    {
        const QString path = QFileInfo(servertest::env("TLY_TEST_FB_DATABASE")).absolutePath() + u'/' +
                             ScratchDatabaseName(Hint) + QStringLiteral(".fdb");
        RunClient(QStringLiteral("isql-fb"), {QStringLiteral("-q")},
                  QStringLiteral("create database '%1' user '%2' password '%3' default character set UTF8;\n")
                      .arg(path, user(), password())
                      .toUtf8());
        return path;
    }

    void DropDatabase(const QString& Name) override { QFile::remove(Name); }

    TClientRun Run(const QString& Database, const QString& Statements, bool /*Privileged*/,
                   const QStringList& ClientArgs = {}) override
    {
        // UTF8 unless the caller names the client's character set.
        QStringList args{QStringLiteral("-q"), QStringLiteral("-bail")};
        if (!ClientArgs.contains(QStringLiteral("-ch")))
            args << QStringLiteral("-ch") << QStringLiteral("UTF8");
        args << QStringLiteral("-user") << user() << QStringLiteral("-password") << password() << ClientArgs
             << Database;
        return RunClient(QStringLiteral("isql-fb"), args, (Statements + QStringLiteral("\ncommit;\n")).toUtf8());
    }

    // The first value a query gives, trimmed.
    QString Value(const QString& Database, const QString& Sql)
    {
        const TClientRun run = Run(Database, QStringLiteral("set heading off;\n") + Sql, true);
        return run.Output.trimmed();
    }

    // Procedure and trigger scripts as the README has a caller run them: one that
    // carries its own SET TERM pair as written; any other asked for with the
    // terminator as its separator (which ends the statement where grants follow),
    // that terminator set around it and written once more after it.
    QString ScriptSeparator(const QString& ObjectType) const override
    {
        return leavesTerminatorToClient(ObjectType) ? QStringLiteral("^") : QStringLiteral(";");
    }

    QString ClientScript(const QString& ObjectType, const QString& Script) const override
    {
        static const QRegularExpression ownPair(QStringLiteral("^SET TERM "),
                                                QRegularExpression::MultilineOption);
        if (!leavesTerminatorToClient(ObjectType) || Script.contains(ownPair))
            return Script;
        return QStringLiteral("SET TERM ^ ;\n") + Script + QStringLiteral("\n^\nSET TERM ; ^\n");
    }

    QString Describe(const QString& Database) override
    {
        const TClientRun run = RunClient(QStringLiteral("isql-fb"), {QStringLiteral("-x"), QStringLiteral("-ch"),
                                                                      QStringLiteral("UTF8"), QStringLiteral("-user"),
                                                                      user(), QStringLiteral("-password"), password(),
                                                                      Database});
        QStringList lines;
        // The extract's CREATE DATABASE comment names the file.
        for (const QString& line : run.Output.split(u'\n'))
            if (!line.trimmed().isEmpty() && !line.startsWith(QStringLiteral("/* CREATE DATABASE ")))
                lines << line;
        return lines.join(u'\n');
    }

    std::unique_ptr<dialecttest::ServerDataset> Dataset(const QString& Database, bool /*Privileged*/) override
    {
        return std::make_unique<dialecttest::ServerDataset>(
            QStringLiteral("FB"), QStringLiteral("Database=%1;User_Name=%2;Password=%3").arg(Database, user(), password()),
            rtl::TDataSetEngineTag::IBX);
    }

private:
    static bool leavesTerminatorToClient(const QString& ObjectType)
    {
        return ObjectType == u"PROCEDURE" || ObjectType == u"TRIGGER";
    }
    static QString user() { return servertest::env("TLY_TEST_FB_USER"); }
    static QString password() { return servertest::env("TLY_TEST_FB_PASSWORD"); }
};

} // namespace roundtrip
