/*
 * Turns page list text into the pages a job prints, and a choice of ranges and page set back into
 * such text. One scanner, readEntries, does the reading: ParsePageList takes its pages and bounds,
 * IsReadablePageList only its verdict. PageListOfTypedChoice joins both directions: it reads the
 * typed text into pages, folds them into ranges and hands these to PageListOfChoice. Nothing is
 * kept between calls.
 */
#include "viewer/core/PageList.h"

#include <QSet>
#include <QStringList>
#include <algorithm>

namespace {

// Reads the list into Entries and the bounds Lo and Hi; false when the list is void.
bool readEntries(QString List, int PageCount, QSet<int>& Entries, int& Lo, int& Hi)
{
    // An entry is stored only when its comma is met, so the last one needs a comma too. An empty
    // list becomes "," and reads as no entry.
    if (!List.endsWith(QLatin1Char(',')))
        List += QLatin1Char(',');
    QString Current;
    QString Start;
    for (const QChar C : List) {
        if (C >= QLatin1Char('0') && C <= QLatin1Char('9')) {
            Current += C;
        } else if (C == QLatin1Char('-')) {
            Start = Current;
            Current.clear();
        } else if (C == QLatin1Char(',')) {
            // "5-" has left its number in Start, so it is taken back as the page; for "-5" Start
            // is empty and S takes the value of E.
            if (Current.isEmpty() && !Start.isEmpty())
                Current = Start;
            bool OkS = true;
            bool OkE = true;
            const int E = Current.isEmpty() ? 0 : Current.toInt(&OkE);
            const int S = Start.isEmpty() ? E : Start.toInt(&OkS);
            if (!OkS || !OkE)
                return false;
            if (!Current.isEmpty()) {
                // Pages beyond the report never print: a range is only walked within
                // it, so that "1-2000000000" costs nothing.
                for (int P = std::max(S, 1); P <= std::min(E, PageCount); ++P)
                    Entries.insert(P);
                Lo = std::min(Lo, S);
                Hi = std::max(Hi, E);
            }
            Current.clear();
            Start.clear();
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

TPrintedPages ParsePageList(const QString& PageList, int PageCount)
{
    TPrintedPages Result;
    Result.Last = PageCount;
    QSet<int> Entries;
    int Lo = PageCount;
    int Hi = 1;
    // A list that turns out void may already have filled Entries and moved the bounds, so these
    // count only when Listed is true.
    const bool Listed = !PageList.isEmpty() && PageCount > 1 && readEntries(PageList, PageCount, Entries, Lo, Hi);
    if (Listed) {
        Result.First = std::max(Lo, 1);
        Result.Last = std::min(Hi, PageCount);
    }
    for (int P = Result.First; P <= Result.Last; ++P)
        if (!Listed || Entries.contains(P))
            Result.Pages << P;
    return Result;
}

bool IsReadablePageList(const QString& PageList)
{
    QSet<int> Entries;
    int Lo = 0;
    int Hi = 0;
    // With a page count of 0 no range is walked; only the verdict on the characters and numbers is
    // wanted.
    return readEntries(PageList, 0, Entries, Lo, Hi);
}

std::optional<QString> PageListOfChoice(const QList<std::pair<int, int>>& Ranges, TPageSet Set, int PageCount)
{
    const QList<std::pair<int, int>> Spans = Ranges.isEmpty() ? QList<std::pair<int, int>>{{1, PageCount}} : Ranges;
    QStringList Entries;
    for (const auto& [From, To] : Spans) {
        const int First = std::max(From, 1);
        const int Last = std::min(To, PageCount);
        if (Set == TPageSet::All) {
            if (First < Last)
                Entries << QStringLiteral("%1-%2").arg(First).arg(Last);
            else if (First == Last)
                Entries << QString::number(First);
            continue;
        }
        for (int P = First; P <= Last; ++P)
            if ((P % 2 == 1) == (Set == TPageSet::Odd))
                Entries << QString::number(P);
    }
    // None has to stay distinct from the empty text below, which stands for every page.
    if (Entries.isEmpty())
        return std::nullopt;
    if (Ranges.isEmpty() && Set == TPageSet::All)
        return QString();
    return Entries.join(QLatin1Char(','));
}

std::optional<QString> PageListOfTypedChoice(const QString& Typed, TPageSet Set, int PageCount)
{
    QList<std::pair<int, int>> Ranges;
    if (!Typed.isEmpty() && IsReadablePageList(Typed)) {
        for (const int P : ParsePageList(Typed, PageCount).Pages) {
            // A page that follows the last range directly extends it: pages 1, 4, 5 give {1, 1}
            // and {4, 5}.
            if (!Ranges.isEmpty() && Ranges.last().second == P - 1)
                Ranges.last().second = P;
            else
                Ranges.append({P, P});
        }
        // A readable list without a page in the report, such as "9" for 5 pages, ends here,
        // because PageListOfChoice takes empty Ranges as every page.
        if (Ranges.isEmpty())
            return std::nullopt;
    }
    return PageListOfChoice(Ranges, Set, PageCount);
}
