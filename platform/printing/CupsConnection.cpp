#include "platform/printing/CupsConnection.h"

#include "platform/rtl/rtlInterrupt.h"

#include <algorithm>
#include <cstring>

namespace rtl {

namespace {

// How often a wait looks for a signal.
constexpr int LookMs = 100;
constexpr int SignalMs = SchedulerSignalSeconds * 1000;

} // namespace

TCupsConnection::TCupsConnection(const QString& Server, TOnSignal OnSignal) : onSignal_(OnSignal)
{
    host_ = Server.isEmpty() ? QString::fromUtf8(cupsServer()) : Server;
    port_ = ippPort();
    // A socket path has no port; "host:port" does (an IPv6 address in brackets may hold colons).
    const int colon = host_.lastIndexOf(u':');
    if (!host_.startsWith(u'/') && colon > 0 && colon > host_.lastIndexOf(u']')) {
        bool ok = false;
        const int given = host_.mid(colon + 1).toInt(&ok);
        if (ok && given > 0 && given < 65536) {
            port_ = given;
            host_.truncate(colon);
        }
    }
    name_ = host_.startsWith(u'/') ? host_ : host_ + u':' + QString::number(port_);
    clock_.start();
    if (OnSignal == TOnSignal::WaitOn && InterruptRequested())
        signalSince_ = 0;
    connect();
}

void TCupsConnection::connect()
{
    if (http_) {
        httpClose(http_);
        http_ = nullptr;
    }
    const bool signalEnds = onSignal_ == TOnSignal::EndWait;
    // A run that a signal stops asks the scheduler nothing more.
    if (signalEnds && InterruptRequested()) {
        ended_ = TWaitEnd::Interrupted;
        return;
    }
    // The connect itself is cancelled by a signal too: libcups polls the note. One that
    // took the whole time went unanswered (a firewall that drops it, a full queue).
    const qint64 start = clock_.elapsed();
    int bound = AnswerSeconds * 1000;
    if (signalled())
        bound = int(std::max<qint64>(0, signalSince_ + SignalMs - start));
    if (bound == 0) {
        ended_ = TWaitEnd::Interrupted;
        return;
    }
    http_ = httpConnect2(host_.toUtf8().constData(), port_, nullptr, AF_UNSPEC, cupsEncryption(), 1, bound,
                         signalEnds ? InterruptCancelFlag() : nullptr);
    if (!http_) {
        if ((signalEnds && InterruptRequested()) || signalled())
            ended_ = TWaitEnd::Interrupted;
        else if (clock_.elapsed() - start >= AnswerSeconds * 1000)
            ended_ = TWaitEnd::Silent;
        // libcups names every connect that failed "Host is down", a port nobody listens
        // on too, and keeps no other reason; a name it could not look up carries the
        // resolver's reason, which is true.
        else if (cupsLastError() != IPP_STATUS_ERROR_SERVICE_UNAVAILABLE)
            unreachable_ = QString::fromUtf8(cupsLastErrorString());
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
    const qint64 now = self.clock_.elapsed();
    if (InterruptRequested()) {
        if (self.onSignal_ == TOnSignal::EndWait)
            self.ended_ = TWaitEnd::Interrupted;
        else if (self.signalSince_ < 0)
            self.signalSince_ = now;
    }
    if (self.signalled() && now - self.signalSince_ >= SignalMs)
        self.ended_ = TWaitEnd::Interrupted;
    if (self.ended_ != TWaitEnd::None)
        return 0;
    // The looks come LookMs apart while the scheduler is silent: a longer gap means it
    // answered in between, and a new silence begins with this look.
    if (self.lastLook_ < 0 || now - self.lastLook_ > 2 * LookMs)
        self.silentSince_ = now - LookMs;
    self.lastLook_ = now;
    if (now - self.silentSince_ < AnswerSeconds * 1000)
        return 1;
    self.ended_ = TWaitEnd::Silent;
    return 0;
}

bool TCupsConnection::waitForAnswer()
{
    while (!httpWait(http_, LookMs) && keepWaiting(http_, this)) {
    }
    return ended_ == TWaitEnd::None;
}

ipp_t* TCupsConnection::post(ipp_t* Request, const char* Resource)
{
    httpClearFields(http_);
    httpSetField(http_, HTTP_FIELD_CONTENT_TYPE, "application/ipp");
    // The credentials libcups found for an earlier request of this connection.
    if (const char* credentials = httpGetAuthString(http_); credentials && *credentials)
        httpSetField(http_, HTTP_FIELD_AUTHORIZATION, credentials);
    httpSetLength(http_, ippLength(Request));
    ippSetState(Request, IPP_STATE_IDLE);
    bool sent = httpPost(http_, Resource) == 0;
    for (ipp_state_t state = IPP_STATE_IDLE; sent && state != IPP_STATE_DATA;) {
        state = ippWrite(http_, Request);
        sent = state != IPP_STATE_ERROR;
    }
    return sent && waitForAnswer() ? cupsGetResponse(http_, Resource) : nullptr;
}

bool TCupsConnection::Answers()
{
    if (!http_ || ended_ != TWaitEnd::None)
        return false;
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-name");
    ipp_t* response = post(request, "/");
    ippDelete(request);
    // A scheduler that wants credentials or encryption first answered all the same:
    // libcups's own requests bring them.
    const http_status_t status = httpGetStatus(http_);
    const bool answered = response || status == HTTP_STATUS_UNAUTHORIZED || status == HTTP_STATUS_FORBIDDEN ||
                          status == HTTP_STATUS_UPGRADE_REQUIRED;
    ipp_attribute_t* name = response && ippGetStatusCode(response) <= IPP_STATUS_OK_CONFLICTING
                                ? ippFindAttribute(response, "printer-name", IPP_TAG_NAME)
                                : nullptr;
    defaultQueue_ = name ? QString::fromUtf8(ippGetString(name, 0, nullptr)) : QString();
    ippDelete(response);
    if (ended_ != TWaitEnd::None)
        return false;
    if (!answered) {
        noAnswer_ = Failure();
        // Something came that is no answer, and neither HTTP nor the system says what.
        if (!noAnswer_.Failed())
            noAnswer_ = {.Kind = TSchedulerFailure::sfNoAnswer,
                         .Scheduler = name_,
                         .Reason = QString::fromUtf8(cupsLastErrorString())};
    }
    return answered;
}

http_status_t TCupsConnection::Get(const QString& Resource, QByteArray& Body, qint64 MaxBytes)
{
    Body.clear();
    if (!http_ || ended_ != TWaitEnd::None)
        return HTTP_STATUS_ERROR;
    httpClearFields(http_);
    if (httpGet(http_, Resource.toUtf8().constData()) != 0 || !waitForAnswer())
        return HTTP_STATUS_ERROR;
    http_status_t status = HTTP_STATUS_CONTINUE;
    while (status == HTTP_STATUS_CONTINUE && ended_ == TWaitEnd::None)
        status = httpUpdate(http_);
    if (ended_ != TWaitEnd::None)
        return HTTP_STATUS_ERROR;
    if (status != HTTP_STATUS_OK) {
        connect();
        return status;
    }
    const off_t length = httpGetLength2(http_);
    char piece[16384];
    for (;;) {
        // A read that gives up on a silent scheduler returns 0, as the end does.
        const ssize_t count = httpRead2(http_, piece, sizeof piece);
        if (count <= 0 || ended_ != TWaitEnd::None)
            break;
        if (Body.size() + count > MaxBytes) {
            Body.clear();
            return HTTP_STATUS_ERROR;
        }
        Body.append(piece, qsizetype(count));
    }
    // Less than the scheduler announced is no whole file.
    if (ended_ != TWaitEnd::None || (length >= 0 && Body.size() != length)) {
        Body.clear();
        return HTTP_STATUS_ERROR;
    }
    return HTTP_STATUS_OK;
}

ipp_t* TCupsConnection::Do(ipp_t* Request, const char* Resource)
{
    if (!http_ || ended_ != TWaitEnd::None) {
        ippDelete(Request);
        return nullptr;
    }
    ipp_t* response = nullptr;
    if (signalled()) {
        response = post(Request, Resource);
        // A scheduler that asked for credentials: libcups found them when it read that
        // answer, and made the connection again.
        if (!response && ended_ == TWaitEnd::None && httpGetStatus(http_) == HTTP_STATUS_UNAUTHORIZED) {
            const char* credentials = httpGetAuthString(http_);
            if (credentials && *credentials)
                response = post(Request, Resource);
        }
        ippDelete(Request);
    } else {
        response = cupsDoRequest(http_, Request, Resource);
    }
    // A wait given up leaves no answer, whatever libcups made of it.
    if (ended_ != TWaitEnd::None) {
        ippDelete(response);
        return nullptr;
    }
    return response;
}

TSchedulerFailure TCupsConnection::Failure() const
{
    TSchedulerFailure failure;
    failure.Scheduler = name_;
    if (ended_ == TWaitEnd::Silent) {
        failure.Kind = TSchedulerFailure::sfSilent;
        failure.Seconds = AnswerSeconds;
    } else if (ended_ == TWaitEnd::Interrupted) {
        // A signal ended the wait: no failure of the scheduler's.
    } else if (!http_) {
        failure.Kind = TSchedulerFailure::sfUnreachable;
        failure.Reason = unreachable_;
    } else if (noAnswer_.Failed()) {
        failure = noAnswer_;
    } else if (const http_status_t status = httpGetStatus(http_); status >= HTTP_STATUS_BAD_REQUEST) {
        failure.Kind = TSchedulerFailure::sfRefused;
        failure.Reason = QString::fromUtf8(httpStatus(status));
    } else if (const int error = httpError(http_)) {
        failure.Kind = TSchedulerFailure::sfNoAnswer;
        failure.Reason = QString::fromLocal8Bit(std::strerror(error));
    }
    return failure;
}

QByteArray TQueueName::Resource() const
{
    return (Class ? "/classes/" : "/printers/") + Name;
}

ipp_t* NewQueueRequest(ipp_op_t Operation, const TQueueName& Queue)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     Queue.Class ? "/classes/%s" : "/printers/%s", Queue.Name.constData());
    ipp_t* request = ippNewRequest(Operation);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    return request;
}

} // namespace rtl
