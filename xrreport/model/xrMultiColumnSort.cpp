#include "xrreport/model/xrMultiColumnSort.h"

#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlFloat.h"
#include "platform/rtl/rtlFormatSettings.h"
#include "platform/rtl/rtlStrUtils.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// How the cells of one style are held after their one parse.
enum class TKeyKind { Ordinal, UpperOrdinal, Collated, CollatedNoCase, Number, Value, None };

TKeyKind KeyKindOf(TSortStyle style)
{
    switch (style) {
    case ssAlphabetic:
    case ssAlphaCase:
        return TKeyKind::Ordinal;
    case ssAlphaNoCase:
        return TKeyKind::UpperOrdinal;
    case ssAnsiAlphaCase:
        return TKeyKind::Collated;
    case ssAnsiAlphaNoCase:
        return TKeyKind::CollatedNoCase;
    case ssNumeric:
    case ssFinancial:
        return TKeyKind::Number;
    case ssDate:
    case ssBoolean:
        return TKeyKind::Value;
    default:
        return TKeyKind::None;
    }
}

const QString& EmptyCell()
{
    static const QString empty;
    return empty;
}

const QString& CellOf(const TStringMatrix& matrix, qsizetype row, qint32 col)
{
    if (row < 0 || row >= matrix.size() || col < 0 || col >= matrix.at(row).size())
        return EmptyCell();
    return matrix.at(row).at(col);
}

int Sign(int c) { return c > 0 ? 1 : c < 0 ? -1 : 0; }

int CompareValues(double a, double b) { return a > b ? 1 : a < b ? -1 : 0; }

