#include "platform/output/FolderTrust.h"

#include <QFile>
#include <QList>
#include <cerrno>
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

// Whether the group Gid has the user for its only member, as their own (a user-private
// group): through the users whose own group it is, and those it lists.
bool usersOwnGroup(gid_t gid)
{
    const uid_t me = ::geteuid();
    QByteArray myName;
    {
        passwd entry {};
        passwd* found = nullptr;
        char buffer[4096];
        if (::getpwuid_r(me, &entry, buffer, sizeof buffer, &found) != 0 || !found || !found->pw_name)
            return false;
        myName = found->pw_name;
    }
    int members = 0;
    {
        struct group entry {};
        struct group* found = nullptr;
        QByteArray buffer(1 << 16, '\0');
        if (::getgrgid_r(gid, &entry, buffer.data(), std::size_t(buffer.size()), &found) != 0 || !found)
            return false;
        for (char** member = found->gr_mem; member && *member; ++member) {
            if (myName != *member)
                return false;
            ++members;
        }
    }
    ::setpwent();
    bool others = false;
    while (const passwd* user = ::getpwent()) {
        if (user->pw_gid != gid)
            continue;
        if (user->pw_uid != me)
            others = true;
        ++members;
    }
    ::endpwent();
    return !others && members > 0;
}

// Whether the folder has an access ACL, which may let named users and groups write
// where its mode shows the group's rights only. Where it cannot be told, it may.
bool mayHaveAccessAcl(const std::function<TDescriptor()>& openFolder)
{
    const TDescriptor folder = openFolder ? openFolder() : TDescriptor();
    if (!folder)
        return true;
    return ::fgetxattr(folder.Get(), "system.posix_acl_access", nullptr, 0) >= 0 || errno != ENODATA;
}

} // namespace

TFolderWriters FolderWriters(const struct stat& Info, const QByteArray& Path, const std::function<TDescriptor()>& OpenFolder)
{
    const bool sticky = (Info.st_mode & S_ISVTX) != 0;
    const bool othersWrite = (Info.st_mode & S_IWOTH) != 0 ||
                             ((Info.st_mode & S_IWGRP) != 0 && (mayHaveAccessAcl(OpenFolder) || !usersOwnGroup(Info.st_gid)));
    if (Info.st_uid != ::geteuid() && Info.st_uid != 0) {
        if (mappedHere(Info.st_uid))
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
