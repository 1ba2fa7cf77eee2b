/*
 * Checks the SQL scanner and the text routines built on it, mostly with tables whose rows pair a
 * database kind and an SQL text with the expected result. GetSQLTokens turns a text into a token
 * list; the first tests pin its tokens, offsets, filters and modes, and later ones pin the
 * statement kind, comment removal, ORDER BY stripping and foreign key parsing. Offsets count from
 * one in UTF-16 units. The last tests run SQL through the real database clients and compare what
 * those print with what the routines say.
 */
#include "platform/rtl/rtlExceptions.h"
#include "xrcommon/xrSQLParser.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

// GoogleTest finds this overload by argument-dependent lookup, which searches the global namespace
// where QString lives. Inside the unnamed namespace below it would not be found, and a failed
// comparison would print the string as a list of characters instead of readable text.
static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// The tables hold plain C strings, so non-ASCII text is written as UTF-8 and decoded here. The
// text ends at the first NUL, so a case cannot hold one.
QString q(const char* s)
{
    return QString::fromUtf8(s);
}

// The tokens as "kind:text" items separated by " | ", comments kept.
QString describe(const QString& sql, TDBDrv drv)
{
    QStringList items;
    // The token text is filled in last, so a "%1" inside a token stays as it is and is not taken
    // for a placeholder. The type goes in as a number: a small one for names, strings, numbers and
    // the like, and the character's own code for punctuation, so a comma reads "44:,".
    for (const TSQLToken& t : GetSQLTokens(sql, drv, {.KeepComments = true}))
        items << QStringLiteral("%1:%2").arg(int(t.TokenType)).arg(t.TokenString);
    return items.join(QStringLiteral(" | "));
}

// Gives back the source only if the tokens were read with KeepBlanks, and with KeepComments when
// the text has comments. White space after the last token belongs to no token and is lost.
QString rebuild(const TSQLTokens& tokens)
{
    QString text;
    for (const TSQLToken& t : tokens)
        text += t.BlanksBeforeToken + t.TokenString;
    return text;
}

struct ScanCase {
    TDBDrv drv;
    const char* sql;
    const char* expected;
};

} // namespace

// The same characters split differently by database kind, so several rows repeat a text under
// another kind. For example, "a::int" gives two single colons and "int" for PostgreSQL, but for
// ddMSSQL the second colon starts the parameter ":int".
TEST(SQLScanner, TokenRulesPerKind)
{
    // A sign joins a number only when a digit follows at once: "a-1" ends in the one token "-1",
    // while "a - 1" gives "-" and "1". Within a number the scan runs on, so "5-3" is one token. A
    // character outside the basic plane has the code of its first surrogate as its type, here
    // 55357. The literal is split before "b" because a hex escape would otherwise swallow that
    // letter as another digit.
    const ScanCase cases[] = {
        {ddBdeStd, "SELECT a-1", "1:SELECT | 1:a | 3:-1"},
        {ddBdeStd, "a - 1", "1:a | 3:- | 3:1"},
        {ddBdeStd, "5-3 1e5 1.2.3 12d +1", "4:5-3 | 4:1e5 | 4:1.2.3 | 4:12d | 43:+ | 3:1"},
        {ddBdeStd, "$x a#b [Order Details] x$1", "1:$x | 1:a#b | 1:[Order Details] | 1:x$1"},
        {ddBdeStd, "'It''s' \"a\"\"b\"", "2:'It''s' | 2:\"a\" | 2:\"b\""},
        {ddBdeStd, "'two\nlines' 'open", "2:'two\nlines' | 2:'open"},
        {ddBdeStd, ":id) :a=1 :='x' :'my name'", "6::id | 41:) | 6::a=1 | 58:: | 61:= | 2:'x' | 6::'my name'"},
        {ddPGSQL, "a::int", "1:a | 58:: | 58:: | 1:int"},
        {ddRedshift, "a::int", "1:a | 58:: | 58:: | 1:int"},
        {ddMSSQL, "a::int", "1:a | 6:::int"},
        {ddBdeStd, "<<Region>> << Region >> <= <<a>b>>", "7:<<Region>> | 60:< | 60:< | 1:Region | 62:> | 62:> | "
                                                         "60:< | 61:= | 60:< | 60:< | 1:a | 62:> | 1:b | 62:> | 62:>"},
        {ddMYSQL, "# note\n`a``b` x", "5:# note | 2:`a``b` | 1:x"},
        {ddMYSQL, "`open\nx", "2:`open | 1:x"},
        {ddMariaDB, "#x", "35:# | 1:x"},
        {ddMSSQL, "#temp @@ROWCOUNT @v$1", "35:# | 1:temp | 9:@ | 9:@ROWCOUNT | 9:@v$1"},
        {ddPGSQL, "@x", "64:@ | 1:x"},
        {ddINFORMIX, "{ c } a", "5:{ c } | 1:a"},
        {ddBdeStd, "{ c }", "123:{ | 1:c | 125:}"},
        {ddBdeStd, "-- x\ny /* a\nb */ z /* open", "5:-- x | 1:y | 5:/* a\nb */ | 1:z | 5:/* open"},
        // "--" after a number still starts a comment; MySQL needs a blank after it.
        {ddBdeStd, "1--x", "3:1 | 5:--x"},
        {ddMYSQL, "1--1 2-- x", "4:1--1 | 3:2 | 5:-- x"},
        // PostgreSQL: a dollar-quoted text (any tag, or none) and an E'' text with
        // backslash escapes are one string; block comments nest. "$1" and "$x" stay names.
        {ddPGSQL, "select $$a -- b$$, 1;", "1:select | 2:$$a -- b$$ | 44:, | 3:1 | 59:;"},
        {ddPGSQL, "$t$ it's $$ :c $t$ $1 $x a$$b", "2:$t$ it's $$ :c $t$ | 1:$1 | 1:$x | 1:a$$b"},
        {ddRedshift, "$_1$x$_1$y", "2:$_1$x$_1$ | 1:y"},
        {ddPGSQL, "$$open -- x\n:p", "2:$$open -- x\n:p"},
        {ddPGSQL, "E'it\\'s -- x' e'\\\\' 'a\\' b", "2:E'it\\'s -- x' | 2:e'\\\\' | 2:'a\\' | 1:b"},
        {ddPGSQL, "E'a''b' se'x'", "2:E'a''b' | 1:se | 2:'x'"},
        {ddPGSQL, "/* a /* b */ c */ d /* x /* y */ open", "5:/* a /* b */ c */ | 1:d | 5:/* x /* y */ open"},
        {ddPGSQL, "/*/ a */ b", "5:/*/ a */ | 1:b"},
        {ddBdeStd, "/* a /* b */ c */ $$x$$ E'\\'", "5:/* a /* b */ | 1:c | 42:* | 47:/ | 1:$$x$$ | 1:E | 2:'\\'"},
        // MySQL kinds: a backslash takes the next character into a quoted text; not in
        // a back-quoted name, where it is a plain character.
        {ddMYSQL, "'it\\'s -- x' \"q\\\"# y\" 'a\\\\' `b\\` c", "2:'it\\'s -- x' | 2:\"q\\\"# y\" | 2:'a\\\\' | 2:`b\\` | 1:c"},
        {ddMariaDB, "'it\\'s -- x' 'x''y' '\\", "2:'it\\'s -- x' | 2:'x''y' | 2:'\\"},
        {ddBdeStd, "'it\\'s -- x'", "2:'it\\' | 1:s | 5:-- x'"},
        // Firebird: a Q-quoted text is one string, whatever its delimiters enclose.
        {ddFB, "q'{it's -- x}' Q'!a'b!' q'<a>b>' q'!a!!' x",
         "2:q'{it's -- x}' | 2:Q'!a'b!' | 2:q'<a>b>' | 2:q'!a!!' | 1:x"},
        // Any delimiter Firebird takes, a blank, a tab or a line break too; the text ends
        // at the first delimiter followed by a quote.
        {ddFB, "q' it's ' :p q'\tx\t' q'\n-- a\n' :q", "2:q' it's ' | 6::p | 2:q'\tx\t' | 2:q'\n-- a\n' | 6::q"},
        {ddFB, "q'' q'", "1:q | 2:'' | 1:q | 2:'"},
        {ddIB, "q'{a}'", "1:q | 2:'{a}'"},
        // PostgreSQL: "::" after a parameter is a cast; a single ":" still continues the name.
        {ddPGSQL, ":v::text :'a'::int :a:b", "6::v | 58:: | 58:: | 1:text | 6::'a' | 58:: | 58:: | 1:int | 6::a:b"},
        {ddBdeStd, "a \xE2\x82\xAC\xC2\xA0" "b \xD0\x9F\xD1\x80\xD0\xB8 \xF0\x9F\x98\x80",
         "1:a | 8364:\xE2\x82\xAC | 160:\xC2\xA0 | 1:b | 1:\xD0\x9F\xD1\x80\xD0\xB8 | 55357:\xF0\x9F\x98\x80"},
    };
    // EXPECT lets the loop go on after a failure, and the streamed SQL names the row that failed.
    for (const ScanCase& c : cases)
        EXPECT_EQ(describe(q(c.sql), c.drv), q(c.expected)) << c.sql;
}

