// The report functions of the report's calculator: their parameters, their values
// (dataset fields, aggregates, a query on the report's connection, the page and the
// report's settings, the variables) and the aggregates a run registers up front.

#include "xrreport/engine/XRReport.h"

#include "database/xrUtils_DDL.h"
#include "platform/components/TypInfo.h"
#include "platform/data/DataSet.h"
#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFloat.h"
#include "platform/rtl/rtlStrUtils.h"
#include "platform/rtl/rtlTextMemo.h"
#include "xrcommon/xrDBStats.h"
#include "xrreport/model/xrBand.h"
#include "xrreport/model/xrDataOptions.h"
#include "xrreport/model/xrPageOptions.h"
#include "xrreport/model/xrReportOptions.h"

#include <QHash>
#include <QSet>
#include <cmath>

// A new aggregate needs more than its name here: its parameters in parameterTable, its name in the
// list the formatting run collects uses with, and a branch in aggregateValue, where a name that
// matches no branch gets the count. The row counts are in this list too, though isAggregate leaves
// them out.
const QString AggregateFunctionNames = QStringLiteral(
    "dataset_min,dataset_max,dataset_sum,dataset_avg,dataset_count,dataset_min_ex,dataset_max_ex,dataset_sum_ex,"
    "dataset_avg_ex,dataset_count_ex,dataset_row_count,dataset_row_count_ex,");

