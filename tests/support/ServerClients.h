#pragma once
// The servers that the test command started, as the tests reach them: the connection
// parameters and each server's own command line client, whose answers are the
// expected values.

#include "database/xrDBConnection.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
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

// A lock on a table, held by a session of its own until the object goes (on the thread
// that made it), and the server's view of a statement that waits for it. PostgreSQL's
// lock is held by psql, MariaDB's by its own client, each a process of its own; the
// embedded Firebird engine opens its database for one process at a time, so its lock is
// held by a connection of this process, whose change to the table's rows is not ended.
class THeldLock {
public:
    // Kind: "PG", "MY" or "FB". The table has a column n.
    THeldLock(const QString& Kind, const QString& Table) : kind_(Kind), table_(Table)
    {
        const auto setting = [&](const char* key) { return tlytest::serverSetting(kind_, QLatin1String(key)); };
        if (kind_ == u"FB") {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), holder());
            db.setDatabaseName(setting("DATABASE"));
            db.setUserName(setting("USER"));
            db.setPassword(setting("PASSWORD"));
            held_ = db.open() && db.transaction() &&
                    QSqlQuery(db).exec(QStringLiteral("update %1 set n = n + 1").arg(table_));
            return;
        }
        QByteArray take;
        if (kind_ == u"PG") {
            client_.start(QStringLiteral("psql"), {QStringLiteral("-h"), setting("SOCKET_DIR"), QStringLiteral("-p"),
                                                   setting("PORT"), QStringLiteral("-U"), setting("USER"),
                                                   QStringLiteral("-d"), setting("DATABASE"), QStringLiteral("-At")});
            take = "begin;\nlock table " + table_.toUtf8() + " in access exclusive mode;\nselect 'held';\n";
        } else {
            client_.start(QStringLiteral("mariadb"),
                          {QStringLiteral("-h"), setting("HOST"), QStringLiteral("-P"), setting("PORT"),
                           QStringLiteral("-u"), setting("USER"), QStringLiteral("-p") + setting("PASSWORD"),
                           QStringLiteral("-N"), QStringLiteral("-B"), QStringLiteral("--unbuffered"), setting("DATABASE")});
            take = "lock tables " + table_.toUtf8() + " write;\nselect 'held';\n";
        }
        client_.write(take);
        QByteArray said;
        while (!said.contains("held") && client_.waitForReadyRead(60000))
            said += client_.readAllStandardOutput();
        held_ = said.contains("held");
    }

    ~THeldLock()
    {
        if (kind_ != u"FB") {
            client_.write(kind_ == u"PG" ? "rollback;\n" : "unlock tables;\n");
            client_.closeWriteChannel();
            client_.waitForFinished(60000);
            return;
        }
        for (const QString& name : {holder(), watcher()}) {
            {
                QSqlDatabase db = QSqlDatabase::database(name, false);
                db.rollback();
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
        }
    }

    THeldLock(const THeldLock&) = delete;
    THeldLock& operator=(const THeldLock&) = delete;

    bool Held() const { return held_; }

    // The session whose statement on the table waits for the lock, as the server shows
    // it; empty while none does. Firebird shows no lock wait of its own: there, the
    // statement that is active on the table, which the lock holds.
    QString WaitingSession() const
    {
        const QString statement = QStringLiteral("'%") + table_ + QStringLiteral("%'");
        if (kind_ == u"PG")
            return psql(QStringLiteral("select pid from pg_stat_activity where wait_event_type = 'Lock' and query like "
                                       "%1 and pid <> pg_backend_pid()")
                            .arg(statement))
                .trimmed();
        if (kind_ == u"MY")
            return mariadb(QStringLiteral("select id from information_schema.processlist where state = 'Waiting for "
                                          "table metadata lock' and info like %1 and id <> connection_id()")
                               .arg(statement))
                .trimmed();
        if (!QSqlDatabase::contains(watcher())) {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), watcher());
            db.setDatabaseName(tlytest::serverSetting(kind_, QStringLiteral("DATABASE")));
            db.setUserName(tlytest::serverSetting(kind_, QStringLiteral("USER")));
            db.setPassword(tlytest::serverSetting(kind_, QStringLiteral("PASSWORD")));
            if (!db.open())
                return {};
        }
        QSqlQuery q(QSqlDatabase::database(watcher()));
        return q.exec(QStringLiteral("select mon$attachment_id from mon$statements where mon$state = 1 and "
                                     "mon$sql_text like %1 and mon$attachment_id <> current_connection")
                          .arg(statement)) &&
                       q.next()
                   ? q.value(0).toString()
                   : QString();
    }

private:
    static QString holder() { return QStringLiteral("tly-lock-holder"); }
    static QString watcher() { return QStringLiteral("tly-lock-watcher"); }

    QString kind_;
    QString table_;
    QProcess client_;
    bool held_ = false;
};

} // namespace servertest
