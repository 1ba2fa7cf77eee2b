#pragma once
// The rows of an open dataset, column by column: one typed vector per column and a
// null flag per cell, so that a million rows cost little more than their values.

#include "platform/FieldTypes.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <vector>

namespace rtl {

class TRowBuffer {
public:
    // Drops every row and sets the columns' storage from their field types.
    void Reset(const std::vector<TFieldType>& types);
    int ColumnCount() const { return static_cast<int>(columns_.size()); }
    int RowCount() const { return rows_; }
    TValueStorage Storage(int column) const { return columns_[static_cast<size_t>(column)].storage; }

    // Appending: one call per cell, in column order, then EndRow. A value of another
    // kind than the column's storage is converted (texts of dates in the SQL form
    // "yyyy-mm-dd hh:nn:ss", numbers in the C locale).
    void AppendNull();
    void AppendInteger(qint64 value);
    void AppendFloat(double value);
    void AppendText(const QString& value);
    void AppendBytes(const QByteArray& value);
    void AppendVariant(const QVariant& value);
    void EndRow();
    void Reserve(int rows);

    bool IsNull(int row, int column) const;
    qint64 Integer(int row, int column) const;
    double Float(int row, int column) const;
    const QString& Text(int row, int column) const;
    const QByteArray& Bytes(int row, int column) const;

private:
    struct Column {
        TValueStorage storage = TValueStorage::Text;
        TFieldType type = ftUnknown;
        std::vector<qint64> integers;
        std::vector<double> floats;
        std::vector<QString> texts;
        std::vector<QByteArray> bytes;
        std::vector<bool> nulls;
    };
    Column& nextColumn();
    void appendZero(Column& column);
    std::vector<Column> columns_;
    int rows_ = 0;
    int nextColumn_ = 0;
};

// Reads "yyyy-mm-dd", "hh:nn:ss[.zzz]" and "yyyy-mm-dd[ T]hh:nn:ss[.zzz]" (an offset
// such as "+02" after the time is ignored) as a day number; false for anything else.
bool SQLTextToDateTime(const QString& text, double& value);

} // namespace rtl