namespace {

// Lower case, because it is compared with names that went through lowerName.
const QString VariablePrefix = QStringLiteral("variables_");

// ExpressionValue recognises a fault by the "CalcErr-" these texts begin with, so a new text needs
// the same prefix to be raised as an error.
const QString TypeMismatchText = QStringLiteral("CalcErr-00001: Type mismatch in '%1' function.");
const QString InvalidGroupLevelText = QStringLiteral("CalcErr-00008: Invalid group level in '%1' function.");
const QString BlankNameText = QStringLiteral("CalcErr-00009: Field or parameter name cannot be blank.");
const QString UnknownErrorText = QStringLiteral("CalcErr-00010: Unknown error.");
const QString NotParameterizedText = QStringLiteral("CalcErr-00011: Dataset is not parameterized.");
const QString UnknownFieldText = QStringLiteral("CalcErr-00012: Unknown field '%1'.");

TFunctionParamDef def(const char* name, TFunctionParamType type, const char* value = "")
{
    return TFunctionParamDef{QString::fromLatin1(name), type, QString::fromLatin1(value)};
}

// The parameters of the functions that take any; the others take none.
const QHash<QString, TFunctionParamDefs>& parameterTable()
{
    // Built once, on first use. The keys are lower case, so a name has to go through lowerName
    // before it is looked up.
    static const QHash<QString, TFunctionParamDefs> table = [] {
        // The order in which these are listed below is the order the values are read in by index.
        // Pass is at 0; dataset_sum has its level at 1 and its field at 2, and dataset_sum_ex its
        // condition at 3. The row count takes no field, so the condition of dataset_row_count_ex
        // is at 2.
        const TFunctionParamDef pass = def("Pass", fptNumeric, "1");
        const TFunctionParamDef level = def("Level", fptNumeric, "0");
        const TFunctionParamDef field = def("FieldName", fptString);
        const TFunctionParamDef condition = def("Condition", fptString);
        QHash<QString, TFunctionParamDefs> h;
        h.insert(QStringLiteral("internal_property"), {def("PropertyName", fptString)});
        for (const char* name : {"dataset_row_number", "dataset_group_number", "dataset_row_count"})
            h.insert(QString::fromLatin1(name), {pass, level});
        for (const char* name :
             {"dataset_field_val", "dataset_field_hex_val", "dataset_field_is_null", "dataset_field_exists"})
            h.insert(QString::fromLatin1(name), {pass, field});
        h.insert(QStringLiteral("dataset_param_val"), {pass, def("ParamName", fptString)});
        h.insert(QStringLiteral("query_res"), {pass, def("SQLText", fptString)});
        h.insert(QStringLiteral("dataset_nvl"), {pass, field, def("Replacement", fptString)});
        for (const char* name : {"dataset_min", "dataset_max", "dataset_sum", "dataset_avg", "dataset_count"}) {
            h.insert(QString::fromLatin1(name), {pass, level, field});
            h.insert(QString::fromLatin1(name) + QStringLiteral("_ex"), {pass, level, field, condition});
        }
        h.insert(QStringLiteral("dataset_row_count_ex"), {pass, level, condition});
        return h;
    }();
    return table;
}

const QString NoParameterFunctions = QStringLiteral(
    "report_dataset_name,report_database_name,report_description,report_author,report_changed_by,"
    "report_file_name,page_number,page_count,page_height,page_width,page_left_margin,page_right_margin,"
    "page_top_margin,page_bottom_margin,");

// Besides the kind of a field's value, this decides whether the replacement given to dataset_nvl
// is read as a number.
bool isNumberType(rtl::TFieldType type)
{
    switch (type) {
    case rtl::ftSmallint: case rtl::ftInteger: case rtl::ftWord: case rtl::ftFloat: case rtl::ftCurrency:
    case rtl::ftBCD: case rtl::ftLargeint: case rtl::ftFMTBcd: case rtl::ftLongWord: case rtl::ftShortint:
    case rtl::ftExtended: case rtl::ftSingle:
        return true;
    default:
        return false;
    }
}

// The kind of a date or time type; fptUnknown for any other type.
TFunctionParamType dateKindOf(rtl::TFieldType type)
{
    switch (type) {
    case rtl::ftDate: return fptDate;
    case rtl::ftTime: return fptTime;
    case rtl::ftDateTime: case rtl::ftTimeStamp: case rtl::ftOraTimeStamp: return fptDateTime;
    default: return fptUnknown;
    }
}

// Function names reach the report on every call, nearly always in lower-case ASCII
// already, which no case conversion changes.
bool isPlainLowerCase(const QString& name)
{
    // Any character outside ASCII answers false, even one that is lower case already: such a name
    // just takes the slower way through toLower.
    for (const QChar c : name)
        if (c.unicode() >= 0x80 || (c >= u'A' && c <= u'Z'))
            return false;
    return true;
}

QString lowerName(const QString& name)
{
    return isPlainLowerCase(name) ? name : name.toLower();
}

// A template's field names come back quoted on every call, as the compiled expression's
// own texts: the same unquoted text is handed out again for each, so the dataset's
// lookups, which remember the very texts they were asked with, find it without hashing.
QString unquotedName(const QString& quoted)
{
    // Each thread has a memo of its own, so the lookup needs no lock.
    thread_local rtl::TTextMemo<QString> names;
    if (const QString* known = names.Find(quoted))
        return *known;
    const QString name = UnquoteString(quoted);
    names.Remember(quoted, name);
    return name;
}

// True for the functions that take a field: dataset_sum_ex is one, dataset_row_count_ex is not,
// although the list holds both. The prefix test minds case, so callers pass the name in lower
// case.
bool isAggregate(const QString& name)
{
    // Asked on every call of a dataset function: the names are looked up, not scanned
    // for, and compared without case as the list's own lookup does.
    static const QSet<QString> names = [] {
        QSet<QString> set;
        for (const QString& entry : AggregateFunctionNames.split(u',', Qt::SkipEmptyParts))
            set.insert(entry.toCaseFolded());
        return set;
    }();
    return names.contains(isPlainLowerCase(name) ? name : name.toCaseFolded()) &&
           !name.startsWith(QLatin1String("dataset_row_count"));
}

// Tests the end of the name, not its middle: dataset_field_exists contains "_ex" but does not end
// with it, so it has no condition.
bool isConditional(const QString& name)
{
    return name.endsWith(QLatin1String("_ex"));
}

// Blanks around the number are accepted, a fraction is not: " 2 " gives 2, while "1.5" gives false
// and leaves value at 0.
bool isIntegerText(const QString& text, qint64& value)
{
    bool ok = false;
    value = text.trimmed().toLongLong(&ok);
    return ok;
}

// A value computed by the report functions: the type mismatch and the other fault texts
// end the call with their text, never as an exception of the calculator.
struct TFunctionFault {
    QString Text;
};

// GetFunctionValue catches this and turns it into the call's error message. TFunctionFault is not
// a standard exception, so code that can reach this must run beneath that catch.
[[noreturn]] void fault(const QString& text)
{
    throw TFunctionFault{text};
}

void setValue(TFunctionValue& value, const QString& text, TFunctionParamType type)
{
    value.AValue = text;
    value.AType = type;
}

// The value of a field or parameter of this type: numbers as their text, truth values,
// dates as day numbers, anything else as text.
void typedValue(TFunctionValue& value, rtl::TFieldType type, bool isNull, const QString& text,
                const std::function<double()>& days, const std::function<bool()>& truth)
{
    // The date and truth values come as functions so that just the one that fits the type is
    // called; a text field is never asked for its date.
    if (isNumberType(type)) {
        setValue(value, text, fptNumeric);
    } else if (type == rtl::ftBoolean) {
        setValue(value, isNull ? QString() : (truth() ? QStringLiteral("True") : QStringLiteral("False")),
                 fptBoolean);
    } else if (const TFunctionParamType kind = dateKindOf(type); kind != fptUnknown) {
        // A null date becomes day number 0 with its date kind kept, whereas a null truth value
        // becomes an empty text.
        setValue(value, rtl::FloatToStr(isNull ? 0.0 : days()), kind);
    } else {
        setValue(value, text, fptString);
    }
}

} // namespace

