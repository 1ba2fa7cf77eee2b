#include "platform/output/FreshNodes.h"

#include "platform/rtl/rtlRegularFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl {

namespace {

// Colliding random names mean something is wrong: give up rather than loop.
constexpr int NameAttempts = 100;

} // namespace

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

} // namespace rtl
