/*
 * Runs a statement through a connection, keeps the whole result in a row buffer and lets a cursor
 * walk a view of it. Open has the definitions and the buffer filled, makes one field object per
 * definition and then builds the view, a list of buffer row numbers that passed the filter, in
 * sort order. The cursor is a position in that view, and a field reads its value through the
 * owner's current row, so moving the cursor changes what existing fields return. Setting the SQL
 * closes the dataset and rebuilds its parameters through a scanner shared by the process. The
 * in-memory dataset is active from construction and appends its rows straight to the buffer.
 */
#include "platform/data/DataSet.h"

#include "platform/data/DataSetFilter.h"
#include "platform/data/SQLConnection.h"
#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlEncoding.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFloat.h"
#include "platform/rtl/rtlMath.h"
#include "platform/rtl/rtlStrUtils.h"
#include "platform/rtl/rtlStreams.h"

namespace rtl {

namespace {

[[noreturn]] void raiseIndex(int index)
{
    throw EListError(QString::fromLatin1(msg::ListIndexError).replace(QStringLiteral("%d"), QString::number(index)));
}

TSQLParamScanner& scannerSlot()
{
    // Built on the first call, so a scanner can be installed even while other files' static
    // objects are still being constructed.
    static TSQLParamScanner scanner;
    return scanner;
}

} // namespace

void SetSQLParamScanner(TSQLParamScanner scanner)
{
    scannerSlot() = std::move(scanner);
}

const TSQLParamScanner& SQLParamScanner()
{
    return scannerSlot();
}

// With no scanner installed, a colon anywhere in the text raises, even one inside a literal such
// as '12:30', since nothing here can tell it from a marker.
QVector<TParamOccurrence> ScanSQLParams(const QString& sql, const QString& dialect)
{
    const TSQLParamScanner& scanner = scannerSlot();
    if (scanner)
        return scanner(sql, dialect);
    // Without the scanner a parameter would silently stay unbound (and bind NULL).
    if (sql.contains(u':'))
        throw EDatabaseError(QStringLiteral("The SQL parameters cannot be found: no SQL parameter scanner is installed"));
    return {};
}

// ---- field definitions -----------------------------------------------------------

const TFieldDef& TFieldDefs::Items(int index) const
{
    if (index < 0 || index >= Count())
        raiseIndex(index);
    return items_[index];
}

// The reference points into items_ and lasts only until the list next changes. Earlier answers are
// dropped because the new name may have been remembered as missing.
TFieldDef& TFieldDefs::Add(const QString& name, TFieldType type, int size, bool required)
{
    TFieldDef def;
    def.Name = name;
    def.DataType = type;
    def.Size = size;
    def.Required = required;
    items_.append(def);
    forget();
    return items_.last();
}

void TFieldDefs::Clear()
{
    items_.clear();
    forget();
}

void TFieldDefs::forget()
{
    found_.clear();
    recent_.Clear();
}

int TFieldDefs::IndexOf(const QString& name) const
{
    if (const int* known = recent_.Find(name))
        return *known;
    const int index = lookUp(name);
    recent_.Remember(name, index);
    return index;
}

// found_ is keyed by the exact spelling, so "Id" and "ID" take two entries with the same index. A
// missing name is remembered too, as -1, and of two definitions with the same name the first wins.
int TFieldDefs::lookUp(const QString& name) const
{
    if (const auto known = found_.constFind(name); known != found_.cend())
        return *known;
    int index = -1;
    for (int i = 0; i < Count(); ++i)
        if (AnsiSameText(items_[i].Name, name)) {
            index = i;
            break;
        }
    // Names made up per record must not grow the table without end.
    constexpr qsizetype MaxRemembered = 256;
    // Clearing costs no more than new scans: the 257th spelling empties the table and is then
    // stored as its only entry.
    if (found_.size() >= MaxRemembered)
        found_.clear();
    found_.insert(name, index);
    return index;
}

// The pointer goes into items_, so it must not be kept past a change of the definitions.
const TFieldDef* TFieldDefs::Find(const QString& name) const
{
    const int i = IndexOf(name);
    return i < 0 ? nullptr : &items_[i];
}

void TFieldDefs::Update()
{
    // An open dataset is left alone, because describing clears the definitions its fields look up
    // by index.
    if (owner_ && !owner_->Active())
        owner_->InternalDescribe();
}

// ---- fields ----------------------------------------------------------------------

QString TField::FieldName() const
{
    return owner_.FieldDefs().Items(index_).Name;
}

TFieldType TField::DataType() const
{
    return owner_.FieldDefs().Items(index_).DataType;
}

int TField::Size() const
{
    return owner_.FieldDefs().Items(index_).Size;
}

bool TField::IsNull() const
{
    const int row = owner_.CurrentRow();
    // An empty view has current row -1, which makes each field null. The value readers test this
    // first and so do not ask the buffer for row -1.
    return row < 0 || owner_.Buffer().IsNull(row, index_);
}

void TField::raiseAccess(const char* typeName) const
{
    throw EDatabaseError(QStringLiteral("Cannot access field '%1' as type %2")
                             .arg(FieldName(), QString::fromLatin1(typeName)));
}

QString TField::AsString() const
{
    if (IsNull())
        return {};
    const TRowBuffer& b = owner_.Buffer();
    const int row = owner_.CurrentRow();
    const TFieldType type = DataType();
    // The storage decides which buffer accessor may be called; the field type then only chooses
    // the format, as with booleans kept as integers and dates kept as doubles.
    switch (StorageOf(type)) {
    case TValueStorage::Integer:
        if (type == ftBoolean)
            return b.Integer(row, index_) ? QStringLiteral("True") : QStringLiteral("False");
        return IntToStr(b.Integer(row, index_));
    case TValueStorage::Float: {
        const double v = b.Float(row, index_);
        switch (type) {
        case ftDate: return DateToStr(v);
        case ftTime: return TimeToStr(v);
        case ftDateTime: case ftTimeStamp: case ftOraTimeStamp: case ftTimeStampOffset:
            return DateTimeToStr(v);
        default: return FloatToStr(v);
        }
    }
    case TValueStorage::Text:
        return b.Text(row, index_);
    case TValueStorage::Bytes:
        // The platform hands a blob's bytes over as single-byte text.
        return StringFromAnsi(b.Bytes(row, index_));
    }
    return {};
}

double TField::AsFloat() const
{
    if (IsNull())
        return 0;
    const TRowBuffer& b = owner_.Buffer();
    const int row = owner_.CurrentRow();
    switch (StorageOf(DataType())) {
    case TValueStorage::Integer: return static_cast<double>(b.Integer(row, index_));
    case TValueStorage::Float: return b.Float(row, index_);
    case TValueStorage::Text: return StrToFloat(b.Text(row, index_));
    case TValueStorage::Bytes: raiseAccess("Float");
    }
    return 0;
}

qint64 TField::AsLargeInt() const
{
    if (IsNull())
        return 0;
    const TRowBuffer& b = owner_.Buffer();
    const int row = owner_.CurrentRow();
    switch (StorageOf(DataType())) {
    case TValueStorage::Integer: return b.Integer(row, index_);
    case TValueStorage::Float:
        // A day number is not passed off as an integer: date and time fields raise here, though
        // they are stored as floats like the numbers rounded below.
        if (IsDateTimeFieldType(DataType()))
            raiseAccess("Integer");
        // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Text does not come this
        // way; it goes to StrToInt64 as it stands.
        return Round(b.Float(row, index_));
    case TValueStorage::Text: return StrToInt64(b.Text(row, index_));
    case TValueStorage::Bytes: raiseAccess("Integer");
    }
    return 0;
}

int TField::AsInteger() const
{
    const qint64 v = AsLargeInt();
    // Checked before the cast, so 2147483648 raises ERangeError instead of turning into a negative
    // number.
    if (v < INT32_MIN || v > INT32_MAX)
        throw ERangeError(QString::fromLatin1(msg::RangeError));
    return static_cast<int>(v);
}

bool TField::AsBoolean() const
{
    if (IsNull())
        return false;
    const TRowBuffer& b = owner_.Buffer();
    const int row = owner_.CurrentRow();
    switch (StorageOf(DataType())) {
    case TValueStorage::Integer: return b.Integer(row, index_) != 0;
    case TValueStorage::Text: {
        // The platform's text fields: true when the text starts with T or Y.
        const QString& s = b.Text(row, index_);
        // Only the first character counts: "Yes" and "true" are true, while "1", an empty text and
        // " True" with its leading space are false.
        return !s.isEmpty() && QStringLiteral("TtYy").contains(s[0]);
    }
    default: raiseAccess("Boolean");
    }
}

double TField::AsDateTime() const
{
    if (IsNull())
        return 0;
    const TRowBuffer& b = owner_.Buffer();
    const int row = owner_.CurrentRow();
    switch (StorageOf(DataType())) {
    case TValueStorage::Float:
        if (IsDateTimeFieldType(DataType()))
            return b.Float(row, index_);
        // A float field that is no date or time leaves the switch and ends in raiseAccess, as
        // integers and bytes do.
        break;
    case TValueStorage::Text: {
        double v = 0;
        // StrToDateTime gets only the texts that SQLTextToDateTime does not accept, and its
        // exception is then the caller's.
        return SQLTextToDateTime(b.Text(row, index_), v) ? v : StrToDateTime(b.Text(row, index_));
    }
    default: break;
    }
    raiseAccess("TDateTime");
}

QByteArray TField::AsBytes() const
{
    if (IsNull())
        return {};
    const TRowBuffer& b = owner_.Buffer();
    const int row = owner_.CurrentRow();
    if (StorageOf(DataType()) == TValueStorage::Bytes)
        return b.Bytes(row, index_);
    if (StorageOf(DataType()) == TValueStorage::Text)
        return b.Text(row, index_).toUtf8();
    // Numbers, dates and booleans give the bytes of their display text, so a true boolean yields
    // the four bytes of "True".
    return AsString().toUtf8();
}

// Null gives an invalid QVariant. Dates and times come out as plain doubles, so a caller that must
// tell them from numbers has to look at DataType.
QVariant TField::Value() const
{
    if (IsNull())
        return {};
    const TRowBuffer& b = owner_.Buffer();
    const int row = owner_.CurrentRow();
    switch (StorageOf(DataType())) {
    case TValueStorage::Integer:
        return DataType() == ftBoolean ? QVariant(b.Integer(row, index_) != 0) : QVariant(b.Integer(row, index_));
    case TValueStorage::Float: return b.Float(row, index_);
    case TValueStorage::Text: return b.Text(row, index_);
    case TValueStorage::Bytes: return b.Bytes(row, index_);
    }
    return {};
}

// ---- parameters ------------------------------------------------------------------

TParam& TParams::Items(int index)
{
    if (index < 0 || index >= Count())
        raiseIndex(index);
    return items_[static_cast<size_t>(index)];
}

const TParam& TParams::Items(int index) const
{
    // Casting const away is harmless here because the other overload only checks the index and
    // returns a reference.
    return const_cast<TParams*>(this)->Items(index);
}

// The pointer goes into a vector, so a later Add or Delete can leave it dangling.
TParam* TParams::FindParam(const QString& name)
{
    for (TParam& p : items_)
        if (AnsiSameText(p.Name, name))
            return &p;
    return nullptr;
}

const TParam* TParams::FindParam(const QString& name) const
{
    return const_cast<TParams*>(this)->FindParam(name);
}

TParam& TParams::ParamByName(const QString& name)
{
    if (TParam* p = FindParam(name))
        return *p;
    throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
}

// Names are not checked for duplicates; SetSQL does that itself before it calls this.
TParam& TParams::Add(const QString& name)
{
    items_.emplace_back();
    items_.back().Name = name;
    return items_.back();
}

void TParams::Delete(int index)
{
    // Called only for its range check, which raises EListError before erase could get an iterator
    // outside the vector.
    Items(index);
    items_.erase(items_.begin() + index);
}

// ---- dataset ---------------------------------------------------------------------

TDataSet::TDataSet() : fieldDefs_(this) {}
TDataSet::~TDataSet() = default;

QString TDataSet::ClassName() const
{
    const bool table = kind_ == TDataSetKind::Table;
    switch (engine_) {
    case TDataSetEngineTag::FireDAC: return table ? QStringLiteral("TFDTable") : QStringLiteral("TFDQuery");
    case TDataSetEngineTag::IBX: return table ? QStringLiteral("TIBTable") : QStringLiteral("TIBQuery");
    case TDataSetEngineTag::ADO:
        // ADO has no class of its own for tables here, so Table and Query both give TADODataSet;
        // on the other engines Command falls in with the query class.
        return kind_ == TDataSetKind::Command ? QStringLiteral("TADOCommand") : QStringLiteral("TADODataSet");
    }
    return {};
}

// The connection is kept as a plain pointer and not owned, so it must outlive its use here. The
// unchanged text is scanned again because the new connection may have another dialect, in which
// other parts of it count as parameters.
void TDataSet::SetConnection(TSQLConnection* connection)
{
    Close();
    connection_ = connection;
    SetSQL(sql_);
}

void TDataSet::SetSQL(const QString& sql)
{
    Close();
    sql_ = sql;
    // The new list is built beside the old one, which is still needed to look up earlier values.
    TParams found;
    for (const TParamOccurrence& p : ScanSQLParams(sql, connection_ ? connection_->Dialect() : QString())) {
        // A name used twice gives one parameter: "a = :id or b = :ID" yields a single one, called
        // "id".
        if (found.FindParam(p.Name))
            continue;
        TParam& param = found.Add(p.Name);
        if (const TParam* old = params_.FindParam(p.Name))
            param = *old;
        // The copy above also brought the old spelling along. If the old text had :ID with value 5
        // and the new one has :id, the value stays 5 and the name becomes "id".
        param.Name = p.Name;
    }
    params_ = std::move(found);
}

void TDataSet::SetTableName(const QString& name)
{
    Close();
    tableName_ = name;
}

QString TDataSet::statementText() const
{
    if (kind_ == TDataSetKind::Table)
        return QStringLiteral("select * from ") + tableName_;
    return sql_;
}

void TDataSet::InternalDescribe()
{
    if (!connection_)
        throw EDatabaseError(QStringLiteral("No connection for the dataset"));
    if (!connection_->Connected())
        connection_->Open();
    fieldDefs_.Clear();
    // The null buffer is the one difference from InternalOpen: only the definitions are wanted.
    connection_->Query(BindStatement(statementText(), params_, *connection_), fieldDefs_, nullptr);
}

void TDataSet::InternalOpen()
{
    if (!connection_)
        throw EDatabaseError(QStringLiteral("No connection for the dataset"));
    if (!connection_->Connected())
        connection_->Open();
    fieldDefs_.Clear();
    connection_->Query(BindStatement(statementText(), params_, *connection_), fieldDefs_, &buffer_);
}

// BeforeOpen runs ahead of the connection check and the binding of values, so a handler can still
// set either. The dataset turns active only once the rows and fields are there, so a failed query
// leaves it closed, but before RebuildView, which does nothing on an inactive dataset.
void TDataSet::Open()
{
    if (active_)
        return;
    if (BeforeOpen)
        BeforeOpen(*this);
    InternalOpen();
    BindFields();
    active_ = true;
    RebuildView();
}

void TDataSet::Close()
{
    if (!active_)
        return;
    active_ = false;
    view_.clear();
    // This destroys the field objects, so pointers got from Fields or FindField end with the
    // closing. The definitions stay.
    fields_.clear();
    buffer_.Reset({}, {});
    cursor_ = 0;
    bof_ = eof_ = true;
}

void TDataSet::BindFields()
{
    fields_.clear();
    // Run this again whenever the definitions change, as a field knows its column only by index.
    // Each field has its own allocation, so its address holds while the vector grows.
    for (int i = 0; i < fieldDefs_.Count(); ++i)
        fields_.push_back(std::make_unique<TField>(*this, i));
}

void TDataSet::RebuildView()
{
    if (!active_)
        return;
    view_.clear();
    view_.reserve(static_cast<size_t>(buffer_.RowCount()));
    std::unique_ptr<TFilterExpression> filter;
    if (filtered_ && !Trim(filter_).isEmpty())
        filter = std::make_unique<TFilterExpression>(filter_, *this);
    // The view holds buffer row numbers: if rows 1 and 3 of five match, it is {1, 3}, RecordCount
    // is 2 and record 1 reads buffer row 1.
    for (int row = 0; row < buffer_.RowCount(); ++row)
        if (!filter || filter->Matches(row))
            view_.push_back(row);
    // Sort (the ADO form) takes precedence over index field names, as only one of
    // them exists on each engine.
    if (!Trim(sort_).isEmpty())
        SortRows(view_, ParseSortKeys(sort_, false, *this), *this);
    else if (!Trim(indexFieldNames_).isEmpty())
        SortRows(view_, ParseSortKeys(indexFieldNames_, true, *this), *this);
    // The old cursor may lie past the end of a shorter view, and CurrentRow indexes the view
    // without checking.
    First();
}

void TDataSet::appendToView(int row)
{
    // With a filter or an order in force the new row may not belong at the end, or in the view at
    // all, so everything is rebuilt and the cursor goes back to the first record. Otherwise it
    // stays where it was.
    if ((filtered_ && !Trim(filter_).isEmpty()) || !Trim(sort_).isEmpty() || !Trim(indexFieldNames_).isEmpty()) {
        RebuildView();
        return;
    }
    view_.push_back(row);
    // The first row ends the empty state, in which Eof was true.
    if (view_.size() == 1)
        First();
}

void TDataSet::checkActive() const
{
    if (!active_)
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void TDataSet::First()
{
    checkActive();
    cursor_ = 0;
    bof_ = true;
    // An empty view is at both ends at once, so a loop that runs until Eof does not start.
    eof_ = view_.empty();
}

void TDataSet::Next()
{
    checkActive();
    // At the end the cursor stays on the last record, so that stepping back works.
    if (cursor_ + 1 < RecordCount()) {
        ++cursor_;
        bof_ = false;
    } else {
        // With three records, two calls bring the cursor from 0 to 2 with Eof still false; the
        // third sets only this flag, so a loop until Eof handles the last record once.
        eof_ = true;
    }
}

void TDataSet::Prior()
{
    checkActive();
    if (cursor_ > 0) {
        --cursor_;
        eof_ = false;
    } else {
        bof_ = true;
    }
}

void TDataSet::Last()
{
    checkActive();
    cursor_ = view_.empty() ? 0 : RecordCount() - 1;
    // Unlike arriving by Next, Last sets Eof while standing on the last record, so a loop until
    // Eof started here would skip it.
    eof_ = true;
    bof_ = view_.empty();
}

TField* TDataSet::Fields(int index) const
{
    if (index < 0 || index >= FieldCount())
        raiseIndex(index);
    return fields_[static_cast<size_t>(index)].get();
}

TField* TDataSet::FindField(const QString& name) const
{
    const int i = fieldDefs_.IndexOf(name);
    // Definitions can be known while there are no fields, after Close or a mere describe, so the
    // index is checked against the fields as well.
    return i >= 0 && i < FieldCount() ? fields_[static_cast<size_t>(i)].get() : nullptr;
}

TField* TDataSet::FieldByName(const QString& name) const
{
    if (TField* field = FindField(name))
        return field;
    throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
}

void TDataSet::SetFilter(const QString& text)
{
    // While the dataset is closed or the filter is off the text is stored unparsed, and a mistake
    // in it shows only when the view is next built with the filter on.
    if (active_ && filtered_)
        TFilterExpression check(text, *this);  // a bad filter leaves the old one in force
    filter_ = text;
    if (filtered_)
        RebuildView();
}

void TDataSet::SetFiltered(bool value)
{
    // Returning early also keeps the cursor in place, which a rebuild would move to the first
    // record.
    if (filtered_ == value)
        return;
    filtered_ = value;
    RebuildView();
}

void TDataSet::SetSort(const QString& text)
{
    if (active_ && !Trim(text).isEmpty())
        ParseSortKeys(text, false, *this);
    sort_ = text;
    RebuildView();
}

void TDataSet::SetIndexFieldNames(const QString& text)
{
    if (active_ && !Trim(text).isEmpty())
        ParseSortKeys(text, true, *this);
    // As long as sort_ is not blank these names are kept but do not affect the order.
    indexFieldNames_ = text;
    RebuildView();
}

std::unique_ptr<TStream> TDataSet::CreateBlobStream(const TField& field) const
{
    // The bytes are those of the current record at the time of the call, so moving the cursor
    // later does not change the stream. A null field gives an empty one.
    return std::make_unique<TMemoryStream>(field.AsBytes());
}

// ---- rows from the caller --------------------------------------------------------

TMemDataSet::TMemDataSet()
{
    // Set directly, without Open, so that the rebuild in AddField and the cursor methods work from
    // the start.
    active_ = true;
    MutableBuffer().Reset({}, {});
}

void TMemDataSet::AddField(const QString& name, TFieldType type, int size)
{
    if (MutableBuffer().RowCount() > 0)
        throw EDatabaseError(QStringLiteral("Fields cannot be added to a dataset with rows"));
    FieldDefs().Add(name, type, size);
    std::vector<TFieldType> types;
    QStringList names;
    for (int i = 0; i < FieldDefs().Count(); ++i) {
        types.push_back(FieldDefs().Items(i).DataType);
        names.append(FieldDefs().Items(i).Name);
    }
    // Reset takes the full column list, so each added field lays the buffer out anew, which is why
    // no rows may exist yet. BindFields then replaces the field objects, and pointers to earlier
    // ones become invalid.
    MutableBuffer().Reset(types, names);
    BindFields();
    RebuildView();
}

void TMemDataSet::AppendRow(const QVector<QVariant>& values)
{
    // Checked before anything is appended: values go in by position alone, so a row one short
    // would leave the columns out of step.
    if (values.size() != FieldCount())
        throw EDatabaseError(QStringLiteral("Row has %1 values for %2 fields").arg(values.size()).arg(FieldCount()));
    for (const QVariant& v : values)
        MutableBuffer().AppendVariant(v);
    MutableBuffer().EndRow();
    // EndRow has completed the row, so it is the last one in the buffer; after the first append
    // this passes 0.
    appendToView(MutableBuffer().RowCount() - 1);
}

} // namespace rtl
