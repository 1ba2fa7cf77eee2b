#pragma once
// SQLite through its C API: the embedded default database. Declared column types
// map to field types as the platform's SQLite driver maps them (see the table in
// the source); values keep SQLite's storage and are read by the column's type.

#include "platform/data/SQLConnection.h"

struct sqlite3;

namespace rtl {

// A database file opened by its path; a file that does not exist is never created
// (only an empty name or ":memory:" makes a database, in memory): EDatabaseNotFound.
class TSQLiteConnection : public TSQLConnection {
public:
    explicit TSQLiteConnection(QString fileName) : fileName_(std::move(fileName)) {}
    ~TSQLiteConnection() override;
    void Open() override;
    void Close() override;
    bool Connected() const override { return db_ != nullptr; }
    QString Dialect() const override { return QStringLiteral("SQLITE"); }
    // "?NNN" lets one number stand for every use of a name.
    QString NumberedPlaceholder(int n) const override { return u'?' + QString::number(n); }
    void Query(const TStatement& statement, TFieldDefs& defs, TRowBuffer* rows) override;
    qint64 Execute(const TStatement& statement) override;

private:
    QString fileName_;
    sqlite3* db_ = nullptr;
};

// The field definition of an SQLite declared column type ("NUMERIC(10,2)", "DATE"...);
// an empty type gives ftUnknown.
TFieldDef SQLiteFieldDef(const QString& name, const QString& declaredType);

} // namespace rtl
