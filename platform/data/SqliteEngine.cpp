/*
 * Runs statements on an SQLite file and fills field definitions and rows from the result. Both
 * Query and Execute open the file on demand, compile and bind through prepare, then step the
 * statement, which a local Statement object releases on every way out. SQLite types each value and
 * not the column, so SQLiteFieldDef first settles a column's type from its declaration, and
 * appendCell then fits each cell to it. Failures of SQLite calls on an open database leave through
 * raiseSQLite, which reads the error from the handle and so must run before another call replaces
 * it.
 */
#include "platform/data/SqliteEngine.h"

#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFileNames.h"
#include "platform/rtl/rtlRegularFile.h"

#include <QRegularExpression>
#include <sqlite3.h>

namespace rtl {

namespace {

// SQLite keeps dates as text, as a Julian day (REAL) or as Unix seconds (INTEGER).
constexpr double JulianDayOfZero = 2415018.5;
// Both constants are seen from day zero of the day numbers, 1899-12-30: that midnight is Julian
// day 2415018.5, and 1970-01-01 is day 25569.
constexpr double UnixEpochDay = 25569.0;

// An error of the database file itself ("file is not a database") names the file,
// which the client's text does not.
[[noreturn]] void raiseSQLite(sqlite3* db)
{
    // Copied at once, since the text belongs to SQLite and may change with the next call on db.
    QString message = QString::fromUtf8(sqlite3_errmsg(db));
    // The low byte is the primary code; extended codes add detail above it. SQLITE_IOERR_READ,
    // 266, gives 266 & 0xFF = 10, which is SQLITE_IOERR.
    switch (sqlite3_errcode(db) & 0xFF) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_FULL:
        // A database in memory has no file name, so its message stays as it is.
        if (const char* name = sqlite3_db_filename(db, "main"); name && *name)
            message += QStringLiteral(": ") + ShownFileName(DecodeFileName(QByteArray(name)));
        break;
    default:
        break;
    }
    throw EDatabaseError(message);
}

// Owns one prepared statement and finalizes it when the scope ends, also when an exception passes.
// Finalizing a null handle does nothing, so a failed prepare needs no special case. Pass it by
// reference: a copy would finalize the same handle twice.
struct Statement {
    sqlite3_stmt* handle = nullptr;
    ~Statement() { sqlite3_finalize(handle); }
};

// Compiles the statement into s and binds its values. The handle is stored in the caller's object
// at once, so it is released even when a later bind throws.
void prepare(sqlite3* db, const TStatement& statement, Statement& s)
{
    const QByteArray sql = statement.SQL.toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &s.handle, nullptr) != SQLITE_OK)
        raiseSQLite(db);
    // SQL that holds only blanks or comments compiles without an error but yields no handle.
    if (!s.handle)
        throw EDatabaseError(QStringLiteral("Statement is empty"));
    for (size_t i = 0; i < statement.Values.size(); ++i) {
        const TBoundValue& v = statement.Values[i];
        // SQLite counts parameters from 1, so Values[0] goes to "?1", the number BindStatement
        // gave it.
        const int at = static_cast<int>(i) + 1;
        int rc;
        if (v.IsNull()) {
            rc = sqlite3_bind_null(s.handle, at);
        } else if (IsDateTimeFieldType(v.DataType)) {
            // A date is bound as text in year-month-day order, which sorts and compares correctly
            // against columns that store dates the same way.
            const QByteArray text = DateTimeToSQLText(v.Value.toDouble(), v.DataType).toUtf8();
            // SQLITE_TRANSIENT makes SQLite take its own copy. It is needed because the byte array
            // is gone at the end of this block, before the statement is stepped.
            rc = sqlite3_bind_text(s.handle, at, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        } else {
            switch (v.Value.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::LongLong:
                rc = sqlite3_bind_int64(s.handle, at, v.Value.toLongLong());
                break;
            case QMetaType::Double:
                rc = sqlite3_bind_double(s.handle, at, v.Value.toDouble());
                break;
            case QMetaType::QByteArray: {
                // An empty array still has a non-null data pointer, so it is bound as a blob of
                // length zero and not as NULL.
                const QByteArray b = v.Value.toByteArray();
                rc = sqlite3_bind_blob64(s.handle, at, b.constData(), static_cast<sqlite3_uint64>(b.size()),
                                         SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QByteArray text = v.Value.toString().toUtf8();
                rc = sqlite3_bind_text(s.handle, at, text.constData(), static_cast<int>(text.size()),
                                       SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            raiseSQLite(db);
    }
}

// Gives a type to a column without a declared one, from the value in the first row. A NULL there
// tells nothing and falls to text with the default.
TFieldType typeOfStorageClass(int storageClass)
{
    switch (storageClass) {
    case SQLITE_INTEGER: return ftLargeint;
    case SQLITE_FLOAT: return ftFloat;
    case SQLITE_BLOB: return ftBlob;
    default: return ftWideString;
    }
}

// Appends one value to the row buffer. The column's storage says what is expected, but an SQLite
// cell may hold another kind, so the cell's own class is asked too. It is asked first, because
// reading a value as text or blob can convert it and make a later answer meaningless.
void appendCell(sqlite3_stmt* s, int column, TValueStorage storage, TFieldType type, TRowBuffer& rows)
{
    const int storageClass = sqlite3_column_type(s, column);
    if (storageClass == SQLITE_NULL) {
        rows.AppendNull();
        return;
    }
    switch (storage) {
    case TValueStorage::Integer:
        // A value of another kind is not forced into an integer: 2.5 in an INTEGER column is
        // appended as the float 2.5, and "abc" as text.
        if (storageClass == SQLITE_INTEGER)
            rows.AppendInteger(sqlite3_column_int64(s, column));
        else if (storageClass == SQLITE_FLOAT)
            rows.AppendFloat(sqlite3_column_double(s, column));
        else
            rows.AppendText(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, column)),
                                              sqlite3_column_bytes(s, column)));
        return;
    case TValueStorage::Float:
        if (storageClass == SQLITE_TEXT && IsDateTimeFieldType(type)) {
            // Read in place: a date column is mostly text, and this is the hot path.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
            // Text that cannot be read as a date gives a null field; it does not stop the query.
            double value = 0;
            if (SQLTextToDateTime(QLatin1String(text, sqlite3_column_bytes(s, column)), value))
                rows.AppendFloat(value);
            else
                rows.AppendNull();
        } else if (storageClass == SQLITE_TEXT || storageClass == SQLITE_BLOB) {
            rows.AppendText(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, column)),
                                              sqlite3_column_bytes(s, column)));
        } else if (IsDateTimeFieldType(type)) {
            // A REAL is a Julian day: 2451545.0 - 2415018.5 = 36526.5, noon on 2000-01-01. An
            // INTEGER counts seconds: 86400 / 86400 + 25569 = 25570, which is 1970-01-02.
            rows.AppendFloat(storageClass == SQLITE_FLOAT
                                 ? sqlite3_column_double(s, column) - JulianDayOfZero
                                 : static_cast<double>(sqlite3_column_int64(s, column)) / 86400.0 + UnixEpochDay);
        } else {
            rows.AppendFloat(sqlite3_column_double(s, column));
        }
        return;
    case TValueStorage::Text: {
        // The text is fetched before its length, because sqlite3_column_bytes then counts the
        // bytes of the UTF-8 form just made.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
        rows.AppendUtf8(text, sqlite3_column_bytes(s, column));
        return;
    }
    case TValueStorage::Bytes: {
        // For a blob of length zero SQLite returns a null pointer; with the length 0 that makes an
        // empty byte array.
        const void* data = sqlite3_column_blob(s, column);
        rows.AppendBytes(QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(s, column)));
        return;
    }
    }
}

} // namespace

