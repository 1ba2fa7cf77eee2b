#include "platform/data/InterruptWatch.h"

#include "platform/rtl/rtlInterrupt.h"

#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace rtl {

namespace {

// Qt's handler of its messages before quietAfterSignal.
QtMessageHandler& passedOn()
{
    static QtMessageHandler Next = nullptr;
    return Next;
}

void quietAfterSignal(QtMsgType Type, const QMessageLogContext& Context, const QString& Message)
{
    if (!InterruptRequested() && passedOn())
        passedOn()(Type, Context, Message);
}

// What the drivers whose calls a signal ended then say through Qt (a statement that
// failed, a handle not freed on a connection shut down) is no word of the run's, which
// says the signal alone: Qt's messages are passed on only while no signal is noted.
void quietDriversAfterSignal()
{
    static std::once_flag once;
    std::call_once(once, [] { passedOn() = qInstallMessageHandler(quietAfterSignal); });
}

} // namespace

// The one thread that waits for the note, and the calls it watches. Made with the
// first watch and ended with the process; a call costs it no more than a list entry.
class TInterruptWatcher {
public:
    // None before the handlers made the note's descriptor, which then stays.
    static TInterruptWatcher* Get()
    {
        if (InterruptDescriptor() < 0)
            return nullptr;
        static const std::unique_ptr<TInterruptWatcher> watcher = std::make_unique<TInterruptWatcher>();
        return watcher->control_ >= 0 ? watcher.get() : nullptr;
    }

    TInterruptWatcher() : control_(::eventfd(0, EFD_CLOEXEC))
    {
        if (control_ >= 0)
            thread_ = std::thread([this] { watch(); });
    }

    ~TInterruptWatcher()
    {
        if (control_ < 0)
            return;
        {
            const std::lock_guard<std::mutex> lock(lock_);
            stopping_ = true;
        }
        wake();
        thread_.join();
        ::close(control_);
    }

    void Add(TInterruptWatch* Watch)
    {
        const std::lock_guard<std::mutex> lock(lock_);
        watches_.push_back(Watch);
        // The note was forgotten since the last signal was answered: it is looked at again.
        if (answered_ && !InterruptRequested())
            wake();
    }

    // Waits for an Ending that runs: it runs under the lock.
    void Remove(TInterruptWatch* Watch)
    {
        const std::lock_guard<std::mutex> lock(lock_);
        watches_.erase(std::find(watches_.begin(), watches_.end(), Watch));
    }

private:
    void wake()
    {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(control_, &one, sizeof one);
    }

    void watch()
    {
        for (;;) {
            bool answered = false;
            {
                const std::lock_guard<std::mutex> lock(lock_);
                if (stopping_)
                    return;
                if (answered_ && !InterruptRequested())
                    answered_ = false;
                if (!answered_ && InterruptRequested()) {
                    if (!watches_.empty())
                        quietDriversAfterSignal();
                    for (TInterruptWatch* watch : watches_)
                        watch->ending_();
                    answered_ = true;
                }
                answered = answered_;
            }
            // The wake pipe stays readable until the note is forgotten: once the signal
            // was answered only the control descriptor is waited for.
            pollfd watched[] = {{control_, POLLIN, 0}, {InterruptDescriptor(), POLLIN, 0}};
            if (::poll(watched, answered ? 1 : 2, -1) > 0 && watched[0].revents != 0) {
                uint64_t count = 0;
                [[maybe_unused]] const ssize_t read = ::read(control_, &count, sizeof count);
            }
        }
    }

    const int control_;
    std::thread thread_;
    std::mutex lock_;
    std::vector<TInterruptWatch*> watches_;
    bool answered_ = false;
    bool stopping_ = false;
};

void SendCancelRequest(std::function<void()> Request)
{
    struct TDone {
        std::mutex Lock;
        std::condition_variable Changed;
        bool Done = false;
    };
    // Shared with the thread, which may outlive the wait.
    const auto done = std::make_shared<TDone>();
    std::thread([done, Request = std::move(Request)] {
        Request();
        const std::lock_guard<std::mutex> lock(done->Lock);
        done->Done = true;
        done->Changed.notify_all();
    }).detach();
    std::unique_lock<std::mutex> lock(done->Lock);
    done->Changed.wait_for(lock, std::chrono::seconds(CancelRequestSeconds), [&] { return done->Done; });
}

TInterruptWatch::TInterruptWatch(std::function<void()> Ending) : ending_(std::move(Ending))
{
    if (TInterruptWatcher* watcher = TInterruptWatcher::Get()) {
        watcher->Add(this);
        watched_ = true;
    }
}

TInterruptWatch::~TInterruptWatch()
{
    if (watched_)
        TInterruptWatcher::Get()->Remove(this);
}

} // namespace rtl
