#include "platform/printing/CupsConnection.h"

namespace rtl {

namespace {

constexpr int ConnectTimeoutMs = 5000;

} // namespace

TCupsConnection::TCupsConnection(const QString& Server)
{
    QString host = Server.isEmpty() ? QString::fromUtf8(cupsServer()) : Server;
    int port = ippPort();
    // A socket path has no port; "host:port" does (an IPv6 address in brackets may hold colons).
    const int colon = host.lastIndexOf(u':');
    if (!host.startsWith(u'/') && colon > 0 && colon > host.lastIndexOf(u']')) {
        bool ok = false;
        const int given = host.mid(colon + 1).toInt(&ok);
        if (ok && given > 0 && given < 65536) {
            port = given;
            host.truncate(colon);
        }
    }
    http_ = httpConnect2(host.toUtf8().constData(), port, nullptr, AF_UNSPEC, cupsEncryption(), 1,
                         ConnectTimeoutMs, nullptr);
}

TCupsConnection::~TCupsConnection()
{
    if (http_)
        httpClose(http_);
}

} // namespace rtl