void TXRReport::GetFunctionParamCount(TXrCalculator*, const QString& FunctionName, int& FunctionParamCount,
                                      TFunctionParamDefs& FunctionParamDefs)
{
    // The page count is answered before the name is converted or looked up; the result is the same
    // as for the other functions without parameters.
    if (FunctionName.compare(QLatin1String("page_count"), Qt::CaseInsensitive) == 0) {
        FunctionParamCount = 0;
        FunctionParamDefs.clear();
        return;
    }
    const QString name = lowerName(FunctionName);
    const auto& table = parameterTable();
    if (const auto it = table.constFind(name); it != table.constEnd()) {
        FunctionParamDefs = it.value();
        FunctionParamCount = int(FunctionParamDefs.size());
        return;
    }
    // This is the form joinVariableReferences produces, checked against the same list of names:
    // variables_total counts when total is one of the report's variables.
    const bool variable =
        name.startsWith(VariablePrefix) &&
        IsInCommaList(name.mid(VariablePrefix.size()), ReportOptions()->VarsCommaSeparated(false, u'_'), false);
    // For a name that is none of these, both output arguments stay as the caller set them.
    if (variable || IsInCommaList(name, NoParameterFunctions, false)) {
        FunctionParamCount = 0;
        FunctionParamDefs.clear();
    }
}

// Answers one function call for the calculator. Calls that must wait are cancelled, report
// functions go to reportFunctionValue, and dataset functions go on to datasetFunctionValue once
// their pass is checked. A fault on the way comes back in ErrMsg.
void TXRReport::GetFunctionValue(TXrCalculator*, const QString& FunctionName, const TFunctionParams& FunctionParams,
                                 TFunctionValue& FunctionValue, bool& CancelCalcExpression, QString& ErrMsg)
{
    const QString name = lowerName(FunctionName);
    const bool datasetFunction = name.startsWith(QLatin1String("dataset_")) || name == QLatin1String("query_res");
    // Values that need the page count or the second pass wait for the final pass.
    if (FDoublePass && !FFinalPass &&
        (name == QLatin1String("page_count") ||
         (datasetFunction && !FunctionParams.isEmpty() && FunctionParams[0].ParamValue == QLatin1String("2")))) {
        // PageCount is complete only when the records have all been laid out. FormatReport then
        // sets FFinalPass and ApplyDoublePassValue evaluates the recorded text again, and this
        // time the call gets past the test.
        CancelCalcExpression = true;
        return;
    }
    // Preset for the functions that assign a text alone, such as report_author; the numeric ones
    // replace it through setValue.
    FunctionValue.AType = fptString;
    try {
        if (!datasetFunction) {
            reportFunctionValue(name, FunctionName, FunctionParams, FunctionValue);
            return;
        }
        const auto param = [&](int index) -> const TFunctionParam& {
            if (index >= FunctionParams.size())
                fault(TypeMismatchText.arg(name));
            return FunctionParams[index];
        };
        const TFunctionParam& pass = param(0);
        if (pass.ParamType != fptNumeric)
            fault(TypeMismatchText.arg(name));
        // The pass is compared as text, and one that is neither 1 nor 2 cancels the calculation
        // without an error message. Pass 2 gets this far in the final pass, or when the report has
        // no double pass.
        if (pass.ParamValue != QLatin1String("1") && pass.ParamValue != QLatin1String("2")) {
            CancelCalcExpression = true;
            return;
        }
        datasetFunctionValue(name, FunctionParams, FunctionValue);
    } catch (const TFunctionFault& f) {
        // The three handlers put the function's own faults, the platform's exceptions (such as the
        // invalid operation of an average over nothing) and standard exceptions into the same
        // message.
        ErrMsg = f.Text;
    } catch (const rtl::Exception& e) {
        ErrMsg = e.Message();
    } catch (const std::exception& e) {
        ErrMsg = QString::fromLocal8Bit(e.what());
    }
}

