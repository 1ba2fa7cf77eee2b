#include "platform/printing/CupsConnection.h"

#include "platform/rtl/rtlInterrupt.h"

namespace rtl {

namespace {

// How often a wait looks for a signal.
constexpr int LookMs = 100;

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
    name_ = host.startsWith(u'/') ? host : host + u':' + QString::number(port);
    clock_.start();
    // A run that a signal stops asks the scheduler nothing more.
    if (InterruptRequested()) {
        ended_ = TWaitEnd::Interrupted;
        return;
    }
    // The connect itself is cancelled by a signal too: libcups polls the note. Why a
    // connect failed is not told: libcups keeps no reason but its own guess. One that
    // took the whole time went unanswered (a firewall that drops it, a full queue).
    http_ = httpConnect2(host.toUtf8().constData(), port, nullptr, AF_UNSPEC, cupsEncryption(), 1,
                         AnswerSeconds * 1000, InterruptCancelFlag());
    if (!http_) {
        if (InterruptRequested())
            ended_ = TWaitEnd::Interrupted;
        else if (clock_.elapsed() >= AnswerSeconds * 1000)
            ended_ = TWaitEnd::Silent;
        return;
    }
    httpSetTimeout(http_, LookMs / 1000.0, keepWaiting, this);
}

TCupsConnection::~TCupsConnection()
{
    if (http_)
        httpClose(http_);
}

int TCupsConnection::keepWaiting(http_t*, void* Connection)
{
    TCupsConnection& self = *static_cast<TCupsConnection*>(Connection);
    if (InterruptRequested())
        self.ended_ = TWaitEnd::Interrupted;
    if (self.ended_ != TWaitEnd::None)
        return 0;
    // The looks come LookMs apart while the scheduler is silent: a longer gap means it
    // answered in between, and a new silence begins with this look.
    const qint64 now = self.clock_.elapsed();
    if (self.lastLook_ < 0 || now - self.lastLook_ > 2 * LookMs)
        self.silentSince_ = now - LookMs;
    self.lastLook_ = now;
    if (now - self.silentSince_ < AnswerSeconds * 1000)
        return 1;
    self.ended_ = TWaitEnd::Silent;
    return 0;
}

bool TCupsConnection::Answers()
{
    if (!http_ || ended_ != TWaitEnd::None)
        return false;
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
    // Posted without "Expect: 100-continue", for which libcups's own sending waits a
    // second before anything looks for a signal.
    httpClearFields(http_);
    httpSetField(http_, HTTP_FIELD_CONTENT_TYPE, "application/ipp");
    httpSetLength(http_, ippLength(request));
    bool sent = httpPost(http_, "/") == 0;
    for (ipp_state_t state = IPP_STATE_IDLE; sent && state != IPP_STATE_DATA;) {
        state = ippWrite(http_, request);
        sent = state != IPP_STATE_ERROR;
    }
    ippDelete(request);
    if (!sent)
        return false;
    while (!httpWait(http_, LookMs) && keepWaiting(http_, this)) {
    }
    if (ended_ != TWaitEnd::None)
        return false;
    ippDelete(cupsGetResponse(http_, "/"));
    return ended_ == TWaitEnd::None;
}

QString TCupsConnection::Failure() const
{
    if (ended_ == TWaitEnd::Silent)
        return QStringLiteral("The print scheduler \"%1\" did not answer in %2 seconds.").arg(name_).arg(AnswerSeconds);
    if (!http_)
        return QStringLiteral("The print scheduler \"%1\" cannot be reached.").arg(name_);
    return {};
}

} // namespace rtl
