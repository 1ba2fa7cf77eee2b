// PostgreSQL: the catalog read with the search_path emptied, as a dump reads it, so
// that every name the server renders for a script carries its schema.

#include "dialects/xrUtils_PGSQL.h"

#include "dialects/xrDDLScript.h"
#include "platform/data/SQLConnection.h"

namespace {

// The caller's connection, with each statement run inside a transaction of the reads
// whose search_path is empty. A failed statement ends that transaction (the server
// takes no further statement in it), and the next statement begins another; the last
// one is rolled back when the reading ends, and with it the setting.
class TEmptiedSearchPath final : public rtl::TSQLConnection {
public:
    explicit TEmptiedSearchPath(rtl::TSQLConnection& Connection) : connection_(Connection) {}
    ~TEmptiedSearchPath() override { end(); }

    void Open() override { connection_.Open(); }
    void Close() override
    {
        end();
        connection_.Close();
    }
    bool Connected() const override { return connection_.Connected(); }
    bool LoginFailed() const override { return connection_.LoginFailed(); }
    QString Dialect() const override { return connection_.Dialect(); }
    QString NumberedPlaceholder(int n) const override { return connection_.NumberedPlaceholder(n); }

    void Query(const rtl::TStatement& Statement, rtl::TFieldDefs& Defs, rtl::TRowBuffer* Rows) override
    {
        begin();
        try {
            connection_.Query(Statement, Defs, Rows);
        } catch (...) {
            end();
            throw;
        }
    }

    qint64 Execute(const rtl::TStatement& Statement) override
    {
        begin();
        try {
            return connection_.Execute(Statement);
        } catch (...) {
            end();
            throw;
        }
    }

private:
    // The local form of set_config lasts as long as the transaction: a session-wide
    // setting would outlive a failed read and reach whoever takes the connection next.
    void begin()
    {
        if (begun_)
            return;
        connection_.Execute({QStringLiteral("BEGIN"), {}});
        begun_ = true;
        try {
            connection_.Execute({QStringLiteral("SELECT pg_catalog.set_config('search_path', '', true)"), {}});
        } catch (...) {
            end();
            throw;
        }
    }

    void end() noexcept
    {
        if (!begun_)
            return;
        begun_ = false;
        try {
            connection_.Execute({QStringLiteral("ROLLBACK"), {}});
        } catch (...) {
            // A connection that failed has no transaction left to end.
        }
    }

    rtl::TSQLConnection& connection_;
    bool begun_ = false;
};

} // namespace

TPGQualifiedReading::TPGQualifiedReading(rtl::TDataSet& Dataset) : dataset_(Dataset)
{
    rtl::TSQLConnection* connection = Dataset.Connection();
    if (!connection || dynamic_cast<TEmptiedSearchPath*>(connection))
        return;
    caller_ = connection;
    reads_ = std::make_unique<TEmptiedSearchPath>(*connection);
    // Without a text, the dataset has no parameters to find again on the other
    // connection: the swap cannot fail halfway.
    ClearPendingQuery(Dataset);
    Dataset.SetConnection(reads_.get());
}

TPGQualifiedReading::~TPGQualifiedReading()
{
    if (!caller_)
        return;
    ClearPendingQuery(dataset_);
    dataset_.SetConnection(caller_);
}