// Takes the name twice: in lower case to choose the function, and as it was called to cut out a
// variable's name. A name that matches nothing leaves the value untouched.
void TXRReport::reportFunctionValue(const QString& name, const QString& FunctionName, const TFunctionParams& Params,
                                    TFunctionValue& Value)
{
    const TxrReportPageOptions* page = PageOptions();
    const TxrReportReportOptions* options = ReportOptions();
    const auto number = [&](qint64 n) { setValue(Value, QString::number(n), fptNumeric); };
    if (name == QLatin1String("page_count"))
        number(PageCount);
    else if (name == QLatin1String("page_number"))
        number(CurrentPage);
    else if (name == QLatin1String("page_height"))
        number(page->PageH());
    else if (name == QLatin1String("page_width"))
        number(page->PageW());
    else if (name == QLatin1String("page_left_margin"))
        number(page->LeftMarginPix());
    else if (name == QLatin1String("page_right_margin"))
        number(page->RightMarginPix());
    else if (name == QLatin1String("page_top_margin"))
        number(page->TopMarginPix());
    else if (name == QLatin1String("page_bottom_margin"))
        number(page->BottomMarginPix());
    else if (name == QLatin1String("report_description"))
        Value.AValue = options->Description();
    else if (name == QLatin1String("report_author"))
        Value.AValue = options->Author();
    else if (name == QLatin1String("report_changed_by"))
        Value.AValue = options->ChangedBy();
    else if (name == QLatin1String("report_file_name"))
        Value.AValue = TemplateFileName();
    else if (name == QLatin1String("report_dataset_name"))
        Value.AValue = DataOptions()->DatasetText();
    else if (name == QLatin1String("report_database_name")) {
        const QString database = DataOptions()->ConnectionAttrs()->DBName();
        const TxrReportDataSourceType source = DataOptions()->DataSourceType();
        // For these two kinds of source the database name holds a path, which is expanded before
        // it is shown; other sources give the name as it is stored.
        Value.AValue = source == rdstTextFile     ? ExpandFilePath(database)
                       : source == rdstFileSystem ? ExpandFolderPath(database)
                                                  : database;
    } else if (name == QLatin1String("internal_property")) {
        if (Params.isEmpty() || Params[0].ParamType != fptString)
            fault(TypeMismatchText.arg(name));
        // The quotes come off before the trimming, so blanks just inside them are dropped as well.
        Value.AValue = internalProperty(rtl::Trim(UnquoteString(Params[0].ParamValue)));
    } else if (name.startsWith(VariablePrefix)) {
        // The kind of a variable's value is not settled here, so the preset text type is replaced
        // by the unknown one.
        Value.AType = fptUnknown;
        // Cut from the name as it was called, so the variable is asked for in its original
        // spelling: Variables_Total asks for Total.
        Value.AValue = options->GetVariableValue(FunctionName.mid(VariablePrefix.size()));
    }
}

// Reads a property by name and gives it as text. "report.X" and a bare "X" read the report
// options, "page.X" the page options, and "Name.X" a component of the report or of one of its
// bands. An object or property that is not found gives an empty text. The two fixed prefixes are
// tested first, so a component called Report or Page cannot be reached this way.
QString TXRReport::internalProperty(const QString& Text) const
{
    const rtl::TPersistent* target = nullptr;
    QString property = Text;
    const qsizetype dot = Text.indexOf(u'.');
    if (Text.startsWith(QLatin1String("report."), Qt::CaseInsensitive)) {
        target = ReportOptions();
        property = rtl::Trim(Text.mid(dot + 1));
    } else if (Text.startsWith(QLatin1String("page."), Qt::CaseInsensitive)) {
        target = PageOptions();
        property = rtl::Trim(Text.mid(dot + 1));
    } else if (dot >= 0) {
        const QString objectName = rtl::Trim(Text.left(dot));
        property = Text.mid(dot + 1);
        // The report's own objects first, then the bands' in band order; the report
        // itself is never a target, so its legacy password stays unreadable.
        const auto find = [&](const rtl::TComponent* parent) -> const rtl::TComponent* {
            // Looks at direct children only, without case, and the first match wins.
            for (int i = 0; i < parent->ComponentCount(); ++i)
                if (parent->Components(i)->Name().compare(objectName, Qt::CaseInsensitive) == 0)
                    return parent->Components(i);
            return nullptr;
        };
        target = find(this);
        for (int b = 0; !target && b < xrBandCount; ++b)
            target = find(Bands(b));
    } else {
        target = ReportOptions();
    }
    if (!target)
        return QString();
    const rtl::TPropInfo* info = target->ClassInfo().FindProperty(rtl::Trim(property));
    if (!info)
        return QString();
    using K = rtl::TPropKind;
    switch (info->Kind) {
    case K::Int8: case K::UInt8: case K::Int16: case K::UInt16: case K::Int32: case K::UInt32: case K::Int64:
    case K::Color:
        return QString::number(info->GetOrd(*target));
    case K::Boolean:
        return info->GetOrd(*target) ? QStringLiteral("True") : QStringLiteral("False");
    case K::Enumeration: {
        const qint64 v = info->GetOrd(*target);
        // A value outside the list of names gives an empty text instead of reading past its end.
        const QString text = v >= 0 && v < info->EnumNames.size() ? info->EnumNames[int(v)] : QString();
        // Enumerations whose names spell a truth value are brought to the spelling the Boolean
        // kind gives, so an expression can compare either with "True".
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("True");
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("False");
        return text;
    }
    case K::Single: case K::Double: case K::Extended: case K::Currency: case K::DateTime:
        return rtl::FloatToStr(info->GetFloat(*target));
    case K::String:
        return info->GetString(*target);
    case K::Strings:
        // The accessor takes a non-const object, hence the cast; the list is only read.
        if (info->GetStrings)
            if (const rtl::TStringList* list = info->GetStrings(const_cast<rtl::TPersistent&>(*target)))
                return list->Text();
        return QString();
    default:
        return QString();
    }
}

