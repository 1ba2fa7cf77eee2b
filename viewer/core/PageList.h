#pragma once
// The pages a print job sends: a page list such as "1,3-5" read against the report's
// page count.

#include <QList>
#include <QString>
#include <optional>
#include <utility>

struct TPrintedPages {
    int First = 1;
    int Last = 0;
    QList<int> Pages;  // the pages printed, in order; a new printer page goes between two
};

// Entries separated by ",", each a page or two pages joined by "-" ("5-" is page 5, "-5"
// page 5). Any other character, or a number too large to read, voids the list: every
// page is printed; so does an empty list or a report of one page. First and last narrow
// to the list's lowest and highest entries within the report.
TPrintedPages ParsePageList(const QString& PageList, int PageCount);
// False for a list ParsePageList voids whatever the page count: a character other than
// digits, "-" and ",", or a number too large to read. An empty list is readable.
bool IsReadablePageList(const QString& PageList);

// Which pages of a choice print, as a print dialog offers it: all, or only those whose
// page number is odd or even.
enum class TPageSet { All, Odd, Even };

// The page list of a choice in a print dialog: the ranges (first and last page each, in
// ascending order; none for every page) within a report of PageCount pages, narrowed to
// the page set. Empty for every page; none when the choice holds no page at all.
std::optional<QString> PageListOfChoice(const QList<std::pair<int, int>>& Ranges, TPageSet Set, int PageCount);
// The page list of a choice typed in a print dialog ("2,7", "1,4-5", "3,8-"), read as
// ParsePageList reads a list (a list it voids, or an empty one, is every page) within a
// report of PageCount pages and narrowed to the page set; as PageListOfChoice, none when
// it holds no page.
std::optional<QString> PageListOfTypedChoice(const QString& Typed, TPageSet Set, int PageCount);
