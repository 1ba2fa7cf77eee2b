#include "platform/output/RuntimeFolder.h"

#include "platform/output/OutputTarget.h"
#include "platform/output/PathWalk.h"
#include "platform/output/RecordsPlaces.h"
#include "platform/output/WorkingFolder.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFileNames.h"

#include <QByteArray>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl {

namespace {

// The folder every run asks for.
constexpr mode_t PrivateMode = 0700;

// The fresh runtime folder of this run: made once, removed with the program. It is
// made where no record of it may be kept (no place of the user's serves), so it is held
// locked while it lives, and the lock a killed run held on one proves it left.
QString freshRuntimeFolder()
{
    static constexpr char Prefix[] = "tly-runtime";
    static std::unique_ptr<TWorkingFolder> Folder;
    if (Folder)
        return Folder->Path();
    RemoveAbandonedProcessFolders(QStringLiteral("/tmp"), QString::fromLatin1(Prefix), TWorkingFolders::Locked);
    try {
        Folder = std::make_unique<TWorkingFolder>(QStringLiteral("/tmp"), QString::fromLatin1(Prefix),
                                                  TWorkingFolders::Locked);
    } catch (const Exception&) {
        return {};
    }
    return Folder->Path();
}

// The address of the session bus at the socket Path, as D-Bus writes one: every byte
// but a few plain ones escaped.
QByteArray busAddress(const QByteArray& path)
{
    QByteArray address = "unix:path=";
    for (const char c : path) {
        const bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' ||
                           c == '_' || c == '/' || c == '.' || c == '\\' || c == '*';
        address += plain ? QByteArray(1, c) : '%' + QByteArray(1, c).toHex();
    }
    return address;
}

// What the user's session keeps in its runtime folder Folder (held as Fd) and finds there
// by a name relative to it, the Wayland display and the session bus, named by its whole
// path, so that the program (and what it starts) finds it once the variable names
// another folder. The bus is looked for in the folder held, not by its path again.
void keepSessionOf(int Fd, const QByteArray& folder)
{
    const QByteArray display = qgetenv("WAYLAND_DISPLAY");
    if (!display.isEmpty() && !display.startsWith('/'))
        qputenv("WAYLAND_DISPLAY", PathIn(folder, display));
    struct stat bus {};
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") &&
        ::fstatat(Fd, "bus", &bus, AT_SYMLINK_NOFOLLOW) == 0 && S_ISSOCK(bus.st_mode))
        qputenv("DBUS_SESSION_BUS_ADDRESS", busAddress(PathIn(folder, "bus")));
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
        const QByteArray shown = ShownFolderPath(own.Get(), runtime);
        const QByteArray folder = shown.startsWith('/') ? shown : runtime;
        if ((given.st_mode & 07777) == PrivateMode) {
            if (folder != runtime)
                qputenv("XDG_RUNTIME_DIR", folder);
            return {};
        }
        // Qt takes no folder of another mode: it would take one of its own by a name in
        // the temporary folder that a co-user can hold. It is given the program's own
        // below, and the session keeps what it finds in the user's folder.
        keepSessionOf(own.Get(), folder);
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
    // name nobody can foresee, in /tmp, which a co-user cannot rename there. It goes
    // when the program ends; what a killed run left the next run removes.
    const QString fresh = freshRuntimeFolder();
    ::umask(umask);
    if (!fresh.isEmpty())
        qputenv("XDG_RUNTIME_DIR", EncodeFileName(fresh));
    return fresh;
}

} // namespace rtl
