/*
 * Computes the calculator's built-in functions, each picked by an index that is both its place in
 * the name lists and its value in the enum. CalculateBuiltInFunction answers the functions without
 * arguments, parse and unquote itself, and hands the rest to compute with their strings unquoted.
 * compute tries a table of one-number functions, then two switches that return nothing for an
 * index they do not know, and at last a table of one-string functions. Values travel as text plus
 * type, and numbers in them keep "." whatever the process-wide separator is. A type mismatch or an
 * exception raised inside compute becomes errMsg, and the value is then cleared.
 */
#include "xrcommon/xrCalcFunctions.h"

#include "platform/rtl/Colors.h"
#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFloat.h"
#include "platform/rtl/rtlMath.h"
#include "platform/rtl/rtlStrUtils.h"
#include "xrcommon/myutils.h"
#include "xrcommon/xrGraphicUtils.h"
#include "xrcommon/xrNum2Letters_eng.h"
#include "xrcommon/xrNum2Letters_ukr.h"
#include "xrcommon/xrStrUtils.h"

#include <QFileInfo>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// The order must follow BuiltInFunctionNames and then BuiltInValueFunctionNames entry by entry,
// because a position in those lists is used as this value: "max" is 0, "ceil" is 2, and "date"
// comes straight after "iif". A name added in one place only would shift every function behind it
// to a wrong implementation.
enum Function {
    fnMax, fnMin, fnCeil, fnPower, fnInt, fnAbs, fnFrac, fnSqrt, fnRound, fnExp, fnLn, fnCos, fnSin,
    fnTan, fnAtan, fnFormatDateTime, fnFormatFloat, fnCompareDateTime, fnAddDateTime, fnDateTimeDiff,
    fnPos, fnSubstrCount, fnConcat, fnUnquote, fnFileCreated, fnFileLastModified, fnFileLastAccessed,
    fnFileSize, fnFileExists, fnDirExists, fnFileVersion, fnExtractFileName, fnExtractFileExt,
    fnExtractFileDir, fnExtractFilePath, fnExtractFileText, fnLength, fnTrim, fnTrimLeft, fnTrimRight,
    fnRemoveDigits, fnDigitsOnly, fnChar, fnSubstr, fnStringReplace, fnLpad, fnRpad, fnToString,
    fnToNumber, fnUpper, fnLower, fnCapitalize, fnPretty, fnRgb, fnParse, fnNumberToWords,
    fnOrdinalNumber, fnQuantitativeNumeral, fnIif,
    fnDate, fnTime, fnDateTime, fnEmptyStr, fnDbNull
};

// Built once and then shared. The separators are set on a local copy, so the process-wide format
// settings stay as they are and calculator numbers do not depend on them.
const rtl::TFormatSettings& dotSettings()
{
    static const rtl::TFormatSettings settings = [] {
        rtl::TFormatSettings s = rtl::DefaultFormatSettings();
        s.DecimalSeparator = u'.';
        s.ThousandSeparator = u',';
        return s;
    }();
    return settings;
}

// One evaluated argument as the functions below see it. The type is kept beside the text because
// several functions take any type that reads as a number, while others insist on one type through
// require.
struct Arg {
    TFunctionParamType type;
    QString text;  // string arguments unquoted
};

// Carries no text, since the thrower does not know the function's name; CalculateBuiltInFunction
// catches it and builds the message. It does not derive from std::exception, so it needs its own
// handler there.
class TypeMismatch {};

bool isDateType(TFunctionParamType t)
{
    return t == fptDate || t == fptTime || t == fptDateTime;
}

// The match is exact and nothing is converted: a date is not accepted as a number, so abs(date)
// ends as a type mismatch although a date's text is a day number.
void require(const Arg& a, TFunctionParamType type)
{
    if (a.type != type)
        throw TypeMismatch();
}

int integerOf(const Arg& a)
{
    return rtl::StrToInt(a.text);
}

double numberOf(const Arg& a)
{
    return CalcStrToFloat(a.text);
}

// Date arguments of the date functions: a host value of unknown type is a date text,
// anything else a day number.
double dateOf(const Arg& a)
{
    return a.type == fptUnknown ? rtl::StrToDateTime(a.text) : numberOf(a);
}

// Numeric results pass through CheckFloat before they become text, so whatever it raises for a
// result such as the square root of a negative number is reported as this function's fault.
TFunctionValue numeric(double value)
{
    return {CalcFloatToStr(rtl::CheckFloat(value)), fptNumeric};
}

