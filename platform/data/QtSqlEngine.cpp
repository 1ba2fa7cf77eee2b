#include "platform/data/QtSqlEngine.h"

#include "platform/data/FirebirdClient.h"
#include "platform/data/InterruptWatch.h"
#include "platform/data/ODBCParameterBinding.h"
#include "platform/data/QtSqlOpenFailure.h"
#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlInterrupt.h"
#include "platform/rtl/rtlStrUtils.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <iterator>

namespace rtl {

namespace {

// The client errors of MySQL and MariaDB that end a connection (it could not be made,
// or it was lost or killed) and the server's refusals of a login or session.
bool isMySQLConnectionError(int code)
{
    static const int codes[] = {1045, 1053, 1152, 1927, 2002, 2003, 2006, 2013, 2055, 4031};
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

// What failed: QtSql marks the errors of opening; of a statement, the driver's code
// tells a connection that was lost. Firebird reports every failure of the attachment
// (network, shutdown, login) as SQLCODE -902; an ODBC driver is asked whether its
// connection is dead, as its codes do not say.
TDatabaseFailure failureOf(const QString& driver, const QSqlError& error, bool odbcDead)
{
    if (error.type() == QSqlError::ConnectionError)
        return TDatabaseFailure::Connection;
    const QString code = error.nativeErrorCode();
    const bool lost = driver == u"QMYSQL"    ? isMySQLConnectionError(code.toInt())
                      : driver == u"QIBASE" ? code == u"-902"
                                            : odbcDead;
    return lost ? TDatabaseFailure::Connection : TDatabaseFailure::Statement;
}

// The server's own text first; QtSql's wording only when the server gave none.
QString errorText(const QSqlError& error)
{
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.driverText().trimmed() : text;
}

[[noreturn]] void raise(const QString& driver, const QSqlError& error, bool odbcDead = false)
{
    throw EDatabaseError(errorText(error), error.nativeErrorCode(), failureOf(driver, error, odbcDead));
}

TFieldDef mysqlDef(TFieldDef def, int type, int metaType, int length, int precision)
{
    // MySQL reports lengths in bytes: four per character with utf8mb4.
    const int chars = length > 0 ? length / 4 : 0;
    switch (type) {
    case 1: def.DataType = length == 1 ? ftBoolean : ftShortint; break;  // TINYINT(1) is BOOLEAN
    case 2: def.DataType = ftSmallint; break;
    case 3: case 9: def.DataType = ftInteger; break;
    case 8: def.DataType = ftLargeint; break;
    case 13: def.DataType = ftSmallint; break;
    case 4: def.DataType = ftSingle; break;
    case 5: def.DataType = ftFloat; break;
    case 0: case 246:
        def.Scale = precision;
        def.Precision = length - (precision > 0 ? 2 : 1);
        def.Size = def.Scale;
        def.DataType = def.Precision <= 18 && def.Scale <= 4 ? ftBCD : ftFMTBcd;
        break;
    case 10: case 14: def.DataType = ftDate; break;
    case 11: def.DataType = ftTime; break;
    case 12: def.DataType = ftDateTime; break;
    case 7: def.DataType = ftTimeStamp; break;
    case 16: def.DataType = ftLargeint; break;
    case 249: case 250: case 251: case 252:
        def.DataType = metaType == QMetaType::QByteArray ? ftBlob : ftWideMemo;
        break;
    case 15: case 253:
        def.DataType = metaType == QMetaType::QByteArray ? ftVarBytes : ftWideString;
        def.Size = metaType == QMetaType::QByteArray ? length : chars;
        break;
    case 254: case 247: case 248:
        def.DataType = metaType == QMetaType::QByteArray ? ftBytes : ftFixedWideChar;
        def.Size = metaType == QMetaType::QByteArray ? length : chars;
        if (type != 254)
            def.DataType = ftWideString;
        break;
    default: def.DataType = ftWideString; break;
    }
    return def;
}

TFieldDef firebirdDef(TFieldDef def, int type, int metaType, int length, int precision)
{
    const int scale = precision < 0 ? -precision : precision;
    // Qt's driver always attaches with UTF8, whatever character set is asked for, so
    // text lengths come in bytes of four per character.
    const int chars = length / 4;
    switch (type & ~1) {
    case 452: def.DataType = ftFixedWideChar; def.Size = chars; break;
    case 448: def.DataType = ftWideString; def.Size = chars; break;
    case 500: case 496: case 580:
        if (scale > 0 || metaType == QMetaType::Double) {
            def.Scale = scale;
            def.Size = scale;
            def.Precision = (type & ~1) == 500 ? 4 : ((type & ~1) == 496 ? 9 : 18);
            def.DataType = scale <= 4 ? ftBCD : ftFMTBcd;
        } else {
            def.DataType = (type & ~1) == 500 ? ftSmallint : ((type & ~1) == 496 ? ftInteger : ftLargeint);
        }
        break;
    case 482: def.DataType = ftSingle; break;
    case 480: case 530: def.DataType = ftFloat; break;
    case 510: def.DataType = ftDateTime; break;
    case 570: def.DataType = ftDate; break;
    case 560: def.DataType = ftTime; break;
    case 520: def.DataType = metaType == QMetaType::QString ? ftWideMemo : ftBlob; break;
    case 32764: def.DataType = ftBoolean; break;
    default: def.DataType = ftWideString; break;
    }
    return def;
}

TFieldDef odbcDef(TFieldDef def, int type, int metaType, int length, int precision)
{
    switch (type) {
    case 1: case -8: def.DataType = ftFixedWideChar; def.Size = length; break;
    case 12: case -9: def.DataType = length > 0 && length < 65536 ? ftWideString : ftWideMemo; def.Size = length; break;
    case -1: case -10: def.DataType = ftWideMemo; break;
    case 2: case 3:
        def.Precision = length;
        def.Scale = precision;
        def.Size = precision;
        def.DataType = length <= 18 && precision <= 4 ? ftBCD : ftFMTBcd;
        break;
    case 4: def.DataType = ftInteger; break;
    case 5: def.DataType = ftSmallint; break;
    case -6: def.DataType = ftShortint; break;
    case -5: def.DataType = ftLargeint; break;
    case 6: case 8: def.DataType = ftFloat; break;
    case 7: def.DataType = ftSingle; break;
    case -7: case 16: def.DataType = ftBoolean; break;
    case 9: case 91: def.DataType = ftDate; break;
    case 10: case 92: def.DataType = ftTime; break;
    case 11: case 93: def.DataType = ftDateTime; break;
    case -2: def.DataType = ftBytes; def.Size = length; break;
    case -3: def.DataType = ftVarBytes; def.Size = length; break;
    case -4: def.DataType = ftBlob; break;
    case -11: def.DataType = ftGuid; def.Size = 38; break;
    default: def.DataType = metaType == QMetaType::QByteArray ? ftBlob : ftWideString; break;
    }
    return def;
}

QVariant qtValueOf(const TBoundValue& v)
{
    if (v.IsNull()) {
        switch (StorageOf(v.DataType)) {
        case TValueStorage::Integer: return QVariant(QMetaType(QMetaType::LongLong));
        case TValueStorage::Float: return QVariant(QMetaType(QMetaType::Double));
        case TValueStorage::Bytes: return QVariant(QMetaType(QMetaType::QByteArray));
        case TValueStorage::Text: return QVariant(QMetaType(QMetaType::QString));
        }
    }
    if (IsDateTimeFieldType(v.DataType)) {
        const QDateTime dt = ToQDateTime(v.Value.toDouble());
        if (v.DataType == ftDate)
            return dt.date();
        if (v.DataType == ftTime)
            return dt.time();
        return dt;
    }
    return v.Value;
}

// The connection string with the item Key taken out and its value put in front.
QString withNameInFront(const QString& text, const QString& key)
{
    QStringList items = ODBCConnectionItems(text);
    for (qsizetype i = 0; i < items.size(); ++i) {
        const qsizetype eq = items[i].indexOf(u'=');
        if (eq > 0 && items[i].left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
            const QString value = items[i].mid(eq + 1).trimmed();
            items.removeAt(i);
            items.prepend(value);
            break;
        }
    }
    return items.join(u';');
}

} // namespace

QStringList ODBCConnectionItems(const QString& text)
{
    QStringList items;
    QString item;
    int depth = 0;
    for (QChar c : text) {
        if (c == u'{')
            ++depth;
        else if (c == u'}' && depth > 0)
            --depth;
        if (c == u';' && depth == 0) {
            items << item;
            item.clear();
        } else {
            item += c;
        }
    }
    items << item;
    return items;
}

QString QODBCDatabaseName(const QString& ConnectionText)
{
    QString text = ConnectionText.trimmed();
    while (text.endsWith(u';'))
        text.chop(1);
    if (text.contains(QStringLiteral(".dsn"), Qt::CaseInsensitive))
        return withNameInFront(text, QStringLiteral("FILEDSN"));
    if (text.contains(QStringLiteral("DRIVER="), Qt::CaseInsensitive) ||
        text.contains(QStringLiteral("SERVER="), Qt::CaseInsensitive))
        return text;
    return withNameInFront(text, QStringLiteral("DSN"));
}

TFieldDef QtSqlFieldDef(const QString& driver, const QString& name, int nativeType, int metaType, int length,
                        int precision)
{
    TFieldDef def;
    def.Name = name;
    if (driver == u"QMYSQL")
        return mysqlDef(def, nativeType, metaType, length, precision);
    if (driver == u"QIBASE")
        return firebirdDef(def, nativeType, metaType, length, precision);
    return odbcDef(def, nativeType, metaType, length, precision);
}

TQtSqlConnection::TQtSqlConnection(TQtSqlConnectionInfo info) : info_(std::move(info))
{
    static QAtomicInt counter;
    name_ = QStringLiteral("tly-%1").arg(counter.fetchAndAddRelaxed(1));
}

TQtSqlConnection::~TQtSqlConnection()
{
    Close();
    WipeSharedText(info_.Password);
}

void TQtSqlConnection::Open()
{
    if (Connected())
        return;
    CheckInterrupted();
    failure_.reset();
    loginAsked_ = false;
    odbcLogin_ = false;
    if (!QSqlDatabase::contains(name_)) {
        if (!QSqlDatabase::isDriverAvailable(info_.Driver))
            throw EDatabaseError(QStringLiteral("Driver not loaded: %1").arg(info_.Driver));
        QSqlDatabase db = QSqlDatabase::addDatabase(info_.Driver, name_);
        db.setHostName(info_.Host);
        if (info_.Port > 0)
            db.setPort(info_.Port);
        db.setDatabaseName(info_.Driver == u"QODBC" ? QODBCDatabaseName(info_.Database) : info_.Database);
        db.setUserName(info_.UserName);
        db.setPassword(info_.Password);
        db.setConnectOptions(info_.Options);
    }
    // The driver has loaded its client now: Firebird's makes its first attachment here.
    if (info_.Driver == u"QIBASE")
        SettleFirebirdClient();
    bool opened = false;
    QSqlError error;
    {
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        // No client offers a request that ends its own connect: a signal shuts the
        // sockets it made down.
        sockets_.Connecting();
        {
            // A signal noted before the watch is looked at here, any later one by it.
            const TInterruptWatch watch([this] { sockets_.ShutDown(); });
            opened = !InterruptRequested() && db.open();
        }
        if (opened)
            cancel_.Opened(info_, db);
        else
            error = db.lastError();
        if (opened && cancel_.Socket() >= 0)
            sockets_.ConnectedOn(cancel_.Socket());
        else
            sockets_.Connected();
    }
    // Closed once no copy of the database is left, which QtSql would count as in use.
    if (InterruptRequested())
        interrupted();
    if (!opened) {
        failure_ = QtSqlOpenFailure(info_, error);
        if (failure_ == TOpenFailure::Connect)
            throw EConnectFailed(errorText(error), error.nativeErrorCode(), TDatabaseFailure::Connection);
        raise(info_.Driver, error);
    }
}

void TQtSqlConnection::Close()
{
    if (!QSqlDatabase::contains(name_))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name_);
}

bool TQtSqlConnection::LoginFailed() const
{
    // ODBC's class is learned only when asked: it takes a second attempt, and a login
    // may help whatever it is.
    if (failure_ == TOpenFailure::Unknown && !loginAsked_) {
        loginAsked_ = true;
        odbcLogin_ = ODBCLoginFailed(info_);
    }
    return failure_ == TOpenFailure::Login || (failure_ == TOpenFailure::Unknown && odbcLogin_);
}

bool TQtSqlConnection::Connected() const
{
    return QSqlDatabase::contains(name_) && QSqlDatabase::database(name_, false).isOpen();
}

QVariant TQtSqlConnection::NativeHandle() const
{
    if (!Connected())
        return {};
    return QSqlDatabase::database(name_, false).driver()->handle();
}

QString TQtSqlConnection::Dialect() const
{
    if (info_.Driver == u"QMYSQL")
        return QStringLiteral("MYSQL");
    if (info_.Driver == u"QIBASE")
        return info_.Database.endsWith(QStringLiteral(".gdb"), Qt::CaseInsensitive) ? QStringLiteral("INTERBASE")
                                                                                   : QStringLiteral("FIREBIRD");
    return {};
}

void TQtSqlConnection::endWait() const
{
    cancel_.Cancel(info_);
    sockets_.ShutDown();
}

void TQtSqlConnection::interrupted()
{
    Close();
    throw EInterrupted(InterruptMessage(InterruptSignal()));
}

void TQtSqlConnection::raiseFrom(const QSqlQuery& q) const
{
    // What failed after a signal ended the statement is no failure of the database's.
    if (InterruptRequested())
        throw EInterrupted(InterruptMessage(InterruptSignal()));
    raise(info_.Driver, q.lastError(), info_.Driver == u"QODBC" && ODBCConnectionDead(NativeHandle()));
}

void TQtSqlConnection::run(QSqlQuery& q, const TStatement& statement)
{
    if (!q.prepare(statement.SQL))
        raiseFrom(q);
    cancel_.Statement(&q);
    QVector<QVariant> values;
    values.reserve(qsizetype(statement.Values.size()));
    for (const TBoundValue& v : statement.Values)
        values.append(qtValueOf(v));
    if (info_.Driver != u"QODBC" || values.isEmpty()) {
        for (const QVariant& value : values)
            q.addBindValue(value);
        if (!q.exec())
            raiseFrom(q);
        return;
    }
    // QtSql's ODBC driver counts a text's terminating NUL in its length, which some
    // drivers send on to the server: the values are bound on its statement instead.
    const TODBCParameterBinding binding(q, values, q.driver()->hasFeature(QSqlDriver::Unicode));
    if (!q.exec())
        raiseFrom(q);
}

void TQtSqlConnection::Query(const TStatement& statement, TFieldDefs& defs, TRowBuffer* rows)
{
    Open();
    try {
        QSqlQuery q(QSqlDatabase::database(name_, false));
        q.setForwardOnly(true);
        // Watched from preparing the statement to its last row; the watch ends before the
        // query, whose statement it may cancel.
        cancel_.Statement(nullptr);
        const TInterruptWatch watch([this] { endWait(); });
        CheckInterrupted();
        run(q, statement);
        read(q, defs, rows);
    } catch (const EInterrupted&) {
        interrupted();
    }
}

void TQtSqlConnection::read(QSqlQuery& q, TFieldDefs& defs, TRowBuffer* rows) const
{
    const QSqlRecord record = q.record();
    defs.Clear();
    std::vector<TFieldType> types;
    // Qt's Firebird driver hands a CHAR(n) value over padded to the column's length in
    // bytes (four per character in UTF8); the value has n characters. Only padding is
    // cut: a column of a one-byte set (the catalog's) reports a quarter of its length.
    std::vector<int> fixedChars;
    QStringList names;
    for (int c = 0; c < record.count(); ++c) {
        const QSqlField f = record.field(c);
        const TFieldDef def = QtSqlFieldDef(info_.Driver, f.name(), f.typeID(), f.metaType().id(),
                                            static_cast<int>(f.length()), static_cast<int>(f.precision()));
        TFieldDef& added = defs.Add(def.Name, def.DataType, def.Size, f.requiredStatus() == QSqlField::Required);
        added.Precision = def.Precision;
        added.Scale = def.Scale;
        types.push_back(def.DataType);
        fixedChars.push_back(info_.Driver == u"QIBASE" && def.DataType == ftFixedWideChar ? def.Size : -1);
        names.append(def.Name);
    }
    if (!rows)
        return;
    rows->Reset(types, names);
    const int columns = record.count();
    while (q.next()) {
        for (int c = 0; c < columns; ++c) {
            const QVariant value = q.value(c);
            const int chars = fixedChars[static_cast<size_t>(c)];
            if (chars >= 0 && !value.isNull()) {
                QString text = value.toString();
                qsizetype end = text.size();
                while (end > chars && text[end - 1] == u' ')
                    --end;
                text.truncate(end);
                rows->AppendVariant(text);
            } else
                rows->AppendVariant(value);
        }
        rows->EndRow();
    }
    if (q.lastError().isValid())
        raiseFrom(q);
}

qint64 TQtSqlConnection::Execute(const TStatement& statement)
{
    Open();
    try {
        QSqlQuery q(QSqlDatabase::database(name_, false));
        cancel_.Statement(nullptr);
        const TInterruptWatch watch([this] { endWait(); });
        CheckInterrupted();
        run(q, statement);
        return q.numRowsAffected();
    } catch (const EInterrupted&) {
        interrupted();
    }
}

} // namespace rtl
