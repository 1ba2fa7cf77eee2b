/*
 * Converts template values into the forms the engine works with: numbers into enums, styles and
 * colours, texts into colours, names and field types. Variable definitions pass from
 * SetVariableLines through BeautifyVariableName to the validity check, and a name that fails it is
 * replaced by a numbered one. Object names and "=" colours need a report, which tells the names in
 * use and evaluates the expression. Unknown codes fall back to a default such as a solid pen,
 * black or left alignment, whereas an unfit version text or a number that does not fit 32 bits
 * throws.
 */
#include "xrreport/model/xrReportUtils.h"

#include "platform/components/Classes.h"
#include "platform/data/DataSet.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFormatSettings.h"
#include "platform/rtl/rtlMath.h"
#include "platform/rtl/rtlStrUtils.h"
#include "platform/rtl/rtlStringList.h"
#include "platform/rtl/rtlTextMemo.h"
#include "xrcommon/xrCalculator.h"
#include "xrcommon/xrUtils.h"
#include "xrcommon/xrGraphicUtils.h"
#include "xrcommon/xrObjectTextParser.h"
#include "xrcommon/xrSQLParser.h"
#include "xrcommon/xrStrUtils.h"
#include "xrreport/model/xrCustomReport.h"
#include "xrreport/model/xrReportOptions.h"

#include <cmath>
#include <limits>

namespace {

// Keeps ASCII letters, digits and "_" only, so letters of other alphabets vanish and the result
// may be empty or start with a digit: "Ціна 2" becomes "2". Callers have to check for that.
QString reducedToIdentifier(const QString& text)
{
    QString out;
    for (QChar c : text)
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_')
            out += c;
    return out;
}

bool isUpperLetter(QChar c)
{
    return c >= u'A' && c <= u'Z';
}

} // namespace

qint32 RoundToInt32(double Value)
{
    // Rounding goes to 64 bits first so that the range test sees the real value; a direct cast to
    // 32 bits could wrap unnoticed. 2.5 gives 2 and 3.5 gives 4.
    const qint64 v = rtl::Round(Value);  // EInvalidOp for NaN and infinities
    if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        throw rtl::EInvalidOp(QString::fromLatin1(rtl::msg::InvalidOp));
    return static_cast<qint32>(v);
}

qint32 MMToPixels(float MM, float PixInMM)
{
    // Both factors are widened before multiplying: the product of two floats fits a double
    // exactly, so the only rounding is the one to a whole pixel.
    return RoundToInt32(double(MM) * double(PixInMM));
}

qint32 WriterMajorVersion()
{
    static const qint32 major = GetMajorVersion(EngineVersionConst);
    return major;
}

void CheckEngineVersionConstant(const QString& Version)
{
    const QStringList parts = Version.split(u'.');
    bool valid = parts.size() == 4;
    for (int i = 0; valid && i < parts.size(); ++i)
        valid = !parts[i].isEmpty() && (i == 0 || parts[i].size() == 1);
    if (!valid)
        throw rtl::Exception(InvalidEngineVersionMessage.arg(Version));
}

// The last three decimal digits are minor, release and build, and whatever stands before them is
// the major version: 4021 gives 4, 0, 2, 1 and 12345 gives 12, 3, 4, 5.
void SplitVersionNumber(qint32 Number, qint32& Major, qint32& Minor, qint32& Release, qint32& Build)
{
    Major = Number / 1000;
    Minor = (Number % 1000) / 100;
    Release = (Number - Major * 1000 - Minor * 100) / 10;
    Build = Number - Major * 1000 - Minor * 100 - Release * 10;
}

// A valid name is a letter followed by letters and digits, without "_", and not yet defined. Case
// and the prefix do not matter: "variables.total1" is tested as TOTAL1.
bool IsValidNewVariableName(const QString& Name, const rtl::TStringList& Variables)
{
    QString name = Name.trimmed().toUpper();
    if (name.startsWith(VariablesPrefix))
        name = name.mid(VariablesPrefix.size());
    // The test for an empty name comes first, since name[0] must not be read when only the prefix
    // was given.
    if (name.isEmpty() || !isUpperLetter(name[0]))
        return false;
    for (QChar c : name)
        if (!isUpperLetter(c) && !(c >= u'0' && c <= u'9'))
            return false;
    for (int i = 0; i < Variables.Count(); ++i)
        if (Variables.Names(i).compare(name, Qt::CaseInsensitive) == 0)
            return false;
    return true;
}

