#pragma once
// Qt's messages that a test keeps from standard error to look at them.

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace tlytest {

// The messages written while the object lives: what would reach standard error.
class TWarnings {
public:
    TWarnings()
    {
        current() = this;
        previous_ = qInstallMessageHandler(&TWarnings::handle);
    }
    ~TWarnings()
    {
        qInstallMessageHandler(previous_);
        current() = nullptr;
    }
    TWarnings(const TWarnings&) = delete;
    TWarnings& operator=(const TWarnings&) = delete;

    QStringList Lines;

private:
    static TWarnings*& current()
    {
        static TWarnings* Current = nullptr;
        return Current;
    }
    static void handle(QtMsgType, const QMessageLogContext&, const QString& Message)
    {
        if (current())
            current()->Lines << Message;
    }
    QtMessageHandler previous_ = nullptr;
};

} // namespace tlytest
