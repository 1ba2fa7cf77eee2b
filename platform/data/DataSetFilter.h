#pragma once
// The dataset's client-side filter and sort over buffered rows.
// Filter grammar (the platform's): comparisons = <> < > <= >= between fields, texts in
// single quotes and numbers; AND, OR, NOT; LIKE with "*" or "%" for any run and "_"
// for one character; IS [NOT] NULL; parentheses; a field name in [brackets] may hold
// blanks. A text compared with "=" that ends in "*" matches by its start. A text
// compared with a date field is read as a date. NULL compares as neither true nor false.

#include "platform/data/DataSet.h"

#include <memory>
#include <vector>

namespace rtl {

class TFilterExpression {
public:
    // Parses text against the dataset's fields; EDatabaseError on a syntax error or an
    // unknown field.
    TFilterExpression(const QString& text, const TDataSet& dataset);
    ~TFilterExpression();
    bool Matches(int row) const;

    struct Node;

private:
    std::unique_ptr<Node> root_;
    const TDataSet* dataset_ = nullptr;
};

struct TSortKey {
    int Field = 0;
    bool Descending = false;
    bool CaseInsensitive = false;
};

// "a,b desc" (commas, ASC/DESC words) or, for index field names, "a;b:D" (";", the
// suffixes ":A", ":D" and ":N" for no case). EDatabaseError for an unknown field.
std::vector<TSortKey> ParseSortKeys(const QString& text, bool indexFieldNames, const TDataSet& dataset);
// Orders rows by the keys, stably; NULL comes before every value.
void SortRows(std::vector<int>& rows, const std::vector<TSortKey>& keys, const TDataSet& dataset);

} // namespace rtl