TFunctionValue text(const QString& value)
{
    return {value, fptString};
}

QString pathDelimiters()
{
    return QStringLiteral("/\\");
}

// The platform's path splitting, with "\" accepted beside "/" as templates use both.
qsizetype lastDelimiter(const QString& path, const QString& delimiters)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i)
        if (delimiters.contains(path[i]))
            return i;
    // The -1 fits the callers' "+ 1": for a path without a delimiter the file name is then mid(0),
    // the whole text, and the path is left(0), the empty text.
    return -1;
}

// The dot is searched together with the path delimiters, so a dot in a folder name does not count:
// "a.b/c" stops at "/" and gives an empty text, while "x.tar.gz" gives ".gz".
QString extractFileExt(const QString& path)
{
    const qsizetype i = lastDelimiter(path, pathDelimiters() + u'.');
    return i >= 0 && path[i] == u'.' ? path.mid(i) : QString();
}

QString extractFileDir(const QString& path)
{
    qsizetype i = lastDelimiter(path, pathDelimiters());
    // Drops the delimiter after the folder, so "docs/a/b.txt" gives "docs/a". It stays when it is
    // the first character ("/b.txt" gives "/") or follows another delimiter ("a//b" gives "a//").
    if (i > 0 && pathDelimiters().contains(path[i]) && !pathDelimiters().contains(path[i - 1]))
        --i;
    return path.left(i + 1);
}

// Brings a text to exactly the given width. A longer text is cut and keeps its left part whichever
// side is padded, and a negative width gives an empty text. Only the first character of padText is
// used, a space when it is empty: width 3 and "0" on the left turn "7" into "007".
QString padded(const QString& s, int width, const QString& padText, bool left)
{
    if (s.size() >= width)
        return s.left(std::max(width, 0));
    // A width from a template may be near 2^31: refused before it asks for gigabytes.
    rtl::CheckBuiltTextLength(width);
    const QString pad(width - s.size(), padText.isEmpty() ? QChar(u' ') : padText[0]);
    return left ? pad + s : s + pad;
}

// The case and gender letters: the first character of the trimmed argument; an empty
// argument gives no letter, which reads as the default case and masculine.
QChar letterOf(const Arg& a)
{
    const QString t = rtl::Trim(a.text);
    return t.isEmpty() ? QChar() : t[0];
}

// ---- Functions of one number ---------------------------------------------------------

double ceilInt32(double x)
{
    // Computed in 64 bits and then held to the 32-bit range: 2.1 gives 3, while 3000000000 raises
    // the range error instead of wrapping round.
    const qint64 c = rtl::Ceil(x);
    if (c < std::numeric_limits<qint32>::min() || c > std::numeric_limits<qint32>::max())
        throw rtl::ERangeError(QString::fromLatin1(rtl::msg::RangeError));
    return static_cast<double>(c);
}

// Zero is refused here because std::log would give minus infinity for it. A negative number yields
// NaN from std::log and is left to the check in numeric.
double lnNonZero(double x)
{
    if (x == 0)
        throw rtl::EZeroDivide(QString::fromLatin1(rtl::msg::ZeroDivide));
    return std::log(x);
}

struct NumberFunction {
    Function Fn;
    double (*Apply)(double);
};

// Rows are found by their Fn value, so their order is free. compute has already required a numeric
// argument and checks the result through numeric; a row only supplies the arithmetic.
const NumberFunction NumberFunctions[] = {
    {fnInt, [](double x) { return rtl::Int(x); }},
    {fnAbs, [](double x) { return std::fabs(x); }},
    {fnCeil, ceilInt32},
    {fnFrac, [](double x) { return rtl::Frac(x); }},
    {fnSqrt, [](double x) { return std::sqrt(x); }},
    {fnRound, [](double x) { return static_cast<double>(rtl::Round(x)); }},
    {fnExp, [](double x) { return std::exp(x); }},
    {fnLn, lnNonZero},
    {fnCos, [](double x) { return std::cos(x); }},
    {fnSin, [](double x) { return std::sin(x); }},
    {fnTan, [](double x) { return std::tan(x); }},
    {fnAtan, [](double x) { return std::atan(x); }},
};

// ---- Functions of one string ----------------------------------------------------------

