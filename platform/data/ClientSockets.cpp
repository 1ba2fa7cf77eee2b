#include "platform/data/ClientSockets.h"

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <linux/magic.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <utility>

namespace rtl {

namespace {

void addSocket(std::vector<std::pair<int, ino_t>>& sockets, int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISSOCK(info.st_mode))
        sockets.emplace_back(fd, info.st_ino);
}

// The open descriptors as /proc lists them; false where it cannot be had or is no
// listing of the kernel's (a sandbox without /proc, a folder mounted over it).
bool listedSockets(std::vector<std::pair<int, ino_t>>& sockets)
{
    DIR* folder = ::opendir("/proc/self/fd");
    if (!folder)
        return false;
    const int own = ::dirfd(folder);
    struct statfs system {};
    const bool kernels = ::fstatfs(own, &system) == 0 && system.f_type == PROC_SUPER_MAGIC;
    while (kernels) {
        const dirent* entry = ::readdir(folder);
        if (!entry)
            break;
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end != entry->d_name && *end == '\0' && fd != own)
            addSocket(sockets, int(fd));
    }
    ::closedir(folder);
    return kernels;
}

// The process's sockets: their descriptors and inodes. Without /proc, poll marks each
// number below the descriptor limit that is no open descriptor, a batch at a time, and
// fstat tells the sockets among the rest: a walk over the whole limit, which /proc's
// listing spares where it is there (a container's limit may be a billion).
std::vector<std::pair<int, ino_t>> openSockets()
{
    std::vector<std::pair<int, ino_t>> sockets;
    if (listedSockets(sockets))
        return sockets;
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return sockets;
    const int count = limit.rlim_cur == RLIM_INFINITY ? INT_MAX : int(std::min<rlim_t>(limit.rlim_cur, INT_MAX));
    constexpr int Batch = 4096;
    std::vector<pollfd> batch;
    for (int first = 0; first < count; first += std::min(Batch, count - first)) {
        batch.assign(size_t(std::min(Batch, count - first)), pollfd{});
        for (size_t i = 0; i < batch.size(); ++i)
            batch[i].fd = first + int(i);
        if (::poll(batch.data(), nfds_t(batch.size()), 0) < 0)
            continue;
        for (const pollfd& entry : batch)
            if (!(entry.revents & POLLNVAL))
                addSocket(sockets, entry.fd);
    }
    return sockets;
}

std::vector<ino_t> inodes(const std::vector<std::pair<int, ino_t>>& sockets)
{
    std::vector<ino_t> found;
    for (const auto& socket : sockets)
        found.push_back(socket.second);
    std::sort(found.begin(), found.end());
    return found;
}

bool holds(const std::vector<ino_t>& sorted, ino_t inode)
{
    return std::binary_search(sorted.begin(), sorted.end(), inode);
}

} // namespace

void TClientSockets::Connecting()
{
    before_ = inodes(openSockets());
    own_.clear();
    connected_ = false;
}

void TClientSockets::Connected()
{
    own_.clear();
    for (const ino_t inode : inodes(openSockets()))
        if (!holds(before_, inode))
            own_.push_back(inode);
    connected_ = true;
}

void TClientSockets::ConnectedOn(int Socket)
{
    own_.clear();
    struct stat info {};
    if (::fstat(Socket, &info) == 0 && S_ISSOCK(info.st_mode))
        own_.push_back(info.st_ino);
    connected_ = true;
}

void TClientSockets::ShutDown() const
{
    // A client that writes on a socket shut down (its goodbye as the connection closes)
    // gets an error, where SIGPIPE would end the program before the run could say why.
    ::signal(SIGPIPE, SIG_IGN);
    for (const auto& [fd, inode] : openSockets())
        if (connected_ ? holds(own_, inode) : !holds(before_, inode))
            ::shutdown(fd, SHUT_RDWR);
}

} // namespace rtl
