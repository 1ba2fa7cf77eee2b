/*
 * Keeps an ordered list of strings, each paired with a bare object pointer that the list stores
 * and hands back but does not free. While sorted_ is set, adding goes through insertSorted and
 * Find, and Put, the inserts and Move throw, because lookups then use a binary search that depends
 * on the order. Name and value pairs are stored as plain item text and split at the first
 * separator on each read. Delimited text, line text and files all come in by clearing the list and
 * calling Add, so sorting and duplicates rules apply to them too. Edits of the items finish with
 * the virtual Changed, once the new state is in place.
 */
#include "platform/rtl/rtlStringList.h"

#include "platform/rtl/rtlEncoding.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/output/OutputFile.h"
#include "platform/rtl/rtlStrUtils.h"
#include "platform/rtl/rtlStreams.h"

#include <algorithm>

namespace rtl {

namespace {

// A message without "%d" passes through unchanged, so callers with no index to report leave it at
// 0.
[[noreturn]] void raiseListError(const char* message, int index = 0)
{
    throw EStringListError(QString::fromLatin1(message).replace(QLatin1String("%d"),
                                                                QString::number(index)));
}

// A blank between delimited items; unlike trimming, NUL is not one.
bool isItemBlank(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= u' ';
}

} // namespace

// Equality here is that of the locale comparison, so the search methods and the duplicates rule
// may treat texts as equal that Equals tells apart.
int TStringList::compareStrings(const QString& a, const QString& b) const
{
    return caseSensitive_ ? AnsiCompareStr(a, b) : AnsiCompareText(a, b);
}

void TStringList::checkIndex(int index) const
{
    if (index < 0 || index >= Count())
        raiseListError(msg::ListIndexError, index);
}

QString TStringList::Get(int index) const
{
    checkIndex(index);
    return items_[index].text;
}

void TStringList::Put(int index, const QString& s)
{
    if (sorted_)
        raiseListError(msg::SortedListError);
    checkIndex(index);
    items_[index].text = s;
    Changed();
}

void* TStringList::GetObject(int index) const
{
    checkIndex(index);
    return items_[index].object;
}

// Allowed on a sorted list, unlike Put, because the order depends on the text alone.
void TStringList::PutObject(int index, void* object)
{
    checkIndex(index);
    items_[index].object = object;
    Changed();
}

int TStringList::Add(const QString& s)
{
    return AddObject(s, nullptr);
}

int TStringList::AddObject(const QString& s, void* object)
{
    // The duplicates rule applies only on this path; an unsorted list takes repeated text whatever
    // duplicates_ says.
    if (sorted_)
        return insertSorted(s, object);
    items_.append(Item{s, object});
    Changed();
    return Count() - 1;
}

// With dupIgnore a match returns the index of the item already there: the new object is dropped
// and Changed does not run. With dupAccept the new item goes in front of its equals, since Find
// gives the position of the first one.
int TStringList::insertSorted(const QString& s, void* object)
{
    int index = 0;
    if (Find(s, index)) {
        if (duplicates_ == TDuplicates::dupIgnore)
            return index;
        if (duplicates_ == TDuplicates::dupError)
            raiseListError(msg::DuplicateString);
    }
    items_.insert(index, Item{s, object});
    Changed();
    return index;
}

void TStringList::AddStrings(const TStringList& other)
{
    const QVector<Item> copy = other.items_;  // other may be this list
    for (const Item& item : copy)
        AddObject(item.text, item.object);
}

void TStringList::Insert(int index, const QString& s)
{
    InsertObject(index, s, nullptr);
}

void TStringList::InsertObject(int index, const QString& s, void* object)
{
    if (sorted_)
        raiseListError(msg::SortedListError);
    // An index equal to Count() is valid here and appends.
    if (index < 0 || index > Count())
        raiseListError(msg::ListIndexError, index);
    items_.insert(index, Item{s, object});
    Changed();
}

void TStringList::Delete(int index)
{
    checkIndex(index);
    items_.remove(index);
    Changed();
}

void TStringList::Clear()
{
    if (items_.isEmpty())
        return;
    items_.clear();
    Changed();
}

void TStringList::Exchange(int a, int b)
{
    checkIndex(a);
    checkIndex(b);
    std::swap(items_[a], items_[b]);
    Changed();
}

void TStringList::Move(int from, int to)
{
    if (from == to)
        return;
    // Checked before anything moves: the platform deletes first and would lose the
    // item when the insert then fails on a sorted list or a bad index.
    if (sorted_)
        raiseListError(msg::SortedListError);
    checkIndex(from);
    checkIndex(to);
    // The target is the item's index after the move: moving 0 to 2 in a, b, c gives b, c, a.
    items_.move(from, to);
    Changed();
}

int TStringList::IndexOf(const QString& s) const
{
    if (sorted_) {
        int index = 0;
        return Find(s, index) ? index : -1;
    }
    for (int i = 0; i < Count(); ++i)
        if (compareStrings(items_[i].text, s) == 0)
            return i;
    return -1;
}

int TStringList::IndexOfName(const QString& name) const
{
    // Scans even a sorted list, since that is ordered by whole text and not by the name part.
    // Items without a separator have no name and are passed over; "=x" has an empty one.
    for (int i = 0; i < Count(); ++i) {
        const QString& s = items_[i].text;
        const qsizetype separator = s.indexOf(nameValueSeparator_);
        if (separator >= 0 && compareStrings(s.left(separator), name) == 0)
            return i;
    }
    return -1;
}

int TStringList::IndexOfObject(void* object) const
{
    for (int i = 0; i < Count(); ++i)
        if (items_[i].object == object)
            return i;
    return -1;
}

// Binary search; with duplicates accepted the first equal item is found.
bool TStringList::Find(const QString& s, int& index) const
{
    bool found = false;
    int low = 0;
    int high = Count() - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const int c = compareStrings(items_[middle].text, s);
        if (c < 0) {
            low = middle + 1;
        } else {
            // A match also moves high down, so with dupAccept the search goes on to the left for
            // an earlier equal. In a, b, b, c a search for b hits index 1, then sees a at 0 and
            // ends with low at 1. For the other rules low = middle ends the loop at once with the
            // match as index. With no match low is the place to insert at, which is Count() when
            // every item is smaller.
            high = middle - 1;
            if (c == 0) {
                found = true;
                if (duplicates_ != TDuplicates::dupAccept)
                    low = middle;
            }
        }
    }
    index = low;
    return found;
}

