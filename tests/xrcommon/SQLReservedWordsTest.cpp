/*
 * Checks the reserved-word lookup and the word lists behind it, first against a fixed table and
 * then against real database programs. The tests that ask a database share one path: gather
 * candidate words, build a script that tries them as bare column names, run it through an outside
 * program, and read tagged output lines back into a list or set to compare with IsSQLReservedWord.
 * For PostgreSQL and SQLite the comparison runs in both directions; for MariaDB and Firebird a
 * refused word must be reserved, but a reserved word may be accepted. Minimum counts stop a failed
 * run with empty output from passing as agreement.
 */
#include "xrcommon/xrSQLReservedWords.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

namespace {

// Works for whatever tag the script prints, so it also collects the "ACCEPTED " and "CREATED "
// lines. Lines that do not begin with the tag, such as error messages, are dropped. "REFUSED
// Order" with the prefix "REFUSED " gives "order"; the lower case lets results match the
// lower-case keywords.
QStringList refusedLines(const QString& out, const QString& prefix)
{
    QStringList words;
    for (const QString& line : out.split(u'\n'))
        if (line.startsWith(prefix))
            words << line.mid(prefix.size()).trimmed().toLower();
    return words;
}

// Words that are plain identifiers (the keyword lists also hold operators).
QStringList identifiersOnly(const QStringList& words)
{
    // The pattern needs only lower-case letters because each word is lowered before matching. An
    // operator such as "<=" fails it, and would otherwise break the scripts built from these
    // words.
    static const QRegularExpression identifier(QStringLiteral("^[a-z_][a-z0-9_$]*$"));
    QStringList result;
    for (const QString& w : words)
        if (identifier.match(w.toLower()).hasMatch())
            result << w.toLower();
    return result;
}

} // namespace

TEST(SQLReservedWords, ByDialect)
{
    // The lookup ignores case but does not trim: "select " with its trailing blank is not
    // reserved, and neither is the empty string. ddMariaDB and ddRedshift are checked only here,
    // as the loop over whole lists leaves them out.
    const struct {
        const char* word;
        TDBDrv drv;
        bool reserved;
    } cases[] = {
        {"select", ddBdeStd, true},    {"SELECT", ddPGSQL, true},    {"Order", ddSQLite, true},
        {"name", ddBdeStd, false},     {"limit", ddPGSQL, true},     {"limit", ddMSSQL, false},
        {"top", ddMSSQL, true},        {"top", ddPGSQL, false},      {"rownum", ddORA, true},
        {"rownum", ddMYSQL, false},    {"rdb$db_key", ddFB, true},   {"rdb$db_key", ddIB, true},
        {"generator", ddIB, true},     {"div", ddMYSQL, true},       {"div", ddMariaDB, true},
        {"window", ddMYSQL, true},     {"autoincrement", ddSQLite, true}, {"autoincrement", ddPGSQL, false},
        {"arith_overflow", ddSYBASE, true}, {"callproc", ddIngres, true}, {"select ", ddBdeStd, false},
        {"", ddBdeStd, false},         {"analyse", ddRedshift, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSQLReservedWord(QString::fromLatin1(c.word), c.drv), c.reserved) << c.word << " " << c.drv;
    // The list and the lookup must agree for the same kind, so each listed word is asked for again
    // in upper case. The assertion inside ends the test at the first word that is missing.
    for (const TDBDrv drv : {ddBdeStd, ddIB, ddFB, ddPGSQL, ddIngres, ddORA, ddMSSQL, ddMYSQL, ddSYBASE, ddSQLite}) {
        const QStringList words = SQLReservedWordList(drv);
        EXPECT_GT(words.size(), 50) << drv;
        for (const QString& word : words)
            ASSERT_TRUE(IsSQLReservedWord(word.toUpper(), drv)) << word.toStdString();
    }
}

// Every keyword that PostgreSQL refuses as a bare column name is reserved for it,
// and no other.
TEST(SQLReservedWords, PostgreSQLRefusesExactlyItsReservedWords)
{
    TLY_REQUIRE_SERVER("PG");
    const auto setting = [](const char* key) { return tlytest::serverSetting(QStringLiteral("PG"), QString::fromLatin1(key)); };
    const QString uri = QStringLiteral("postgresql://%1:%2@%3:%4/%5")
                            .arg(setting("USER"), setting("PASSWORD"), setting("HOST"), setting("PORT"), setting("DATABASE"));
    const auto psql = [&](const QString& script) {
        // Unaligned, tuples-only and quiet output leaves one bare word per line, -X keeps a
        // personal startup file from changing that, and "-f -" reads the script from standard
        // input.
        return tlytest::runProgram(QStringLiteral("psql"), {uri, QStringLiteral("-A"), QStringLiteral("-t"), QStringLiteral("-X"),
                                                            QStringLiteral("-q"), QStringLiteral("-f"), QStringLiteral("-")},
                                   nullptr, script.toUtf8());
    };
    const QStringList keywords = psql(QStringLiteral("select word from pg_get_keywords();")).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GT(keywords.size(), 400);
    // A DO block tries each keyword as a column name and reports the ones refused.
    QString script = QStringLiteral("do $$ declare w text; begin foreach w in array array[");
    // Only the first word goes without a leading comma, giving array['a','b','c'].
    for (qsizetype i = 0; i < keywords.size(); ++i)
        script += (i ? QStringLiteral(",'") : QStringLiteral("'")) + keywords[i] + u'\'';
    // The inner block with its exception handler undoes a refused statement and lets the loop go
    // on to the next word. The word is joined in without quotes, since quoting would make it
    // acceptable. Dropping the table frees the name kw_probe for the next round.
    script += QStringLiteral("] loop begin execute 'create temp table kw_probe (' || w || ' int)'; "
                             "execute 'drop table kw_probe'; exception when others then "
                             "raise notice 'REFUSED %', w; end; end loop; end $$;");
    // Notices are written to standard error, so a shell is used to merge them into the output that
    // is read back.
    QString out = tlytest::runProgram(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("psql '%1' -X -q -f - 2>&1").arg(uri)},
                                      nullptr, script.toUtf8());
    const QStringList refused = refusedLines(out.replace(QStringLiteral("psql:<stdin>:1: NOTICE:  "), QString()),
                                             QStringLiteral("REFUSED "));
    ASSERT_GT(refused.size(), 50) << out.toStdString();
    const QSet<QString> refusedSet(refused.begin(), refused.end());
    for (const QString& word : keywords)
        EXPECT_EQ(IsSQLReservedWord(word, ddPGSQL), refusedSet.contains(word)) << word.toStdString();
}

