// Probes of the multi-column sort. Styles are given by their names ("ssNumeric").
//
// CompareMatrixCells: cell a, cell b, style; prints -1, 0 or 1.
// SortStringMatrix: the rows separated by "|" with their cells separated by ";", the
// style of each column by name separated by ",", the sort items separated by "," as a
// 0-based column with an optional direction word ("2 desc,6"; "desc" or "descending"
// sorts descending, "none" gives no direction, anything else ascending). Prints one line
// per sorted row, its cells separated by TAB.

#include "tools/xrprobe/Probe.h"

#include "platform/rtl/rtlExceptions.h"
#include "xrreport/model/xrMultiColumnSort.h"

#include <array>

namespace {

constexpr std::array<const char*, 15> StyleNames{
    "ssAlphabetic", "ssNumeric", "ssDate", "ssAlphaNoCase", "ssAlphaCase", "ssShortDateEU", "ssShortDateUS",
    "ssCustom", "ssFinancial", "ssAnsiAlphaCase", "ssAnsiAlphaNoCase", "ssRaw", "ssHTML", "ssImages", "ssBoolean"};

TSortStyle styleNamed(const QString& name)
{
    for (size_t i = 0; i < StyleNames.size(); ++i)
        if (name.trimmed().compare(QLatin1String(StyleNames[i]), Qt::CaseInsensitive) == 0)
            return TSortStyle(i);
    throw rtl::Exception(QStringLiteral("Unknown sort style: ") + name);
}

TxrGridSortItems sortItemsOf(const QString& text)
{
    TxrGridSortItems items;
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        const QStringList words = part.trimmed().split(u' ', Qt::SkipEmptyParts);
        bool ok = false;
        const qint32 col = words.isEmpty() ? 0 : words.first().toInt(&ok);
        if (!ok)
            throw rtl::Exception(QStringLiteral("Invalid sort item: ") + part);
        const QString word = words.size() > 1 ? words.at(1).toLower() : QString();
        const TSortDirection direction = word.startsWith(QLatin1String("desc")) ? sdDescending
                                         : word == QLatin1String("none")        ? sdNone
                                                                                 : sdAscending;
        items.append(TxrGridSortItem::Create(col, direction));
    }
    return items;
}

} // namespace

XRPROBE(CompareMatrixCells)
{
    const TStringMatrix matrix{{args.text(0)}, {args.text(1)}};
    return qint64(CompareMatrixCells(matrix, 0, 0, 1, styleNamed(args.text(2))));
}

XRPROBE(SortStringMatrix)
{
    TStringMatrix matrix;
    for (const QString& row : args.text(0).split(u'|', Qt::SkipEmptyParts))
        matrix.append(row.split(u';'));
    TSortStyles styles;
    for (const QString& name : args.textOr(1, QString()).split(u',', Qt::SkipEmptyParts))
        styles.append(styleNamed(name));
    SortStringMatrix(matrix, styles, sortItemsOf(args.textOr(2, QString())));
    probe::Lines lines;
    for (const TStringArray& row : matrix)
        lines.add(row);
    return lines;
}