TFunctionValue boolean(bool value)
{
    // These spellings are the calculator's boolean values; the code that reads them back compares
    // without regard to case.
    return {value ? QStringLiteral("True") : QStringLiteral("False"), fptBoolean};
}

// The result is typed as date and time whatever the arguments were, so add_date_time of a plain
// date also gives a date_time value. Its text is the day number, not a formatted date.
TFunctionValue dateTime(double value)
{
    return {CalcFloatToStr(value), fptDateTime};
}

// Keeps either the digits or everything else: "a1b2" gives "12" with digits set and "ab" without.
// Only the characters 0 to 9 count as digits, not those of other scripts.
QString keptDigits(const QString& s, bool digits)
{
    QString t;
    for (QChar c : s)
        if ((c >= u'0' && c <= u'9') == digits)
            t += c;
    return t;
}

struct StringFunction {
    Function Fn;
    TFunctionValue (*Apply)(const QString&);
};

// These functions take one text that has already lost its quotes. A function needing a second
// argument cannot live here, since Apply receives a[0] alone.
const StringFunction StringFunctions[] = {
    {fnUnquote, [](const QString& s) { return text(s); }},
    {fnLength, [](const QString& s) { return numeric(static_cast<double>(s.size())); }},
    {fnTrim, [](const QString& s) { return text(rtl::Trim(s)); }},
    {fnTrimLeft, [](const QString& s) { return text(rtl::TrimLeft(s)); }},
    {fnTrimRight, [](const QString& s) { return text(rtl::TrimRight(s)); }},
    {fnUpper, [](const QString& s) { return text(rtl::AnsiUpperCase(s)); }},
    {fnLower, [](const QString& s) { return text(rtl::AnsiLowerCase(s)); }},
    {fnCapitalize, [](const QString& s) { return text(CapitalizeWords(s)); }},
    {fnPretty,
     [](const QString& s) {
         // The whole text is lowered before its first character is raised, so "hELLO wORLD"
         // becomes "Hello world"; later words are not capitalised.
         const QString t = rtl::AnsiLowerCase(s);
         return text(t.isEmpty() ? t : rtl::AnsiUpperCase(t.left(1)) + t.mid(1));
     }},
    {fnRemoveDigits, [](const QString& s) { return text(keptDigits(s, false)); }},
    {fnDigitsOnly, [](const QString& s) { return text(keptDigits(s, true)); }},
    {fnFileExists,
     [](const QString& s) {
         // QFileInfo::exists is true for folders too, so they are excluded to keep this answer
         // apart from dir_exists.
         const QFileInfo info(s);
         return boolean(info.exists() && !info.isDir());
     }},
    {fnDirExists, [](const QString& s) { return boolean(IsFolder(s)); }},
    {fnFileCreated, [](const QString& s) { return dateTime(GetFileCreationTime(s)); }},
    {fnFileLastModified, [](const QString& s) { return dateTime(GetFileWriteTime(s)); }},
    {fnFileLastAccessed, [](const QString& s) { return dateTime(GetFileAccessTime(s)); }},
    {fnFileSize, [](const QString& s) { return numeric(static_cast<double>(static_cast<quint32>(GetFileSizeOf(s)))); }},
    {fnFileVersion, [](const QString& s) { return text(GetFileVersionString(s)); }},
    {fnExtractFileName, [](const QString& s) { return text(s.mid(lastDelimiter(s, pathDelimiters()) + 1)); }},
    {fnExtractFileExt, [](const QString& s) { return text(extractFileExt(s)); }},
    {fnExtractFileDir, [](const QString& s) { return text(extractFileDir(s)); }},
    {fnExtractFilePath, [](const QString& s) { return text(s.left(lastDelimiter(s, pathDelimiters()) + 1)); }},
    {fnExtractFileText, [](const QString& s) { return text(ReadTextFile(s)); }},
};

// Linear search that serves both tables, the length being deduced from the array. A null result is
// no fault: it tells compute to try the next group.
template <typename Row, std::size_t N>
const Row* rowOf(const Row (&Table)[N], int index)
{
    for (const Row& row : Table)
        if (row.Fn == index)
            return &row;
    return nullptr;
}

// ---- Functions of two numbers or dates ------------------------------------------------

