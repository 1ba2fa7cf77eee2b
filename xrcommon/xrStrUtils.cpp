/*
 * Builds and takes apart short texts for names, option strings and display lines, keeping no state
 * between calls. Quoting, unquoting and the enclosure tests meet in two private helpers, one
 * mapping a style to its character and one testing that a text is closed exactly once. Unique
 * names come from probing a caller's list with numbered variants of one base. Option texts are cut
 * into items, edited and joined again, while wrapping consumes its text from the front and appends
 * lines to the caller's list.
 */
#include "xrcommon/xrStrUtils.h"

#include "platform/rtl/rtlFloat.h"
#include "platform/rtl/rtlStrUtils.h"
#include "platform/rtl/rtlStringList.h"

namespace {

// Gives a null character for qsNone, qsBrackets and unknown values; callers handle brackets
// beforehand and take null as "no quoting".
QChar quoteCharOf(TQuoteStyle style)
{
    switch (style) {
    case qsDoubleQuotes: return u'"';
    case qsSingleQuotes: return u'\'';
    case qsBackQuotes: return u'`';
    default: return QChar();
    }
}

// Text begins with Open and the first Close after that first character is the last
// character; the one-character text Open counts as enclosed.
bool isClosedBy(const QString& text, QChar open, QChar close)
{
    if (text.isEmpty() || text[0] != open)
        return false;
    // For "[a].[b]" the first closing bracket is at index 2 and the last character at 6, so the
    // text does not count as one enclosed name.
    return text.indexOf(close, 1) == (text.size() > 1 ? text.size() - 1 : -1);
}

bool isIdentifierChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' ||
           u == '$';
}

bool isBlankOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool hasLineBreak(const QString& text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

// Cuts trailing characters with codes up to 32, so line breaks and tabs go as well as blanks.
QString trimRightControls(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].unicode() <= ' ')
        --end;
    return text.left(end);
}

// Upper-cases character by character so that positions in the copy are positions in the original.
QString upperSameLength(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        c = c.toUpper();
    return out;
}

} // namespace

QString QuoteByStyle(const QString& Text, TQuoteStyle Style)
{
    // A text already closed in this style comes back unchanged, so quoting twice adds no second
    // pair.
    if (IsQuotedByStyle(Text, Style))
        return Text;
    if (Style == qsBrackets)
        return u'[' + Text + u']';
    const QChar q = quoteCharOf(Style);
    if (q.isNull())
        return Text;
    return q + Text + q;
}

bool IsQuotedByStyle(const QString& Text, TQuoteStyle Style)
{
    if (Style == qsBrackets)
        return IsBracketed(Text);
    const QChar q = quoteCharOf(Style);
    return !q.isNull() && isClosedBy(Text, q, q);
}

QString UnquoteByStyle(const QString& Text, TQuoteStyle Style)
{
    switch (Style) {
    case qsDoubleQuotes: return RemoveDoubleQuotes(Text);
    case qsSingleQuotes: return RemoveSingleQuotes(Text);
    case qsBackQuotes: return RemoveBackQuotes(Text);
    case qsBrackets: return RemoveEnclosingChars(Text, u'[', u']');
    default: return Text;
    }
}

QString RemoveDoubleQuotes(const QString& Text)
{
    return RemoveEnclosingChars(Text, u'"', u'"');
}

QString RemoveSingleQuotes(const QString& Text)
{
    return RemoveEnclosingChars(Text, u'\'', u'\'');
}

QString RemoveBackQuotes(const QString& Text)
{
    return RemoveEnclosingChars(Text, u'`', u'`');
}

// Removes one pair at most. The size test keeps a lone quote character from counting as both ends;
// without it, mid would get a negative length.
QString RemoveEnclosingChars(const QString& Text, QChar First, QChar Last)
{
    if (Text.size() >= 2 && Text.front() == First && Text.back() == Last)
        return Text.mid(1, Text.size() - 2);
    return Text;
}

QString QuoteWithChar(const QString& Text, QChar Ch)
{
    if (Text.isEmpty() || (Text.front() == Ch && Text.back() == Ch))
        return Text;
    if (Ch == u'\'')
        return rtl::QuotedStr(Text);
    return Ch + Text + Ch;
}

// Any BracketChar other than "[" selects parentheses.
QString EncloseInBrackets(const QString& Text, QChar BracketChar)
{
    if (BracketChar == u'[')
        return IsBracketed(Text) ? Text : u'[' + Text + u']';
    return IsParenthesized(Text) ? Text : u'(' + Text + u')';
}

bool IsBracketed(const QString& Text)
{
    return isClosedBy(Text, u'[', u']');
}

