// The template text scanner: tokens with kinds and positions, statements, object blocks.

#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStreams.h"
#include "support/TestSupport.h"
#include "xrcommon/xrObjectTextParser.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <ostream>

// Has to stay in the global namespace, next to QString, for Google Test to find it when it prints
// a failed comparison.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// "kind:text" per token, joined by blanks.
QString tokenList(const QString& text)
{
    TObjectTextTokens tokens;
    // Comments are skipped by default; they are kept here so that their kind can be checked as
    // well.
    GetObjectTextTokens(tokens, text, {.KeepComments = true});
    QStringList out;
    for (const TObjectTextToken& t : tokens)
        out << QStringLiteral("%1:%2").arg(int(t.TokenType)).arg(t.TokenString);
    return out.join(u' ');
}

TEST(ObjectTextParser, TokenKinds)
{
    // The tables show the numeric kinds: 1 for names and comparison signs, 2 for strings, 3 for
    // integers, 4 for floating-point numbers, 5 for wide strings and 6 for comments. Other
    // characters use their own code as the kind, such as 47 for "/" and 8364 for "€". A sign
    // directly before a digit belongs to the number, so "a-1" is two tokens and "a - 1" three.
    // Kind 2 keeps the source spelling with quotes and codes, while kind 5 holds the decoded text:
    // #1046 is Ж.
    struct Case {
        const char* text;
        const char* tokens;
    } cases[] = {
        {"a-1", "1:a 3:-1"},
        {"a - 1", "1:a 3:- 3:1"},
        {"1.5e+3", "4:1.5e+3"},
        {"1+3", "3:1 3:+3"},
        {"'It''s'#13#10", "2:'It''s'#13#10"},
        {"'x'#1046", "5:xЖ"},
        {"'Ж'#1046", "5:ЖЖ"},
        {"<> >= < > <=", "1:<> 1:>= 1:< 1:> 1:<="},
        {"\\t \\x", "7:\\t 1:\\ 1:x"},
        {"$1F x", "3:$1F 1:x"},
        {"{c} // d\ny", "6:{c} 6:// d 1:y"},
        {"a/b;", "1:a 47:/ 1:b 59:;"},
        {"ДатаЗвіту + 1", "1:ДатаЗвіту 3:+ 3:1"},
        {"a\u00A0b €", "1:a 160:\u00A0 1:b 8364:€"},
        {"x\u0301y", "1:x\u0301y"},
        {"  \r\n ", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tokenList(QString::fromUtf8(c.text)), QString::fromUtf8(c.tokens)) << c.text;
}

TEST(ObjectTextParser, PositionsAreCharactersAndBlanksAreKept)
{
    // Positions count from 0 in characters: Ж is at 2, the string at 6 and b at 11. Counted in
    // UTF-8 bytes, b would be at 13, because Ж and ї take two bytes each.
    TObjectTextTokens tokens;
    GetObjectTextTokens(tokens, QStringLiteral("  Ж = 'ї'\n b"), {.KeepBlanks = true});
    ASSERT_EQ(tokens.size(), 4);
    EXPECT_EQ(tokens[0].TokenPos, 2);
    EXPECT_EQ(tokens[0].BlanksBeforeToken, QStringLiteral("  "));
    EXPECT_EQ(tokens[2].TokenPos, 6);
    EXPECT_EQ(tokens[3].TokenPos, 11);
    // A line end counts as a blank and is kept with the token after it.
    EXPECT_EQ(tokens[3].BlanksBeforeToken, QStringLiteral("\n "));
    // The comment is not counted, which leaves a and b.
    EXPECT_EQ(CountObjectTextTokens(QStringLiteral("a {c} b")), 2);
}

// Errors keep the scanner's "on line" text and carry the line and column (1-based) of
// the first character of the current token as fields.
TEST(ObjectTextParser, ErrorsCarryTheLineAndColumn)
{
    // In the third row the first string fills columns 1 to 4 and a blank column 5, so the open
    // string starts at 6. Counting bytes would give 8, as ä and ö take two each.
    struct Case {
        const char* name;
        const char* text;
        const char* message;
        int line, column;
    } cases[] = {
        {"string broken by a line end", "a\nb 'broken\n'", "Invalid string constant on line 2", 2, 3},
        {"string open at the end", "x\n\n'open", "Invalid string constant on line 3", 3, 1},
        {"after wide characters", "'\xc3\xa4\xc3\xb6' 'x\nend", "Invalid string constant on line 1", 1, 6},
    };
    for (const Case& c : cases) {
        TObjectTextTokens tokens;
        try {
            GetObjectTextTokens(tokens, QString::fromUtf8(c.text), {.RaiseErrors = true});
            // Reached only when nothing was thrown; without it, a scanner that accepted the broken
            // text would pass.
            ADD_FAILURE() << c.name;
        } catch (const rtl::EParserError& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message)) << c.name;
            EXPECT_EQ(e.Line(), c.line) << c.name;
            EXPECT_EQ(e.Column(), c.column) << c.name;
        }
        // Without RaiseErrors the same text must not throw.
        GetObjectTextTokens(tokens, QString::fromUtf8(c.text), {});
        EXPECT_FALSE(tokens.isEmpty()) << "tokens before the error are kept";
    }

    // Checks made by the parser's callers, after skipping to a token: steps, check.
    struct Check {
        const char* name;
        const char* text;
        // The number of NextToken calls before the check. The constructor already stands on the
        // first token, so 0 checks that one, and in "x =\n   1" two steps reach the 1.
        int steps;
        std::function<void(TxrObjectTextParser&)> check;
        const char* message;
        int line, column;
    } checks[] = {
        {"wrong character", "x = 1", 0, [](TxrObjectTextParser& p) { p.CheckToken(u'='); },
         "''='' expected on line 1", 1, 1},
        {"number for a string", "x =\n   1", 2, [](TxrObjectTextParser& p) { p.CheckToken(toString); },
         "String expected on line 2", 2, 4},
        {"wrong keyword", "object\n  thing", 1, [](TxrObjectTextParser& p) { p.CheckTokenSymbol(QStringLiteral("end")); },
         "end expected on line 2", 2, 3},
        {"dotted name cut off", "  Form.1", 0, [](TxrObjectTextParser& p) { p.TokenComponentIdent(); },
         "Identifier expected on line 1", 1, 3},
        {"bad hex pair", "x\n  0A 0G}", 0, [](TxrObjectTextParser& p) {
             // Reading starts after the current token x. The pair 0A is accepted and 0G refused,
             // and the column is that of the bad pair: two blanks, 0A in columns 3 and 4, a blank,
             // then 6.
             rtl::TMemoryStream out;
             p.HexToBinary(out);
         }, "Invalid binary value on line 2", 2, 6},
        // The message names the line the scan stands on, the fields the token's own.
        {"comment over two lines", "{a\nb} x", 0, [](TxrObjectTextParser& p) { p.CheckToken(toSymbol); },
         "Identifier expected on line 2", 1, 1},
    };
    for (const Check& c : checks) {
        TxrObjectTextParser parser(QString::fromUtf8(c.text));
        for (int i = 0; i < c.steps; ++i)
            parser.NextToken();
        try {
            c.check(parser);
            ADD_FAILURE() << c.name;
        } catch (const rtl::EParserError& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message)) << c.name;
            // The standard what() must give the same text, for handlers that know nothing of the
            // parser's own exception type.
            EXPECT_STREQ(e.what(), c.message) << c.name;
            EXPECT_EQ(e.Line(), c.line) << c.name;
            EXPECT_EQ(e.Column(), c.column) << c.name;
        }
    }

    // The length is given because the data ends in a zero byte, which would otherwise cut it
    // short. The literal is split because "a" is a hex digit and would be read as part of the \xFE
    // escape.
    rtl::TMemoryStream utf16(QByteArray("\xFF\xFE" "a\0", 4));
    try {
        TxrObjectTextParser parser(utf16);
        ADD_FAILURE();
    } catch (const rtl::EParserError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("ANSI or UTF8 encoding expected on line 1"));
        EXPECT_EQ(e.Line(), -1) << "no token yet";
    }
}

