#pragma once
// The one engine-neutral dataset: rows are fetched whole into a column store, then a
// two-way cursor walks a view of them that the client-side filter and sort decide.
// Engines (SQLite, PostgreSQL, the QtSql servers, ODBC) fill it through a
// TSQLConnection; TMemDataSet takes its rows from the caller.

#include "platform/data/DataSetBuffer.h"
#include "platform/data/FieldTypes.h"
#include "platform/rtl/rtlTextMemo.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

namespace rtl {

class TDataSet;
class TSQLConnection;
class TStream;

class TFieldDef {
public:
    QString Name;
    TFieldType DataType = ftUnknown;
    int Size = 0;       // characters of a text, bytes of a fixed binary
    int Precision = 0;  // digits of an exact number
    int Scale = 0;      // digits after its decimal point
    bool Required = false;
};

class TFieldDefs {
public:
    explicit TFieldDefs(TDataSet* owner = nullptr) : owner_(owner) {}
    int Count() const { return static_cast<int>(items_.size()); }
    const TFieldDef& Items(int index) const;  // EListError outside 0..Count-1
    TFieldDef& Add(const QString& name, TFieldType type, int size = 0, bool required = false);
    int IndexOf(const QString& name) const;  // case ignored; -1 when missing
    const TFieldDef* Find(const QString& name) const;
    void Clear();
    // Reads the definitions of the owner's statement without fetching a row.
    void Update();

private:
    void forget();
    int lookUp(const QString& name) const;

    TDataSet* owner_;
    QVector<TFieldDef> items_;
    // The answers of IndexOf by the name as asked: a report asks for the same few
    // names on every record, and each case-blind comparison goes through the
    // locale's collator. Forgotten whenever the definitions change.
    mutable QHash<QString, int> found_;
    // The latest answers by the very text asked with: a report's field label asks
    // with its own copy of the name on every record, which then needs no hashing.
    mutable TTextMemo<int> recent_;
};

class TField {
public:
    TField(const TDataSet& owner, int index) : owner_(owner), index_(index) {}

    QString FieldName() const;
    TFieldType DataType() const;
    int Size() const;
    int Index() const { return index_; }
    bool IsNull() const;
    // The platform's text of the value: numbers with the locale's separator in the
    // shortest form, dates in the short date format, date-times without a midnight
    // time, "True"/"False"; empty when null.
    QString AsString() const;
    qint64 AsLargeInt() const;
    int AsInteger() const;  // numbers rounded halves to even
    double AsFloat() const;  // 0 when null; EConvertError for a text that is no number
    bool AsBoolean() const;
    double AsDateTime() const;
    QByteArray AsBytes() const;
    QVariant Value() const;

private:
    [[noreturn]] void raiseAccess(const char* typeName) const;
    const TDataSet& owner_;
    int index_;
};

class TParam {
public:
    QString Name;
    TFieldType DataType = ftUnknown;

    bool IsNull() const { return value_.isNull() || !value_.isValid(); }
    void Clear() { value_ = QVariant(); }
    const QVariant& Value() const { return value_; }
    void SetValue(const QVariant& value) { value_ = value; }
    void SetAsString(const QString& text) { value_ = text; }
    QString AsString() const { return IsNull() ? QString() : value_.toString(); }

private:
    QVariant value_;
};

class TParams {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    TParam& Items(int index);  // EListError outside 0..Count-1
    const TParam& Items(int index) const;
    TParam* FindParam(const QString& name);  // case ignored
    const TParam* FindParam(const QString& name) const;
    TParam& ParamByName(const QString& name);  // EDatabaseError "Parameter '%s' not found"
    TParam& Add(const QString& name);
    void Delete(int index);
    void Clear() { items_.clear(); }

private:
    std::vector<TParam> items_;
};

// One ":name" of a statement, as the SQL scanner of the layer above finds it.
struct TParamOccurrence {
    QString Name;  // without the marker; a quoted name without its quotes
    int Offset = 0;  // 0-based, UTF-16 units, of the marker
    int Length = 0;  // of the whole token
};
// The dialect is the database kind's code text ("SQLITE", "POSTGRESQL"...).
using TSQLParamScanner = std::function<QVector<TParamOccurrence>(const QString& sql, const QString& dialect)>;
// The scanner that finds parameters in every dataset's SQL; the data-access layer
// installs its own, which knows each dialect's comments and quotes.
void SetSQLParamScanner(TSQLParamScanner scanner);
const TSQLParamScanner& SQLParamScanner();
// The parameters of SQL text through the installed scanner; raises EDatabaseError when
// no scanner is installed and the text may hold a parameter marker.
QVector<TParamOccurrence> ScanSQLParams(const QString& sql, const QString& dialect);

// Which of the platform's engines and dataset classes a dataset stands for.
enum class TDataSetEngineTag { FireDAC, IBX, ADO };
enum class TDataSetKind { Query, Table, Command };

class TDataSet {
public:
    TDataSet();
    virtual ~TDataSet();
    TDataSet(const TDataSet&) = delete;
    TDataSet& operator=(const TDataSet&) = delete;

