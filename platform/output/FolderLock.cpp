#include "platform/output/FolderLock.h"

#include "platform/output/FolderTrust.h"
#include "platform/output/FreshNodes.h"
#include "platform/output/Journals.h"
#include "platform/output/NodeRemoval.h"
#include "platform/output/WorkingNames.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFileNames.h"
#include "platform/rtl/rtlInterrupt.h"
#include "platform/rtl/rtlRegularFile.h"
#include "platform/rtl/rtlStrUtils.h"
#include "platform/output/WorkingRecords.h"

#include <QElapsedTimer>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace rtl {

namespace {

// How often a lock that another run holds is tried again.
constexpr long LockRetryMilliseconds = 20;
// What a lock file this program makes holds: by it a run knows a lock it may remove.
constexpr char LockMark[] = "tallyra-viewer folder lock\n";

void sleepMilliseconds(long milliseconds)
{
    timespec pause{0, milliseconds * 1000000L};
    while (::nanosleep(&pause, &pause) != 0 && errno == EINTR && !InterruptRequested()) {
    }
}

// An access ACL as the system keeps it (AccessAclName): a version, then
// entries of a tag, rights and an id, little-endian, in the order of their tags.
constexpr quint32 AclVersion = 2;
enum : quint16 { AclUserObj = 0x01, AclUser = 0x02, AclGroupObj = 0x04, AclGroup = 0x08, AclMask = 0x10, AclOther = 0x20 };
constexpr quint16 ReadWrite = 6;
constexpr quint16 Write = 2;
struct TAclEntry {
    quint16 Tag;
    quint16 Rights;
    quint32 Id;
};

// The folder's access ACL, or the entries its mode stands for where it has none.
std::vector<TAclEntry> folderAcl(int folder, const struct stat& info)
{
    std::vector<TAclEntry> entries;
    QByteArray bytes;
    if (ReadAccessAcl(folder, bytes) == 0 && bytes.size() > 4 &&
        qFromLittleEndian<quint32>(bytes.constData()) == AclVersion) {
        for (qsizetype at = 4; at + 8 <= bytes.size(); at += 8)
            entries.push_back({qFromLittleEndian<quint16>(bytes.constData() + at),
                               qFromLittleEndian<quint16>(bytes.constData() + at + 2),
                               qFromLittleEndian<quint32>(bytes.constData() + at + 4)});
        return entries;
    }
    const quint32 none = quint32(-1);
    return {{AclUserObj, quint16((info.st_mode >> 6) & 7), none},
            {AclGroupObj, quint16((info.st_mode >> 3) & 7), none},
            {AclOther, quint16(info.st_mode & 7), none}};
}

// Gives the lock file open as Lock the rights to read and write it to those, and only
// those, who may write the folder, as its mode and access ACL say: this user, the
// folder's owner, its group (the lock takes the folder's group, or names it where this
// user is not in it), the users and groups its ACL lets write, everyone where everyone
// may.
void admitWriters(int lock, int folder, const struct stat& info)
{
    const bool grouped = ::fchown(lock, uid_t(-1), info.st_gid) == 0;
    const quint32 none = quint32(-1);
    const std::vector<TAclEntry> from = folderAcl(folder, info);
    quint16 mask = 7;
    for (const TAclEntry& e : from)
        if (e.Tag == AclMask)
            mask = e.Rights;
    const auto writes = [&](const TAclEntry& e) { return (e.Rights & (e.Tag == AclOther ? 7 : mask) & Write) != 0; };
    std::vector<TAclEntry> users, groups;
    quint16 groupRights = 0, otherRights = 0;
    for (const TAclEntry& e : from) {
        if (!writes(e))
            continue;
        if (e.Tag == AclUserObj && info.st_uid != ::geteuid())
            users.push_back({AclUser, ReadWrite, quint32(info.st_uid)});
        else if (e.Tag == AclUser && e.Id != ::geteuid())
            users.push_back({AclUser, ReadWrite, e.Id});
        else if (e.Tag == AclGroup)
            groups.push_back({AclGroup, ReadWrite, e.Id});
        else if (e.Tag == AclGroupObj && grouped)
            groupRights = ReadWrite;
        else if (e.Tag == AclGroupObj)
            groups.push_back({AclGroup, ReadWrite, quint32(info.st_gid)});
        else if (e.Tag == AclOther)
            otherRights = ReadWrite;
    }
    const mode_t mode = 0600 | (groupRights << 3) | otherRights;
    if (users.empty() && groups.empty()) {
        ::fchmod(lock, mode);
        return;
    }
    const auto byId = [](const TAclEntry& a, const TAclEntry& b) { return a.Id < b.Id; };
    const auto sameId = [](const TAclEntry& a, const TAclEntry& b) { return a.Id == b.Id; };
    std::sort(users.begin(), users.end(), byId);
    users.erase(std::unique(users.begin(), users.end(), sameId), users.end());
    std::sort(groups.begin(), groups.end(), byId);
    groups.erase(std::unique(groups.begin(), groups.end(), sameId), groups.end());
    std::vector<TAclEntry> to{{AclUserObj, ReadWrite, none}};
    to.insert(to.end(), users.begin(), users.end());
    to.push_back({AclGroupObj, groupRights, none});
    to.insert(to.end(), groups.begin(), groups.end());
    to.push_back({AclMask, ReadWrite, none});
    to.push_back({AclOther, otherRights, none});
    QByteArray bytes(qsizetype(4 + 8 * to.size()), '\0');
    qToLittleEndian<quint32>(AclVersion, bytes.data());
    for (std::size_t i = 0; i < to.size(); ++i) {
        char* at = bytes.data() + 4 + 8 * i;
        qToLittleEndian<quint16>(to[i].Tag, at);
        qToLittleEndian<quint16>(to[i].Rights, at + 2);
        qToLittleEndian<quint32>(to[i].Id, at + 4);
    }
    // A file system without ACLs admits what the mode can say.
    if (::fsetxattr(lock, AccessAclName, bytes.constData(), std::size_t(bytes.size()), 0) != 0)
        ::fchmod(lock, mode);
}

// Gives From of the open Folder the free name To: at once without replacing anything
// where the file system can refuse to, else as a second name, From's then removed. 0,
// EEXIST when To is taken, EOPNOTSUPP where the file system can do neither (a FUSE
// server that takes no rename flags over FAT, which has no second names), or why it
// could not.
int placeUnder(int folder, const QByteArray& from, const char* to)
{
    if (::renameat2(folder, from.constData(), folder, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    if (::linkat(folder, from.constData(), folder, to, 0) != 0)
        return errno == EPERM || errno == ENOSYS || errno == EOPNOTSUPP ? EOPNOTSUPP : errno;
    ::unlinkat(folder, from.constData(), 0);
    return 0;
}

// Whether the lock file open as Fd is one this program made.
bool madeByThisProgram(int fd)
{
    struct stat info {};
    char held[sizeof LockMark] = {};
    return ::fstat(fd, &info) == 0 && info.st_size == off_t(sizeof LockMark - 1) &&
           ::pread(fd, held, sizeof LockMark - 1, 0) == ssize_t(sizeof LockMark - 1) &&
           std::memcmp(held, LockMark, sizeof LockMark - 1) == 0;
}

} // namespace

TFolderLock::TFolderLock(int Folder, const QString& FolderName) : folder_(Folder)
{
    // Measured by the clock: each try takes its own time besides the pauses.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        int error = 0;
        if (tryOnce(error))
            return;
        if (error != 0) {
            const QString lock = FolderName + QLatin1Char('/') + QString::fromLatin1(FolderLockName);
            throw EFCreateError(Format(QStringLiteral("Cannot replace files in the folder \"%s\": its lock file \"%s\" "
                                                      "cannot be used. %s"),
                                       {ShownFileName(FolderName), ShownFileName(lock), FileErrorReason(error)}));
        }
        CheckInterrupted();
        if (waited.hasExpired(qint64(FolderLockWaitSeconds) * 1000))
            throw EFCreateError(Format(QStringLiteral("Cannot replace files in the folder \"%s\": another run has "
                                                      "been replacing files there for %d seconds."),
                                       {ShownFileName(FolderName), FolderLockWaitSeconds}));
        sleepMilliseconds(LockRetryMilliseconds);
    }
}

TFolderLock::TFolderLock(int Folder, std::nullopt_t) : folder_(Folder)
{
    int error = 0;
    tryOnce(error);
}

TDescriptor TFolderLock::make(int& Error)
{
    struct stat folder {};
    if (::fstat(folder_, &folder) != 0) {
        Error = errno;
        return {};
    }
    // Recorded while it has a private name: a run killed then leaves a file the next
    // output in the folder removes.
    TWorkingRecord record;
    TFreshNode made = MakeRecordedNode(folder_, TNodeKind::File, 0600, [] { return WorkingName(FolderLockName); }, record);
    if (!made) {
        Error = made.Error;
        return {};
    }
    Error = WriteAllTo(made.Fd.Get(), LockMark, sizeof LockMark - 1);
    if (Error == 0) {
        admitWriters(made.Fd.Get(), folder_, folder);
        Error = placeUnder(folder_, made.Name, FolderLockName);
    }
    if (Error != 0) {
        RemoveHeldNode(folder_, made.Name, made.Fd.Get());
        if (Error == EOPNOTSUPP)
            return makeUnderItsName(folder, Error);
        // Another run's lock took the name first: that one is tried.
        if (Error == EEXIST)
            Error = 0;
        return {};
    }
    return std::move(made.Fd);
}

TDescriptor TFolderLock::makeUnderItsName(const struct stat& Folder, int& Error)
{
    // Its making is journaled first: a run killed before the file is whole leaves an
    // empty one, which the next run's sweep of the folder removes under its lock
    // (RemoveUnfinishedFolderLock).
    TJournal making;
    TFreshNode made = MakeJournaledNode(making, folder_, TNodeKind::File, 0600, FolderLockName);
    if (!made) {
        // Another run's lock took the name first: that one is tried.
        Error = made.Error == EEXIST ? 0 : made.Error;
        return {};
    }
    Error = WriteAllTo(made.Fd.Get(), LockMark, sizeof LockMark - 1);
    if (Error == 0) {
        admitWriters(made.Fd.Get(), folder_, Folder);
        return std::move(made.Fd);
    }
    // Another run may have taken it in the moment since its making: a lock file goes
    // only while the one who removes it holds it; else its journal stays for a later
    // run to remove it once it is let go.
    if (::flock(made.Fd.Get(), LOCK_EX | LOCK_NB) == 0)
        RemoveHeldNode(folder_, FolderLockName, made.Fd.Get());
    else
        making.Keep();
    return {};
}

bool TFolderLock::tryOnce(int& Error)
{
    // Only a regular file: a FIFO or device someone put there is never opened.
    struct stat named {};
    if (::fstatat(folder_, FolderLockName, &named, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(named.st_mode)) {
        Error = S_ISLNK(named.st_mode) ? SymbolicLinkError : S_ISDIR(named.st_mode) ? EISDIR : NotRegularFileError;
        return false;
    }
    TDescriptor fd(::openat(folder_, FolderLockName, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd && errno == ENOENT) {
        const TDescriptor made = make(Error);
        if (!made)
            return false;
        // Taken by its name, as every other run takes it: where the name came as a
        // second link (a FUSE mount without RENAME_NOREPLACE, as fuse2fs's), the node
        // made is another node to the kernel than the one the name opens, and a lock
        // on it keeps no other run out.
        fd.Reset(::openat(folder_, FolderLockName, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!fd && errno != ENOENT) {
            // A lock this run cannot hold is not left in the folder.
            const int reason = errno;
            RemoveHeldNode(folder_, FolderLockName, made.Get());
            Error = reason == ELOOP ? SymbolicLinkError : reason;
            return false;
        }
    }
    struct stat info {};
    if (!fd || ::fstat(fd.Get(), &info) != 0) {
        // Gone between a look and the open: another run let go of it.
        Error = errno == ENOENT ? 0 : errno == ELOOP ? SymbolicLinkError : errno;
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        Error = NotRegularFileError;
        return false;
    }
    if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
        Error = errno == EWOULDBLOCK || errno == EINTR ? 0 : errno;
        return false;
    }
    // The holder before removes the file while it holds it: a lock on a file that is no
    // longer the one under the name locks nothing.
    if (!IsNode(folder_, FolderLockName, fd.Get()))
        return false;
    fd_ = std::move(fd);
    return true;
}

TFolderLock::~TFolderLock()
{
    if (!fd_)
        return;
    // Gone before it is let go, so that nothing is left in the folder. Asked only now:
    // a lock file made under its own name may be taken by another run in the moment
    // before its maker wrote it whole.
    if (madeByThisProgram(fd_.Get()))
        RemoveHeldNode(folder_, FolderLockName, fd_.Get());
    fd_.Reset();
}

bool RemoveUnfinishedFolderLock(int Folder)
{
    const TFolderLock lock(Folder, std::nullopt);
    struct stat held {};
    return lock.Held() && ::fstat(lock.fd_.Get(), &held) == 0 && held.st_size == 0 &&
           RemoveHeldNode(Folder, FolderLockName, lock.fd_.Get());
}

} // namespace rtl
