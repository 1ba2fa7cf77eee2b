#include "platform/output/Nodes.h"

#include "platform/output/NodeRemoval.h"
#include "platform/rtl/rtlRegularFile.h"

#include <QList>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace rtl {

namespace {

// The part of a base name a working name keeps: with the dots, the mark, the process's
// number and the random part it stays below the file systems' 255 bytes.
constexpr qsizetype KeptNameBytes = 200;
// What a working name carries after its base: ".tly_PID_XXXXXX".
constexpr char WorkingMark[] = "tly";
// Colliding random names mean something is wrong: give up rather than loop.
constexpr int NameAttempts = 100;

QByteArray randomLetters()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray random(6, 'x');
    for (char& c : random)
        c = letters[QRandomGenerator::system()->bounded(int(sizeof letters - 1))];
    return random;
}

// The generation of the inode open as Fd, where the file system numbers them.
std::optional<quint32> generationOf(int fd)
{
    unsigned int generation = 0;
    if (fd < 0 || ::ioctl(fd, FS_IOC_GETVERSION, &generation) != 0)
        return std::nullopt;
    return quint32(generation);
}

// The generation of the entry Name of the open Folder, which must be opened for it:
// only while it is still the node Info describes.
std::optional<quint32> generationAt(int folder, const QByteArray& name, const struct statx& info)
{
    const int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (S_ISDIR(info.stx_mode) ? O_DIRECTORY : 0);
    const TDescriptor fd(::openat(folder, name.constData(), flags));
    struct stat held {};
    if (!fd || ::fstat(fd.Get(), &held) != 0 || held.st_dev != makedev(info.stx_dev_major, info.stx_dev_minor) ||
        held.st_ino != info.stx_ino)
        return std::nullopt;
    return generationOf(fd.Get());
}

} // namespace

QByteArray TNodeId::Text() const
{
    const QByteArray birth = Born ? QByteArray::number(BirthSeconds) + '.' + QByteArray::number(BirthNanoseconds) : "none";
    return QByteArray::number(Device, 16) + '-' + QByteArray::number(Inode, 16) + '-' + birth + (Numbered ? '-' + QByteArray::number(Generation) : QByteArray());
}

std::optional<TNodeId> TNodeId::FromText(const QByteArray& Text)
{
    const QList<QByteArray> parts = Text.split('-');
    if (parts.size() != 3 && parts.size() != 4)
        return std::nullopt;
    bool ok[5] = {true, true, true, true, true};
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
    if (parts.size() == 4) {
        id.Numbered = true;
        id.Generation = parts[3].toUInt(&ok[4]);
    }
    if (!(ok[0] && ok[1] && ok[2] && ok[3] && ok[4]))
        return std::nullopt;
    return id;
}

QByteArray NodeIdText(const std::optional<TNodeId>& Id)
{
    return Id ? Id->Text() : QByteArray("-");
}

std::optional<TNodeId> NodeIdOf(const QByteArray& Text)
{
    return Text == "-" ? std::nullopt : TNodeId::FromText(Text);
}

bool IsPlainName(const QByteArray& Name)
{
    return !Name.isEmpty() && Name != "." && Name != ".." && !Name.contains('/');
}

std::optional<TNodeId> NodeIdentity(int Folder, const QByteArray& Name)
{
    struct statx info {};
    const int flags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | (Name.isEmpty() ? AT_EMPTY_PATH : 0);
    if (::statx(Folder, Name.constData(), flags, STATX_TYPE | STATX_INO | STATX_BTIME, &info) != 0)
        return std::nullopt;
    if (!(S_ISREG(info.stx_mode) || S_ISDIR(info.stx_mode)))
        return std::nullopt;
    TNodeId id;
    id.Device = makedev(info.stx_dev_major, info.stx_dev_minor);
    id.Inode = info.stx_ino;
    if (info.stx_mask & STATX_BTIME) {
        id.Born = true;
        id.BirthSeconds = info.stx_btime.tv_sec;
        id.BirthNanoseconds = info.stx_btime.tv_nsec;
        return id;
    }
    if (const std::optional<quint32> generation = Name.isEmpty() ? generationOf(Folder) : generationAt(Folder, Name, info)) {
        id.Numbered = true;
        id.Generation = *generation;
    }
    return id;
}

QByteArray WorkingName(const QByteArray& Base)
{
    QByteArray kept = Base.left(KeptNameBytes);
    // Never half of a multi-byte character.
    while (kept.size() < Base.size() && !kept.isEmpty() && (uchar(Base[kept.size()]) & 0xC0) == 0x80)
        kept.chop(1);
    return '.' + kept + '.' + ProcessFolderName(WorkingMark);
}

