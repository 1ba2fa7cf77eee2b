#include "dialects/xrUtils_IB.h"

#include "database/xrUtils_DDL.h"
#include "dialects/xrDDLScript.h"
#include "dialects/xrDialectNames.h"
#include "dialects/xrDialectQuery.h"
#include "dialects/xrUtils_FB.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStrUtils.h"
#include "xrcommon/xrIdentifierQuoting.h"
#include "xrcommon/xrSQLParser.h"

#include <QHash>
#include <QVector>
#include <algorithm>

// Both members of the family test reserved words with the InterBase list.
QString IBMakeSafeName(const QString& Name)
{
    return MakeSafeName(Name, u'T', rtl::UpperCase, ddIB, u"$");
}

QString IBPrivilegeName(const QString& Letter)
{
    static const QHash<QString, QString> words{
        {QStringLiteral("R"), QStringLiteral("REFERENCES")}, {QStringLiteral("I"), QStringLiteral("INSERT")},
        {QStringLiteral("U"), QStringLiteral("UPDATE")},     {QStringLiteral("D"), QStringLiteral("DELETE")},
        {QStringLiteral("S"), QStringLiteral("SELECT")},     {QStringLiteral("X"), QStringLiteral("EXECUTE")}};
    return words.value(Letter);
}

QString IBNormalizeTypeName(const QString& TypeName)
{
    static const QHash<QString, QString> names{
        {QStringLiteral("DOUBLE"), QStringLiteral("DOUBLE PRECISION")},
        {QStringLiteral("VARYING"), QStringLiteral("VARCHAR")},
        {QStringLiteral("SHORT"), QStringLiteral("SMALLINT")},
        {QStringLiteral("LONG"), QStringLiteral("INTEGER")},
        {QStringLiteral("TEXT"), QStringLiteral("CHAR")},
        {QStringLiteral("DATE"), QStringLiteral("DATE /*TIMESTAMP*/")}};
    const QString upper = rtl::UpperCase(TypeName);
    return names.value(upper, upper);
}

