/*
 * Reads a node's identity from the file system and turns it into text and back. NodeIdentity asks
 * statx for device, inode and birth time, and only where no birth time comes back does it ask for
 * the inode's generation, which needs an open descriptor. The text form is split at '-', and
 * FromText takes three or four parts, refusing any number that does not parse.
 */
#include "platform/output/NodeIdentity.h"

#include "platform/rtl/rtlDescriptor.h"

#include <QList>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace rtl {

namespace {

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
    // Another node may have taken the name since statx: O_NONBLOCK keeps a FIFO there from
    // blocking the open, and O_DIRECTORY makes it fail where a folder was expected. The device and
    // inode are then compared on the open node.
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
    // Device 0x801, inode 0x1f, born at 1700000000 s and 5 ns gives "801-1f-1700000000.5": the
    // nanoseconds are a plain count, not a padded fraction. With no birth time and generation 7 it
    // is "801-1f-none-7".
    const QByteArray birth = Born ? QByteArray::number(BirthSeconds) + '.' + QByteArray::number(BirthNanoseconds) : "none";
    return QByteArray::number(Device, 16) + '-' + QByteArray::number(Inode, 16) + '-' + birth + (Numbered ? '-' + QByteArray::number(Generation) : QByteArray());
}

std::optional<TNodeId> TNodeId::FromText(const QByteArray& Text)
{
    const QList<QByteArray> parts = Text.split('-');
    if (parts.size() != 3 && parts.size() != 4)
        return std::nullopt;
    // All start true, so a part that is absent ("none", or no generation) does not count as a
    // failed parse.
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
    // The mask tells whether the file system filled in the birth time; without that bit stx_btime
    // means nothing.
    if (info.stx_mask & STATX_BTIME) {
        id.Born = true;
        id.BirthSeconds = info.stx_btime.tv_sec;
        id.BirthNanoseconds = info.stx_btime.tv_nsec;
        return id;
    }
    // Where no generation can be had, device and inode are still returned, but Proven() is false.
    if (const std::optional<quint32> generation = Name.isEmpty() ? generationOf(Folder) : generationAt(Folder, Name, info)) {
        id.Numbered = true;
        id.Generation = *generation;
    }
    return id;
}

} // namespace rtl
