// The report object's handling of older templates: the version check of a refused
// load, the listing of expression function calls over every expression-bearing
// property, and the rewrite of the old upper-case functions into the current ones.

#include "xrreport/model/xrTemplateReport.h"

#include "database/xrUtils_DDL.h"
#include "platform/components/TypInfo.h"
#include "platform/rtl/rtlStrUtils.h"
#include "xrcommon/xrGraphicUtils.h"
#include "xrcommon/xrUtils.h"
#include "xrreport/model/xrBand.h"
#include "xrreport/model/xrCheckboxes.h"
#include "xrreport/model/xrDataOptions.h"
#include "xrreport/model/xrFieldTexts.h"
#include "xrreport/model/xrFileIcons.h"
#include "xrreport/model/xrImages.h"
#include "xrreport/model/xrPageOptions.h"
#include "xrreport/model/xrParams.h"
#include "xrreport/model/xrReportOptions.h"
#include "xrreport/model/xrReportUtils.h"
#include "xrreport/model/xrTemplateMigration.h"

#include <QHash>

// The names ReplaceObsoleteFunctions asks the calculator to find, in the same order as the rows of
// obsoleteFunctions(). The two must be kept in step: a name without a row is listed and then
// skipped, and a row without a name here is not searched for by the rewrite.
const QString ObsoleteFunctionNames = QStringLiteral(
    "DATASETNAME,DATABASENAME,FILENAME,PAGEHEIGHT,PAGEWIDTH,LEFTMARGIN,RIGHTMARGIN,TOPMARGIN,BOTTOMMARGIN,"
    "PAGENUMBER,RECORDNUMBER,PAGERECORDNUMBER,GROUP1RECORDNUMBER,GROUP2RECORDNUMBER,GROUP3RECORDNUMBER,"
    "RECORDCOUNT,GROUPRECORDNUMBER,REPORTDESCRIPTION,REPORTAUTHOR,PAGECOUNT,MIN,MAX,SUM,AVERAGE,COUNT,MINEX,"
    "MAXEX,SUMEX,AVERAGEEX,COUNTEX,FILESIZE,FIELDVAL,PARAMVAL,ISNULL,FIELDEXISTS,NVL,QUERYRES,NUMTOWORDS,STR,"
    "TRIMLEFT,TRIMRIGHT,ORDINALNUMBER,QUANTITATIVENUMERAL,FILECREATED,FILELASTMODIFIED,FILELASTACCESSED,"
    "EXTRACTFILENAME,EXTRACTFILEEXT,EXTRACTFILEDIR,EXTRACTFILEPATH,REPLACE,ADDDATETIME,COMPAREDATETIME,"
    "DATETIMEDIFF,FORMATDATETIME,SUBSTRCOUNT,");

