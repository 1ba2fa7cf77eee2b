#pragma once
// A clean-up that runs when a scope ends, however it ends: the one place to write what a
// block must put back (a cursor, a status text, a printer state) instead of writing it
// once after the block and again in a catch that throws on.

#include <exception>
#include <utility>

namespace rtl {

template <typename F>
class [[nodiscard]] TScopeGuard {
public:
    explicit TScopeGuard(F CleanUp) : cleanUp_(std::move(CleanUp)), unwinding_(std::uncaught_exceptions()) {}
    TScopeGuard(const TScopeGuard&) = delete;
    TScopeGuard& operator=(const TScopeGuard&) = delete;
    // A clean-up that fails on the normal way out raises its error, as code written after
    // the block would; one that fails while an error leaves the scope lets that error go
    // on, the first cause of the failure.
    ~TScopeGuard() noexcept(false)
    {
        if (!active_)
            return;
        if (std::uncaught_exceptions() == unwinding_) {
            cleanUp_();
            return;
        }
        try {
            cleanUp_();
        } catch (...) {
            // Dropped: the error that ends the scope is the one reported.
        }
    }
    // The scope ended as it should: the clean-up is not needed.
    void Dismiss() { active_ = false; }

private:
    F cleanUp_;
    int unwinding_;
    bool active_ = true;
};

} // namespace rtl
