#include "platform/data/ClientSockets.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <utility>

namespace rtl {

namespace {

// The process's sockets: their descriptors and inodes. None where /proc is not there.
std::vector<std::pair<int, ino_t>> openSockets()
{
    std::vector<std::pair<int, ino_t>> sockets;
    DIR* folder = ::opendir("/proc/self/fd");
    if (!folder)
        return sockets;
    const int own = ::dirfd(folder);
    while (const dirent* entry = ::readdir(folder)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        struct stat info {};
        if (end == entry->d_name || *end != '\0' || fd == own || ::fstat(int(fd), &info) != 0 ||
            !S_ISSOCK(info.st_mode))
            continue;
        sockets.emplace_back(int(fd), info.st_ino);
    }
    ::closedir(folder);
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