// The run time's plain number reading: blanks, a sign, digits with "." as the decimal
// point, an exponent with at least one digit, and nothing after. True when the whole text
// is a number (an empty text reads 0 and is one); value receives the leading numeric part
// either way, 0 when there is none.
bool ReadPlainNumber(const QString& text, double& value)
{
    value = 0;
    if (text.isEmpty())
        return true;
    const qsizetype length = text.size();
    // Sizes are plain digits: below 2^53 they convert exactly without the general reader.
    if (length <= 15 && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        qint64 digits = 0;
        for (const QChar c : text)
            digits = digits * 10 + (c.unicode() - u'0');
        value = double(digits);
        return true;
    }
    qsizetype i = 0;
    while (i < length && text[i] == u' ')
        ++i;
    const bool negative = i < length && text[i] == u'-';
    if (i < length && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    int mantissaDigits = 0;
    const auto skipDigits = [&](int& counter) {
        while (i < length && text[i] >= u'0' && text[i] <= u'9') {
            ++i;
            ++counter;
        }
    };
    skipDigits(mantissaDigits);
    if (i < length && text[i] == u'.') {
        ++i;
        skipDigits(mantissaDigits);
    }
    if (mantissaDigits == 0)
        return false;
    if (i < length && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype e = i + 1;
        if (e < length && (text[e] == u'+' || text[e] == u'-'))
            ++e;
        if (e < length && text[e] >= u'0' && text[e] <= u'9') {
            i = e;
            int exponentDigits = 0;
            skipDigits(exponentDigits);
        }
    }
    // The prefix is a number in the platform's grammar, so the one conversion that fails
    // is a magnitude beyond a double's range, which still orders as an infinity.
    static const rtl::TFormatSettings pointSettings = rtl::DefaultFormatSettings();
    const QString prefix = QString::fromRawData(text.constData(), i);
    if (!rtl::TryStrToFloat(prefix, value, pointSettings))
        value = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    return i == length;
}

// A cell's text as the number rules read it: the locale's thousand separators gone
// (amounts only), its first decimal separator turned into ".".
QString NumberText(const QString& cell, bool removeThousands, const rtl::TFormatSettings& settings)
{
    QString text = cell;
    if (removeThousands && !settings.ThousandSeparator.isNull())
        text.remove(settings.ThousandSeparator);
    if (settings.DecimalSeparator != u'.') {
        const qsizetype at = text.indexOf(settings.DecimalSeparator);
        if (at >= 0)
            text[at] = u'.';
    }
    return text;
}

// The cells of one column, each parsed once for its style, compared by row index.
class TColumnKeys {
public:
    TColumnKeys(std::vector<const QString*> cells, TSortStyle style, const rtl::TFormatSettings& settings)
        : kind_(KeyKindOf(style)), cells_(std::move(cells))
    {
        switch (kind_) {
        case TKeyKind::UpperOrdinal: {
            // One block for every upper-cased text: a listing's names would otherwise cost
            // one allocation each, more than the whole sort.
            size_t total = 0;
            for (const QString* cell : cells_)
                total += size_t(cell->size());
            upperText_.resize(total);
            upperStart_.resize(cells_.size() + 1);
            char16_t* out = upperText_.data();
            for (size_t i = 0; i < cells_.size(); ++i) {
                upperStart_[i] = size_t(out - upperText_.data());
                const char16_t* in = reinterpret_cast<const char16_t*>(cells_[i]->constData());
                for (const char16_t* end = in + cells_[i]->size(); in != end; ++in)
                    *out++ = *in >= u'a' && *in <= u'z' ? char16_t(*in - 32) : *in;
            }
            upperStart_[cells_.size()] = total;
            break;
        }
        case TKeyKind::Number:
            values_.resize(cells_.size());
            isNumber_.resize(cells_.size());
            for (size_t i = 0; i < cells_.size(); ++i)
                isNumber_[i] = ReadPlainNumber(NumberText(*cells_[i], style == ssFinancial, settings), values_[i]);
            allNumbers_ = std::all_of(isNumber_.cbegin(), isNumber_.cend(), [](char isNumber) { return isNumber != 0; });
            break;
        case TKeyKind::Value:
            values_.resize(cells_.size());
            for (size_t i = 0; i < cells_.size(); ++i)
                values_[i] = style == ssBoolean ? ParseBoolean(*cells_[i]) : ParseDate(*cells_[i], settings);
            break;
        default:
            break;
        }
    }

    // -1, 0 or 1 for the cells of rows a and b.
    int Compare(qsizetype a, qsizetype b) const
    {
        switch (kind_) {
        case TKeyKind::Ordinal:
            return Sign(rtl::CompareStr(*cells_[a], *cells_[b]));
        case TKeyKind::UpperOrdinal:
            return Sign(UpperText(a).compare(UpperText(b), Qt::CaseSensitive));
        case TKeyKind::Collated:
            return Sign(rtl::AnsiCompareStr(*cells_[a], *cells_[b]));
        case TKeyKind::CollatedNoCase:
            return Sign(rtl::AnsiCompareText(*cells_[a], *cells_[b]));
        case TKeyKind::Number:
            if (!allNumbers_ && !isNumber_[a] && !isNumber_[b])
                return 0;
            return CompareValues(values_[a], values_[b]);
        case TKeyKind::Value:
            return CompareValues(values_[a], values_[b]);
        case TKeyKind::None:
            return 0;
        }
        return 0;
    }

private:
    static double ParseBoolean(const QString& cell) { return rtl::SameText(cell, QStringLiteral("true")) ? 1 : 0; }

    static double ParseDate(const QString& cell, const rtl::TFormatSettings& settings)
    {
        rtl::TDateTime value = 0;
        if (cell.isEmpty() || !rtl::TryStrToDateTime(cell, value, settings))
            return 0;
        return value;
    }

    QStringView UpperText(qsizetype row) const
    {
        return QStringView(upperText_.data() + upperStart_[row], qsizetype(upperStart_[row + 1] - upperStart_[row]));
    }

    TKeyKind kind_;
    std::vector<const QString*> cells_;
    std::vector<char16_t> upperText_;
    std::vector<size_t> upperStart_;
    std::vector<double> values_;
    std::vector<char> isNumber_;
    bool allNumbers_ = false;
};

struct TSortKey {
    TColumnKeys keys;
    bool ascending;
};

// True when row a belongs after row b: the neighbour passes' swap rule.
bool GoesAfter(const std::vector<TSortKey>& items, qsizetype a, qsizetype b)
{
    for (const TSortKey& item : items) {
        const int c = item.keys.Compare(a, b);
        if (c != 0)
            return item.ascending ? c > 0 : c < 0;
    }
    return false;
}

// Stable merge sort of row indexes: short runs by insertion, then merges that take from
// the right run only when its row belongs before the left run's, so ties keep their order.
// Unlike std::sort it never reads outside the range when the comparison is not a strict
// weak order.
void MergeSortRows(std::vector<qsizetype>& order, const std::vector<TSortKey>& items)
{
    constexpr size_t run = 16;
    const size_t count = order.size();
    for (size_t start = 0; start < count; start += run) {
        const size_t end = std::min(start + run, count);
        for (size_t i = start + 1; i < end; ++i) {
            const qsizetype row = order[i];
            size_t j = i;
            while (j > start && GoesAfter(items, order[j - 1], row)) {
                order[j] = order[j - 1];
                --j;
            }
            order[j] = row;
        }
    }
    std::vector<qsizetype> buffer(count);
    std::vector<qsizetype>* from = &order;
    std::vector<qsizetype>* to = &buffer;
    for (size_t width = run; width < count; width *= 2) {
        for (size_t left = 0; left < count; left += 2 * width) {
            const size_t middle = std::min(left + width, count);
            const size_t right = std::min(left + 2 * width, count);
            qsizetype* out = to->data() + left;
            const qsizetype* l = from->data() + left;
            const qsizetype* lEnd = from->data() + middle;
            const qsizetype* r = lEnd;
            const qsizetype* rEnd = from->data() + right;
            if (l != lEnd && r != rEnd && !GoesAfter(items, *(lEnd - 1), *r)) {
                out = std::copy(l, rEnd, out);
                continue;
            }
            while (l != lEnd && r != rEnd)
                *out++ = GoesAfter(items, *l, *r) ? *r++ : *l++;
            out = std::copy(l, lEnd, out);
            std::copy(r, rEnd, out);
        }
        std::swap(from, to);
    }
    if (from != &order)
        order.swap(*from);
}

std::vector<const QString*> ColumnCells(const TStringMatrix& matrix, qint32 col)
{
    std::vector<const QString*> cells;
    cells.reserve(size_t(matrix.size()));
    for (qsizetype row = 0; row < matrix.size(); ++row)
        cells.push_back(&CellOf(matrix, row, col));
    return cells;
}

} // namespace

