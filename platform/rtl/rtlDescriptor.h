#pragma once
// A file descriptor of the object's own. What a run makes is reached again through the
// descriptor it was made with, never by its path, which someone else may have pointed
// elsewhere meanwhile.

#include <QByteArray>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace rtl {

class TDescriptor {
public:
    TDescriptor() = default;
    explicit TDescriptor(int Fd) : fd_(Fd) {}
    ~TDescriptor() { Reset(); }
    TDescriptor(TDescriptor&& Other) noexcept : fd_(std::exchange(Other.fd_, -1)) {}
    TDescriptor& operator=(TDescriptor&& Other) noexcept
    {
        if (this != &Other)
            Reset(std::exchange(Other.fd_, -1));
        return *this;
    }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;

    int Get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    // Closes the one held, and holds Fd.
    void Reset(int Fd = -1) noexcept
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = Fd;
    }
    // Gives the descriptor up to the caller.
    int Release() noexcept { return std::exchange(fd_, -1); }
    // A new descriptor of the same open file, none when it cannot be made.
    TDescriptor Duplicate() const { return TDescriptor(fd_ < 0 ? -1 : ::fcntl(fd_, F_DUPFD_CLOEXEC, 0)); }

private:
    int fd_ = -1;
};

// The folder Name in the folder open as Folder, never through a link: none (errno
// saying why) where Name is a link or no folder.
inline TDescriptor OpenFolderAt(int Folder, const QByteArray& Name)
{
    return TDescriptor(::openat(Folder, Name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// Whether Name in the folder open as Folder (not followed) is still the node open as
// Fd. The run holds that node open, so its device and inode are no other's meanwhile,
// whatever owner the file system shows: the proof that a name still holds what this
// run made or took.
inline bool IsNode(int Folder, const QByteArray& Name, int Fd)
{
    struct stat named {};
    struct stat held {};
    return Fd >= 0 && !Name.isEmpty() && ::fstatat(Folder, Name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           ::fstat(Fd, &held) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino;
}

} // namespace rtl
