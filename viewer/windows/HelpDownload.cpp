/*
 * Runs one download on a worker thread and passes the result to the owner's thread. The worker's
 * run fetches the body in download, then handOver queues the callback and blocks until it has run
 * or Stop is called. Both threads hold TState through a shared pointer; its mutex guards Stopping
 * and Pending, while the address, user agent and timeout are written before Start and only read
 * afterwards. Stop sets its flag, wakes the worker and joins it.
 */
#include "viewer/windows/HelpDownload.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>
#include <condition_variable>
#include <mutex>

namespace {

// The system's proxy for each request, for this manager only (the process's factory is
// left alone).
class TSystemProxyFactory : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& Query) override
    {
        return systemProxyForQuery(Query);
    }
};

// How often the thread looks whether it is to stop while the request runs.
constexpr int StopPollMs = 50;

} // namespace

// What the two threads share; the mutex guards the hand-over's flags.
struct THelpInfoDownload::TState {
    QString Url;
    QString UserAgent;
    int TransferTimeoutMs = 30000;
    std::mutex Mutex;
    std::condition_variable HandedOver;
    bool Stopping = false;
    bool Pending = false;
};

class THelpInfoDownload::TThread : public QThread {
public:
    TThread(THelpInfoDownload& Owner, std::shared_ptr<TState> State) : FOwner(Owner), FState(std::move(State)) {}

protected:
    void run() override
    {
        QString Content;
        QString Error;
        bool Success = false;
        try {
            // An exception must not leave the thread's run, so a standard one becomes a failed
            // download with its text as the reason.
            Success = download(Content, Error);
        } catch (const std::exception& E) {
            Error = QString::fromUtf8(E.what());
        }
        handOver(Success ? Content : QString(), Success, Error);
    }

private:
    bool download(QString& Content, QString& Error)
    {
        // Manager, reply and loop are made here so that they belong to the worker thread and its
        // local event loop serves them. The loop is declared after what its handlers use, so it
        // goes first and takes their connections with it.
        QNetworkAccessManager Manager;
        Manager.setProxyFactory(new TSystemProxyFactory);
        Manager.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
        QNetworkRequest Request{QUrl(FState->Url)};
        Request.setHeader(QNetworkRequest::UserAgentHeader, FState->UserAgent);
        Request.setRawHeader("Accept-Charset", "utf-8");
        Request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        Request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        Request.setTransferTimeout(FState->TransferTimeoutMs);
        std::unique_ptr<QNetworkReply> Reply(Manager.get(Request));
        QByteArray Body;
        bool TooLong = false;
        QEventLoop Loop;
        QObject::connect(Reply.get(), &QNetworkReply::readyRead, &Loop, [&] {
            // Reads at most one byte past the limit: with 60000 bytes held, up to 5537 more are
            // taken, and reaching 65537 proves the answer too long without storing the rest.
            Body += Reply->read(MaxAnswerBytes + 1 - Body.size());
            if (Body.size() > MaxAnswerBytes) {
                TooLong = true;
                Reply->abort();
            }
        });
        QObject::connect(Reply.get(), &QNetworkReply::finished, &Loop, &QEventLoop::quit);
        QTimer StopPoll;
        // An interruption request only sets a flag and doesn't wake the event loop, so a timer
        // looks for it and aborts the reply, which ends the loop through finished.
        QObject::connect(&StopPoll, &QTimer::timeout, &Loop, [&] {
            if (isInterruptionRequested())
                Reply->abort();
        });
        StopPoll.start(StopPollMs);
        // If the reply has already finished, its signal won't come again and the loop would never
        // quit.
        if (!Reply->isFinished())
            Loop.exec();
        // Tested before the reply's error, because the abort would otherwise be reported as a
        // cancelled request.
        if (TooLong) {
            Error = QStringLiteral("The answer is longer than %1 bytes").arg(MaxAnswerBytes);
            return false;
        }
        if (Reply->error() != QNetworkReply::NoError) {
            Error = Reply->errorString();
            return false;
        }
        // Takes what was still unread when the reply finished, under the same limit.
        Body += Reply->read(MaxAnswerBytes + 1 - Body.size());
        if (Body.size() > MaxAnswerBytes) {
            Error = QStringLiteral("The answer is longer than %1 bytes").arg(MaxAnswerBytes);
            return false;
        }
        Content = QString::fromUtf8(Body);
        return true;
    }

    // The text goes to the owner's thread, and this one waits until it was taken over,
    // or until the owner stops it.
    void handOver(const QString& Content, bool Success, const QString& Error)
    {
        std::unique_lock Lock(FState->Mutex);
        if (FState->Stopping)
            return;
        FState->Pending = true;
        // The queued call holds its own reference to the state, so the mutex stays valid even if
        // the owner drops its reference meanwhile.
        const std::shared_ptr<TState> State = FState;
        THelpInfoDownload* Owner = &FOwner;
        QMetaObject::invokeMethod(
            Owner,
            [Owner, State, Content, Success, Error] {
                {
                    std::lock_guard Guard(State->Mutex);
                    if (State->Stopping || !State->Pending)
                        return;
                }
                // The mutex is free during the callback, because Stop locks it too and would
                // deadlock if the callback called it.
                if (Owner->FOnGetFile)
                    Owner->FOnGetFile(State->Url, Content, Success, Error);
                std::lock_guard Guard(State->Mutex);
                State->Pending = false;
                State->HandedOver.notify_all();
            },
            Qt::QueuedConnection);
        // Waiting releases the mutex, which the queued call needs; the condition is tested again
        // after every wake-up.
        FState->HandedOver.wait(Lock, [this] { return !FState->Pending || FState->Stopping; });
    }

    THelpInfoDownload& FOwner;
    std::shared_ptr<TState> FState;
};

THelpInfoDownload::THelpInfoDownload(const QString& Url, const QString& UserAgent, TGetFileEvent OnGetFile,
                                     QObject* Parent)
    : QObject(Parent), FState(std::make_shared<TState>()), FOnGetFile(std::move(OnGetFile))
{
    FState->Url = Url;
    FState->UserAgent = UserAgent;
    FThread = std::make_unique<TThread>(*this, FState);
}

THelpInfoDownload::~THelpInfoDownload()
{
    Stop();
}

void THelpInfoDownload::Start()
{
    // Only a thread that has never run is started, so a second call does nothing, even after the
    // download has ended.
    if (!FThread->isRunning() && !FThread->isFinished())
        FThread->start();
}

void THelpInfoDownload::Stop()
{
    {
        // The flag comes before the join: the worker may be waiting for a callback that this
        // thread can't run while it is blocked in wait, and the two would hold each other up.
        std::lock_guard Guard(FState->Mutex);
        FState->Stopping = true;
        FState->HandedOver.notify_all();
    }
    FThread->requestInterruption();
    FThread->wait();
}

bool THelpInfoDownload::Finished() const
{
    return !FThread->isRunning();
}

void THelpInfoDownload::SetTransferTimeout(int Milliseconds)
{
    FState->TransferTimeoutMs = Milliseconds;
}
