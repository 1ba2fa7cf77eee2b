/*
 * Turns catalog rows and constraint models into the text of DDL scripts, with CR LF line ends.
 * Index readers supply queries and callbacks to WriteDDLIndexes, which lists the indexes first and
 * then reads columns and writes each one on the same dataset. Constraints go from
 * ReadConstraintRows into a TDDLConstraint, whose body serves both the statement and the record
 * that WriteDDLConstraint produces. Inline clauses share one growing section text, so the
 * separators depend on what that text already holds, and EndConstraintSection must follow the last
 * clause. RunGuardedSection wraps a section so that a failed catalog query leaves a note and the
 * script continues.
 */
#include "dialects/xrDDLScript.h"

#include "database/xrFDUtils.h"

#include <algorithm>

QString DDLSectionLine(const QString& Title, TDDLCommentStyle Style)
{
    if (Style == TDDLCommentStyle::Block)
        return QStringLiteral("/* ") + Title + QStringLiteral(" */\r\n");
    return QStringLiteral("-- ") + Title + QStringLiteral("\r\n");
}

QString DDLDropText(const QString& Statement, bool CommentOut, bool AlwaysBlock)
{
    QString text = Statement;
    if (CommentOut) {
        // A "-- " comment ends at the first line break, so the second line of a longer DROP would
        // run as live SQL. Such text goes into a block comment instead.
        const bool spansLines = text.contains(u'\r') || text.contains(u'\n');
        text = spansLines || AlwaysBlock ? QStringLiteral("/* ") + text + QStringLiteral(" */")
                                         : QStringLiteral("-- ") + text;
    }
    return text + QStringLiteral("\r\n");
}

QString JoinColumnBlock(const QStringList& Lines)
{
    // The commas go between lines and the final CR LF stands outside the join: "a" and "b" give
    // "a,\r\nb\r\n". No lines must give no text at all, or the CREATE TABLE would get a blank
    // line.
    return Lines.isEmpty() ? QString() : Lines.join(QStringLiteral(",\r\n")) + QStringLiteral("\r\n");
}

TIndexSelection IndexSelectionOf(qint64 Number)
{
    switch (Number) {
    case 1: return TIndexSelection::PrimaryKey;
    case 2: return TIndexSelection::AllButPrimaryKey;
    case 3: return TIndexSelection::NonUnique;
    default: return TIndexSelection::All;
    }
}

namespace {

// All adds no text, so a reader's SQL must read correctly with Order directly after it as well as
// with a condition in between.
QString selectionCondition(TIndexSelection Selection, const TIndexSelectionConditions& Conditions)
{
    switch (Selection) {
    case TIndexSelection::PrimaryKey: return Conditions.PrimaryKey;
    case TIndexSelection::AllButPrimaryKey: return Conditions.AllButPrimaryKey;
    case TIndexSelection::NonUnique: return Conditions.NonUnique;
    case TIndexSelection::All: break;
    }
    return {};
}

bool selected(const TDDLIndexRows& Index, TIndexSelection Selection)
{
    switch (Selection) {
    case TIndexSelection::All: return true;
    case TIndexSelection::PrimaryKey: return Index.Primary;
    case TIndexSelection::AllButPrimaryKey: return !Index.Primary;
    // Only the Unique flag is looked at here. A Row callback has to set Unique for a primary key
    // as well as Primary, or the key would be selected as a non-unique index.
    case TIndexSelection::NonUnique: return !Index.Unique;
    }
    return false;
}

} // namespace

QString WriteDDLIndexes(rtl::TDataSet& Dataset, const TDDLIndexReader& Reader, TDBIndexAttrs* Records)
{
    if (Records)
        Records->clear();
    // With conditions the server filters the list, and the condition has to stand before the ORDER
    // BY text in Order. Without them the whole list is fetched and selected() filters it row by
    // row below.
    const QString sql =
        Reader.Conditions ? Reader.SQL + selectionCondition(Reader.Selection, *Reader.Conditions) + Reader.Order
                          : Reader.SQL + Reader.Order;
    // The list is read to its end before any index is written, because Columns runs its own query
    // on the same dataset and would replace the open list in the middle of the walk.
    QVector<TDDLIndexRows> indexes;
    ForEachRow(Dataset, sql, Reader.Params, [&](const rtl::TDataSet& data) {
        TDDLIndexRows index = Reader.Row(data);
        if (index.Name.isEmpty() || (!Reader.Conditions && !selected(index, Reader.Selection)))
            return;
        // Wanted sees only what Row filled in. Columns read by the separate query are not there
        // yet, so it cannot decide by them.
        if (!Reader.Wanted || Reader.Wanted(index))
            indexes.append(std::move(index));
    });
    QString result;
    for (TDDLIndexRows& index : indexes) {
        if (Reader.Columns)
            Reader.Columns(Dataset, index);
        TDBIndexAttr record;
        record.IndexName = index.Name;
        record.PrimaryKey = index.Primary;
        record.Unique = index.Unique;
        record.Descending = index.Descending;
        // A record carries either the expression or the joined column names. An index with an
        // expression leaves ColNames unset even if Columns returned names.
        if (!index.Expression.isEmpty())
            record.Expression = index.Expression;
        else
            record.ColNames = index.Columns.join(Reader.ColumnSeparator);
        // Write gets the record by reference and may change it, for instance the index name, so
        // the record is appended only afterwards. With RecordsOnly Write is not called and the
        // record keeps the catalog's name.
        if (!Reader.RecordsOnly)
            for (const QString& statement : Reader.Write(index, record))
                result += statement + Reader.Terminator + QStringLiteral("\r\n");
        if (Records)
            Records->append(record);
    }
    return result;
}

