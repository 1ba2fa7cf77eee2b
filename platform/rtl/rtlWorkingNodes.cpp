#include "platform/rtl/rtlWorkingNodes.h"

#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFileNames.h"
#include "platform/rtl/rtlFolderListing.h"
#include "platform/rtl/rtlRegularFile.h"
#include "platform/rtl/rtlStrUtils.h"

#include <QRandomGenerator>
#include <QtGlobal>
#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl {

namespace {

// A record is a few short lines; anything longer is no record of ours.
constexpr qsizetype RecordBytes = 4096;
// The start of a record's or journal's name while it is written, before it is locked
// under its own name.
constexpr char NewRecordPrefix[] = "new-";
// The format of the records of this version, whose runs hold each record locked while
// its node lives. Those of the format before carry no lock: a free one proves nothing.
constexpr char RecordFormat[] = "2";

QByteArray hex(quint64 value)
{
    return QByteArray::number(value, 16);
}

QByteArray randomName(const char* prefix)
{
    return prefix + QByteArray::number(QRandomGenerator::system()->generate64(), 16);
}

// The lines "KEY VALUE" of a record read from the open fd; empty when it is no record.
TJournal::TLines readRecord(int fd)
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
    TJournal::TLines lines;
    for (const QByteArray& line : text.split('\n')) {
        const qsizetype space = line.indexOf(' ');
        if (space > 0)
            lines.append({line.left(space), line.mid(space + 1)});
    }
    return lines;
}

QByteArray valueOf(const TJournal::TLines& lines, const char* key)
{
    for (const auto& [name, value] : lines)
        if (name == key)
            return value;
    return {};
}

// Writes Text as the file Name of the open Records folder (in place of one there),
// locked by the descriptor returned before it has that name, so that nobody can take
// it for one whose maker is gone; with Durable it and its folder are forced to the
// disk. None with the reason in Error when it cannot be written.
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
    return IsNode(records, name, fd.Get()) ? std::move(fd) : TDescriptor();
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

// The node Name of the open Folder, open for reading (a folder's names too), never
// through a link.
TDescriptor openNodeAt(int folder, const QByteArray& name)
{
    return TDescriptor(::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
}

void namedLeftInPrivateFolder(int folder, const QByteArray& aside, const QByteArray& name)
{
    // The folder's path is not known here; the descriptor's is what the system says.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(folder);
    QByteArray path(PATH_MAX, Qt::Uninitialized);
    const ssize_t size = ::readlink(self.constData(), path.data(), size_t(path.size()));
    path = size > 0 && size < path.size() ? path.left(size) : QByteArray(".");
    qWarning().noquote() << Format(QStringLiteral("Left in place: \"%s\" was changed by someone else while this "
                                                  "program removed it."),
                                   {ShownFileName(DecodeFileName(path + '/' + aside + '/' + name))});
}

// Finishes in the open Folder the removals whose runs were killed, as their journals
// say: a private folder the journal proves the run made goes with everything in it,
// since nobody else could put anything there; one the run was killed in making before
// it could name it goes while it is empty. Anything else is left for the leftovers'
// judgement to name.
void finishRemovals(int folder)
{
    for (TJournal::TLeft& journal : TJournal::Abandoned("removal", folder)) {
        const QByteArray aside = QByteArray::fromHex(journal.Value("aside"));
        const std::optional<TNodeId> asideId = NodeIdOf(journal.Value("aside-node"));
        if (!IsPlainName(aside) || ProcessOfWorkingName(aside) <= 0) {
            journal.Record.Drop();
            continue;
        }
        const TDescriptor made = OpenFolderAt(folder, aside);
        if (!made && errno != ENOENT)
            continue;
        struct stat info {};
        if (made && asideId && asideId->Proven() && NodeIdentity(made.Get()) == asideId) {
            RemoveEntries(made.Get());
            if (IsNode(folder, aside, made.Get()))
                ::unlinkat(folder, aside.constData(), AT_REMOVEDIR);
        } else if (made && !asideId && ::fstat(made.Get(), &info) == 0 && info.st_uid == ::geteuid() &&
                   (info.st_mode & 0777) == 0700 && IsNode(folder, aside, made.Get())) {
            ::unlinkat(folder, aside.constData(), AT_REMOVEDIR);
        }
        journal.Record.Drop();
    }
}

// Removes in the open Folder the nodes that runs killed while they made them left
// before their records were written, as their journals name them: a node under the
// name the journal gave before it was made, and still as it was made (empty, this
// user's, with no permission the run did not give it), holds nothing of anyone's.
// Anything else under that name is left for the leftovers' judgement.
void finishMakings(int folder)
{
    for (TJournal::TLeft& journal : TJournal::Abandoned("making", folder)) {
        const QByteArray name = QByteArray::fromHex(journal.Value("name"));
        bool known = false;
        const mode_t mode = mode_t(journal.Value("mode").toUInt(&known, 8));
        struct stat info {};
        if (known && IsPlainName(name) && ::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            info.st_uid == ::geteuid() && (info.st_mode & 0777 & ~mode) == 0) {
            if (S_ISDIR(info.st_mode))
                ::unlinkat(folder, name.constData(), AT_REMOVEDIR);
            else if (S_ISREG(info.st_mode) && info.st_size == 0 && info.st_nlink == 1)
                ::unlinkat(folder, name.constData(), 0);
        }
        journal.Record.Drop();
    }
}

} // namespace

