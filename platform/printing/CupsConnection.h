#pragma once
// One connection to a print scheduler, closed when it goes. Names of queues, papers
// and sources reach the scheduler only through libcups's calls and option arrays,
// never through a command line.

#include <QString>
#include <cups/cups.h>

namespace rtl {

class TCupsConnection {
public:
    // Server is "host:port", "host" or a socket path; empty means the client's own
    // choice (CUPS_SERVER or its configuration). Connected() tells whether it worked.
    explicit TCupsConnection(const QString& Server);
    ~TCupsConnection();
    TCupsConnection(const TCupsConnection&) = delete;
    TCupsConnection& operator=(const TCupsConnection&) = delete;

    bool Connected() const { return http_ != nullptr; }
    http_t* Http() const { return http_; }

private:
    http_t* http_ = nullptr;
};

} // namespace rtl
