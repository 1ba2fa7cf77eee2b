#include "platform/rtl/rtlWorkingNodes.h"

#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFileNames.h"
#include "platform/rtl/rtlInterrupt.h"
#include "platform/rtl/rtlRegularFile.h"
#include "platform/rtl/rtlStrUtils.h"
#include "platform/rtl/rtlTempFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QtGlobal>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <dirent.h>
#include <pwd.h>
#include <sys/sysmacros.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl {

namespace {

// A record is a few short lines; anything longer is no record of ours.
constexpr qsizetype RecordBytes = 4096;
// How often a lock that another run holds is tried again.
constexpr long LockRetryMilliseconds = 20;

QByteArray hex(quint64 value)
{
    return QByteArray::number(value, 16);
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

// Makes the missing folders of Path with mode 0700; whether its last two are folders
// of this user's that nobody else can write into (and so swap a record or a lock).
bool makePrivateFolder(const QByteArray& path)
{
    QByteArray made;
    for (const QByteArray& part : path.split('/')) {
        if (part.isEmpty())
            continue;
        made += '/' + part;
        if (::mkdir(made.constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    const auto isPrivate = [](const QByteArray& folder) {
        struct stat info {};
        return ::lstat(folder.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
               (info.st_mode & 022) == 0;
    };
    return isPrivate(path) && isPrivate(path.left(path.lastIndexOf('/')));
}

QByteArray recordPath(const QByteArray& folder, const TNodeId& id)
{
    return folder + "/node-" + hex(id.Device) + '-' + hex(id.Inode);
}

// The lines "KEY VALUE" of a record file, read without following a link; empty when
// there is none or it is no record.
QList<QPair<QByteArray, QByteArray>> readRecord(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return {};
    QByteArray text(RecordBytes + 1, Qt::Uninitialized);
    const qint64 got = ReadAllFrom(fd, text.data(), std::size_t(text.size()));
    ::close(fd);
    if (got < 0 || got > RecordBytes)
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

// Writes Text as the whole file at Path (this user's only), and with Durable forces it
// and its folder to the disk.
bool writeRecordFile(const QByteArray& path, const QByteArray& text, bool durable = false)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool whole = WriteAllTo(fd, text.constData(), std::size_t(text.size())) == 0 && (!durable || ::fsync(fd) == 0);
    ::close(fd);
    if (!whole) {
        ::unlink(path.constData());
        return false;
    }
    if (durable) {
        const int folder = ::open(path.left(path.lastIndexOf('/')).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            ::fsync(folder);
            ::close(folder);
        }
    }
    return true;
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

namespace {

// The records folder; made when missing only with Make, since a removal that looks for
// a record to drop has none to drop without it.
QByteArray recordsFolder(bool make)
{
    // Asked for every output: kept while the environment names the same place, and
    // never destroyed, since exit handlers may remove trees to the end.
    static QByteArray& known = *new QByteArray;
    static QByteArray& knownFrom = *new QByteArray;
    const QByteArray home = stateHome();
    if (home.isEmpty())
        return {};
    if (home == knownFrom && !known.isEmpty())
        return known;
    const QByteArray folder = home + "/tallyra-viewer/working";
    struct stat info {};
    if (!make && ::lstat(folder.constData(), &info) != 0)
        return {};
    if (!makePrivateFolder(folder))
        return {};
    known = folder;
    knownFrom = home;
    return folder;
}

} // namespace

QByteArray WorkingRecordsFolder()
{
    return recordsFolder(true);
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

bool ProcessGone(qint64 Process)
{
    return Process > 0 && Process != ::getpid() && ::kill(pid_t(Process), 0) != 0 && errno == ESRCH;
}

void TWorkingRecord::Record(int Folder, const QByteArray& Name)
{
    Forget();
    path_ = RecordWorkingNode(Folder, Name);
}

QByteArray RecordWorkingNode(int Folder, const QByteArray& Name)
{
    const QByteArray records = WorkingRecordsFolder();
    const std::optional<TNodeId> id = OwnNodeIdentity(Folder, Name);
    const QByteArray folder = FolderKey(Folder);
    if (records.isEmpty() || !id || !id->Born || folder.isEmpty())
        return {};
    const QByteArray path = recordPath(records, *id);
    const QByteArray text = "tallyra-working-node 1\nhost " + HostName() + "\nprocess " +
                            QByteArray::number(qint64(::getpid())) + "\nnode " + id->Text() + "\nfolder " + folder +
                            "\nname " + Name.toHex() + '\n';
    return writeRecordFile(path, text) ? path : QByteArray();
}

void TWorkingRecord::Forget() noexcept
{
    if (!path_.isEmpty())
        ::unlink(path_.constData());
    path_.clear();
}

void ForgetWorkingNode(const TNodeId& Id) noexcept
{
    const QByteArray records = recordsFolder(false);
    if (!records.isEmpty())
        ::unlink(recordPath(records, Id).constData());
}

TLeftover JudgeLeftover(int Folder, const QByteArray& Name, qint64 Process, TNodeId* Id)
{
    // None unless a file or folder of this user's.
    const std::optional<TNodeId> id = Process > 0 ? OwnNodeIdentity(Folder, Name) : std::nullopt;
    if (!id || !ProcessGone(Process))
        return TLeftover::NotOurs;
    const QByteArray records = WorkingRecordsFolder();
    const QByteArray folder = FolderKey(Folder);
    if (records.isEmpty() || !id->Born || folder.isEmpty())
        return TLeftover::Unproven;
    const auto record = readRecord(recordPath(records, *id));
    if (record.isEmpty())
        return TLeftover::Unproven;
    // A record of another machine's process: it may still work on it.
    if (valueOf(record, "host") != HostName())
        return TLeftover::NotOurs;
    const bool same = valueOf(record, "tallyra-working-node") == "1" &&
                      valueOf(record, "process") == QByteArray::number(Process) &&
                      valueOf(record, "node") == id->Text() &&
                      valueOf(record, "folder") == folder &&
                      valueOf(record, "name") == Name.toHex();
    if (same && Id)
        *Id = *id;
    return same ? TLeftover::Abandoned : TLeftover::Unproven;
}

bool RemoveLeftover(int Folder, const QByteArray& FolderPath, const QByteArray& Name, qint64 Process)
{
    TNodeId id;
    switch (JudgeLeftover(Folder, Name, Process, &id)) {
    case TLeftover::NotOurs:
        break;
    case TLeftover::Abandoned:
        return RemoveTreeIn(Folder, Name, id);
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

bool TJournal::Write(const QByteArray& Kind, const TLines& Lines)
{
    Drop();
    const QByteArray records = WorkingRecordsFolder();
    if (records.isEmpty())
        return false;
    QByteArray text = "tallyra-journal " + Kind + "\nhost " + HostName() + "\nprocess " +
                      QByteArray::number(qint64(::getpid())) + '\n';
    for (const auto& [key, value] : Lines)
        text += key + ' ' + value + '\n';
    const QByteArray path = records + "/journal-" + Kind + '-' + QByteArray::number(qint64(::getpid())) + '-' +
                            hex(quint64(::time(nullptr))) + '-' + hex(quintptr(this));
    if (!writeRecordFile(path, text, true))
        return false;
    path_ = path;
    return true;
}

void TJournal::Drop() noexcept
{
    if (!path_.isEmpty())
        ::unlink(path_.constData());
    path_.clear();
}

QByteArray TJournal::TLeft::Value(const char* Key) const
{
    return valueOf(Lines, Key);
}

QList<TJournal::TLeft> TJournal::Abandoned(const QByteArray& Kind)
{
    QList<TLeft> left;
    const QByteArray records = WorkingRecordsFolder();
    DIR* entries = records.isEmpty() ? nullptr : ::opendir(records.constData());
    if (!entries)
        return left;
    const QByteArray prefix = "journal-" + Kind + '-';
    while (const dirent* entry = ::readdir(entries)) {
        const QByteArray name(entry->d_name);
        if (!name.startsWith(prefix))
            continue;
        TLeft journal{records + '/' + name, readRecord(records + '/' + name)};
        if (journal.Value("tallyra-journal") == Kind && journal.Value("host") == HostName() &&
            ProcessGone(journal.Value("process").toLongLong()))
            left << journal;
    }
    ::closedir(entries);
    return left;
}

void TJournal::Discard(const TLeft& Journal) noexcept
{
    ::unlink(Journal.Path.constData());
}

TFolderLock::TFolderLock(int Folder, const QString& FolderName)
{
    // Measured by the clock: each try takes its own time besides the pauses.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (tryOnce(Folder))
            return;
        CheckInterrupted();
        if (waited.hasExpired(qint64(FolderLockWaitSeconds) * 1000))
            throw EFCreateError(Format(QStringLiteral("Cannot replace files in the folder \"%s\": another run has "
                                                      "been replacing files there for %d seconds."),
                                       {ShownFileName(FolderName), FolderLockWaitSeconds}));
        sleepMilliseconds(LockRetryMilliseconds);
    }
}

TFolderLock::TFolderLock(int Folder, std::nullopt_t)
{
    tryOnce(Folder);
}

bool TFolderLock::tryOnce(int Folder)
{
    const QByteArray records = WorkingRecordsFolder();
    const QByteArray folder = FolderKey(Folder);
    if (records.isEmpty() || folder.isEmpty()) {
        // No place of the user's own: the folder itself, which every reader of it can
        // lock too; the wait is bounded all the same.
        const int fd = ::fcntl(Folder, F_DUPFD_CLOEXEC, 0);
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            fd_ = fd;
            return true;
        }
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    const QByteArray path = records + "/lock-" + folder;
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // The holder before unlinks the file while it holds it: a lock on a file that
        // is no longer the one under the name locks nothing.
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) == 0 && ::stat(path.constData(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino) {
            fd_ = fd;
            path_ = path;
            return true;
        }
    }
    ::close(fd);
    return false;
}

TFolderLock::~TFolderLock()
{
    if (fd_ < 0)
        return;
    // Gone before it is let go, so that lock files do not pile up.
    if (!path_.isEmpty())
        ::unlink(path_.constData());
    // Let go explicitly: a lock taken on the folder itself is shared with the folder's
    // own descriptor, which outlives this copy of it, so closing the copy would keep it.
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
}

} // namespace rtl
