#include "platform/output/RuntimeFolder.h"

#include "platform/output/RecordsPlaces.h"
#include "platform/rtl/rtlFileNames.h"

#include <QByteArray>
#include <QFile>
#include <QtGlobal>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl {

namespace {

// The folder every run asks for.
constexpr mode_t PrivateMode = 0700;

// The start of the line in which Qt says that the user's own runtime folder, kept, has
// another mode than 0700; and the handler that had Qt's messages before.
QString& keptFolderLine()
{
    static QString Line;
    return Line;
}
QtMessageHandler& nextHandler()
{
    static QtMessageHandler Next = nullptr;
    return Next;
}

void passOverKeptFolderLine(QtMsgType Type, const QMessageLogContext& Context, const QString& Message)
{
    if (Type == QtWarningMsg && Message.startsWith(keptFolderLine()))
        return;
    if (nextHandler())
        nextHandler()(Type, Context, Message);
}

// The user's folder is right for the user's session (its display, its bus), whatever
// mode they gave it; Qt's word on its mode is no word of this program's.
void passOverQtsLineOn(const QByteArray& Folder)
{
    keptFolderLine() = QStringLiteral("QStandardPaths: wrong permissions on runtime directory ") +
                       QFile::decodeName(Folder) + QStringLiteral(", ");
    const QtMessageHandler previous = qInstallMessageHandler(passOverKeptFolderLine);
    if (previous != passOverKeptFolderLine)
        nextHandler() = previous;
}

} // namespace

QString UsePrivateRuntimeFolder()
{
    struct stat given {};
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && ::stat(runtime.constData(), &given) == 0 && S_ISDIR(given.st_mode) &&
        given.st_uid == ::geteuid()) {
        if ((given.st_mode & 07777) != PrivateMode)
            passOverQtsLineOn(runtime);
        return {};
    }
    // Levels made on the way get the private mode whatever the umask takes from it.
    const mode_t umask = ::umask(077);
    const TRecordsFolder folder = OpenOwnTemporaryFolder("runtime");
    ::umask(umask);
    struct stat info {};
    if (!folder.Fd || ::fstat(folder.Fd.Get(), &info) != 0 ||
        ((info.st_mode & 07777) != PrivateMode && ::fchmod(folder.Fd.Get(), PrivateMode) != 0))
        return {};
    qputenv("XDG_RUNTIME_DIR", folder.Path);
    return DecodeFileName(folder.Path);
}

} // namespace rtl
