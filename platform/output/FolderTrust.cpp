#include "platform/output/FolderTrust.h"

#include "platform/rtl/rtlDescriptor.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace rtl {

namespace {

// The file systems whose owners are the mount's word (statfs's types), with the name
// each goes by where the mount table cannot name it: FUSE, and the CIFS and SMB clients.
// A type not named here keeps its owners.
struct TShareType {
    long Magic;
    const char* Name;
};
constexpr TShareType ShareTypes[] = {
    {0x65735546, "fuse"}, {long(0xFF534D42), "cifs"}, {long(0xFE534D42), "smb3"}, {0x517B, "smbfs"}};

// A range of /proc/self/uid_map: Count ids from First inside the user namespace are
// those from Outside in the namespace above it.
struct TIdRange {
    quint64 First = 0;
    quint64 Outside = 0;
    quint64 Count = 0;
    bool Holds(uid_t id) const { return quint64(id) >= First && quint64(id) - First < Count; }
};

// The user ids the namespace the process is in maps, as /proc shows them once a run (a
// process's map is set once, when its namespace is made); none where /proc cannot tell.
const std::optional<QList<TIdRange>>& userIdMap()
{
    static const std::optional<QList<TIdRange>> Map = []() -> std::optional<QList<TIdRange>> {
        QFile file(QStringLiteral("/proc/self/uid_map"));
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        QList<TIdRange> ranges;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QList<QByteArray> range = line.simplified().split(' ');
            if (range.size() == 3)
                ranges.append({range[0].toULongLong(), range[1].toULongLong(), range[2].toULongLong()});
        }
        return ranges;
    }();
    return Map;
}

// The type of each mount by its id, as /proc's mount table lists them ("fuse.sshfs"):
// read once a run, and only where a message names a share's type, since the table may
// be long (thousands of mounts on a container host) and says nothing that statfs does
// not of what the owners shown are worth. A mount made later goes by its kind's name.
const QHash<quint64, QByteArray>& mountTypes()
{
    static const QHash<quint64, QByteArray> Types = [] {
        QHash<quint64, QByteArray> types;
        QFile table(QStringLiteral("/proc/self/mountinfo"));
        if (!table.open(QIODevice::ReadOnly))
            return types;
        for (const QByteArray& line : table.readAll().split('\n')) {
            // "ID PARENT MAJOR:MINOR ROOT POINT OPTIONS [TAGS...] - TYPE SOURCE OPTIONS"
            const qsizetype dash = line.indexOf(" - ");
            bool number = false;
            const quint64 id = line.left(line.indexOf(' ')).toULongLong(&number);
            const QByteArray type = dash < 0 ? QByteArray() : line.mid(dash + 3).split(' ').value(0);
            if (number && !type.isEmpty())
                types.insert(id, type);
        }
        return types;
    }();
    return Types;
}

// The name of the type of the share the node held as Fd is on, as the mount table names
// its mount; else Kind, its kind's.
QByteArray shareTypeName(int fd, const char* kind)
{
    struct statx info {};
    if (::statx(fd, "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, STATX_MNT_ID, &info) == 0 && (info.stx_mask & STATX_MNT_ID))
        if (const auto type = mountTypes().find(info.stx_mnt_id); type != mountTypes().end())
            return *type;
    return kind;
}

// The accounts of the machine's own password file by their primary group, read once a
// run: a group that another account has as its primary one is that account's too,
// whoever its entry lists. A directory service's accounts are not walked.
const QHash<gid_t, QList<uid_t>>& primaryGroups()
{
    static const QHash<gid_t, QList<uid_t>> Groups = [] {
        QHash<gid_t, QList<uid_t>> groups;
        FILE* file = std::fopen("/etc/passwd", "re");
        if (!file)
            return groups;
        while (const passwd* entry = ::fgetpwent(file))
            groups[entry->pw_gid].append(entry->pw_uid);
        std::fclose(file);
        return groups;
    }();
    return Groups;
}

// Whether the group Gid is the user's own as the user-private-group convention makes
// one: the user's primary group in the password database (not the process's, which
// newgrp or a service's Group= changes), bearing the user's name, listing no other
// member, and the primary group of no other account of the machine's password file.
// Who holds a group cannot be told from the lists where a directory service does not
// enumerate its accounts, so the convention's word is all there is to go by: a group
// named otherwise is one others may hold.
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
    for (const uid_t account : primaryGroups().value(gid))
        if (account != found->pw_uid)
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
    // A descriptor with search permission only (O_PATH) reads no attribute itself: one
    // opened from it for reading does, where the user may read the folder (a sandbox may
    // have no /proc); elsewhere its name in /proc leads to the very node it holds.
    TDescriptor readable;
    int held = Folder;
    if (::fgetxattr(Folder, AccessAclName, nullptr, 0) < 0 && errno == EBADF) {
        readable.Reset(::openat(Folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (readable)
            held = readable.Get();
    }
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(Folder);
    const auto read = [&](void* into, std::size_t size) {
        const ssize_t got = ::fgetxattr(held, AccessAclName, into, size);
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

TShownOwners ShownOwnersOf(int Fd, QByteArray* Type)
{
    struct statfs system {};
    if (::fstatfs(Fd, &system) != 0) {
        if (Type)
            *Type = "unknown";
        return TShownOwners::MountsWord;
    }
    const long kind = long(system.f_type);
    const TShareType* share = std::find_if(std::begin(ShareTypes), std::end(ShareTypes),
                                           [&](const TShareType& type) { return type.Magic == kind; });
    if (share == std::end(ShareTypes)) {
        if (Type)
            *Type = "0x" + QByteArray::number(qulonglong(kind), 16);
        return TShownOwners::Kept;
    }
    if (Type)
        *Type = shareTypeName(Fd, share->Name);
    return TShownOwners::MountsWord;
}

bool MappedHere(uid_t Id)
{
    const std::optional<QList<TIdRange>>& map = userIdMap();
    if (!map || map->isEmpty())
        return true;
    return std::any_of(map->begin(), map->end(), [&](const TIdRange& range) { return range.Holds(Id); });
}

uid_t OutsideUserId()
{
    const uid_t inside = ::geteuid();
    if (const std::optional<QList<TIdRange>>& map = userIdMap())
        for (const TIdRange& range : *map)
            if (range.Holds(inside))
                return uid_t(range.Outside + (quint64(inside) - range.First));
    return inside;
}

TFolderWriters FolderWriters(const struct stat& Info, int Folder, const QByteArray& Path, TUnmappedOwner Unmapped)
{
    // What a share shows is its mount's word: anyone may write there from elsewhere.
    if (ShownOwnersOf(Folder) != TShownOwners::Kept)
        return TFolderWriters::Anyone;
    const bool sticky = (Info.st_mode & S_ISVTX) != 0;
    const bool othersWrite = (Info.st_mode & S_IWOTH) != 0 ||
                             ((Info.st_mode & S_IWGRP) != 0 && (mayHaveAccessAcl(Folder) || !usersOwnGroup(Info.st_gid)));
    if (Info.st_uid != ::geteuid() && Info.st_uid != 0) {
        if (MappedHere(Info.st_uid) || Unmapped == TUnmappedOwner::Untrusted)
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
