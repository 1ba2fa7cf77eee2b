#pragma once
// PostgreSQL through libpq: values always travel as bound parameters of an extended
// query ($1, $2...), which QtSql's driver would splice into an EXECUTE text; and the
// column's type modifier gives lengths, precisions and scales.

#include "platform/data/SQLConnection.h"

struct pg_conn;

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
    QVector<QPair<QString, QString>> parameters_;
    pg_conn* conn_ = nullptr;
    bool loginFailed_ = false;
};

// The field definition of a PostgreSQL type (its oid) with its type modifier.
TFieldDef PgFieldDef(const QString& name, unsigned oid, int typeModifier);

} // namespace rtl