std::optional<TFunctionValue> numbersAndDates(int index, const QVector<Arg>& a)
{
    // An empty optional means "not one of these" and lets compute go on. max and min name no type,
    // so they accept any argument whose text reads as a number, dates included, and give back a
    // plain number.
    switch (index) {
    case fnMax: {
        const double x = numberOf(a[0]), y = numberOf(a[1]);
        return numeric(x > y ? x : y);
    }
    case fnMin: {
        const double x = numberOf(a[0]), y = numberOf(a[1]);
        return numeric(x < y ? x : y);
    }
    case fnPower: return numeric(std::pow(numberOf(a[0]), numberOf(a[1])));
    // Both arguments are day numbers once read, so the second is a count of days that may have a
    // fraction: 1 adds a day, 0.5 adds twelve hours.
    case fnAddDateTime: return dateTime(dateOf(a[0]) + dateOf(a[1]));
    case fnCompareDateTime: {
        const double x = dateOf(a[0]), y = dateOf(a[1]);
        return numeric(x > y ? 1 : (x < y ? -1 : 0));
    }
    case fnDateTimeDiff: return numeric(dateOf(a[0]) - dateOf(a[1]));
    case fnFormatDateTime:
        // A plain number is refused even though it could be read as a day number; the first
        // argument has to come typed as a date, time or date_time.
        if (!isDateType(a[0].type))
            throw TypeMismatch();
        require(a[1], fptString);
        return text(rtl::FormatDateTime(a[1].text, numberOf(a[0])));
    case fnFormatFloat:
        require(a[0], fptNumeric);
        require(a[1], fptString);
        return text(rtl::FormatFloat(a[1].text, numberOf(a[0])));
    default: return std::nullopt;
    }
}

// ---- Functions of several arguments, strings first -------------------------------------

TFunctionValue toNumber(const Arg& a)
{
    if (a.type == fptString)
        return numeric(numberOf(a));
    if (a.type == fptBoolean)
        return numeric(a.text.compare(u"true", Qt::CaseInsensitive) == 0 ? 1 : 0);
    // Numbers and values of unknown type may carry either "." or ",". The first of each is changed
    // to the separator that StrToFloat expects; during a calculator run that is ".", so a host
    // value 1,5 is read as 1.5.
    QString t = a.text;
    const QChar separator = rtl::FormatSettings().DecimalSeparator;
    if (const qsizetype dot = t.indexOf(u'.'); dot >= 0)
        t[dot] = separator;
    if (const qsizetype comma = t.indexOf(u','); comma >= 0)
        t[comma] = separator;
    return numeric(rtl::StrToFloat(t));
}

// Dates are written with the platform's date and time texts. Other types keep their calculator
// text, so a number still has "." here.
TFunctionValue toText(const Arg& a)
{
    switch (a.type) {
    case fptDate: return text(rtl::DateToStr(numberOf(a)));
    case fptTime: return text(rtl::TimeToStr(numberOf(a)));
    case fptDateTime: return text(rtl::DateTimeToStr(numberOf(a)));
    default: return text(a.text);
    }
}

// number_to_words, ordinal_number, quantitative_numeral: a number, the language, then
// the case and gender letters.
TFunctionValue numeral(int index, const QVector<Arg>& a)
{
    require(a[0], fptNumeric);
    for (qsizetype i = 1; i < a.size(); ++i)
        require(a[i], fptString);
    // An empty number gives an empty text. This must come before the conversions below, which
    // would otherwise have to read a number from nothing.
    if (a[0].text.isEmpty())
        return text(QString());
    // Only "uk-UA", in any letter case, selects Ukrainian; every other language text gives
    // English.
    const bool ukrainian = a[1].text.toLower() == u"uk-ua";
    if (index == fnNumberToWords)
        return text(ukrainian ? NumberToWordsUkr(numberOf(a[0]), a[2].text) : NumberToWordsEng(numberOf(a[0]), a[2].text));
    // Ordinals and quantitative numerals are built from a whole number, unlike number_to_words
    // above, which is given the value as a double. The English forms take no case or gender
    // letter.
    const int n = integerOf(a[0]);
    if (index == fnOrdinalNumber)
        return text(ukrainian ? OrdinalNumberUkr(n, letterOf(a[2]), letterOf(a[3])) : OrdinalNumberEng(n));
    return text(ukrainian ? QuantitativeNumeralUkr(n, letterOf(a[2]), letterOf(a[3])) : QuantitativeNumeralEng(n));
}