bool IsDoubleQuoted(const QString& Text)
{
    return isClosedBy(Text, u'"', u'"');
}

bool IsParenthesized(const QString& Text)
{
    return Text.size() >= 2 && Text.front() == u'(' && Text.back() == u')';
}

bool IsEnclosedBy(const QString& Text, QChar Ch)
{
    return Text.size() >= 2 && Text.front() == Ch && Text.back() == Ch;
}

bool HasNonIdentifierChar(const QString& Text)
{
    // Characters above 127 are let through, so accented names do not count as needing quotes; an
    // empty text gives false.
    for (QChar c : Text)
        if (c.unicode() <= 127 && !isIdentifierChar(c))
            return true;
    return false;
}

// An empty name becomes "t", and the base is shortened before the first lookup so that even the
// unnumbered candidate fits. With "orders" taken and MaxLength 6, the next candidate is "order1".
QString MakeUniqueName(const QString& Name, int MaxLength, const rtl::TStringList& List)
{
    QString base = Name.isEmpty() ? QStringLiteral("t") : Name;
    if (MaxLength > 0 && base.size() > MaxLength)
        base.truncate(MaxLength);
    QString candidate = base;
    // Each candidate is numbered from base, not from the previous candidate, so the names run
    // name1, name2 and not name12.
    for (qint64 counter = 1; List.IndexOf(candidate) >= 0; ++counter)
        candidate = NumberedName(base, counter, MaxLength);
    return candidate;
}

QString AddUniqueName(const QString& Name, int MaxLength, rtl::TStringList& List)
{
    const QString unique = MakeUniqueName(Name, MaxLength, List);
    List.Add(unique);
    return unique;
}

QString NumberedName(const QString& Base, qint64 Counter, int MaxLength)
{
    const QString digits = QString::number(Counter);
    // For Base "customer", Counter 12 and MaxLength 8, the 10 characters are too many, so 6 of
    // Base are kept: "custom12". When the digits are at least as long as Base, nothing is cut and
    // the result may exceed MaxLength; this keeps the names distinct.
    if (MaxLength > 0 && Base.size() + digits.size() > MaxLength && digits.size() < Base.size())
        return Base.left(MaxLength - digits.size()) + digits;
    return Base + digits;
}

QString FirstNonEmpty(const QString& A, const QString& B)
{
    return A.isEmpty() ? B : A;
}

// Width is a minimum: a longer text is returned whole, never cut.
QString PadLeft(const QString& Text, QChar Ch, int Width)
{
    const qsizetype count = Width - Text.size();
    return count > 0 ? QString(count, Ch) + Text : Text;
}

// Always gives at least four digits, so "A" becomes 0041.
QString CharToHex(QChar Ch)
{
    return QStringLiteral("%1").arg(Ch.unicode(), 4, 16, QChar(u'0')).toUpper();
}

QString BytesToHexLiteral(const QByteArray& Bytes)
{
    // No bytes give an empty text instead of a bare "0x". The digits are put in upper case before
    // the prefix is added, which keeps its "x" small: bytes 0A FF give 0x0AFF.
    if (Bytes.isEmpty())
        return QString();
    return QStringLiteral("0x") + QString::fromLatin1(Bytes.toHex().toUpper());
}

// Removes the first ampersand only, so "A&&B" becomes "A&B".
QString StripAmpersand(const QString& Text)
{
    QString out = Text;
    const qsizetype at = out.indexOf(u'&');
    if (at >= 0)
        out.remove(at, 1);
    return out;
}

// A word starts at the beginning or after an ASCII character that is no letter, digit, "_" or "$".
// All other letters are lowered: "ORDER_ID now" becomes "Order_id Now".
QString CapitalizeWords(const QString& Text)
{
    QString out = Text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        bool startsWord = i == 0;
        if (i > 0) {
            const QChar prev = Text[i - 1];
            startsWord = prev.unicode() <= 127 && !isIdentifierChar(prev);
            // "R&D": an ampersand inside a word is an accelerator mark, not a word break.
            if (startsWord && prev == u'&' && i >= 2 &&
                (isIdentifierChar(Text[i - 2]) || Text[i - 2].unicode() > 127))
                startsWord = false;
        }
        out[i] = startsWord ? Text[i].toUpper() : Text[i].toLower();
    }
    return out;
}

// Without Ch the whole text comes back; with one Ch, everything after it; with two or more, the
// part between the first two.
QString ExtractBetweenChars(const QString& Text, QChar Ch)
{
    const qsizetype first = Text.indexOf(Ch);
    if (first < 0)
        return Text;
    const qsizetype next = Text.indexOf(Ch, first + 1);
    return next < 0 ? Text.mid(first + 1) : Text.mid(first + 1, next - first - 1);
}