    TDataSetEngineTag Engine() const { return engine_; }
    void SetEngine(TDataSetEngineTag engine) { engine_ = engine; }
    TDataSetKind Kind() const { return kind_; }
    void SetKind(TDataSetKind kind) { kind_ = kind; }
    // The platform's class name for the engine and kind ("TFDQuery", "TIBTable",
    // "TADODataSet"...), which the layers above test as the platform's code did.
    QString ClassName() const;

    TSQLConnection* Connection() const { return connection_; }
    void SetConnection(TSQLConnection* connection);
    const QString& SQL() const { return sql_; }
    // Closes the dataset and finds the parameters of the new text; parameters of the
    // same name keep their type and value.
    void SetSQL(const QString& sql);
    const QString& TableName() const { return tableName_; }
    void SetTableName(const QString& name);
    TParams& Params() { return params_; }
    const TParams& Params() const { return params_; }
    TFieldDefs& FieldDefs() { return fieldDefs_; }
    const TFieldDefs& FieldDefs() const { return fieldDefs_; }

    std::function<void(TDataSet&)> BeforeOpen;

    void Open();
    void Close();
    bool Active() const { return active_; }
    void SetActive(bool value) { value ? Open() : Close(); }

    void First();
    void Next();
    void Prior();
    void Last();
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool IsEmpty() const { return view_.empty(); }
    int RecordCount() const { return static_cast<int>(view_.size()); }
    int RecNo() const { return view_.empty() ? 0 : cursor_ + 1; }

    int FieldCount() const { return static_cast<int>(fields_.size()); }
    TField* Fields(int index) const;  // EListError outside 0..FieldCount-1
    TField* FindField(const QString& name) const;  // case ignored; nullptr when missing
    TField* FieldByName(const QString& name) const;  // EDatabaseError "Field '%s' not found"

    // Client-side filter in the platform's grammar, applied when Filtered is on.
    const QString& Filter() const { return filter_; }
    void SetFilter(const QString& text);
    bool Filtered() const { return filtered_; }
    void SetFiltered(bool value);
    // "a,b desc" (the ADO form) and "a;b" (index field names, ":D" descending).
    const QString& Sort() const { return sort_; }
    void SetSort(const QString& text);
    const QString& IndexFieldNames() const { return indexFieldNames_; }
    void SetIndexFieldNames(const QString& text);

    // A stream over a copy of the field's bytes (a memo's text as UTF-8).
    std::unique_ptr<TStream> CreateBlobStream(const TField& field) const;

    // The buffered value of a field in the current record.
    const TRowBuffer& Buffer() const { return buffer_; }
    int CurrentRow() const { return view_.empty() ? -1 : view_[static_cast<size_t>(cursor_)]; }

protected:
    // Fills FieldDefs and the buffer; the default reads the statement through the
    // connection.
    virtual void InternalOpen();
    virtual void InternalDescribe();
    TRowBuffer& MutableBuffer() { return buffer_; }
    void BindFields();  // one TField per definition
    void RebuildView();  // filter and sort over the buffered rows, then First
    void appendToView(int row);  // a row added to an open dataset
    bool active_ = false;

private:
    friend class TFieldDefs;
    QString statementText() const;
    void checkActive() const;

    TDataSetEngineTag engine_ = TDataSetEngineTag::FireDAC;
    TDataSetKind kind_ = TDataSetKind::Query;
    TSQLConnection* connection_ = nullptr;
    QString sql_;
    QString tableName_;
    TParams params_;
    TFieldDefs fieldDefs_;
    std::vector<std::unique_ptr<TField>> fields_;
    TRowBuffer buffer_;
    std::vector<int> view_;
    int cursor_ = 0;
    bool bof_ = true;
    bool eof_ = true;
    QString filter_;
    bool filtered_ = false;
    QString sort_;
    QString indexFieldNames_;
};

// Rows given by the caller. A value is a QVariant: invalid or null for NULL; text,
// number or bool as the column's type suggests; dates as day numbers (double).
class TMemDataSet : public TDataSet {
public:
    TMemDataSet();
    void AddField(const QString& name, TFieldType type, int size = 0);
    void AppendRow(const QVector<QVariant>& values);  // EDatabaseError when the count is wrong

protected:
    void InternalOpen() override {}
    void InternalDescribe() override {}
};

} // namespace rtl
