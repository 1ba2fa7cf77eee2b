// The run-time library's string routines and string list, for outside checks.

#include "tools/xrprobe/Probe.h"

#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlInterrupt.h"
#include "platform/rtl/rtlStrUtils.h"
#include "platform/rtl/rtlStringList.h"
#include "platform/rtl/rtlSystem.h"

#include <QRegularExpression>
#include <QVariant>
#include <limits>

namespace {

// Format's arguments: a prefix names the type: "i:" Integer (32 bits), "l:" Int64,
// "f:" Extended (C locale), "s:" string, "p:" pointer (hex digits). Without a prefix
// an argument is an Integer when it is a decimal integer in 32 bits, an Int64 when
// in 64 bits, else an Extended when it is a C-locale number, else a string.
QVariant formatArgument(const QString& text)
{
    const QString body = text.mid(2);
    bool ok = false;
    if (text.startsWith(u"i:")) {
        const int v = body.toInt(&ok);
        if (ok)
            return v;
    } else if (text.startsWith(u"l:")) {
        const qint64 v = body.toLongLong(&ok);
        if (ok)
            return v;
    } else if (text.startsWith(u"f:")) {
        const double v = body.toDouble(&ok);
        if (ok)
            return v;
    } else if (text.startsWith(u"s:")) {
        return body;
    } else if (text.startsWith(u"p:")) {
        const quint64 v = body.toULongLong(&ok, 16);
        if (ok)
            return QVariant::fromValue(reinterpret_cast<void*>(static_cast<quintptr>(v)));
    } else {
        const qint64 v = text.toLongLong(&ok);
        if (ok)
            return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()
                       ? QVariant(static_cast<int>(v))
                       : QVariant(v);
        const double d = text.toDouble(&ok);
        if (ok)
            return d;
        return text;
    }
    throw rtl::EArgumentException(QStringLiteral("'%1' does not match its type prefix").arg(text));
}

QChar singleChar(const probe::Args& args, int i)
{
    const QString t = args.text(i);
    if (t.size() != 1)
        throw rtl::EArgumentException(QStringLiteral("argument %1 ('%2') is not one character")
                                          .arg(i + 1)
                                          .arg(t));
    return t[0];
}

// Flags as words: "all" and "ignorecase", separated by blanks, "," or "|".
rtl::ReplaceFlag replaceFlags(const QString& words)
{
    rtl::ReplaceFlag flags = rtl::ReplaceFlag::None;
    static const QRegularExpression separators(QStringLiteral("[\\s,|]+"));
    for (const QString& w : words.split(separators, Qt::SkipEmptyParts)) {
        if (w.compare(u"all", Qt::CaseInsensitive) == 0)
            flags = flags | rtl::ReplaceFlag::ReplaceAll;
        else if (w.compare(u"ignorecase", Qt::CaseInsensitive) == 0)
            flags = flags | rtl::ReplaceFlag::IgnoreCase;
        else
            throw rtl::EArgumentException(QStringLiteral("unknown flag '%1'").arg(w));
    }
    return flags;
}

} // namespace

// Format: the pattern, then the arguments (typed as above).
XRPROBE(Format)
{
    QVector<QVariant> values;
    for (int i = 1; i < args.count(); ++i)
        values << formatArgument(args.text(i));
    return rtl::Format(args.text(0), values);
}

// CommaText: the text; prints the items.
XRPROBE(CommaText)
{
    rtl::TStringList list;
    list.SetCommaText(args.text(0));
    return list.ToQStringList();
}

// DelimitedText: the text, the delimiter, strict (True/False); prints the items.
XRPROBE(DelimitedText)
{
    rtl::TStringList list;
    list.SetDelimiter(singleChar(args, 1));
    list.SetStrictDelimiter(args.boolean(2));
    list.SetDelimitedText(args.text(0));
    return list.ToQStringList();
}

// Values: the list's items separated by "|", then the name.
XRPROBE(Values)
{
    rtl::TStringList list;
    for (const QString& item : args.text(0).split(u'|'))
        list.Add(item);
    return list.Values(args.text(1));
}

XRPROBE(Trim) { return rtl::Trim(args.text(0)); }
XRPROBE(UpperCase) { return rtl::UpperCase(args.text(0)); }
XRPROBE(LowerCase) { return rtl::LowerCase(args.text(0)); }
XRPROBE(AnsiUpperCase) { return rtl::AnsiUpperCase(args.text(0)); }
XRPROBE(AnsiLowerCase) { return rtl::AnsiLowerCase(args.text(0)); }
XRPROBE(CompareStr) { return qint64(rtl::CompareStr(args.text(0), args.text(1))); }
XRPROBE(CompareText) { return qint64(rtl::CompareText(args.text(0), args.text(1))); }
XRPROBE(SameText) { return rtl::SameText(args.text(0), args.text(1)); }
XRPROBE(AnsiCompareText)
{
    const int c = rtl::AnsiCompareText(args.text(0), args.text(1));
    return qint64(c < 0 ? -1 : c > 0 ? 1 : 0);
}

// Pos: the substring, the text, and optionally the 1-based offset.
XRPROBE(Pos)
{
    return qint64(rtl::Pos(args.text(0), args.text(1),
                           args.has(2) ? static_cast<int>(args.integer(2)) : 1));
}

XRPROBE(Copy)
{
    return rtl::Copy(args.text(0), static_cast<int>(args.integer(1)),
                     static_cast<int>(args.integer(2)));
}

// StringReplace: the text, the old and new patterns, and the flags as words.
XRPROBE(StringReplace)
{
    return rtl::StringReplace(args.text(0), args.text(1), args.text(2),
                              replaceFlags(args.textOr(3, QString())));
}

XRPROBE(IntToStr) { return rtl::IntToStr(args.integer(0)); }
XRPROBE(IntToHex) { return rtl::IntToHex(args.integer(0), static_cast<int>(args.integer(1))); }
XRPROBE(StrToInt) { return qint64(rtl::StrToInt(args.text(0))); }
XRPROBE(StrToInt64) { return rtl::StrToInt64(args.text(0)); }
XRPROBE(StrToIntDef)
{
    return qint64(rtl::StrToIntDef(args.text(0), static_cast<int>(args.integer(1))));
}
XRPROBE(QuotedStr) { return rtl::QuotedStr(args.text(0)); }
XRPROBE(AnsiDequotedStr) { return rtl::AnsiDequotedStr(args.text(0), singleChar(args, 1)); }
XRPROBE(StringOfChar) { return rtl::StringOfChar(singleChar(args, 0), static_cast<int>(args.integer(1))); }
XRPROBE(StrToBool) { return rtl::StrToBool(args.text(0)); }

// StringToGUID: prints the GUID read back in the platform's text form.
XRPROBE(StringToGUID) { return rtl::GUIDToString(rtl::StringToGUID(args.text(0))); }

// Text from outside as standard error shows it, control characters escaped.
XRPROBE(EscapeControlCharacters)
{
    return rtl::EscapeControlCharacters(args.text(0));
}

// A signal number: the message a run stopped by it ends with.
XRPROBE(InterruptMessage)
{
    return rtl::InterruptMessage(int(args.integer(0)));
}
