#pragma once
// An action run when a scope ends, however it ends: the cleanup written once beside
// the step it undoes instead of on every way out. Dismissed, it does nothing (a
// rollback kept only for failures). A failure of the action while another failure
// leaves the scope is dropped, so the first failure is the one reported; on a normal
// exit it leaves the scope as any statement's would.

#include <exception>
#include <utility>

namespace rtl {

template <typename F>
class TScopeGuard {
public:
    explicit TScopeGuard(F Action) : action_(std::move(Action)), failures_(std::uncaught_exceptions()) {}
    TScopeGuard(const TScopeGuard&) = delete;
    TScopeGuard& operator=(const TScopeGuard&) = delete;

    ~TScopeGuard() noexcept(false)
    {
        if (dismissed_)
            return;
        if (std::uncaught_exceptions() == failures_) {
            action_();
            return;
        }
        try {
            action_();
        } catch (...) {
            // Dropped: the failure that ends the scope is the one reported.
        }
    }

    void Dismiss() { dismissed_ = true; }

private:
    F action_;
    int failures_;
    bool dismissed_ = false;
};

} // namespace rtl
