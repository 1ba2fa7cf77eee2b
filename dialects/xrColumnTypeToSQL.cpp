/*
 * Builds the SQL text of one column definition, the type followed by its attributes, for a target
 * database kind. ColumnTypeToSQL gathers the input in a single Column, and the type writers
 * receive it by reference: besides returning text they correct its size, scale and type word. The
 * attribute writers run after them because quoting a default can depend on that type word. At the
 * end the corrected values may be copied back into the caller's column definition. A function that
 * changes the size must also renew its text copy if the text is what gets written.
 */
#include "dialects/xrColumnTypeToSQL.h"

#include "dialects/xrUtils_FB.h"
#include "dialects/xrUtils_IB.h"
#include "dialects/xrUtils_MSSQL.h"
#include "dialects/xrUtils_MySQL.h"
#include "dialects/xrUtils_Ora.h"
#include "dialects/xrUtils_PGSQL.h"
#include "xrcommon/xrSQLReservedWords.h"
#include "xrcommon/xrStrUtils.h"

#include <cstdint>
#include <initializer_list>
#include <utility>

namespace {

bool isIn(TDBDrv drv, std::initializer_list<TDBDrv> kinds)
{
    for (TDBDrv k : kinds)
        if (k == drv)
            return true;
    return false;
}

bool isIn(TFieldType type, std::initializer_list<TFieldType> types)
{
    for (TFieldType t : types)
        if (t == type)
            return true;
    return false;
}

// Kinds that share one server's type names.
TDBDrv familyOf(TDBDrv drv)
{
    // Kinds are compared through this mapping, so a column read from Firebird counts as own family
    // for an InterBase target, and MariaDB for MySQL. A kind without a case is a family by itself.
    switch (drv) {
    case ddFB: return ddIB;
    case ddRedshift: return ddPGSQL;
    case ddMariaDB: return ddMYSQL;
    default: return drv;
    }
}

// Sets of field types and of kinds, for the rows of the type table.
using TypeSet = std::uint64_t;
using KindSet = std::uint64_t;
// A type's or kind's number is its bit position in a 64-bit set, so both must stay below 64. The
// check names ftSingle: a field type numbered higher has to be checked here instead.
static_assert(rtl::ftSingle < 64 && DBDrvCount <= 64);

constexpr TypeSet types(std::initializer_list<TFieldType> list)
{
    // Each listed type sets the bit of its own number, so a type numbered 5 adds 32. Duplicates do
    // no harm, and sets can be joined with |.
    TypeSet set = 0;
    for (TFieldType t : list)
        set |= TypeSet{1} << t;
    return set;
}

constexpr KindSet kinds(std::initializer_list<TDBDrv> list)
{
    KindSet set = 0;
    for (TDBDrv k : list)
        set |= KindSet{1} << k;
    return set;
}

bool holds(std::uint64_t set, int member)
{
    // The member must lie between 0 and 63, since a shift outside the width of the set is
    // undefined.
    return (set >> member) & 1;
}

constexpr KindSet documentKinds = kinds({ddTXT, ddHTML, ddLotus, ddExcel, ddOds, ddXML, ddCSV});
// With all bits set, a row holding this set matches whatever target it is asked for, which is why
// such rows have to stand last for their field type.
constexpr KindSet anyKind = ~KindSet{0};
// A nested dataset is stored like binary data, so ftDataSet shares the blob rows.
constexpr TypeSet blobTypes = types({rtl::ftBlob, rtl::ftGraphic, rtl::ftTypedBinary, rtl::ftDataSet});

bool isDocumentKind(TDBDrv drv)
{
    return holds(documentKinds, drv);
}

// dBASE, Paradox, Access and the document kinds write their character types alike.
bool isCharacterRuleKind(TDBDrv drv)
{
    return isIn(drv, {ddDBASE, ddPDOX, ddACCESS}) || isDocumentKind(drv);
}

// The working values of one call.
struct Column {
    TFieldType type = rtl::ftUnknown;
    QString sqlType;  // the type word written
    // For size and scale, -1 means that none is given or written.
    int size = -1;
    int scale = -1;
    // Text copies of size and scale, filled by fixTexts. sized and precise write these and not the
    // numbers, so the two must be changed together.
    QString sizeText;
    QString scaleText;
    bool required = false;
    QString defaultValue;
    QString charset;
    QString collation;
    QString computed;
    // Whether a computed column's value is stored; it matters only together with computed.
    bool stored = false;
    QString identityType;
    QString identityParams;
    QString comment;
    QString ownSQLType;  // the column definition's own SQL type, upper case
    bool ownFamily = false;  // the column definition was read for the target's family
    TDbEngine engine = dbtUnknown;
    TDBDrv target = ddUnknown;