namespace {

// A catalog number as an integer; a text that is none raises, as the column readers
// turn any such failure into an empty block.
int catalogInteger(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw rtl::EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

// The type word of an RDB$FIELDS type code and sub-type.
QString typeWord(int fieldType, int subType, const QString& subTypeText, TIBFamily family)
{
    auto integerWord = [subType](const char* plain) -> QString {
        switch (subType) {
        case 0: return QLatin1String(plain);
        case 1: return QStringLiteral("NUMERIC");
        case 2: return QStringLiteral("DECIMAL");
        default: return {};
        }
    };
    switch (fieldType) {
    case 7: return integerWord("SMALLINT");
    case 8: return integerWord("INTEGER");
    case 16: return integerWord("BIGINT");
    case 9: return QStringLiteral("QUAD");
    case 10: return QStringLiteral("FLOAT");
    case 11: return QStringLiteral("D_FLOAT");
    case 12: return QStringLiteral("DATE");
    case 13: return QStringLiteral("TIME");
    case 14: return subType == 1 ? QStringLiteral("BINARY") : subType == 3 ? QStringLiteral("ACL") : QStringLiteral("CHAR");
    case 17: return QStringLiteral("BOOLEAN");
    // Firebird keeps its BOOLEAN under a code of its own.
    case 23: return family == TIBFamily::Firebird ? QStringLiteral("BOOLEAN") : QStringLiteral("?");
    case 27: return QStringLiteral("DOUBLE PRECISION");
    case 35: return QStringLiteral("TIMESTAMP");
    case 37: return subType == 1   ? QStringLiteral("TEXT")
                    : subType == 3 ? QStringLiteral("ACL")
                                   : QStringLiteral("VARCHAR");
    case 40: return QStringLiteral("CSTRING");
    case 45: return QStringLiteral("BLOB_ID");
    case 261: return QStringLiteral("BLOB SUB_TYPE ") + subTypeText;
    default: return QStringLiteral("?");
    }
}

TDBDrv familyKind(TIBFamily family)
{
    return family == TIBFamily::Firebird ? ddFB : ddIB;
}

// A DEFAULT clause after a blank: the catalog's own text where the default is written
// as it stands (a line comment at its end closed by a line break), else DEFAULT and the
// default as the kind writes it.
QString defaultClause(const TIBColumnType& column, const QString& value, TIBFamily family)
{
    if (column.DefaultText.isEmpty() || value != column.DefaultSource)
        return QStringLiteral(" DEFAULT ") + value;
    return u' ' + column.DefaultText +
           (IBEndsWithLineComment(column.DefaultText, family) ? QStringLiteral("\r\n") : QString());
}

} // namespace

QString IBFamilyColumnTypeText(const TIBColumnType& Column, TIBFamily Family)
{
    TxrColDef* def = Column.ColDef;
    const TDBDrv literalKind = familyKind(Family);
    QString result, word, length;
    const bool computed = !Column.ComputedSource.isEmpty();
    // A computed column too is written with its type, as the server's own extract
    // writes it: left to the server, the type of a text would be worked out again in
    // the character set of the client that runs the script. One of a collation other
    // than its character set's default is its expression alone, which carries the
    // collation: Firebird 3 takes no COLLATE beside COMPUTED BY, and gives a computed
    // column written with its type the character set's default collation.
    const bool collated = computed && !Column.Collation.isEmpty() && Column.Collation != u"NONE";
    const bool typeWords = !Column.AttributesOnly && !collated;
    if (!Column.AttributesOnly) {
        const int subType = Column.SubType.isEmpty() ? 0 : catalogInteger(Column.SubType);
        word = typeWord(Column.FieldType, subType, Column.SubType, Family);
        // An integer with digits after the point is NUMERIC whatever its sub-type says:
        // the server types a computed column of amount * 2 as BIGINT of scale -2 and
        // sub-type 0, and its own extract writes NUMERIC(18, 2).
        if ((word == u"SMALLINT" || word == u"INTEGER" || word == u"BIGINT") && !Column.Scale.isEmpty() &&
            catalogInteger(Column.Scale) < 0)
            word = QStringLiteral("NUMERIC");
        if (word == u"NUMERIC" || word == u"DECIMAL") {
            // A catalog without precisions gives -1 (or nothing): the word stands alone.
            if (!Column.Precision.isEmpty() && Column.Precision != u"-1") {
                const int scale = -catalogInteger(Column.Scale);
                length = Column.Precision + QStringLiteral(", ") + QString::number(scale);
                if (def) {
                    def->Size = catalogInteger(Column.Precision);
                    def->Scale = scale;
                }
            }
        } else if (word == u"CHAR" || word == u"VARCHAR" || word == u"CSTRING") {
            const int bytes = catalogInteger(Column.FieldLength);
            const int perChar = Column.BytesPerChar.isEmpty() ? 0 : catalogInteger(Column.BytesPerChar);
            // Without the bytes per character, the catalog's length in characters (a
            // procedure parameter's) says what the bytes cannot.
            const int characters = perChar > 0                  ? bytes / perChar
                                   : !Column.CharLength.isEmpty() ? catalogInteger(Column.CharLength)
                                                                  : bytes;
            length = QString::number(characters);
            if (def)
                def->Size = characters;
        }
        if (length.isEmpty() && (word == u"VARCHAR" || word == u"TEXT" || word == u"CSTRING"))
            length = Column.FieldLength;
        if (typeWords && !Column.Domain.isEmpty()) {
            result = Column.Domain;
        } else if (typeWords) {
            result = word + (length.isEmpty() ? QString() : u'(' + length + u')');
            // Bounds stand between the type and its attributes: CHAR(3)[4] CHARACTER SET ...
            if (!Column.Dimensions.isEmpty())
                result += u'[' + Column.Dimensions + u']';
        }
    }
    if (Column.TypeNameOnly)
        return result.contains(u' ') ? u'"' + result + u'"' : result;
    // A computed column without its type words is its expression alone.
    if (!computed || typeWords) {
        const bool ownType = Column.Domain.isEmpty();
        if (ownType && !Column.SegmentLength.isEmpty() && word.startsWith(u"BLOB "))
            result += QStringLiteral(" SEGMENT SIZE ") + Column.SegmentLength;
        // NONE too: a column left without it takes the character set of the database
        // the script runs in.
        if (!Column.CharacterSet.isEmpty() && ownType)
            result += QStringLiteral(" CHARACTER SET ") + Column.CharacterSet;
    }
    if (def && !Column.CharacterSet.isEmpty())
        def->Charset = Column.CharacterSet;
    if (computed) {
        result += QStringLiteral(" COMPUTED BY ") + EncloseInBrackets(Column.ComputedSource, u'(');
        if (def && collated)
            def->Collation = Column.Collation;
    } else {
        // The default, or the identity that takes its place.
        QString value;
        if (!Column.DefaultSource.isEmpty()) {
            value = defaultClause(
                Column,
                QuoteDefaultValue(Column.DefaultSource, SQLTypeToFieldType(word, literalKind), word, literalKind),
                Family);
            if (def)
                def->DefaultValue = Column.DefaultSource;
        } else if (Family == TIBFamily::Firebird && !Column.IdentityType.isEmpty()) {
            value = QStringLiteral(" GENERATED ") + Column.IdentityType + QStringLiteral(" AS IDENTITY");
            if (def)
                def->IdentityType = Column.IdentityType;
            if (!Column.IdentityParams.isEmpty()) {
                const QString clause = SequenceOptionsToDDL(Column.IdentityParams, ddFB);
                if (!clause.isEmpty())
                    value += QStringLiteral(" (") + clause + u')';
                if (def)
                    def->IdentityParams = Column.IdentityParams;
            }
        }
        if (Column.Declaration == TIBDeclaration::Column)
            result += value;
        if (Column.NotNull) {
            result += QStringLiteral(" NOT NULL");
            if (def)
                def->Required = true;
        }
        if (!Column.Check.isEmpty())
            result += u' ' + Column.Check;
        if (!Column.Collation.isEmpty() && Column.Collation != u"NONE") {
            result += QStringLiteral(" COLLATE ") + Column.Collation;
            if (def)
                def->Collation = Column.Collation;
        }
        if (Column.Declaration == TIBDeclaration::Parameter)
            result += value;
    }
    if (def) {
        def->SQLType = word;
        def->DataType = SQLTypeToFieldType(word, ddIB);
    }
    // The line break that closes a default's line comment stays.
    return result.endsWith(u'\n') ? result.trimmed() + QStringLiteral("\r\n") : result.trimmed();
}

QString IBColumnTypeText(const TIBColumnType& Column)
{
    return IBFamilyColumnTypeText(Column, TIBFamily::InterBase);
}

namespace {

// The columns of a relation from RDB$RELATION_FIELDS, whatever the relation's kind.
const QString ibColumnQuery = QStringLiteral(
    "SELECT rf.RDB$RELATION_NAME as TABLE_NAME, rf.RDB$FIELD_POSITION as FIELD_POSITION, rf.rdb$field_name as "
    "FIELD_NAME, f.rdb$field_type as FIELD_TYPE, t.rdb$type_name as TYPE_NAME, f.rdb$character_length as "
    "CHARACT_LENGTH, f.rdb$field_length as FIELD_LENGTH, f.RDB$FIELD_PRECISION as FIELD_PRECISION, "
    "f.RDB$FIELD_SCALE as FIELD_SCALE, cs.rdb$character_set_name as CHARACTER_SET, cs.rdb$BYTES_PER_CHARACTER as "
    "BYTES_PER_CHARACTER, (select rdb$collation_name from rdb$collations  where rdb$character_set_id = "
    "f.rdb$character_set_id    and rdb$collation_id = rf.rdb$collation_id) as COLLATION_NAME, "
    "COALESCE(rf.RDB$DEFAULT_SOURCE, f.RDB$DEFAULT_SOURCE) AS DEFAULT_SOURCE, COALESCE(rf.RDB$NULL_FLAG, "
    "f.RDB$NULL_FLAG) AS NOT_NULL, f.RDB$FIELD_SUB_TYPE as FIELD_SUB_TYPE, f.RDB$SEGMENT_LENGTH as SEGMENT_LENGTH, "
    "f.rdb$computed_source as COMPUTED_SOURCE, (select rdb$collation_name from rdb$collations where "
    "rdb$character_set_id = f.rdb$character_set_id and rdb$collation_id = f.rdb$collation_id and rdb$collation_name "
    "<> cs.rdb$default_collate_name) as COMPUTED_COLLATION, f.RDB$DIMENSIONS as DIMENSIONS%FIREBIRD% FROM "
    "RDB$RELATION_FIELDS rf "
    "LEFT JOIN RDB$FIELDS f ON rf.RDB$FIELD_SOURCE = f.RDB$FIELD_NAME LEFT JOIN RDB$TYPES t ON t.RDB$FIELD_NAME = "
    "'RDB$FIELD_TYPE' AND "
    "t.RDB$TYPE = f.RDB$FIELD_TYPE LEFT JOIN rdb$character_sets cs on (cs.rdb$character_set_id = "
    "f.rdb$character_set_id) WHERE rf.RDB$RELATION_NAME = :TableName ORDER BY 1, 2");

// Firebird reads a column's domain and what the column adds to it apart from what the
// two give together; a domain's collation where it is not its character set's default.
const QString fbDomainItems = QStringLiteral(
    ", rf.RDB$FIELD_SOURCE AS FIELD_SOURCE, f.RDB$SYSTEM_FLAG AS FIELD_SYSTEM_FLAG, rf.RDB$DEFAULT_SOURCE AS "
    "COLUMN_DEFAULT, rf.RDB$NULL_FLAG AS COLUMN_NOT_NULL, (select rdb$collation_name from rdb$collations where "
    "rdb$character_set_id = f.rdb$character_set_id and rdb$collation_id = f.rdb$collation_id and rdb$collation_id > 0) "
    "AS DOMAIN_COLLATION");

QString ibColumnSQL(TIBFamily family, bool identityColumns)
{
    QString sql = ibColumnQuery;
    if (family == TIBFamily::InterBase) {
        sql.replace(QStringLiteral("%FIREBIRD%"), QString());
    } else if (!identityColumns) {
        sql.replace(QStringLiteral("%FIREBIRD%"),
                    QStringLiteral(", NULL AS IDENTITY_TYPE, NULL AS IDENTITY_START, NULL AS IDENTITY_INC") +
                        fbDomainItems);
    } else {
        sql.replace(QStringLiteral("%FIREBIRD%"),
                    QStringLiteral(", rf.RDB$IDENTITY_TYPE AS IDENTITY_TYPE, gen.RDB$INITIAL_VALUE AS IDENTITY_START, "
                                   "gen.RDB$GENERATOR_INCREMENT AS IDENTITY_INC") +
                        fbDomainItems);
        sql.replace(QStringLiteral("RDB$RELATION_FIELDS rf "),
                    QStringLiteral("RDB$RELATION_FIELDS rf LEFT JOIN RDB$GENERATORS gen ON rf.RDB$IDENTITY_TYPE IS NOT "
                                   "NULL AND rf.RDB$GENERATOR_NAME = gen.RDB$GENERATOR_NAME "));
    }
    return sql;
}

// One column of the relation as its catalog row gives it; the type text waits for an
// array's bounds, which another query reads.
struct TIBColumnRow {
    QString Name;
    TIBColumnType Column;
    bool Array = false;
    // What a column typed by a domain is, the domain's and its own together, for its
    // definition; its type text holds only its own.
    QString Default;
    bool NotNull = false;
    QString Collation;
};

TIBColumnRow ibColumnRow(const rtl::TDataSet& data, const QString& table, TxrColDefs* colDefs,
                         QStringList* columnNames, TIBFamily family)
{
    auto field = [&data](const char* name) { return FieldText(data, QLatin1String(name)); };
    TIBColumnRow row;
    row.Name = field("FIELD_NAME");
    // The texts a script writes as they stand.
    auto text = [&](const char* name, const char* catalogField) {
        return IBIntactText(field(name), QStringLiteral("TABLE ") + QuoteCatalogName(table, ddIB),
                            QLatin1String(catalogField) + QStringLiteral(" of column ") +
                                QuoteCatalogName(row.Name, ddIB));
    };
    TIBColumnType& column = row.Column;
    column.ComputedSource = text("COMPUTED_SOURCE", "RDB$COMPUTED_SOURCE");
    if (colDefs)
        column.ColDef =
            colDefs->AddItem({.Name = row.Name, .Size = -1, .Scale = -1, .Computed = column.ComputedSource});
    IBReadDefault(text("DEFAULT_SOURCE", "RDB$DEFAULT_SOURCE"), family, column);
    if (column.ComputedSource.isEmpty() && columnNames)
        columnNames->append(row.Name);
    IBReadColumnType(data, column);
    column.NotNull = field("NOT_NULL") == u"1";
    column.BytesPerChar = field("BYTES_PER_CHARACTER");
    // A computed column's collation is its field's, which the expression gave it.
    column.Collation = field(column.ComputedSource.isEmpty() ? "COLLATION_NAME" : "COMPUTED_COLLATION");
    row.Array = LeadingInteger(field("DIMENSIONS")) > 0;
    if (family == TIBFamily::Firebird && IBIsUserDomain(field("FIELD_SOURCE"), field("FIELD_SYSTEM_FLAG"))) {
        // Written as its base type, the column would take what the domain refuses.
        column.Domain = QuoteCatalogName(field("FIELD_SOURCE"), ddIB);
        row.Array = false;
        row.Default = column.DefaultSource;
        row.NotNull = column.NotNull;
        row.Collation = column.Collation.isEmpty() ? field("DOMAIN_COLLATION") : column.Collation;
        IBReadDefault(text("COLUMN_DEFAULT", "RDB$DEFAULT_SOURCE"), family, column);
        column.NotNull = field("COLUMN_NOT_NULL") == u"1";
    }
    if (family == TIBFamily::Firebird) {
        const QString kind = field("IDENTITY_TYPE");
        if (!kind.isEmpty()) {
            column.IdentityType = kind == u"1" ? QStringLiteral("BY DEFAULT") : QStringLiteral("ALWAYS");
            TSequenceOptions options;
            options.Start = field("IDENTITY_START");
            column.IdentityParams = SequenceOptionsToStr(options, QStringLiteral(" = "), false);
        }
    }
    return row;
}

} // namespace

QString IBIntactText(const QString& Text, const QString& Object, const QString& Field)
{
    if (Text.contains(QChar(u'\0')))
        throw EDamagedCatalogText(
            QStringLiteral("%1: %2 holds a NUL character, which the server gives for a character its metadata "
                           "texts cannot keep")
                .arg(Object, Field));
    return Text;
}

QString IBDefaultValue(const QString& DefaultSource, TIBFamily Family)
{
    // Dropped, a comment leaves its line breaks, or a blank, between the tokens it stood
    // between.
    const TSQLTokens tokens = GetSQLTokens(DefaultSource, familyKind(Family), {.KeepBlanks = true});
    qsizetype first = 0;
    if (!tokens.isEmpty() && (tokens[0].TokenString == u"=" ||
                              (tokens[0].TokenType == sqlSymbol &&
                               tokens[0].TokenString.compare(u"DEFAULT", Qt::CaseInsensitive) == 0)))
        first = 1;
    QString value;
    for (qsizetype i = first; i < tokens.size(); ++i)
        value += (i == first ? QString() : tokens[i].BlanksBeforeToken) + tokens[i].TokenString;
    return value;
}

void IBReadDefault(const QString& DefaultSource, TIBFamily Family, TIBColumnType& Column)
{
    Column.DefaultSource = IBDefaultValue(DefaultSource, Family);
    Column.DefaultText = DefaultSource;
}

bool IBEndsWithLineComment(const QString& Text, TIBFamily Family)
{
    const TSQLTokens tokens = GetSQLTokens(Text, familyKind(Family), {.KeepComments = true});
    return !tokens.isEmpty() && tokens.last().TokenType == sqlComment && tokens.last().TokenString.startsWith(u"--");
}

bool IBIsUserDomain(const QString& FieldSource, const QString& SystemFlag)
{
    if (FieldSource.isEmpty() || (!SystemFlag.isEmpty() && SystemFlag != u"0"))
        return false;
    return !(FieldSource.startsWith(u"RDB$") && FieldSource.size() > 4 && FieldSource[4].isDigit());
}

QHash<QString, QString> IBArrayBounds(rtl::TDataSet& Dataset, const QString& SQL, const TBoundParams& Params)
{
    QHash<QString, QStringList> bounds;
    ForEachRow(Dataset, SQL, Params, [&bounds](const rtl::TDataSet& row) {
        bounds[FieldText(row, 0)] << FieldText(row, 1) + u':' + FieldText(row, 2);
    });
    QHash<QString, QString> joined;
    for (auto it = bounds.cbegin(); it != bounds.cend(); ++it)
        joined.insert(it.key(), it.value().join(QStringLiteral(", ")));
    return joined;
}

void IBReadColumnType(const rtl::TDataSet& Dataset, TIBColumnType& Column)
{
    auto field = [&Dataset](const char* name) { return FieldText(Dataset, QLatin1String(name)); };
    Column.FieldType = catalogInteger(field("FIELD_TYPE"));
    Column.SubType = field("FIELD_SUB_TYPE");
    Column.FieldLength = field("FIELD_LENGTH");
    Column.Precision = field("FIELD_PRECISION");
    Column.Scale = field("FIELD_SCALE");
    Column.CharLength = field("CHARACT_LENGTH");
    Column.SegmentLength = field("SEGMENT_LENGTH");
    Column.CharacterSet = field("CHARACTER_SET");
}

QString IBFamilyGetTableColDefs(rtl::TDataSet& Dataset, const QString& TableName, TxrColDefs* ColDefs,
                                QStringList* ColumnNames, TIBFamily Family)
{
    // RDB$IDENTITY_TYPE came with Firebird 3.
    const bool identityColumns = Family == TIBFamily::Firebird && FBIsVersion3OrLater(Dataset);
    QString sql = ibColumnSQL(Family, identityColumns);
    const TBoundParams params{{QStringLiteral("TableName"), TableName, rtl::ftWideString}};
    QStringList lines;
    try {
        QVector<TIBColumnRow> rows;
        {
            const TCloseOnExit closer(Dataset);
            try {
                OpenCatalogQuery(Dataset, sql, params);
            } catch (const std::exception& e) {
                // SQLCODE -206, a column the catalog does not have: InterBase before 6 has
                // no RDB$FIELD_PRECISION.
                if (DatabaseErrorCode(e) != u"-206")
                    throw;
                sql.replace(QStringLiteral("f.RDB$FIELD_PRECISION"), QStringLiteral("-1"), Qt::CaseInsensitive);
                OpenCatalogQuery(Dataset, sql, params);
            }
            for (Dataset.First(); !Dataset.Eof(); Dataset.Next())
                rows << ibColumnRow(Dataset, TableName, ColDefs, ColumnNames, Family);
        }
        // An array column written without its bounds would be a plain one.
        if (std::any_of(rows.cbegin(), rows.cend(), [](const TIBColumnRow& row) { return row.Array; })) {
            const QHash<QString, QString> bounds = IBArrayBounds(
                Dataset,
                QStringLiteral("SELECT rf.RDB$FIELD_NAME, d.RDB$LOWER_BOUND, d.RDB$UPPER_BOUND FROM "
                               "RDB$RELATION_FIELDS rf JOIN RDB$FIELD_DIMENSIONS d ON d.RDB$FIELD_NAME = "
                               "rf.RDB$FIELD_SOURCE WHERE rf.RDB$RELATION_NAME = :TableName ORDER BY "
                               "rf.RDB$FIELD_NAME, d.RDB$DIMENSION"),
                params);
            for (TIBColumnRow& row : rows) {
                if (!row.Array)
                    continue;
                row.Column.Dimensions = bounds.value(row.Name);
                if (row.Column.Dimensions.isEmpty())
                    throw rtl::Exception(QStringLiteral("The bounds of array column %1 cannot be read").arg(row.Name));
            }
        }
        for (const TIBColumnRow& row : rows) {
            lines << QStringLiteral("  ") + QuoteCatalogName(row.Name, ddIB) + u' ' +
                         IBFamilyColumnTypeText(row.Column, Family);
            // A domain's column is defined by the domain and itself together.
            if (TxrColDef* def = row.Column.ColDef; def && !row.Column.Domain.isEmpty()) {
                def->DefaultValue = row.Default;
                def->Required = row.NotNull;
                def->Collation = row.Collation == u"NONE" ? QString() : row.Collation;
            }
        }
    } catch (const std::exception& e) {
        if (ReachesCaller(e))
            throw;
        return {};
    }
    return JoinColumnBlock(lines);
}

QString IBGetTableColDefs(rtl::TDataSet& Dataset, const QString& TableName, TxrColDefs* ColDefs,
                          QStringList* ColumnNames)
{
    return IBFamilyGetTableColDefs(Dataset, TableName, ColDefs, ColumnNames, TIBFamily::InterBase);
}