// Counts from 1 on every call, so gaps are filled: with VAR1 and VAR3 defined, the base VAR gives
// VAR2.
QString MakeUniqueVariableName(const QString& Base, const rtl::TStringList& Variables)
{
    for (qint64 n = 1;; ++n) {
        const QString name = Base + QString::number(n);
        bool taken = false;
        for (int i = 0; i < Variables.Count() && !taken; ++i)
            taken = Variables.Names(i).compare(name, Qt::CaseInsensitive) == 0;
        if (!taken)
            return name;
    }
}

// Meant for names about to be added. A name that Variables already holds counts as invalid too, so
// passing TOTAL while TOTAL is defined returns VAR1 or the next free number, not TOTAL.
QString BeautifyVariableName(const QString& VarName, const rtl::TStringList& Variables)
{
    QString name = VarName.trimmed().toUpper();
    if (name.startsWith(QLatin1String("VARIABLES.")))
        name = name.mid(10);
    if (IsValidNewVariableName(name, Variables))
        return name;
    return MakeUniqueVariableName(QStringLiteral("VAR"), Variables);
}

void SetVariableLines(rtl::TStringList& Variables, const rtl::TStringList& Lines)
{
    // Works on a copy, because Lines may be the very list that Clear empties.
    rtl::TStringList lines;
    lines.Assign(Lines);
    Variables.Clear();
    for (int i = 0; i < lines.Count(); ++i) {
        const QString line = lines.Get(i);
        // Splits at the first "=" only, so a value may contain further ones: "X=a=b" gives the
        // name X and the value "a=b".
        const qsizetype eq = line.indexOf(u'=');
        const QString name = eq < 0 ? line : line.left(eq);
        const QString value = eq < 0 ? QString() : line.mid(eq + 1);
        // Each name is checked against the lines added so far. The first of two equal names keeps
        // it and the later one is renamed: "A=1" and "A=2" become "A=1" and "VAR1=2".
        Variables.Add(BeautifyVariableName(name, Variables) + u'=' + value);
    }
}

QString GetUniqueObjectName(const std::function<bool(const QString&)>& IsTaken, int Mode, const QString& Base,
                            const QString& Text, qint64 FirstNumber)
{
    const QString base = reducedToIdentifier(Base);
    const QString text = reducedToIdentifier(Text);
    if (Mode == 1 || Mode == 2) {
        // A text is poor if fewer than two characters remain, if it would start with a digit or
        // "_", or if more than half of it was lost. "A - B - C" shrinks from 9 characters to 3, a
        // loss of 0.67, and falls back to mode 0; "Qty %" loses 2 of 5 and is kept as Qty. The
        // length test stands first so that text[0] exists.
        const bool poor = text.size() < 2 || text[0].isDigit() || text[0] == u'_' ||
                          (Text.isEmpty() ? false : double(Text.size() - text.size()) / Text.size() > 0.5);
        if (poor)
            Mode = 0;
    }
    if (Mode == 1 || Mode == 2) {
        const QString stem = Mode == 1 ? text : base + u'_' + text;
        if (!IsTaken(stem))
            return stem;
        // Counts from 1 and not from FirstNumber, which applies to names built on the bare base.
        for (qint64 n = 1;; ++n)
            if (const QString name = stem + QString::number(n); !IsTaken(name))
                return name;
    }
    // A FirstNumber of zero or less is raised to 1, so numbering never starts below Base1.
    for (qint64 n = qMax<qint64>(FirstNumber, 1);; ++n)
        if (const QString name = base + QString::number(n); !IsTaken(name))
            return name;
}

QString GetUniqueObjectName(const TXRCustomReport* Report, int Mode, const QString& Base, const QString& Text)
{
    const auto taken = [Report](const QString& name) { return Report && Report->FindReportObject(name); };
    // The free number is asked for the reduced base, because the names are built on that form and
    // not on Base as passed. Without a report no name is taken and counting starts at 1.
    return GetUniqueObjectName(taken, Mode, Base, Text,
                               Report ? Report->FirstFreeNumber(reducedToIdentifier(Base)) : 1);
}