    void fixTexts()
    {
        // Runs once, after ColumnTypeToSQL has settled size and scale. Later corrections renew the
        // texts themselves.
        sizeText = QString::number(size);
        scaleText = QString::number(scale);
    }
    // T alone: no size, no scale.
    QString bare(const char* word)
    {
        sqlType = QLatin1String(word);
        // Cleared so that the copy back to the column definition reports no length for a type
        // written without one. The text copies keep their old values.
        size = -1;
        scale = -1;
        return sqlType;
    }
    // T(n): the size kept, no scale.
    QString sized(const char* word)
    {
        sqlType = QLatin1String(word);
        scale = -1;
        return sqlType + u'(' + sizeText + u')';
    }
    // T(p[, s]).
    QString precise(const char* word)
    {
        sqlType = QLatin1String(word);
        // A scale of 0 is written, a negative one is left out: size 10 with scale 2 gives T(10,
        // 2), with scale 0 T(10, 0), with scale -1 T(10).
        return sqlType + u'(' + sizeText + (scale >= 0 ? QStringLiteral(", ") + scaleText : QString()) + u')';
    }
    // T(n) with a fixed size and scale.
    QString fixed(const char* word, int n, int s = -1)
    {
        sqlType = QLatin1String(word);
        size = n;
        scale = s;
        // Written from the arguments, since the text copies still hold the column's former size:
        // 19 and 4 give T(19, 4), 254 alone gives T(254).
        return sqlType + u'(' + QString::number(n) + (s >= 0 ? QStringLiteral(", ") + QString::number(s) : QString()) +
               u')';
    }
};

// Character types on dBASE, Paradox, Access and the document kinds.
QString characterRule(Column& c)
{
    // On the BDE long text goes into a BLOB of sub type 1. A Paradox string of 255 stays
    // CHAR(255), one of 256 becomes BLOB(240, 1); the dBASE limit below is one lower.
    if (c.engine == dbtBDE && isIn(c.target, {ddBdeStd, ddPDOX}) && c.size > 255)
        return c.fixed("BLOB", 240, 1);
    if (c.engine == dbtBDE && c.target == ddDBASE && c.size > 254)
        return c.fixed("BLOB", 254, 1);
    // The tests further down look for MEMO in the type word, so a word left from before must not
    // remain.
    c.sqlType.clear();
    if (c.target == ddACCESS && c.size > 255) {
        c.sqlType = QStringLiteral("MEMO");
        c.size = -1;
        c.scale = -1;
    } else if (c.target == ddDBASE && c.size >= 255) {
        c.scale = -1;
        // Length 255 is shortened by one and stays a character column, CHAR(254); from 256 on the
        // column becomes a MEMO. Under the BDE engine both have already left as a BLOB.
        if (c.size == 255) {
            c.size = 254;
        } else {
            c.sqlType = QStringLiteral("MEMO");
            c.size = -1;
        }
    }
    if (c.sqlType != u"MEMO")
        c.sqlType = c.target == ddACCESS ? QStringLiteral("TEXT") : QStringLiteral("CHAR");
    if (c.sqlType == u"MEMO")
        return c.sqlType;
    // Uses the number and not sizeText, because the dBASE case above changes only the number.
    return c.sqlType + u'(' + QString::number(c.size) + u')';
}

// Step A: the BDE engine on its desktop kinds; empty when the type goes on.
QString bdeType(Column& c)
{
    // Types that write a BLOB are left to the second switch. An empty result leaves the column
    // untouched, and the caller goes on to the general type table.
    switch (c.type) {
    case rtl::ftString:
    case rtl::ftFixedChar:
    case rtl::ftWideString:
    case rtl::ftFixedWideChar: return characterRule(c);
    case rtl::ftBoolean: return c.bare("BOOLEAN");
    case rtl::ftAutoInc: return c.bare("AUTOINC");
    case rtl::ftBCD: case rtl::ftFMTBcd:
        c.sqlType = QStringLiteral("DECIMAL");
        return c.sqlType + u'(' + c.sizeText + QStringLiteral(", ") + c.scaleText + u')';
    default: break;
    }
    // The second number in BLOB(n, s) tells the contents apart: 1 text, 2 binary, 3 formatted
    // text, 4 OLE object, 5 graphic.
    int subType = 0;
    switch (c.type) {
    case rtl::ftMemo: case rtl::ftWideMemo: subType = 1; break;
    case rtl::ftBlob: case rtl::ftTypedBinary: subType = 2; break;
    case rtl::ftFmtMemo: subType = 3; break;
    case rtl::ftParadoxOle: case rtl::ftDBaseOle: subType = 4; break;
    case rtl::ftGraphic: subType = 5; break;
    default: return {};
    }
    c.sqlType = QStringLiteral("BLOB");
    // The sub type is kept as the scale, so the copy back to the column definition reports it. A
    // graphic of size 0 gives BLOB(0, 5) and scale 5.
    c.scale = subType;
    return c.sqlType + u'(' + c.sizeText + QStringLiteral(", ") + QString::number(subType) + u')';
}

QString stringType(Column& c)
{
    const TDBDrv k = c.target;
    // Only a length of exactly 0 becomes 10. A length of -1 passes through and is read further
    // down as no limit: on PostgreSQL 0 gives VARCHAR(10), but -1 gives TEXT.
    if (c.sizeText == u"0") {
        c.size = 10;
        c.sizeText = QStringLiteral("10");
    }
    c.scale = -1;
    if (isCharacterRuleKind(k))
        return characterRule(c);
    // Length 16382 is the last one written as VARCHAR; from 16383 on the column is a text blob
    // without a length.
    if (isIn(k, {ddIB, ddFB}))
        return c.size > 16382 ? c.bare("BLOB SUB_TYPE 1") : c.sized("VARCHAR");
    if (isIn(k, {ddPGSQL, ddRedshift})) {
        if (c.size > 0)
            return c.sized("VARCHAR");
        c.sqlType = QStringLiteral("TEXT");
        return c.sqlType;
    }
    if (k == ddORA) {
        // Up to 4000 the length is kept, so 4000 gives VARCHAR2(4000) and 4001 gives CLOB. The
        // CLOB branch reports size 0, not the -1 that bare would set.
        if (c.size <= 4000)
            return c.sized("VARCHAR2");
        c.sqlType = QStringLiteral("CLOB");
        c.size = 0;
        c.sizeText.clear();
        return c.sqlType;
    }
    if (k == ddMSSQL) {
        const bool wide = c.type == rtl::ftWideString;
        c.sqlType = wide ? QStringLiteral("NVARCHAR") : QStringLiteral("VARCHAR");
        // SQL Server takes a number up to 8000 for VARCHAR but only up to 4000 for NVARCHAR.
        // Length 5000 therefore gives VARCHAR(5000) for a plain string and NVARCHAR(max) for a
        // wide one.
        if (c.size == -1 || c.size > 8000 || (wide && c.size > 4000)) {
            c.size = -1;
            return c.sqlType + QStringLiteral("(max)");
        }
        return c.sqlType + u'(' + c.sizeText + u')';
    }
    if (k == ddSYBASE)
        return c.sized("NVARCHAR");
    if (k == ddSQLite)
        return c.sized(c.type == rtl::ftWideString ? "NVARCHAR" : "VARCHAR");
    if (k == ddVFoxPro)
        return c.sized("CHAR");
    return c.sized("VARCHAR");
}

QString fixedCharType(Column& c)
{
    c.scale = -1;
    // Comes before the correction of a zero length, so these kinds get the length as it was given.
    if (isCharacterRuleKind(c.target))
        return characterRule(c);
    const char* word = c.target == ddSQLite && c.type == rtl::ftFixedWideChar ? "NCHAR" : "CHAR";
    if (c.target != ddSQLite && c.sizeText == u"0") {
        c.size = 10;
        c.sizeText = QStringLiteral("10");
    }
    c.sqlType = QLatin1String(word);
    // A column without a positive length is written as the word alone. That covers 0 on SQLite,
    // which is exempt from the default of 10, and negative lengths on the other kinds that get
    // here.
    return c.size > 0 ? c.sqlType + u'(' + c.sizeText + u')' : c.sqlType;
}

QString floatType(Column& c)
{
    const TDBDrv k = c.target;
    // Must come before the tests of size: a DOUBLE PRECISION that carries a size would otherwise
    // be rewritten as DECIMAL or FLOAT(n).
    if (isIn(k, {ddIB, ddFB}) && c.ownSQLType == u"DOUBLE PRECISION")
        return c.bare("DOUBLE PRECISION");
    // Size 10 with scale 2 gives NUMBER(10, 2); without a size the bare NUMBER leaves the
    // precision open.
    if (k == ddORA)
        return c.size > 0 ? c.precise("NUMBER") : c.bare("NUMBER");
    if (isIn(k, {ddPGSQL, ddRedshift})) {
        if (c.size <= 0)
            return c.bare("DOUBLE PRECISION");
        // The precision is held to the limit for the kind, in number and text alike because
        // precise writes the text. Size 60 becomes 53 on PostgreSQL and 38 on Redshift.
        const int limit = k == ddRedshift ? 38 : 53;
        if (c.size > limit) {
            c.size = limit;
            c.sizeText = QString::number(limit);
        }
        return c.precise("NUMERIC");
    }
    // A column of these kinds without a positive size skips this branch and ends as a bare FLOAT.
    if (isIn(k, {ddIB, ddFB, ddMSSQL, ddMYSQL, ddINFORMIX, ddDB2}) && c.size > 0) {
        // InterBase's and Firebird's DECIMAL takes at most 18 digits; FLOAT keeps the
        // precision it is given.
        if (isIn(k, {ddIB, ddFB}) && c.scale >= 0 && c.size > 18) {
            c.size = 18;
            c.sizeText = QStringLiteral("18");
            // The scale may not exceed the precision, so it is held to 18 as well: size 30 with
            // scale 4 gives DECIMAL(18, 4).
            c.scale = qMin(c.scale, 18);
            c.scaleText = QString::number(c.scale);
        }
        // The scale decides between exact and approximate: size 10 with scale 2 gives DECIMAL(10,
        // 2), size 10 without a scale gives FLOAT(10).
        return c.scale >= 0 ? c.precise("DECIMAL") : c.sized("FLOAT");
    }
    if (k == ddACCESS)
        return c.bare(c.type == rtl::ftExtended ? "NUMBER" : "FLOAT");
    return c.bare("FLOAT");
}

QString currencyType(Column& c)
{
    const TDBDrv k = c.target;
    // NUMERIC(18, 0) would drop a currency's four decimals.
    if (isIn(k, {ddIB, ddFB}))
        return c.fixed("NUMERIC", 18, 4);
    if (isIn(k, {ddRedshift, ddMYSQL, ddDB2}))
        return c.fixed("DECIMAL", 19, 4);
    if (isIn(k, {ddORA, ddVFoxPro}))
        return c.bare("FLOAT");
    // Informix accepts a precision for MONEY, so a given one is kept; otherwise 19 digits with
    // four decimals are written.
    if (k == ddINFORMIX)
        return c.size > 0 ? c.precise("MONEY") : c.fixed("MONEY", 19, 4);
    return c.bare("MONEY");
}

QString memoType(Column& c)
{
    const TDBDrv k = c.target;
    c.scale = -1;
    if (isIn(k, {ddDBASE, ddTXT, ddACCESS, ddLotus, ddCSV, ddVFoxPro}))
        return c.bare("MEMO");
    if (isIn(k, {ddPDOX, ddHTML, ddExcel, ddOds, ddXML}))
        return c.fixed("TEXT", 255);
    if (isIn(k, {ddIB, ddFB}))
        return c.bare("BLOB SUB_TYPE 1");
    if (isIn(k, {ddPGSQL, ddRedshift}))
        return c.bare("TEXT");
    if (k == ddORA) {
        // The field type is tested before the length, so wide memos and Oracle CLOBs keep a large
        // object type even when short. For a plain memo, length 1000 gives VARCHAR2(1000), while
        // 200 and 5000 both give CLOB.
        if (c.type == rtl::ftWideMemo)
            return c.bare("NCLOB");
        if (c.type == rtl::ftOraClob)
            return c.bare("CLOB");
        // A memo is a CLOB unless its length asks for more than a short text and fits
        // VARCHAR2's 4000 characters.
        return c.size > 255 && c.size <= 4000 ? c.sized("VARCHAR2") : c.bare("CLOB");
    }
    if (k == ddMSSQL) {
        // Three cases by length: -1 or above 8000 gives VARCHAR(max), 1 to 8000 gives VARCHAR(n),
        // and 0 gives TEXT. The test for -1 has to come first, as the test below 1 would catch it
        // too.
        if (c.size == -1 || c.size > 8000) {
            c.sqlType = QStringLiteral("VARCHAR");
            c.size = -1;
            return c.sqlType + QStringLiteral("(max)");
        }
        if (c.size < 1)
            return c.bare("TEXT");
        return c.sized("VARCHAR");
    }
    if (k == ddMYSQL) {
        // MySQL's text types differ in capacity, so a column's own TINYTEXT, TEXT or LONGTEXT is
        // kept; anything else becomes MEDIUMTEXT. The first two return without clearing the size.
        if (c.ownSQLType == u"TINYTEXT" || c.ownSQLType == u"TEXT")
            return c.sqlType = c.ownSQLType;
        return c.bare(c.ownSQLType == u"LONGTEXT" ? "LONGTEXT" : "MEDIUMTEXT");
    }
    if (k == ddSYBASE)
        return c.fixed("VARCHAR", 255);
    if (k == ddDB2)
        return c.bare("CLOB");
    if (k == ddSQLite)
        return c.bare(c.type == rtl::ftWideMemo ? "NCLOB" : "CLOB");
    return c.bare("BLOB");
}

// A zone is part of the value on PostgreSQL: its own time types keep it (with their
// precision) on its family's servers.
bool keepsTimeZone(const Column& c)
{
    // The ending tells the zoned types apart even with a precision inside: TIMESTAMP(3) WITH TIME
    // ZONE passes, TIMESTAMP WITHOUT TIME ZONE does not. It relies on ownSQLType being upper case.
    return isIn(c.type, {rtl::ftTime, rtl::ftDateTime, rtl::ftTimeStamp}) && isIn(c.target, {ddPGSQL, ddRedshift}) &&
           c.ownFamily && c.ownSQLType.endsWith(u"WITH TIME ZONE");
}

// How a row of the type table writes its word.
enum class Shape {
    Bare,         // T: no size, no scale
    Sized,        // T(n): the size kept, no scale
    SizedAtMost,  // T(n) with the size held to the row's
    Fixed,        // T(n[, s]) with the row's size and scale
    Width,        // T(n) where n is a display width: no size, no scale
};

// One row of the type table. What size and scale mean depends on the shape: Fixed writes both,
// SizedAtMost takes size as an upper limit, Width writes size only, and Bare and Sized ignore
// them.
struct TypeChoice {
    TypeSet types;
    KindSet kinds;
    const char* word;
    Shape shape = Shape::Bare;
    int size = -1;
    int scale = -1;
};

// Step D's words: the first row whose field types and kinds hold the column's is taken;
// each field type's rows end with one for any kind.
constexpr TypeChoice typeTable[] = {
    {types({rtl::ftSmallint, rtl::ftShortint}), kinds({ddVFoxPro}), "INTEGER"},
    {types({rtl::ftSmallint, rtl::ftShortint}), anyKind, "SMALLINT"},
    {types({rtl::ftInteger, rtl::ftLongWord}), anyKind, "INTEGER"},
    {types({rtl::ftWord, rtl::ftByte}), kinds({ddMSSQL, ddSYBASE}), "TINYINT"},
    {types({rtl::ftWord, rtl::ftByte}), kinds({ddVFoxPro}), "INTEGER"},
    {types({rtl::ftWord, rtl::ftByte}), anyKind, "SMALLINT"},
    {types({rtl::ftBoolean}), kinds({ddTXT, ddCSV}), "TEXT", Shape::Fixed, 1},
    {types({rtl::ftBoolean}), kinds({ddIB, ddFB}), "VARCHAR", Shape::Fixed, 1},
    {types({rtl::ftBoolean}), kinds({ddORA}), "VARCHAR2", Shape::Fixed, 1},
    {types({rtl::ftBoolean}), kinds({ddPGSQL, ddRedshift, ddSQLite}), "BOOLEAN"},
    {types({rtl::ftBoolean}), kinds({ddMSSQL, ddSYBASE}), "BIT"},
    {types({rtl::ftBoolean}), kinds({ddMYSQL}), "TINYINT", Shape::Width, 1},
    {types({rtl::ftBoolean}), kinds({ddINFORMIX}), "INTEGER"},
    {types({rtl::ftBoolean}), kinds({ddDB2}), "SMALLINT"},
    {types({rtl::ftBoolean}), anyKind, "LOGICAL"},
    {types({rtl::ftDate}), kinds({ddMSSQL, ddSYBASE}), "DATETIME"},
    {types({rtl::ftDate}), anyKind, "DATE"},
    {types({rtl::ftTime}), kinds({ddDBASE}), "TEXT", Shape::Fixed, 12},
    {types({rtl::ftTime}), kinds({ddORA}), "DATE"},
    {types({rtl::ftTime}), kinds({ddVFoxPro}), "DATETIME"},
    {types({rtl::ftTime}), anyKind, "TIME"},
    {types({rtl::ftDateTime}), kinds({ddDBASE, ddORA}), "DATE"},
    {types({rtl::ftDateTime}), kinds({ddPGSQL, ddRedshift}), "TIMESTAMP"},
    {types({rtl::ftDateTime}), kinds({ddMSSQL, ddMYSQL, ddSYBASE, ddDB2, ddSQLite, ddVFoxPro}), "DATETIME"},
    {types({rtl::ftDateTime}), anyKind, "TIMESTAMP"},
    {types({rtl::ftTimeStamp}), kinds({ddDBASE}), "DATE"},
    {types({rtl::ftTimeStamp}), kinds({ddMSSQL, ddSYBASE, ddSQLite, ddVFoxPro}), "DATETIME"},
    {types({rtl::ftTimeStamp}), anyKind, "TIMESTAMP"},
    {types({rtl::ftBytes}), kinds({ddDBASE}) | documentKinds, "VARCHAR", Shape::Sized},
    {types({rtl::ftBytes}), kinds({ddACCESS}), "BINARY", Shape::SizedAtMost, 255},
    {types({rtl::ftBytes}), kinds({ddIB, ddFB, ddORA, ddVFoxPro}), "BLOB"},
    {types({rtl::ftBytes}), kinds({ddPGSQL, ddRedshift}), "BYTEA"},
    {types({rtl::ftBytes}), kinds({ddMSSQL, ddMYSQL, ddSYBASE}), "BINARY", Shape::Sized},
    {types({rtl::ftBytes}), anyKind, "BYTES", Shape::Sized},
    {types({rtl::ftVarBytes}), kinds({ddDBASE}) | documentKinds, "VARCHAR", Shape::Sized},
    {types({rtl::ftVarBytes}), kinds({ddIB, ddFB, ddVFoxPro}), "BLOB"},
    {types({rtl::ftVarBytes}), kinds({ddPGSQL, ddRedshift}), "BYTEA"},
    {types({rtl::ftVarBytes}), kinds({ddORA}), "RAW", Shape::Sized},
    {types({rtl::ftVarBytes}), kinds({ddMYSQL}), "TINYBLOB"},
    {types({rtl::ftVarBytes}), anyKind, "VARBINARY", Shape::Sized},
    {types({rtl::ftAutoInc}), kinds({ddACCESS}), "COUNTER"},
    // A counter is a whole number on every kind, never a FLOAT.
    {types({rtl::ftAutoInc}), anyKind, "INTEGER"},
    {types({rtl::ftLargeint}), kinds({ddFB, ddPGSQL, ddRedshift, ddMSSQL, ddMYSQL, ddSYBASE, ddSQLite}), "BIGINT"},
    {types({rtl::ftLargeint}), kinds({ddDB2}), "DECIMAL", Shape::Fixed, 19, 0},
    // InterBase has no BIGINT, and an INTEGER would cut 64-bit values off.
    {types({rtl::ftLargeint}), kinds({ddIB}), "NUMERIC", Shape::Fixed, 18, 0},
    {types({rtl::ftLargeint}), anyKind, "INTEGER"},
    {blobTypes, documentKinds | kinds({ddVFoxPro}), "TEXT", Shape::Fixed, 255},
    {blobTypes, kinds({ddACCESS, ddMSSQL, ddSYBASE}), "IMAGE"},
    {blobTypes, kinds({ddIB, ddFB}), "BLOB SUB_TYPE 0"},
    {blobTypes, kinds({ddPGSQL, ddRedshift}), "BYTEA"},
    {blobTypes, anyKind, "BLOB"},
    {types({rtl::ftFmtMemo}), documentKinds | kinds({ddVFoxPro}), "TEXT", Shape::Fixed, 255},
    {types({rtl::ftFmtMemo}), kinds({ddACCESS}), "LONGBINARY"},
    {types({rtl::ftFmtMemo}), kinds({ddIB, ddFB}), "BLOB SUB_TYPE 0"},
    {types({rtl::ftFmtMemo}), kinds({ddPGSQL, ddRedshift}), "BYTEA"},
    {types({rtl::ftFmtMemo}), kinds({ddMSSQL, ddSYBASE}), "BINARY"},
    {types({rtl::ftFmtMemo}), anyKind, "BLOB"},
    {types({rtl::ftOraBlob}), kinds({ddPGSQL, ddRedshift}), "BYTEA"},
    {types({rtl::ftOraBlob}), kinds({ddORA}), "BLOB"},
    {types({rtl::ftOraBlob}), anyKind, "VARCHAR", Shape::Fixed, 254},
    {types({rtl::ftGuid}), kinds({ddPGSQL, ddRedshift}), "UUID"},
    {types({rtl::ftGuid}), kinds({ddMSSQL, ddSYBASE}), "UNIQUEIDENTIFIER"},
    // A GUID's text with its braces: 38 characters; an INTEGER could hold none.
    {types({rtl::ftGuid}), anyKind, "CHAR", Shape::Fixed, 38},
};

// The field types whose words depend on more than the kind.
const std::pair<TypeSet, QString (*)(Column&)> typeWriters[] = {
    {types({rtl::ftString, rtl::ftWideString}), stringType},
    {types({rtl::ftFixedChar, rtl::ftFixedWideChar}), fixedCharType},
    {types({rtl::ftFloat, rtl::ftBCD, rtl::ftFMTBcd, rtl::ftExtended, rtl::ftSingle}), floatType},
    {types({rtl::ftCurrency}), currencyType},
    {types({rtl::ftMemo, rtl::ftOraClob, rtl::ftWideMemo}), memoType},
};

QString writeChoice(Column& c, const TypeChoice& choice)
{
    switch (choice.shape) {
    case Shape::Bare: return c.bare(choice.word);
    case Shape::Sized: return c.sized(choice.word);
    case Shape::SizedAtMost:
        // Number and text are both lowered, since sized writes the text: an Access column of 300
        // bytes becomes BINARY(255).
        c.size = qMin(c.size, choice.size);
        c.sizeText = QString::number(c.size);
        return c.sized(choice.word);
    case Shape::Fixed: return c.fixed(choice.word, choice.size, choice.scale);
    // The number is a display width and not a length, so it goes into the text alone: TINYINT(1)
    // is written while the column's size is reported as -1.
    case Shape::Width: return c.bare(choice.word) + u'(' + QString::number(choice.size) + u')';
    }
    return {};
}

// The column's own type word where it says more than its field type: PostgreSQL's
// serials, and its types with a time zone.
bool keepsOwnType(const Column& c)
{
    // Searching for SERIAL inside the name also finds BIGSERIAL and SMALLSERIAL, whose width the
    // table's INTEGER would lose. Redshift is not included, so a counter there takes the INTEGER
    // row.
    return (c.type == rtl::ftAutoInc && c.target == ddPGSQL && c.ownSQLType.contains(u"SERIAL")) || keepsTimeZone(c);
}

// A type without a row: the column's own type name, else VARCHAR.
QString untypedColumn(Column& c, const TxrColDef* colDef)
{
    const TDBDrv k = c.target;
    // Another family's type name (MySQL's mediumint, enum, year) would be refused by
    // the target's server: only the family it was read for gets it back.
    if (colDef && !colDef->SQLType.isEmpty() && c.ownFamily) {
        c.sqlType = colDef->SQLType;
        QString text = c.sqlType;
        // A size of 0 or -1 means none and is not written. With size 16 the type's own name is
        // followed by (16).
        if (c.sizeText != u"0" && c.sizeText != u"-1")
            text += u'(' + c.sizeText + u')';
        // The family's blob names reveal the field type that was unknown until here, so the copy
        // back to the column definition reports a blob or a memo and not ftUnknown.
        if (isIn(k, {ddIB, ddFB}) && c.type == rtl::ftUnknown) {
            const QString lower = c.sqlType.toLower();
            if (lower == u"blob sub_type 0")
                c.type = rtl::ftBlob;
            else if (lower == u"blob sub_type 1")
                c.type = rtl::ftMemo;
        }
        return text;
    }
    // VARCHAR needs a length, so a column without one gets 254; this is also the type when no
    // definition was given at all.
    if (c.size < 1) {
        c.size = 254;
        c.sizeText = QStringLiteral("254");
    }
    return c.sized("VARCHAR");
}

// Step D: the type table.
QString tableType(Column& c, const TxrColDef* colDef)
{
    // The order matters: a type name worth keeping goes first, then the writers that look at size
    // or own type, then the fixed rows, and the fallback last.
    if (keepsOwnType(c)) {
        // A kept type name carries its own precision, so size and scale are cleared and not
        // reported a second time. The empty word is replaced in the next step.
        c.bare("");
        return c.sqlType = c.ownSQLType;
    }
    for (const auto& [set, write] : typeWriters)
        if (holds(set, c.type))
            return write(c);
    for (const TypeChoice& choice : typeTable)
        if (holds(choice.types, c.type) && holds(choice.kinds, c.target))
            return writeChoice(c, choice);
    return untypedColumn(c, colDef);
}

// A default the server reads as a keyword (CURRENT_TIMESTAMP, NULL, USER) or as an
// expression (a call, a cast); anything else is a literal.
bool isKeywordOrExpression(const QString& value, TDBDrv drv)
{
    // The quotes are checked first, so that a quoted text such as 'f(x)' remains a literal in
    // spite of its parenthesis.
    if (value.isEmpty() || IsEnclosedBy(value, u'\''))
        return false;
    const QString word = value.trimmed();
    return word.contains(u'(') || IsSQLReservedWord(word, drv);
}

// The InterBase and Firebird clauses. Given no type word, the family's routine quotes
// every default but a number, and the server refuses a quoted keyword as a default of
// a time stamp: such a default is written here, where the routine writes its DEFAULT
// (after the character set, before NOT NULL and the collation).
QString ibFamilyAttributes(const Column& c)
{
    // Takes the column by value, so the flag is set on a copy and the same helper serves the
    // partial columns below.
    auto text = [&c](TIBColumnType column) {
        column.AttributesOnly = true;
        return c.target == ddIB ? IBColumnTypeText(column) : FBColumnTypeText(column);
    };
    // A computed column takes the other path, because its value comes from the expression and not
    // from a default.
    if (c.computed.isEmpty() && isKeywordOrExpression(c.defaultValue, c.target)) {
        // The family's routine is called twice with partly filled columns, so that the default can
        // be put between its clauses: the character set before it, NOT NULL and the collation
        // after it.
        TIBColumnType before;
        before.CharacterSet = c.charset;
        TIBColumnType after;
        after.NotNull = c.required;
        after.Collation = c.collation;
        QStringList clauses{text(before), QStringLiteral("DEFAULT ") + c.defaultValue, text(after)};
        // A call with nothing to write returns empty text, which would leave stray blanks once the
        // clauses are joined.
        clauses.removeAll(QString());
        return clauses.join(u' ');
    }
    TIBColumnType column;
    column.NotNull = c.required;
    // Without type words the family's routine cannot tell a character column: another
    // dialect's default is made the literal of the column's type here, so that a
    // number stays the text it was there.
    column.DefaultSource = c.ownFamily ? c.defaultValue
                                       : QuoteDefaultValue(c.defaultValue, c.type, c.sqlType, c.target,
                                                           TDefaultOrigin::OtherDialect);
    column.ComputedSource = c.computed;
    column.CharacterSet = c.charset;
    column.Collation = c.collation;
    // Only Firebird's routine is handed the identity clause; for InterBase it is dropped.
    if (c.target == ddFB) {
        column.IdentityType = c.identityType;
        column.IdentityParams = c.identityParams;
    }
    return text(column);
}

// The dialect's attribute clauses in attributes-only mode.
QString dialectAttributes(const Column& c)
{
    // The type has already been written, so each routine is asked for the attributes alone:
    // PostgreSQL's through NoType, the others through AttributesOnly. The column comment is passed
    // on only for PostgreSQL, Redshift and MySQL.
    const QString fieldTypeName = FieldTypeToStr(c.type);
    switch (c.target) {
    case ddIB:
    case ddFB: return ibFamilyAttributes(c);
    case ddPGSQL:
    case ddRedshift: {
        TPGColumnType column;
        column.SQLType = fieldTypeName;
        column.Default = c.defaultValue;
        column.GenerationExpression = c.computed;
        column.Stored = c.stored;
        column.NotNull = c.required;
        column.Comment = c.comment;
        column.Collation = c.collation;
        column.IdentityKind = c.identityType;
        column.IdentityOptions = c.identityParams;
        column.NoType = true;
        return PGColumnTypeText(column);
    }
    case ddORA: {
        TOraColumnType column;
        column.TypeName = fieldTypeName;
        column.Default = c.defaultValue;
        column.Computed = c.computed;
        column.Required = c.required;
        column.Collation = c.collation;
        column.IdentityType = c.identityType;
        column.IdentityParams = c.identityParams;
        column.AttributesOnly = true;
        return OraColumnTypeText(column);
    }
    case ddMSSQL: {
        TMSSQLColumnType column;
        column.TypeName = fieldTypeName;
        column.Default = c.defaultValue;
        column.Computed = c.computed;
        column.Persisted = c.stored;
        column.Collation = c.collation;
        column.NotNull = c.required;
        column.IdentitySource = c.identityType;
        column.IdentityParams = c.identityParams;
        column.AttributesOnly = true;
        return MSSQLColumnTypeText(column);
    }
    case ddMYSQL: {
        TMySQLColumnType column;
        column.FieldType = fieldTypeName;
        column.Default = c.defaultValue;
        column.GenerationExpression = c.computed;
        column.Stored = c.stored;
        column.NotNull = c.required;
        column.Comment = c.comment;
        column.WriteComment = !c.comment.isEmpty();
        column.CharacterSet = c.charset;
        column.Collation = c.collation;
        column.Identity = c.identityType;
        column.IdentityParams = c.identityParams;
        column.AttributesOnly = true;
        return MySQLColumnTypeText(column);
    }
    default: return {};
    }
}

// Each clause starts with a blank, so the caller can append the result directly to the type. The
// column is not const because a default that cannot be carried over is cleared in it.
QString genericAttributes(Column& c, TDBDrv source)
{
    QString text;
    if (c.required)
        text += QStringLiteral(" NOT NULL");
    if (!c.charset.isEmpty())
        text += QStringLiteral(" CHARACTER SET ") + c.charset;
    if (!c.collation.isEmpty())
        text += QStringLiteral(" COLLATE ") + c.collation;
    // A generated column takes no default, so on DB2 the expression stands in its place.
    if (c.target == ddDB2 && !c.computed.isEmpty()) {
        text += QStringLiteral(" GENERATED ALWAYS AS ") + EncloseInBrackets(c.computed, u'(') +
                (c.stored ? QStringLiteral(" STORED") : QString());
    } else {
        // A default from a different kind survives only as a number: 5 stays, 'abc' is dropped.
        // Clearing it in the column also keeps it out of the copy back. With an unknown source the
        // default is kept.
        if (!IsNumeric(c.defaultValue, true) && source != ddUnknown && c.target != source)
            c.defaultValue.clear();
        if (!c.defaultValue.isEmpty())
            text += QStringLiteral(" DEFAULT ") + QuoteDefaultValue(c.defaultValue, c.type, c.sqlType, c.target);
    }
    if (!c.identityType.isEmpty())
        text += QStringLiteral(" GENERATED ") + c.identityType + QStringLiteral(" AS IDENTITY");
    return text;
}

bool isDialectKind(TDBDrv drv)
{
    // Must name the same kinds as the cases of dialectAttributes. A kind added here without a case
    // there would get empty text and lose even its NOT NULL.
    return isIn(drv, {ddIB, ddFB, ddPGSQL, ddRedshift, ddORA, ddMSSQL, ddMYSQL});
}

} // namespace