// Expects a lower-case name and a pass already checked by GetFunctionValue. It reads the arguments
// in the order level, field, condition, and faults on the first that does not fit. The running
// numbers are answered here; fields, aggregates and queries go to their own methods.
void TXRReport::datasetFunctionValue(const QString& name, const TFunctionParams& Params, TFunctionValue& Value)
{
    const auto param = [&](int index) -> const TFunctionParam& {
        if (index >= Params.size())
            fault(TypeMismatchText.arg(name));
        return Params[index];
    };
    const bool aggregate = isAggregate(name);
    const bool rowCount = name.startsWith(QLatin1String("dataset_row_count"));
    qint64 level = 0;
    if (aggregate || rowCount || name == QLatin1String("dataset_row_number") ||
        name == QLatin1String("dataset_group_number")) {
        const TFunctionParam& p = param(1);
        if (p.ParamType != fptNumeric || !isIntegerText(p.ParamValue, level))
            fault(TypeMismatchText.arg(name));
        // -1 is the page's level: page totals, and what templates with page sums migrate to.
        if (level < -1)
            fault(InvalidGroupLevelText.arg(name));
    }

    TxrReportDataOptions* data = DataOptions();
    if (name == QLatin1String("dataset_row_number")) {
        const qint32 numbers[] = {FGroup1RecNo, FGroup2RecNo, FGroup3RecNo};
        // Levels 1 to 3 give the record's number within that group, any other level its number in
        // the whole report. With 5 records in the first group, the third record of the second
        // gives 3 at level 1 and 8 at level 0.
        setValue(Value, QString::number(level >= 1 && level <= 3 ? numbers[level - 1] : FRecNo), fptNumeric);
        return;
    }
    if (name == QLatin1String("dataset_group_number")) {
        const qint32 numbers[] = {FGroup1Number, FGroup2Number, FGroup3Number};
        // Outside levels 1 to 3 the whole report counts as a single group, number 1.
        setValue(Value, QString::number(level >= 1 && level <= 3 ? numbers[level - 1] : 1), fptNumeric);
        return;
    }

    // The field (or parameter) the function names.
    const bool fieldFunction = name == QLatin1String("dataset_field_val") ||
                               name == QLatin1String("dataset_field_hex_val") ||
                               name == QLatin1String("dataset_field_is_null") ||
                               name == QLatin1String("dataset_field_exists") || name == QLatin1String("dataset_nvl");
    QString field;
    if (fieldFunction || aggregate || name == QLatin1String("dataset_param_val")) {
        // Aggregates have their level at index 1, which moves the field to 2.
        const TFunctionParam& p = param(aggregate ? 2 : 1);
        if (p.ParamType == fptString) {
            field = unquotedName(p.ParamValue);
        } else if (p.ParamType == fptNumeric && fieldFunction && name != QLatin1String("dataset_field_exists")) {
            // A field may also be given by its position, counted from 1: with three fields, 1 is
            // the first, and 0 or 4 is an unknown field. Aggregates, dataset_field_exists and
            // dataset_param_val do not take positions.
            qint64 position = 0;
            if (!isIntegerText(p.ParamValue, position))
                fault(TypeMismatchText.arg(name));
            rtl::TStringList names;
            data->GetDatasetFieldList(names);
            if (position < 1 || position > names.Count())
                fault(UnknownFieldText.arg(p.ParamValue));
            field = names[int(position - 1)];
        } else if (p.ParamType == fptUnknown && (fieldFunction || aggregate) &&
                   !data->DatasetFieldUnknown(p.ParamValue)) {
            // An unquoted word is accepted when the dataset knows a field of that name; otherwise
            // the call is a type mismatch.
            field = p.ParamValue;
        } else {
            fault(TypeMismatchText.arg(name));
        }
    }
    QString condition;
    if (isConditional(name)) {
        const TFunctionParam& p = param(rowCount ? 2 : 3);
        if (p.ParamType != fptString)
            fault(TypeMismatchText.arg(name));
        condition = UnquoteString(p.ParamValue);
    }
    // A conditional aggregate may leave its field blank, as its condition can be enough to say
    // what is counted; the plain ones and the field functions may not.
    if ((fieldFunction || (aggregate && !isConditional(name))) && field.isEmpty())
        fault(BlankNameText);

    if (fieldFunction || name == QLatin1String("dataset_param_val")) {
        fieldFunctionValue(name, field, Params, Value);
        return;
    }
    if (aggregate || rowCount) {
        aggregateValue(name, qint32(level), field, condition, Value);
        return;
    }
    if (name == QLatin1String("query_res")) {
        const TFunctionParam& p = param(1);
        if (p.ParamType != fptString)
            fault(TypeMismatchText.arg(name));
        queryResult(rtl::Trim(UnquoteString(p.ParamValue)), Value);
    }
}

