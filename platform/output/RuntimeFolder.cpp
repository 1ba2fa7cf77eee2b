#include "platform/output/RuntimeFolder.h"

#include "platform/output/OutputTarget.h"
#include "platform/output/PathWalk.h"
#include "platform/output/RecordsPlaces.h"
#include "platform/output/WorkingFolder.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFileNames.h"

#include <QByteArray>
#include <QFile>
#include <QtGlobal>
#include <memory>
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

// The fresh runtime folder of this run: made once, removed with the program.
QString freshRuntimeFolder()
{
    static constexpr char Prefix[] = "tly-runtime";
    static std::unique_ptr<TWorkingFolder> Folder;
    if (Folder)
        return Folder->Path();
    RemoveAbandonedProcessFolders(QStringLiteral("/tmp"), QString::fromLatin1(Prefix));
    try {
        Folder = std::make_unique<TWorkingFolder>(QStringLiteral("/tmp"), QString::fromLatin1(Prefix));
    } catch (const Exception&) {
        return {};
    }
    struct stat info {};
    if (::fstat(Folder->Fd(), &info) != 0 || ((info.st_mode & 07777) != PrivateMode && ::fchmod(Folder->Fd(), PrivateMode) != 0)) {
        Folder.reset();
        return {};
    }
    return Folder->Path();
}

} // namespace

QString UsePrivateRuntimeFolder()
{
    // The user's own folder, walked as the way to an output is: a link the user or root
    // made where nobody else could have put it is followed, and Qt, which looks at the
    // folder by its path and takes no link, is given the folder it leads to.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    struct stat given {};
    const TDescriptor own = runtime.startsWith('/') ? OpenNamedFolder(runtime) : TDescriptor();
    if (own && ::fstat(own.Get(), &given) == 0 && S_ISDIR(given.st_mode) && given.st_uid == ::geteuid()) {
        const QByteArray folder = ShownFolderPath(own.Get(), runtime);
        if (folder != runtime && folder.startsWith('/'))
            qputenv("XDG_RUNTIME_DIR", folder);
        if ((given.st_mode & 07777) != PrivateMode)
            passOverQtsLineOn(qgetenv("XDG_RUNTIME_DIR"));
        return {};
    }
    // Levels made on the way get the private mode whatever the umask takes from it.
    const mode_t umask = ::umask(077);
    const TRecordsFolder folder = OpenOwnTemporaryFolder("runtime");
    struct stat info {};
    if (folder.Fd && ::fstat(folder.Fd.Get(), &info) == 0 &&
        ((info.st_mode & 07777) == PrivateMode || ::fchmod(folder.Fd.Get(), PrivateMode) == 0)) {
        ::umask(umask);
        qputenv("XDG_RUNTIME_DIR", folder.Path);
        return DecodeFileName(folder.Path);
    }
    // No place serves (someone took every name of it): a folder of this run's own, of a
    // name nobody can foresee, in /tmp, which a co-user cannot rename there. Recorded
    // while it lives, it goes when the program ends; what a killed run left the next
    // run removes.
    const QString fresh = freshRuntimeFolder();
    ::umask(umask);
    if (!fresh.isEmpty())
        qputenv("XDG_RUNTIME_DIR", EncodeFileName(fresh));
    return fresh;
}

} // namespace rtl