void TStringList::Sort()
{
    // Stable, so items the collation finds equal keep their order from run to run.
    std::stable_sort(items_.begin(), items_.end(), [this](const Item& a, const Item& b) {
        return compareStrings(a.text, b.text) < 0;
    });
    Changed();
}

void TStringList::Assign(const TStringList& other)
{
    if (&other == this)
        return;
    // The items are copied as they stand, together with the sorted flag and the compare rule their
    // order rests on, so no new sort is needed. Changed runs once, after all settings agree.
    items_ = other.items_;
    sorted_ = other.sorted_;
    caseSensitive_ = other.caseSensitive_;
    duplicates_ = other.duplicates_;
    nameValueSeparator_ = other.nameValueSeparator_;
    delimiter_ = other.delimiter_;
    quoteChar_ = other.quoteChar_;
    strictDelimiter_ = other.strictDelimiter_;
    lineBreak_ = other.lineBreak_;
    Changed();
}

// Compares the exact text, ignoring caseSensitive_, and leaves objects and settings out.
bool TStringList::Equals(const TStringList& other) const
{
    if (Count() != other.Count())
        return false;
    for (int i = 0; i < Count(); ++i)
        if (items_[i].text != other.items_[i].text)
            return false;
    return true;
}

void TStringList::SetSorted(bool value)
{
    if (sorted_ == value)
        return;
    // Sorting comes before the flag is set, because IndexOf and Add trust the order as soon as
    // sorted_ is true. Equal items already in the list stay, whatever the duplicates rule.
    // Clearing the flag keeps the present order.
    if (value)
        Sort();
    sorted_ = value;
}