// Every keyword of INFORMATION_SCHEMA.KEYWORDS that MariaDB refuses as a bare column
// name is reserved for MySQL.
TEST(SQLReservedWords, MariaDBRefusedKeywordsAreReserved)
{
    TLY_REQUIRE_SERVER("MY");
    const auto setting = [](const char* key) { return tlytest::serverSetting(QStringLiteral("MY"), QString::fromLatin1(key)); };
    // -B and -N give plain rows without headings, and --force carries on after a refused
    // statement. The password is joined to -p because the client would prompt if it stood as a
    // separate argument.
    const QStringList client = {QStringLiteral("-h"), setting("HOST"), QStringLiteral("-P"), setting("PORT"),
                                QStringLiteral("-u"), setting("USER"), QStringLiteral("-p") + setting("PASSWORD"),
                                setting("DATABASE"), QStringLiteral("-B"), QStringLiteral("-N"), QStringLiteral("--force")};
    const QStringList keywords = identifiersOnly(
        tlytest::runProgram(QStringLiteral("mariadb"), client, nullptr, "select word from information_schema.keywords;")
            .split(u'\n', Qt::SkipEmptyParts));
    ASSERT_GT(keywords.size(), 500);
    QString script;
    // A refused create makes the insert and the select fail too, so no ACCEPTED line appears for
    // that word. The single inserted row makes the select print its tag exactly once, and "if
    // exists" keeps the drop quiet when there is no table.
    for (const QString& word : keywords)
        script += QStringLiteral("create temporary table kw_probe (%1 int);\ninsert into kw_probe values (1);\n"
                                 "select 'ACCEPTED %1' from kw_probe;\ndrop temporary table if exists kw_probe;\n")
                      .arg(word);
    const QStringList acceptedList = refusedLines(
        tlytest::runProgram(QStringLiteral("mariadb"), client, nullptr, script.toUtf8()), QStringLiteral("ACCEPTED "));
    const QSet<QString> accepted(acceptedList.begin(), acceptedList.end());
    ASSERT_GT(accepted.size(), 300);
    int refusedCount = 0;
    for (const QString& word : keywords) {
        if (accepted.contains(word))
            continue;
        ++refusedCount;
        // Only this direction is tested: a word MariaDB accepts may still be reserved for ddMYSQL.
        EXPECT_TRUE(IsSQLReservedWord(word, ddMYSQL)) << word.toStdString();
    }
    EXPECT_GT(refusedCount, 200);
}

