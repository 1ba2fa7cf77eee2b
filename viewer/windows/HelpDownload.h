#pragma once
// The program's one background thread: it fetches the help information file from the
// web site and hands its text to the user-interface thread. The request goes over
// https with the certificate checked, through the system's proxy, always from the
// network, within a time limit, and stops at 64 KiB (a longer answer is a failure).
// The thread waits while the user-interface thread takes the text over; stopping
// aborts the request, releases that wait and joins the thread, so that the owner may
// go at any time.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class THelpInfoDownload : public QObject {
public:
    // The download's end, on the user-interface thread: the text on success, else an
    // empty text and the reason.
    using TGetFileEvent =
        std::function<void(const QString& Url, const QString& FileContent, bool Success, const QString& ErrorMessage)>;

    // The longest answer taken.
    static constexpr qint64 MaxAnswerBytes = 64 * 1024;

    // Lives on the user-interface thread, where OnGetFile runs.
    THelpInfoDownload(const QString& Url, const QString& UserAgent, TGetFileEvent OnGetFile,
                      QObject* Parent = nullptr);
    // Stops first.
    ~THelpInfoDownload() override;

    void Start();
    // Aborts the request and joins the thread; OnGetFile is not called afterwards.
    void Stop();
    // The thread is not running: it has ended, or was never started.
    bool Finished() const;
    // The transfer's time limit; set before Start.
    void SetTransferTimeout(int Milliseconds);

private:
    struct TState;
    class TThread;
    std::shared_ptr<TState> FState;
    TGetFileEvent FOnGetFile;
    std::unique_ptr<TThread> FThread;
};