void TStringList::SetCaseSensitive(bool value)
{
    if (caseSensitive_ == value)
        return;
    caseSensitive_ = value;
    // An order made under the old case rule may not suit the new one, and the binary search in
    // Find would then miss items.
    if (sorted_)
        Sort();
}

QString TStringList::Names(int index) const
{
    const QString s = Get(index);
    const qsizetype separator = s.indexOf(nameValueSeparator_);
    return separator >= 0 ? s.left(separator) : QString();
}

// A missing name and a name with nothing after its separator both give an empty string;
// IndexOfName tells them apart.
QString TStringList::Values(const QString& name) const
{
    const int index = IndexOfName(name);
    return index >= 0 ? ValueFromIndex(index) : QString();
}

void TStringList::SetValues(const QString& name, const QString& value)
{
    setNameValue(IndexOfName(name), name, value);
}

// An empty value deletes the item; a missing item (index -1) is added.
void TStringList::setNameValue(int index, const QString& name, const QString& value)
{
    if (value.isEmpty()) {
        if (index >= 0)
            Delete(index);
        return;
    }
    // The platform adds an empty item first and then fails on a sorted list, leaving
    // the empty item behind; fail before changing anything.
    if (sorted_)
        raiseListError(msg::SortedListError);
    // The list is unsorted at this point, so Add appends and returns the last index, which Put
    // then fills. Changed therefore runs twice for a new item.
    if (index < 0)
        index = Add(QString());
    Put(index, name + nameValueSeparator_ + value);
}

QString TStringList::ValueFromIndex(int index) const
{
    // A negative index gives an empty value, while one past the end throws from Get.
    if (index < 0)
        return {};
    const QString s = Get(index);
    const qsizetype separator = s.indexOf(nameValueSeparator_);
    // Only the first separator splits, so "a=b=c" has the value "b=c".
    return separator >= 0 ? s.mid(separator + 1) : QString();
}

void TStringList::SetValueFromIndex(int index, const QString& value)
{
    // A negative index with a value adds an item with an empty name, such as "=x"; with an empty
    // value it does nothing.
    setNameValue(index, index >= 0 ? Names(index) : QString(), value);
}

// CommaText is DelimitedText with "," and '"'; StrictDelimiter applies to both, as on
// the platform.
QString TStringList::CommaText() const
{
    return delimitedText(u',', u'"');
}

void TStringList::SetCommaText(const QString& text)
{
    setDelimitedText(text, u',', u'"');
}

QString TStringList::DelimitedText() const
{
    return delimitedText(delimiter_, quoteChar_);
}

void TStringList::SetDelimitedText(const QString& text)
{
    setDelimitedText(text, delimiter_, quoteChar_);
}

// An item is quoted when it holds the quote or the delimiter, or (not strict) a blank
// or control character; a list of one empty item is a pair of quotes.
QString TStringList::delimitedText(QChar delimiter, QChar quoteChar) const
{
    // Without the quotes this list would give an empty string, which reads back as no items at
    // all.
    if (Count() == 1 && items_[0].text.isEmpty())
        return QString(2, quoteChar);
    QString result;
    for (int i = 0; i < Count(); ++i) {
        const QString& s = items_[i].text;
        // With a comma and double quotes, the items "a b" and "c" become "a b",c when not strict,
        // and a b,c when strict, where a blank does not end an item.
        const bool quote = std::any_of(s.begin(), s.end(), [&](QChar c) {
            return c == quoteChar || c == delimiter || (!strictDelimiter_ && isItemBlank(c));
        });
        if (i > 0)
            result += delimiter;
        result += quote ? AnsiQuotedStr(s, quoteChar) : s;
    }
    return result;
}