// Their numeric arguments are checked where used.
std::optional<TFunctionValue> severalArguments(int index, const QVector<Arg>& a)
{
    // Works like numbersAndDates: an unknown index gives an empty optional. The subscripts rely on
    // BuiltInFunctionParamCount, which decides how many arguments arrive.
    switch (index) {
    case fnPos:
    case fnSubstrCount:
    case fnConcat:
        require(a[0], fptString);
        require(a[1], fptString);
        if (index == fnPos)
            return numeric(rtl::Pos(a[0].text, a[1].text));
        if (index == fnSubstrCount)
            return numeric(CountSubstr(a[0].text, a[1].text));
        return text(a[0].text + a[1].text);
    case fnSubstr:
        require(a[0], fptString);
        require(a[1], fptNumeric);
        require(a[2], fptNumeric);
        return text(rtl::Copy(a[0].text, integerOf(a[1]), integerOf(a[2])));
    case fnLpad:
    case fnRpad:
        require(a[0], fptString);
        require(a[1], fptNumeric);
        require(a[2], fptString);
        return text(padded(a[0].text, integerOf(a[1]), a[2].text, index == fnLpad));
    case fnStringReplace:
        for (const Arg& x : a)
            require(x, fptString);
        return text(rtl::StringReplace(a[0].text, a[1].text, a[2].text, rtl::ReplaceFlag::ReplaceAll));
    // Only the low 16 bits are used: 65 gives "A", and so does 65601, which is 65536 + 65. The
    // result is one UTF-16 unit.
    case fnChar: require(a[0], fptNumeric); return text(QString(QChar(static_cast<char16_t>(integerOf(a[0]) & 0xFFFF))));
    case fnRgb:
        for (const Arg& x : a)
            require(x, fptNumeric);
        // Each colour part is reduced to its low byte and not clamped, so 300 becomes 44.
        return text(ColorToHtml(rtl::RGB(integerOf(a[0]) & 0xFF, integerOf(a[1]) & 0xFF, integerOf(a[2]) & 0xFF)));
    case fnToString: return toText(a[0]);
    case fnToNumber: return toNumber(a[0]);
    case fnNumberToWords:
    case fnOrdinalNumber:
    case fnQuantitativeNumeral: return numeral(index, a);
    case fnIif: {
        require(a[0], fptBoolean);
        // Both branches have been evaluated before the call, so a fault in the one not chosen
        // still fails the expression. The chosen value keeps its own type, and the two branches
        // may differ in type.
        const Arg& chosen = a[0].text.compare(u"true", Qt::CaseInsensitive) == 0 ? a[1] : a[2];
        return TFunctionValue{chosen.text, chosen.type};
    }
    default: return std::nullopt;
    }
}

// The order of the steps matters: the string check near the end would reject the functions of the
// two switches, so it may run only after they have declined the index.
TFunctionValue compute(int index, const QVector<Arg>& a)
{
    if (const NumberFunction* f = rowOf(NumberFunctions, index)) {
        require(a[0], fptNumeric);
        return numeric(f->Apply(numberOf(a[0])));
    }
    if (std::optional<TFunctionValue> value = numbersAndDates(index, a))
        return *value;
    if (std::optional<TFunctionValue> value = severalArguments(index, a))
        return *value;
    require(a[0], fptString);
    if (const StringFunction* f = rowOf(StringFunctions, index))
        return f->Apply(a[0].text);
    return text(QString());
}

// parse: the argument is evaluated by the same calculator; what it raises passes on.
TFunctionValue parseArgument(TXrCalculator& calc, const TFunctionParam& param, bool& cancel, QString& errMsg)
{
    const QString& raw = param.ParamValue;
    // A quoted argument is itself the expression: parse('1+2') evaluates 1+2 and returns the text
    // 3. Without quotes, the text the argument already came to is evaluated once more.
    const bool quoted = raw.size() >= 2 && raw.front() == u'\'' && raw.back() == u'\'';
    const QString expression = quoted ? UnquoteString(raw) : raw;
    const bool partial = calc.CalcType() == ctXrReport
                             ? expression.contains(QStringLiteral("<<<"))
                             : expression.contains(calc.GlobalFunctionName().toLower());
    // Parse clears the flag it is given, so it gets its own copy; joining the two afterwards keeps
    // a cancel that was already set.
    bool innerCancel = cancel;
    char16_t kind = 0;
    const QString result = calc.Parse(expression, partial, innerCancel, kind);
    cancel = cancel || innerCancel;
    // Parse puts its faults into the returned text, so they are recognised by their tag and moved
    // to errMsg, which makes the outer expression fail as well.
    if (result.contains(QStringLiteral("CalcErr-")))
        errMsg = result;
    return text(result);
}

} // namespace

