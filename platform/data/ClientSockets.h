#pragma once
// The sockets a client library made for one connection. A library keeps them to itself,
// and shutting them down is the one way to end a wait inside it that no request of its
// own ends: while it connects, or once its server stopped answering. Its call then
// returns with the connection lost. They are found as the sockets of the process that
// were not there before the library was asked to connect (by inode, which a reused
// descriptor number does not share), every descriptor looked at, as no client tells the
// sockets of a connect that has not ended: what the process opens meanwhile on another
// thread counts with them, which a run that is ending at a signal can afford. Where the
// client names the socket of the connection it made, that socket alone is the
// connection's from then on.

#include <sys/types.h>
#include <vector>

namespace rtl {

class TClientSockets {
public:
    // Notes the sockets there are before the library connects.
    void Connecting();
    // The sockets made since Connecting are the connection's.
    void Connected();
    // The connection's one socket, as its client names it (MariaDB's mysql_get_socket).
    void ConnectedOn(int Socket);
    // Shuts the connection's sockets down for reading and writing (before Connected,
    // every socket made since Connecting), and ignores SIGPIPE from then on. Safe on
    // another thread while the library waits in them.
    void ShutDown() const;

private:
    std::vector<ino_t> before_;
    std::vector<ino_t> own_;
    bool connected_ = false;
};

} // namespace rtl
