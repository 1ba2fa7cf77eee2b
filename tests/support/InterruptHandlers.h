#pragma once
// The program's signal handlers for the life of an object, as the program installs them,
// and the process's own back afterwards with the note forgotten: for tests that raise
// SIGTERM, SIGINT or SIGHUP in their own process and look at what the run makes of it.

#include "platform/rtl/rtlInterrupt.h"

#include <csignal>

namespace tlytest {

class TInterruptHandlers {
public:
    // Ignored: the one signal the process starts with ignored (0: none).
    explicit TInterruptHandlers(int Ignored = 0)
    {
        for (int i = 0; i < 3; ++i) {
            ::sigaction(signals_[i], nullptr, &saved_[i]);
            std::signal(signals_[i], signals_[i] == Ignored ? SIG_IGN : SIG_DFL);
        }
        rtl::InstallInterruptHandlers();
    }
    ~TInterruptHandlers()
    {
        for (int i = 0; i < 3; ++i)
            ::sigaction(signals_[i], &saved_[i], nullptr);
        rtl::ResetInterrupt();
    }
    TInterruptHandlers(const TInterruptHandlers&) = delete;
    TInterruptHandlers& operator=(const TInterruptHandlers&) = delete;

private:
    const int signals_[3] = {SIGTERM, SIGINT, SIGHUP};
    struct sigaction saved_[3] {};
};

} // namespace tlytest
