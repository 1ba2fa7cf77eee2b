/*
 * Computes the text of three kinds of label each time it is asked for: a dataset field, the
 * content of a text file and the value of an expression. GetValue is the entry point of each
 * class. The field and file labels do their work there, while the expression label hands its
 * evaluated string to FormatValue, which packs the label's settings for the free function
 * FormatExpressionValue. Data comes through FOwnReport; without a report the labels work from
 * their own FText alone.
 */
#include "xrreport/model/xrFieldTexts.h"

#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlFloat.h"
#include "platform/rtl/rtlMath.h"
#include "platform/rtl/rtlStrUtils.h"
#include "xrcommon/myutils.h"
#include "xrcommon/xrObjectTextParser.h"
#include "xrreport/model/xrCustomReport.h"
#include "xrreport/model/xrReportUtils.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace {

// Wider than isFloatType: each type here takes a number mask, but only the float types get two
// decimals when there is no mask. A ftBCD or ftInteger field without a mask therefore keeps its
// text as it is.
bool isNumberType(rtl::TFieldType type)
{
    using namespace rtl;
    switch (type) {
    case ftSmallint: case ftInteger: case ftWord: case ftFloat: case ftCurrency: case ftBCD: case ftLargeint:
    case ftFMTBcd: case ftLongWord: case ftShortint: case ftExtended: case ftSingle:
        return true;
    default:
        return false;
    }
}

bool isFloatType(rtl::TFieldType type)
{
    return type == rtl::ftFloat || type == rtl::ftCurrency || type == rtl::ftExtended || type == rtl::ftSingle;
}

bool isDateType(rtl::TFieldType type)
{
    using namespace rtl;
    return type == ftDate || type == ftTime || type == ftDateTime || type == ftTimeStamp || type == ftOraTimeStamp;
}

// Whether the text is the number 0 written with "." as the decimal separator, as a
// field's text of any locale is judged for HideZeros.
bool readsAsZero(const QString& text)
{
    // The forms "5.", ".5" and "1e3" match, and so do leading blanks and a sign. "0,00" does not
    // match, so it is never taken for zero.
    static const QRegularExpression number(
        QStringLiteral("^ *[+-]?(?<mantissa>[0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return false;
    // Only the mantissa decides, as no exponent can change a zero: "-0.00" and "0e5" are zero,
    // "0.001" is not.
    for (const QChar c : match.capturedView(u"mantissa"))
        if (c.isDigit() && c != u'0')
            return false;
    return true;
}

// Whether the fraction of a float field's value shows in its 15-digit text, that is
// whether that text is longer than one digit. Only a fraction that rounds up to 1
// there (at least 0.999) needs the text written to tell. An infinity or NaN has none.
bool showsFraction(double x)
{
    if (!std::isfinite(x))
        return false;
    // The absolute value drops the minus sign, which would otherwise make the text longer. 3.25
    // leaves 0.25 and shows a fraction, 7 leaves 0 and does not, and 0.9999999999999999 is written
    // "1", a single digit, so it does not either.
    const double fraction = std::abs(rtl::Frac(x));
    if (fraction == 0)
        return false;
    return fraction < 0.999 || rtl::FloatToStr(fraction).size() > 1;
}

// A number field's text as the dataset gives it: FloatToStr's forms, those of the
// infinities and of NaN included, which StrToFloat does not read.
double fieldNumber(const QString& value)
{
    // The comparison is made on texts because NaN never equals itself as a number.
    for (const double special : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                 std::numeric_limits<double>::quiet_NaN()})
        if (value == rtl::FloatToStr(special))
            return special;
    return rtl::StrToFloat(value);
}

bool isUkrainianMask(const QString& mask)
{
    return mask.toLower().startsWith(QLatin1String("{uk-ua}"));
}

QString formatDate(const QString& mask, rtl::TDateTime value)
{
    // The mask is handed on whole, its prefix included. The prefix test ignores case because a
    // field's mask arrives as typed, an expression's in lower case.
    return isUkrainianMask(mask) ? FormatDateTimeUkr(mask, value) : rtl::FormatDateTime(mask, value);
}

// A path written in a template may use "\" as its separator.
QString templatePath(const QString& path)
{
    // TXRFileText::GetValue cuts the template's folder at the last "/", so both separators have to
    // be unified before that.
    QString p = path;
    p.replace(u'\\', u'/');
    return p;
}

} // namespace

