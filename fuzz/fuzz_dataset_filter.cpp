// The dataset's filter parser and evaluation over rows of each kind of field with
// NULLs, and the sort-key texts.

#include "fuzz/support/FuzzInput.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetFilter.h"
#include "platform/rtl/rtlExceptions.h"

#include <QString>
#include <QVariant>
#include <vector>

namespace {

// One in-memory table of four rows is built on first use and shared by the later runs, which read
// it through a const reference. Each run uses a single text twice, first as a filter tested
// against the rows, then as sort keys ordering their indexes. The two uses have separate try
// blocks, so a text refused as a filter still reaches the sort.
const rtl::TMemDataSet& Rows()
{
    static const rtl::TMemDataSet* rows = [] {
        auto* data = new rtl::TMemDataSet;
        data->AddField(QStringLiteral("id"), rtl::ftInteger);
        data->AddField(QStringLiteral("name"), rtl::ftWideString, 20);
        data->AddField(QStringLiteral("price"), rtl::ftFloat);
        data->AddField(QStringLiteral("born"), rtl::ftDate);
        data->AddField(QStringLiteral("seen at"), rtl::ftDateTime);
        data->AddField(QStringLiteral("ok"), rtl::ftBoolean);
        data->AddField(QStringLiteral("memo"), rtl::ftMemo);
        data->AppendRow({1, QStringLiteral("apple"), 1.25, 45000.0, 45000.5, true, QStringLiteral("a*b")});
        data->AppendRow({2, QStringLiteral("Banana split"), -0.5, 1.0, -1.25, false, QString()});
        data->AppendRow({QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
        // Holds extremes: the largest 32-bit integer, a float near the top of the double range,
        // and dates at both ends of years 1 to 9999.
        data->AppendRow({2147483647, QStringLiteral("%_'"), 1e300, -693593.0, 2958465.99, true, QStringLiteral("")});
        data->Open();
        return data;
    }();
    return *rows;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const bool indexFieldNames = input.ConsumeBool();
    const QString text = FuzzRestText(input);
    const rtl::TMemDataSet& rows = Rows();
    try {
        const rtl::TFilterExpression filter(text, rows);
        for (int row = 0; row < rows.RecordCount(); ++row)
            filter.Matches(row);
    } catch (const rtl::Exception&) {
    }
    try {
        // One index per row of the table, so a row added there needs its index here to be sorted.
        std::vector<int> order{0, 1, 2, 3};
        rtl::SortRows(order, rtl::ParseSortKeys(text, indexFieldNames, rows), rows);
    } catch (const rtl::Exception&) {
    }
    return 0;
}