// Scanning and converting are separate steps: a text can scan as a number and still fail to
// convert. "1..2" is a sqlFloat token and "-" a sqlInteger one, yet TokenFloat raises
// EConvertError for both.
TEST(SQLScanner, NumbersConvertAndReportTheirSuffix)
{
    struct Case {
        const char* sql;
        char16_t kind;
        char16_t floatType;
        double value;  // NaN: raises
    };
    const Case cases[] = {
        {"12d", sqlFloat, u'd', 12}, {"1.5F", sqlFloat, u'F', 1.5}, {"1e3", sqlFloat, 0, 1000},
        {"42", sqlInteger, 0, 42},   {"-", sqlInteger, 0, NAN},     {"1..2", sqlFloat, 0, NAN},
    };
    for (const Case& c : cases) {
        TXRSQLParser parser(q(c.sql));
        // The constructor reads no token, so the first NextToken call stands on the first one.
        // This is an ASSERT because FloatType and TokenFloat below speak of the current token and
        // would mean nothing on a wrong one.
        ASSERT_EQ(parser.NextToken(), c.kind) << c.sql;
        // The suffix is reported as written, "F" staying upper case, and is zero for a number
        // without one, even when it has an exponent, such as "1e3".
        EXPECT_EQ(parser.FloatType(), c.floatType) << c.sql;
        // NaN is unequal even to itself, so the rows that must raise are recognised with isnan and
        // not by comparison.
        if (std::isnan(c.value))
            EXPECT_THROW(parser.TokenFloat(), rtl::EConvertError) << c.sql;
        else
            EXPECT_DOUBLE_EQ(parser.TokenFloat(), c.value) << c.sql;
    }
    TXRSQLParser parser(QStringLiteral("a.b.c .d x."));
    parser.NextToken();
    EXPECT_EQ(parser.TokenComponentIdent(), QStringLiteral("a.b.c"));
    // A token of the wrong type raises EParserError, a different class from the EConvertError of a
    // malformed number. The current token here is a name, not a string.
    EXPECT_THROW(parser.CheckToken(sqlString), rtl::EParserError);
    parser.NextToken();
    parser.NextToken();
    parser.NextToken();
    EXPECT_THROW(parser.TokenComponentIdent(), rtl::EParserError);
}

