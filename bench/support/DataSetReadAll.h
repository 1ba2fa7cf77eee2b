#pragma once
// The dataset's own read of a query: fetch, then visit every field of every record.
// What the benchmarks that read through the dataset measure, or measure against.

#include "platform/data/DataSet.h"
#include "platform/data/SqliteEngine.h"

#include <QString>

// The number of fields that are not NULL, so the visit cannot be optimised away.
inline qint64 DataSetReadAll(const QString& Path, const QString& Query)
{
    rtl::TSQLiteConnection connection(Path);
    rtl::TDataSet data;
    data.SetConnection(&connection);
    data.SetSQL(Query);
    data.Open();
    qint64 sum = 0;
    for (data.First(); !data.Eof(); data.Next())
        for (int c = 0; c < data.FieldCount(); ++c)
            sum += data.Fields(c)->IsNull() ? 0 : 1;
    return sum;
}
