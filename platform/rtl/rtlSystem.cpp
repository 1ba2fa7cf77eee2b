#include "platform/rtl/rtlSystem.h"

#include "platform/rtl/rtlExceptions.h"

#include <QDir>
#include <QFileInfo>
#include <ctime>
#include <sys/prctl.h>

namespace rtl {

namespace {

QString withTrailingSlash(const QString& path)
{
    return path.endsWith(u'/') ? path : path + u'/';
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

} // namespace

TGUID CreateGUID()
{
    return TGUID{QUuid::createUuid()};
}

QString GUIDToString(const TGUID& guid)
{
    return guid.uuid.toString(QUuid::WithBraces).toUpper();
}

TGUID StringToGUID(const QString& text)
{
    // Only the full form the platform writes: braces, dashes at fixed places, hex digits.
    bool valid = text.size() == 38 && text.front() == u'{' && text.back() == u'}';
    for (qsizetype i = 1; valid && i < 37; ++i)
        valid = (i == 9 || i == 14 || i == 19 || i == 24) ? text[i] == u'-' : isHexDigit(text[i]);
    if (!valid)
        RaiseConvertError("'%s' is not a valid GUID value", text);
    return TGUID{QUuid::fromString(text)};
}

quint64 GetTickCount64()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return quint64(now.tv_sec) * 1000 + quint64(now.tv_nsec) / 1000000;
}

quint32 GetTickCount()
{
    return static_cast<quint32>(GetTickCount64());
}

QString GetEnvironmentVariable(const QString& name)
{
    return qEnvironmentVariable(name.toLocal8Bit().constData());
}

bool SetEnvironmentVariable(const QString& name, const QString& value)
{
    if (name.isEmpty() || name.contains(u'=') || name.contains(QChar(0)))
        return false;
    return qputenv(name.toLocal8Bit().constData(), value.toLocal8Bit());
}

QString ProgramFileName()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString ProgramFolder()
{
    return withTrailingSlash(QFileInfo(ProgramFileName()).absolutePath());
}

QString TempFolder()
{
    for (const char* variable : {"TMP", "TEMP", "TMPDIR"}) {
        const QString path = qEnvironmentVariable(variable);
        if (!path.isEmpty() && QFileInfo(path).isDir())
            return withTrailingSlash(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    }
    if (QFileInfo(QStringLiteral("/tmp")).isDir())
        return QStringLiteral("/tmp/");
    return ProgramFolder();
}

void SetProcessDumpable(bool Value)
{
    ::prctl(PR_SET_DUMPABLE, Value ? 1 : 0, 0, 0, 0);
}

bool ProcessDumpable()
{
    return ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 1;
}

} // namespace rtl