void TXRReport::fieldFunctionValue(const QString& name, const QString& field, const TFunctionParams& Params,
                                   TFunctionValue& Value)
{
    TxrReportDataOptions* data = DataOptions();
    const bool truthFunction =
        name == QLatin1String("dataset_field_is_null") || name == QLatin1String("dataset_field_exists");
    // With no open dataset there is nothing to look up, so the call answers False or an empty text
    // instead of faulting on an unknown field.
    if (!data->IsDatasetActive()) {
        if (truthFunction)
            setValue(Value, QStringLiteral("False"), fptBoolean);
        else
            setValue(Value, QString(), fptString);
        return;
    }
    const auto truth = [](bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); };

    if (name == QLatin1String("dataset_param_val")) {
        rtl::TDataSet* dataset = data->Dataset();
        if (!dataset || !IsResultSetStatement(GetDatasetSQLText(dataset), data->ConnectionAttrs()->DBDriver()))
            fault(NotParameterizedText);
        const rtl::TParam& p = dataset->Params().ParamByName(field);
        const rtl::TFieldType type = p.DataType;
        typedValue(
            Value, type, p.IsNull(),
            isNumberType(type) ? rtl::FloatToStr(p.Value().toDouble()) : p.AsString(),
            [&] { return p.Value().toDouble(); }, [&] { return p.Value().toBool(); });
        return;
    }
    // Has to come before the unknown-field test below, which would turn the answer "False" into a
    // fault.
    if (name == QLatin1String("dataset_field_exists")) {
        setValue(Value, truth(!data->DatasetFieldUnknown(field)), fptBoolean);
        return;
    }
    if (data->DatasetFieldUnknown(field))
        fault(UnknownFieldText.arg(field));
    const bool isNull = data->DatasetFieldIsNull(field);
    if (name == QLatin1String("dataset_field_is_null")) {
        setValue(Value, truth(isNull), fptBoolean);
        return;
    }
    if (name == QLatin1String("dataset_field_hex_val")) {
        setValue(Value, isNull ? QString() : data->DatasetFieldHexStringVal(field), fptString);
        return;
    }
    const rtl::TFieldType type = data->DatasetFieldDataType(field);
    // The replacement is converted by the type of the field, so the expression sees the same kind
    // of value whether or not the record holds a null. A field that is not null goes on to the
    // common ending below, as dataset_field_val does.
    if (name == QLatin1String("dataset_nvl") && isNull) {
        if (Params.size() < 3)
            fault(TypeMismatchText.arg(name));
        const TFunctionParam& replacement = Params[2];
        const QString text = UnquoteString(replacement.ParamValue);
        if (isNumberType(type)) {
            setValue(Value, rtl::FloatToStr(rtl::StrToFloat(text)), fptNumeric);
        } else if (type == rtl::ftBoolean) {
            const QString word = text.toLower();
            if (word != QLatin1String("true") && word != QLatin1String("false"))
                fault(TypeMismatchText.arg(name));
            setValue(Value, text, fptBoolean);
        } else if (const TFunctionParamType kind = dateKindOf(type); kind != fptUnknown) {
            double days = 0;
            // A numeric replacement is taken as the day number itself; a text is parsed as a date,
            // a time or both, as the field's type asks.
            if (replacement.ParamType == fptNumeric)
                days = rtl::StrToFloat(replacement.ParamValue);
            else if (kind == fptDate)
                days = rtl::StrToDate(text);
            else if (kind == fptTime)
                days = rtl::StrToTime(text);
            else
                days = rtl::StrToDateTime(text);
            setValue(Value, rtl::FloatToStr(days), kind);
        } else {
            setValue(Value, text, fptString);
        }
        return;
    }
    typedValue(
        Value, type, isNull, data->DatasetFieldStringVal(field), [&] { return data->DatasetFieldFloatVal(field); },
        [&] { return data->DatasetFieldBooleanVal(field); });
}

