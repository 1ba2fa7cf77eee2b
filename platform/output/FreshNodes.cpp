#include "platform/output/FreshNodes.h"

#include "platform/rtl/rtlRegularFile.h"

#include <cerrno>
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
    const TDescriptor probe(::openat(Folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    struct stat info {};
    if (!probe || ::fstat(probe.Get(), &info) != 0)
        return std::nullopt;
    return info.st_uid;
}

} // namespace rtl