// Joining each token's white space and text rebuilds the text, and each offset points
// at the token's own text, however long the text and whatever its characters.
TEST(SQLScanner, TokensRebuildTheTextWithTrueOffsets)
{
    // The name alone is 20000 characters, so a scanner that works through the text in blocks must
    // carry a token over a block's edge without cutting it or losing count of the offset.
    const QString longLine = QStringLiteral("select ") + QString(20000, u'x') + QStringLiteral(" from t");
    const QString longString = QStringLiteral("select '") + QString(17000, u'y') + QStringLiteral("' /* :p */ a");
    // The emoji takes two UTF-16 units and each Cyrillic letter one unit but two UTF-8 bytes.
    // Offsets after them come out right only when they count UTF-16 units, not bytes or code
    // points.
    const QString cyrillic = q("select \"Назва\", 'Привіт 😀' -- коментар\n from т where x = :пар");
    const QString texts[] = {
        longLine,
        longString,
        cyrillic,
        cyrillic.repeated(400),
        q("  \r\n\tselect\ta ,b\r\n/* c */  from [x y]  "),
        q("a\xC2\xA0\xE2\x82\xAC b"),
        q("do $f$ begin /* a /* b */ */ raise notice E'\\'%'; end $f$; select 'it\\'s', \"q\\\"\" $$open"),
        q("select q'\nit's\n' as a, q' -- b ', :p\r\nfrom t"),
    };
    for (const QString& text : texts) {
        // Where tokens begin and end depends on the kind, but the two rules checked below must
        // hold for whichever tokens come out, so each text runs under several kinds.
        for (const TDBDrv drv : {ddBdeStd, ddMYSQL, ddPGSQL, ddMSSQL, ddINFORMIX, ddFB}) {
            // Both flags are needed: without KeepComments the comment text would be missing from
            // the rebuilt string, and without KeepBlanks the white space between tokens.
            const TSQLTokens tokens = GetSQLTokens(text, drv, {.KeepComments = true, .KeepBlanks = true});
            const QString rebuilt = rebuild(tokens);
            EXPECT_EQ(rebuilt, text.left(rebuilt.size())) << text.left(40).toStdString();
            // What the tokens do not cover must be blank. The text that ends in "[x y]  " leaves
            // its two closing spaces here.
            EXPECT_TRUE(text.mid(rebuilt.size()).trimmed().isEmpty());
            // Offset counts from one and mid from zero, hence the minus one. It points past the
            // token's leading blanks, at the text itself.
            for (const TSQLToken& t : tokens)
                ASSERT_EQ(text.mid(t.Offset - 1, t.TokenString.size()), t.TokenString) << t.Offset;
        }
    }
}

// A string or comment is never cut, however far into the text: a ":name" in a
// comment or string is no parameter.
TEST(SQLScanner, ParametersInsideLongCommentsAreNotParameters)
{
    // Three characters, 16380 dashes and the line break make 16384 characters of comment before
    // the select starts. With the 20000 letters of the block comment, ":shown" stands more than
    // 36000 characters into the text.
    const QString filler = QStringLiteral("-- ") + QString(16380, u'-') + u'\n';
    const QString sql = filler + QStringLiteral("select /* ") + QString(20000, u'z') +
                        QStringLiteral(" :hidden */ ':quoted' , :shown from t");
    // The filter picks by token type after scanning, so ":hidden" and ":quoted" must already have
    // been taken into a comment and a string to stay out of the list.
    const TSQLTokens params = GetSQLTokens(sql, ddBdeStd, {.TokenType = sqlParameter});
    ASSERT_EQ(params.size(), 1);
    EXPECT_EQ(params[0].TokenString, QStringLiteral(":shown"));
    // The offset is a position in the whole text, not in the filtered list, so a caller can use it
    // to replace the parameter in place.
    EXPECT_EQ(sql.mid(params[0].Offset - 1, 6), QStringLiteral(":shown"));
}

TEST(SQLTokens, ParameterListsWithTypeNotes)
{
    struct Case {
        TDBDrv drv;
        const char* sql;
        const char* expected;  // name[type] items
    };
    // Repeats are matched without regard to case, beyond ASCII too, and the first spelling stays:
    // ":P" followed by ":p" gives ":P", and ":ä" followed by ":Ä" gives ":ä".
    const Case cases[] = {
        {ddBdeStd, "select a, :p1, :p2 from t where x = :p1", ":p1 :p2"},
        {ddBdeStd, "select :d /* ParamType = Date */ from t", ":d[Date]"},
        {ddBdeStd, "select :n -- ParamType=ftInteger\n, :m from t", ":n[ftInteger] :m"},
        {ddBdeStd, "select :n /* x */ /* ParamType = Float */ from t", ":n[Float]"},
        {ddBdeStd, "select :n /* ParamType */ from t", ":n"},
        {ddBdeStd, "select ':nope' from t where a = :P and b = :p", ":P"},
        // Text inside a string stays text, however the kind quotes it.
        {ddPGSQL, "select $$:a$$, E'\\':b', $q$ ' :c $q$, :d::int /* :e /* */ :f */", ":d"},
        {ddPGSQL, "select :v::text, :w -- ParamType = Integer\n", ":v :w[Integer]"},
        {ddMYSQL, "select 'it\\'s :a', \"\\\":b\", :c", ":c"},
        {ddMariaDB, "select 'x\\\\', :c, '\\':d'", ":c"},
        {ddFB, "select q' it's ', :a, q'\n:b\n', q'!:c!', q'{:d}' from t", ":a"},
        {ddBdeStd, "select :\xC3\xA4, :\xC3\x84, :a\xC3\x84 from t where :A\xC3\xA4 = 1", ":\xC3\xA4 :a\xC3\x84"},
    };
    for (const Case& c : cases) {
        QStringList items;
        // KeepComments is off, yet the type notes still arrive: the scanner reads them into
        // AddData even when the comment tokens themselves are dropped.
        for (const TSQLToken& t : GetSQLTokens(q(c.sql), c.drv, {.TokenType = sqlParameter, .NoDuplicates = true}))
            items << t.TokenString + (t.AddData.isEmpty() ? QString() : u'[' + t.AddData + u']');
        EXPECT_EQ(items.join(u' '), q(c.expected)) << c.sql;
    }
    // Repeats count within the statement asked for only.
    const TSQLTokens second = GetSQLTokens(QStringLiteral("select :a, :b; select :A, :c, :a"), ddBdeStd,
                                           {.TokenType = sqlParameter,
                                            .NoDuplicates = true,
                                            .Mode = TSQLTokensMode::StatementAtOffset,
                                            .Offset = 20});
    ASSERT_EQ(second.size(), 2);
    EXPECT_EQ(second[0].TokenString + second[1].TokenString, QStringLiteral(":A:c"));
}

