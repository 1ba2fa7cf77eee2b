#pragma once
// A connection that answers from recorded catalog rows instead of a server: the tests
// and xrprobe run the Oracle and SQL Server dialects on it, as neither server is in
// Debian. A fixture file (JSON) states its source and lists statements, each with its
// exact SQL and bound values and either the fields and rows the server gives or the
// message it raises:
//
//   {"source": "...", "dialect": "ORACLE",
//    "statements": [{"sql": "select ... where owner = :Owner", "params": {"Owner": "SCOTT"},
//                    "fields": ["COLUMN_NAME", "DATA_LENGTH:int"], "rows": [["ID", 22]]},
//                   {"sql": "select ...", "error": "ORA-00942: table or view does not exist"}]}
//
// An error may carry the code the driver gives with it ("code": "208") and, with
// "connection": true, be a failure of the connection itself (lost, or the login
// refused) rather than of the statement.
//
// A field is text unless ":int" or ":float" follows its name; a null cell is JSON null.
// A statement without a recording fails, and every statement is logged as it ran; with
// "otherwise": {"error": ..., "connection": ...} it raises that error instead, as a
// server would raise it for every statement.
// Known to CreateSQLConnection as the driver "replay" (the parameters are the fixture
// file) once RegisterReplayDriver has run.

#include "platform/data/SQLConnection.h"
#include "platform/data/SQLConnectionFactory.h"
#include "platform/rtl/rtlExceptions.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <memory>
#include <vector>

namespace replay {

class TReplayConnection : public rtl::TSQLConnection {
public:
    explicit TReplayConnection(const QString& fixtureFile)
    {
        QFile file(fixtureFile);
        if (!file.open(QIODevice::ReadOnly))
            throw rtl::EDatabaseError(QStringLiteral("Replay fixture not found: %1").arg(fixtureFile));
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
        if (document.isNull() || !document.isObject())
            throw rtl::EDatabaseError(QStringLiteral("Replay fixture %1: %2").arg(fixtureFile, error.errorString()));
        const QJsonObject root = document.object();
        source_ = root.value(QStringLiteral("source")).toString();
        if (source_.isEmpty())
            throw rtl::EDatabaseError(QStringLiteral("Replay fixture %1 does not state its source").arg(fixtureFile));
        dialect_ = root.value(QStringLiteral("dialect")).toString();
        for (const QJsonValue& value : root.value(QStringLiteral("statements")).toArray())
            recordings_.push_back(value.toObject());
        otherwise_ = root.value(QStringLiteral("otherwise")).toObject();
    }

    void Open() override { connected_ = true; }
    void Close() override { connected_ = false; }
    bool Connected() const override { return connected_; }
    QString Dialect() const override { return dialect_; }

    void Query(const rtl::TStatement& statement, rtl::TFieldDefs& defs, rtl::TRowBuffer* rows) override
    {
        const QJsonObject& answer = find(statement);
        std::vector<rtl::TFieldType> types;
        QStringList names;
        for (const QJsonValue& field : answer.value(QStringLiteral("fields")).toArray()) {
            const QString declared = field.toString();
            const qsizetype colon = declared.lastIndexOf(u':');
            const QString kind = colon < 0 ? QString() : declared.mid(colon + 1);
            const rtl::TFieldType type = kind == u"int"     ? rtl::ftLargeint
                                         : kind == u"float" ? rtl::ftFloat
                                                            : rtl::ftWideString;
            const QString name = kind.isEmpty() ? declared : declared.left(colon);
            defs.Add(name, type, type == rtl::ftWideString ? 4000 : 0);
            types.push_back(type);
            names << name;
        }
        if (!rows)
            return;
        rows->Reset(types, names);
        for (const QJsonValue& row : answer.value(QStringLiteral("rows")).toArray()) {
            const QJsonArray cells = row.toArray();
            if (cells.size() != static_cast<qsizetype>(types.size()))
                throw rtl::EDatabaseError(QStringLiteral("Replay row of %1 cells for %2 fields")
                                              .arg(cells.size())
                                              .arg(types.size()));
            for (qsizetype c = 0; c < cells.size(); ++c) {
                const QJsonValue cell = cells[c];
                if (cell.isNull())
                    rows->AppendNull();
                else if (types[static_cast<size_t>(c)] == rtl::ftLargeint)
                    rows->AppendInteger(static_cast<qint64>(cell.toDouble()));
                else if (types[static_cast<size_t>(c)] == rtl::ftFloat)
                    rows->AppendFloat(cell.toDouble());
                else
                    rows->AppendText(cell.isString() ? cell.toString() : QString::number(cell.toDouble()));
            }
            rows->EndRow();
        }
    }

    qint64 Execute(const rtl::TStatement& statement) override
    {
        find(statement);
        return 0;
    }

    // Every statement that ran, as "SQL" or "SQL | value, value", in order.
    const QStringList& Log() const { return log_; }
    // The statements no recording answered: code that catches errors would otherwise
    // take a missing recording for a server's refusal.
    const QStringList& Unanswered() const { return unanswered_; }
    const QString& Source() const { return source_; }

private:
    static QString describe(const rtl::TStatement& statement)
    {
        QStringList values;
        for (const rtl::TBoundValue& value : statement.Values)
            values << (value.IsNull() ? QStringLiteral("<null>") : value.Value.toString());
        return values.isEmpty() ? statement.SQL : statement.SQL + QStringLiteral(" | ") + values.join(u", ");
    }

    // A recording's error, with its code, as the statement's or the connection's.
    [[noreturn]] static void raise(const QJsonObject& recording)
    {
        throw rtl::EDatabaseError(recording.value(QStringLiteral("error")).toString(),
                                  recording.value(QStringLiteral("code")).toString(),
                                  recording.value(QStringLiteral("connection")).toBool()
                                      ? rtl::TDatabaseFailure::Connection
                                      : rtl::TDatabaseFailure::Statement);
    }

    // The recording whose SQL and values, bound as the dataset binds them, are the
    // statement's; its recorded message is raised.
    const QJsonObject& find(const rtl::TStatement& statement)
    {
        const QString asked = describe(statement);
        log_ << asked;
        for (const QJsonObject& recording : recordings_) {
            rtl::TParams params;
            const QJsonObject values = recording.value(QStringLiteral("params")).toObject();
            for (auto it = values.begin(); it != values.end(); ++it)
                params.Add(it.key()).SetAsString(it.value().toString());
            QString recorded;
            try {
                recorded = describe(rtl::BindStatement(recording.value(QStringLiteral("sql")).toString(), params, *this));
            } catch (const rtl::EDatabaseError&) {
                continue;  // a recording whose values are not all given answers nothing
            }
            if (recorded != asked)
                continue;
            if (recording.contains(QStringLiteral("error")))
                raise(recording);
            return recording;
        }
        if (otherwise_.contains(QStringLiteral("error")))
            raise(otherwise_);
        unanswered_ << asked;
        throw rtl::EDatabaseError(QStringLiteral("Replay has no answer for: %1").arg(asked));
    }

    QString source_;
    QString dialect_;
    std::vector<QJsonObject> recordings_;
    QJsonObject otherwise_;
    QStringList log_;
    QStringList unanswered_;
    bool connected_ = false;
};

// Makes the driver "replay" known to CreateSQLConnection; the parameters are the
// fixture file.
inline void RegisterReplayDriver()
{
    rtl::RegisterSQLDriver(QStringLiteral("replay"), [](const QString& parameters) -> std::unique_ptr<rtl::TSQLConnection> {
        return std::make_unique<TReplayConnection>(parameters);
    });
}

} // namespace replay