namespace {

// The old functions that took no arguments: their current names (or calls) stand alone.
const QString ObsoleteNamesWithoutArguments = QStringLiteral(
    "DATASETNAME,DATABASENAME,FILENAME,PAGEHEIGHT,PAGEWIDTH,LEFTMARGIN,RIGHTMARGIN,TOPMARGIN,BOTTOMMARGIN,"
    "PAGENUMBER,RECORDNUMBER,PAGERECORDNUMBER,GROUP1RECORDNUMBER,GROUP2RECORDNUMBER,GROUP3RECORDNUMBER,"
    "RECORDCOUNT,GROUPRECORDNUMBER,REPORTDESCRIPTION,REPORTAUTHOR,PAGECOUNT,");

// The table is built on the first call and stays unchanged afterwards, so pointers to its values
// remain valid. Keys are matched with their case: "SUM" is found, "Sum" is not.
const QHash<QString, TObsoleteFunction>& obsoleteFunctions()
{
    static const QHash<QString, TObsoleteFunction> table = [] {
        using P = TObsoletePrefix;
        // An empty current name marks a function that has no replacement. The record number rows
        // hold whole calls, because the old names had no argument list into which a pass and a
        // level could be inserted. Prefix tells which leading arguments a rewritten call gets.
        const TObsoleteFunction rows[] = {
            {"DATASETNAME", "report_dataset_name", P::None},
            {"DATABASENAME", "report_database_name", P::None},
            {"FILENAME", "report_file_name", P::None},
            {"PAGEHEIGHT", "page_height", P::None},
            {"PAGEWIDTH", "page_width", P::None},
            {"LEFTMARGIN", "page_left_margin", P::None},
            {"RIGHTMARGIN", "page_right_margin", P::None},
            {"TOPMARGIN", "page_top_margin", P::None},
            {"BOTTOMMARGIN", "page_bottom_margin", P::None},
            {"PAGENUMBER", "page_number", P::None},
            {"RECORDNUMBER", "dataset_row_number(1, 0)", P::None},
            {"PAGERECORDNUMBER", "dataset_row_number(1, -1)", P::None},
            {"GROUP1RECORDNUMBER", "dataset_row_number(1, 1)", P::None},
            {"GROUP2RECORDNUMBER", "dataset_row_number(1, 2)", P::None},
            {"GROUP3RECORDNUMBER", "dataset_row_number(1, 3)", P::None},
            {"RECORDCOUNT", "", P::None},
            {"GROUPRECORDNUMBER", "", P::None},
            {"REPORTDESCRIPTION", "report_description", P::None},
            {"REPORTAUTHOR", "report_author", P::None},
            {"PAGECOUNT", "page_count", P::None},
            {"MIN", "dataset_min", P::PassAndLevel},
            {"MAX", "dataset_max", P::PassAndLevel},
            {"SUM", "dataset_sum", P::PassAndLevel},
            {"AVERAGE", "dataset_avg", P::PassAndLevel},
            {"COUNT", "dataset_count", P::PassAndLevel},
            {"MINEX", "dataset_min_ex", P::PassAndLevel},
            {"MAXEX", "dataset_max_ex", P::PassAndLevel},
            {"SUMEX", "dataset_sum_ex", P::PassAndLevel},
            {"AVERAGEEX", "dataset_avg_ex", P::PassAndLevel},
            {"COUNTEX", "dataset_count_ex", P::PassAndLevel},
            {"FILESIZE", "file_size", P::None},
            {"FIELDVAL", "dataset_field_val", P::Pass},
            {"PARAMVAL", "dataset_param_val", P::Pass},
            {"ISNULL", "dataset_field_is_null", P::Pass},
            {"FIELDEXISTS", "dataset_field_exists", P::Pass},
            {"NVL", "dataset_nvl", P::Pass},
            {"QUERYRES", "query_res", P::Pass},
            {"NUMTOWORDS", "", P::None},
            {"STR", "to_string", P::None},
            {"TRIMLEFT", "trim_left", P::None},
            {"TRIMRIGHT", "trim_right", P::None},
            {"ORDINALNUMBER", "ordinal_number", P::None},
            {"QUANTITATIVENUMERAL", "quantitative_numeral", P::None},
            {"FILECREATED", "file_created", P::None},
            {"FILELASTMODIFIED", "file_last_modified", P::None},
            {"FILELASTACCESSED", "file_last_accessed", P::None},
            {"EXTRACTFILENAME", "extract_file_name", P::None},
            {"EXTRACTFILEEXT", "extract_file_ext", P::None},
            {"EXTRACTFILEDIR", "extract_file_dir", P::None},
            {"EXTRACTFILEPATH", "extract_file_path", P::None},
            {"REPLACE", "string_replace", P::None},
            {"ADDDATETIME", "add_date_time", P::None},
            {"COMPAREDATETIME", "compare_date_time", P::None},
            {"DATETIMEDIFF", "date_time_diff", P::None},
            {"FORMATDATETIME", "format_date_time", P::None},
            {"SUBSTRCOUNT", "substr_count", P::None},
        };
        QHash<QString, TObsoleteFunction> h;
        for (const TObsoleteFunction& row : rows)
            h.insert(row.Name, row);
        return h;
    }();
    return table;
}

// Stands in for a component name when the expression belongs to the report itself. The rewrite
// compares against it to choose between the grouping options and a component lookup.
const QString ReportComponentName = QStringLiteral("Report");

// The expression of a property whose text is "=" followed by an expression, and where
// that expression starts in the full text (0-based); nothing for any other text.
bool equalsExpression(const QString& text, QString& expression, qsizetype& offset)
{
    const QString trimmed = rtl::Trim(text);
    if (!trimmed.startsWith(u'='))
        return false;
    expression = rtl::Trim(trimmed.mid(1));
    // The first "=" of the full text is the one that trimmed starts with, since only trimmed-off
    // characters precede it. In "  = SUM(x)" it is at 2, offset starts at 3 and the loop moves it
    // to 4, where SUM begins. For a lone "=" the result is true, with an empty expression and
    // offset at the end of the text.
    const qsizetype equals = text.indexOf(u'=');
    offset = equals + 1;
    while (offset < text.size() && text[offset] <= u' ')
        ++offset;
    return true;
}

// Tells whether positions in this property must be shifted past an "=". It has to agree with the
// properties that ListExpressionFunctions passes through equalsExpression, but under their real
// names, so "Source" and not "FileName". A null object, used for the report itself, is allowed:
// the casts then give null.
bool isEqualsProperty(const rtl::TComponent* object, const QString& propertyName)
{
    if (propertyName == QLatin1String("HyperLink"))
        return true;
    if (dynamic_cast<const TXRFileText*>(object))
        return propertyName == QLatin1String("Text");
    if (dynamic_cast<const TXRFileImage*>(object) || dynamic_cast<const TXRFileIcon*>(object))
        return propertyName == QLatin1String("Source");
    return false;
}

// Gives null for an unknown property, one that is not a string and one without a getter. A missing
// setter is not checked here, so code that writes must test SetString itself.
const rtl::TPropInfo* textProperty(const rtl::TComponent* object, const QString& name)
{
    const rtl::TPropInfo* info = object->ClassInfo().FindProperty(name);
    return info && info->Kind == rtl::TPropKind::String && info->GetString ? info : nullptr;
}

// Inner quotes are doubled so that the literal does not end early: O'Neil becomes 'O''Neil'.
QString quoted(const QString& value)
{
    return u'\'' + QString(value).replace(QStringLiteral("'"), QStringLiteral("''")) + u'\'';
}

} // namespace

