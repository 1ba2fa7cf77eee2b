#pragma once
// The printer object: the scheduler's queues, the current one (PrinterIndex, the
// default queue at start), its device mode (paper, source, duplex, collation, copies,
// orientation) and a print job. Pages are drawn through QPdfWriter at the queue's
// resolution and paper, into a private temporary file that goes to the scheduler with
// the device mode as the job's options and is removed after submission; a job begun
// with an output path writes that file there instead and submits nothing.

#include "platform/graphics/DeviceMetrics.h"
#include "platform/printing/PrinterQueue.h"
#include "platform/printing/SchedulerFailure.h"
#include "platform/rtl/rtlExceptions.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QPainter;
class QPdfWriter;
class QFile;

namespace rtl {

class TCanvas;
class TCupsConnection;
class TOutputFile;

enum class TPrinterOrientation { poPortrait, poLandscape };

// A job the scheduler acknowledged: its number, queue and scheduler (as it was reached:
// "host:port", or the socket's path), and whether the scheduler's answer to the job's
// document was lost although it printed the job (asked, it listed the job completed).
struct TSentJob {
    int Id = 0;
    QString Queue;
    QString Scheduler;
    bool AnswerLost = false;
};

// Which of the device mode's settings are given (the rest are the queue's own).
constexpr quint32 DM_ORIENTATION = 0x00000001;
constexpr quint32 DM_PAPERSIZE = 0x00000002;
constexpr quint32 DM_PAPERLENGTH = 0x00000004;
constexpr quint32 DM_PAPERWIDTH = 0x00000008;
constexpr quint32 DM_COPIES = 0x00000100;
constexpr quint32 DM_DEFAULTSOURCE = 0x00000200;
constexpr quint32 DM_DUPLEX = 0x00001000;
constexpr quint32 DM_COLLATE = 0x00008000;

struct TDeviceMode {
    quint32 Fields = 0;
    qint16 Orientation = 1;       // 1 portrait, 2 landscape
    qint16 PaperSize = 0;         // paper number
    qint16 PaperLength = 0;       // tenths of a millimetre
    qint16 PaperWidth = 0;
    qint16 Copies = 1;
    qint16 DefaultSource = 0;     // bin number
    qint16 Duplex = DuplexSimplex;
    qint16 Collate = 0;
};

class TPrinter {
public:
    // The printer object of that scheduler (see TCupsConnection). Its queues are read
    // when something first needs them, not before: a run that needs no printer never
    // waits on the scheduler. None when it does not answer. A scheduler that stays
    // silent for a few seconds is given up: it is asked nothing more, and the object
    // goes on as one without a queue. The default queue is current, the one lp would
    // take (DefaultQueue.h). Where queues exist and no default is set, or the one
    // named is missing, no queue is current (PrinterIndex -1): the first queue stands
    // in for it only for its settings (the paper a report is laid out on), and no job
    // goes to it until a queue is selected.
    explicit TPrinter(const QString& Server = {});
    // A printer object that sees no queue at all.
    static std::shared_ptr<TPrinter> NoPrinter();
    ~TPrinter();
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    const QString& Server() const { return server_; }
    // The queues read first, and those FindPrinter found since, after them.
    const QStringList& Printers() const;
    // The scheduler has been asked for its queues (whatever its answer).
    bool QueuesRead() const { return queuesRead_; }
    // Why there is no queue, or the current one could not be read: the scheduler
    // cannot be reached, fell silent, broke off, refused, or has no queue; or, while
    // the first queue stands in for a default, why there is none (sfNoDefault,
    // sfDefaultMissing). None when the current queue was read, or for the printer
    // object that sees no queue at all.
    TSchedulerFailure Unavailable() const;
    // Told once, when the scheduler falls silent and is given up; the program says so
    // where its run goes on without a printer. None by default: nothing is said.
    using TSilenceNotice = std::function<void(const TSchedulerFailure& Silence)>;
    void SetSilenceNotice(TSilenceNotice Notice) { silenceNotice_ = std::move(Notice); }
    // The index of the queue of that name, -1 when the scheduler has none. A name not
    // read before is looked for among the scheduler's queues as they are now (a queue
    // may have been added since the start); the queues found are added to the list,
    // which keeps its order, so that an index taken before stays right.
    int FindPrinter(const QString& Name);
    // -1 selects the default queue. Selecting another queue reads it and starts from
    // its defaults; selecting the current one again keeps its settings and reads it
    // again only when it could not be read before. Raises outside -1..count-1. The
    // index is -1 and the name empty while no queue is current.
    int PrinterIndex() const;
    void SetPrinterIndex(int Value);
    QString PrinterName() const;

    // The current queue and its device mode; null when it cannot be read.
    const TPrinterQueue* Queue() const;
    TDeviceMode* DeviceMode();
    // Back to the queue's own defaults, read afresh.
    void ResetDeviceMode();

    TPrinterOrientation Orientation() const;
    void SetOrientation(TPrinterOrientation Value);
    int Copies() const;
    void SetCopies(int Value);
    const QString& Title() const { return title_; }
    void SetTitle(const QString& Value) { title_ = Value; }

    // The current paper (a default one when the device mode names none); null without
    // a readable queue.
    const TPrinterPaper* CurrentPaper() const;
    const TPrinterBin* CurrentBin() const;
    // The physical page and unprintable offsets in printer pixels at the queue's
    // resolution, turned with the orientation.
    TPrinterMetrics Metrics() const;
    // The printable area in printer pixels.
    int PageWidth() const;
    int PageHeight() const;

