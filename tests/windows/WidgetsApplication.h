#pragma once
// Dialogs need a QApplication; the dialogs' tests start one on the offscreen platform
// before the first test (only one per process) and answer every dialog themselves.

#include "support/OffscreenApplication.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>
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

// Closes any modal dialog that shows while it lives and tells whether one did.
class TModalWatch {
public:
    TModalWatch()
    {
        QObject::connect(&Timer, &QTimer::timeout, [this] {
            if (QWidget* Modal = QApplication::activeModalWidget()) {
                Shown = true;
                Modal->close();
            }
        });
        Timer.start(0);
    }
    bool DialogShown()
    {
        QCoreApplication::processEvents();
        return Shown;
    }

private:
    QTimer Timer;
    bool Shown = false;
};

} // namespace tlytest