bool NamesConstraint(const TDBConstraintAttrs& Constraints, const QString& Name)
{
    // The comparison is exact, case included, so both names must come in the catalog's spelling,
    // not quoted or folded.
    return std::any_of(Constraints.cbegin(), Constraints.cend(),
                       [&](const TDBConstraintAttr& constraint) { return constraint.ConstraintName == Name; });
}

namespace {

// " ON DELETE CASCADE": the action of a rule that is not the server's default.
QString referentialAction(const char* Event, const QString& Rule, const QStringList& DefaultRules)
{
    // The rule is compared before its underscores become blanks, so DefaultRules must use the
    // catalog's spelling, such as NO_ACTION. A rule SET_NULL that is not listed gives " ON DELETE
    // SET NULL".
    if (DefaultRules.contains(Rule))
        return {};
    return QStringLiteral(" ON ") + QLatin1String(Event) + u' ' + QString(Rule).replace(u'_', u' ');
}

} // namespace

QString DDLConstraintKindLetter(TDDLConstraintKind Kind)
{
    switch (Kind) {
    case TDDLConstraintKind::Primary: return QStringLiteral("p");
    case TDDLConstraintKind::Foreign: return QStringLiteral("f");
    case TDDLConstraintKind::Check: return QStringLiteral("c");
    case TDDLConstraintKind::Unique: return QStringLiteral("u");
    }
    return QStringLiteral("c");
}

QString DDLConstraintBody(const TDDLConstraint& Constraint)
{
    // This returns before Clauses are added, so a definition has to contain its own deferral or
    // index clauses.
    if (!Constraint.Definition.isEmpty())
        return Constraint.Definition;
    // Kinds other than "p", "u" and "c" end in the foreign key branch. An exclusion ("x")
    // therefore has to bring a Definition, which is returned above.
    QString body;
    if (Constraint.Kind == u"p")
        body = QStringLiteral("PRIMARY KEY (") + Constraint.Columns + u')';
    else if (Constraint.Kind == u"u")
        body = QStringLiteral("UNIQUE (") + Constraint.Columns + u')';
    else if (Constraint.Kind == u"c")
        body = Constraint.Check;
    else
        body = QStringLiteral("FOREIGN KEY (") + Constraint.Columns + QStringLiteral(") REFERENCES ") +
               Constraint.RefTable + QStringLiteral(" (") + Constraint.RefColumns + u')' +
               referentialAction("DELETE", Constraint.DeleteRule, Constraint.DefaultRules) +
               referentialAction("UPDATE", Constraint.UpdateRule, Constraint.DefaultRules);
    return body + Constraint.Clauses;
}

TDBConstraintAttr DDLConstraintRecord(const TDDLConstraint& Constraint)
{
    TDBConstraintAttr attr;
    attr.ConstraintName = Constraint.Name;
    attr.ConstraintType = Constraint.Kind;
    // The record gets the same body text as the script, Clauses included, so the two cannot drift
    // apart.
    attr.Expression = DDLConstraintBody(Constraint);
    attr.Columns = Constraint.Columns;
    attr.Enabled = Constraint.Enabled;
    attr.Deferrable = Constraint.Deferrable;
    attr.Deferred = Constraint.Deferred;
    if (Constraint.Kind == u"f") {
        attr.FKRefTable = Constraint.RefTableName;
        attr.FKRefColumns = Constraint.RefColumns;
        attr.FKModifyAction = Constraint.UpdateRule;
        attr.FKDeleteAction = Constraint.DeleteRule;
    }
    return attr;
}