TEST(SQLTokens, DroppedCommentsKeepLinesInTheWhiteSpace)
{
    // The white space before "b" is the space before the comment, the line break inside it and the
    // space after it. Keeping the break keeps the line numbers of the text that follows.
    const TSQLTokens tokens = GetSQLTokens(QStringLiteral("a /* x\ny */ b"), ddBdeStd, {.KeepBlanks = true});
    ASSERT_EQ(tokens.size(), 2);
    EXPECT_EQ(tokens[1].BlanksBeforeToken, QStringLiteral(" \n "));
    EXPECT_EQ(rebuild(GetSQLTokens(QStringLiteral("a/*1*/b--2\n/*3*/c"), ddBdeStd, {.KeepBlanks = true})),
              QStringLiteral("a b \nc"));
}

TEST(SQLTokens, MarkersAndModes)
{
    const auto texts = [](const TSQLTokens& tokens) {
        QStringList items;
        for (const TSQLToken& t : tokens)
            items << t.TokenString;
        return items.join(u' ');
    };
    // In a PL/SQL block "<<outer>>" is a label, so asking for markers gives nothing, while the
    // same form inside a select is reported as a marker.
    EXPECT_EQ(texts(GetSQLTokens(QStringLiteral("BEGIN <<outer>> NULL; END"), ddORA, {.TokenType = sqlMarker})), QString());
    EXPECT_EQ(texts(GetSQLTokens(QStringLiteral("select <<Region>> from t"), ddORA, {.TokenType = sqlMarker})),
              QStringLiteral("<<Region>>"));
    // This mode returns the opening parentheses too and stops at the first word, whereas
    // GetSQLFirstWord returns a single token, which for "(select 1)" is the parenthesis.
    EXPECT_EQ(texts(GetSQLTokens(QStringLiteral("((select a from t))"), ddBdeStd, {.Mode = TSQLTokensMode::FirstWord})),
              QStringLiteral("( ( select"));
    // "union" starts a new part without any semicolon, and the "select" after it stays with it.
    // The "u" of "union" is at position 40, and an offset of 40 still gives "select 3"; 53, the
    // final "4", gives "union select 4". The separating semicolons are not part of a result.
    const QString script = QStringLiteral("select 1; update t set a = 2; select 3 union select 4");
    // The statement that holds the offset.
    const struct {
        int offset;
        const char* expected;
    } statementCases[] = {{3, "select 1"}, {15, "update t set a = 2"}, {40, "select 3"}, {53, "union select 4"}};
    for (const auto& c : statementCases)
        EXPECT_EQ(texts(GetSQLTokens(script, ddBdeStd, {.Mode = TSQLTokensMode::StatementAtOffset, .Offset = c.offset})), q(c.expected))
            << c.offset;
    // A DO block's body is one dollar-quoted string: its semicolons and keywords split nothing.
    const QString pgScript = QStringLiteral("select 1; do $f$ begin x; update y; end $f$; select 2");
    // These offsets are the "d" of "do", a letter inside the quoted body, and the semicolon that
    // closes the block, which counts as belonging to the statement before it.
    for (const int offset : {11, 20, 44})
        EXPECT_EQ(texts(GetSQLTokens(pgScript, ddPGSQL, {.Mode = TSQLTokensMode::StatementAtOffset, .Offset = offset})),
                  QStringLiteral("do $f$ begin x; update y; end $f$"))
            << offset;
    EXPECT_EQ(GetSQLTokens(QStringLiteral("a b c d e"), ddBdeStd, {.MaxCount = 3}).size(), 3);
    const QString longInsert = QStringLiteral("insert into t values (") + QStringLiteral("1,").repeated(50) +
                               QStringLiteral("2)");
    // The insert has over a hundred tokens, but this mode stops early, so finding the kind of a
    // huge insert does not need its whole value list.
    EXPECT_EQ(GetSQLTokens(longInsert, ddBdeStd, {.Mode = TSQLTokensMode::StatementKind}).size(), 21);
}