// Not strict, blanks around items are skipped and also end an unquoted item; a
// delimiter at the very end adds an empty item.
void TStringList::setDelimitedText(const QString& text, QChar delimiter, QChar quoteChar)
{
    Clear();
    const qsizetype n = text.size();
    qsizetype p = 0;
    auto skipBlanks = [&] {
        if (!strictDelimiter_)
            while (p < n && isItemBlank(text[p]))
                ++p;
    };
    skipBlanks();
    // Not strict, the text a b,"c d", gives four items: a, b, c d and an empty one for the comma
    // at the end. Two delimiters in a row give an empty item between them, while a run of blanks
    // counts as one break.
    while (p < n) {
        QString item;
        if (text[p] == quoteChar) {
            // The loop relies on this call to move p past the quoted part.
            item = AnsiExtractQuotedStr(text, p, quoteChar);
        } else {
            const qsizetype start = p;
            while (p < n && text[p] != delimiter && (strictDelimiter_ || !isItemBlank(text[p])))
                ++p;
            item = text.mid(start, p - start);
        }
        Add(item);
        skipBlanks();
        if (p < n && text[p] == delimiter) {
            if (p + 1 == n)
                Add(QString());
            ++p;
            skipBlanks();
        }
    }
}

QString TStringList::Text() const
{
    QString result;
    for (const Item& item : items_)
        result += item.text + lineBreak_;
    return result;
}

void TStringList::SetText(const QString& text)
{
    Clear();
    const qsizetype n = text.size();
    qsizetype p = 0;
    while (p < n) {
        const qsizetype start = p;
        while (p < n && text[p] != u'\r' && text[p] != u'\n')
            ++p;
        Add(text.mid(start, p - start));
        // CR followed by LF is taken as one break, so "a", CR LF, "b" gives two items. A break at
        // the very end adds no empty item, which matches Text, where each item is followed by a
        // break.
        if (p < n && text[p] == u'\r')
            ++p;
        if (p < n && text[p] == u'\n')
            ++p;
    }
}

void TStringList::LoadFromFile(const QString& fileName)
{
    TFileStream file(fileName, TFileMode::fmOpenRead);
    // The file is read and decoded before SetText clears the list, so a failure in either leaves
    // the old items in place.
    SetText(DecodeText(file.ReadBytes(file.Size())));
}

void TStringList::SaveToFile(const QString& fileName, bool utf8WithBom) const
{
    const QString text = Text();
    // Text the ANSI code page cannot hold goes out as UTF-8 rather than as "?"; so does
    // ANSI that would read back as different UTF-8 text.
    const QByteArray ansi = AnsiFromString(text);
    // Under code page 1252, for example, "Ã©" becomes the bytes C3 A9, which are also valid UTF-8
    // for "é" and would load as that; such text is written as UTF-8. Pure ASCII is exempt because
    // its bytes are the same in both.
    const bool ansiKeepsText =
        StringFromAnsi(ansi) == text && (IsAscii(text) || !IsValidUtf8(ansi));
    // utf8WithBom matters only when UTF-8 is chosen. The bytes are complete before the output file
    // is opened, so a failure while encoding does not reach it.
    const QByteArray bytes = ansiKeepsText ? ansi : Encode(text, TTextEncoding::Utf8, utf8WithBom);
    TOutputFile file(fileName);
    file.WriteBytes(bytes);
    file.Commit();
}

QStringList TStringList::ToQStringList() const
{
    QStringList list;
    list.reserve(items_.size());
    for (const Item& item : items_)
        list << item.text;
    return list;
}

TStringList TStringList::FromQStringList(const QStringList& list)
{
    TStringList result;
    // Fills items_ directly: the new list is unsorted, so the order and any repeats of the source
    // are kept.
    for (const QString& s : list)
        result.items_.append(Item{s, nullptr});
    return result;
}

} // namespace rtl