const TObsoleteFunction* FindObsoleteFunction(const QString& Name)
{
    const auto& table = obsoleteFunctions();
    const auto it = table.constFind(Name);
    return it == table.constEnd() ? nullptr : &it.value();
}

// For the lifetime of this object the calculator tells function names apart by case and also knows
// the old names without arguments as external functions. The former list is read before it is
// changed, so that the destructor can put it back.
TObsoleteFunctionListing::TObsoleteFunctionListing(TXrCalculator& Calculator)
    : calculator_(Calculator), externalFunctions_(Calculator.ExternalFunctions())
{
    calculator_.SetFunctionNamesCaseSensitive(true);
    calculator_.SetExternalFunctions(externalFunctions_ + ObsoleteNamesWithoutArguments);
}

// Runs on every way out of the scope, an exception included. The list returns to its saved value,
// but case sensitivity is set to false whatever it was before, so the scope expects a calculator
// that ignored case on entry.
TObsoleteFunctionListing::~TObsoleteFunctionListing()
{
    calculator_.SetExternalFunctions(externalFunctions_);
    calculator_.SetFunctionNamesCaseSensitive(false);
}

void TXRTemplateReport::CheckTemplateVersion(const QString& VersionText, qint32 Major, qint32 Minor, qint32,
                                     qint32 Build)
{
    if (Major < 1 || Major > 90 || (Major == 1 && (Minor < 4 || Build > 0)))
        FLastLoadingErrros.Add(QStringLiteral("Abort: Report version is unknown"));
    else if (CompareVersions(VersionText, EngineVersionConst) > 0)
        FLastLoadingErrros.Add(QStringLiteral("Abort: Report Version = ") + VersionText);
}