qint64 ProcessOfWorkingName(const QByteArray& Name)
{
    if (!Name.startsWith('.'))
        return 0;
    const qsizetype mark = Name.lastIndexOf(QByteArray(".") + WorkingMark + '_');
    return mark <= 0 ? 0 : ProcessOfTempFolder(QString::fromLatin1(Name.mid(mark + 1)), QString::fromLatin1(WorkingMark));
}

QByteArray ProcessFolderName(const QByteArray& Prefix)
{
    return Prefix + '_' + QByteArray::number(qint64(::getpid())) + '_' + randomLetters();
}

qint64 ProcessOfTempFolder(const QString& Name, const QString& Prefix)
{
    // Prefix, "_", the decimal number, "_" and the six random characters.
    if (!Name.startsWith(Prefix + QLatin1Char('_')))
        return 0;
    const QString rest = Name.mid(Prefix.size() + 1);
    const qsizetype end = rest.indexOf(QLatin1Char('_'));
    if (end < 1 || rest.size() - end - 1 != 6)
        return 0;
    bool ok = false;
    const qint64 process = rest.left(end).toLongLong(&ok, 10);
    return ok && process > 0 && rest[0].isDigit() ? process : 0;
}

QByteArray MakeUnderFreshName(const std::function<QByteArray()>& NextName,
                              const std::function<int(const QByteArray&)>& Make, int& Error)
{
    Error = EEXIST;
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        const QByteArray name = NextName();
        if (name.isEmpty())
            break;
        Error = Make(name);
        if (Error == 0)
            return name;
        if (Error != EEXIST)
            break;
    }
    return {};
}

bool MoveToFreeName(int FromFolder, const QByteArray& From, int ToFolder, const QByteArray& To)
{
    if (::renameat2(FromFolder, From.constData(), ToFolder, To.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system that cannot refuse to replace.
    struct stat there {};
    if (::fstatat(ToFolder, To.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::renameat(FromFolder, From.constData(), ToFolder, To.constData()) == 0;
}

TFreshNode MakeFreshNode(int Folder, TNodeKind Kind, mode_t Mode, const std::function<QByteArray()>& NextName,
                         std::optional<uid_t> Shown)
{
    TFreshNode made;
    MakeUnderFreshName(
        [&] {
            const QByteArray name = NextName();
            if (!name.isEmpty())
                made.Name = name;
            return name;
        },
        [&](const QByteArray& Name) {
            if (Kind == TNodeKind::Folder)
                return ::mkdirat(Folder, Name.constData(), Mode) == 0 ? 0 : errno;
            made.Fd.Reset(::openat(Folder, Name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, Mode));
            return made.Fd ? 0 : errno;
        },
        made.Error);
    if (Kind == TNodeKind::File || made.Error != 0)
        return made;
    // The folder under the name once it is open is the one made, or someone who may
    // write here put another in its place at once: then nothing is written into it.
    made.Fd = OpenFolderAt(Folder, made.Name);
    if (!made.Fd) {
        made.Error = errno == ELOOP ? SymbolicLinkError : errno;
        // Made but not opened (no descriptor left): it goes while it is empty.
        ::unlinkat(Folder, made.Name.constData(), AT_REMOVEDIR);
        return made;
    }
    struct stat info {};
    const bool own = IsNode(Folder, made.Name, made.Fd.Get()) && ::fstat(made.Fd.Get(), &info) == 0 &&
                     (info.st_uid == ::geteuid() || Shown == info.st_uid);
    if (!own) {
        made.Fd.Reset();
        made.Error = NotOwnFolderError;
    }
    return made;
}

std::optional<uid_t> ShownOwnerOfNewNodes(int Folder)
{
    struct stat info {};
    const TDescriptor probe(::openat(Folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (probe)
        return ::fstat(probe.Get(), &info) == 0 ? std::optional<uid_t>(info.st_uid) : std::nullopt;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return std::nullopt;
    // A file system without unnamed files (FUSE) gets a file made under a fresh hidden
    // name and removed at once, as the node held.
    const TFreshNode made = MakeFreshNode(Folder, TNodeKind::File, 0600, [] { return WorkingName("owner"); });
    if (!made)
        return std::nullopt;
    const bool shown = ::fstat(made.Fd.Get(), &info) == 0;
    RemoveHeldNode(Folder, made.Name, made.Fd.Get());
    return shown ? std::optional<uid_t>(info.st_uid) : std::nullopt;
}

} // namespace rtl