TEST(ObjectTextParser, SplitScriptStatements)
{
    // A statement keeps the blank before it, as in " B := 2". Empty statements and bare comments
    // give nothing, and a semicolon inside a string does not split. A string left open loses its
    // own statement but not those before it.
    struct Case {
        const char* script;
        QStringList statements;
    } cases[] = {
        {"A := 1; B := 2", {"A := 1", " B := 2"}},
        {"A := 1;; ;B := 'x;y';", {"A := 1", "B := 'x;y'"}},
        {"{only a comment}", {}},
        {"A := 1; B := 'open", {"A := 1"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitScriptStatements(QString::fromUtf8(c.script)), c.statements) << c.script;
}

// The outer object has no name of its own, and the second label holds an item list whose "end>"
// must not be taken for the end of the label. The probe test below checks positions in this text,
// so any edit here shifts them.
const char* const report =
    "object TXRReport\n"
    "  Caption = 'Звіт за місяць'\n"
    "  object Label1: TxrLabel\n"
    "    Text = 'Ціна €'\n"
    "  end\n"
    "  object Label2: TxrLabel\n"
    "    Items = <\n"
    "      item\n"
    "        Width = 1\n"
    "      end>\n"
    "  end\n"
    "end\n";

TEST(ObjectTextParser, BlocksCutAtCharacterPositions)
{
    TObjectTextBlocks blocks;
    GetObjectTextBlocks(blocks, QString::fromUtf8(report), 1, true);
    ASSERT_EQ(blocks.size(), 2);  // the outer object's own lines are at depth 0
    // The text runs from the word "object" to its "end". The indentation before the first line is
    // left out, while that of the inner lines is kept.
    EXPECT_EQ(blocks[0].Text, QStringLiteral("object Label1: TxrLabel\n    Text = 'Ціна €'\n  end"));
    EXPECT_EQ(blocks[0].ComponentName, QStringLiteral("Label1"));
    EXPECT_EQ(blocks[0].ClassName, QStringLiteral("TxrLabel"));
    EXPECT_EQ(blocks[0].LineNumber, 1);
    EXPECT_TRUE(blocks[1].Text.startsWith(QStringLiteral("object Label2: TxrLabel")));
    // The block goes on past the "end>" that closes the list and stops at the label's own end.
    EXPECT_TRUE(blocks[1].Text.endsWith(QStringLiteral("end>\n  end")));
    EXPECT_EQ(blocks[1].ComponentName, QStringLiteral("Label2"));

    // A block of the level asked for holds the objects nested in it, from its own
    // "object" on, with its own names.
    GetObjectTextBlocks(blocks,
                        QStringLiteral("object R: TR\n  object B: TB\n    H = 6\n    object L: TL\n      H = 5\n"
                                       "    end\n  end\n  object C: TL\n  end\nend"),
                        1, true);
    // The inner object L gets no block of its own, because it lies a level deeper than the one
    // asked for. The two blocks also replace those of the earlier call.
    ASSERT_EQ(blocks.size(), 2);
    EXPECT_EQ(blocks[0].Text, QStringLiteral("object B: TB\n    H = 6\n    object L: TL\n      H = 5\n    end\n  end"));
    EXPECT_EQ(blocks[0].ComponentName, QStringLiteral("B"));
    EXPECT_EQ(blocks[0].ClassName, QStringLiteral("TB"));
    EXPECT_EQ(blocks[1].Text, QStringLiteral("object C: TL\n  end"));

    // With a single name after "object", that name is the class and the component name stays
    // empty.
    GetObjectTextBlocks(blocks, QStringLiteral("object TFoo\n  Left = 1\nend"), 0, false);
    ASSERT_EQ(blocks.size(), 1);
    EXPECT_EQ(blocks[0].ClassName, QStringLiteral("TFoo"));
    EXPECT_EQ(blocks[0].ComponentName, QString());
}

// `depth` nested objects, one a line, then as many ends and `extraEnds` more.
QString nestedObjects(int depth, int extraEnds = 0)
{
    // Object number i stands on line i + 1, counting i from 0, and the first end on line depth +
    // 1. The error lines expected below follow from this.
    QString text;
    for (int i = 0; i < depth; ++i)
        text += QStringLiteral("object o%1: T\n").arg(i);
    for (int i = 0; i < depth + extraEnds; ++i)
        text += QStringLiteral("end\n");
    return text;
}

// Turns both outcomes into text, the error message or the number of blocks, so that one table can
// hold accepted and refused inputs.
QString blocksError(const QString& text, int level)
{
    TObjectTextBlocks blocks;
    try {
        GetObjectTextBlocks(blocks, text, level, false);
    } catch (const rtl::EParserError& e) {
        return e.Message();
    }
    return QStringLiteral("%1 blocks").arg(blocks.size());
}

// At level 0 each end gives a block from the most recent object, so blocks of nested
// objects overlap; nesting beyond the readers' depth would make them grow with its square.
TEST(ObjectTextParser, BlocksRefuseNestingDeeperThanTheReaders)
{
    const struct {
        const char* what;
        QString text;
        int level;
        const char* expected;
    } cases[] = {
        {"the readers' deepest nesting", nestedObjects(201), 0, "201 blocks"},
        {"one level more", nestedObjects(202), 0, "Nesting too deep on line 202"},
        {"16,000 levels", nestedObjects(16000), 0, "Nesting too deep on line 202"},
        {"a stray end", nestedObjects(1, 1), 0, "2 blocks"},
        {"hundreds of stray ends", nestedObjects(1, 250), 0, "Nesting too deep on line 203"},
        {"16,000 levels at level 1, where blocks do not overlap", nestedObjects(16000), 1, "1 blocks"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(blocksError(c.text, c.level), QString::fromUtf8(c.expected)) << c.what;

    TObjectTextBlocks blocks;
    GetObjectTextBlocks(blocks, nestedObjects(201), 0, false);
    // The innermost object closes first, so block 0 is just the two lines of o200, while block 200
    // covers the whole text with all 201 ends. The component name of block 0 is nevertheless o0.
    ASSERT_EQ(blocks.size(), 201);
    EXPECT_EQ(blocks[0].Text, QStringLiteral("object o200: T\nend"));
    EXPECT_EQ(blocks[0].ComponentName, QStringLiteral("o0"));
    EXPECT_EQ(blocks[200].Text.count(QStringLiteral("end")), 201);

    // The second end has no object of its own, so it gives another block from the same start, one
    // line longer than the first.
    GetObjectTextBlocks(blocks, QStringLiteral("object a: T\nend\nend"), 0, false);
    ASSERT_EQ(blocks.size(), 2);
    EXPECT_EQ(blocks[1].Text, QStringLiteral("object a: T\nend\nend"));
}

TEST(ObjectTextParser, ProbesEndToEnd)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(report);
    // Closing writes out the buffered bytes before the probe, a separate program, reads the file.
    f.close();
    // The number after the tab is the nesting level.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("GetObjectTextBlocks"), {path + QStringLiteral("\t1")}),
              (QStringList{"1 Label1 TxrLabel 1 3", "1 Label2 TxrLabel 3 8"}));
    const QStringList tokens = tlytest::runProbe(QStringLiteral("GetObjectTextTokens"), {path});
    ASSERT_GE(tokens.size(), 5);
    // Tokens print as kind, position and text. This one is the fifth, after object, TXRReport,
    // Caption and the equals sign. The first line takes 17 characters, and two blanks and "Caption
    // = " another 12, which gives 29.
    EXPECT_EQ(tokens[4], QStringLiteral("2 29 'Звіт за місяць'"));
    // The string holds 16 characters from position 29, and a line end and two blanks follow, hence
    // 48. In bytes it would be 60, as the 12 Cyrillic letters take two each.
    EXPECT_EQ(tokens[5], QStringLiteral("1 48 object"));  // characters, not bytes
    // The statements of one script come back on a single line with tabs between them.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("SplitScriptStatements"), {QStringLiteral("a;b")}),
              QStringList{QStringLiteral("a\tb")});
}

} // namespace