// Brings a typed colour to "#" and up to six characters: "FF0000" gets its "#", and "Red #FF0000"
// loses what precedes it. Expressions starting with "=" pass through untouched, and a blank text
// stays blank, meaning no colour.
QString NormalizeColorText(const QString& Text)
{
    if (Text.startsWith(u'='))
        return Text;
    QString s = Text;
    s.remove(u' ');
    s = s.trimmed();
    const qsizetype hash = s.indexOf(u'#');
    if (hash > 0)
        s = s.mid(hash);
    else if (hash < 0 && !s.isEmpty())
        s.prepend(u'#');
    if (s.size() > 7)
        s.truncate(7);
    // A lone "#" holds no colour and is treated as blank. This has to happen before the next test,
    // which turns unreadable texts into black.
    if (s == QLatin1String("#"))
        s.clear();
    if (!s.isEmpty() && HtmlToColor(s) == rtl::clNone)
        s = QStringLiteral("#000000");
    return s;
}

namespace {

// An object's colour texts stay the same from record to record: each is parsed once.
rtl::TColor plainColorFromText(const QString& Text)
{
    // One memo per thread, so lookups need no lock. Only plain texts get here; an expression's
    // value can differ between records and would be wrong if remembered.
    thread_local rtl::TTextMemo<rtl::TColor> parsed;
    if (const rtl::TColor* known = parsed.Find(Text))
        return *known;
    const rtl::TColor color = HtmlToColor(Text);
    parsed.Remember(Text, color);
    return color;
}

} // namespace

rtl::TColor ColorFromText(const QString& Text, const rtl::TComponent* Component)
{
    // Most colour texts of a record are blank.
    if (Text.isEmpty())
        return rtl::clNone;
    // An expression is worked out for every record, and never remembered.
    if (Text.front() != u'=')
        return plainColorFromText(Text);
    // From here clNone is the answer whenever the expression cannot be worked out: nothing after
    // the "=", no component, no report found for it, or a report that is not in preview.
    QString expression = Text.mid(1);
    while (!expression.isEmpty() && expression[0].isSpace())
        expression.remove(0, 1);
    if (expression.isEmpty() || !Component)
        return rtl::clNone;
    TXRCustomReport* report = TXRCustomReport::ReportOf(Component);
    if (!report || !report->InPreview())
        return rtl::clNone;
    // The value may come back as a quoted text, so the quotes are removed before it is read as a
    // colour.
    return HtmlToColor(RemoveSingleQuotes(report->ExpressionValue(expression, Component)));
}

void GetDatasetFieldNames(rtl::TStringList& List, TXRDataSourceType DataSourceType)
{
    // Cleared for every source type, so a database source leaves the list empty instead of keeping
    // old names.
    List.Clear();
    if (DataSourceType == dstFolderAndFile) {
        for (const char* name : {"FileFolderMark", "FullPath", "ItemSize", "ItemLastModified", "ItemCreated",
                                 "ItemLastAccessed", "ItemName", "ItemType"})
            List.Add(QString::fromLatin1(name));
    } else if (DataSourceType == dstTextFile || DataSourceType == dstList) {
        List.Add(QStringLiteral("ListItem"));
    }
}

rtl::TFieldType GetDatasetFieldDataType(const QString& FieldName, TxrReportDataSourceType DataSourceType)
{
    // Only the file listing has typed fields. ItemSize is an integer there, but a string when the
    // source is a list, a text file or a database.
    if (DataSourceType != rdstFileSystem)
        return rtl::ftString;
    for (const char* name : {"ItemCreated", "ItemLastAccessed", "ItemLastModified"})
        if (rtl::SameText(FieldName, QLatin1String(name)))
            return rtl::ftDateTime;
    for (const char* name : {"ItemSize", "FileFolderMark"})
        if (rtl::SameText(FieldName, QLatin1String(name)))
            return rtl::ftInteger;
    return rtl::ftString;
}

qint32 GetDatasetFieldSize(const QString& FieldName, TxrReportDataSourceType)
{
    // The same for every source: a list's field takes the listing's sizes by name.
    for (const char* name : {"ItemCreated", "ItemLastAccessed", "ItemLastModified", "ItemSize", "ItemType"})
        if (rtl::SameText(FieldName, QLatin1String(name)))
            return 20;
    return 255;
}

// The result points into the dataset's own parameters: writing through it changes the dataset, and
// the caller must not delete it.
rtl::TParam* FindADOParameter(rtl::TDataSet* Dataset, const QString& Name)
{
    if (!Dataset)
        return nullptr;
    for (int i = 0; i < Dataset->Params().Count(); ++i)
        if (Dataset->Params().Items(i).Name == Name)
            return &Dataset->Params().Items(i);
    return nullptr;
}