// SQLite's own keyword list, read from the library with python: the keywords it
// refuses as a column name are reserved for SQLite, and no other.
TEST(SQLReservedWords, SQLiteRefusesExactlyItsReservedWords)
{
    // sqlite3_keyword_name hands back a pointer and a length without a terminating zero, hence
    // string_at with n.value. Each word gets a new in-memory database, so table t never exists
    // beforehand.
    const QString script = QStringLiteral(
        "import ctypes,ctypes.util,sqlite3\n"
        "lib=ctypes.CDLL(ctypes.util.find_library('sqlite3'))\n"
        "for i in range(lib.sqlite3_keyword_count()):\n"
        "  p=ctypes.c_char_p(); n=ctypes.c_int(); lib.sqlite3_keyword_name(i,ctypes.byref(p),ctypes.byref(n))\n"
        "  w=ctypes.string_at(p,n.value).decode()\n"
        "  try: sqlite3.connect(':memory:').execute('create table t(%s int)' % w); print('ACCEPTED', w)\n"
        "  except sqlite3.Error: print('REFUSED', w)\n");
    const QString out = tlytest::runProgram(QStringLiteral("python3"), {QStringLiteral("-c"), script});
    const QStringList refused = refusedLines(out, QStringLiteral("REFUSED "));
    const QStringList accepted = refusedLines(out, QStringLiteral("ACCEPTED "));
    // If python or the library fails to load, both lists are empty and the loops below would have
    // nothing to check.
    ASSERT_GT(refused.size(), 30);
    ASSERT_GT(accepted.size(), 50);
    for (const QString& word : refused)
        EXPECT_TRUE(IsSQLReservedWord(word, ddSQLite)) << word.toStdString();
    for (const QString& word : accepted)
        EXPECT_FALSE(IsSQLReservedWord(word, ddSQLite)) << word.toStdString();
}

// Firebird 3 has no keyword list of its own: every word of every dialect's list is
// tried, and each one it refuses as a column name must be reserved for Firebird.
TEST(SQLReservedWords, FirebirdRefusedWordsAreReserved)
{
    TLY_REQUIRE_SERVER("FB");
    // Dialects share many words, and the set keeps each one once.
    QSet<QString> candidates;
    for (const TDBDrv drv : {ddBdeStd, ddIB, ddFB, ddPGSQL, ddIngres, ddORA, ddMSSQL, ddMYSQL, ddSYBASE, ddSQLite})
        for (const QString& word : SQLReservedWordList(drv))
            if (word.size() <= 31)  // Firebird 3's longest name
                candidates.insert(word);
    QStringList words(candidates.begin(), candidates.end());
    // The position in this list becomes the number in the table name, so sorting gives a word the
    // same number from run to run, which set order does not promise.
    words.sort();
    const auto setting = [](const char* key) { return tlytest::serverSetting(QStringLiteral("FB"), QString::fromLatin1(key)); };
    QString script = QStringLiteral("connect '%1' user '%2' password '%3';\n")
                         .arg(setting("DATABASE"), setting("USER"), setting("PASSWORD"));
    // The table carries the index, not the word: a missing kw_probe_12 later means that words[12]
    // was refused.
    for (qsizetype i = 0; i < words.size(); ++i)
        script += QStringLiteral("create table kw_probe_%1 (%2 int);\n").arg(i).arg(words[i]);
    // Firebird stores unquoted names in upper case and pads them with blanks, hence the upper-case
    // search text and the trim. refusedLines lowers the names again for the lookup by "kw_probe_"
    // and number.
    script += QStringLiteral("commit;\nselect 'CREATED ' || trim(rdb$relation_name) from rdb$relations "
                             "where rdb$relation_name starting with 'KW_PROBE_';\n");
    // Drops are sent for refused words too. Those fail harmlessly, and their messages go to
    // /dev/null with the rest of standard error.
    for (qsizetype i = 0; i < words.size(); ++i)
        script += QStringLiteral("drop table kw_probe_%1;\n").arg(i);
    script += QStringLiteral("commit;\n");
    const QString out = tlytest::runProgram(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("isql-fb -q 2>/dev/null")},
                                            nullptr, script.toUtf8());
    const QStringList createdList = refusedLines(out, QStringLiteral("CREATED "));
    const QSet<QString> created(createdList.begin(), createdList.end());
    // Without a connection no table is created, and each candidate would then be taken for a
    // refused word.
    ASSERT_GT(created.size(), 300) << out.left(500).toStdString();
    int refusedCount = 0;
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (created.contains(QStringLiteral("kw_probe_%1").arg(i)))
            continue;
        ++refusedCount;
        EXPECT_TRUE(IsSQLReservedWord(words[i], ddFB)) << words[i].toStdString();
    }
    EXPECT_GT(refusedCount, 150);
}