TEST(SQLTokens, ListOperations)
{
    TSQLTokens tokens = GetSQLTokens(QStringLiteral("select * from t ORDER  BY a"), ddBdeStd);
    // The phrase is split into tokens as well, so the case and the two spaces in "ORDER  BY" do
    // not matter. The words must be neighbours, which is why "order a" is not found, and an empty
    // phrase is contained in nothing.
    EXPECT_TRUE(SQLTokensContain(QStringLiteral("order by"), tokens, ddBdeStd));
    EXPECT_FALSE(SQLTokensContain(QStringLiteral("order a"), tokens, ddBdeStd));
    EXPECT_FALSE(SQLTokensContain(QString(), tokens, ddBdeStd));
    EXPECT_FALSE(SQLTokensContain(QStringLiteral("a a b"), GetSQLTokens(QStringLiteral("a a a b"), ddBdeStd),
                                  ddBdeStd));
    EXPECT_EQ(IndexOfSQLToken(QStringLiteral("FROM"), tokens), 2);
    EXPECT_EQ(IndexOfSQLToken(QStringLiteral("where"), tokens), -1);
    DeleteSQLToken(tokens, 0);
    // An index past the end leaves the list alone: seven tokens less the deleted "select" make the
    // six expected below.
    DeleteSQLToken(tokens, 99);
    EXPECT_EQ(tokens.size(), 6);
    EXPECT_EQ(tokens[0].TokenString, QStringLiteral("*"));
    // Comments are skipped and the word comes back in lower case, so callers can compare it
    // directly. A blank text gives an empty string.
    EXPECT_EQ(GetSQLFirstWord(QStringLiteral("/* c */ Select 1"), ddBdeStd), QStringLiteral("select"));
    EXPECT_EQ(GetSQLFirstWord(QStringLiteral("(select 1)"), ddBdeStd), QStringLiteral("("));
    EXPECT_EQ(GetSQLFirstWord(QStringLiteral("  "), ddBdeStd), QString());
}

// A statement that starts with "with" gets the kind of the main statement after it, but just for
// the kinds that support this; ddIB and ddBdeStd give 17, the number an empty text also gets.
// "returning" changes the number for ddPGSQL and ddFB, not for ddMSSQL, and the word inside a
// string literal does not count.
TEST(SQLStatements, KindsByDialect)
{
    const struct {
        TDBDrv drv;
        const char* sql;
        int kind;
    } cases[] = {
        {ddBdeStd, "", 17},
        {ddBdeStd, " -- only a comment", 17},
        {ddBdeStd, "(select 1)", 12},
        {ddBdeStd, "/* c */ SHOW tables", 12},
        {ddMSSQL, "with x as (select 1) insert into t select * from x", 4},
        {ddPGSQL, "with x as (select 1) delete from t returning *", 11},
        {ddMSSQL, "with x as (select 1) select * from x", 12},
        {ddSQLite, "with x as (select 1) select * from x", 12},
        {ddFB, "WITH x AS (SELECT 1 FROM rdb$database) SELECT * FROM x", 12},
        {ddIB, "with x as (select 1) select * from x", 17},
        {ddBdeStd, "with x as (select 1) select * from x", 17},
        {ddPGSQL, "insert into t values (1) returning id", 8},
        {ddMSSQL, "insert into t values (1) returning id", 4},
        {ddFB, "update t set a = 1 returning a", 9},
        {ddPGSQL, "update t set a = 'returning'", 5},
        {ddBdeStd, "commit", 15},
        {ddBdeStd, "commit work", 17},
        {ddBdeStd, "rollback transaction", 15},
        {ddORA, "lock table t in exclusive mode", 0},
        {ddBdeStd, "lock table t in exclusive mode", 17},
        {ddORA, "explain plan for select 1 from dual", 4},
        {ddPGSQL, "explain select 1", 12},
        {ddMSSQL, "explain select 1", 17},
        {ddBdeStd, "set x = 1", 15},
        {ddPGSQL, "copy t from stdin", 2},
        {ddBdeStd, "call p(1)", 3},
        {ddBdeStd, "merge into t using s on (1=1)", 6},
        {ddBdeStd, "delete from t", 7},
        {ddBdeStd, "create table t (a int)", 13},
        {ddBdeStd, "grant select on t to u", 14},
        {ddBdeStd, "vacuum", 17},
    };
    // The enum is compared as a plain number, so reordering its values in the header breaks these
    // rows.
    for (const auto& c : cases)
        EXPECT_EQ(int(GetSQLStatementKind(q(c.sql), c.drv)), c.kind) << c.sql << " on " << c.drv;
}

TEST(SQLText, CommentMarkersAndWrapping)
{
    const struct {
        TDBDrv drv;
        const char* comment;
        const char* expected;
    } markers[] = {
        {ddBdeStd, "/* ParamType = Date */", " ParamType = Date "},
        {ddBdeStd, "-- note  ", " note  "},
        {ddMYSQL, "# note", " note"},
        {ddBdeStd, "# note", "# note"},
        {ddBdeStd, "/**/", ""},
        {ddBdeStd, "/* a */ b */", " a */ b */"},
    };
    for (const auto& c : markers)
        EXPECT_EQ(StripSQLCommentMarkers(q(c.comment), c.drv), q(c.expected)) << c.comment;

    QString sql;
    // One arg call replaces both "%1" in the pattern, so a column and its note share a number.
    for (int i = 0; i < 40; ++i)
        sql += QStringLiteral("column_%1, /* note %1 */ ").arg(i);
    sql = QStringLiteral("select ") + sql + QStringLiteral("x from t");
    const QString wrapped = WrapSQLText(sql, ddBdeStd);
    const QStringList lines = wrapped.split(QStringLiteral("\r\n"));
    // Without its comments the text is about 445 characters, so lines of at most 80 need at least
    // six. A lower count would mean text was lost or lines ran too long.
    EXPECT_GT(lines.size(), 5);
    for (const QString& line : lines)
        EXPECT_LE(line.size(), 80) << line.toStdString();
    EXPECT_FALSE(wrapped.contains(QStringLiteral("note")));
    // Only white space differs from the text without its comments.
    EXPECT_EQ(wrapped.simplified().remove(u' '), RemoveSQLComments(sql, ddBdeStd).simplified().remove(u' '));
}

