#pragma once
// No exception crosses a Qt handler: every slot and event handler of the windows runs
// its work through Guarded, which hands an exception to the application's error
// handler (the main window's AppOnError) and ends a silent abort quietly.

#include <QString>
#include <functional>

// The application's error handler; without one the message is shown with the error icon.
void SetApplicationErrorHandler(std::function<void(const QString& Message)> Handler);
// Shows an error's message as the application's handler does.
void HandleApplicationError(const QString& Message);

void Guarded(const std::function<void()>& Work);