// Computes no totals itself: it finds the statistic that PrepareAggregates registered for the same
// level, condition and field, and reads its current value. When none matches, the value's text
// stays as it came.
void TXRReport::aggregateValue(const QString& name, qint32 level, const QString& field, const QString& condition,
                               TFunctionValue& Value)
{
    // The statistics exist from PrepareAggregates until FreeTempResources, so an aggregate
    // evaluated outside that span faults here.
    if (!FDBStats)
        fault(UnknownErrorText);
    const bool rowCount = name.startsWith(QLatin1String("dataset_row_count"));
    TFunctionParamType kind = fptNumeric;
    // The minimum or maximum of a date field is a day number, and the field's date kind goes with
    // it so that it can be shown as a date.
    if (!field.isEmpty() && !DataOptions()->DatasetFieldUnknown(field))
        if (const TFunctionParamType dateKind = dateKindOf(DataOptions()->DatasetFieldDataType(field));
            dateKind != fptUnknown)
            kind = dateKind;
    Value.AType = kind;
    for (int i = 0; i < FDBStats->Count(); ++i) {
        const TXRDBStat* stat = FDBStats->Stat(i);
        // The condition must match to the letter, case included, while the field's name is
        // compared without case.
        if (stat->GroupLevel() != level || stat->Condition() != condition)
            continue;
        // Rows are counted per level and condition, so for a row count any statistic that agrees
        // in those two will do, whatever its field.
        if (!rowCount && stat->FieldName().compare(field, Qt::CaseInsensitive) != 0)
            continue;
        QString text;
        if (rowCount) {
            text = QString::number(stat->DSRowCount());
        } else if (name.startsWith(QLatin1String("dataset_min"))) {
            text = rtl::FloatToStr(stat->DSMin());
        } else if (name.startsWith(QLatin1String("dataset_max"))) {
            text = rtl::FloatToStr(stat->DSMax());
        } else if (name.startsWith(QLatin1String("dataset_sum"))) {
            text = rtl::FloatToStr(stat->DSSum());
        } else if (name.startsWith(QLatin1String("dataset_avg"))) {
            // No counted value divides 0 by 0: the platform raises its invalid-operation
            // fault there, whose message the expression then shows.
            if (stat->DSCount() == 0)
                throw rtl::EInvalidOp(QString::fromLatin1(rtl::msg::InvalidOp));
            // The average is taken over the counted values, not over all rows: a sum of 10 over 4
            // counted values gives 2.5.
            text = rtl::FloatToStr(stat->DSSum() / stat->DSCount());
        } else {
            text = QString::number(stat->DSCount());
        }
        Value.AValue = text;
        return;
    }
}

// Gives the first field of the first row. Nothing is remembered between calls, so an expression
// evaluated for every record runs its query for every record.
void TXRReport::queryResult(const QString& SQL, TFunctionValue& Value)
{
    rtl::TDataSet* dataset = DataOptions()->Dataset();
    // Without a dataset to borrow the connection from, or without SQL, the value stays the empty
    // text GetFunctionValue prepared; a query that returns no rows ends the same way.
    if (!dataset || SQL.isEmpty())
        return;
    // The same server connection and transaction as the report's own query; the SQL
    // runs as the template wrote it.
    rtl::TDataSet query;
    query.SetEngine(dataset->Engine());
    query.SetConnection(dataset->Connection());
    query.SetSQL(SQL);
    query.Open();
    if (query.FieldCount() == 0 || query.IsEmpty())
        return;
    const rtl::TField* first = query.Fields(0);
    typedValue(
        Value, first->DataType(), first->IsNull(), first->AsString(), [&] { return first->AsDateTime(); },
        [&] { return first->AsBoolean(); });
}