// An outer ORDER BY is cut and a LIMIT after it is handed back in the tail, while one inside a
// subquery stays. ddPGSQL cuts a clause that sorts by column positions but wraps the whole query
// when it sorts by name or has a LIMIT, leaving the tail empty. Parentheses go just when one pair
// encloses the whole text: "(select a) union (select b)" keeps its own, and unbalanced ones come
// back untouched.
TEST(SQLText, StripOrderByClause)
{
    const struct {
        TDBDrv drv;
        const char* sql;
        const char* expected;
        const char* tail;
    } cases[] = {
        {ddBdeStd, "select a from t order by a desc", "select a from t", ""},
        {ddBdeStd, "(select a from t)", "select a from t", ""},
        {ddBdeStd, "select a /* c */ from t -- x\n order by a", "select a  from t", ""},
        {ddBdeStd, "select a from (select b from u order by b) x", "select a from (select b from u order by b) x", ""},
        {ddBdeStd, "select a from t order by a limit 10", "select a from t", " limit 10"},
        {ddPGSQL, "select a from t order by 1, 2 desc", "select a from t", ""},
        {ddPGSQL, "select a from t order by a", "SELECT * FROM (select a from t order by a) t", ""},
        {ddPGSQL, "select a from t order by 1 limit 10", "SELECT * FROM (select a from t order by 1 limit 10) t", ""},
        {ddSQLite, "select a from t", "SELECT * FROM (select a from t) t", ""},
        {ddMSSQL, "select a from t order by a", "select a from t", ""},
        {ddBdeStd, " ( (\n(select a from t order by a) ) ) ", "select a from t", ""},
        {ddPGSQL, "((select a from t order by 2))", "select a from t", ""},
        {ddBdeStd, "(select a) union (select b) order by 1", "(select a) union (select b)", ""},
        {ddBdeStd, "(((", "(((", ""},
    };
    for (const auto& c : cases) {
        // The tail starts with a leftover value, so a path that forgets to clear it shows up in
        // the rows that expect an empty tail.
        QString tail = QStringLiteral("old");
        EXPECT_EQ(StripOrderByClause(q(c.sql), c.drv, tail), q(c.expected)) << c.sql;
        EXPECT_EQ(tail, q(c.tail)) << c.sql;
    }
}

// Column lists are written anew with ", " between the names, so "(a,b)" gives "a, b". Quotes and
// the schema prefix are kept as written, and text after the referenced columns, such as ON DELETE,
// is ignored. A clause that is no foreign key gives three empty strings.
TEST(SQLText, ForeignKeyClause)
{
    const struct {
        TDBDrv drv;
        const char* sql;
        const char* columns;
        const char* table;
        const char* refColumns;
    } cases[] = {
        {ddBdeStd, "CONSTRAINT fk FOREIGN KEY (a,b) REFERENCES s.t (x,y)", "a, b", "s.t", "x, y"},
        {ddBdeStd, "FOREIGN KEY (a) REFERENCES t (x) ON DELETE CASCADE", "a", "t", "x"},
        {ddMYSQL, "CONSTRAINT `f` FOREIGN KEY (`a`, `b`) REFERENCES `db`.`t` (`x`, `y`)", "`a`, `b`", "`db`.`t`",
         "`x`, `y`"},
        {ddBdeStd, "PRIMARY KEY (a)", "", "", ""},
    };
    for (const auto& c : cases) {
        QString columns, table, refColumns;
        ParseForeignKeyClause(q(c.sql), c.drv, columns, table, refColumns);
        EXPECT_EQ(columns, q(c.columns)) << c.sql;
        EXPECT_EQ(table, q(c.table)) << c.sql;
        EXPECT_EQ(refColumns, q(c.refColumns)) << c.sql;
    }
}

TEST(SQLProbes, ReachTheRoutines)
{
    // The fields of an input line are separated by tabs: kind, SQL, then here the token type and
    // the no-duplicates flag. The backslash and "n" reach the probe as two characters and are read
    // as one line break, which is why the comma after "-- c" is at 20. An output line holds type,
    // offset and text.
    const QStringList tokens = tlytest::runProbe(QStringLiteral("GetSQLTokens"),
                                                 {QStringLiteral("POSTGRESQL\tselect a::int -- c\\n, :p"),
                                                  QStringLiteral("\tselect :a, :b, :a\t6\tTrue")});
    EXPECT_EQ(tokens.join(u'|'), QStringLiteral("1 1 select|1 8 a|58 9 :|58 10 :|1 11 int|5 15 -- c|44 20 ,|6 22 :p|"
                                                "6 8 :a|6 12 :b"));
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("GetSQLStatementKind"),
                                {QStringLiteral("POSTGRESQL\tinsert into t values (1) returning a"),
                                 QStringLiteral("ORACLE\tlock table t in share mode")}),
              QStringList({QStringLiteral("8"), QStringLiteral("0")}));
    // Line breaks are escaped again in the output, so each result stays on one line.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("RemoveSQLComments"), {QStringLiteral("MYSQL\tselect 1 # c\\n+ 2 ")}),
              QStringList({QStringLiteral("select 1 \\n+ 2 ")}));
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("StripOrderByClause"),
                                {QStringLiteral("\tselect a from t order by a limit 5")}),
              QStringList({QStringLiteral("select a from t\t limit 5")}));
}

// ---- against the servers ----