// Either definition may be null. With PreferFieldDef set, a given ColDef is also an output and is
// overwritten with the values that were written.
QString ColumnTypeToSQL(const rtl::TFieldDef* FieldDef, TxrColDef* ColDef, TDbEngine Engine, TDBDrv TargetDrv,
                        bool PreferFieldDef, TDBDrv SourceDrv)
{
    Column c;
    c.engine = Engine;
    c.target = TargetDrv;
    // An unknown source counts as the target's own family, so the column's type name and default
    // are taken as they stand.
    c.ownFamily = SourceDrv == ddUnknown || familyOf(SourceDrv) == familyOf(TargetDrv);
    // The field definition supplies only type, size, scale and the required flag. Default,
    // character set, identity, computed expression and own type name come solely from the column
    // definition.
    if (FieldDef && (!ColDef || PreferFieldDef)) {
        c.type = FieldDef->DataType;
        if (c.type == rtl::ftBCD || c.type == rtl::ftFMTBcd) {
            // The platform's exact numbers keep their digits after the point in Scale.
            c.size = 0;
            c.scale = FieldDef->Scale;
        } else {
            c.size = FieldDef->Size;
            c.scale = -1;
        }
        c.required = FieldDef->Required;
    } else if (ColDef) {
        c.size = ColDef->Size;
        c.scale = ColDef->Scale;
        c.required = ColDef->Required;
        c.type = ColDef->DataType;
        // Compares the exact kind and not the family: between MariaDB and MySQL the character set,
        // identity and expression are left behind although ownFamily is true.
        if (TargetDrv == SourceDrv || SourceDrv == ddUnknown) {
            c.defaultValue = ColDef->DefaultValue;
            c.charset = ColDef->Charset;
            c.collation = ColDef->Collation;
            c.identityType = ColDef->IdentityType;
            c.computed = ColDef->Computed.trimmed();
            c.stored = ColDef->ComputedStored;
            c.identityParams = ColDef->IdentityParams;
        } else if (IsNumeric(ColDef->DefaultValue, true) || IsEnclosedBy(ColDef->DefaultValue, u'\'')) {
            // Numbers and quoted text mean the same on other servers, so 0 or 'abc' is taken over,
            // while a bare CURRENT_TIMESTAMP is not.
            c.defaultValue = ColDef->DefaultValue;
        }
        c.comment = ColDef->Comment;
        if (c.type == rtl::ftUnknown && !ColDef->SQLType.isEmpty())
            c.type = SQLTypeToFieldType(ColDef->SQLType, TargetDrv);
        // MySQL's three-byte integer is an integer elsewhere: as the text of its digits
        // its lowest values would not fit.
        if (c.type == rtl::ftUnknown && !c.ownFamily && familyOf(SourceDrv) == ddMYSQL &&
            ColDef->SQLType.trimmed().startsWith(QLatin1String("mediumint"), Qt::CaseInsensitive))
            c.type = rtl::ftInteger;
        // Upper case, since the writers compare it with upper-case names such as DOUBLE PRECISION
        // and LONGTEXT.
        c.ownSQLType = ColDef->SQLType.toUpper();
        if (c.size < 1 && TargetDrv != SourceDrv && IsStringFieldType(ColDef->DataType))
            c.size = 8190;
    }
    // Exact numbers without a precision get a default one. This has to precede the limit on the
    // scale: with size still 0, a scale of 4 would be cut to 0, whereas on Oracle it now gives
    // NUMBER(38, 4).
    if ((c.type == rtl::ftBCD || c.type == rtl::ftFMTBcd) && c.size < 1)
        c.size = TargetDrv == ddORA ? 38 : IsDatabaseDBDrv(TargetDrv) ? 20 : 12;
    // Also removes the scale of a column without a size: size -1 with scale 2 ends with scale -1.
    if (c.scale > c.size)
        c.scale = c.size;
    c.fixTexts();

    QString result;
    if (Engine == dbtBDE && isIn(TargetDrv, {ddBdeStd, ddDBASE, ddPDOX}))
        result = bdeType(c);
    // Through ADO, dBASE gets its binary and OLE columns as TEXT(254), ahead of the general table.
    if (result.isEmpty() && Engine == dbtADO && TargetDrv == ddDBASE &&
        isIn(c.type,
             {rtl::ftBlob, rtl::ftGraphic, rtl::ftFmtMemo, rtl::ftParadoxOle, rtl::ftDBaseOle, rtl::ftTypedBinary})) {
        result = c.fixed("TEXT", 254);
    } else if (result.isEmpty()) {
        // A complete definition from the same or an unknown source is returned unchanged. It
        // leaves before the attributes are added and before anything is copied back to ColDef.
        if (ColDef && !ColDef->SQLTypeFull.isEmpty() && (SourceDrv == ddUnknown || SourceDrv == TargetDrv))
            return ColDef->SQLTypeFull;
        result = tableType(c, ColDef);
    }

    // On these servers a computed column is declared by its expression without a type, so the type
    // text is dropped. The type word stays in the column for the copy back.
    if (isIn(TargetDrv, {ddIB, ddFB, ddMSSQL}) && !c.computed.isEmpty())
        result.clear();
    if (isDialectKind(TargetDrv)) {
        const QString attributes = dialectAttributes(c);
        // The dialect routines return text without a leading blank; one is added only if a type
        // stands before it.
        if (!attributes.isEmpty())
            result += (result.isEmpty() ? QString() : QStringLiteral(" ")) + attributes;
    } else {
        result += genericAttributes(c, SourceDrv);
    }

    // Stores the values after all corrections, not those that came in. The full text is kept too,
    // so a later call for the same kind with this ColDef can return it at once.
    if (!result.isEmpty() && ColDef && PreferFieldDef) {
        ColDef->DataType = c.type;
        ColDef->SQLType = c.sqlType;
        ColDef->Size = c.size;
        ColDef->Scale = c.scale;
        ColDef->Required = c.required;
        ColDef->DefaultValue = c.defaultValue;
        if (DBDrvHasColumnComments(TargetDrv))
            ColDef->Comment = c.comment;
        ColDef->SQLTypeFull = result;
    }
    return result;
}