// Splits the declared type into a name and up to two numbers, looks the name up in lists of exact
// names and falls back to searching for parts of it. "NUMERIC(10,2)" gives the name NUMERIC with a
// = 10 and b = 2, hence ftBCD of precision 10 and scale 2.
TFieldDef SQLiteFieldDef(const QString& name, const QString& declaredType)
{
    TFieldDef def;
    def.Name = name;
    static const QRegularExpression shape(QStringLiteral("^\\s*([A-Za-z_ ]*?)\\s*(?:\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\))?\\s*$"));
    const auto m = shape.match(declaredType);
    // The pattern allows no digits in the name, so "INT8" does not match it; the whole text then
    // serves as the name, and both numbers are 0.
    const QString base = m.hasMatch() ? m.captured(1).toUpper() : declaredType.trimmed().toUpper();
    // An absent number converts to 0, which the branches below read as "not given".
    const int a = m.captured(2).toInt(), b = m.captured(3).toInt();
    auto is = [&](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (base == QLatin1String(n))
                return true;
        return false;
    };
    // ftUnknown tells Query to settle the type by the first row.
    if (base.isEmpty()) {
        def.DataType = ftUnknown;
    } else if (is({"BOOLEAN", "BOOL", "BIT", "LOGICAL", "YESNO"})) {
        def.DataType = ftBoolean;
    } else if (is({"TINYINT", "INT1"})) {
        def.DataType = ftShortint;
    } else if (is({"SMALLINT", "INT2"})) {
        def.DataType = ftSmallint;
    } else if (is({"INT", "INTEGER", "MEDIUMINT", "INT4"})) {
        def.DataType = ftInteger;
    } else if (is({"BIGINT", "INT8", "INT64", "UNSIGNED BIG INT"})) {
        def.DataType = ftLargeint;
    } else if (is({"REAL", "FLOAT", "DOUBLE", "DOUBLE PRECISION", "SINGLE"})) {
        def.DataType = ftFloat;
    } else if (is({"MONEY", "CURRENCY", "SMALLMONEY"})) {
        def.DataType = ftCurrency;
    } else if (is({"NUMERIC", "DECIMAL", "NUMBER"})) {
        // Exact numbers that fit 18 digits with at most 4 decimals are BCD, larger FMTBcd.
        def.Precision = a;
        def.Scale = b;
        // For exact numbers Size carries the decimals, not the digits.
        def.Size = b;
        // DECIMAL(18,4) is still ftBCD, DECIMAL(18,6) is ftFMTBcd for its six decimals, and a
        // plain DECIMAL without a precision is read as a float.
        def.DataType = a == 0 ? ftFloat : (a <= 18 && b <= 4 ? ftBCD : ftFMTBcd);
    } else if (is({"DATE"})) {
        def.DataType = ftDate;
    } else if (is({"TIME"})) {
        def.DataType = ftTime;
    } else if (is({"DATETIME", "SMALLDATETIME"})) {
        def.DataType = ftDateTime;
    } else if (is({"TIMESTAMP"})) {
        def.DataType = ftTimeStamp;
    } else if (is({"CHAR", "NCHAR", "CHARACTER", "NATIONAL CHARACTER"})) {
        def.DataType = ftFixedWideChar;
        // CHAR without a length means one character, as in standard SQL.
        def.Size = a ? a : 1;
    } else if (is({"VARCHAR", "NVARCHAR", "VARCHAR2", "NVARCHAR2", "CHARACTER VARYING", "STRING", "VARYING CHARACTER"})) {
        // Without a length there is no limit to declare, so the column becomes a memo.
        def.DataType = a ? ftWideString : ftWideMemo;
        def.Size = a;
    } else if (is({"TEXT", "NTEXT", "CLOB", "NCLOB", "MEMO", "LONGTEXT", "MEDIUMTEXT", "TINYTEXT", "JSON", "XML"})) {
        def.DataType = ftWideMemo;
    } else if (is({"BLOB", "IMAGE", "LONGBLOB", "MEDIUMBLOB", "TINYBLOB", "BYTEA", "LONGVARBINARY", "GRAPHIC"})) {
        def.DataType = base == u"GRAPHIC" ? ftGraphic : ftBlob;
    } else if (is({"BINARY"})) {
        def.DataType = ftBytes;
        def.Size = a;
    } else if (is({"VARBINARY"})) {
        def.DataType = ftVarBytes;
        def.Size = a;
    } else if (is({"GUID", "UUID", "UNIQUEIDENTIFIER"})) {
        def.DataType = ftGuid;
        def.Size = 38;
    } else if (base.contains(u"INT")) {
        // SQLite's own affinity rules for any other declared name.
        def.DataType = ftLargeint;
    } else if (base.contains(u"CHAR") || base.contains(u"CLOB") || base.contains(u"TEXT")) {
        // The order of these tests decides for names outside the lists: one that holds both INT
        // and CHAR has already been taken as an integer.
        def.DataType = ftWideMemo;
    } else if (base.contains(u"BLOB")) {
        def.DataType = ftBlob;
    } else if (base.contains(u"REAL") || base.contains(u"FLOA") || base.contains(u"DOUB")) {
        def.DataType = ftFloat;
    } else {
        // Any other name is read as text, a form in which every SQLite value can be fetched.
        def.DataType = ftWideString;
    }
    return def;
}