TFreshNode MakeRecordedNode(int Folder, TNodeKind Kind, mode_t Mode, const std::function<QByteArray()>& NextName,
                            TWorkingRecord& Record)
{
    TJournal journal;
    TFreshNode made;
    MakeUnderFreshName(
        NextName,
        [&](const QByteArray& Name) {
            journal.TryWrite("making", {{"folder", FolderKey(Folder)},
                                        {"name", Name.toHex()},
                                        {"mode", QByteArray::number(uint(Mode), 8)}});
            bool tried = false;
            made = MakeFreshNode(Folder, Kind, Mode, [&] { return std::exchange(tried, true) ? QByteArray() : Name; });
            return made ? 0 : made.Error;
        },
        made.Error);
    if (made)
        Record.Record(Folder, made.Name, NodeIdentity(made.Fd.Get()));
    return made;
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
    if (records_ && lock_ && IsNode(records_.Get(), name_, lock_.Get()))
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

void TWorkingRecord::Record(int Folder, const QByteArray& Name, const std::optional<TNodeId>& Id)
{
    Forget();
    const QByteArray folder = FolderKey(Folder);
    if (!Id || !Id->Proven() || folder.isEmpty())
        return;
    TRecordsFolder records = OpenRecordsFolder();
    if (!records.Fd)
        return;
    const QByteArray text = QByteArray("tallyra-working-node ") + RecordFormat + "\nhost " + HostName() + "\nprocess " +
                            QByteArray::number(qint64(::getpid())) + "\nnode " + Id->Text() + "\nfolder " + folder +
                            "\nname " + Name.toHex() + '\n';
    int error = 0;
    TDescriptor lock = writeLockedRecord(records.Fd.Get(), recordName(*Id), text, false, error);
    if (lock)
        held_ = THeldRecord(std::move(records.Fd), std::move(lock), recordName(*Id));
}

void ForgetWorkingNode(const TNodeId& Id) noexcept
{
    TRecordsFolder records = OpenRecordsFolder();
    if (!records.Fd)
        return;
    const QByteArray name = recordName(Id);
    TDescriptor lock = lockLeft(records.Fd.Get(), name);
    THeldRecord(std::move(records.Fd), std::move(lock), name).Drop();
}

TLeftover JudgeLeftover(int Folder, const QByteArray& Name, qint64 Process, TLeftoverClaim* Claim)
{
    const std::optional<TNodeId> id = Process > 0 ? NodeIdentity(Folder, Name) : std::nullopt;
    struct stat info {};
    if (!id || ::fstatat(Folder, Name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return TLeftover::NotOurs;
    // Only a node of this user's is worth a word when nothing proves it ours: anyone
    // may name their own like a leftover.
    const bool own = info.st_uid == ::geteuid();
    const QByteArray folder = FolderKey(Folder);
    TRecordsFolder records = OpenRecordsFolder();
    // The number is no proof of anything, but a node whose maker may well still work
    // on it is not worth a word.
    const auto unproven = [&] { return own && processGone(Process) ? TLeftover::Unproven : TLeftover::NotOurs; };
    if (!records.Fd || !id->Proven() || folder.isEmpty())
        return unproven();
    const QByteArray name = recordName(*id);
    TDescriptor lock = lockLeft(records.Fd.Get(), name);
    if (!lock) {
        // Held by a live run, or there is none.
        struct stat record {};
        return ::fstatat(records.Fd.Get(), name.constData(), &record, AT_SYMLINK_NOFOLLOW) == 0 ? TLeftover::NotOurs
                                                                                               : unproven();
    }
    const TJournal::TLines record = readRecord(lock.Get());
    // A record of another machine's run: its lock may not reach here.
    if (valueOf(record, "host") != HostName())
        return TLeftover::NotOurs;
    if (valueOf(record, "tallyra-working-node") != RecordFormat)
        return unproven();
    const bool same = valueOf(record, "process") == QByteArray::number(Process) &&
                      valueOf(record, "node") == id->Text() && valueOf(record, "folder") == folder &&
                      valueOf(record, "name") == Name.toHex();
    if (!same)
        return own ? TLeftover::Unproven : TLeftover::NotOurs;
    if (Claim) {
        Claim->Record = THeldRecord(std::move(records.Fd), std::move(lock), name);
        Claim->Node = *id;
    }
    return TLeftover::Abandoned;
}

namespace {

// Drops the records that runs which are gone left of nodes in the open Folder that are
// no longer there under their working names (a run killed before its node had its
// name, or after someone else removed it): nothing can be proven by them any more.
void dropRecordsOfGoneNodes(int folder)
{
    const QByteArray here = FolderKey(folder);
    TRecordsFolder records = OpenRecordsFolder();
    if (here.isEmpty() || !records.Fd)
        return;
    ForEachFolderEntry(records.Fd.Get(), [&](const QByteArray& name) {
        if (!name.startsWith("node-"))
            return;
        TDescriptor lock = lockLeft(records.Fd.Get(), name);
        if (!lock)
            return;
        const TJournal::TLines record = readRecord(lock.Get());
        if (valueOf(record, "folder") != here || valueOf(record, "host") != HostName() ||
            valueOf(record, "tallyra-working-node") != RecordFormat)
            return;
        const std::optional<TNodeId> node = TNodeId::FromText(valueOf(record, "node"));
        const QByteArray named = QByteArray::fromHex(valueOf(record, "name"));
        if (!IsPlainName(named) || NodeIdentity(folder, named) != node)
            THeldRecord(records.Fd.Duplicate(), std::move(lock), name).Drop();
    });
}

// Removes Name of the open Folder at FolderPath when it is an abandoned working node;
// names it on standard error when it only looks like one. Whether it removed it.
bool removeLeftover(int folder, const QByteArray& folderPath, const QByteArray& name, qint64 process)
{
    TLeftoverClaim claim;
    switch (JudgeLeftover(folder, name, process, &claim)) {
    case TLeftover::NotOurs:
        break;
    case TLeftover::Abandoned:
        if (!RemoveTreeIn(folder, name, claim.Node))
            return false;
        claim.Record.Drop();
        return true;
    case TLeftover::Unproven: {
        const QByteArray path = (folderPath == "/" ? QByteArray() : folderPath) + '/' + name;
        qWarning().noquote() << Format(QStringLiteral("Left in place: \"%s\" is named like what an interrupted run "
                                                      "leaves, but nothing shows that this program made it."),
                                       {ShownFileName(DecodeFileName(path))});
        break;
    }
    }
    return false;
}

} // namespace

bool RemoveNodeIn(int Folder, const QByteArray& Name, int Node)
{
    struct stat held {};
    if (Folder < 0 || !IsPlainName(Name) || ::fstat(Node, &held) != 0 || !IsNode(Folder, Name, Node)) {
        errno = EEXIST;
        return false;
    }
    const bool folder = S_ISDIR(held.st_mode);
    // Where no private folder can be had (no room, no descriptor left), the node goes
    // by its name while it is the one held: emptied through its descriptor first.
    const auto byItsName = [&] {
        const int saved = errno;
        if (folder)
            RemoveEntries(Node);
        const bool gone = IsNode(Folder, Name, Node) && ::unlinkat(Folder, Name.constData(), folder ? AT_REMOVEDIR : 0) == 0;
        if (!gone)
            errno = saved;
        return gone;
    };
    // A private folder beside it, in a journal before anything moves into it, so that a
    // run killed midway leaves it for the next one: what is moved into it can be
    // checked and removed there, since nobody else can change the names it holds.
    const QByteArray aside = WorkingName(Name);
    TJournal::TLines lines{{"folder", FolderKey(Folder)}, {"aside", aside.toHex()}, {"name", Name.toHex()}};
    TJournal journal;
    const bool journaled = journal.TryWrite("removal", lines);
    bool named = false;
    TFreshNode made = MakeFreshNode(Folder, TNodeKind::Folder, 0700, [&] { return std::exchange(named, true) ? QByteArray() : aside; });
    if (!made) {
        if (made.Error == NotOwnFolderError || made.Error == EEXIST) {
            // Taken from under us at once: not ours to use, nor to remove.
            journal.Drop();
            errno = EEXIST;
            return false;
        }
        errno = made.Error;
        journal.Drop();
        return byItsName();
    }
    // With its identity, the next run may remove it whole.
    if (journaled)
        journal.TryWrite("removal", lines + TJournal::TLines{{"aside-node", NodeIdText(NodeIdentity(made.Fd.Get()))}});
    const int privateFolder = made.Fd.Get();
    bool removed = false;
    int error = 0;
    if (::renameat(Folder, Name.constData(), privateFolder, Name.constData()) != 0) {
        error = errno;
    } else if (IsNode(privateFolder, Name, Node)) {
        if (folder)
            RemoveEntries(Node);
        removed = ::unlinkat(privateFolder, Name.constData(), folder ? AT_REMOVEDIR : 0) == 0;
        error = removed ? 0 : errno;
    } else {
        error = EEXIST;
    }
    // What was not removed (someone else's node, or one that could not be) goes back
    // under its name; where that was taken meanwhile, it stays where it is, named.
    struct stat moved {};
    if (!removed && ::fstatat(privateFolder, Name.constData(), &moved, AT_SYMLINK_NOFOLLOW) == 0 &&
        ::renameat2(privateFolder, Name.constData(), Folder, Name.constData(), RENAME_NOREPLACE) != 0) {
        namedLeftInPrivateFolder(Folder, aside, Name);
        journal.Drop();
        errno = error;
        return false;
    }
    if (IsNode(Folder, aside, privateFolder))
        ::unlinkat(Folder, aside.constData(), AT_REMOVEDIR);
    journal.Drop();
    errno = error;
    return removed;
}

bool RemoveTreeIn(int Folder, const QByteArray& Name, const TNodeId& Expected)
{
    const TDescriptor node = IsPlainName(Name) ? openNodeAt(Folder, Name) : TDescriptor();
    if (!node || NodeIdentity(node.Get()) != Expected) {
        errno = node ? EEXIST : errno;
        return false;
    }
    return RemoveNodeIn(Folder, Name, node.Get());
}

int RemoveAbandonedIn(int Folder, const QByteArray& FolderPath, const std::function<qint64(const QByteArray&)>& Process)
{
    finishMakings(Folder);
    finishRemovals(Folder);
    // The names first: a removal adds a private folder of its own to the folder.
    QList<QPair<QByteArray, qint64>> named;
    ForEachFolderEntry(Folder, [&](const QByteArray& Name) {
        if (const qint64 process = Process(Name))
            named.append({Name, process});
    });
    int removed = 0;
    for (const auto& [name, process] : named)
        removed += removeLeftover(Folder, FolderPath, name, process) ? 1 : 0;
    dropRecordsOfGoneNodes(Folder);
    return removed;
}

int TJournal::write(const QByteArray& Kind, const TLines& Lines, bool Durable, TRecordsFolder& Records)
{
    QByteArray text = "tallyra-journal " + Kind + "\nhost " + HostName() + "\nprocess " +
                      QByteArray::number(qint64(::getpid())) + '\n';
    for (const auto& [key, value] : Lines)
        text += key + ' ' + value + '\n';
    int error = 0;
    if (held_) {
        // Written anew in place: the journal has its name at every moment.
        TDescriptor lock = writeLockedRecord(held_.Records(), held_.Name(), text, Durable, error);
        if (lock)
            held_.Replace(std::move(lock));
        return error;
    }
    Records = OpenRecordsFolder();
    if (!Records.Fd)
        return Records.Error != 0 ? Records.Error : ENOENT;
    const QByteArray name = randomName("journal-") + '-' + Kind;
    TDescriptor lock = writeLockedRecord(Records.Fd.Get(), name, text, Durable, error);
    if (lock)
        held_ = THeldRecord(std::move(Records.Fd), std::move(lock), name);
    return error;
}

namespace {

[[noreturn]] void raiseNoJournal(const QString& folder, const TRecordsFolder& records, int error)
{
    // No path at all when neither the state home nor the home folder is set.
    const QByteArray where = records.Fd ? records.Path : records.StatePath;
    const QString state = where.isEmpty() ? QStringLiteral("$XDG_STATE_HOME") : ShownFileName(DecodeFileName(where));
    throw EFCreateError(Format(QStringLiteral("Cannot replace files in the folder \"%s\": the journal of the change "
                                              "cannot be kept in the state folder \"%s\". %s"),
                               {ShownFileName(folder), state,
                                records.Fd ? FileErrorReason(error) : RecordsFolderRefusal(records)}));
}

} // namespace

void TJournal::Write(const QByteArray& Kind, const TLines& Lines, const QString& Folder, bool Durable)
{
    TRecordsFolder records;
    if (const int error = write(Kind, Lines, Durable, records))
        raiseNoJournal(Folder, records, error);
}

bool TJournal::TryWrite(const QByteArray& Kind, const TLines& Lines, bool Durable)
{
    TRecordsFolder records;
    return write(Kind, Lines, Durable, records) == 0;
}

void RequireJournal(const QString& Folder)
{
    const TRecordsFolder records = OpenRecordsFolder();
    if (!records.Fd)
        raiseNoJournal(Folder, records, records.Error);
}

QByteArray TJournal::TLeft::Value(const char* Key) const
{
    return valueOf(Lines, Key);
}

std::vector<TJournal::TLeft> TJournal::Abandoned(const QByteArray& Kind, int Folder)
{
    std::vector<TLeft> left;
    const QByteArray here = FolderKey(Folder);
    TRecordsFolder records = OpenRecordsFolder();
    if (!records.Fd || here.isEmpty())
        return left;
    const QByteArray suffix = '-' + Kind;
    ForEachFolderEntry(records.Fd.Get(), [&](const QByteArray& name) {
        if (name.startsWith(NewRecordPrefix)) {
            // A record whose maker was killed before it had its name.
            if (TDescriptor stray = lockLeft(records.Fd.Get(), name))
                ::unlinkat(records.Fd.Get(), name.constData(), 0);
            return;
        }
        if (!name.startsWith("journal-") || !name.endsWith(suffix))
            return;
        TDescriptor lock = lockLeft(records.Fd.Get(), name);
        if (!lock)
            return;
        TLeft journal{{}, readRecord(lock.Get())};
        if (journal.Value("tallyra-journal") != Kind || journal.Value("host") != HostName() ||
            journal.Value("folder") != here)
            return;
        journal.Record = THeldRecord(records.Fd.Duplicate(), std::move(lock), name);
        left.push_back(std::move(journal));
    });
    return left;
}

} // namespace rtl