const rtl::TClassInfo& TXRDBText::StaticClassInfo()
{
    static const rtl::TClassInfo info = [] {
        rtl::TClassInfo i(QStringLiteral("TXRDBText"), &TXRLabel::StaticClassInfo(), rtl::ComponentFactory<TXRDBText>());
        rtl::TPropertyDeclarer<TXRDBText>(i).String(QStringLiteral("Mask"), &TXRDBText::Mask, &TXRDBText::SetMask);
        return i;
    }();
    return info;
}

void TXRDBText::SetToDefaults()
{
    TXRLabel::SetToDefaults();
    FMask.clear();
}

void TXRDBText::Assign(const rtl::TPersistent* Source)
{
    TXRLabel::Assign(Source);
    // A source of another class still passes through the label's Assign, but leaves FMask as it
    // was.
    if (const auto* source = dynamic_cast<const TXRDBText*>(Source))
        FMask = source->FMask;
}

rtl::TFieldType TXRDBText::DataType() const
{
    // FText holds the name of the field, not a text to show. Without a report the type is
    // ftUnknown, which is neither number nor date, so GetValue applies no mask.
    return FOwnReport ? FOwnReport->DatasetFieldDataType(FText) : rtl::ftUnknown;
}

rtl::TRect TXRDBText::GetForegroundRect()
{
    const rtl::TRect base = TXRLabel::GetForegroundRect();
    if (!FOwnReport || !FOwnReport->DrawBool || DataType() != rtl::ftBoolean)
        return base;
    // The check looks at the final text, so an empty Boolean field keeps the label's own
    // rectangle. So does a base of 20 x 10, because both sides must reach 13.
    const QString value = GetValue();
    const bool boolean = value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
                         value.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0;
    if (boolean && base.Width() >= 13 && base.Height() >= 13)
        return rtl::TRect(0, 0, 13, 13);
    return base;
}

QString TXRDBText::GetValue()
{
    QString value;
    try {
        // Without a report the raw FText is returned at once, with no trimming, zero hiding or
        // mask.
        if (!FOwnReport)
            return FText;
        value = FOwnReport->DatasetFieldStringVal(FText);
    } catch (const std::exception&) {
        // A field that cannot be read shows its name instead, and that name still goes through the
        // steps below.
        value = FText;
    }
    value = TrimmedForSizing(value);
    // Zeros are judged by the text before the type is looked up, so a string field holding "0.00"
    // is hidden as well.
    if (FHideZeros && readsAsZero(value))
        value.clear();
    // Leaving here keeps empty text away from the conversions below, so an empty field or a hidden
    // zero is not formatted by the mask.
    if (value.isEmpty())
        return value;
    const rtl::TFieldType type = DataType();
    if (!FMask.isEmpty()) {
        if (isNumberType(type))
            return rtl::FormatFloat(FMask, fieldNumber(value));
        if (isDateType(type))
            return formatDate(FMask, rtl::StrToDateTime(value));
        return value;
    }
    if (!isFloatType(type))
        return value;
    try {
        const double x = fieldNumber(value);
        // Two decimals, as Format's "%f" writes them.
        if (showsFraction(x))
            return rtl::FloatToStrF(x, rtl::TFloatFormat::ffFixed, 18, 2);
        return value;
    } catch (const std::exception&) {
        return QStringLiteral("???");
    }
}

void TXRDBText::SetMask(const QString& Value)
{
    // The change goes through SetModelField with the object and the property's name, whereas
    // SetToDefaults and Assign write FMask directly.
    SetModelField(FOwnReport, this, "Mask", FMask, Value);
}

const rtl::TClassInfo& TXRFileText::StaticClassInfo()
{
    static const rtl::TClassInfo info(QStringLiteral("TXRFileText"), &TXRLabel::StaticClassInfo(),
                                      rtl::ComponentFactory<TXRFileText>());
    return info;
}

QString TXRFileText::GetValue()
{
    QString path = FText.trimmed();
    // The "=" is only a marker and is cut off before evaluation. Without a report the text is
    // taken as a path, "=" included.
    if (path.startsWith(u'=') && FOwnReport)
        path = FOwnReport->ExpressionValue(path.mid(1), this);
    path = templatePath(path);
    // Only a regular file is read: a FIFO or a device would block the run or never end.
    const auto isFile = [](const QString& name) { return !name.isEmpty() && QFileInfo(name).isFile(); };
    // The path as given is tried first. The folder keeps its last "/", so a template
    // "/reports/main" gives "/reports/", to which the path is added.
    if (!isFile(path) && FOwnReport) {
        const QString templateName = templatePath(FOwnReport->TemplateFileName().trimmed());
        if (!templateName.isEmpty())
            path = AddTrailingBackslash(templateName.left(templateName.lastIndexOf(u'/') + 1)) + path;
    }
    // Checked again because the joined path may not exist either; an empty path joined to the
    // folder names the folder itself, which is refused here.
    if (!isFile(path))
        return QString();
    return ReadTextFile(path);
}