// Function-local, so that probes and other static initialisers may ask for them.
const QString& BuiltInFunctionNames()
{
    // Each name, the last one too, ends with a comma: IsInCommaList matches only entries that a
    // comma ends, and other lists are joined to this one without adding a separator.
    static const QString names = QStringLiteral(
        "max,min,ceil,power,int,abs,frac,sqrt,round,exp,ln,cos,sin,tan,atan,format_date_time,"
        "format_float,compare_date_time,add_date_time,date_time_diff,pos,substr_count,concat,unquote,"
        "file_created,file_last_modified,file_last_accessed,file_size,file_exists,dir_exists,"
        "file_version,extract_file_name,extract_file_ext,extract_file_dir,extract_file_path,"
        "extract_file_text,length,trim,trim_left,trim_right,remove_digits,digits_only,char,substr,"
        "string_replace,lpad,rpad,to_string,to_number,upper,lower,capitalize,pretty,rgb,parse,"
        "number_to_words,ordinal_number,quantitative_numeral,iif,");
    return names;
}

const QString& BuiltInValueFunctionNames()
{
    static const QString names = QStringLiteral("date,time,date_time,emptystr,dbnull,");
    return names;
}

const QStringList& BuiltInFunctionNameList()
{
    // The two lists join into one numbering, so the value functions continue where the main list
    // stops. Skipping empty parts drops the piece after the final comma.
    static const QStringList names =
        (BuiltInFunctionNames() + BuiltInValueFunctionNames()).split(u',', Qt::SkipEmptyParts);
    return names;
}

int FindBuiltInFunction(const QString& name, bool caseSensitive)
{
    // The keys are the lower-case names of the lists. A case-sensitive search therefore finds
    // "max" but not "MAX", while the other search lowers the name first.
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        const QStringList& names = BuiltInFunctionNameList();
        for (int i = 0; i < names.size(); ++i)
            h.insert(names[i], i);
        return h;
    }();
    return index.value(caseSensitive ? name : name.toLower(), -1);
}

int BuiltInFunctionParamCount(int index)
{
    // callFunction takes this many values off the stack, so each count must cover the arguments
    // the implementation reads; with too small a count, it would index past the end. The default
    // covers the functions of one argument.
    switch (index) {
    case fnOrdinalNumber:
    case fnQuantitativeNumeral: return 4;
    case fnRgb:
    case fnNumberToWords:
    case fnSubstr:
    case fnIif:
    case fnStringReplace:
    case fnLpad:
    case fnRpad: return 3;
    case fnMax:
    case fnMin:
    case fnPos:
    case fnPower:
    case fnAddDateTime:
    case fnCompareDateTime:
    case fnDateTimeDiff:
    case fnFormatDateTime:
    case fnFormatFloat:
    case fnSubstrCount:
    case fnConcat: return 2;
    case fnDate:
    case fnTime:
    case fnDateTime:
    case fnEmptyStr:
    case fnDbNull: return 0;
    default: return 1;
    }
}

