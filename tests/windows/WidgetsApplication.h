#pragma once
// Dialogs need a QApplication; the dialogs' tests start one on the offscreen platform
// before the first test (only one per process) and answer every dialog themselves.

#include "support/OffscreenApplication.h"
#include "viewer/core/UIServices.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>
#include <QStringList>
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

// Every message the program shows goes to Messages as "<icon>:<text>" instead of a
// dialog; Yes/No questions are answered No, everything else OK.
inline void recordPrompts(QStringList& Messages)
{
    SetPromptDlgHandler([&Messages](const QString& Msg, int Buttons, int Icon, int, const QString&) {
        Messages << QStringLiteral("%1:%2").arg(Icon).arg(Msg);
        return Buttons == 4 ? int(mrNo) : int(mrOk);
    });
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