namespace {

// Non-overlapping occurrences, each search starting right after the previous one.
template <class Text>
int countNonOverlapping(const Text& text, const Text& sub)
{
    // An empty sub would be found again at the same position forever. Counting "aa" in "aaaa"
    // gives 2.
    if (sub.isEmpty())
        return 0;
    int count = 0;
    for (qsizetype at = text.indexOf(sub); at >= 0; at = text.indexOf(sub, at + sub.size()))
        ++count;
    return count;
}

} // namespace

int CountSubstr(const QString& Text, const QString& Sub)
{
    return countNonOverlapping(Text, Sub);
}

int CountSubstrA(const QByteArray& Text, const QByteArray& Sub)
{
    return countNonOverlapping(Text, Sub);
}

int CountOccurrences(const QString& Text, const QString& Sub)
{
    return CountSubstr(Text, Sub);
}

// Searches a copy but cuts the pieces from Text, so the parts not replaced keep their case. New
// goes straight to the output and is not searched again, so replacing "a" by "aa" ends.
QString ReplaceAllText(const QString& Text, const QString& Old, const QString& New, bool IgnoreCase)
{
    if (Old.isEmpty())
        return Text;
    const QString haystack = IgnoreCase ? upperSameLength(Text) : Text;
    const QString needle = IgnoreCase ? upperSameLength(Old) : Old;
    QString out;
    qsizetype from = 0;
    for (qsizetype at = haystack.indexOf(needle); at >= 0; at = haystack.indexOf(needle, from)) {
        out += QStringView(Text).mid(from, at - from);
        out += New;
        from = at + needle.size();
    }
    out += QStringView(Text).mid(from);
    return out;
}

QStringList SplitByDelimiter(const QString& Text, const QString& Delimiter)
{
    // QString::split with an empty separator would cut the text into single characters with empty
    // ends.
    if (Delimiter.isEmpty())
        return {Text};
    return Text.split(Delimiter, Qt::KeepEmptyParts, Qt::CaseSensitive);
}

namespace {

// Splits an option text at Separator like SplitByDelimiter, except that a value in
// quotes (right after "=" or at the start of an item) stays one item even when it
// holds the separator, so that a quoted password with blanks is masked whole.
QStringList splitOptionItems(const QString& text, QChar separator)
{
    QStringList items;
    QString item;
    QChar quote;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            item += c;
            // A backslash inside quotes takes the next character along, so an escaped quote does
            // not close the value.
            if (c == u'\\' && i + 1 < text.size())
                item += text[++i];
            else if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == separator) {
            items << item;
            item.clear();
            continue;
        }
        if ((c == u'\'' || c == u'"') && (item.isEmpty() || item.back() == u'='))
            quote = c;
        item += c;
    }
    // The last item is added even when empty, so the result has at least one item. A quote left
    // open runs to the end of the text.
    items << item;
    return items;
}

// The next item that is not empty (runs of separators), or -1.
qsizetype nextValueItem(const QStringList& items, qsizetype from)
{
    for (qsizetype i = from; i < items.size(); ++i)
        if (!items[i].isEmpty())
            return i;
    return -1;
}

} // namespace

// Replaces the value in each of three spellings: "key=value", "key= value" and "key = value". The
// last two arrive as several items, which are merged into one, so "pwd = x" with Value "***"
// becomes "pwd=***". A key with no value after it gets none. The items are joined by blanks
// whatever Separator was, and without CaseSensitive all of them come back in lower case.
QString SetOptionValue(const QString& OptionText, QChar Separator, bool CaseSensitive,
                       const QString& Key, const QString& Value)
{
    const QString key = CaseSensitive ? Key : rtl::LowerCase(Key);
    const QString keyEq = key + u'=';
    const QStringList items = splitOptionItems(OptionText, Separator);
    QStringList out;
    for (qsizetype i = 0; i < items.size(); ++i) {
        QString item = CaseSensitive ? items[i] : rtl::LowerCase(items[i]);
        if (item.startsWith(keyEq) && item.size() > keyEq.size()) {
            item = keyEq + Value;
        } else if (item == keyEq) {
            const qsizetype value = nextValueItem(items, i + 1);
            if (value >= 0) {
                item = keyEq + Value;
                // Moves on to the item that held the old value; the loop then steps past it, so
                // the value is not output again.
                i = value;
            }
        } else if (!key.isEmpty() && item.startsWith(key) && i + 1 < items.size() &&
                   items[i + 1] == QStringLiteral("=")) {
            item = keyEq;
            ++i;
            const qsizetype value = nextValueItem(items, i + 1);
            if (value >= 0) {
                item += Value;
                i = value;
            }
        }
        out << item;
    }
    return out.join(u' ');
}

