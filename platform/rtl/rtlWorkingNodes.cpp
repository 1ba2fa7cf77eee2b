#include "platform/rtl/rtlWorkingNodes.h"

#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFileNames.h"
#include "platform/rtl/rtlInterrupt.h"
#include "platform/rtl/rtlRegularFile.h"
#include "platform/rtl/rtlStrUtils.h"
#include "platform/rtl/rtlTempFolder.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QtGlobal>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace rtl {

namespace {

// A record is a few short lines; anything longer is no record of ours.
constexpr qsizetype RecordBytes = 4096;
// How often a lock that another run holds is tried again.
constexpr long LockRetryMilliseconds = 20;
// More links than this on the way to the state folder make a loop.
constexpr int MaxLinks = 40;
// The start of a record's or journal's name while it is written, before it is locked
// under its own name.
constexpr char NewRecordPrefix[] = "new-";

QByteArray hex(quint64 value)
{
    return QByteArray::number(value, 16);
}

QByteArray randomName(const char* prefix)
{
    return prefix + QByteArray::number(QRandomGenerator::system()->generate64(), 16);
}

QByteArray stateHome()
{
    // The XDG rule: a relative path is invalid and ignored.
    const QByteArray state = qgetenv("XDG_STATE_HOME");
    if (state.startsWith('/'))
        return state;
    QByteArray home = qgetenv("HOME");
    if (!home.startsWith('/')) {
        const passwd* user = ::getpwuid(::geteuid());
        home = user && user->pw_dir ? QByteArray(user->pw_dir) : QByteArray();
    }
    return home.startsWith('/') ? home + "/.local/state" : QByteArray();
}

// Why a folder on the way to the state folder is not to be trusted, 0 when it is: the
// records there decide what is removed, so nobody else may be able to swap them. Own:
// one of the state folder's own levels, which must be the user's alone.
int levelRefusal(const struct stat& info, bool own)
{
    const uid_t me = ::geteuid();
    if (!S_ISDIR(info.st_mode))
        return ENOTDIR;
    if (own)
        return info.st_uid != me ? NotOwnFolderError : (info.st_mode & 022) != 0 ? OthersMayWriteError : 0;
    if (info.st_uid != 0 && info.st_uid != me)
        return NotOwnFolderError;
    // Sticky: others may add names but not move or remove those of root or the user.
    return (info.st_mode & 022) != 0 && (info.st_mode & S_ISVTX) == 0 ? OthersMayWriteError : 0;
}

// Opens Path a level at a time from the root, trusting each as levelRefusal says; a
// link is followed only where root or the user made it in a level so trusted. The last
// Own levels are the state folder's own; with Make, missing levels are made private.
TDescriptor openTrustedFolder(const QByteArray& path, int own, bool make, int& error)
{
    struct TStep {
        QByteArray Name;
        bool Own;
    };
    // What is left to walk, the next step last.
    QList<TStep> steps;
    const QList<QByteArray> parts = path.split('/');
    int left = 0;
    for (qsizetype i = parts.size() - 1; i >= 0; --i)
        if (!parts[i].isEmpty())
            steps.append({parts[i], left++ < own});
    const auto openRoot = [&]() {
        TDescriptor root(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        struct stat info {};
        if (!root || ::fstat(root.Get(), &info) != 0) {
            error = errno;
            return TDescriptor();
        }
        error = levelRefusal(info, false);
        return error == 0 ? std::move(root) : TDescriptor();
    };
    TDescriptor at = openRoot();
    int links = 0;
    while (at && !steps.isEmpty()) {
        const TStep step = steps.takeLast();
        if (step.Name == ".")
            continue;
        if (step.Name != "..") {
            struct stat info {};
            if (::fstatat(at.Get(), step.Name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
                if (errno != ENOENT || !make || (::mkdirat(at.Get(), step.Name.constData(), 0700) != 0 && errno != EEXIST)) {
                    error = errno;
                    return {};
                }
            } else if (S_ISLNK(info.st_mode)) {
                if (step.Own || (info.st_uid != 0 && info.st_uid != ::geteuid()) || ++links > MaxLinks) {
                    error = links > MaxLinks ? ELOOP : SymbolicLinkError;
                    return {};
                }
                QByteArray target(PATH_MAX, Qt::Uninitialized);
                const ssize_t size = ::readlinkat(at.Get(), step.Name.constData(), target.data(), size_t(target.size()));
                if (size <= 0 || size >= target.size()) {
                    error = size < 0 ? errno : ENAMETOOLONG;
                    return {};
                }
                target.truncate(size);
                const QList<QByteArray> into = target.split('/');
                for (qsizetype i = into.size() - 1; i >= 0; --i)
                    if (!into[i].isEmpty())
                        steps.append({into[i], false});
                if (target.startsWith('/'))
                    at = openRoot();
                continue;
            }
        }
        TDescriptor next = OpenFolderAt(at.Get(), step.Name);
        struct stat info {};
        if (!next || ::fstat(next.Get(), &info) != 0) {
            // A link put there since it was looked at.
            error = errno == ELOOP ? SymbolicLinkError : errno;
            return {};
        }
        error = levelRefusal(info, step.Own);
        if (error != 0)
            return {};
        at = std::move(next);
    }
    return at;
}

bool sameNode(int folder, const QByteArray& name, int fd)
{
    struct stat named {};
    struct stat held {};
    return ::fstatat(folder, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &held) == 0 &&
           named.st_dev == held.st_dev && named.st_ino == held.st_ino;
}

// The lines "KEY VALUE" of a record read from the open fd; empty when it is no record.
QList<QPair<QByteArray, QByteArray>> readRecord(int fd)
{
    QByteArray text(RecordBytes + 1, Qt::Uninitialized);
    qint64 got = 0;
    while (got < text.size()) {
        const ssize_t part = ::pread(fd, text.data() + got, size_t(text.size() - got), off_t(got));
        if (part < 0 && errno == EINTR)
            continue;
        if (part <= 0)
            break;
        got += part;
    }
    if (got > RecordBytes)
        return {};
    text.truncate(got);
    QList<QPair<QByteArray, QByteArray>> lines;
    for (const QByteArray& line : text.split('\n')) {
        const qsizetype space = line.indexOf(' ');
        if (space > 0)
            lines.append({line.left(space), line.mid(space + 1)});
    }
    return lines;
}

QByteArray valueOf(const QList<QPair<QByteArray, QByteArray>>& lines, const char* key)
{
    for (const auto& [name, value] : lines)
        if (name == key)
            return value;
    return {};
}

// Writes Text as the file Name of the open Records folder, locked by the descriptor
// returned before it has that name, so that nobody can take it for one whose maker is
// gone; with Durable it and its folder are forced to the disk. None with the reason in
// Error when it cannot be written.
TDescriptor writeLockedRecord(int records, const QByteArray& name, const QByteArray& text, bool durable, int& error)
{
    const QByteArray fresh = randomName(NewRecordPrefix);
    TDescriptor fd(::openat(records, fresh.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd) {
        error = errno;
        return {};
    }
    error = ::flock(fd.Get(), LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
    if (error == 0)
        error = WriteAllTo(fd.Get(), text.constData(), std::size_t(text.size()));
    if (error == 0 && durable && ::fsync(fd.Get()) != 0)
        error = errno;
    if (error == 0 && ::renameat(records, fresh.constData(), records, name.constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlinkat(records, fresh.constData(), 0);
        return {};
    }
    if (durable)
        ::fsync(records);
    return fd;
}

// The file Name of the open Records folder, locked, when no run holds it: its maker is
// gone. None while a run holds it, or when it is no file of ours.
TDescriptor lockLeft(int records, const QByteArray& name)
{
    TDescriptor fd(::openat(records, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (!fd || ::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
        return {};
    if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0)
        return {};
    // Replaced meanwhile by a record its maker holds: this one is no longer the record.
    return sameNode(records, name, fd.Get()) ? std::move(fd) : TDescriptor();
}

QByteArray recordName(const TNodeId& id)
{
    return "node-" + hex(id.Device) + '-' + hex(id.Inode);
}

// Whether the process of that number is gone from this PID namespace: a hint only,
// since the number may be another's, or one of another namespace.
bool processGone(qint64 process)
{
    return process > 0 && process != ::getpid() && ::kill(pid_t(process), 0) != 0 && errno == ESRCH;
}

void sleepMilliseconds(long milliseconds)
{
    timespec pause{0, milliseconds * 1000000L};
    while (::nanosleep(&pause, &pause) != 0 && errno == EINTR && !InterruptRequested()) {
    }
}

} // namespace

QByteArray TNodeId::Text() const
{
    const QByteArray birth = Born ? QByteArray::number(BirthSeconds) + '.' + QByteArray::number(BirthNanoseconds) : "none";
    return hex(Device) + '-' + hex(Inode) + '-' + birth;
}

std::optional<TNodeId> TNodeId::FromText(const QByteArray& Text)
{
    const QList<QByteArray> parts = Text.split('-');
    if (parts.size() != 3)
        return std::nullopt;
    bool ok[4] = {true, true, true, true};
    TNodeId id;
    id.Device = parts[0].toULongLong(&ok[0], 16);
    id.Inode = parts[1].toULongLong(&ok[1], 16);
    if (parts[2] != "none") {
        const QList<QByteArray> birth = parts[2].split('.');
        if (birth.size() != 2)
            return std::nullopt;
        id.Born = true;
        id.BirthSeconds = birth[0].toLongLong(&ok[2]);
        id.BirthNanoseconds = birth[1].toUInt(&ok[3]);
    }
    if (!(ok[0] && ok[1] && ok[2] && ok[3]))
        return std::nullopt;
    return id;
}

QList<QByteArray> FolderEntries(int Folder)
{
    QList<QByteArray> names;
    ForEachFolderEntry(Folder, [&](const QByteArray& Name) { names << Name; });
    return names;
}

bool ForEachFolderEntry(int Folder, const std::function<void(const QByteArray&)>& Visit)
{
    const int listed = ::fcntl(Folder, F_DUPFD_CLOEXEC, 0);
    DIR* entries = listed < 0 ? nullptr : ::fdopendir(listed);
    if (!entries) {
        if (listed >= 0)
            ::close(listed);
        return false;
    }
    // The copy shares its place in the listing with the original, which an earlier
    // listing may have left at the end.
    ::rewinddir(entries);
    while (const dirent* entry = ::readdir(entries))
        if (::strcmp(entry->d_name, ".") != 0 && ::strcmp(entry->d_name, "..") != 0)
            Visit(QByteArray(entry->d_name));
    ::closedir(entries);
    return true;
}

std::optional<TNodeId> OwnNodeIdentity(int Folder, const QByteArray& Name)
{
    struct statx info {};
    const int flags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | (Name.isEmpty() ? AT_EMPTY_PATH : 0);
    if (::statx(Folder, Name.constData(), flags, STATX_TYPE | STATX_UID | STATX_INO | STATX_BTIME, &info) != 0)
        return std::nullopt;
    if (info.stx_uid != ::geteuid() || !(S_ISREG(info.stx_mode) || S_ISDIR(info.stx_mode)))
        return std::nullopt;
    TNodeId id;
    id.Device = makedev(info.stx_dev_major, info.stx_dev_minor);
    id.Inode = info.stx_ino;
    if (info.stx_mask & STATX_BTIME) {
        id.Born = true;
        id.BirthSeconds = info.stx_btime.tv_sec;
        id.BirthNanoseconds = info.stx_btime.tv_nsec;
    }
    return id;
}

TRecordsFolder OpenRecordsFolder(bool Make)
{
    TRecordsFolder folder;
    const QByteArray home = stateHome();
    if (home.isEmpty()) {
        folder.Error = ENOENT;
        return folder;
    }
    folder.Path = home + "/tallyra-viewer/working";
    // Walked anew each time: the folder may have been removed or replaced meanwhile.
    folder.Fd = openTrustedFolder(folder.Path, 2, Make, folder.Error);
    return folder;
}

QByteArray WorkingRecordsFolder()
{
    const TRecordsFolder folder = OpenRecordsFolder(true);
    return folder.Fd ? folder.Path : QByteArray();
}

QByteArray FolderKey(int Folder)
{
    struct stat info {};
    if (::fstat(Folder, &info) != 0)
        return {};
    return hex(quint64(info.st_dev)) + '-' + hex(quint64(info.st_ino));
}

QByteArray HostName()
{
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return "localhost";
    return QByteArray(name).toPercentEncoding();
}

void THeldRecord::Drop() noexcept
{
    // Replaced meanwhile by another run's record of its own: that one stays.
    if (records_ && lock_ && !name_.isEmpty() && sameNode(records_.Get(), name_, lock_.Get()))
        ::unlinkat(records_.Get(), name_.constData(), 0);
    Release();
}

void THeldRecord::Release() noexcept
{
    lock_.Reset();
    records_.Reset();
    name_.clear();
}

void THeldRecord::Keep() noexcept
{
    // Still locked until this process ends: it is this run's to the end.
    (void)lock_.Release();
    Release();
}

void TWorkingRecord::Record(int Folder, const QByteArray& Name)
{
    Forget();
    if (const std::optional<TNodeId> id = OwnNodeIdentity(Folder, Name))
        Record(Folder, Name, *id);
}

void TWorkingRecord::Record(int Folder, const QByteArray& Name, const TNodeId& Id)
{
    Forget();
    const QByteArray folder = FolderKey(Folder);
    if (!Id.Born || folder.isEmpty())
        return;
    TRecordsFolder records = OpenRecordsFolder(true);
    if (!records.Fd)
        return;
    const QByteArray text = "tallyra-working-node 1\nhost " + HostName() + "\nprocess " +
                            QByteArray::number(qint64(::getpid())) + "\nnode " + Id.Text() + "\nfolder " + folder +
                            "\nname " + Name.toHex() + '\n';
    int error = 0;
    TDescriptor lock = writeLockedRecord(records.Fd.Get(), recordName(Id), text, false, error);
    if (lock)
        held_ = THeldRecord(std::move(records.Fd), std::move(lock), recordName(Id));
}

void ForgetWorkingNode(const TNodeId& Id) noexcept
{
    TRecordsFolder records = OpenRecordsFolder(false);
    if (!records.Fd)
        return;
    const QByteArray name = recordName(Id);
    TDescriptor lock = lockLeft(records.Fd.Get(), name);
    THeldRecord(std::move(records.Fd), std::move(lock), name).Drop();
}

TLeftover JudgeLeftover(int Folder, const QByteArray& Name, qint64 Process, TLeftoverClaim* Claim)
{
    // None unless a file or folder of this user's.
    const std::optional<TNodeId> id = Process > 0 ? OwnNodeIdentity(Folder, Name) : std::nullopt;
    if (!id)
        return TLeftover::NotOurs;
    const QByteArray folder = FolderKey(Folder);
    TRecordsFolder records = OpenRecordsFolder(true);
    // The number is no proof of anything, but a node whose maker may well still work
    // on it is not worth a word.
    const auto unproven = [&] { return processGone(Process) ? TLeftover::Unproven : TLeftover::NotOurs; };
    if (!records.Fd || !id->Born || folder.isEmpty())
        return unproven();
    const QByteArray name = recordName(*id);
    TDescriptor lock = lockLeft(records.Fd.Get(), name);
    if (!lock) {
        // Held by a live run, or there is none.
        struct stat info {};
        return ::fstatat(records.Fd.Get(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 ? TLeftover::NotOurs
                                                                                             : unproven();
    }
    const auto record = readRecord(lock.Get());
    // A record of another machine's run: its lock may not reach here.
    if (valueOf(record, "host") != HostName())
        return TLeftover::NotOurs;
    const bool same = valueOf(record, "tallyra-working-node") == "1" &&
                      valueOf(record, "process") == QByteArray::number(Process) &&
                      valueOf(record, "node") == id->Text() && valueOf(record, "folder") == folder &&
                      valueOf(record, "name") == Name.toHex();
    if (!same)
        return TLeftover::Unproven;
    if (Claim) {
        Claim->Record = THeldRecord(std::move(records.Fd), std::move(lock), name);
        Claim->Node = *id;
    }
    return TLeftover::Abandoned;
}

void DropRecordsOfGoneNodes(int Folder)
{
    const QByteArray folder = FolderKey(Folder);
    TRecordsFolder records = OpenRecordsFolder(false);
    if (folder.isEmpty() || !records.Fd)
        return;
    for (const QByteArray& name : FolderEntries(records.Fd.Get())) {
        if (!name.startsWith("node-"))
            continue;
        TDescriptor lock = lockLeft(records.Fd.Get(), name);
        if (!lock)
            continue;
        const auto record = readRecord(lock.Get());
        if (valueOf(record, "folder") != folder || valueOf(record, "host") != HostName())
            continue;
        const std::optional<TNodeId> node = TNodeId::FromText(valueOf(record, "node"));
        const QByteArray named = QByteArray::fromHex(valueOf(record, "name"));
        if (named.isEmpty() || named.contains('/') || OwnNodeIdentity(Folder, named) != node)
            THeldRecord(records.Fd.Duplicate(), std::move(lock), name).Drop();
    }
}

bool RemoveLeftover(int Folder, const QByteArray& FolderPath, const QByteArray& Name, qint64 Process)
{
    TLeftoverClaim claim;
    switch (JudgeLeftover(Folder, Name, Process, &claim)) {
    case TLeftover::NotOurs:
        break;
    case TLeftover::Abandoned:
        if (!RemoveTreeIn(Folder, Name, claim.Node))
            return false;
        claim.Record.Drop();
        return true;
    case TLeftover::Unproven: {
        const QByteArray path = (FolderPath == "/" ? QByteArray() : FolderPath) + '/' + Name;
        qWarning().noquote() << Format(QStringLiteral("Left in place: \"%s\" is named like what an interrupted run "
                                                      "leaves, but nothing shows that this program made it."),
                                       {ShownFileName(DecodeFileName(path))});
        break;
    }
    }
    return false;
}

void TJournal::Write(const QByteArray& Kind, const TLines& Lines, const QString& Folder)
{
    Drop();
    TRecordsFolder records = OpenRecordsFolder(true);
    int error = records.Error;
    if (records.Fd) {
        QByteArray text = "tallyra-journal " + Kind + "\nhost " + HostName() + "\nprocess " +
                          QByteArray::number(qint64(::getpid())) + '\n';
        for (const auto& [key, value] : Lines)
            text += key + ' ' + value + '\n';
        const QByteArray name = randomName("journal-") + '-' + Kind;
        TDescriptor lock = writeLockedRecord(records.Fd.Get(), name, text, true, error);
        if (lock) {
            held_ = THeldRecord(std::move(records.Fd), std::move(lock), name);
            return;
        }
    }
    // No path at all when neither the state home nor the home folder is set.
    const QString state = records.Path.isEmpty() ? QStringLiteral("$XDG_STATE_HOME")
                                                 : ShownFileName(DecodeFileName(records.Path));
    throw EFCreateError(Format(QStringLiteral("Cannot replace files in the folder \"%s\": the journal of the change "
                                              "cannot be kept in the state folder \"%s\". %s"),
                               {ShownFileName(Folder), state, FileErrorReason(error)}));
}

QByteArray TJournal::TLeft::Value(const char* Key) const
{
    return valueOf(Lines, Key);
}

std::vector<TJournal::TLeft> TJournal::Abandoned(const QByteArray& Kind)
{
    std::vector<TLeft> left;
    TRecordsFolder records = OpenRecordsFolder(false);
    if (!records.Fd)
        return left;
    const QByteArray suffix = '-' + Kind;
    for (const QByteArray& name : FolderEntries(records.Fd.Get())) {
        if (name.startsWith(NewRecordPrefix)) {
            // A record whose maker was killed before it had its name.
            if (TDescriptor stray = lockLeft(records.Fd.Get(), name))
                ::unlinkat(records.Fd.Get(), name.constData(), 0);
            continue;
        }
        if (!name.startsWith("journal-") || !name.endsWith(suffix))
            continue;
        TDescriptor lock = lockLeft(records.Fd.Get(), name);
        if (!lock)
            continue;
        TLeft journal{{}, readRecord(lock.Get())};
        if (journal.Value("tallyra-journal") != Kind || journal.Value("host") != HostName())
            continue;
        journal.Record = THeldRecord(records.Fd.Duplicate(), std::move(lock), name);
        left.push_back(std::move(journal));
    }
    return left;
}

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

bool TFolderLock::tryOnce(int& Error)
{
    struct stat folder {};
    if (::fstat(folder_, &folder) != 0) {
        Error = errno;
        return false;
    }
    // Open to writes of those who may write the folder, and theirs only: a lock
    // needs an open file, and a reader who could open it could hold everyone up.
    mode_t mode = 0600;
    if (folder.st_mode & S_IWGRP)
        mode |= 0020;
    if (folder.st_mode & S_IWOTH)
        mode |= 0002;
    // Only a regular file: a FIFO or device someone put there is never opened.
    struct stat named {};
    if (::fstatat(folder_, FolderLockName, &named, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(named.st_mode)) {
        Error = S_ISLNK(named.st_mode) ? SymbolicLinkError : S_ISDIR(named.st_mode) ? EISDIR : NotRegularFileError;
        return false;
    }
    TDescriptor fd(::openat(folder_, FolderLockName, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd && errno == ENOENT) {
        // Made whole, its mode and group those of the folder's writers, before it has
        // its name: a run that finds it can always open it.
        TDescriptor made(::openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
        bool named = false;
        if (made) {
            if (::fchown(made.Get(), uid_t(-1), folder.st_gid) != 0)
                mode &= ~mode_t(0020);
            ::fchmod(made.Get(), mode);
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(made.Get());
            named = ::linkat(AT_FDCWD, self.constData(), folder_, FolderLockName, AT_SYMLINK_FOLLOW) == 0;
            if (!named && errno != EEXIST) {
                Error = errno;
                return false;
            }
        } else if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) {
            // A file system without unnamed files: made under its name.
            made.Reset(::openat(folder_, FolderLockName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
            named = bool(made);
            if (named) {
                if (::fchown(made.Get(), uid_t(-1), folder.st_gid) != 0)
                    mode &= ~mode_t(0020);
                ::fchmod(made.Get(), mode);
            } else if (errno != EEXIST) {
                Error = errno;
                return false;
            }
        } else {
            Error = errno;
            return false;
        }
        fd = named ? std::move(made) : TDescriptor(::openat(folder_, FolderLockName, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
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
    if (!sameNode(folder_, FolderLockName, fd.Get()))
        return false;
    fd_ = std::move(fd);
    return true;
}

TFolderLock::~TFolderLock()
{
    if (!fd_)
        return;
    // Gone before it is let go, so that nothing is left in the folder.
    if (sameNode(folder_, FolderLockName, fd_.Get()))
        ::unlinkat(folder_, FolderLockName, 0);
    fd_.Reset();
}

} // namespace rtl
