/*
 * Answers whether a word is reserved for a given database kind, and hands out the whole word list
 * of that kind. Both public functions take the same path: dialectOf turns the TDBDrv value into
 * one of ten dialects, and wordsOf returns that dialect's set of lower-case words. The sets are
 * made from the text lists below on the first call, whichever function makes it, and are then
 * shared and only read, so no set-up call is needed. The lists, the Dialect enum and the table in
 * wordsOf are tied together by position and must be changed together.
 */
#include "xrcommon/xrSQLReservedWords.h"

#include <QSet>
#include <QStringList>

// The lists are built from each server's own documented keyword list; where a server
// can say so, only the words it refuses as a bare column name are kept.

namespace {

// The SQL standard's reserved words, SQL-92 to SQL:2016.
const char* const standardWords =
    "abs absolute acos action add all allocate alter and any are array array_agg array_max_cardinality as "
    "asc asensitive asin assertion asymmetric at atan atomic authorization avg begin begin_frame "
    "begin_partition between bigint binary blob boolean both by call called cardinality cascade cascaded "
    "case cast catalog ceil ceiling char char_length character character_length check classifier clob "
    "close coalesce collate collation collect column commit condition connect connection constraint "
    "constraints contains convert copy corr corresponding cos cosh count covar_pop covar_samp create "
    "cross cube cume_dist current current_catalog current_date current_default_transform_group "
    "current_path current_role current_row current_schema current_time current_timestamp "
    "current_transform_group_for_type current_user cursor cycle date day deallocate dec decfloat decimal "
    "declare default deferrable deferred define delete dense_rank deref desc describe descriptor "
    "deterministic diagnostics disconnect distinct domain double drop dynamic each element else empty end "
    "end_frame end_partition equals escape every except exception exec execute exists exp external "
    "extract false fetch filter first first_value float floor for foreign found frame_row free from full "
    "function fusion get global go goto grant group grouping groups having hold hour identity immediate "
    "in indicator initial initially inner inout input insensitive insert int integer intersect "
    "intersection interval into is isolation join json_array json_arrayagg json_exists json_object "
    "json_objectagg json_query json_table json_table_primitive json_value key lag language large last "
    "last_value lateral lead leading left level like like_regex listagg ln local localtime localtimestamp "
    "log log10 lower match match_number match_recognize matches max measures member merge method min "
    "minute mod modifies module month multiset names national natural nchar nclob new next no none "
    "normalize not nth_value ntile null nullif numeric occurrences_regex octet_length of offset old omit "
    "on one only open option or order out outer output over overlaps overlay pad parameter partial "
    "partition pattern per percent percent_rank percentile_cont percentile_disc period portion position "
    "position_regex power precedes precision prepare preserve primary prior privileges procedure ptf "
    "public range rank read reads real recursive ref references referencing regr_avgx regr_avgy "
    "regr_count regr_intercept regr_r2 regr_slope regr_sxx regr_sxy regr_syy relative release restrict "
    "result return returns revoke right rollback rollup row row_number rows running savepoint schema "
    "scope scroll search second section seek select sensitive session session_user set show similar sin "
    "sinh size skip smallint some space specific specifictype sql sqlcode sqlerror sqlexception sqlstate "
    "sqlwarning sqrt start static stddev_pop stddev_samp submultiset subset substring substring_regex "
    "succeeds sum symmetric system system_time system_user table tablesample tan tanh temporary then time "
    "timestamp timezone_hour timezone_minute to trailing transaction translate translate_regex "
    "translation treat trigger trim trim_array true truncate uescape union unique unknown unnest update "
    "upper usage user using value value_of values var_pop var_samp varbinary varchar varying versioning "
    "view when whenever where width_bucket window with within without work write year zone";

// InterBase 6: the keywords of its language reference.
const char* const interbaseWords =
    "action active add admin after all alter and any as asc ascending at auto autoddl avg base_name based "
    "basename before begin between blob blobedit buffer by cache cascade cast char char_length character "
    "character_length check check_point_len check_point_length close collate collation column commit "
    "committed compiletime computed conditional connect constraint containing continue count create "
    "cstring current current_date current_time current_timestamp cursor database date day db_key debug "
    "dec decimal declare default delete desc descending describe descriptor disconnect display distinct "
    "do domain double drop echo edit else end entry_point escape event exception execute exists exit "
    "extern external extract fetch file filter float for foreign found free_it from full function gdscode "
    "gen_id generator global goto grant group group_commit_wait group_commit_wait_time having help hour "
    "if immediate in inactive index indicator init inner input input_type insert int integer into is "
    "isolation isql join key lc_messages lc_type left length lev level like log_buf_size log_buffer_size "
    "logfile long manual max max_segment maximum maximum_segment merge message min minimum minute "
    "module_name month names national natural nchar no noauto not null num_log_buffers num_log_bufs "
    "numeric octet_length of on only open option or order outer output output_type overflow page "
    "page_size pagelength pages parameter password plan position post_event precision prepare primary "
    "privileges procedure protected public quit raw_partitions rdb$db_key read real record_version "
    "references release reserv reserving restrict retain return returning_values returns revoke right "
    "role rollback runtime schema second segment select set shadow shared shell show singular size "
    "smallint snapshot some sort sqlcode sqlerror sqlwarning stability starting starts statement static "
    "statistics sub_type sum suspend table terminator then time timestamp to transaction translate "
    "translation trigger trim type uncommitted union unique update upper user using value values varchar "
    "variable varying version view wait weekday when whenever where while with work write year yearday";

// Firebird 3: the reserved words of its language reference, each refused as a column name by the
// server.
const char* const firebirdWords =
    "add admin all alter and any as at avg begin between bigint bit_length blob boolean both by case cast "
    "char char_length character character_length check close collate column commit connect constraint "
    "corr count covar_pop covar_samp create cross current current_connection current_date current_role "
    "current_time current_timestamp current_transaction current_user cursor date day dec decimal declare "
    "default delete deleting deterministic disconnect distinct double drop else end escape execute exists "
    "external extract false fetch filter float for foreign from full function gdscode global grant group "
    "having hour in index inner insensitive insert inserting int integer into is join leading left like "
    "localtime localtimestamp long lower max merge min minute month national natural nchar no not null "
    "numeric octet_length of offset on only open or order outer over parameter plan position post_event "
    "precision primary procedure rdb$db_key rdb$record_version real record_version recreate recursive "
    "references regr_avgx regr_avgy regr_count regr_intercept regr_r2 regr_slope regr_sxx regr_sxy "
    "regr_syy release return returning_values returns revoke right rollback row row_count rows savepoint "
    "scroll second select sensitive set similar smallint some sqlcode sqlstate start stddev_pop "
    "stddev_samp sum table then time timestamp to trailing trigger trim true union unique unknown update "
    "updating upper user using value values var_pop var_samp varchar variable varying view when where "
    "while with year";

// PostgreSQL 15: pg_get_keywords() of catcode R and T, the keywords it refuses as a column name.
const char* const postgresWords =
    "all analyse analyze and any array as asc asymmetric authorization binary both case cast check "
    "collate collation column concurrently constraint create cross current_catalog current_date "
    "current_role current_schema current_time current_timestamp current_user default deferrable desc "
    "distinct do else end except false fetch for foreign freeze from full grant group having ilike in "
    "initially inner intersect into is isnull join lateral leading left like limit localtime "
    "localtimestamp natural not notnull null offset on only or order outer overlaps placing primary "
    "references returning right select session_user similar some symmetric table tablesample then to "
    "trailing true union unique user using variadic verbose when where window with";

// Ingres: the reserved single keywords of its SQL reference.
const char* const ingresWords =
    "abort activate add addform after all alter and any as asc at authorization avg before begin between "
    "by byref cache call callframe callproc cascade check clear clearrow close column command comment "
    "commit connect constraint continue copy count create current current_user cursor datahandler declare "
    "default delete deleterow desc describe descriptor destroy direct disable disconnect display distinct "
    "distribute do down drop else elseif enable end enddata enddisplay endfor endforms endif endloop "
    "endrepeat endretrieve endselect endwhile escape except exclude excluding execute exists exit fetch "
    "field finalize for foreign formdata forminit forms from full get getform getoper getrow global goto "
    "grant group having help help_forms help_frs helpfile identified if iimessage iiprintf iiprompt "
    "iistatement immediate import in include index indicator ingres initialize inittable inquire_equel "
    "inquire_forms inquire_frs inquire_ingres insert insertrow integrity into is join key leave left like "
    "loadtable local max menuitem message min mode modify module move natural next noecho not notrim null "
    "of on open or order out param permit prepare preserve primary print printscreen privileges procedure "
    "prompt public purgetable putform putoper putrow qualification raise range redisplay references "
    "referencing register relocate remove rename repeat repeated replace replicate restrict resume "
    "retrieve return revoke right role rollback row rows run save savepoint schema screen scroll "
    "scrolldown scrollup section select session session_user set set_4gl set_equel set_forms set_frs "
    "set_ingres set_sql sleep some sort sql stop submenu sum system system_user table tabledata temporary "
    "then to type uncommitted union unique unloadtable until up update user using validate validrow "
    "values view when whenever where while with work";

// Oracle: the SQL reserved words of its SQL language reference.
const char* const oracleWords =
    "access add all alter and any as asc audit between by char check cluster column comment compress "
    "connect create current date decimal default delete desc distinct drop else exclusive exists file "
    "float for from grant group having identified immediate in increment index initial insert integer "
    "intersect into is level like lock long maxextents minus mlslabel mode modify noaudit nocompress not "
    "nowait null number of offline on online option or order pctfree prior privileges public raw rename "
    "resource revoke row rowid rownum rows select session set share size smallint start successful "
    "synonym sysdate table then to trigger uid union unique update user validate values varchar varchar2 "
    "view whenever where with";

// SQL Server: the reserved keywords of Transact-SQL.
const char* const sqlServerWords =
    "add all alter and any as asc authorization backup begin between break browse bulk by cascade case "
    "check checkpoint close clustered coalesce collate column commit compute constraint contains "
    "containstable continue convert create cross current current_date current_time current_timestamp "
    "current_user cursor database dbcc deallocate declare default delete deny desc disk distinct "
    "distributed double drop dump else end errlvl escape except exec execute exists exit external fetch "
    "file fillfactor for foreign freetext freetexttable from full function goto grant group having "
    "holdlock identity identity_insert identitycol if in index inner insert intersect into is join key "
    "kill left like lineno load merge national nocheck nonclustered not null nullif of off offsets on "
    "open opendatasource openquery openrowset openxml option or order outer over percent pivot plan "
    "precision primary print proc procedure public raiserror read readtext reconfigure references "
    "replication restore restrict return revert revoke right rollback rowcount rowguidcol rule save "
    "schema securityaudit select semantickeyphrasetable semanticsimilaritydetailstable "
    "semanticsimilaritytable session_user set setuser shutdown some statistics system_user table "
    "tablesample textsize then to top tran transaction trigger truncate try_convert tsequal union unique "
    "unpivot update updatetext use user values varying view waitfor when where while with writetext";

// MySQL and MariaDB: the keywords of INFORMATION_SCHEMA.KEYWORDS that MariaDB 10.11 refuses as a
// column name, and the words reserved in MySQL 8.0.
const char* const mysqlWords =
    "accessible add all alter analyze and as asc asensitive before between bigint binary blob both by "
    "call cascade case change char character check collate column condition constraint continue convert "
    "create cross cube cume_dist current_date current_role current_time current_timestamp current_user "
    "cursor databases day_hour day_microsecond day_minute day_second dec decimal declare default delayed "
    "delete delete_domain_id dense_rank desc describe deterministic distinct distinctrow div "
    "do_domain_ids double drop dual each else elseif empty enclosed escaped except exists exit explain "
    "false fetch first_value float float4 float8 for force foreign from fulltext function grant group "
    "grouping groups having high_priority hour_microsecond hour_minute hour_second if ignore "
    "ignore_domain_ids in index infile inner inout insensitive insert int int1 int2 int3 int4 int8 "
    "integer intersect interval into is iterate join json_table key keys kill lag last_value lateral lead "
    "leading leave left like limit linear lines load localtime localtimestamp lock long longblob longtext "
    "loop low_priority master_demote_to_replica master_demote_to_slave master_ssl_verify_server_cert "
    "match maxvalue mediumblob mediumint mediumtext member middleint minute_microsecond minute_second mod "
    "modifies natural no_write_to_binlog not nth_value ntile null numeric of offset on optimize "
    "optionally or order out outer outfile over page_checksum parse_vcol_expr partition percent_rank "
    "portion precision primary procedure purge range rank read read_write reads real recursive "
    "ref_system_id references regexp release rename repeat replace require resignal restrict return "
    "returning revoke right rlike row row_number rows schemas second_microsecond select sensitive "
    "separator set show signal smallint spatial specific sql sql_big_result sql_calc_found_rows "
    "sql_small_result sqlexception sqlstate sqlwarning ssl starting stats_auto_recalc stats_persistent "
    "stats_sample_pages straight_join system table terminated then tinyblob tinyint tinytext to trailing "
    "trigger true undo union unique unlock unsigned update usage use using utc_date utc_time "
    "utc_timestamp values varbinary varchar varcharacter varying when where while window with write xor "
    "year_month zerofill";

// Sybase ASE: the reserved words of its reference manual.
const char* const sybaseWords =
    "add all alter and any arith_overflow as asc at authorization avg begin between break browse bulk by "
    "cascade case char_convert check checkpoint close clustered coalesce commit compute confirm connect "
    "constraint continue controlrow convert count count_big create current cursor database dbcc "
    "deallocate declare decrypt default delete desc deterministic disk distinct double drop dummy dump "
    "else encrypt end endtran errlvl errordata errorexit escape except exclusive exec execute exists exit "
    "exp_row_size external fetch fillfactor for foreign from func function goto grant group having "
    "holdlock identity identity_gap identity_start if in index inout insensitive insert install intersect "
    "into is isolation jar join key kill level like lineno load lock materialized max max_rows_per_page "
    "min mirror mirrorexit modify national new noholdlock non_sensitive nonclustered nonscrollable not "
    "null nullif numeric_truncation of off offsets on once online only open option or order out output "
    "over partition perm permanent plan prepare primary print privileges proc procedure processexit "
    "proxy_table public quiesce raiserror read readpast readtext reconfigure references remove reorg "
    "replace replication reservepagegap return returns revoke role rollback rowcount rows rule save "
    "schema scroll scrollable select semi_sensitive set setuser shared shutdown some statistics "
    "stringsize stripe sum syb_identity syb_restree syb_terminate table temp temporary textsize to "
    "tracefile tran transaction trigger truncate tsequal union unique unpartition update use user "
    "user_option using values varying view waitfor when where while with work writetext xmlextract "
    "xmlparse xmltest xmlvalidate";

// SQLite 3: the keywords of sqlite3_keyword_name() that it refuses as a column name.
const char* const sqliteWords =
    "add all alter and as autoincrement between case check collate commit constraint create default "
    "deferrable delete distinct drop else escape except exists foreign from group having in index insert "
    "intersect into is isnull join limit not nothing notnull null on or order primary references "
    "returning select set table then to transaction union unique update using values when where";

// The values are positions in the lists table of wordsOf, so the order here must be the order
// there: MySQL is 7 and mysqlWords is the entry at index 7. DialectCount is no dialect but the
// number of them, 10 at present, and has to stay last because it gives the table its size. A new
// dialect goes before it, with its word list added at the same place in the table and a case in
// dialectOf; without that case its list would be built but not reached.
enum Dialect { Standard, InterBase, Firebird, PostgreSQL, Ingres, Oracle, SQLServer, MySQL, Sybase, SQLite,
               DialectCount };

// Several database kinds can share one word list, so this maps many TDBDrv values onto fewer
// dialects. It never returns DialectCount, which is what keeps the index in wordsOf within range.
// InterBase and Firebird are kept apart although they are related, because their lists differ both
// ways: "offset" is only in the Firebird list of the two, and "active" only in the InterBase one.
Dialect dialectOf(TDBDrv drv)
{
    switch (drv) {
    case ddIB: return InterBase;
    case ddFB: return Firebird;
    // Redshift is answered from the PostgreSQL list, in line with the scanner, whose postgresRules
    // also treats the two alike. So "ilike" is reserved for ddRedshift just as it is for ddPGSQL.
    // A word added to that list changes the answer for both.
    case ddPGSQL: case ddRedshift: return PostgreSQL;
    case ddIngres: return Ingres;
    case ddORA: return Oracle;
    case ddMSSQL: case ddMSSQLCE: return SQLServer;
    // One list serves both servers and joins the words of each, so a word that only one of them
    // reserves is reported as reserved for the other too.
    case ddMYSQL: case ddMariaDB: return MySQL;
    case ddSYBASE: return Sybase;
    case ddSQLite: return SQLite;
    // Takes each kind without a case above, among them ddBdeStd, the kind a new TXRSQLParser
    // starts with. Such a kind gets the SQL standard's words, not an empty list: "count" is then
    // reserved, though it is not for ddPGSQL, while "limit" is not, though it is for ddPGSQL. A
    // kind newly added to TDBDrv lands here without an error, so it needs its own case if its
    // words differ from the standard.
    default: return Standard;
    }
}

// Returns the set by reference, so a lookup copies nothing. The set belongs to the static inside
// and lives until the program's statics are destroyed; it is const, since a change would alter the
// answers for every later caller with the same dialect. The argument must be a real dialect below
// DialectCount, because the index is not checked here; values from dialectOf meet this.
const QSet<QString>& wordsOf(Dialect dialect)
{
    // The lambda runs once, when control first reaches this line, and builds the sets of all ten
    // dialects, not just the one asked for. That makes the first call dearer and each later one a
    // plain index. C++ guarantees that threads arriving together wait for one initialisation to
    // finish, and as the vector is const afterwards, reading it needs no lock.
    static const QVector<QSet<QString>> sets = [] {
        // Entries stand in the order of the Dialect values. The compiler rejects too many entries
        // but not too few or swapped ones. A missing entry at the end would be a null pointer,
        // which fromLatin1 turns into an empty string and split into no words, so that dialect
        // would silently have nothing reserved. Two swapped entries would just as silently give
        // each dialect the other's words.
        const char* const lists[DialectCount] = {standardWords, interbaseWords, firebirdWords, postgresWords,
                                                 ingresWords, oracleWords, sqlServerWords, mysqlWords,
                                                 sybaseWords, sqliteWords};
        QVector<QSet<QString>> result;
        // Appending in table order is what makes a set's position in result equal to its Dialect
        // value; skipping an entry here, even an empty one, would shift every later dialect to the
        // wrong words.
        for (const char* list : lists) {
            // The literals of a list are joined by the compiler with nothing between them, so the
            // blank at the end of each line is what separates its last word from the next line's
            // first: without it "as " and "asc" would become the single word "asasc".
            // SkipEmptyParts makes a doubled blank harmless. Only blanks separate, so "rdb$db_key"
            // stays one word, and an entry made of two words could not be expressed.
            const QStringList words = QString::fromLatin1(list).split(u' ', Qt::SkipEmptyParts);
            // A word written twice in a list collapses into one here, so duplicates affect neither
            // the lookup nor the list given to callers. The words go in as they are written, and
            // an entry with a capital letter could never be matched, because IsSQLReservedWord
            // looks up lower-case text.
            result.append(QSet<QString>(words.begin(), words.end()));
        }
        return result;
    }();
    // The vector is const, so this picks the operator that returns a const reference and does not
    // detach the shared data.
    return sets[dialect];
}

} // namespace