// Replaces all statistics with new ones, so it has to run before the first record is counted.
// Besides the listed calls it registers the aggregates used inside their conditions, since those
// are looked up by aggregateValue in the same way.
void TXRReport::PrepareAggregates(const TFunctionDescrs& FunctionDescrs)
{
    TxrReportDataOptions* data = DataOptions();
    FDBStats = std::make_unique<TXRDBStats>(
        [data](TXRDBStat* Sender, const QString& FieldName, QString& FieldVal, bool& IsNull,
               rtl::TFieldType& DataType) { data->GetDatasetFieldVal(Sender, FieldName, FieldVal, IsNull, DataType); });
    rtl::TDataSet* dataset = data->Dataset();

    const auto validValueCall = [](const TFunctionDescr& d, const QString& name) {
        if (!isAggregate(name))
            return false;
        // Pass, level and field make three parameters, and the condition a fourth. A call with any
        // other number is not registered.
        const int wanted = isConditional(name) ? 4 : 3;
        return d.FunctionParams.size() == wanted;
    };
    const auto validRowCount = [](const TFunctionDescr& d, const QString& name) {
        return (name == QLatin1String("dataset_row_count") && d.FunctionParams.size() == 2) ||
               (name == QLatin1String("dataset_row_count_ex") && d.FunctionParams.size() == 3);
    };
    const auto passOk = [](const TFunctionDescr& d) {
        // value() gives an empty parameter when the list is empty, so a call without arguments
        // fails the test instead of reading out of range.
        const QString pass = d.FunctionParams.value(0).ParamValue;
        return pass == QLatin1String("1") || pass == QLatin1String("2");
    };
    const auto conditionOf = [](const TFunctionDescr& d, bool rowCount) {
        return UnquoteString(d.FunctionParams.value(rowCount ? 2 : 3).ParamValue);
    };

    // The call pointer refers into the list the call was found in, so an entry must not outlive
    // that list. The index is the one CheckAddStat returned.
    struct Registered {
        const TFunctionDescr* call;
        int index;
        bool rowCount;
    };
    // Registers one call of the kind asked for (value aggregates or row counts); false
    // for any other call.
    const auto registerCall = [&](const TFunctionDescr& d, bool rows, int& parent, Registered& out) {
        const QString name = d.FunctionName.toLower();
        const bool ok = rows ? validRowCount(d, name) : validValueCall(d, name);
        if (!ok || !passOk(d))
            return false;
        // The level is handed over as the text the template holds; it is not checked here as
        // datasetFunctionValue checks it.
        const QString level = d.FunctionParams[1].ParamValue;
        const QString field = rows ? QString() : UnquoteString(d.FunctionParams[2].ParamValue);
        const QString condition = isConditional(name) ? conditionOf(d, rows) : QString();
        out = {&d, FDBStats->CheckAddStat(dataset, level, field, condition, parent), rows};
        return true;
    };
    // Registers the valid calls, the value aggregates before the row counts.
    const auto registerCalls = [&](const TFunctionDescrs& calls, int& parent) {
        QVector<Registered> out;
        for (const bool rows : {false, true}) {
            for (const TFunctionDescr& d : calls) {
                Registered r{};
                if (registerCall(d, rows, parent, r))
                    out.append(r);
            }
        }
        return out;
    };

    // Follows conditions within conditions. Each round lists the aggregates a condition calls,
    // registers them under the current parent, and goes on with the condition of the last
    // conditional one. A sum whose condition calls dataset_count_ex thus registers that count,
    // then whatever the count's own condition calls. It ends at an empty condition, at one that
    // cannot be listed, or when no conditional call is left; each condition is a part of the one
    // before, so the rounds run out.
    const auto walk = [&](const Registered& start) {
        QString condition = conditionOf(*start.call, start.rowCount);
        int parent = start.index;
        while (!condition.isEmpty()) {
            TFunctionDescrs found;
            // The condition is wrapped as the argument of a function call before it is listed: "a
            // > 5" is passed as "xre_expr(a > 5)".
            if (!Calculator()->ListFunctionParams(QStringLiteral("xre_expr(") + condition + u')',
                                                 AggregateFunctionNames, QString(), QString(), false, false, found))
                return;
            int sweepParent = parent;
            const QVector<Registered> registered = registerCalls(found, sweepParent);
            parent = sweepParent;
            // Row counts are registered after the value aggregates, so if there is a conditional
            // row count, the last conditional call is one too and both pointers name the same
            // entry.
            const Registered* lastConditional = nullptr;
            const Registered* lastConditionalRowCount = nullptr;
            for (const Registered& r : registered) {
                if (!isConditional(r.call->FunctionName.toLower()))
                    continue;
                lastConditional = &r;
                if (r.rowCount)
                    lastConditionalRowCount = &r;
            }
            if (!lastConditional)
                return;
            // Taken as a text of its own, because the entry and the list it points into are gone
            // when the next round begins.
            condition = conditionOf(*lastConditional->call, lastConditional->rowCount);
            // A conditional row count becomes the parent for the next round; without one the
            // parent stays as the registration left it.
            if (lastConditionalRowCount)
                parent = lastConditionalRowCount->index;
        }
    };

    // Needed before the loop, as walk lists the conditions through the calculator.
    InitCalculator();
    for (const bool rows : {false, true}) {
        for (const TFunctionDescr& d : FunctionDescrs) {
            // Starts anew for each call, so that a call from the template itself has no parent and
            // takes none over from the call before it.
            int noParent = -1;
            Registered r{};
            if (registerCall(d, rows, noParent, r) && isConditional(d.FunctionName.toLower()))
                walk(r);
        }
    }
}
