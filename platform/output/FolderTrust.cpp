#include "platform/output/FolderTrust.h"

#include <QFile>
#include <QList>
#include <cerrno>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace rtl {

namespace {

// Whether Id is one the user namespace the process is in maps: the system shows an id
// it does not as the overflow id. Every id counts as mapped where /proc cannot tell.
bool mappedHere(uid_t id)
{
    QFile map(QStringLiteral("/proc/self/uid_map"));
    if (!map.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = map.readAll();
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> range = line.simplified().split(' ');
        if (range.size() != 3)
            continue;
        const quint64 first = range[0].toULongLong();
        const quint64 count = range[2].toULongLong();
        if (quint64(id) >= first && quint64(id) - first < count)
            return true;
    }
    return text.isEmpty();
}

// Whether the group Gid is the user's own as the user-private-group convention makes
// one: the user's primary group in the password database (not the process's, which
// newgrp or a service's Group= changes), bearing the user's name, and listing no other
// member. Who holds a group cannot be told from the lists where a directory service does
// not enumerate its accounts, so the convention's word is all there is to go by: a
// group named otherwise is one others may hold.
bool usersOwnGroup(gid_t gid)
{
    passwd user {};
    passwd* found = nullptr;
    char userBuffer[4096];
    if (::getpwuid_r(::geteuid(), &user, userBuffer, sizeof userBuffer, &found) != 0 || !found || !found->pw_name ||
        found->pw_gid != gid)
        return false;
    struct group entry {};
    struct group* listed = nullptr;
    QByteArray buffer(1 << 16, '\0');
    if (::getgrgid_r(gid, &entry, buffer.data(), std::size_t(buffer.size()), &listed) != 0 || !listed ||
        !listed->gr_name || std::strcmp(listed->gr_name, found->pw_name) != 0)
        return false;
    for (char** member = listed->gr_mem; member && *member; ++member)
        if (std::strcmp(*member, found->pw_name) != 0)
            return false;
    return true;
}

// Whether the folder has an access ACL, which may let named users and groups write
// where its mode shows the group's rights only. Where it cannot be told, it may.
bool mayHaveAccessAcl(int folder)
{
    QByteArray acl;
    return ReadAccessAcl(folder, acl) != ENODATA;
}

} // namespace

int ReadAccessAcl(int Folder, QByteArray& Bytes)
{
    // A descriptor with search permission only (O_PATH) reads no attribute itself; its
    // name in /proc leads to the very node it holds.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(Folder);
    const auto read = [&](void* into, std::size_t size) {
        const ssize_t got = ::fgetxattr(Folder, AccessAclName, into, size);
        return got >= 0 || errno != EBADF ? got : ::getxattr(self.constData(), AccessAclName, into, size);
    };
    // The ACL may grow between the look at its size and its reading.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const ssize_t size = read(nullptr, 0);
        if (size < 0)
            return errno;
        Bytes.resize(size);
        const ssize_t got = read(Bytes.data(), std::size_t(size));
        if (got >= 0) {
            Bytes.truncate(got);
            return 0;
        }
        if (errno != ERANGE)
            return errno;
    }
    return ERANGE;
}

TFolderWriters FolderWriters(const struct stat& Info, int Folder, const QByteArray& Path, TUnmappedOwner Unmapped)
{
    const bool sticky = (Info.st_mode & S_ISVTX) != 0;
    const bool othersWrite = (Info.st_mode & S_IWOTH) != 0 ||
                             ((Info.st_mode & S_IWGRP) != 0 && (mayHaveAccessAcl(Folder) || !usersOwnGroup(Info.st_gid)));
    if (Info.st_uid != ::geteuid() && Info.st_uid != 0) {
        if (mappedHere(Info.st_uid) || Unmapped == TUnmappedOwner::Untrusted)
            return TFolderWriters::OtherOwner;
        if (!othersWrite)
            return TFolderWriters::UserOrRoot;
        if (sticky && (Path == "/tmp" || Path == "/var/tmp"))
            return TFolderWriters::Sticky;
        return TFolderWriters::OtherOwner;
    }
    if (!othersWrite)
        return TFolderWriters::UserOrRoot;
    return sticky ? TFolderWriters::Sticky : TFolderWriters::Others;
}

} // namespace rtl