TDbEngine DataSourceTypeToDbEngine(TXRDataSourceType DataSourceType)
{
    switch (DataSourceType) {
    case dstADO: return dbtADO;
    case dstFireDAC: return dbtFireDAC;
    case dstInterbase: return dbtIB;
    case dstBDE: return dbtBDE;
    case dstFolderAndFile: return dbtFileSystem;
    // Text file and list sources end here as well, having no engine of their own in this mapping.
    default: return dbtUnknown;
    }
}

// Takes the first place where the name occurs, whatever its case, and reads to the end of that
// line. "Caption = 'Total'" followed by another line gives Total when asked for "caption". A name
// that is not found and a value with no line after it both give an empty string.
QString GetTextPropertyValue(const QString& Text, const QString& PropertyName)
{
    const qsizetype at = Text.toLower().indexOf(PropertyName.toLower());
    if (at < 0)
        return QString();
    QString rest = Text.mid(at + PropertyName.size()).trimmed();
    if (rest.startsWith(u'=')) {
        rest.remove(0, 1);
        while (!rest.isEmpty() && rest[0] == u' ')
            rest.remove(0, 1);
    }
    // The platform's 1-based position of the line feed must be above 1.
    const qsizetype lf = rest.indexOf(u'\n');
    if (lf < 1)
        return QString();
    // Trimming also removes the carriage return that stands before the line feed in "\r\n" texts;
    // it has to go before the quotes are looked for at the ends.
    return RemoveSingleQuotes(rest.left(lf).trimmed());
}

QString AddComponentNameToError(const QString& Message, const rtl::TComponent* Component,
                                const TXRCustomReport* Report)
{
    if (!Component)
        return Message;
    QString name = Component->Name();
    // Only the report itself gets a substitute name when it has none; for another unnamed
    // component the message stays as it was.
    if (name.isEmpty() && Report && Component == Report)
        name = QStringLiteral("Report.Grouping Expression");
    return name.isEmpty() ? Message : name + QStringLiteral(":\r\n") + Message;
}

QString AddOrderByToSQL(const QString& SQL, const QString& OrderList)
{
    QString tail;
    // The old ordering is removed in any case, so a blank OrderList returns the query unsorted.
    // "select * from T order by A" with the list "B" becomes "select * from T", a line break and
    // "order by B".
    QString result = StripOrderByClause(SQL, ddBdeStd, tail).trimmed();
    if (!OrderList.trimmed().isEmpty())
        result += QStringLiteral("\r\norder by ") + OrderList;
    // The tail handed back by StripOrderByClause goes after the new ordering, exactly as it came
    // and with no separator added.
    if (!tail.trimmed().isEmpty())
        result += tail;
    return result;
}

// Bits are translated one by one and others are ignored: 9 gives bold and underline, 5 bold and
// strike-out.
rtl::TFontStyles FontStyleToFontStyles(qint32 Style)
{
    rtl::TFontStyles styles = 0;
    if (Style & 1)
        styles |= rtl::fsBold;
    if (Style & 2)
        styles |= rtl::fsItalic;
    if (Style & 4)
        styles |= rtl::fsStrikeOut;
    if (Style & 8)
        styles |= rtl::fsUnderline;
    return styles;
}

rtl::TPenStyle PenStyleOf(qint32 Style)
{
    // The cast relies on the canvas enum giving its styles the same numbers 1 to 6, hence the
    // range test before it.
    return Style >= 1 && Style <= 6 ? static_cast<rtl::TPenStyle>(Style) : rtl::TPenStyle::psSolid;
}

rtl::TColor ColorIndexToColor(qint32 Index)
{
    static const char* const colors[] = {
        "#800000", "#008000", "#808000", "#000080", "#800080", "#008080", "#808080", "#C0C0C0",
        "#FF0000", "#00FF00", "#FFFF00", "#0000FF", "#FF00FF", "#00FFFF", "#FFFFFF", "#FFFFDD",
        "#CCCCBB", "#F0FFF0", "#FFDDFF", "#BBFFFF", "#FFFFC0", "#C0DCC0", "#C0DCFF"};
    // Indexes count from 1: 9 is the ninth entry, "#FF0000". The limit of 23 is the length of the
    // table and must change along with it.
    if (Index < 1 || Index > 23)
        return rtl::clBlack;
    return HtmlToColor(QString::fromLatin1(colors[Index - 1]));
}

