// A MySQL or MariaDB table as the server's own CREATE TABLE shows it: read with the
// SQL scanner, so that a comma, a parenthesis or a keyword inside a quoted name, a
// text or a comment never splits or ends anything.

#include "dialects/xrDialectNames.h"
#include "dialects/xrDialectQuery.h"
#include "dialects/xrUtils_MySQL.h"
#include "xrcommon/xrIdentifierQuoting.h"
#include "xrcommon/xrSQLParser.h"

#include <utility>

namespace {

// The tokens of one part of the statement, comments and blanks kept.
using TTokenSpan = QVector<TSQLToken>;

bool isWord(const TSQLToken& token, const char* word)
{
    return token.TokenType == sqlSymbol && token.TokenString.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool isChar(const TSQLToken& token, char16_t ch)
{
    return token.TokenString.size() == 1 && token.TokenString.front() == ch && token.TokenType != sqlString &&
           token.TokenType != sqlComment;
}

// The text of the tokens from First up to Last (excluded), as it was written.
QString spanText(const TTokenSpan& tokens, qsizetype first, qsizetype last)
{
    QString text;
    for (qsizetype i = first; i < last && i < tokens.size(); ++i)
        text += (i == first ? QString() : tokens[i].BlanksBeforeToken) + tokens[i].TokenString;
    return text.trimmed();
}

// The index of the ")" that closes the "(" at Open; the size when there is none.
qsizetype closingParenthesis(const TTokenSpan& tokens, qsizetype open)
{
    int depth = 0;
    for (qsizetype i = open; i < tokens.size(); ++i) {
        if (isChar(tokens[i], u'('))
            ++depth;
        else if (isChar(tokens[i], u')') && --depth == 0)
            return i;
    }
    return tokens.size();
}

// The next token that is no comment, from Index on; the size when there is none.
qsizetype nextCode(const TTokenSpan& tokens, qsizetype index)
{
    while (index < tokens.size() && tokens[index].TokenType == sqlComment)
        ++index;
    return index;
}

QString bareName(const TSQLToken& token)
{
    return UnencloseName(token.TokenString, u'`', u'`');
}

// The items between the "(" at Open and the ")" at Close, split at the commas outside
// inner parentheses: each as the index of its first token and the index after its last.
QVector<std::pair<qsizetype, qsizetype>> listItems(const TTokenSpan& tokens, qsizetype open, qsizetype close)
{
    QVector<std::pair<qsizetype, qsizetype>> items;
    qsizetype start = open + 1;
    int depth = 0;
    for (qsizetype i = open + 1; i <= close && i < tokens.size(); ++i) {
        if (i < close && isChar(tokens[i], u'('))
            ++depth;
        else if (i < close && isChar(tokens[i], u')'))
            --depth;
        if (i != close && !(depth == 0 && isChar(tokens[i], u',')))
            continue;
        items.append({start, i});
        start = i + 1;
    }
    return items;
}

// The key parts between the "(" at Open and its ")": their bare names, and the parts as
// written, each name quoted by MySQLQuotePart with what follows it (a prefix length,
// DESC) kept. Returns the index after the ")".
qsizetype readKeyParts(const TTokenSpan& tokens, qsizetype open, QStringList& names, QString& written)
{
    const qsizetype close = closingParenthesis(tokens, open);
    QStringList parts;
    for (const auto& [start, end] : listItems(tokens, open, close)) {
        const qsizetype nameAt = nextCode(tokens, start);
        if (nameAt >= end)
            continue;
        names << bareName(tokens[nameAt]);
        parts << MySQLQuotePart(names.last()) + spanText(tokens, nameAt, end).mid(tokens[nameAt].TokenString.size());
    }
    written = parts.join(QStringLiteral(", "));
    return close + 1;
}

// "CASCADE", "SET NULL", "NO ACTION", "SET DEFAULT" or "RESTRICT", from Index on.
QString referentialRule(const TTokenSpan& tokens, qsizetype& index)
{
    QStringList words;
    while (index < tokens.size() && !isWord(tokens[index], "ON")) {
        if (tokens[index].TokenType != sqlComment)
            words << tokens[index].TokenString.toUpper();
        ++index;
    }
    return words.join(u' ');
}

// A FOREIGN KEY definition from its FOREIGN word on.
void readForeignKey(const TTokenSpan& tokens, qsizetype at, TMySQLShownConstraint& key)
{
    key.Kind = QStringLiteral("f");
    qsizetype i = nextCode(tokens, at + 1);
    if (i < tokens.size() && isWord(tokens[i], "KEY"))
        i = nextCode(tokens, i + 1);
    // An index name the statement may carry before the columns.
    if (i < tokens.size() && !isChar(tokens[i], u'('))
        i = nextCode(tokens, i + 1);
    QString written;
    i = readKeyParts(tokens, i, key.Columns, written);
    i = nextCode(tokens, i);
    if (i >= tokens.size() || !isWord(tokens[i], "REFERENCES"))
        return;
    i = nextCode(tokens, i + 1);
    QStringList reference;
    while (i < tokens.size() && !isChar(tokens[i], u'(')) {
        if (tokens[i].TokenType != sqlComment && !isChar(tokens[i], u'.'))
            reference << bareName(tokens[i]);
        ++i;
    }
    key.RefTable = reference.value(reference.size() - 1);
    if (reference.size() > 1)
        key.RefDatabase = reference.value(reference.size() - 2);
    i = readKeyParts(tokens, i, key.RefColumns, written);
    while (i < tokens.size()) {
        if (!isWord(tokens[i], "ON")) {
            ++i;
            continue;
        }
        const qsizetype event = nextCode(tokens, i + 1);
        if (event >= tokens.size())
            break;
        i = nextCode(tokens, event + 1);
        const QString rule = referentialRule(tokens, i);
        if (isWord(tokens[event], "DELETE"))
            key.DeleteRule = rule;
        else if (isWord(tokens[event], "UPDATE"))
            key.UpdateRule = rule;
    }
}

// A key with parts from Open on (the primary key, a unique key) and its tail.
void readKey(const TTokenSpan& tokens, qsizetype open, TMySQLShownConstraint& key)
{
    const qsizetype after = readKeyParts(tokens, open, key.Columns, key.KeyParts);
    key.Tail = spanText(tokens, after, tokens.size());
}

// One definition between the parentheses of the statement.
void readDefinition(const TTokenSpan& tokens, TMySQLShownTable& table)
{
    const qsizetype first = nextCode(tokens, 0);
    if (first >= tokens.size())
        return;
    const TSQLToken& head = tokens[first];
    auto openAfter = [&](qsizetype from) {
        qsizetype i = from;
        while (i < tokens.size() && !isChar(tokens[i], u'('))
            ++i;
        return i;
    };
    if (isWord(head, "PRIMARY")) {
        TMySQLShownConstraint key;
        key.Kind = QStringLiteral("p");
        key.Name = QStringLiteral("PRIMARY");
        readKey(tokens, openAfter(first), key);
        table.Constraints << key;
        return;
    }
    if (isWord(head, "UNIQUE")) {
        TMySQLShownConstraint key;
        key.Kind = QStringLiteral("u");
        qsizetype i = nextCode(tokens, first + 1);
        if (i < tokens.size() && (isWord(tokens[i], "KEY") || isWord(tokens[i], "INDEX")))
            i = nextCode(tokens, i + 1);
        if (i < tokens.size() && !isChar(tokens[i], u'('))
            key.Name = bareName(tokens[i]);
        readKey(tokens, openAfter(i), key);
        table.Constraints << key;
        return;
    }
    if (isWord(head, "PERIOD")) {
        table.Periods << spanText(tokens, first, tokens.size());
        return;
    }
    if (isWord(head, "CONSTRAINT") || isWord(head, "CHECK")) {
        TMySQLShownConstraint constraint;
        qsizetype i = first;
        if (isWord(head, "CONSTRAINT")) {
            i = nextCode(tokens, first + 1);
            if (i < tokens.size() && !isWord(tokens[i], "CHECK") && !isWord(tokens[i], "FOREIGN")) {
                constraint.Name = bareName(tokens[i]);
                i = nextCode(tokens, i + 1);
            }
        }
        if (i >= tokens.size())
            return;
        if (isWord(tokens[i], "FOREIGN")) {
            readForeignKey(tokens, i, constraint);
        } else if (isWord(tokens[i], "CHECK")) {
            constraint.Kind = QStringLiteral("c");
            constraint.Check = spanText(tokens, i, tokens.size());
        } else {
            return;
        }
        table.Constraints << constraint;
        return;
    }
    // Plain, FULLTEXT and SPATIAL keys are indexes, read from the catalog.
    if (head.TokenType != sqlString)
        return;
    const QString column = bareName(head);
    int depth = 0;
    for (qsizetype i = first + 1; i < tokens.size(); ++i) {
        if (isChar(tokens[i], u'('))
            ++depth;
        else if (isChar(tokens[i], u')'))
            --depth;
        if (depth != 0)
            continue;
        // MySQL writes the attribute inside a version comment.
        const bool versioned = tokens[i].TokenType == sqlComment && tokens[i].TokenString.startsWith(u"/*!") &&
                               tokens[i].TokenString.contains(QStringLiteral(" INVISIBLE"));
        if (isWord(tokens[i], "INVISIBLE") || versioned) {
            table.InvisibleColumns << column;
        } else if (isWord(tokens[i], "CHECK")) {
            const qsizetype open = nextCode(tokens, i + 1);
            table.ColumnChecks.insert(column, spanText(tokens, i, closingParenthesis(tokens, open) + 1));
        }
    }
}

// The table options between the column list's ")" and the partitioning.
void readOptions(const TTokenSpan& tokens, qsizetype from, TMySQLShownTable& table)
{
    QStringList words;
    for (qsizetype i = from; i < tokens.size(); ++i) {
        const TSQLToken& token = tokens[i];
        // MySQL puts its partitioning in a version comment.
        if (isWord(token, "PARTITION") ||
            (token.TokenType == sqlComment && token.TokenString.contains(QStringLiteral("PARTITION BY"))))
            break;
        if (token.TokenType == sqlComment) {
            table.Options << token.TokenString;
            continue;
        }
        if (!isChar(token, u'=')) {
            words << token.TokenString;
            if (words.join(u' ').compare(u"WITH SYSTEM VERSIONING", Qt::CaseInsensitive) == 0) {
                table.Options << words.join(u' ');
                words.clear();
            }
            continue;
        }
        qsizetype last = nextCode(tokens, i + 1);
        if (last < tokens.size() && isChar(tokens[last], u'('))
            last = closingParenthesis(tokens, last);
        table.Options << words.join(u' ') + u'=' + spanText(tokens, i + 1, last + 1);
        words.clear();
        i = last;
    }
    if (!words.isEmpty())
        table.Options << words.join(u' ');
}

TSQLTokens statementTokens(const QString& statement)
{
    TSQLTokensOptions options;
    options.KeepComments = true;
    options.KeepBlanks = true;
    return GetSQLTokens(statement, ddMYSQL, options);
}

// SHOW takes no bound values: the names go in back-quotes, whatever they hold.
QString shownObject(const QString& database, const QString& object)
{
    auto quoted = [](const QString& name) { return EncloseIdentifier(name, ddMYSQL); };
    return database.isEmpty() ? quoted(object) : quoted(database) + u'.' + quoted(object);
}

} // namespace

TMySQLShownTable MySQLReadShownTable(const QString& Created)
{
    const TSQLTokens tokens = statementTokens(Created);
    TMySQLShownTable table;
    qsizetype open = 0;
    while (open < tokens.size() && !isChar(tokens[open], u'('))
        ++open;
    const qsizetype close = closingParenthesis(tokens, open);
    if (close >= tokens.size())
        return table;
    for (const auto& [start, end] : listItems(tokens, open, close))
        readDefinition(tokens.mid(start, end - start), table);
    readOptions(tokens, close + 1, table);
    return table;
}

QString MySQLShowCreateTable(rtl::TDataSet& Dataset, const QString& Database, const QString& Table)
{
    QString created;
    WithFirstRow(Dataset, QStringLiteral("SHOW CREATE TABLE ") + shownObject(Database, Table), {},
                 [&](const rtl::TDataSet& data) { created = FieldRawText(data, 1); });
    return created;
}

QString MySQLShowCreateView(rtl::TDataSet& Dataset, const QString& Database, const QString& View)
{
    QString created;
    WithFirstRow(Dataset, QStringLiteral("SHOW CREATE VIEW ") + shownObject(Database, View), {},
                 [&](const rtl::TDataSet& data) { created = FieldRawText(data, 1); });
    return created;
}

QString MySQLShownViewQuery(const QString& Created)
{
    const TSQLTokens tokens = statementTokens(Created);
    qsizetype as = 0;
    while (as < tokens.size() && !isWord(tokens[as], "VIEW"))
        ++as;
    // The view's name, and a column list where the server shows one, come before AS.
    int depth = 0;
    for (++as; as < tokens.size(); ++as) {
        if (isChar(tokens[as], u'('))
            ++depth;
        else if (isChar(tokens[as], u')'))
            --depth;
        else if (depth == 0 && isWord(tokens[as], "AS"))
            break;
    }
    if (as >= tokens.size())
        return {};
    // WITH [CASCADED | LOCAL] CHECK OPTION ends the statement, not the query.
    qsizetype end = tokens.size();
    auto wordAt = [&](qsizetype i, const char* word) { return i > as && isWord(tokens[i], word); };
    if (wordAt(end - 1, "OPTION") && wordAt(end - 2, "CHECK")) {
        qsizetype with = end - 3;
        if (wordAt(with, "CASCADED") || wordAt(with, "LOCAL"))
            --with;
        if (wordAt(with, "WITH"))
            end = with;
    }
    const qsizetype from = tokens[as].Offset - 1 + tokens[as].TokenString.size();
    const qsizetype to = end < tokens.size() ? tokens[end].Offset - 1 : Created.size();
    return Created.mid(from, to - from).trimmed();
}
