/*
 * Exercises TStringList through its public calls: index checks, sorting and duplicates, name
 * lookup, delimited text, line text and files. Many tests walk a table of cases, apply each row to
 * a list and compare the result as a QStringList, so both contents and order count. One test
 * checks parsing and writing against Free Pascal's own output, and the last goes through the
 * probe's tab-separated text form.
 */
#include "StringsTestSupport.h"

#include "platform/rtl/rtlEncoding.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStringList.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rtl;
using tlytest::messageOf;
using tlytest::S;

namespace {

TStringList listOf(const QStringList& items)
{
    return TStringList::FromQStringList(items);
}

} // namespace

TEST(StringList, IndexErrorsAndSortedListRules)
{
    TStringList list = listOf({"b", "a"});
    struct Case {
        std::function<void()> action;
        const char* message;
    };
    // The lambdas share one list by reference, so the check after the loop also shows that a
    // refused call changed nothing. With two items, Insert fails at 3 but not at 2. For Exchange
    // and Move the message names the second index, the one out of range.
    const Case cases[] = {
        {[&] { list.Get(2); }, "List index out of bounds (2)"},
        {[&] { list.Get(-1); }, "List index out of bounds (-1)"},
        {[&] { list.Delete(5); }, "List index out of bounds (5)"},
        {[&] { list.Insert(3, S("x")); }, "List index out of bounds (3)"},
        {[&] { list.Exchange(0, 2); }, "List index out of bounds (2)"},
        {[&] { list.PutObject(9, nullptr); }, "List index out of bounds (9)"},
        {[&] { list.Move(0, 2); }, "List index out of bounds (2)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(messageOf<EStringListError>(c.action), S(c.message));
    EXPECT_EQ(list.ToQStringList(), QStringList({"b", "a"}));

    list.Insert(2, S("c"));  // inserting at Count appends
    // Turning sorting on reorders the items already held, not just later additions.
    list.SetSorted(true);
    EXPECT_EQ(list.ToQStringList(), QStringList({"a", "b", "c"}));
    const char* sortedError = "Operation not allowed on sorted list";
    EXPECT_EQ(messageOf<EStringListError>([&] { list.Insert(0, S("x")); }), S(sortedError));
    EXPECT_EQ(messageOf<EStringListError>([&] { list.Put(0, S("x")); }), S(sortedError));
    EXPECT_EQ(messageOf<EStringListError>([&] { list.Move(0, 2); }), S(sortedError));
    // No item is named "n", so this would have to add one, which a sorted list refuses in this
    // way.
    EXPECT_EQ(messageOf<EStringListError>([&] { list.SetValues(S("n"), S("v")); }), S(sortedError));
    // Nothing moved, nothing added on the way to those errors.
    EXPECT_EQ(list.ToQStringList(), QStringList({"a", "b", "c"}));
}

TEST(StringList, SortedDuplicatesAndCase)
{
    struct Case {
        TDuplicates duplicates;
        bool caseSensitive;
        int addedAt;                // index Add("B") returns
        QStringList after;
        // Null means Add must succeed and addedAt is checked; otherwise Add must throw this
        // message and addedAt is not read.
        const char* error;
    };
    // Every row starts from the sorted list a, b, c. Ignoring case, "B" equals "b" at 1: dupIgnore
    // returns that index and keeps "b", dupAccept inserts in front of it, dupError throws. With
    // case counted, "B" is a different item that sorts after "b", so it lands at 2 and dupError
    // has nothing to object to.
    const Case cases[] = {
        {TDuplicates::dupIgnore, false, 1, {"a", "b", "c"}, nullptr},
        {TDuplicates::dupAccept, false, 1, {"a", "B", "b", "c"}, nullptr},
        {TDuplicates::dupError, false, 0, {"a", "b", "c"}, "String list does not allow duplicates"},
        {TDuplicates::dupError, true, 2, {"a", "b", "B", "c"}, nullptr},
    };
    for (const Case& c : cases) {
        TStringList list = listOf({"c", "a", "b"});
        // Duplicates and case rules are set before sorting, so both the sort and the later Add run
        // under the row's settings.
        list.SetDuplicates(c.duplicates);
        list.SetCaseSensitive(c.caseSensitive);
        list.SetSorted(true);
        if (c.error) {
            EXPECT_EQ(messageOf<EStringListError>([&] { list.Add(S("B")); }), S(c.error));
        } else {
            EXPECT_EQ(list.Add(S("B")), c.addedAt);
        }
        EXPECT_EQ(list.ToQStringList(), c.after);
        // A search ignoring case returns 1 whether that slot holds "b" or the accepted "B"; only
        // the case-sensitive row has "B" at 2.
        EXPECT_EQ(list.IndexOf(S("B")), c.caseSensitive ? 2 : 1);
        EXPECT_EQ(list.IndexOf(S("zz")), -1);
    }
}

TEST(StringList, IndexOfFollowsCaseSensitive)
{
    // The first and last items differ only in case, so a search ignoring case must return the
    // earlier one and an exact search must reach the later one.
    TStringList list = listOf({"Alpha", "beta", "alpha"});
    EXPECT_EQ(list.IndexOf(S("ALPHA")), 0);
    EXPECT_EQ(list.IndexOf(S("BETA")), 1);
    list.SetCaseSensitive(true);
    EXPECT_EQ(list.IndexOf(S("ALPHA")), -1);
    EXPECT_EQ(list.IndexOf(S("alpha")), 2);
    int object = 0;
    list.PutObject(1, &object);
    EXPECT_EQ(list.IndexOfObject(&object), 1);
    EXPECT_EQ(list.GetObject(1), &object);
}

TEST(StringList, SortUsesCollation)
{
    // By code unit "B" < "_" < "a" < "ä"; collation puts punctuation and digits first
    // and keeps letters together, lower case before upper.
    TStringList list = listOf({"b", "B", "ä", "a", "_", "1", "A"});
    list.SetCaseSensitive(true);
    list.Sort();
    EXPECT_EQ(list.ToQStringList(), QStringList({"_", "1", "a", "A", "ä", "b", "B"}));
    // "A" comes before "a" in the result only because it did so in the input. "ä" is not equal to
    // "a" even here: if it were, it would have stayed ahead of the final "a".
    TStringList insensitive = listOf({"B", "b", "A", "ä", "a"});
    insensitive.Sort();  // items equal but for case keep their order
    EXPECT_EQ(insensitive.ToQStringList(), QStringList({"A", "a", "ä", "B", "b"}));
}

TEST(StringList, NamesAndValues)
{
    TStringList list = listOf({"a=1", "B=2", "c", "=e", "d=x=y"});
    struct Case {
        const char* name;
        const char* value;
        int index;
    };
    // Names match without regard to case, and only the first separator splits, so "d" yields
    // "x=y". An item without a separator has no name: "c" is not found, and the empty name finds
    // "=e" at 3 rather than "c" at 2.
    const Case cases[] = {{"b", "2", 1}, {"A", "1", 0}, {"c", "", -1}, {"", "e", 3}, {"d", "x=y", 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(list.Values(S(c.name)), S(c.value)) << c.name;
        EXPECT_EQ(list.IndexOfName(S(c.name)), c.index) << c.name;
    }
    EXPECT_EQ(list.Names(2), S(""));
    EXPECT_EQ(list.Names(4), S("d"));
    EXPECT_EQ(list.ValueFromIndex(2), S(""));
    // A bad index gives an empty string here, whereas Get(-1) throws.
    EXPECT_EQ(list.ValueFromIndex(-1), S(""));

    list.SetValues(S("C"), S("3"));   // no "c=" item yet: added at the end
    list.SetValues(S("a"), S("9"));   // replaced in place, with the name as given
    list.SetValues(S("b"), S(""));    // an empty value deletes
    list.SetValues(S("zz"), S(""));   // nothing to delete
    // Deleting "B=2" moved "=e" from index 3 to 2, so this is the item that becomes "=q", keeping
    // its empty name.
    list.SetValueFromIndex(2, S("q"));
    EXPECT_EQ(list.ToQStringList(), QStringList({"a=9", "c", "=q", "d=x=y", "C=3"}));

    // The separator is applied at lookup, not stored with the items: "a=9" stops having the name
    // "a" as soon as it changes.
    list.SetNameValueSeparator(u':');
    list.Add(S("k:v"));
    EXPECT_EQ(list.Values(S("K")), S("v"));
    EXPECT_EQ(list.Values(S("a")), S(""));
}

TEST(StringList, CommaTextReading)
{
    struct Case {
        const char* text;
        QStringList items;
    };
    // Blanks separate items as commas do, and those around a comma are dropped. A comma always
    // implies an item on each side, so "," gives two empty ones while " " gives none. A double
    // quote is special only at the start of an item: the closing one ends the item, so "a"b
    // becomes a and b, and a missing one lets the item run to the end.
    const Case cases[] = {
        {"a,b c,\"d,e\",'f',,\"g\"\"h\"  ,  i", {"a", "b", "c", "d,e", "'f'", "", "g\"h", "i"}},
        {"", {}},
        {" ", {}},
        {",", {"", ""}},
        {"a,", {"a", ""}},
        {"\"a\"b,c", {"a", "b", "c"}},
        {"a\"b\",c", {"a\"b\"", "c"}},
        {"\"unterminated", {"unterminated"}},
        {"a\tb", {"a", "b"}},
        {",,", {"", "", ""}},
    };
    for (const Case& c : cases) {
        TStringList list;
        // The old item must disappear, since setting the text replaces the contents.
        list.Add(S("old"));
        list.SetCommaText(S(c.text));
        EXPECT_EQ(list.ToQStringList(), c.items) << c.text;
        EXPECT_EQ(list.Delimiter(), u',');  // the list's own settings are left alone
    }
}

TEST(StringList, DelimitedTextWritingQuotesWhenNeeded)
{
    struct Case {
        QStringList items;
        QChar delimiter;
        bool strict;
        const char* text;
    };
    // Strict mode leaves blanks bare and quotes for the delimiter or a quote character; otherwise
    // blanks force quotes too. A lone empty item is written as a pair of quotes, because empty
    // text would read back as an empty list.
    const Case cases[] = {
        {{"a", "b c", "d,e", "f\"g", "", " "}, u',', false, "a,\"b c\",\"d,e\",\"f\"\"g\",,\" \""},
        {{"a", "b c", "d,e", "f\"g", "", " "}, u',', true, "a,b c,\"d,e\",\"f\"\"g\",, "},
        {{"a\tb", "ä"}, u',', true, "a\tb,ä"},
        {{"a\tb"}, u',', false, "\"a\tb\""},
        {{""}, u',', false, "\"\""},
        {{}, u',', false, ""},
        {{"x;y", "x,y"}, u';', true, "\"x;y\";x,y"},
    };
    for (const Case& c : cases) {
        TStringList list = listOf(c.items);
        list.SetDelimiter(c.delimiter);
        list.SetStrictDelimiter(c.strict);
        EXPECT_EQ(list.DelimitedText(), S(c.text));
        // The reader needs the same delimiter and strictness as the writer: a bare "b c" from
        // strict mode would otherwise split in two.
        TStringList back;
        back.SetDelimiter(c.delimiter);
        back.SetStrictDelimiter(c.strict);
        back.SetDelimitedText(list.DelimitedText());
        EXPECT_EQ(back.ToQStringList(), c.items) << c.text;
    }
    TStringList other = listOf({"a b", "c;d"});
    other.SetDelimiter(u';');
    other.SetQuoteChar(u'\'');
    // CommaText keeps to comma and double quote whatever the list's settings, so "c;d" stays bare
    // here but is quoted by DelimitedText.
    EXPECT_EQ(other.CommaText(), S("\"a b\",c;d"));
    EXPECT_EQ(other.DelimitedText(), S("'a b';'c;d'"));
}

TEST(StringList, DelimitedTextAgreesWithFreePascal)
{
    TLY_REQUIRE_FPC();
    tlytest::expectSameAsFreePascal(QStringLiteral("CommaText"), {
        "a,b c,\"d,e\",'f',,\"g\"\"h\"  ,  i", "", " ", ",", "a,", "\"a\"b,c", "a\"b\",c",
        "\"unterminated", "  a  ,  b  ", "a\\tb", "\"a\" \"b\"", "a,,b", ",,", "a ,",
        "\"a\"\"\"", "\"\"", "x\"y\"z",
    });
    // Each case holds the text, the delimiter and the strict flag, separated by tabs.
    tlytest::expectSameAsFreePascal(QStringLiteral("DelimitedText"), {
        "a;b c;\"d;e\"\t;\tFalse", "a;b c;\"d;e\"\t;\tTrue", "a; b ;;\t;\tTrue",
        " a ; b \t;\tTrue", "\"a b\";c\t;\tTrue", "\t;\tTrue", "x\"y\";z\t;\tTrue",
        "a|b||\t|\tFalse", "a b\t \tFalse", "\"a;b\" ;c\t;\tTrue",
    });

    // Writing: our DelimitedText against the oracle's for the same items.
    const QStringList cases = {
        ",\tFalse\ta\tb c\td,e\tf\"g\t\t ",
        ",\tTrue\ta\tb c\td,e\tf\"g\t\t ",
        ";\tTrue\tx;y\tx,y",
        ",\tFalse\t",
        ",\tFalse\ta\\tb",
        ",\tTrue\ta\\tb\t ",
    };
    const QStringList theirs = tlytest::runStringsOracle(QStringLiteral("ItemsToDelimitedText"), cases);
    // Stops the test on a size mismatch, as the loop indexes both lists together.
    ASSERT_EQ(theirs.size(), cases.size());
    for (qsizetype i = 0; i < cases.size(); ++i) {
        // Splitting on real tabs must come before turning the written-out \t into a tab, or a tab
        // inside an item would be taken for a field break. The fields are delimiter, strict flag,
        // then the items; a trailing tab leaves one empty item, not an empty list.
        QStringList fields = cases[i].split(u'\t');
        for (QString& f : fields)
            f.replace(QStringLiteral("\\t"), QStringLiteral("\t"));
        TStringList list = listOf(fields.mid(2));
        list.SetDelimiter(fields[0][0]);
        list.SetStrictDelimiter(fields[1] == u"True");
        EXPECT_EQ(list.DelimitedText().replace(u'\t', QStringLiteral("\\t")), theirs[i])
            << qPrintable(cases[i]);
    }
}

TEST(StringList, TextSplitsAtEveryLineBreak)
{
    struct Case {
        const char* text;
        QStringList items;
    };
    // A final line break ends the last item instead of starting another, so "\r\n" alone is one
    // empty item. CR followed by LF counts once, but a lone CR also breaks: "x\r\r\ny" has an
    // empty line in the middle.
    const Case cases[] = {
        {"a\r\nb\nc\rd\r\n", {"a", "b", "c", "d"}},
        {"a\r\n", {"a"}},
        {"", {}},
        {"\r\n", {""}},
        {"x\r\r\ny", {"x", "", "y"}},
        {"no break", {"no break"}},
    };
    for (const Case& c : cases) {
        TStringList list;
        list.SetText(S(c.text));
        EXPECT_EQ(list.ToQStringList(), c.items) << c.text;
    }
    EXPECT_EQ(listOf({"b", "a"}).Text(), S("b\r\na\r\n"));
    EXPECT_EQ(TStringList().Text(), S(""));
}

TEST(StringList, MoveExchangeAssignEquals)
{
    TStringList list = listOf({"a", "b", "c", "d"});
    // The target is the item's index after the move: "a" ends up at 2, with "b" and "c" shifted
    // down.
    list.Move(0, 2);
    EXPECT_EQ(list.ToQStringList(), QStringList({"b", "c", "a", "d"}));
    list.Move(3, 0);
    EXPECT_EQ(list.ToQStringList(), QStringList({"d", "b", "c", "a"}));
    list.Exchange(0, 3);
    EXPECT_EQ(list.ToQStringList(), QStringList({"a", "b", "c", "d"}));

    TStringList copy;
    // Differs from the source's comma, so the check below shows that Assign copies settings as
    // well as items.
    copy.SetDelimiter(u';');
    list.SetCaseSensitive(true);
    copy.Assign(list);
    EXPECT_TRUE(copy.Equals(list));
    EXPECT_TRUE(copy.CaseSensitive());
    EXPECT_EQ(copy.Delimiter(), u',');
    copy.Put(0, S("A"));
    EXPECT_FALSE(copy.Equals(list));  // Equals is case-sensitive
    // Adding a list to itself must stop at the original four items and not chase the growing end.
    copy.AddStrings(copy);
    EXPECT_EQ(copy.Count(), 8);
}

TEST(StringList, FilesKeepTheirText)
{
    QTemporaryDir folder;
    struct Case {
        QString text;
        bool bom;
        QByteArray startsWith;  // the first bytes written
    };
    // The mark is written only when the text goes out as UTF-8 and the flag asks for it, so
    // "plain" has none. The last row would fit the ANSI page as bytes C3 A9, but those are also
    // valid UTF-8 for "é", hence the marked UTF-8.
    const Case cases[] = {
        {S("plain"), true, QByteArray("plain\r\n")},
        {S("café"), true, QByteArray("caf\xE9\r\n")},             // the ANSI code page holds it
        {S("Київ"), true, QByteArray("\xEF\xBB\xBF\xD0\x9A")},     // it does not: UTF-8 with a mark
        {S("Київ"), false, QByteArray("\xD0\x9A")},
        {S("Ã©"), true, QByteArray("\xEF\xBB\xBF\xC3\x83")},       // ANSI would read back as "é"
    };
    for (const Case& c : cases) {
        // The same path serves each row, so saving must replace the previous file's contents.
        const QString path = folder.filePath(QStringLiteral("list.txt"));
        TStringList list;
        list.Add(c.text);
        list.Add(S("second"));
        list.SaveToFile(path, c.bom);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().startsWith(c.startsWith)) << qPrintable(c.text);
        TStringList back;
        back.LoadFromFile(path);
        EXPECT_EQ(back.ToQStringList(), QStringList({c.text, "second"}));
    }

    const QString utf16 = folder.filePath(QStringLiteral("utf16.txt"));
    QFile file(utf16);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Encode(S("один\r\nдва"), TTextEncoding::Utf16LE, true));
    // Closing flushes the buffered bytes, which must be on disk before the list loads the file.
    file.close();
    TStringList list;
    list.LoadFromFile(utf16);
    EXPECT_EQ(list.ToQStringList(), QStringList({"один", "два"}));

    EXPECT_THROW(list.LoadFromFile(folder.filePath(QStringLiteral("missing.txt"))), EFOpenError);
    EXPECT_EQ(list.Count(), 2);  // a failed load leaves the list alone
}

TEST(StringList, ProbesListItemsAndValues)
{
    // The probe joins the items with tabs, so the empty third item shows up as two tabs in a row.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("CommaText"), {"a, \"b c\",,\"d\"\"e\""}),
              QStringList({"a\tb c\t\td\"e"}));
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("DelimitedText"), {" a ; b \t;\tTrue", "a b\t;\tFalse"}),
              QStringList({" a \t b ", "a\tb"}));
    // Here the input items are separated by bars and the name follows a tab. A tab inside a value
    // is written as \t both ways, so it cannot be mistaken for a separator.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("Values"), {"a=1|B=2|c\tb", "a=1\tz", "x=a\\tb\tX"}),
              QStringList({"2", "", "a\\tb"}));
}