// Appends the calls found in the grouping expressions, then in each band and its components, then
// in the components the report owns directly. Each entry carries the component and property names
// by which ReplaceObsoleteFunctions later finds the text again.
bool TXRTemplateReport::ListExpressionFunctions(const QString& sFuncs, bool PartialParse, bool DeterministicParams,
                                        TFunctionDescrs& List)
{
    InitCalculator();
    TXrCalculator& calculator = *FCalculator;
    // The caller may pass a list that already has entries, so the result compares sizes and does
    // not test for emptiness.
    const qsizetype before = List.size();
    // A group level left by an earlier run must not apply to the grouping expressions, which are
    // listed first.
    calculator.VirtualFunctionParams.clear();
    const auto list = [&](const QString& text, const QString& component, const QString& property) {
        calculator.ListFunctionParams(text, sFuncs, component, property, PartialParse, DeterministicParams, List);
    };
    const TxrReportReportOptions* options = ReportOptions();
    const std::pair<QString, QString> groupings[] = {
        {QStringLiteral("GroupingExpression1"), options->GroupingExpression1()},
        {QStringLiteral("GroupingExpression2"), options->GroupingExpression2()},
        {QStringLiteral("GroupingExpression3"), options->GroupingExpression3()},
    };
    for (const auto& [property, expression] : groupings)
        if (!rtl::Trim(expression).isEmpty())
            list(expression, ReportComponentName, property);

    // Some property names used here are labels and not the real ones: "Expression" stands for Text
    // and "FileName" for Source. ReplaceObsoleteFunctions maps them back, so a label changed here
    // must be changed there too.
    const auto listObject = [&](const TXRPrintable& object) {
        const QString& name = object.Name();
        if (const auto* expression = dynamic_cast<const TXRExpression*>(&object)) {
            TFunctionParam level;
            level.ParamName = QStringLiteral("@GroupLevel");
            level.ParamType = fptNumeric;
            level.ParamValue = QString::number(expression->GroupLevel());
            // The assignment replaces the whole list, so there is one @GroupLevel entry and it
            // holds this object's level. It must be set before the expression text is listed.
            calculator.VirtualFunctionParams = {level};
            // Trimming serves only the test for blank text. The untrimmed text is listed, so
            // positions count in the full property value and need no shift later.
            if (!rtl::Trim(expression->Text()).isEmpty())
                list(expression->Text(), name, QStringLiteral("Expression"));
        }
        if (!rtl::Trim(object.OnPrint()).isEmpty())
            list(object.OnPrint(), name, QStringLiteral("OnPrint"));
        if (!rtl::Trim(object.HighlightCondition()).isEmpty())
            list(object.HighlightCondition(), name, QStringLiteral("HighlightCondition"));
        // The two conditions are listed only for a box without a Source.
        if (const auto* box = dynamic_cast<const TXRDBCheckbox*>(&object); box && box->Source().isEmpty()) {
            const auto condition = [&](const QString& text, const QString& property) {
                // The words true and false are constants and hold no calls. They are compared
                // trimmed and in lower case, so " True " is skipped as well.
                const QString word = rtl::Trim(text).toLower();
                if (!word.isEmpty() && word != QLatin1String("true") && word != QLatin1String("false"))
                    list(text, name, property);
            };
            condition(box->ConditionTrue(), QStringLiteral("ConditionTrue"));
            condition(box->ConditionFalse(), QStringLiteral("ConditionFalse"));
        }
        QString expression;
        qsizetype offset = 0;
        if (equalsExpression(object.HyperLink(), expression, offset))
            list(expression, name, QStringLiteral("HyperLink"));
        if (const auto* fileText = dynamic_cast<const TXRFileText*>(&object)) {
            if (equalsExpression(fileText->Text(), expression, offset))
                list(expression, name, QStringLiteral("Text"));
        } else if (dynamic_cast<const TXRFileImage*>(&object) || dynamic_cast<const TXRFileIcon*>(&object)) {
            // The cast is unchecked and relies on both TXRFileImage and TXRFileIcon deriving from
            // TXRImage.
            if (equalsExpression(static_cast<const TXRImage&>(object).Source(), expression, offset))
                list(expression, name, QStringLiteral("FileName"));
        }
    };
    // A band is printable itself and may carry expressions, so it is listed before its components.
    // Components that are not printable are passed over.
    for (int i = 0; i < xrBandCount; ++i) {
        const TXRBand* band = Bands(i);
        listObject(*band);
        for (int k = 0; k < band->ComponentCount(); ++k)
            if (const auto* object = dynamic_cast<const TXRPrintable*>(band->Components(k)))
                listObject(*object);
    }
    for (int k = 0; k < ComponentCount(); ++k)
        if (const auto* object = dynamic_cast<const TXRPrintable*>(Components(k)))
            listObject(*object);
    return List.size() > before;
}

