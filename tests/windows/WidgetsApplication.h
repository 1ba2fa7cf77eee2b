#pragma once
// Dialogs need a QApplication; the dialogs' tests start one on the offscreen platform
// before the first test (only one per process) and answer every dialog themselves.

#include "support/OffscreenApplication.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

namespace tlytest {

inline bool ensureWidgetsApplication()
{
    return startOffscreenApplication<QApplication>();
}

inline const bool widgetsApplicationStarted = ensureWidgetsApplication();

// Shows Dialog modally; Answer runs once it is showing and must close it.
inline int execAnswered(QDialog& Dialog, const std::function<void()>& Answer)
{
    QTimer::singleShot(0, &Dialog, Answer);
    return Dialog.exec();
}

} // namespace tlytest
