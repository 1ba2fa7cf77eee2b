// Probes of the report unit's routines. Field types print as their ordinals; lists
// given in one argument separate their items with "|".

#include "tools/xrprobe/Probe.h"

#include "platform/rtl/rtlStringList.h"
#include "xrreport/model/xrReportUtils.h"

namespace {

rtl::TStringList listOf(const QString& text)
{
    rtl::TStringList list;
    if (!text.isEmpty())
        for (const QString& item : text.split(u'|'))
            list.Add(item);
    return list;
}

} // namespace

XRPROBE(SplitVersionNumber)
{
    qint32 major = 0, minor = 0, release = 0, build = 0;
    SplitVersionNumber(qint32(args.integer(0)), major, minor, release, build);
    return QStringList{QString::number(major), QString::number(minor), QString::number(release),
                       QString::number(build)};
}

XRPROBE(NormalizeColorText) { return NormalizeColorText(args.text(0)); }

// Expression, the report's variable names separated by "|".
XRPROBE(GetExpressionDataType)
{
    QString names;
    for (const QString& name : args.textOr(1, QString()).split(u'|', Qt::SkipEmptyParts))
        names += QStringLiteral("VARIABLES_") + name + u',';
    return qint64(GetExpressionDataType(args.text(0), names));
}

// Mode, base, text, the names in use separated by "|".
XRPROBE(GetUniqueObjectName)
{
    const QStringList names = args.textOr(3, QString()).split(u'|', Qt::SkipEmptyParts);
    const auto taken = [&](const QString& name) { return names.contains(name, Qt::CaseInsensitive); };
    return GetUniqueObjectName(taken, int(args.integer(0)), args.text(1), args.text(2));
}

XRPROBE(AddOrderByToSQL) { return AddOrderByToSQL(args.text(0), args.text(1)); }

// Format, date-time as a day number.
XRPROBE(FormatDateTimeUkr) { return FormatDateTimeUkr(args.text(0), args.number(1)); }

XRPROBE(CheckEngineVersionConstant)
{
    CheckEngineVersionConstant(args.text(0));
    return true;
}

XRPROBE(FontStyleToFontStyles) { return qint64(FontStyleToFontStyles(qint32(args.integer(0)))); }
XRPROBE(ColorIndexToColor) { return qint64(ColorIndexToColor(qint32(args.integer(0)))); }
XRPROBE(BandOrderPosition) { return qint64(BandOrderPosition(int(args.integer(0)))); }
XRPROBE(GetTextPropertyValue) { return GetTextPropertyValue(args.text(0), args.text(1)); }

// Name, the variable definition lines separated by "|".
XRPROBE(IsValidNewVariableName) { return IsValidNewVariableName(args.text(0), listOf(args.textOr(1, QString()))); }