TSQLiteConnection::~TSQLiteConnection()
{
    Close();
}

// Returns at once when the database is open, which lets Query and Execute call it without asking.
// On failure db_ is null again, so Connected() is false and a later call makes a fresh attempt.
void TSQLiteConnection::Open()
{
    if (db_)
        return;
    const QByteArray path = EncodeFileName(fileName_);
    // A report reads a database that exists: a mistyped path must fail, not leave an
    // empty database file behind. Only the in-memory kinds are made on opening.
    const bool inMemory = fileName_.isEmpty() || fileName_ == QLatin1String(":memory:");
    // A database is a regular file: SQLite's open of a FIFO waits for a writer, and no
    // signal ends that wait (it opens again after one).
    if (!inMemory && FileKindOf(fileName_) == TFileKind::Other)
        throw EConnectFailed(FileErrorReason(NotRegularFileError) + QStringLiteral(": ") + ShownFileName(fileName_));
    // For a file the system has write-protected, SQLite falls back to opening it for reading only.
    const int flags = SQLITE_OPEN_READWRITE | (inMemory ? SQLITE_OPEN_CREATE : 0);
    const int rc = sqlite3_open_v2(path.constData(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the detailed message and has to
        // be closed. There is none when memory ran out, and then the code's general text is used.
        const QString message = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(db_);
        db_ = nullptr;
        // SQLITE_CANTOPEN also covers a file that exists but may not be opened, so the disk is
        // asked before the file is reported as missing.
        if ((rc & 0xFF) == SQLITE_CANTOPEN && FileKindOf(fileName_) == TFileKind::None) {
            const QString note = RemovedFolderNote(fileName_);
            throw EDatabaseNotFound(DatabaseFileNotFoundMessage.arg(ShownFileName(fileName_)) +
                                    (note.isEmpty() ? QString() : QStringLiteral(". ") + note));
        }
        throw EConnectFailed(inMemory ? message : message + QStringLiteral(": ") + ShownFileName(fileName_));
    }
}

void TSQLiteConnection::Close()
{
    // SQLite refuses to close while a prepared statement is alive. Query and Execute keep theirs
    // in locals, so none is left by now.
    if (db_)
        sqlite3_close(db_);
    db_ = nullptr;
}

// Describes the result's columns and, when rows is given, reads all of its rows. The first step
// comes before the definitions, because a column without a declared type takes its type from the
// first row. With rows null the statement is compiled but not run, and such columns become
// ftWideString. If the first step fails, defs is left untouched.
void TSQLiteConnection::Query(const TStatement& statement, TFieldDefs& defs, TRowBuffer* rows)
{
    Open();
    Statement s;
    prepare(db_, statement, s);
    const int columns = sqlite3_column_count(s.handle);
    int rc = rows ? sqlite3_step(s.handle) : SQLITE_DONE;
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        raiseSQLite(db_);
    defs.Clear();
    std::vector<TFieldType> types;
    QStringList names;
    for (int c = 0; c < columns; ++c) {
        const char* declared = sqlite3_column_decltype(s.handle, c);
        TFieldDef def = SQLiteFieldDef(QString::fromUtf8(sqlite3_column_name(s.handle, c)),
                                       declared ? QString::fromUtf8(declared) : QString());
        // An expression has no declared type: the first row's value tells it.
        if (def.DataType == ftUnknown)
            def.DataType = rc == SQLITE_ROW ? typeOfStorageClass(sqlite3_column_type(s.handle, c)) : ftWideString;
        TFieldDef& added = defs.Add(def.Name, def.DataType, def.Size);
        added.Precision = def.Precision;
        added.Scale = def.Scale;
        // Table and origin are null for an expression, which then keeps the default for Required.
        // These calls need an SQLite built with SQLITE_ENABLE_COLUMN_METADATA.
        const char* table = sqlite3_column_table_name(s.handle, c);
        const char* origin = sqlite3_column_origin_name(s.handle, c);
        int notNull = 0;
        if (table && origin &&
            sqlite3_table_column_metadata(db_, sqlite3_column_database_name(s.handle, c), table, origin, nullptr,
                                          nullptr, &notNull, nullptr, nullptr) == SQLITE_OK)
            added.Required = notNull != 0;
        types.push_back(def.DataType);
        names.append(def.Name);
    }
    if (!rows)
        return;
    rows->Reset(types, names);
    // Worked out once per column, so that the loop over the cells does not repeat it.
    std::vector<TValueStorage> storages;
    for (TFieldType t : types)
        storages.push_back(StorageOf(t));
    // The first row has already been stepped to, so each pass appends before it steps on.
    while (rc == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c)
            appendCell(s.handle, c, storages[static_cast<size_t>(c)], types[static_cast<size_t>(c)], *rows);
        rows->EndRow();
        rc = sqlite3_step(s.handle);
    }
    // The loop also ends on an error; only SQLITE_DONE means that all rows were read.
    if (rc != SQLITE_DONE)
        raiseSQLite(db_);
}

qint64 TSQLiteConnection::Execute(const TStatement& statement)
{
    Open();
    Statement s;
    prepare(db_, statement, s);
    int rc;
    // Rows that a statement returns, as INSERT ... RETURNING does, are dropped, but it must be
    // stepped to its end to finish its work.
    while ((rc = sqlite3_step(s.handle)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        raiseSQLite(db_);
    return sqlite3_changes64(db_);
}

} // namespace rtl