TAlignment AlignToAlignment(qint32 Align)
{
    return Align == 1 ? taRightJustify : Align == 2 ? taCenter : taLeftJustify;
}

TTextLayout VertAlignToTextLayout(qint32 VertAlign)
{
    // Not a plain cast: the template uses 1 for bottom and 2 for centre, while TTextLayout numbers
    // them the other way round.
    return VertAlign == 1 ? tlBottom : VertAlign == 2 ? tlCenter : tlTop;
}

QString FormatDateTimeUkr(const QString& Format, rtl::TDateTime Value)
{
    static const char* const months[] = {"січня",  "лютого",  "березня",  "квітня",    "травня",  "червня",
                                         "липня",  "серпня",  "вересня",  "жовтня",    "листопада", "грудня"};
    QString format = Format;
    format.remove(QStringLiteral("{uk-UA}"), Qt::CaseInsensitive);
    // A local copy takes the Ukrainian names, so other formatting keeps its own. Only the long
    // names are replaced: "mmmm" prints "березня" for March, while short names stay those of the
    // current settings.
    rtl::TFormatSettings settings = rtl::FormatSettings();
    for (int i = 0; i < 12; ++i)
        settings.LongMonthNames[i] = QString::fromUtf8(months[i]);
    return rtl::FormatDateTime(format, Value, settings);
}

TDuplexMode IntToDuplexMode(qint32 Value)
{
    switch (Value) {
    case 1: return dpmSimplex;
    case 2: return dpmHorz;
    case 3: return dpmVert;
    default: return dpmNone;
    }
}

// The reverse of IntToDuplexMode for 0 to 3. Other numbers do not survive the round trip: 7
// becomes dpmNone and comes back as 0.
qint32 DuplexModeToInt(TDuplexMode Mode)
{
    switch (Mode) {
    case dpmSimplex: return 1;
    case dpmHorz: return 2;
    case dpmVert: return 3;
    default: return 0;
    }
}

QString DuplexModeName(qint32 Mode)
{
    switch (Mode) {
    case 1: return QStringLiteral("Simplex");
    case 2: return QStringLiteral("Horizontal");
    case 3: return QStringLiteral("Vertical");
    default: return QString();
    }
}

// Turns a band index into its place down the page: the data band, index 4, is at position 6, after
// the two subgroup headers. An unknown index gives 0, the same as the page header, so callers
// cannot tell the two apart.
int BandOrderPosition(int BandIndex)
{
    for (int i = 0; i < xrBandCount; ++i)
        if (BandPageOrder[i] == BandIndex)
            return i;
    return 0;
}

