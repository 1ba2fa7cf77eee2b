// Sequence option texts and clauses, and column default literals: the texts case by
// case, then what PostgreSQL, MariaDB and Firebird make of the clauses and literals.

#include "DialectTestSupport.h"
#include "dialects/xrUtils_MySQL.h"
#include "dialects/xrUtils_PGSQL.h"
#include "xrcommon/xrTypes.h"

using namespace dialecttest;

// The two text functions are held against each other and against the DDL writer:
// SequenceOptionsToStr makes the text, StrToSequenceOptions reads it back, and
// SequenceOptionsToDDL turns the same text into each server's clause. No server is needed here; a
// live one judges the clauses in the tests further down.
TEST(SequenceOptions, TextAndClauses)
{
    TSequenceOptions options;
    options.Start = QStringLiteral("5");
    options.Cycle = QStringLiteral("Y");
    // Fields left unset are not written, so two filled fields give two items and an empty struct
    // gives an empty text. The last argument picks the separator: false joins with a comma and a
    // blank, true puts each item on its own line with CR LF and no comma.
    EXPECT_EQ(SequenceOptionsToStr(options, " = ", false), u"START = 5, CYCLE = Y");
    EXPECT_EQ(SequenceOptionsToStr(options, " = ", true), u"START = 5\r\nCYCLE = Y");
    EXPECT_EQ(SequenceOptionsToStr({}, " = ", false), u"");

    struct Case {
        const char* label;
        QString text;
        TDBDrv drv;
        QString clause;
    };
    // The clause has an order of its own, whatever the order of the text: in the last row CACHE
    // comes before ORDER and CYCLE in the text but ends up behind NOCYCLE and ORDER. A missing
    // CYCLE counts as no cycle once the text holds another option, so "MINVALUE = 1" gives Oracle
    // "MINVALUE 1 NOCYCLE NOORDER", and a lone RESTART leaves Redshift with just "NO CYCLE". An
    // empty text gives PostgreSQL nothing, while SQL Server gets a 1 for whichever of seed and
    // step is absent.
    const Case cases[] = {
        {"Oracle adds its order word", "START = 5, CYCLE = Y", ddORA, "START WITH 5 CYCLE NOORDER"},
        {"PostgreSQL", "START = 5, CYCLE = Y", ddPGSQL, "START WITH 5 CYCLE"},
        {"Firebird writes only start and restart", "START = 5, CYCLE = Y, RESTART = 9", ddFB, "START WITH 5 RESTART WITH 9"},
        {"no cycle", "MINVALUE = 1, CYCLE = N", ddPGSQL, "MINVALUE 1 NO CYCLE"},
        {"Oracle's no cycle", "MINVALUE = 1", ddORA, "MINVALUE 1 NOCYCLE NOORDER"},
        {"restart only for PostgreSQL", "RESTART = 3", ddRedshift, "NO CYCLE"},
        {"empty", "", ddPGSQL, ""},
        {"SQL Server's seed and step", "", ddMSSQL, "1, 1"},
        {"SQL Server's seed", "START = 10", ddMSSQL, "10, 1"},
        {"MySQL has none", "START = 10", ddMYSQL, ""},
        {"every option", "MINVALUE = 1, MAXVALUE = 9999, INCREMENT = 2, START = 3, RESTART = 4, CACHE = 20, ORDER = Y, CYCLE = N",
         ddORA, "MINVALUE 1 MAXVALUE 9999 INCREMENT BY 2 START WITH 3 NOCYCLE ORDER CACHE 20"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SequenceOptionsToDDL(c.text, c.drv), c.clause) << c.label;

    // The first item of a name wins; names in any case; blanks inside values go.
    const TSequenceOptions read = StrToSequenceOptions("start = 5, START = 7,\r\ncache=2 0");
    // Start stays 5 because the later START = 7 is dropped, not merged or taken as an overwrite.
    // The comma followed by a line break makes no item of its own, and "2 0" closes up to 20.
    EXPECT_EQ(read.Start, u"5");
    EXPECT_EQ(read.Cache, u"20");
    EXPECT_TRUE(StrToSequenceOptions("   ").IsEmpty());
    // The braces fill the fields by position, so this line depends on the order in which
    // TSequenceOptions declares them; a field inserted in the middle would shift the values behind
    // it. The values all differ, which lets the comparison below show two options that were
    // swapped.
    const TSequenceOptions all{"1", "9", "2", "3", "4", "20", "N", "Y"};
    // The text is written with line breaks and no commas, so this also proves that the reader
    // takes a line break alone as a separator. It is then written with another assignment sign,
    // "=" without blanks, to show that the sign belongs to the writer's argument and not to the
    // stored values.
    const TSequenceOptions back = StrToSequenceOptions(SequenceOptionsToStr(all, " = ", true));
    EXPECT_EQ(SequenceOptionsToStr(back, "=", false), u"MINVALUE=1, MAXVALUE=9, INCREMENT=2, START=3, RESTART=4, "
                                                     "CACHE=20, ORDER=N, CYCLE=Y");
}

// QuoteDefaultValue decides between two outcomes: the value goes out as it stands, because the
// server is to evaluate it or it is a literal already, or it becomes a quoted text with the
// escapes of that server. A wrong choice changes the meaning of a column's default without an
// error, so the rows come in pairs that differ in one detail, such as USER and USERS.
TEST(DefaultLiterals, QuotedByTypeAndEscapedByFamily)
{
    struct Case {
        const char* label;
        QString value;
        TFieldType type;
        QString sqlType;
        TDBDrv drv;
        QString literal;
        // Standing last with an initialiser, this field can be left out of a row, which then means
        // a value read from the same server family it is written for. Only the rows about another
        // dialect's numbers name it.
        TDefaultOrigin origin = TDefaultOrigin::OwnCatalog;
    };
    // Either type can ask for quotes: the row with ftInteger and "nchar" is quoted for its SQL
    // type alone. The server then matters: CURRENT_USER in a character column stays bare for
    // Firebird but becomes 'CURRENT_USER' for PostgreSQL. For Q-quoted strings the character after
    // the first quote sets the closing one. In q' x' that is a blank, but an x stands before the
    // last quote, so the string is not closed; it counts as text and its two quotes are doubled,
    // giving 'q'' x'''.
    const Case cases[] = {
        {"quote doubled", "O'Neil", rtl::ftString, "", ddFB, "'O''Neil'"},
        {"quoted already", "'x'", rtl::ftString, "", ddFB, "'x'"},
        {"number kept", "12", rtl::ftInteger, "", ddPGSQL, "12"},
        {"unknown type, not a number", "abc", rtl::ftUnknown, "", ddPGSQL, "'abc'"},
        {"unknown type, a number", "1.5", rtl::ftUnknown, "", ddPGSQL, "1.5"},
        {"character SQL type", "x", rtl::ftInteger, "nchar", ddMSSQL, "'x'"},
        {"MySQL enum", "Active", rtl::ftUnknown, "enum('Active')", ddMYSQL, "'Active'"},
        {"memo", "m", rtl::ftMemo, "", ddORA, "'m'"},
        {"expression kept", "now()", rtl::ftDateTime, "", ddPGSQL, "now()"},
        // MariaDB reads backslash escapes inside quotes by default.
        {"MySQL backslash", "a\\b", rtl::ftString, "", ddMYSQL, "'a\\\\b'"},
        {"PostgreSQL backslash", "a\\b", rtl::ftString, "", ddPGSQL, "E'a\\\\b'"},
        {"Firebird backslash", "a\\b", rtl::ftString, "", ddFB, "'a\\b'"},
        {"empty", "", rtl::ftString, "", ddFB, ""},
        // The NULL keyword stays the keyword for every type; the text stays a text.
        {"NULL of a character column", "NULL", rtl::ftFixedChar, "CHAR", ddFB, "NULL"},
        {"null with blanks around", " null ", rtl::ftString, "VARCHAR", ddIB, " null "},
        {"NULL of an unknown type", "Null", rtl::ftUnknown, "", ddPGSQL, "Null"},
        {"NULL of a memo", "NULL", rtl::ftMemo, "", ddORA, "NULL"},
        {"NULL of a MySQL enum", "NULL", rtl::ftUnknown, "enum('a','b')", ddMYSQL, "NULL"},
        {"NULL of a number", "NULL", rtl::ftInteger, "", ddMSSQL, "NULL"},
        {"the text NULL", "'NULL'", rtl::ftString, "VARCHAR", ddFB, "'NULL'"},
        {"a word that begins with NULL", "NULLS", rtl::ftString, "", ddFB, "'NULLS'"},
        {"two words", "NOT NULL", rtl::ftString, "", ddFB, "'NOT NULL'"},
        // InterBase and Firebird work out a context variable or a truth value and read a
        // literal of their own forms; the same letters elsewhere, or in another form, are text.
        {"the user of a character column", "CURRENT_USER", rtl::ftString, "VARCHAR", ddFB, "CURRENT_USER"},
        {"user in lower case on InterBase", "user", rtl::ftFixedChar, "CHAR", ddIB, "user"},
        {"the role", "CURRENT_ROLE", rtl::ftString, "VARCHAR", ddFB, "CURRENT_ROLE"},
        {"the connection", "CURRENT_CONNECTION", rtl::ftString, "VARCHAR", ddFB, "CURRENT_CONNECTION"},
        {"the transaction", "Current_Transaction", rtl::ftString, "VARCHAR", ddFB, "Current_Transaction"},
        {"the date", "CURRENT_DATE", rtl::ftString, "VARCHAR", ddFB, "CURRENT_DATE"},
        {"a time stamp with a precision", "current_timestamp ( 0 )", rtl::ftString, "VARCHAR", ddFB,
         "current_timestamp ( 0 )"},
        {"a local time with a precision", "LOCALTIME(1)", rtl::ftUnknown, "", ddFB, "LOCALTIME(1)"},
        {"a date takes no precision", "CURRENT_DATE(0)", rtl::ftString, "VARCHAR", ddFB, "'CURRENT_DATE(0)'"},
        {"a truth value", "true", rtl::ftString, "VARCHAR", ddFB, "true"},
        {"unknown", "UNKNOWN", rtl::ftString, "VARCHAR", ddFB, "UNKNOWN"},
        {"an introducer as Firebird stores it", "_UTF8 X'69742773'", rtl::ftFixedChar, "CHAR", ddFB,
         "_UTF8 X'69742773'"},
        {"an introducer as written", "_ISO8859_1 'it''s'", rtl::ftString, "VARCHAR", ddIB, "_ISO8859_1 'it''s'"},
        {"an introducer without a blank", "_utf8'x'", rtl::ftString, "VARCHAR", ddFB, "_utf8'x'"},
        {"a hexadecimal string", "x'4142'", rtl::ftFixedChar, "CHAR", ddFB, "x'4142'"},
        {"not hexadecimal", "X'4G'", rtl::ftString, "VARCHAR", ddFB, "'X''4G'''"},
        {"a Q-quoted string in braces", "q'{a'b}'", rtl::ftString, "VARCHAR", ddFB, "q'{a'b}'"},
        {"a Q-quoted string in its own delimiter", "Q'!a!'", rtl::ftString, "VARCHAR", ddFB, "Q'!a!'"},
        {"a Q-quoted string left open", "q'{a'", rtl::ftString, "VARCHAR", ddFB, "'q''{a'''"},
        {"a Q-quoted string between blanks", "q' it's '", rtl::ftString, "VARCHAR", ddFB, "q' it's '"},
        {"a Q-quoted string between line breaks", "q'\nit's\n'", rtl::ftString, "VARCHAR", ddFB, "q'\nit's\n'"},
        {"a Q-quoted string without its closing delimiter", "q' x'", rtl::ftString, "VARCHAR", ddFB, "'q'' x'''"},
        // A number is a value too: Firebird gives a character column its digits as it
        // reads them (007 gives "7"), where MySQL and PostgreSQL are told the text.
        {"a number of a character column", "007", rtl::ftString, "VARCHAR", ddFB, "007"},
        {"a fraction without its zero", ".5", rtl::ftString, "VARCHAR", ddFB, ".5"},
        {"a number with an exponent", "1E+1", rtl::ftFixedChar, "CHAR", ddIB, "1E+1"},
        {"a negative number behind a blank", "- 5", rtl::ftString, "VARCHAR", ddFB, "- 5"},
        {"a hexadecimal number", "0x1F", rtl::ftString, "VARCHAR", ddFB, "0x1F"},
        {"a point without decimals", "5.", rtl::ftMemo, "BLOB SUB_TYPE 1", ddFB, "5."},
        {"a plus sign Firebird does not read", "+5", rtl::ftString, "VARCHAR", ddFB, "'+5'"},
        {"an exponent without digits", "1e", rtl::ftString, "VARCHAR", ddFB, "'1e'"},
        {"a number of a MySQL character column", "007", rtl::ftString, "varchar", ddMYSQL, "'007'"},
        // Another dialect's number is its text: MySQL's reader gives a text '007' as 007.
        {"another dialect's number of a character column", "007", rtl::ftFixedChar, "CHAR", ddFB, "'007'",
         TDefaultOrigin::OtherDialect},
        {"another dialect's exponent of an unknown type", "1e1", rtl::ftUnknown, "VARCHAR", ddIB, "'1e1'",
         TDefaultOrigin::OtherDialect},
        {"another dialect's number of a number column", "007", rtl::ftInteger, "INTEGER", ddFB, "007",
         TDefaultOrigin::OtherDialect},
        {"a number of a PostgreSQL character column", "007", rtl::ftString, "varchar", ddPGSQL, "'007'"},
        {"a typed date", "DATE '2024-05-01'", rtl::ftString, "VARCHAR", ddFB, "DATE '2024-05-01'"},
        {"a typed time stamp", "timestamp'2024-05-01 10:00'", rtl::ftString, "VARCHAR", ddFB,
         "timestamp'2024-05-01 10:00'"},
        {"the text CURRENT_USER", "'CURRENT_USER'", rtl::ftString, "VARCHAR", ddFB, "'CURRENT_USER'"},
        {"a word that begins with USER", "USERS", rtl::ftString, "VARCHAR", ddFB, "'USERS'"},
        {"an expression of the user", "CURRENT_USER || 'x'", rtl::ftString, "VARCHAR", ddFB,
         "'CURRENT_USER || ''x'''"},
        {"the user on PostgreSQL", "CURRENT_USER", rtl::ftString, "varchar", ddPGSQL, "'CURRENT_USER'"},
        {"an introducer on MySQL", "_utf8'x'", rtl::ftString, "varchar", ddMYSQL, "'_utf8''x'''"},
        {"a truth value on Oracle", "TRUE", rtl::ftString, "VARCHAR2", ddORA, "'TRUE'"},
    };
    // The origin changes the answer for the same value, type and server: 007 in a Firebird CHAR
    // column goes out as '007' when it comes from another dialect, but stays 007 in a number
    // column. The label is what tells a failed row from its neighbours.
    for (const Case& c : cases)
        EXPECT_EQ(QuoteDefaultValue(c.value, c.type, c.sqlType, c.drv, c.origin), c.literal) << c.label;
}

TEST(SequenceOptions, PostgreSQLCreatesTheSequenceAsWritten)
{
    TLY_REQUIRE_SERVER("PG");
    // The six values all differ from PostgreSQL's defaults and from each other, so an option that
    // the clause lost or mixed up would show in the catalog row below.
    const QString clause = SequenceOptionsToDDL(
        "MINVALUE = 2, MAXVALUE = 900, INCREMENT = 3, START = 5, CACHE = 4, CYCLE = Y", ddPGSQL);
    // Starting at -1 keeps an exit code that was never filled in from passing as the 0 of a
    // successful run.
    int exit = -1;
    // The drop comes first because a run that stopped at a failed assertion never reaches the drop
    // at the end, and CREATE SEQUENCE would then fail on the name left behind.
    psqlStrict("DROP SEQUENCE IF EXISTS tly_seq_opts; CREATE SEQUENCE tly_seq_opts " + clause, &exit);
    ASSERT_EQ(exit, 0) << clause.toStdString();
    // The expected row follows the select list: minimum 2, maximum 900, step 3, start 5, cache 4,
    // and t for the cycle that CYCLE = Y asked for. A column added to the query moves the values
    // here as well.
    EXPECT_EQ(psqlStrict("select min_value, max_value, increment_by, start_value, cache_size, cycle from pg_sequences "
                         "where sequencename = 'tly_seq_opts'")
                  .trimmed(),
              u"2|900|3|5|4|t");
    psqlStrict("DROP SEQUENCE tly_seq_opts");
}

TEST(SequenceOptions, FirebirdIdentityStartsWhereTheClauseSays)
{
    TLY_REQUIRE_SERVER("FB");
    // The step is dropped from Firebird's clause, yet nothing is lost here, since a step of 1 is
    // also what the identity column uses by itself. That is why the first id below is 41 + 1 = 42.
    const QString clause = SequenceOptionsToDDL("START = 41, INCREMENT = 1", ddFB);
    ASSERT_EQ(clause, u"START WITH 41");
    int exit = -1;
    // The commit between the two statements is needed: Firebird does not let a transaction insert
    // into a table whose creation is still uncommitted. The insert leaves out id, so the value has
    // to come from the identity generator.
    isqlFbStrict("recreate table tly_identity (id integer generated by default as identity (" + clause +
                     "), v integer);\ncommit;\ninsert into tly_identity (v) values (1);",
                 &exit);
    ASSERT_EQ(exit, 0);
    // Firebird 3 gives the start value plus one first.
    EXPECT_EQ(isqlFbStrict("select id from tly_identity;").trimmed(), u"42");
    // The catalog keeps the number of the clause, 41, although the first row got 42; checking both
    // separates what was written from what the server made of it. The names are in capitals
    // because Firebird stores unquoted names that way.
    EXPECT_EQ(isqlFbStrict("select g.rdb$initial_value from rdb$relation_fields f join rdb$generators g on "
                           "g.rdb$generator_name = f.rdb$generator_name where f.rdb$relation_name = 'TLY_IDENTITY' "
                           "and f.rdb$field_name = 'ID';")
                  .trimmed(),
              u"41");
    isqlFbStrict("drop table tly_identity;");
}

namespace {

// The awkward defaults: a quote, a backslash, and both.
const char* const awkwardDefaults[] = {"O'Neil", "a\\b", "it's C:\\dir"};

} // namespace

// The table above fixes the spelling of the literals; here each server parses them, and the stored
// default must come back as the original text. The default is read from an inserted row and not
// from the catalog, so the server's own spelling of it does not matter.
TEST(DefaultLiterals, ServersStoreTheIntendedDefault)
{
    TLY_REQUIRE_SERVER("PG");
    TLY_REQUIRE_SERVER("MY");
    TLY_REQUIRE_SERVER("FB");
    int exit = -1;
    psqlStrict("DROP TABLE IF EXISTS tly_defaults; CREATE TABLE tly_defaults (id int)", &exit);
    ASSERT_EQ(exit, 0);
    mariadbStrict("DROP TABLE IF EXISTS tly_defaults; CREATE TABLE tly_defaults (id int)", &exit);
    ASSERT_EQ(exit, 0);
    // Firebird's statements are collected and sent as one script after the loop, while the other
    // two servers get each ALTER TABLE on its own. The commit makes the table visible to the
    // statements that follow.
    QString fbScript = "recreate table tly_defaults (id integer);\ncommit;\n";
    // The 3 is the length of awkwardDefaults, and the columns c0 to c2 carry the index of their
    // text. Another awkward text needs this bound, the one in the reading loop and the select list
    // changed together.
    for (int i = 0; i < 3; ++i) {
        const QString column = QStringLiteral("c%1").arg(i);
        // The same text takes three spellings: a\b is written E'a\\b' for PostgreSQL, 'a\\b' for
        // MariaDB and 'a\b' for Firebird. Sending one server the literal of another would store
        // one backslash too many or lose one.
        psqlStrict("ALTER TABLE tly_defaults ADD " + column + " varchar(40) DEFAULT " +
                       QuoteDefaultValue(awkwardDefaults[i], rtl::ftString, "varchar", ddPGSQL),
                   &exit);
        EXPECT_EQ(exit, 0) << awkwardDefaults[i];
        mariadbStrict("ALTER TABLE tly_defaults ADD " + column + " varchar(40) DEFAULT " +
                          QuoteDefaultValue(awkwardDefaults[i], rtl::ftString, "varchar", ddMYSQL),
                      &exit);
        EXPECT_EQ(exit, 0) << awkwardDefaults[i];
        fbScript += "alter table tly_defaults add " + column + " varchar(40) default " +
                    QuoteDefaultValue(awkwardDefaults[i], rtl::ftString, "VARCHAR", ddFB) + ";\n";
    }
    // Only id is given, so the server has to fill c0 to c2 from their defaults. The insert must
    // follow the commit of the new columns.
    isqlFbStrict(fbScript + "commit;\ninsert into tly_defaults (id) values (1);", &exit);
    EXPECT_EQ(exit, 0);
    psqlStrict("INSERT INTO tly_defaults (id) VALUES (1)");
    mariadbStrict("INSERT INTO tly_defaults (id) VALUES (1)");

    // Each server reads the rows back over our own connections.
    const std::pair<std::unique_ptr<ServerDataset>, const char*> servers[] = {
        {postgres(), "PostgreSQL"}, {mariadb(), "MariaDB"}, {firebird(), "Firebird"}};
    for (const auto& [dataset, label] : servers) {
        (*dataset)->SetSQL(QStringLiteral("select c0, c1, c2 from tly_defaults"));
        (*dataset)->Open();
        // The select list names c0, c1 and c2 in that order, so the field's position is also the
        // index of the text it must equal.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ((*dataset)->Fields(i)->AsString(), QString::fromUtf8(awkwardDefaults[i])) << label;
        (*dataset)->Close();
    }
}