    // The options the next job carries, as "name=value".
    QStringList JobOptions() const;

    // With an OutputPath the job is a PDF file there instead, which replaces the file
    // only when the job ends (rtl::TOutputFile): EFCreateError at once for a target
    // that is no regular file; an aborted job leaves the old file as it was. Without
    // one, ESchedulerUnavailable at once where the scheduler was given up.
    void BeginDoc(const QString& OutputPath = {});
    void NewPage();
    // Ends the job and hands it to the scheduler (or leaves it at the output path): done
    // once the scheduler acknowledged its document. Raises when the scheduler refuses it
    // (its own message), ESchedulerUnavailable when it gives no answer, EInterrupted
    // when a signal ended a wait. The job made for a document the scheduler did not
    // take is cancelled over a connection of its own. Where the scheduler would not
    // cancel it and no signal came, it is asked once for the job's state: a job it
    // completed was printed, and is done (LastJob says its answer was lost); one it
    // lists cancelled or aborted, or that cancelling did not end, is named in
    // ESchedulerUnavailable, after a signal too (nothing but the cancel is asked then).
    void EndDoc();
    // Ends the job without submitting anything.
    void Abort();
    bool Printing() const { return painter_ != nullptr; }
    bool Aborted() const { return aborted_; }
    int PageNumber() const { return pageNumber_; }
    // The page's canvas in printer pixels, origin at the printable area; only while printing.
    TCanvas& Canvas();
    // The last job submitted, and its number; 0 when none.
    const TSentJob& LastJob() const { return lastJob_; }
    int LastJobId() const { return lastJob_.Id; }

private:
    struct NoQueues {};
    explicit TPrinter(NoQueues);
    // The scheduler's queues now, the classes among them and the default one (as lp
    // takes it; NoDefault says why there is none). Failure says why there is no queue
    // (one that answered may have none).
    struct TDestinations {
        bool Answered = false;
        QStringList Names;
        QStringList Classes;
        QString Default;
        TSchedulerFailure Failure;
        TSchedulerFailure NoDefault;
    };
    TDestinations readDestinations();
    // Reads the queues the first time anything needs them.
    void readQueues() const;
    void readQueuesNow();
    // A wait the connection gave up: a signal ends the run (EInterrupted); a silent
    // scheduler is given up for good, and the notice told (noteSilence).
    void noteUnanswered(const TCupsConnection& Connection);
    void noteSilence(const TCupsConnection& Connection);
    void readQueue();
    QSize printableArea() const;
    void finishDocument();
    QList<QPair<QByteArray, QByteArray>> jobOptionPairs() const;

    QString server_;
    // False for the printer object that sees no queue at all.
    bool asksScheduler_ = true;
    bool queuesRead_ = false;
    // Why the first reading found no queue, or the current queue was not read.
    TSchedulerFailure unavailable_;
    // The scheduler's silence, once it fell silent: nothing more is asked of it.
    TSchedulerFailure silence_;
    TSilenceNotice silenceNotice_;
    QStringList printers_;
    QStringList classes_;
    int defaultIndex_ = -1;
    // Why there is no default where queues exist.
    TSchedulerFailure noDefault_;
    // The queue whose settings are read: the current one, or the first one where it
    // stands in for a default that is not set (standIn_).
    int index_ = -1;
    bool standIn_ = false;
    std::optional<TPrinterQueue> queue_;
    std::optional<TDeviceMode> deviceMode_;
    QString title_;

    std::unique_ptr<QFile> jobFile_;
    std::unique_ptr<TOutputFile> outputFile_;
    std::unique_ptr<QPdfWriter> writer_;
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<TCanvas> canvas_;
    bool aborted_ = false;
    int pageNumber_ = 0;
    TSentJob lastJob_;
};

// A queue that cannot be opened: the scheduler says it does not have it, or gave no
// answer about it (Failure says why; none for a queue it lacks).
class EPrinterUnavailable : public Exception {
public:
    explicit EPrinterUnavailable(const QString& Message, const TSchedulerFailure& Failure = {})
        : Exception(Message), failure_(Failure)
    {
    }
    QString ClassName() const override { return QStringLiteral("EPrinterUnavailable"); }
    const TSchedulerFailure& Failure() const { return failure_; }

private:
    TSchedulerFailure failure_;
};

// Sends a file unchanged to a queue of that scheduler (empty: the client's own choice)
// as one job of the raw document format, streamed from the file in pieces; the job,
// once the scheduler acknowledged the document. Raises EPrinterUnavailable when the
// scheduler has no such queue or gives no answer about it, ESchedulerUnavailable when
// it gives no answer to the job, EFOpenError when the file is no regular file that can
// be read, and the scheduler's own message when it refuses the job or a piece; a job it
// did not take is cancelled as EndDoc's is.
TSentJob PrintRawFile(const QString& Server, const QString& Queue, const QString& Path, const QString& Title);

// The process's printer, installed by the program's start-up routine; asking before
// then raises. A null printer uninstalls.
TPrinter& Printer();
std::shared_ptr<TPrinter> SharedPrinter();
void SetPrinter(std::shared_ptr<TPrinter> Value);

} // namespace rtl
