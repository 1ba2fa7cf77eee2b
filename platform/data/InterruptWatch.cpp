#include "platform/data/InterruptWatch.h"

#include "platform/rtl/rtlInterrupt.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace rtl {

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

TInterruptWatch::TInterruptWatch(std::function<void()> Ending)
{
    const int note = InterruptDescriptor();
    if (note < 0)
        return;
    stop_ = ::eventfd(0, EFD_CLOEXEC);
    if (stop_ < 0)
        return;
    thread_ = std::thread([note, stop = stop_, Ending = std::move(Ending)] {
        pollfd watched[] = {{stop, POLLIN, 0}, {note, POLLIN, 0}};
        for (;;) {
            const int ready = ::poll(watched, 2, -1);
            if ((ready < 0 && errno != EINTR) || (ready > 0 && watched[0].revents != 0))
                return;
            if (ready > 0 && InterruptRequested()) {
                Ending();
                return;
            }
        }
    });
}

TInterruptWatch::~TInterruptWatch()
{
    if (stop_ < 0)
        return;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(stop_, &one, sizeof one);
    thread_.join();
    ::close(stop_);
}

} // namespace rtl