QVector<TDDLConstraintRows> ReadConstraintRows(rtl::TDataSet& Dataset, const QString& SQL, const TBoundParams& Params,
                                               const std::function<TDDLConstraintRows(const rtl::TDataSet&)>& Row)
{
    QVector<TDDLConstraintRows> constraints;
    ForEachRow(Dataset, SQL, Params, [&](const rtl::TDataSet& data) {
        TDDLConstraintRows rows = Row(data);
        // Only the previous constraint is compared, so the query must return the rows of one key
        // next to each other. Keys A, A, B give two constraints; A, B, A would give three, with
        // the columns of A split.
        if (!rows.Key.isEmpty() && !constraints.isEmpty() && constraints.back().Key == rows.Key) {
            // Later rows add column names only; the name, rules and other fields stay as the first
            // row gave them. The names are still bare, and Constraint.Columns is not filled from
            // them here.
            constraints.back().Columns += rows.Columns;
            constraints.back().RefColumns += rows.RefColumns;
            return;
        }
        constraints.append(std::move(rows));
    });
    return constraints;
}

QString QuotedNameList(const QStringList& Names, const std::function<QString(const QString&)>& Quote)
{
    QStringList quoted;
    for (const QString& name : Names)
        quoted << Quote(name);
    return quoted.join(QStringLiteral(", "));
}

QString DDLConstraintStatement(const TDDLConstraintSwitches& Switches, const QString& Table,
                               const QString& QuotedName, const QString& Body, bool IndentAlter)
{
    // With Indent of two blanks and IndentAlter off, table T, name N and body B give "ALTER TABLE
    // T\r\n  ADD CONSTRAINT N\r\n    B". Inline, the same input gives "  CONSTRAINT N\r\n    B".
    // Without a name the body follows "ADD " or the indent directly.
    const QString alterIndent = IndentAlter ? Switches.Indent : QString();
    QString statement = Switches.Inline ? Switches.Indent
                                        : alterIndent + QStringLiteral("ALTER TABLE ") + Table +
                                              QStringLiteral("\r\n") + alterIndent + QStringLiteral("  ADD ");
    if (!QuotedName.isEmpty())
        statement += QStringLiteral("CONSTRAINT ") + QuotedName + QStringLiteral("\r\n") + Switches.Indent +
                     QStringLiteral("  ");
    return statement + Body;
}

void WriteDDLConstraint(QString& Result, const TDDLConstraintSwitches& Switches, const QString& Table,
                        const QString& Terminator, const QString& QuotedName, const TDDLConstraint& Constraint,
                        TDBConstraintAttrs* Records, bool IndentAlter)
{
    AppendConstraintStatement(
        Result, DDLConstraintStatement(Switches, Table, QuotedName, DDLConstraintBody(Constraint), IndentAlter),
        Switches.Inline, Terminator);
    if (Records)
        Records->append(DDLConstraintRecord(Constraint));
}

void EndConstraintSection(QString& Result, bool Inline)
{
    // Inline clauses are appended without a line end, because a comma may still follow. This
    // closes the last one, so it is called once, after all clauses; statements outside CREATE
    // TABLE already end their own lines.
    if (Inline && !Result.isEmpty())
        Result += QStringLiteral("\r\n");
}

void AppendConstraintStatement(QString& Result, const QString& Statement, bool Inline, const QString& Terminator)
{
    if (!Inline) {
        Result += Statement + Terminator + QStringLiteral("\r\n");
        return;
    }
    // Any text in Result counts as an earlier clause. Result must hold only this section's
    // clauses, not the column block or a title, or the first clause would get a stray comma.
    if (!Result.isEmpty())
        Result += QStringLiteral(",\r\n");
    Result += Statement;
}

QString CannotExtractDDLText()
{
    return QStringLiteral("/* Cannot extract DDL */\r\n");
}

bool RunGuardedSection(QString& Script, rtl::TDataSet& Dataset,
                       std::initializer_list<std::function<void()>> Attempts)
{
    // Script is not rolled back between attempts: what an attempt appended before it raised stays
    // in front of the next one's text. An attempt should finish its queries before it appends.
    for (const std::function<void()>& attempt : Attempts) {
        try {
            attempt();
            return true;
        } catch (const std::exception& e) {
            // A lost connection would make the fallback fail too, and a damaged text must not be
            // hidden behind the note, so both leave at once, without trying the rest or adding the
            // note.
            if (ReachesCaller(e))
                throw;
            // The next attempt is a fallback query of the same section.
        }
    }
    AppendCannotExtractDDL(Script, Dataset);
    return false;
}

void ClearPendingQuery(rtl::TDataSet& Dataset)
{
    // This runs while a failure is already being handled. An exception from here would end the
    // script that the note is meant to keep going.
    try {
        SetQuerySQLText(QString(), Dataset);
    } catch (const std::exception&) {
        // Clearing a closed query's text cannot fail in a way the script could show.
    }
}

void AppendCannotExtractDDL(QString& Script, rtl::TDataSet& Dataset)
{
    Script += CannotExtractDDLText();
    ClearPendingQuery(Dataset);
}
