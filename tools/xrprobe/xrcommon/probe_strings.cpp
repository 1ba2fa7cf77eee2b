// String services and the version and small helpers. A list argument (MakeUniqueName)
// gives its items separated by "|"; WrapText prints its lines.

#include "platform/rtl/rtlStringList.h"
#include "tools/xrprobe/Probe.h"
#include "xrcommon/xrStrUtils.h"
#include "xrcommon/xrUtils.h"

namespace {

// Cuts an argument down to one UTF-16 unit for the functions that take a single character, so "[x"
// passes '['. An empty argument gives the null character U+0000, and a symbol outside the basic
// plane gives just its first surrogate.
QChar character(const probe::Args& args, int i)
{
    const QString t = args.text(i);
    return t.isEmpty() ? QChar() : t[0];
}

} // namespace

// The quoting style is a plain number handed on without a range check here, so the number in a
// case decides directly which style is tried.
XRPROBE(QuoteByStyle) { return QuoteByStyle(args.text(0), int(args.integer(1))); }
XRPROBE(IsQuotedByStyle) { return IsQuotedByStyle(args.text(0), int(args.integer(1))); }
XRPROBE(UnquoteByStyle) { return UnquoteByStyle(args.text(0), int(args.integer(1))); }
XRPROBE(RemoveDoubleQuotes) { return RemoveDoubleQuotes(args.text(0)); }
XRPROBE(RemoveSingleQuotes) { return RemoveSingleQuotes(args.text(0)); }
XRPROBE(RemoveBackQuotes) { return RemoveBackQuotes(args.text(0)); }
// The two characters are separate arguments, so unequal pairs such as "(" and ")" can be tried as
// well as equal ones.
XRPROBE(RemoveEnclosingChars) { return RemoveEnclosingChars(args.text(0), character(args, 1), character(args, 2)); }
XRPROBE(QuoteWithChar) { return QuoteWithChar(args.text(0), character(args, 1)); }
XRPROBE(EncloseInBrackets) { return EncloseInBrackets(args.text(0), character(args, 1)); }
XRPROBE(IsBracketed) { return IsBracketed(args.text(0)); }
XRPROBE(IsDoubleQuoted) { return IsDoubleQuoted(args.text(0)); }
XRPROBE(IsParenthesized) { return IsParenthesized(args.text(0)); }
XRPROBE(IsEnclosedBy) { return IsEnclosedBy(args.text(0), character(args, 1)); }
XRPROBE(HasNonIdentifierChar) { return HasNonIdentifierChar(args.text(0)); }

// Name, MaxLength, list items separated by "|"
XRPROBE(MakeUniqueName)
{
    rtl::TStringList list;
    // The list may be left out: the missing argument then reads as empty text and no item is
    // added.
    const QString items = args.textOr(2, QString());
    // Splitting an empty text yields one empty item, not none, so without this check the list
    // would hold an empty name. Blank parts of a filled list are kept: "a||b" adds "a", an empty
    // item and "b".
    if (!items.isEmpty())
        for (const QString& item : items.split(u'|'))
            list.Add(item);
    return MakeUniqueName(args.text(0), int(args.integer(1)), list);
}

XRPROBE(FirstNonEmpty) { return FirstNonEmpty(args.text(0), args.text(1)); }
XRPROBE(PadLeft) { return PadLeft(args.text(0), character(args, 1), int(args.integer(2))); }
XRPROBE(CharToHex) { return CharToHex(character(args, 0)); }
XRPROBE(BytesToHexLiteral) { return BytesToHexLiteral(args.bytes(0)); }
XRPROBE(StripAmpersand) { return StripAmpersand(args.text(0)); }
XRPROBE(CapitalizeWords) { return CapitalizeWords(args.text(0)); }
XRPROBE(ExtractBetweenChars) { return ExtractBetweenChars(args.text(0), character(args, 1)); }
XRPROBE(CountSubstr) { return qint64(CountSubstr(args.text(0), args.text(1))); }
// Reads both arguments as bytes where CountSubstr reads text, so the two probes take different
// argument forms.
XRPROBE(CountSubstrA) { return qint64(CountSubstrA(args.bytes(0), args.bytes(1))); }
XRPROBE(CountOccurrences) { return qint64(CountOccurrences(args.text(0), args.text(1))); }
XRPROBE(ReplaceAllText) { return ReplaceAllText(args.text(0), args.text(1), args.text(2), args.boolean(3)); }
XRPROBE(SplitByDelimiter) { return SplitByDelimiter(args.text(0), args.text(1)); }

// OptionText, Separator, CaseSensitive, Key, Value
XRPROBE(SetOptionValue)
{
    // The separator is the first character only: "; " passes ';' and drops the blank.
    return SetOptionValue(args.text(0), character(args, 1), args.boolean(2), args.text(3), args.text(4));
}

// Text, MaxLen, WordWrap, TrimLeft, TrimRight, CutLeft: one output line per added line.
XRPROBE(WrapText)
{
    rtl::TStringList lines;
    // The wrapped text comes back through the last parameter, which starts empty, so the output
    // holds nothing but what this call added.
    WrapText(args.text(0), int(args.integer(1)), args.boolean(2), args.boolean(3), args.boolean(4),
             args.boolean(5), lines);
    probe::Lines out;
    for (const QString& line : lines.ToQStringList())
        out.add(line);
    return out;
}

XRPROBE(ParseVersionString)
{
    // The parts start at zero because the call returns them by reference; a part it leaves
    // untouched prints as 0.
    qint32 major = 0, minor = 0, release = 0, build = 0;
    ParseVersionString(args.text(0), major, minor, release, build);
    return QStringList{QString::number(major), QString::number(minor), QString::number(release),
                       QString::number(build)};
}

XRPROBE(GetMajorVersion) { return qint64(GetMajorVersion(args.text(0))); }
XRPROBE(CompareVersions) { return qint64(CompareVersions(args.text(0), args.text(1))); }
XRPROBE(ScramblePassword) { return ScramblePassword(args.text(0)); }
XRPROBE(UnscramblePassword) { return UnscramblePassword(args.text(0)); }
XRPROBE(UnscramblePasswordA) { return UnscramblePasswordA(args.bytes(0)); }
XRPROBE(UnescapeEntities) { return UnescapeEntities(args.text(0)); }
XRPROBE(PixelsToInches) { return double(PixelsToInches(qint32(args.integer(0)))); }
// The cast wraps modulo 2^32, so -1 reaches the function as 4294967295 milliseconds.
XRPROBE(MillisecondsToTimeStr) { return MillisecondsToTimeStr(quint32(args.integer(0))); }
// No narrowing cast here, unlike the probes that take an int, so large values arrive whole.
XRPROBE(MaxInt64) { return MaxInt64(args.integer(0), args.integer(1)); }
XRPROBE(MinInt64) { return MinInt64(args.integer(0), args.integer(1)); }