// Works in four steps: list the old calls, build the new texts in changes, offer them to the
// handler, and only then write them. Until the last step no property is touched, so leaving early
// keeps the report as it was. The result is false only when the handler aborts; with nothing to
// replace it is true.
bool TXRTemplateReport::ReplaceObsoleteFunctions()
{
    InitCalculator();
    TFunctionDescrs calls;
    {
        // The inner block ends the listing scope, so the calculator has its usual settings back
        // before the texts are rewritten and the handler runs.
        TObsoleteFunctionListing listing(*FCalculator);
        ListExpressionFunctions(ObsoleteFunctionNames, true, false, calls);
    }
    TPropertyChangeParams changes;
    TxrReportReportOptions* options = ReportOptions();
    // A name other than the second or third grouping means the first one; the writing loop below
    // makes the same choice.
    const auto reportValue = [&](const QString& property) {
        if (property == QLatin1String("GroupingExpression2"))
            return options->GroupingExpression2();
        if (property == QLatin1String("GroupingExpression3"))
            return options->GroupingExpression3();
        return options->GroupingExpression1();
    };

    // Goes from the last call to the first, because a replacement shifts the text behind it. In
    // SUM(A)+MAX(B), MAX at position 8 is rewritten first, and SUM at position 1 is still where it
    // was listed. This relies on the calls of one expression being listed in order of position.
    for (qsizetype c = calls.size() - 1; c >= 0; --c) {
        // A copy, since missing parameter names are filled in below.
        TFunctionDescr call = calls[c];
        const TObsoleteFunction* obsolete = FindObsoleteFunction(call.FunctionName);
        // Nothing replaces these: they stay as they are and remain warnings.
        if (!obsolete || obsolete->Current.isEmpty())
            continue;
        // Stays null for the report's own expressions; the casts further down then give null,
        // which leads to level 0 and no shift.
        rtl::TComponent* object = nullptr;
        QString property = call.PropertyName;
        QString current;
        if (call.ComponentName != ReportComponentName) {
            object = FindComponentByName(call.ComponentName);
            if (!object)
                continue;
            if (property == QLatin1String("FileName") &&
                (dynamic_cast<TXRFileImage*>(object) || dynamic_cast<TXRFileIcon*>(object)))
                property = QStringLiteral("Source");
            else if (property == QLatin1String("Expression") && dynamic_cast<TXRExpression*>(object))
                property = QStringLiteral("Text");
            // If the property cannot be read as text, current stays empty. The range checks below
            // then leave the target empty, and the writing loop finds no property to set.
            if (const rtl::TPropInfo* info = textProperty(object, property))
                current = info->GetString(*object);
        } else {
            current = reportValue(property);
        }

        // There is one entry per component and property, so several calls in one text add up in
        // its TargetValue while the original value is kept beside it. The pointer is looked up
        // anew for each call because an append may move the entries.
        TPropertyChangeParam* change = nullptr;
        for (TPropertyChangeParam& entry : changes)
            if (entry.ComponentName == call.ComponentName && entry.PropertyName == property)
                change = &entry;
        if (!change) {
            changes.append({call.ComponentName, property, current, current});
            change = &changes.last();
        }
        QString text = change->TargetValue;

        // Positions count in the expression the calculator saw: after the "=" of a
        // hyperlink or file name, they are moved into the full property text.
        qsizetype offset = 0;
        QString expression;
        if (!isEqualsProperty(object, property) || !equalsExpression(text, expression, offset))
            offset = 0;
        // Calculator positions start at 1 and string indexes at 0. In "= SUM(x)" the offset is 2
        // and the position 1, so the name starts at index 2. The offset can be taken from the
        // partly rewritten text, as the edits come after the "=" and its blanks.
        const qsizetype namePos = offset + call.PositionInExpression - 1;
        const qint32 level = [&] {
            const auto* e = dynamic_cast<const TXRExpression*>(object);
            return e ? e->GroupLevel() : 0;
        }();

        QString prefix;
        if (obsolete->Prefix == TObsoletePrefix::PassAndLevel) {
            // The current functions take the pass and the group level first: at level 2 the prefix
            // is "1, 2, ".
            prefix = QStringLiteral("1, %1, ").arg(level);
            // The names given here decide which arguments are quoted below. A name that the parser
            // has already set is kept.
            if (call.FunctionParams.size() > 0 && call.FunctionParams[0].ParamName.isEmpty())
                call.FunctionParams[0].ParamName = QStringLiteral("FieldName");
            if (call.FunctionParams.size() > 1 && call.FunctionParams[1].ParamName.isEmpty())
                call.FunctionParams[1].ParamName = QStringLiteral("Condition");
        } else if (obsolete->Prefix == TObsoletePrefix::Pass) {
            prefix = QStringLiteral("1, ");
            // Only a single argument is named by function. With two or more, those without a name
            // stay unquoted.
            if (call.FunctionParams.size() == 1 && call.FunctionParams[0].ParamName.isEmpty())
                call.FunctionParams[0].ParamName = call.FunctionName == QLatin1String("QUERYRES")
                                                       ? QStringLiteral("SQLText")
                                                   : call.FunctionName == QLatin1String("PARAMVAL")
                                                       ? QStringLiteral("ParamName")
                                                       : QStringLiteral("FieldName");
        }

        // Position 0 means the call was written without brackets, so there is nothing to quote or
        // prefix. The edits run from right to left, arguments, prefix, then name, so that the
        // listed positions stay valid. At level 0, an untyped field in SUM(Price) gives
        // SUM('Price'), then SUM(1, 0, 'Price'), then dataset_sum(1, 0, 'Price').
        if (call.BracketPositionInExpression > 0) {
            const qsizetype bracket = offset + call.BracketPositionInExpression - 1;
            qsizetype at = bracket;
            static const QStringList quotedNames = {QStringLiteral("FieldName"), QStringLiteral("ParamName"),
                                                    QStringLiteral("SQLText"), QStringLiteral("Condition")};
            for (const TFunctionParam& param : call.FunctionParams) {
                // Only bare words of unknown type in the named roles become string literals; typed
                // or empty arguments remain as written.
                if (param.ParamType != fptUnknown || param.ParamValue.isEmpty() ||
                    !quotedNames.contains(param.ParamName))
                    continue;
                // Searching on from the last replaced argument keeps equal values apart. In
                // COUNT(A, A) the bracket is at 5 and the first A at 6; once it is 'A', at is 8,
                // so the next search starts at 9 and finds the second A.
                const qsizetype found = text.indexOf(param.ParamValue, at + 1);
                if (found < 0)
                    continue;
                const QString replacement = quoted(param.ParamValue);
                text.replace(found, param.ParamValue.size(), replacement);
                at = found + replacement.size() - 1;
            }
            // For functions without leading arguments the prefix is empty and this insert changes
            // nothing.
            if (bracket >= 0 && bracket < text.size())
                text.insert(bracket + 1, prefix);
        }
        // The name goes last because its new length moves everything behind it, the bracket
        // included.
        if (namePos >= 0 && namePos + call.FunctionName.size() <= text.size()) {
            text.remove(namePos, call.FunctionName.size());
            text.insert(namePos, obsolete->Current);
        }
        change->TargetValue = text;
    }

    // The handler is called only when there are changes, and before any is written. Abort is
    // tested before ignore and gives false; ignore gives true with the old texts left in place, so
    // true does not prove that anything was rewritten.
    if (!changes.isEmpty() && OnBeforeReplaceObsoleteFunctions) {
        bool needAbort = false;
        bool ignore = false;
        OnBeforeReplaceObsoleteFunctions(this, changes, needAbort, ignore);
        if (needAbort)
            return false;
        if (ignore)
            return true;
    }
    for (const TPropertyChangeParam& change : changes) {
        if (change.ComponentName == ReportComponentName) {
            if (change.PropertyName == QLatin1String("GroupingExpression2"))
                options->SetGroupingExpression2(change.TargetValue);
            else if (change.PropertyName == QLatin1String("GroupingExpression3"))
                options->SetGroupingExpression3(change.TargetValue);
            else
                options->SetGroupingExpression1(change.TargetValue);
            continue;
        }
        // Entries hold names and no pointers, so the component is looked up again; one that is no
        // longer found is skipped.
        rtl::TComponent* object = FindComponentByName(change.ComponentName);
        if (!object)
            continue;
        const rtl::TPropInfo* info = textProperty(object, change.PropertyName);
        if (info && info->SetString)
            info->SetString(*object, change.TargetValue);
    }
    return true;
}

