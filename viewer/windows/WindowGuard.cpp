/*
 * Runs a handler's work, catches what it throws, and sends the message to one process-wide
 * handler, or to the error prompt while none is set.
 */
#include "viewer/windows/WindowGuard.h"

#include "platform/rtl/rtlExceptions.h"
#include "viewer/core/UIServices.h"

namespace {

std::function<void(const QString&)>& errorHandler()
{
    static std::function<void(const QString&)> Handler;
    return Handler;
}

} // namespace

void SetApplicationErrorHandler(std::function<void(const QString& Message)> Handler)
{
    errorHandler() = std::move(Handler);
}

void HandleApplicationError(const QString& Message)
{
    if (errorHandler())
        errorHandler()(Message);
    else
        ShowPromptDlg(ApplicationErrorText(Message), pbOK, piError);
}

void Guarded(const std::function<void()>& Work)
{
    // The clauses are tried in order, so the silent abort stands before the general ones, which
    // could otherwise show it as an error.
    try {
        Work();
    } catch (const rtl::EAbort&) {
        // A silent abort (a chooser cancelled) has been answered already: nothing to show.
    } catch (const rtl::Exception& E) {
        HandleApplicationError(E.Message());
    } catch (const std::exception& E) {
        HandleApplicationError(QString::fromUtf8(E.what()));
    } catch (...) {
        // Anything else thrown has no text to read, so an empty message is reported.
        HandleApplicationError(QString());
    }
}