// Describes the parameters to callers that ask for them; the computation does not check against
// it. The to_string entry says numeric, for example, yet toText accepts every type. Defaults are
// expression texts without quotes, and "date" stands for a call of that function, not for a fixed
// day.
TFunctionParamDefs BuiltInFunctionParamDefs(int index)
{
    auto defs = [](std::initializer_list<std::pair<TFunctionParamType, const char*>> list) {
        TFunctionParamDefs result;
        for (const auto& [type, value] : list)
            result.append(TFunctionParamDef{QString(), type, QString::fromLatin1(value)});
        return result;
    };
    switch (index) {
    case fnParse: return defs({{fptAnyType, ""}});
    case fnInt: case fnAbs: case fnCeil: case fnFrac: case fnSqrt: case fnRound:
    case fnExp: case fnLn: case fnCos: case fnSin: case fnTan: case fnAtan:
    case fnToString: case fnChar: return defs({{fptNumeric, "0"}});
    case fnMax: case fnMin: case fnPower: return defs({{fptNumeric, "0"}, {fptNumeric, "0"}});
    case fnRgb: return defs({{fptNumeric, "0"}, {fptNumeric, "0"}, {fptNumeric, "0"}});
    case fnNumberToWords: return defs({{fptNumeric, "0"}, {fptString, "en-US"}, {fptString, ""}});
    case fnOrdinalNumber: return defs({{fptNumeric, "0"}, {fptString, "en-US"}, {fptString, "A"}, {fptString, "M"}});
    case fnQuantitativeNumeral: return defs({{fptNumeric, "0"}, {fptString, "uk-UA"}, {fptString, "A"}, {fptString, "M"}});
    case fnFormatDateTime: return defs({{fptDate, "date"}, {fptString, "mm/dd/yyyy"}});
    case fnFormatFloat: return defs({{fptNumeric, "0"}, {fptString, "0.00"}});
    case fnCompareDateTime: case fnDateTimeDiff: return defs({{fptDate, "date"}, {fptDate, "date"}});
    case fnAddDateTime: return defs({{fptDate, "date"}, {fptNumeric, "1"}});
    case fnToNumber: return defs({{fptString, "0"}});
    case fnPos: case fnSubstrCount: case fnConcat: return defs({{fptString, ""}, {fptString, ""}});
    case fnSubstr: return defs({{fptString, ""}, {fptNumeric, "1"}, {fptNumeric, "1"}});
    case fnStringReplace: return defs({{fptString, ""}, {fptString, ""}, {fptString, ""}});
    case fnIif: return defs({{fptBoolean, "False"}, {fptNumeric, "1"}, {fptNumeric, "0"}});
    case fnLpad: case fnRpad: return defs({{fptString, ""}, {fptNumeric, "10"}, {fptString, " "}});
    default: break;
    }
    // For the functions not listed above only the number of parameters is given, as default-made
    // entries; it is zero for those that stand for values.
    TFunctionParamDefs result(BuiltInFunctionParamCount(index));
    return result;
}

void CalculateBuiltInFunction(TXrCalculator& calculator, int index, const TFunctionParams& params,
                              TFunctionValue& value, bool& cancel, QString& errMsg)
{
    const QString name = BuiltInFunctionNameList().value(index);
    switch (index) {
    case fnDate: value = {CalcFloatToStr(rtl::Date()), fptDate}; return;
    case fnTime: value = {CalcFloatToStr(rtl::Time()), fptTime}; return;
    case fnDateTime: value = {CalcFloatToStr(rtl::Now()), fptDateTime}; return;
    case fnEmptyStr: value = text(QString()); return;
    case fnDbNull: value = {QString(), fptDbNull}; return;
    // parse receives the raw parameter, because it must still see whether the argument was quoted.
    case fnParse: value = parseArgument(calculator, params[0], cancel, errMsg); return;
    default: break;
    }
    QVector<Arg> args;
    args.reserve(params.size());
    for (const TFunctionParam& p : params)
        args.append({p.ParamType, p.ParamType == fptString ? UnquoteString(p.ParamValue) : p.ParamValue});
    if (index == fnUnquote) {
        if (args[0].type != fptString)
            errMsg = QStringLiteral("CalcErr-00001: Type mismatch in '%1' function.").arg(name);
        else
            value = text(args[0].text);
        return;
    }
    try {
        value = compute(index, args);
    } catch (const TypeMismatch&) {
        errMsg = QStringLiteral("CalcErr-00001: Type mismatch in '%1' function.").arg(name);
    } catch (const rtl::Exception& e) {
        errMsg = e.Message();
    } catch (const std::exception& e) {
        errMsg = QString::fromUtf8(e.what());
    }
    // On a fault the value is reset, so nothing half-computed stays beside the message. Callers
    // have to test errMsg, since an empty value alone does not show a failure.
    if (!errMsg.isEmpty())
        value = TFunctionValue();
}

// Writes the same "." form that CalcTryStrToFloat and CalcStrToFloat read, so a value can pass
// from function to function as text under any regional setting.
QString CalcFloatToStr(double value)
{
    return rtl::FloatToStr(value, dotSettings());
}

bool CalcTryStrToFloat(const QString& text, double& value)
{
    return rtl::TryStrToFloat(text, value, dotSettings());
}

double CalcStrToFloat(const QString& text)
{
    return rtl::StrToFloat(text, dotSettings());
}