namespace {

QString legacyColor(qint32 index)
{
    return ColorToHtml(ColorIndexToColor(index));
}

// Colours of templates before major version 3 were indexes into a fixed table.
void upgradeColors(TXRPrintable& object)
{
    // A shape keeps a numeric brush, moved up by one. For other objects 0 means no background and
    // n means table entry n - 1, so 1 gives entry 0 and 0 gives an empty colour.
    if (auto* shape = dynamic_cast<TXRShape*>(&object)) {
        shape->SetBrushColor(shape->BrushColor() + 1);
    } else {
        const qint32 brush = object.BrushColor();
        object.SetBackgroundColor(brush != 0 ? legacyColor(brush - 1) : QString());
    }
    const qint32 highlight = object.HighlightBrushColor();
    object.SetHighlightBackgroundColor(highlight != 0 ? legacyColor(highlight - 1) : QString());
    // Pen and font colours have no value for "none" and index the table directly, without the
    // shift by one.
    object.SetLineColor(legacyColor(object.PenColor()));
    if (auto* label = dynamic_cast<TXRLabel*>(&object)) {
        label->SetForegroundColor(legacyColor(label->FontColor()));
        label->SetHighlightForegroundColor(legacyColor(label->HighlightFontColor()));
    }
}

// Frames and font styles of templates before major version 4 were bit sets.
void upgradeFrame(TXRPrintable& object)
{
    const quint16 frame = object.Frame();
    if (frame == 0)
        return;
    // Each side has its own bit: 1 left, 2 right, 4 top, 8 bottom. A frame of 5 shows the left and
    // top borders.
    object.SetLeftBorderVisible(frame & 1);
    object.SetRightBorderVisible(frame & 2);
    object.SetTopBorderVisible(frame & 4);
    object.SetBottomBorderVisible(frame & 8);
    if (auto* label = dynamic_cast<TXRLabel*>(&object)) {
        // The style bits are 1 bold, 2 italic, 4 strike-out and 8 underline, so 9 means bold and
        // underlined. The highlight style uses the same bits.
        const qint32 style = label->FontStyle();
        label->SetFontBold(style & 1);
        label->SetFontItalic(style & 2);
        label->SetFontStrikeOut(style & 4);
        label->SetFontUnderline(style & 8);
        const qint32 highlight = label->HighlightFontStyle();
        label->SetHighlightFontBold(highlight & 1);
        label->SetHighlightFontItalic(highlight & 2);
        label->SetHighlightFontStrikeOut(highlight & 4);
        label->SetHighlightFontUnderline(highlight & 8);
    }
}

} // namespace

