/*
 * Keeps a process-wide map from probe names to functions and converts text both ways around a
 * call. Registrars fill the map, and find and names read it. A probe pulls typed values out of
 * Args, whose accessors throw EArgumentException on missing or malformed text, while escape and
 * formatNumber turn results into printable text.
 */
#include "tools/xrprobe/Probe.h"

#include "platform/rtl/rtlExceptions.h"

#include <QMap>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace probe {

namespace {

// The map is built on first use, so registrars that are static objects in other source files can
// run in whatever order initialization takes.
QMap<QString, Fn>& registry()
{
    static QMap<QString, Fn> map;
    return map;
}

[[noreturn]] void badArgument(int i, const QString& text, const char* what)
{
    // Indexes count from 0 but messages from 1, so a bad args.number(0) is reported as argument 1.
    throw rtl::EArgumentException(QStringLiteral("argument %1 ('%2') is not %3")
                                      .arg(i + 1)
                                      .arg(text, QString::fromLatin1(what)));
}

} // namespace

QString Args::text(int i) const
{
    if (!has(i))
        throw rtl::EArgumentException(QStringLiteral("argument %1 is missing").arg(i + 1));
    return items_[i];
}

double Args::number(int i) const
{
    const QString t = text(i).trimmed();
    bool ok = false;
    double v = t.toDouble(&ok);  // QString::toDouble always uses the C locale
    // Overflow also clears ok, so 1e999 is rejected rather than read as infinity; infinity has to
    // be spelled out, in either case.
    if (!ok) {
        const QString l = t.toLower();
        if (l == u"nan") return std::nan("");
        if (l == u"inf" || l == u"+inf") return INFINITY;
        if (l == u"-inf") return -INFINITY;
        badArgument(i, t, "a number");
    }
    return v;
}

qint64 Args::integer(int i) const
{
    const QString t = text(i).trimmed();
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (!ok)
        badArgument(i, t, "an integer");
    return v;
}

bool Args::boolean(int i) const
{
    const QString t = text(i).trimmed().toLower();
    if (t == u"true" || t == u"1")
        return true;
    if (t == u"false" || t == u"0")
        return false;
    badArgument(i, t, "True or False");
}

QByteArray Args::bytes(int i) const
{
    const QString t = text(i).trimmed();
    // QByteArray::fromHex skips characters that are not hex digits, so without this check a typo
    // would silently shorten the data.
    for (QChar c : t)
        if (!std::isxdigit(static_cast<unsigned char>(c.toLatin1())) || c.unicode() > 127)
            badArgument(i, t, "hex digits");
    // An odd count such as "abc" would otherwise decode as 0a bc. Empty text passes and gives an
    // empty array.
    if (t.size() % 2 != 0)
        badArgument(i, t, "an even number of hex digits");
    return QByteArray::fromHex(t.toLatin1());
}

// Two probes under one name would leave one of them silently unreachable, so the
// program refuses to start.
Registrar::Registrar(const char* name, Fn fn)
{
    const QString key = QString::fromLatin1(name);
    if (registry().contains(key)) {
        std::fprintf(stderr, "xrprobe: probe %s is registered twice\n", name);
        std::abort();
    }
    registry().insert(key, std::move(fn));
}

// The pointer refers to the function inside the map, so it is not the caller's to delete.
const Fn* find(const QString& name)
{
    auto it = registry().constFind(name);
    return it == registry().constEnd() ? nullptr : &it.value();
}

QStringList names()
{
    // QMap keeps its keys sorted, so the order does not depend on registration.
    return registry().keys();
}

QString escape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        default: out += c;
        }
    }
    return out;
}

// Each pair is consumed left to right, so an escaped backslash followed by n yields a backslash
// and an n, not a newline. Unknown pairs and a trailing backslash stay as written.
QString unescape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\' && i + 1 < text.size()) {
            const QChar n = text[i + 1];
            if (n == u'\\') { out += u'\\'; ++i; continue; }
            if (n == u't') { out += u'\t'; ++i; continue; }
            if (n == u'n') { out += u'\n'; ++i; continue; }
            if (n == u'r') { out += u'\r'; ++i; continue; }
            if (n == u'0') { out += QChar(0); ++i; continue; }
        }
        out += c;
    }
    return out;
}

QString formatNumber(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    char buf[64];
    // Seventeen significant digits let a double be read back exactly; 0.1 prints as
    // 0.10000000000000001.
    std::snprintf(buf, sizeof buf, "%.17g", value);  // the program never calls setlocale
    return QString::fromLatin1(buf);
}

} // namespace probe
