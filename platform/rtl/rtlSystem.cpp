#include "platform/rtl/rtlSystem.h"

#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFileNames.h"

#include <QDir>
#include <QFileInfo>
#include <array>
#include <cstring>
#include <ctime>
#include <optional>
#include <sys/prctl.h>
#include <sys/stat.h>

namespace rtl {

namespace {

QString withTrailingSlash(const QString& path)
{
    return path.endsWith(u'/') ? path : path + u'/';
}

// The variables that name the user's folders, as the program's start kept them.
constexpr std::array<const char*, 6> FolderVariables{"XDG_STATE_HOME", "HOME", "XDG_RUNTIME_DIR", "TMP", "TEMP", "TMPDIR"};
std::optional<std::array<QByteArray, FolderVariables.size()>>& keptFolderVariables()
{
    static std::optional<std::array<QByteArray, FolderVariables.size()>> Kept;
    return Kept;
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

void KeepFolderEnvironment()
{
    std::array<QByteArray, FolderVariables.size()> values;
    for (std::size_t i = 0; i < FolderVariables.size(); ++i)
        values[i] = qgetenv(FolderVariables[i]);
    keptFolderVariables() = values;
}

QByteArray FolderVariable(const char* Name)
{
    const auto& kept = keptFolderVariables();
    for (std::size_t i = 0; kept && i < FolderVariables.size(); ++i)
        if (std::strcmp(FolderVariables[i], Name) == 0)
            return (*kept)[i];
    return qgetenv(Name);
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

const char* TempFolderVariable()
{
    // A variable that names no folder (one that is gone, a file) is passed over for the
    // next, for every use alike. This look only chooses the name: what is made there is
    // made through the folder walked and held by the rule for links (TemporaryFiles), so
    // a swap after it gains nothing.
    for (const char* variable : {"TMP", "TEMP", "TMPDIR"}) {
        const QByteArray path = FolderVariable(variable);
        struct stat info {};
        if (!path.isEmpty() && ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode))
            return variable;
    }
    return nullptr;
}

QString TempFolder()
{
    // The name is kept as looked at, its ".." included.
    if (const char* variable = TempFolderVariable())
        return withTrailingSlash(AbsoluteFileName(DecodeFileName(FolderVariable(variable))));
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
