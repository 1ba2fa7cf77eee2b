/*
 * Checks that a sort order names the field ListItem, then sorts the lines ascending and, for a
 * descending order, reverses them in place. The lines stay untouched until both checks have
 * passed.
 */
#include "xrreport/model/xrTextDataList.h"

#include "platform/rtl/rtlStrUtils.h"
#include "platform/rtl/rtlStringList.h"

namespace {

// Only the first match counts: in "LISTITEM DESC" the word " DESC" is found at 8, and 8 + 5 is the
// length 13.
bool endsWithFirst(const QString& text, const QString& word)
{
    const qsizetype at = text.indexOf(word);
    return at >= 0 && at + word.size() == text.size();
}

} // namespace

bool SortDataList(rtl::TStringList& Lines, const QString& SortOrder)
{
    if (!SortOrder.contains(QLatin1String("ListItem"), Qt::CaseInsensitive))
        return false;
    const QString upper = rtl::UpperCase(SortOrder);
    const bool descending =
        endsWithFirst(upper, QStringLiteral(" DESC")) || endsWithFirst(upper, QStringLiteral(" DESCENDING"));
    const qsizetype blank = SortOrder.indexOf(u' ');
    const QString field = blank < 0 ? SortOrder : rtl::Trim(SortOrder.left(blank));
    if (!rtl::SameText(field, QStringLiteral("ListItem")))
        return false;
    Lines.SetCaseSensitive(false);
    Lines.Sort();
    if (descending) {
        for (int i = 0, j = Lines.Count() - 1; i < j; ++i, --j)
            Lines.Exchange(i, j);
    }
    return true;
}
