#pragma once
// PostgreSQL through libpq: values always travel as bound parameters of an extended
// query ($1, $2...), which QtSql's driver would splice into an EXECUTE text; and the
// column's type modifier gives lengths, precisions and scales. Every wait on the server
// (connecting, logging in, a statement and its rows) is libpq's asynchronous call polled
// beside the interrupt note, so that a signal ends it where it comes.

#include "platform/data/SQLConnection.h"

struct pg_conn;
struct pg_result;

namespace rtl {

class TPgConnection : public TSQLConnection {
public:
    // Keys as libpq's: host, port, dbname, user, password...
    explicit TPgConnection(QVector<QPair<QString, QString>> parameters) : parameters_(std::move(parameters)) {}
    ~TPgConnection() override;
    void Open() override;
    void Close() override;
    bool Connected() const override { return conn_ != nullptr; }
    bool LoginFailed() const override { return loginFailed_; }
    QString Dialect() const override { return QStringLiteral("POSTGRESQL"); }
    QString NumberedPlaceholder(int n) const override { return u'$' + QString::number(n); }
    void Query(const TStatement& statement, TFieldDefs& defs, TRowBuffer* rows) override;
    qint64 Execute(const TStatement& statement) override;

private:
    // What the server answers to what was just sent: the last result, as libpq's own
    // waiting gives it.
    pg_result* answer();
    // Runs the statement as an extended query; its parameters never enter the SQL text.
    pg_result* run(const TStatement& statement, bool describeOnly);
    // A signal ended a wait on a statement: the server is told to cancel it (so that its
    // session does not wait on for a client that is gone), the connection is closed and
    // EInterrupted raised.
    [[noreturn]] void cancelAtSignal();

    QVector<QPair<QString, QString>> parameters_;
    pg_conn* conn_ = nullptr;
    bool loginFailed_ = false;
};

// The field definition of a PostgreSQL type (its oid) with its type modifier.
TFieldDef PgFieldDef(const QString& name, unsigned oid, int typeModifier);

} // namespace rtl