void SortStringMatrix(TStringMatrix& Matrix, const TSortStyles& Styles, const TxrGridSortItems& SortItems)
{
    if (Matrix.size() < 2 || SortItems.isEmpty())
        return;
    const rtl::TFormatSettings settings = rtl::FormatSettings();
    const TStringMatrix& rows = std::as_const(Matrix);
    std::vector<TSortKey> items;
    items.reserve(size_t(SortItems.size()));
    for (const TxrGridSortItem& item : SortItems) {
        const TSortStyle style = item.Col >= 0 && item.Col < Styles.size() ? Styles.at(item.Col) : ssAlphabetic;
        items.push_back(TSortKey{TColumnKeys(ColumnCells(rows, item.Col), style, settings),
                                 item.SortDirection == sdAscending});
    }
    std::vector<qsizetype> order(size_t(Matrix.size()));
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = qsizetype(i);
    MergeSortRows(order, items);
    items.clear();
    TStringMatrix sorted;
    sorted.reserve(Matrix.size());
    for (const qsizetype row : order)
        sorted.append(std::move(Matrix[row]));
    Matrix = std::move(sorted);
}

qint32 CompareMatrixCells(const TStringMatrix& Matrix, qint32 Col, qint32 Row1, qint32 Row2, TSortStyle Style)
{
    const std::vector<const QString*> cells{&CellOf(Matrix, Row1, Col), &CellOf(Matrix, Row2, Col)};
    return TColumnKeys(cells, Style, rtl::FormatSettings()).Compare(0, 1);
}