const rtl::TClassInfo& TXRExpression::StaticClassInfo()
{
    static const rtl::TClassInfo info = [] {
        using T = TXRExpression;
        rtl::TClassInfo i(QStringLiteral("TXRExpression"), &TXRLabel::StaticClassInfo(), rtl::ComponentFactory<T>());
        // The 0 given for CalcType agrees with the member's initial value and with SetToDefaults;
        // change the three together.
        rtl::TPropertyDeclarer<T>(i)
            .Ordinal(QStringLiteral("CalcType"), rtl::TPropKind::Int32, &T::CalcType, &T::SetCalcType, 0)
            .String(QStringLiteral("Mask"), &T::Mask, &T::SetMask);
        return i;
    }();
    return info;
}

void TXRExpression::SetToDefaults()
{
    TXRLabel::SetToDefaults();
    FMask.clear();
    FCalcType = 0;
}

void TXRExpression::Assign(const rtl::TPersistent* Source)
{
    TXRLabel::Assign(Source);
    if (const auto* source = dynamic_cast<const TXRExpression*>(Source)) {
        FMask = source->FMask;
        FCalcType = source->FCalcType;
    }
}

void TXRExpression::SetCalcType(qint32 Value)
{
    SetModelField(FOwnReport, this, "CalcType", FCalcType, Value);
}

void TXRExpression::SetMask(const QString& Value)
{
    SetModelField(FOwnReport, this, "Mask", FMask, Value);
}

rtl::TFieldType TXRExpression::DataType() const
{
    return GetExpressionDataType(FText, FOwnReport);
}

QString TXRExpression::GetValue()
{
    if (!FOwnReport)
        return FormatValue(FText);
    return FormatValue(FOwnReport->ExpressionValue(FText, this));
}

QString TXRExpression::FormatValue(const QString& Value)
{
    // The braces fill TExpressionFormat in its declared order, so reordering that struct's members
    // changes what is passed here. Nothing is evaluated at this point, which lets a finished value
    // be formatted without running the expression again.
    return FormatExpressionValue({FText, FMask, FHideZeros, DataType()}, Value);
}

QString FormatExpressionValue(const TExpressionFormat& Format, const QString& Value)
{
    QString result = Value;
    if (Value.isEmpty())
        return result;
    rtl::TFieldType kind = Format.DataType;
    double x = 0;
    // Except for dates, the value overrules the expected type: "12" from a string expression
    // becomes ftFloat, and "abc" from a float expression becomes ftUnknown and gets no mask.
    if (!isDateType(kind)) {
        if (rtl::TryStrToFloat(Value, x))
            kind = rtl::ftFloat;
        else if (kind == rtl::ftFloat)
            kind = rtl::ftUnknown;
        if (kind == rtl::ftFloat && x == 0 && Format.HideZeros)
            result.clear();
    }
    // Zero hiding has already happened, so it also works for a single-token expression, whose mask
    // is ignored.
    if (result.isEmpty() || Format.Mask.isEmpty() || CountObjectTextTokens(Format.Text) <= 1)
        return result;
    const QString mask = Format.Mask.toLower();
    // For a string value, one of these letters in the mask marks it as a date mask; "0.00" has
    // none. A string that reads as a number is already ftFloat and does not get this far as a
    // date.
    static const QRegularExpression dateLetters(QStringLiteral("[ydmhsn]"));
    if (kind == rtl::ftDate || kind == rtl::ftTime || kind == rtl::ftDateTime ||
        (kind == rtl::ftString && mask.contains(dateLetters))) {
        // A value that is not a date stays as it is.
        try {
            return formatDate(mask, rtl::StrToDateTime(Value));
        } catch (const std::exception&) {
            return result;
        }
    }
    // The kind is ftFloat here only if TryStrToFloat succeeded, so x holds the parsed value.
    if (kind == rtl::ftFloat)
        return rtl::FormatFloat(mask, x);
    return result;
}