namespace {

// Runs a script on a server through its own client and returns what the client
// prints. Verbose: MariaDB's client reports each result set ("row(s) in set", "Empty
// set") and goes on after an error.
QString runOnServer(const QString& server, const QString& script, bool verbose = false)
{
    const auto setting = [&](const char* key) { return tlytest::serverSetting(server, QString::fromLatin1(key)); };
    int status = 0;
    QString out;
    if (server == u"PG") {
        // The five values are filled in by a single arg call, so a "%1" within a setting is not
        // replaced by the next value, as it could be with chained calls.
        const QString uri = QStringLiteral("postgresql://%1:%2@%3:%4/%5")
                                .arg(setting("USER"), setting("PASSWORD"), setting("HOST"), setting("PORT"),
                                     setting("DATABASE"));
        // "-X" skips the user's psqlrc, "-A" turns off column alignment and "-q" hides command
        // tags such as "DO". The tests match this output exactly or by its row count line, so
        // these options matter. "-f -" reads the script from standard input.
        out = tlytest::runProgram(QStringLiteral("psql"), {uri, QStringLiteral("-A"), QStringLiteral("-X"),
                                                           QStringLiteral("-q"), QStringLiteral("-f"), QStringLiteral("-")},
                                  &status, script.toUtf8());
    } else if (server == u"MY") {
        // The password must be joined to "-p": given separately, the client would ask for a
        // password and take the word for the database name.
        out = tlytest::runProgram(QStringLiteral("mariadb"),
                                  {QStringLiteral("-h"), setting("HOST"), QStringLiteral("-P"), setting("PORT"),
                                   QStringLiteral("-u"), setting("USER"), QStringLiteral("-p") + setting("PASSWORD"),
                                   setting("DATABASE"),
                                   verbose ? QStringLiteral("-vvv") : QStringLiteral("-B"), QStringLiteral("--force")},
                                  &status, script.toUtf8());
    } else if (server == u"FB") {
        // isql gets its connection as the first statement of the script, so the caller's SQL
        // follows in the same session.
        const QString connect = QStringLiteral("connect '%1' user '%2' password '%3';\n")
                                    .arg(setting("DATABASE"), setting("USER"), setting("PASSWORD"));
        out = tlytest::runProgram(QStringLiteral("isql-fb"), {QStringLiteral("-q")}, &status,
                                  (connect + script).toUtf8());
    } else {
        // Each run starts a new process with an empty in-memory database. With the servers too, a
        // run is a session of its own, so temporary tables must be created and used in the same
        // script.
        out = tlytest::runProgram(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), QStringLiteral(":memory:")},
                                  &status, script.toUtf8());
    }
    return out;
}

// The server picks the client to run and drv the scanning rules; they are separate because "MY"
// serves both ddMYSQL and ddMariaDB.
struct ServerQuery {
    const char* server;  // PG, MY, FB or SQLITE
    TDBDrv drv;
    const char* sql;
};

} // namespace

// The rows of a query do not change when its comments are removed.
TEST(SQLServers, CommentRemovalKeepsTheRows)
{
    // ":p" stands just inside comments, while the strings and quoted names hold comment marks that
    // must survive. In MySQL "1--1" is arithmetic giving 2, so cutting it as a comment would
    // change the row, but "1-- c" does start one.
    const ServerQuery queries[] = {
        {"PG", ddPGSQL, "select 1 as a, 'x -- no comment' as b -- trailing :p\n, 2 as c"},
        {"PG", ddPGSQL, "select /* block\n :p over lines */ '3'::int + 1 as a, '/* kept */' as b"},
        {"PG", ddPGSQL, "select 1--2\n as a, \"x--y\".v from (select 7 as v) \"x--y\""},
        {"MY", ddMYSQL, "select 5 # hash :p\n as a, 1--1 as b, 1-- c\n as c, '# kept' as d"},
        {"MY", ddMYSQL, "select `a -- b`.x /* c */ from (select 1 as x) `a -- b`"},
        {"SQLITE", ddSQLite, "select [a -- b] /* c */ from (select 1 as [a -- b]) -- end"},
        {"SQLITE", ddSQLite, "select 1--2\n, '/*' as b /* :p */"},
        {"FB", ddFB, "select 1--2\n as a, '--' as b /* c */ from rdb$database"},
        {"FB", ddFB, "select q'{it's -- x}' as a /* c :p */, Q'!/* y!' as b from rdb$database"},
        {"FB", ddFB, "select q' it's -- x ' as a /* c :p */, q'\t/* y\t' as b -- :p\n from rdb$database"},
        {"PG", ddPGSQL, "select $$a -- b$$ as a, 1 as b -- tail :p\n"},
        {"PG", ddPGSQL, "select $q$ /* x */ $$ :c $q$ as a /* outer /* inner */ :p */, E'it\\'s -- x' as b"},
        {"MY", ddMYSQL, "select 'it\\'s -- x' as a, \"q\\\" # y\" as b # c :p\n, 2 as c"},
        {"MY", ddMariaDB, "select 'a\\\\' as a -- :p\n, 'b\\'' as b"},
    };
    TLY_REQUIRE_SERVER("PG");
    TLY_REQUIRE_SERVER("MY");
    TLY_REQUIRE_SERVER("FB");
    for (const ServerQuery& query : queries) {
        const QString server = QString::fromLatin1(query.server);
        const QString sql = q(query.sql);
        const QString stripped = RemoveSQLComments(sql, query.drv);
        EXPECT_FALSE(stripped.contains(u":p")) << query.sql;
        const QString original = runOnServer(server, sql + QStringLiteral(";\n"));
        // The original must give output and no error first; otherwise two queries failing in the
        // same way would compare as equal.
        EXPECT_FALSE(original.trimmed().isEmpty()) << query.sql;
        EXPECT_FALSE(original.contains(QStringLiteral("ERROR"), Qt::CaseInsensitive)) << original.toStdString();
        EXPECT_EQ(runOnServer(server, stripped + QStringLiteral(";\n")), original)
            << query.sql << " became " << stripped.toStdString();
    }
}