namespace {

// Each pass removes at least one character from the front of text, which is what ends the loop. An
// empty text still yields one empty line.
void wrapWords(QString text, int maxLen, rtl::TStringList& lines)
{
    // A width below one would never shorten the text: wrap at single characters instead.
    maxLen = std::max(maxLen, 1);
    if (text.isEmpty() || (text.size() <= maxLen && !hasLineBreak(text))) {
        lines.Add(text);
        return;
    }
    while (!text.isEmpty()) {
        if (text.size() <= maxLen && !hasLineBreak(text)) {
            lines.Add(text);
            break;
        }
        // Positions below are 1-based, as the wrapping rules count them.
        qsizetype brk = text.indexOf(QStringLiteral("\r\n")) + 1;
        qsizetype width = brk > 0 ? 2 : 0;
        if (brk == 0) {
            brk = text.indexOf(u'\r') + 1;
            width = brk > 0 ? 1 : 0;
        }
        if (brk == 0) {
            brk = text.indexOf(u'\n') + 1;
            width = brk > 0 ? 1 : 0;
        }
        // A break at the very front stands for an empty line.
        if (brk == 1) {
            lines.Add(QString());
            text.remove(0, width);
            continue;
        }
        qsizetype cut = maxLen;
        // A break only decides the cut when it lies before the width limit; otherwise the line is
        // cut by width first and the break is met in a later pass.
        const bool atBreak = brk > 0 && brk < maxLen;
        if (atBreak) {
            cut = brk;
        } else {
            cut = std::min<qsizetype>(maxLen, text.size());
            const QChar at = text[cut - 1];
            const QChar after = cut < text.size() ? text[cut] : QChar();
            // A cut directly before a blank or a break splits no word and stays. A line feed after
            // a carriage return is excepted, since cutting there would split the pair. For "hello
            // world", width 5 keeps the cut, while width 7 moves it back to 6, just after the
            // blank.
            const bool keep = isBlankOrTab(after) || after == u'\r' || (after == u'\n' && at != u'\r');
            if (!keep)
                while (cut > 1 && !isBlankOrTab(text[cut - 1]))
                    --cut;
        }
        // No blank was found to cut at, so the word itself is split at the full width: "abcdefgh"
        // at 3 gives "abc", "def", "gh".
        if (cut == 1) {
            lines.Add(trimRightControls(text.left(maxLen)));
            text.remove(0, maxLen);
            continue;
        }
        lines.Add(trimRightControls(text.left(cut)));
        text.remove(0, cut);
        // The cut took only the carriage return of the pair; its line feed would otherwise count
        // as another, empty line.
        if (atBreak && width == 2)
            text.remove(0, 1);
        qsizetype lead = 0;
        while (lead < text.size() && isBlankOrTab(text[lead]))
            ++lead;
        text.remove(0, lead);
    }
}

} // namespace

// Trailing blanks and breaks go first in both modes. The flags TrimLeftFlag, TrimRightFlag and
// CutLeft matter only without WordWrap, where exactly one line is added.
void WrapText(const QString& Text, int MaxLen, bool WordWrap, bool TrimLeftFlag, bool TrimRightFlag,
              bool CutLeft, rtl::TStringList& Lines)
{
    QString text = trimRightControls(Text);
    if (WordWrap) {
        wrapWords(text, MaxLen, Lines);
        return;
    }
    if (!hasLineBreak(text)) {
        if (TrimLeftFlag)
            text = rtl::TrimLeft(text);
        if (TrimRightFlag)
            text = rtl::TrimRight(text);
    }
    const qsizetype keep = std::max(MaxLen, 0);
    // CutLeft drops the beginning: "abcdef" at 4 leaves "cdef", otherwise "abcd". A negative
    // MaxLen counts as 0 and leaves an empty line.
    if (text.size() > keep)
        text = CutLeft ? text.right(keep) : text.left(keep);
    Lines.Add(text);
}

bool IsNumeric(const QString& Text, bool AllowFloat)
{
    const QString t = rtl::Trim(Text);
    qint64 i = 0;
    if (rtl::TryStrToInt64(t, i))
        return true;
    if (!AllowFloat)
        return false;
    // Changes a copy of the default settings, so the decimal separator is "." here whatever the
    // defaults say.
    rtl::TFormatSettings dot = rtl::DefaultFormatSettings();
    dot.DecimalSeparator = u'.';
    dot.ThousandSeparator = u',';
    double d = 0;
    return rtl::TryStrToFloat(t, d, dot);
}