// Letter case does not matter, but otherwise the whole text must equal one listed word. It is
// neither trimmed nor unquoted: "select " with a blank after it, a name still in its quotes and
// the two words "order by" all give false, as does an empty text. Pass a bare single word. The
// answer depends on the kind: "Limit" gives true for ddMYSQL and false for ddORA, whose list does
// not have it.
bool IsSQLReservedWord(const QString& Word, TDBDrv DBDrv)
{
    // QString::toLower does not depend on the user's locale, so "INSERT" becomes "insert" even
    // under Turkish settings, where a locale-aware conversion would give a dotless i and miss the
    // entry. The lookup itself is a hash search, so its cost does not grow with the length of the
    // list.
    return wordsOf(dialectOf(DBDrv)).contains(Word.toLower());
}

// Gives the caller a list of its own, in lower case and without duplicates, which can be changed
// without touching the shared sets. Each call copies and sorts anew, so testing single words is
// better left to IsSQLReservedWord. Both read the same set, so every word returned here is
// reported as reserved there for the same DBDrv.
QStringList SQLReservedWordList(TDBDrv DBDrv)
{
    const QSet<QString>& words = wordsOf(dialectOf(DBDrv));
    QStringList list(words.begin(), words.end());
    // A QSet iterates in hash order, which is unspecified and may differ from run to run, so the
    // sort is what makes the result repeatable. It compares character codes, not by the rules of a
    // language: the underscore comes before the lower-case letters, which puts "char_length"
    // between "char" and "character".
    list.sort();
    return list;
}
