/*
 * Runs SQL on a PostgreSQL server through libpq's asynchronous calls and turns the text it answers
 * into field definitions, rows and counts. Query and Execute open the connection when none is
 * held, then have run bind the values and send the statement, while answer waits for the last
 * result. The caller of run owns that result; a null one means that the error lies with the
 * connection. A signal during a wait closes the connection and raises, so conn_ is null from then
 * until the next Open. Errors are sorted by SQL state and connection status into lost connections
 * and failed statements.
 */
#include "platform/data/PgEngine.h"

#include "platform/data/InterruptWatch.h"
#include "platform/data/PgClient.h"
#include "platform/data/PgConnect.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlInterrupt.h"
#include "platform/rtl/rtlScopeGuard.h"
#include "platform/rtl/rtlStrUtils.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <sys/socket.h>

namespace rtl {

namespace {

// Type oids of the server's catalogue (pg_type), fixed since long.
enum : unsigned {
    BoolOid = 16, ByteaOid = 17, NameOid = 19, Int8Oid = 20, Int2Oid = 21, Int4Oid = 23, TextOid = 25,
    OidOid = 26, JsonOid = 114, XmlOid = 142, Float4Oid = 700, Float8Oid = 701, MoneyOid = 790,
    BpcharOid = 1042, VarcharOid = 1043, DateOid = 1082, TimeOid = 1083, TimestampOid = 1114,
    TimestamptzOid = 1184, IntervalOid = 1186, TimetzOid = 1266, NumericOid = 1700, UuidOid = 2950,
    JsonbOid = 3802
};

// Frees the result on each way out of Query and Execute, the throw in raiseResult included. The
// handle may be null, which PQclear accepts.
struct Result {
    PGresult* handle = nullptr;
    ~Result() { PgClient().PQclear(handle); }
};

QString errorText(pg_conn* conn, PGresult* res)
{
    // The text belongs to libpq and goes with its result or connection, so it is copied into the
    // QString before either is freed.
    const char* text = res ? PgClient().PQresultErrorMessage(res) : PgClient().PQerrorMessage(conn);
    return QString::fromUtf8(text).trimmed();
}

// Whether a SQL state says that the connection failed: class 08 (connection
// exception), class 28 (the login refused), 57P01 to 57P03 (the server ended the
// session or takes none).
bool isConnectionState(const QString& state)
{
    // The first two characters are the class: 08006 counts as a lost connection, while 57014 (a
    // cancelled query) matches nothing here and stays a statement's failure. An empty state
    // matches nothing either.
    return state.startsWith(QStringLiteral("08")) || state.startsWith(QStringLiteral("28")) || state == u"57P01" ||
           state == u"57P02" || state == u"57P03";
}

// A failed statement's error with its SQL state. libpq gives no state when the
// connection broke under the statement: its status says so then.
[[noreturn]] void raiseResult(pg_conn* conn, PGresult* res)
{
    const char* state = res ? PgClient().PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    const QString code = state ? QString::fromLatin1(state) : QString();
    const bool lost = PgClient().PQstatus(conn) == CONNECTION_BAD || isConnectionState(code);
    throw EDatabaseError(errorText(conn, res), code, lost ? TDatabaseFailure::Connection : TDatabaseFailure::Statement);
}

unsigned oidOf(const TBoundValue& v)
{
    // The declared type decides, not the value held. The server has no one-byte integer, so ftByte
    // and ftShortint go out as int2.
    switch (v.DataType) {
    case ftDate: return DateOid;
    case ftTime: return TimeOid;
    case ftDateTime: case ftTimeStamp: case ftOraTimeStamp: return TimestampOid;
    case ftTimeStampOffset: return TimestamptzOid;
    case ftBoolean: return BoolOid;
    case ftSmallint: case ftShortint: case ftByte: return Int2Oid;
    case ftInteger: case ftWord: case ftAutoInc: return Int4Oid;
    case ftLargeint: case ftLongWord: return Int8Oid;
    case ftFloat: case ftExtended: case ftSingle: return Float8Oid;
    case ftCurrency: case ftBCD: case ftFMTBcd: return NumericOid;
    default: break;
    }
    // Bytes are known by the declared type or by the value itself. The answer matters beyond the
    // oid: run sends a ByteaOid value in binary form.
    if (StorageOf(v.DataType) == TValueStorage::Bytes || v.Value.typeId() == QMetaType::QByteArray)
        return ByteaOid;
    // Untyped texts are "unknown": the server gives them the type the statement needs.
    return 0;
}

// Whether the server closed the connection or it broke: nothing more will come on it.
bool closedByServer(int socket)
{
    char byte = 0;
    // Peeking leaves the byte for libpq to read, and MSG_DONTWAIT keeps the call from blocking. 0
    // means the server closed its end; EAGAIN only means that nothing has come yet.
    const ssize_t peeked = ::recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return peeked == 0 || (peeked < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

QByteArray byteaFromText(const char* text, int length)
{
    size_t size = 0;
    // Undoes the server's escaping, so that \x4869 becomes the two bytes "Hi". The text must end
    // in a zero byte, as PQgetvalue's does. Null means libpq had no memory for it, and the text is
    // then passed on as it came.
    unsigned char* raw = PgClient().PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
    if (!raw)
        return QByteArray(text, length);
    // The size comes from libpq, so zero bytes inside the value are kept. The raw buffer is
    // libpq's allocation and goes back through PQfreemem.
    QByteArray bytes(reinterpret_cast<const char*>(raw), static_cast<qsizetype>(size));
    PgClient().PQfreemem(raw);
    return bytes;
}

// A float4 or float8 as the server writes it: digits, or the words of its infinities
// and NaN, which Qt's conversion does not all read.
double floatFromText(const char* text, int length)
{
    const QByteArrayView value(text, length);
    if (value == "Infinity")
        return std::numeric_limits<double>::infinity();
    if (value == "-Infinity")
        return -std::numeric_limits<double>::infinity();
    if (value == "NaN")
        return std::numeric_limits<double>::quiet_NaN();
    return QByteArray(text, length).toDouble();
}

} // namespace

TFieldDef PgFieldDef(const QString& name, unsigned oid, int typeModifier)
{
    TFieldDef def;
    def.Name = name;
    // The server adds 4 to the declared length or precision and sends -1 where none was declared:
    // varchar(20) arrives as 24 and gives 20.
    const int modifier = typeModifier >= 4 ? typeModifier - 4 : -1;
    switch (oid) {
    case BoolOid: def.DataType = ftBoolean; break;
    case Int2Oid: def.DataType = ftSmallint; break;
    case Int4Oid: def.DataType = ftInteger; break;
    case Int8Oid: def.DataType = ftLargeint; break;
    case OidOid: def.DataType = ftLongWord; break;
    case Float4Oid: def.DataType = ftSingle; break;
    case Float8Oid: def.DataType = ftFloat; break;
    case MoneyOid: def.DataType = ftCurrency; break;
    case NumericOid:
        if (modifier < 0) {
            def.DataType = ftFMTBcd;
        } else {
            // Precision sits in the upper 16 bits and scale in the lower: numeric(10,2) arrives as
            // 655366, less 4 is 655362, which is 10 * 65536 + 2.
            def.Precision = (modifier >> 16) & 0xffff;
            def.Scale = modifier & 0xffff;
            def.Size = def.Scale;
            // numeric(18,4) still becomes ftBCD; numeric(18,6) and numeric(19,2) become ftFMTBcd.
            def.DataType = def.Precision <= 18 && def.Scale <= 4 ? ftBCD : ftFMTBcd;
        }
        break;
    case VarcharOid:
        // A varchar declared without a length has no limit, so it is treated like text.
        def.DataType = modifier < 0 ? ftWideMemo : ftWideString;
        def.Size = modifier < 0 ? 0 : modifier;
        break;
    case BpcharOid:
        def.DataType = ftFixedWideChar;
        def.Size = modifier < 0 ? 1 : modifier;
        break;
    case NameOid: def.DataType = ftWideString; def.Size = 63; break;
    case TextOid: case JsonOid: case JsonbOid: case XmlOid: def.DataType = ftWideMemo; break;
    case ByteaOid: def.DataType = ftBlob; break;
    case DateOid: def.DataType = ftDate; break;
    case TimeOid: case TimetzOid: def.DataType = ftTime; break;
    case TimestampOid: def.DataType = ftDateTime; break;
    case TimestamptzOid: def.DataType = ftTimeStamp; break;
    case IntervalOid: def.DataType = ftOraInterval; break;
    case UuidOid: def.DataType = ftGuid; def.Size = 38; break;
    // Other types, arrays among them, are carried as the text the server writes, with no size
    // given.
    default: def.DataType = ftWideString; break;
    }
    return def;
}

TPgConnection::~TPgConnection()
{
    Close();
    // The password is kept until here because Open builds its keywords from parameters_ again
    // after each Close.
    for (const auto& p : parameters_)
        if (p.first == u"password")
            WipeSharedText(p.second);
}

void TPgConnection::Open()
{
    // A held connection is kept without asking whether it still works; only after Close does a
    // statement connect anew.
    if (conn_)
        return;
    CheckInterrupted();
    loginFailed_ = false;
    std::vector<QByteArray> keys, values;
    for (const auto& p : parameters_) {
        keys.push_back(p.first.toUtf8());
        values.push_back(p.second.toUtf8());
    }
    // Text results in one fixed form whatever the server's settings.
    keys.push_back("client_encoding");
    values.push_back("UTF8");
    keys.push_back("options");
    // libpq keeps the last value of a repeated keyword, so this replaces an "options" among the
    // parameters. Blanks separate the settings, hence none after the comma in ISO,YMD. The extra
    // digits let a float's text be read back as the same number.
    values.push_back("-c DateStyle=ISO,YMD -c IntervalStyle=postgres -c extra_float_digits=3");
    QString failure;
    {
        // libpq keeps a copy of its own as long as the connection lives, which it clears.
        const TScopeGuard wipe([&values] {
            // The guard also runs when ConnectPg throws because of a signal; conn_ is still null
            // then.
            for (QByteArray& value : values)
                WipeBytes(value);
        });
        const TPgConnected connected = ConnectPg(keys, values);
        // Taken over even when the connect failed: the questions about the password below need the
        // connection.
        conn_ = connected.Connection;
        failure = connected.Failure;
    }
    if (PgClient().PQstatus(conn_) != CONNECTION_OK) {
        // The server asked for a password that was not given, or had one and refused.
        loginFailed_ = PgClient().PQconnectionNeedsPassword(conn_) || PgClient().PQconnectionUsedPassword(conn_);
        // Only after those questions, since this frees the connection they ask. The failure text
        // is a copy and outlives it.
        Close();
        // LoginFailed() tells a caller that other credentials may help; EConnectFailed stands for
        // failures where the password played no part.
        if (loginFailed_)
            throw EDatabaseError(failure, QString(), TDatabaseFailure::Connection);
        throw EConnectFailed(failure, QString(), TDatabaseFailure::Connection);
    }
    // Sending never blocks: a server that stops reading holds the run no longer than
    // one that stops answering.
    PgClient().PQsetnonblocking(conn_, 1);
}

void TPgConnection::Close()
{
    if (conn_)
        PgClient().PQfinish(conn_);
    conn_ = nullptr;
}

void TPgConnection::cancelAtSignal()
{
    // Taken before Close, because it needs the live connection; the request holds its own copy of
    // what it needs and outlives it.
    if (PGcancel* request = PgClient().PQgetCancel(conn_))
        SendCancelRequest([request] {
            // The lambda holds only the request, which it frees itself, and not the connection
            // closed below. The error text is not read: a cancel that fails changes nothing here.
            char error[256];
            PgClient().PQcancel(request, error, sizeof error);
            PgClient().PQfreeCancel(request);
        });
    Close();
    throw EInterrupted(InterruptMessage(InterruptSignal()));
}

PGresult* TPgConnection::answer()
{
    // Sent whole first; a server that answers before it has read all takes its answer
    // read meanwhile.
    for (int flushed = PgClient().PQflush(conn_); flushed > 0; flushed = PgClient().PQflush(conn_)) {
        if (!WaitReady(PgClient().PQsocket(conn_), TReadiness::ReadableOrWritable))
            cancelAtSignal();
        if (!PgClient().PQconsumeInput(conn_))
            return nullptr;
    }
    // The last result, as libpq's own waiting gives it; PQgetResult itself would wait
    // where no signal is looked at, so it is asked only once the answer is in, or once
    // the server closed the connection, which it then finds at once and says as before.
    PGresult* last = nullptr;
    for (;;) {
        while (PgClient().PQisBusy(conn_)) {
            const int socket = PgClient().PQsocket(conn_);
            if (!WaitReady(socket)) {
                // Nothing else owns the earlier result, and cancelAtSignal does not return.
                PgClient().PQclear(last);
                cancelAtSignal();
            }
            // This leaves only the inner loop. Data still unread makes the peek succeed, so what
            // the server sent before closing is consumed first.
            if (closedByServer(socket))
                break;
            if (!PgClient().PQconsumeInput(conn_)) {
                PgClient().PQclear(last);
                return nullptr;
            }
        }
        PGresult* next = PgClient().PQgetResult(conn_);
        // Null says that the statement is finished; libpq takes no new one on this connection
        // before that.
        if (!next)
            break;
        PgClient().PQclear(last);
        last = next;
        const ExecStatusType status = PgClient().PQresultStatus(next);
        // During a COPY, PQgetResult would hand out the same status again and again, so the loop
        // must end here. Query and Execute raise on these statuses.
        if (status == PGRES_COPY_IN || status == PGRES_COPY_OUT || status == PGRES_COPY_BOTH ||
            PgClient().PQstatus(conn_) == CONNECTION_BAD)
            break;
    }
    return last;
}

PGresult* TPgConnection::run(const TStatement& statement, bool describeOnly)
{
    const QByteArray sql = statement.SQL.toUtf8();
    const int n = static_cast<int>(statement.Values.size());
    std::vector<Oid> types(static_cast<size_t>(n));
    // Owns the bytes that values points into, so it has its full size from the start and must live
    // until the statement is sent.
    std::vector<QByteArray> texts(static_cast<size_t>(n));
    std::vector<const char*> values(static_cast<size_t>(n));
    // All zero at first: format 0 is text, for which libpq ignores the length.
    std::vector<int> lengths(static_cast<size_t>(n)), formats(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const TBoundValue& v = statement.Values[static_cast<size_t>(i)];
        types[i] = oidOf(v);
        if (v.IsNull()) {
            // A null pointer is SQL NULL; the parameter's type is sent all the same.
            values[i] = nullptr;
            continue;
        }
        if (types[i] == ByteaOid) {
            texts[i] = v.Value.typeId() == QMetaType::QByteArray ? v.Value.toByteArray() : v.Value.toString().toUtf8();
            // Format 1 is binary: the bytes travel unescaped, and their length counts.
            formats[i] = 1;
        } else if (IsDateTimeFieldType(v.DataType)) {
            texts[i] = DateTimeToSQLText(v.Value.toDouble(), v.DataType).toUtf8();
        } else if (v.Value.typeId() == QMetaType::Double) {
            // 17 significant digits bring back the same double: 0.1 goes out as
            // 0.10000000000000001.
            texts[i] = QByteArray::number(v.Value.toDouble(), 'g', 17);
        } else if (v.Value.typeId() == QMetaType::Bool) {
            texts[i] = v.Value.toBool() ? "t" : "f";
        } else {
            texts[i] = v.Value.toString().toUtf8();
        }
        values[i] = texts[i].constData();
        lengths[i] = static_cast<int>(texts[i].size());
    }
    // A query that could not even be sent has no result: libpq's error says why.
    if (describeOnly) {
        // The server parses the statement without running it. The empty name is the unnamed
        // statement, which the next one replaces.
        PGresult* prepared =
            PgClient().PQsendPrepare(conn_, "", sql.constData(), n, types.data()) ? answer() : nullptr;
        // A null result reads as PGRES_FATAL_ERROR, so a failed send returns here too.
        if (PgClient().PQresultStatus(prepared) != PGRES_COMMAND_OK)
            return prepared;
        PgClient().PQclear(prepared);
        return PgClient().PQsendDescribePrepared(conn_, "") ? answer() : nullptr;
    }
    return PgClient().PQsendQueryParams(conn_, sql.constData(), n, types.data(), values.data(), lengths.data(),
                                        formats.data(), 0)
               ? answer()
               : nullptr;
}

void TPgConnection::Query(const TStatement& statement, TFieldDefs& defs, TRowBuffer* rows)
{
    Open();
    Result r{run(statement, rows == nullptr)};
    const ExecStatusType status = PgClient().PQresultStatus(r.handle);
    // A description and a statement without rows both end in PGRES_COMMAND_OK. Raising comes
    // before defs is cleared, so a failed statement leaves the caller's definitions alone.
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
        raiseResult(conn_, r.handle);
    const int columns = PgClient().PQnfields(r.handle);
    defs.Clear();
    std::vector<TFieldType> types;
    QStringList names;
    for (int c = 0; c < columns; ++c) {
        const TFieldDef def = PgFieldDef(QString::fromUtf8(PgClient().PQfname(r.handle, c)),
                                         PgClient().PQftype(r.handle, c), PgClient().PQfmod(r.handle, c));
        TFieldDef& added = defs.Add(def.Name, def.DataType, def.Size);
        added.Precision = def.Precision;
        added.Scale = def.Scale;
        types.push_back(def.DataType);
        names.append(def.Name);
    }
    if (!rows)
        return;
    rows->Reset(types, names);
    const int count = PgClient().PQntuples(r.handle);
    rows->Reserve(count);
    for (int row = 0; row < count; ++row) {
        for (int c = 0; c < columns; ++c) {
            // Asked first, because PQgetvalue gives an empty text for a NULL.
            if (PgClient().PQgetisnull(r.handle, row, c)) {
                rows->AppendNull();
                continue;
            }
            // Always text, as run asks for it. Money loses its sign and separators, so $1,234.50
            // becomes 1234.50; numerics stay text and keep all their digits.
            const char* text = PgClient().PQgetvalue(r.handle, row, c);
            const int length = PgClient().PQgetlength(r.handle, row, c);
            if (types[static_cast<size_t>(c)] == ftBlob)
                rows->AppendBytes(byteaFromText(text, length));
            else if (types[static_cast<size_t>(c)] == ftFloat || types[static_cast<size_t>(c)] == ftSingle)
                rows->AppendFloat(floatFromText(text, length));
            else if (types[static_cast<size_t>(c)] == ftCurrency)
                rows->AppendText(QString::fromUtf8(text, length).remove(u'$').remove(u','));
            else
                rows->AppendText(QString::fromUtf8(text, length));
        }
        rows->EndRow();
    }
}

qint64 TPgConnection::Execute(const TStatement& statement)
{
    Open();
    Result r{run(statement, false)};
    const ExecStatusType status = PgClient().PQresultStatus(r.handle);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
        raiseResult(conn_, r.handle);
    // libpq gives the count as text: an UPDATE of three rows gives "3", and a command without a
    // count gives an empty text, read as 0. A SELECT counts its rows, which are dropped.
    return QByteArray(PgClient().PQcmdTuples(r.handle)).toLongLong();
}

} // namespace rtl