// The major version picks the steps. Below 3 the colours are converted; below 4 the frames are
// converted too and the settings move from Legacy into the option objects, so a version 2 template
// goes through both. From 4 on nothing is moved, and only there does WasEmpty matter.
void TXRTemplateReport::UpgradeLoadedTemplate(const QString&, qint32 Major, qint32, qint32, qint32, bool WasEmpty)
{
    // Visits the components the report owns directly, then those of each band. The flag adds the
    // bands themselves: frames are upgraded on bands too, colours only on components.
    const auto objects = [this](bool withBands, const std::function<void(TXRPrintable&)>& visit) {
        for (int k = 0; k < ComponentCount(); ++k)
            if (auto* object = dynamic_cast<TXRPrintable*>(Components(k)))
                visit(*object);
        for (int i = 0; i < xrBandCount; ++i) {
            TXRBand* band = Bands(i);
            if (withBands)
                visit(*band);
            for (int k = 0; k < band->ComponentCount(); ++k)
                if (auto* object = dynamic_cast<TXRPrintable*>(band->Components(k)))
                    visit(*object);
        }
    };
    if (Major < 3)
        objects(false, upgradeColors);
    if (Major >= 4) {
        TConnectionAttrs* attrs = DataOptions()->ConnectionAttrs();
        attrs->PreparePasswordAfterDeSerializing();
        attrs->UnPreparePasswordForSerializing();
        // A template loaded into an empty report counts as unchanged; otherwise the modified flag
        // is left as it is.
        if (WasEmpty)
            SetModified(false);
        return;
    }
    objects(true, upgradeFrame);

    // A reference, so clearing the fields below empties the report's own Legacy member.
    TXRLegacyReportFields& legacy = Legacy;
    TxrReportDataOptions* data = DataOptions();
    // Each option object is reset before it is filled, so values it held earlier do not mix with
    // those of the old template.
    data->SetToDefaults();
    switch (legacy.DataSourceType) {
    case dstFolderAndFile: data->SetDataSourceType(rdstFileSystem); break;
    case dstTextFile: data->SetDataSourceType(rdstTextFile); break;
    case dstList: data->SetDataSourceType(rdstList); break;
    default: data->SetDataSourceType(rdstDB); break;
    }
    data->SetDatasetText(legacy.DSName);
    data->SetFilter(legacy.Filter);
    data->SetSortOrder(legacy.SortOrder);
    TConnectionAttrs attrs;
    // Sources other than a database use an XML description as their dataset. Of these only the
    // folder source gets connection attributes, with DBName as its database.
    if (data->DataSourceType() != rdstDB) {
        data->SetDatasetType(rdstXmlDescription);
        if (legacy.DataSourceType == dstFolderAndFile) {
            attrs.Initialize(DataSourceTypeToDbEngine(dstFolderAndFile), ddUnknown, dntUnknown);
            attrs.SetParamValue(cprDatabase, legacy.DBName);
            data->SetConnectionAttrs(attrs);
        }
    } else {
        attrs.Initialize(DataSourceTypeToDbEngine(legacy.DataSourceType), ddUnknown, dntUnknown);
        attrs.SetParamValue(cprDatabase, legacy.DBName);
        if (!legacy.DBUserName.isEmpty())
            attrs.SetParamValue(cprUserName, legacy.DBUserName);
        // The clear password of an old template is sealed as it enters the attributes.
        if (!legacy.DBPassword.isEmpty())
            attrs.SetParamValue(cprPassword, legacy.DBPassword);
        data->SetConnectionAttrs(attrs);
        // The parameters must be handed over before the list is cleared, or an empty list would be
        // passed. Only database sources move them.
        data->SetParamList(*Parameters());
        Parameters()->Clear();
        // Needs the dataset text set above. Text that is not recognised as a statement returning
        // rows is treated as a table; otherwise the type stays as SetToDefaults left it.
        if (!IsResultSetStatement(data->DatasetText(), ddUnknown))
            data->SetDatasetType(rdstTable);
    }
    // The reset waits until here because both branches above still read the source type and DBName
    // from these fields.
    legacy.DataSourceType = dstBDE;
    legacy.Filter.clear();
    legacy.SortOrder.clear();
    legacy.DBUserName.clear();
    legacy.DBPassword.clear();
    legacy.DBName.clear();
    legacy.DSName.clear();

    TxrReportReportOptions* options = ReportOptions();
    options->SetToDefaults();
    options->SetFontName(legacy.FontName);
    options->SetFontCharset(legacy.FontCharset);
    options->SetDocumentTitle(legacy.DocTitle);
    options->SetEnableColumns(legacy.EnableColumns);
    // DrawBool, and FVariables further down, come from the report itself and not from Legacy. Both
    // are reset at the end, so they must be read before that.
    options->SetBoolAsCheckboxes(DrawBool);
    options->SetPrintIfBlank(legacy.PrintIfBlank);
    options->SetSelectPrinter(legacy.SelectPrinter);
    options->SetDescription(legacy.Description);
    options->SetPrinterName(legacy.PrinterName);
    options->SetAuthor(legacy.Author);
    options->SetChangedBy(legacy.ChangedBy);
    options->SetEngineVersion(legacy.EngineVersion);
    // "Binary" in any letter case selects the binary format; every other value, an empty one
    // included, means text.
    options->SetFormat(legacy.Format.compare(QLatin1String("Binary"), Qt::CaseInsensitive) == 0 ? rfBinary : rfText);
    options->SetPaperSourceName(legacy.PaperSourceName);
    options->SetDuplexMode(IntToDuplexMode(legacy.DuplexMode));
    options->SetReportMajorVersion(legacy.ReportMajorVersion);
    options->SetReportMinorVersion(legacy.ReportMinorVersion);
    options->SetReportReleaseVersion(legacy.ReportReleaseVersion);
    options->SetReportBuildVersion(legacy.ReportBuildVersion);
    options->SetVariables(FVariables);
    // The numbering shifts by one: the old main group becomes grouping 1, and subgroups 1 and 2
    // become groupings 2 and 3.
    options->SetGroupingExpression1(legacy.GroupExpression);
    options->SetGroupingExpression2(legacy.SubgroupExpression1);
    options->SetGroupingExpression3(legacy.SubgroupExpression2);

    TxrReportPageOptions* page = PageOptions();
    page->SetToDefaults();
    page->SetLandscape(legacy.Landscape);
    page->SetClearMargins(legacy.ClearMargins);
    page->SetRecordsPerPage(legacy.RecordsPerPage);
    page->SetColumnCount(legacy.Columns);
    page->SetPaperSizeName(legacy.PaperSizeName);
    page->SetLeftMarginMM(legacy.LeftMarginMM);
    page->SetRightMarginMM(legacy.RightMarginMM);
    page->SetTopMarginMM(legacy.TopMarginMM);
    page->SetBottomMarginMM(legacy.BottomMarginMM);
    page->SetColumnSpaceMM(legacy.ColumnSpaceMM);

    // The moved report and page settings return to their defaults; the data fields
    // were emptied above and the engine version numbers stay.
    const TXRLegacyReportFields defaults;
    // The copy is needed because the assignment below overwrites every field, the engine version
    // numbers included; they are put back from it.
    const TXRLegacyReportFields moved = legacy;
    legacy = defaults;
    legacy.EngineMajorVersion = moved.EngineMajorVersion;
    legacy.EngineMinorVersion = moved.EngineMinorVersion;
    legacy.EngineReleaseVersion = moved.EngineReleaseVersion;
    legacy.EngineBuildVersion = moved.EngineBuildVersion;
    DrawBool = false;
    FVariables.Clear();
    // Set last and whatever WasEmpty says, since the converted report differs from the template it
    // was loaded from.
    SetModified(true);
}
