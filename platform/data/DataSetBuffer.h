#pragma once
// The rows of an open dataset, column by column: one typed vector per column and a
// null flag per cell, so that a million rows cost little more than their values.

#include "platform/data/FieldTypes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace rtl {

// A growing array kept in fixed blocks: appending never moves what is stored, so a
// million rows cost no copying and no doubled peak while they arrive. A block of plain
// values is left uninitialised, as every cell is written before it is read: its pages
// are touched only as rows arrive, so a dataset of one row does not clear a block.
template <typename T>
class TBlockVector {
public:
    static constexpr size_t BlockShift = 13;
    static constexpr size_t BlockSize = size_t(1) << BlockShift;
    void push_back(T value)
    {
        if (size_ == blocks_.size() * BlockSize)
            blocks_.push_back(std::make_unique_for_overwrite<T[]>(BlockSize));
        blocks_.back()[size_ & (BlockSize - 1)] = std::move(value);
        ++size_;
    }
    const T& operator[](size_t i) const { return blocks_[i >> BlockShift][i & (BlockSize - 1)]; }
    size_t size() const { return size_; }

private:
    std::vector<std::unique_ptr<T[]>> blocks_;
    size_t size_ = 0;
};

class TRowBuffer {
public:
    // Drops every row and sets the columns' storage from their field types; the names
    // are the fields', for errors about their values.
    void Reset(const std::vector<TFieldType>& types, const QStringList& names);
    int ColumnCount() const { return static_cast<int>(columns_.size()); }
    int RowCount() const { return rows_; }
    TValueStorage Storage(int column) const { return columns_[static_cast<size_t>(column)].storage; }

    // Appending: one call per cell, in column order, then EndRow. A value of another
    // kind than the column's storage is converted (texts of dates in the SQL form
    // "yyyy-mm-dd hh:nn:ss", numbers in the C locale). A float beyond an integer
    // column's Int64 range raises ERangeError naming the field and the value.
    void AppendNull();
    void AppendInteger(qint64 value);
    void AppendFloat(double value);
    void AppendText(const QString& value);
    void AppendUtf8(const char* data, qsizetype size);
    void AppendBytes(const QByteArray& value);
    void AppendVariant(const QVariant& value);
    void EndRow();
    void Reserve(int) {}  // blocks grow without copying: nothing to prepare

    bool IsNull(int row, int column) const;
    qint64 Integer(int row, int column) const;
    double Float(int row, int column) const;
    QString Text(int row, int column) const;
    // The text without a copy; valid only while the buffer keeps its rows.
    QString RawText(int row, int column) const;
    const QByteArray& Bytes(int row, int column) const;

private:
    // Texts live in shared character blocks; a cell points into one. A plain value, so
    // that its blocks are left uninitialised until written ({} is no text).
    struct TextCell {
        const char16_t* data;
        qsizetype size;
    };
    struct Column {
        TValueStorage storage = TValueStorage::Text;
        TFieldType type = ftUnknown;
        QString name;
        TBlockVector<qint64> integers;
        TBlockVector<double> floats;
        TBlockVector<TextCell> texts;
        TBlockVector<QByteArray> bytes;
        TBlockVector<bool> nulls;
    };
    Column& nextColumn();
    static qint64 integerOf(const Column& column, double value);
    void appendZero(Column& column);
    char16_t* textSpace(qsizetype size);
    void storeText(Column& column, QStringView text);
    std::vector<Column> columns_;
    std::vector<std::unique_ptr<char16_t[]>> textBlocks_;
    qsizetype textUsed_ = 0;
    qsizetype textCapacity_ = 0;
    int rows_ = 0;
    int nextColumn_ = 0;
};

// Reads "yyyy-mm-dd", "hh:nn:ss[.zzz]" and "yyyy-mm-dd[ T]hh:nn:ss[.zzz]" (an offset
// such as "+02" after the time is ignored) as a day number; false for anything else.
bool SQLTextToDateTime(const QString& text, double& value);
// The same for ASCII bytes as an engine hands them over.
bool SQLTextToDateTime(QLatin1String text, double& value);

} // namespace rtl
