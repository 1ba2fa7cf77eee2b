#include "platform/output/RuntimeFolder.h"

#include "platform/output/FolderTrust.h"
#include "platform/output/NodeIdentity.h"
#include "platform/output/OutputTarget.h"
#include "platform/output/PathWalk.h"
#include "platform/output/RecordsPlaces.h"
#include "platform/output/WorkingFolder.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFileNames.h"
#include "platform/rtl/rtlRegularFile.h"

#include <QByteArray>
#include <memory>
#include <optional>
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

// The walk along the path Qt is given: every level one that nobody but the user and
// root may rename or replace (a sticky level of theirs passes: it keeps their names),
// and no link, which Qt takes none of.
const TWalkRule& wayQtLooksAlong()
{
    static const TWalkRule Rule{
        [](const TWalkStep& Step) {
            switch (FolderWriters(Step.Info, Step.Opened, Step.Path, TUnmappedOwner::Root)) {
            case TFolderWriters::UserOrRoot:
            case TFolderWriters::Sticky:
                return 0;
            case TFolderWriters::Others:
            case TFolderWriters::OtherOwner:
            case TFolderWriters::Anyone:
                break;
            }
            return OthersMayWriteError;
        },
        {},
        {},
    };
    return Rule;
}

// Whether Qt, which looks at its runtime folder again by its path, finds the folder held
// as Fd at Path for as long as the program runs: no level of that path can be changed
// under it by anyone else, and the walk along it ends at that very folder.
bool keptInPlace(int fd, const QByteArray& path)
{
    const TWalk walk = WalkPath(AT_FDCWD, ".", path, wayQtLooksAlong());
    const std::optional<TNodeId> held = NodeIdentity(fd);
    return walk.Folder && held && NodeIdentity(walk.Folder.Get()) == held;
}

// Whether the entry Name of the folder held as Folder is a socket of the user's own, as
// libdbus asks of the bus it finds itself: its owner the user, which nobody else can give
// a socket they made, where the file system keeps its owners (a share shows whatever its
// mount says). Judged on the node held, its name not looked up again.
bool usersOwnSocket(int folder, const QByteArray& name)
{
    if (!IsPlainName(name))
        return false;
    const TDescriptor node(::openat(folder, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    return node && ::fstat(node.Get(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_uid == ::geteuid() &&
           ShownOwnersOf(node.Get()) == TShownOwners::Kept;
}

// What the user's session keeps in its runtime folder Folder (held as Fd) and finds there
// by a name relative to it, the Wayland display and the session bus, named by its whole
// path, so that the program (and what it starts) finds it once the variable names
// another folder: only a socket of the user's own. Anything else under that name (a
// co-user's socket in a folder others may write) is not handed on, and the display's
// name is left to name nothing in the program's own folder.
void keepSessionOf(int Fd, const QByteArray& folder)
{
    const QByteArray display = qgetenv("WAYLAND_DISPLAY");
    if (usersOwnSocket(Fd, display))
        qputenv("WAYLAND_DISPLAY", PathIn(folder, display));
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") && usersOwnSocket(Fd, "bus"))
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
        if ((given.st_mode & 07777) == PrivateMode && keptInPlace(own.Get(), folder)) {
            if (folder != runtime)
                qputenv("XDG_RUNTIME_DIR", folder);
            return {};
        }
        // Qt takes no folder of another mode, nor one that another may swap for their
        // own or a link on its path before Qt looks: it would take one of its own by a
        // name in the temporary folder that a co-user can hold. It is given the
        // program's own below, and the session keeps what it finds in the user's folder.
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