// Guesses the type from the text without evaluating it. The whole expression is first compared
// with names whose type is fixed; otherwise it is split into tokens, and the first token together
// with the number of known names decides. What fits no rule is a string.
rtl::TFieldType GetExpressionDataType(const QString& Expression, const QString& VariableNames)
{
    // The lists end with "," like VariableNames. A new function that yields a date or a number
    // belongs in two places: in dateNames or numberNames, and in a list that the known test
    // searches, since the first token has to pass both.
    static const QString integerNames = QStringLiteral(
        "max,min,ceil,power,int,abs,frac,sqrt,round,exp,ln,cos,sin,tan,atan,length,pos,file_size,substr_count,"
        "compare_date_time,date_time_diff,record_number,page_number,page_count,page_height,page_width,"
        "page_left_margin,page_right_margin,page_top_margin,page_bottom_margin,");
    static const QString reportFunctions = QStringLiteral(
        "dataset_row_number,dataset_group_number,dataset_field_val,dataset_field_hex_val,dataset_param_val,"
        "dataset_field_is_null,dataset_field_exists,dataset_nvl,query_res,dataset_row_count,dataset_row_count_ex,"
        "dataset_min,dataset_max,dataset_sum,dataset_avg,dataset_count,dataset_min_ex,dataset_max_ex,"
        "dataset_sum_ex,dataset_avg_ex,dataset_count_ex,internal_property,report_dataset_name,"
        "report_database_name,report_description,report_author,report_changed_by,report_file_name,page_number,"
        "page_count,page_height,page_width,page_left_margin,page_right_margin,page_top_margin,"
        "page_bottom_margin,");
    static const QString generalFunctions = QStringLiteral(
        "max,min,ceil,power,int,abs,frac,sqrt,round,exp,ln,cos,sin,tan,atan,format_date_time,format_float,"
        "compare_date_time,add_date_time,date_time_diff,pos,substr_count,concat,unquote,file_created,"
        "file_last_modified,file_last_accessed,file_size,file_exists,dir_exists,file_version,extract_file_name,"
        "extract_file_ext,extract_file_dir,extract_file_path,extract_file_text,length,trim,trim_left,trim_right,"
        "remove_digits,digits_only,char,substr,string_replace,lpad,rpad,to_string,to_number,upper,lower,"
        "capitalize,pretty,rgb,parse,number_to_words,ordinal_number,quantitative_numeral,iif,");
    static const QString constants = QStringLiteral("date,time,date_time,emptystr,dbnull,");
    static const QString dateNames =
        QStringLiteral("date,time,date_time,add_date_time,file_created,file_last_modified,file_last_accessed,");
    static const QString numberNames = QStringLiteral(
        "dataset_row_count,dataset_row_count_ex,dataset_min,dataset_max,dataset_sum,dataset_avg,dataset_count,"
        "dataset_min_ex,dataset_max_ex,dataset_sum_ex,dataset_avg_ex,dataset_count_ex,dataset_row_number,"
        "dataset_group_number,page_number,page_count,page_height,page_width,page_left_margin,page_right_margin,"
        "page_top_margin,page_bottom_margin,max,min,ceil,power,int,abs,frac,sqrt,round,exp,ln,cos,sin,tan,atan,"
        "length,pos,file_size,substr_count,compare_date_time,date_time_diff,");

    const QString expression = Expression.trimmed().toLower();
    if (expression.isEmpty())
        return rtl::ftString;
    if (IsInCommaList(expression, integerNames, true))
        return rtl::ftInteger;
    // These three names are settled here with their exact types; the token rules below could only
    // answer ftDateTime for them.
    if (expression == QLatin1String("date_time"))
        return rtl::ftDateTime;
    if (expression == QLatin1String("date"))
        return rtl::ftDate;
    if (expression == QLatin1String("time"))
        return rtl::ftTime;

    TObjectTextTokens tokens;
    GetObjectTextTokens(tokens, expression, {});
    const auto known = [&](const QString& t) {
        return IsInCommaList(t, reportFunctions, false) || IsInCommaList(t, VariableNames, false) ||
               IsInCommaList(t, generalFunctions, false) || IsInCommaList(t, constants, false);
    };
    // Repeated names count each time, so this is the number of known tokens and not of different
    // names.
    int knownCount = 0;
    for (const TObjectTextToken& t : tokens)
        if (known(t.TokenString))
            ++knownCount;
    bool dateMark = false, numberMark = false;
    // Only the first token sets a mark. A numeric constant there counts as a number, though it is
    // no known name.
    if (!tokens.isEmpty()) {
        const QString& first = tokens.first().TokenString;
        if (known(first) && IsInCommaList(first, dateNames, false))
            dateMark = true;
        else if (known(first) && IsInCommaList(first, numberNames, false))
            numberMark = true;
        else if (IsNumeric(first, true))
            numberMark = true;
    }
    // A leading date name gives a date only when it is the sole known name. With a second one,
    // such as a conversion function or a variable, the result may be something else, and the
    // expression ends up as ftString.
    if (dateMark && knownCount == 1)
        return rtl::ftDateTime;
    if (numberMark)
        return rtl::ftFloat;
    return rtl::ftString;
}

rtl::TFieldType GetExpressionDataType(const QString& Expression, const TXRCustomReport* Report)
{
    // Without a report the variable list is empty, so variables in the expression are not counted
    // as known names.
    return GetExpressionDataType(Expression,
                                 Report ? Report->ReportOptions()->VarsCommaSeparated(true, u'_') : QString());
}

QString ReportDataSourceTypeToStr(TxrReportDataSourceType Type)
{
    // Indexed by the enum value, so the names must keep the order of TxrReportDataSourceType. The
    // test below turns a value outside the enum into an empty string instead of reading past the
    // table.
    static const char* const names[] = {"rdstDB", "rdstFileSystem", "rdstTextFile", "rdstList"};
    return Type >= rdstDB && Type <= rdstList ? QString::fromLatin1(names[Type]) : QString();
}