// The statement that holds a DO block's body is the whole block, and the server runs it.
TEST(SQLServers, DollarQuotedBlockIsOneStatement)
{
    TLY_REQUIRE_SERVER("PG");
    const QString script = QStringLiteral("select 1 as one; do $f$ begin create temp table tly_do as "
                                          "select 'x; -- y' as v; end $f$; select 2 as two");
    // The offset points at "begin" inside the quoted body, with one added because indexOf counts
    // from zero. The result starts with a space, since the blank after the first semicolon belongs
    // to the "do" token.
    const QString statement =
        rebuild(GetSQLTokens(script, ddPGSQL,
                             {.KeepComments = true,
                              .KeepBlanks = true,
                              .Mode = TSQLTokensMode::StatementAtOffset,
                              .Offset = static_cast<int>(script.indexOf(u"begin")) + 1}));
    EXPECT_EQ(statement, QStringLiteral(" do $f$ begin create temp table tly_do as select 'x; -- y' as v; end $f$"));
    // The table is temporary and ends with the session, so the select that reads it goes in the
    // same script. The value "x; -- y" coming back whole shows that the server saw neither a
    // statement end nor a comment in it.
    EXPECT_EQ(runOnServer(QStringLiteral("PG"), statement + QStringLiteral(";\nselect v from tly_do;\n")),
              QStringLiteral("v\nx; -- y\n(1 row)\n"));
}

// "Returns rows" exactly for the statements that give the client a result set.
TEST(SQLServers, StatementKindSaysWhichStatementsReturnRows)
{
    TLY_REQUIRE_SERVER("PG");
    TLY_REQUIRE_SERVER("MY");
    const char* const common[] = {
        "select a from t",
        "with x as (select a from t) select * from x",
        "insert into t values (2)",
        "insert into t values (3) returning a",
        "update t set a = 4",
        "delete from t where a = 9",
        "delete from t returning a",
        "create table u (a int)",
        "drop table t",
    };
    // "copy t to stdout" sends data but no result set, and "show" does give one. The select with
    // "a < 0" finds nothing yet still counts as returning rows.
    const char* const postgres[] = {"(select a from t where a < 0)", "update t set a = 5 returning a", "with x as (select 1 as v) insert into t select v from x",
                                    "with x as (select 1 as v) delete from t returning a",
                                    "/* c */ show search_path", "explain select 1", "set search_path = public",
                                    "copy t to stdout", "begin", "commit", "grant select on t to public"};
    const char* const mariadb[] = {"(select a from t where a < 0)", "show tables", "explain select 1", "set @x = 1", "begin", "commit",
                                   "replace into t values (1)"};
    const char* const sqlite[] = {"update t set a = 5 returning a", "replace into t values (1)", "begin", "savepoint s"};

    // psql ends a result set with a line such as "(1 row)" or "(0 rows)", so empty results match
    // as well. The multiline option lets "^" and "$" match at each line of the output.
    const QRegularExpression pgRows(QStringLiteral("^\\(\\d+ rows?\\)$"), QRegularExpression::MultilineOption);
    // The MariaDB client prints "Empty set" without a count, hence the second alternative. A line
    // such as "Query OK, 1 row affected" must not match, which is why "in set" is required.
    const QRegularExpression myRows(QStringLiteral("rows? in set|^Empty set"), QRegularExpression::MultilineOption);
    const auto check = [&](const char* server, TDBDrv drv, const char* statement) {
        const QString sql = q(statement);
        QString out;
        // qstrcmp compares the characters; "==" on two C strings would compare their addresses.
        if (qstrcmp(server, "PG") == 0) {
            // Creating and filling the table yields no result set, so a row count line can come
            // just from the statement under test.
            out = runOnServer(QStringLiteral("PG"), QStringLiteral("create temp table t (a int);\ninsert into t values (1);\n") +
                                                        sql + QStringLiteral(";\n"));
        } else if (qstrcmp(server, "MY") == 0) {
            out = runOnServer(QStringLiteral("MY"),
                              QStringLiteral("create temporary table t (a int);\ninsert into t values (1);\n") + sql +
                                  QStringLiteral(";\n"),
                              true);
        } else {
            // python's own SQLite module: a statement gives a result set when it has columns.
            const QString script = QStringLiteral(
                "import sqlite3,sys\nc=sqlite3.connect(':memory:',isolation_level=None)\n"
                "c.execute('create table t (a int)');c.execute('insert into t values (1)')\n"
                "try: print(c.execute(sys.stdin.read()).description is not None)\n"
                "except Exception as e: print('ERROR', e)\n");
            out = tlytest::runProgram(QStringLiteral("python3"), {QStringLiteral("-c"), script}, nullptr, sql.toUtf8());
        }
        // A failed statement prints no rows and would pass for one that returns none, so errors
        // are ruled out first. The ASSERT leaves just this lambda, and the remaining statements
        // are still checked.
        ASSERT_FALSE(out.contains(QStringLiteral("ERROR"))) << server << ": " << statement << "\n" << out.toStdString();
        const bool rows = qstrcmp(server, "PG") == 0   ? pgRows.match(out).hasMatch()
                          : qstrcmp(server, "MY") == 0 ? myRows.match(out).hasMatch()
                                                       : out.trimmed() == u"True";
        EXPECT_EQ(SQLStatementReturnsRows(GetSQLStatementKind(sql, drv)), rows) << server << ": " << statement;
    };
    for (const char* statement : common) {
        check("PG", ddPGSQL, statement);
        check("MY", ddMYSQL, statement);
        check("SQLITE", ddSQLite, statement);
    }
    for (const char* statement : postgres)
        check("PG", ddPGSQL, statement);
    for (const char* statement : mariadb)
        check("MY", ddMYSQL, statement);
    for (const char* statement : sqlite)
        check("SQLITE", ddSQLite, statement);
}
