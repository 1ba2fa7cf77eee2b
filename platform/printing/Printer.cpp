#include "platform/printing/Printer.h"

#include "platform/graphics/DeviceMetrics.h"
#include "platform/graphics/QtCanvas.h"
#include "platform/output/OutputFile.h"
#include "platform/output/TemporaryFiles.h"
#include "platform/output/WorkingNames.h"
#include "platform/printing/CupsConnection.h"
#include "platform/printing/DefaultQueue.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFileNames.h"
#include "platform/rtl/rtlInterrupt.h"
#include "platform/rtl/rtlRegularFile.h"
#include "platform/rtl/rtlScopeGuard.h"
#include "platform/rtl/rtlStreams.h"
#include "platform/rtl/rtlSystem.h"

#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <cstring>

namespace rtl {

namespace {

std::shared_ptr<TPrinter>& processPrinter()
{
    static std::shared_ptr<TPrinter> printer;
    return printer;
}

const char* sidesOf(qint16 duplex)
{
    switch (duplex) {
    case DuplexSimplex:
        return "one-sided";
    case DuplexHorizontal:
        return "two-sided-short-edge";
    case DuplexVertical:
        return "two-sided-long-edge";
    default:
        return nullptr;
    }
}

int pixels(double points, int perInch)
{
    return qRound(points * perInch / 72.0);
}

// The unprintable edges as the page is turned: landscape turns the portrait page a
// quarter clockwise, so its bottom edge comes to the left.
QMarginsF orientedMargins(const QMarginsF& m, bool landscape)
{
    return landscape ? QMarginsF(m.bottom(), m.left(), m.top(), m.right()) : m;
}

[[noreturn]] void raisePrinting()
{
    throw Exception(QStringLiteral("Printing in progress"));
}

// A request the scheduler did not carry out: a signal ends the run; a scheduler that
// gave no answer says why (ESchedulerUnavailable); else the scheduler's own message,
// the Refusal libcups last reported.
[[noreturn]] void raiseNotDone(const TCupsConnection& connection, const QString& refusal)
{
    if (connection.Interrupted())
        CheckInterrupted();
    const TSchedulerFailure failure = connection.Failure();
    if (failure.Failed())
        throw ESchedulerUnavailable(failure);
    throw Exception(refusal);
}

[[noreturn]] void raiseNotDone(const TCupsConnection& connection)
{
    raiseNotDone(connection, QString::fromUtf8(cupsLastErrorString()));
}

// What a cancel came to: the scheduler cancelled the job, would not cancel it (an
// answer that refuses), or gave no answer.
enum class TCancel { Cancelled, Refused, Unanswered };

// Cancels the job over a connection of its own, the one its document went on being
// still in the middle of that request: one request within the bound, made after a signal
// too, when its wait ends a second after the signal.
TCancel cancelJob(const QString& scheduler, const TQueueName& queue, int job)
{
    TCupsConnection connection(scheduler, TCupsConnection::TOnSignal::WaitOn);
    ipp_t* request = NewQueueRequest(IPP_OP_CANCEL_JOB, queue);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
    ipp_t* response = connection.Do(request, "/jobs/");
    const bool answered = response != nullptr;
    const bool cancelled = answered && ippGetStatusCode(response) <= IPP_STATUS_OK_CONFLICTING;
    ippDelete(response);
    if (answered)
        return cancelled ? TCancel::Cancelled : TCancel::Refused;
    // A refusal in an HTTP status is the scheduler's answer too.
    return connection.Failure().Kind == TSchedulerFailure::sfRefused ? TCancel::Refused : TCancel::Unanswered;
}

// The job's state at the scheduler, asked once over a connection of its own within the
// bound; 0 where no answer came (or a signal ended the wait).
int jobState(const QString& scheduler, const TQueueName& queue, int job)
{
    TCupsConnection connection(scheduler);
    ipp_t* request = NewQueueRequest(IPP_OP_GET_JOB_ATTRIBUTES, queue);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-state");
    ipp_t* response = connection.Do(request, "/jobs/");
    ipp_attribute_t* state = response && ippGetStatusCode(response) <= IPP_STATUS_OK_CONFLICTING
                                 ? ippFindAttribute(response, "job-state", IPP_TAG_ENUM)
                                 : nullptr;
    const int value = state ? ippGetInteger(state, 0) : 0;
    ippDelete(response);
    return value;
}

// A document the scheduler did not take (it fell silent, broke off or refused it, or a
// signal ended the wait): the job made for it is cancelled, and the run learns why, or
// of the signal. Where the scheduler would not cancel it and no signal came, it is
// asked once for the job's state, and a job it completed was printed: this returns, the
// scheduler's answer to the document having been lost. A job it lists cancelled or
// aborted, or that cancelling did not end, is named in the failure, after a signal too.
void settleNotTaken(const TCupsConnection& connection, const TQueueName& queue, int job)
{
    // Taken before the cancel's request replaces libcups's last message.
    const QString refusal = QString::fromUtf8(cupsLastErrorString());
    const TCancel cancel = cancelJob(connection.Name(), queue, job);
    if (cancel == TCancel::Cancelled)
        raiseNotDone(connection, refusal);
    TSchedulerFailure failure = connection.Failure();
    // A refusal in an answer is the scheduler's word too.
    if (!failure.Failed() && !connection.Interrupted())
        failure = {.Kind = TSchedulerFailure::sfRefused, .Scheduler = connection.Name(), .Reason = refusal};
    failure.Job = job;
    failure.JobQueue = QString::fromUtf8(queue.Name);
    failure.JobEnd = TSchedulerFailure::jeLeft;
    if (cancel == TCancel::Refused) {
        // After a signal nothing is asked but the cancel.
        const int state = InterruptRequested() ? 0 : jobState(connection.Name(), queue, job);
        if (InterruptRequested())
            failure.JobEnd = TSchedulerFailure::jeNotCancelled;
        else if (state == IPP_JSTATE_COMPLETED)
            return;
        else if (state == IPP_JSTATE_CANCELED)
            failure.JobEnd = TSchedulerFailure::jeCancelled;
        else if (state == IPP_JSTATE_ABORTED)
            failure.JobEnd = TSchedulerFailure::jeAborted;
    }
    throw ESchedulerUnavailable(failure);
}

// Starts the job's document as cupsStartDocument does, naming the queue as the job was
// made for it: cupsStartDocument names every queue a printer.
http_status_t startDocument(const TCupsConnection& connection, const TQueueName& queue, int job,
                            const QByteArray& document, const char* format)
{
    ipp_t* request = NewQueueRequest(IPP_OP_SEND_DOCUMENT, queue);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "document-name", nullptr, document.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, format);
    ippAddBoolean(request, IPP_TAG_OPERATION, "last-document", 1);
    const http_status_t status =
        cupsSendRequest(connection.Http(), request, queue.Resource().constData(), CUPS_LENGTH_VARIABLE);
    ippDelete(request);
    return status;
}

// Sends the document read from Source to the queue as a job of its own, with the job
// Options, in pieces of 64 KiB: a document of any size goes without being held in
// memory, and every request waits on the connection's own bound. The job, once the
// scheduler acknowledged the document (or printed it, its answer lost): a document it
// did not take is no job.
TSentJob sendJob(TCupsConnection& connection, const TQueueName& queue, const QByteArray& title,
                 const QList<QPair<QByteArray, QByteArray>>& jobOptions, const QByteArray& document,
                 const char* format, TStream& source)
{
    // The job is made as cupsCreateJob makes it, over this connection: its title is
    // its name, no option.
    ipp_t* request = NewQueueRequest(IPP_OP_CREATE_JOB, queue);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.constData());
    cups_option_t* options = nullptr;
    int count = 0;
    for (const auto& [name, value] : jobOptions)
        count = cupsAddOption(name.constData(), value.constData(), count, &options);
    cupsEncodeOptions2(request, count, options, IPP_TAG_OPERATION);
    cupsEncodeOptions2(request, count, options, IPP_TAG_JOB);
    cupsFreeOptions(count, options);
    const QByteArray resource = queue.Resource();
    ipp_t* created = connection.Do(request, resource.constData());
    ipp_attribute_t* id = created && ippGetStatusCode(created) <= IPP_STATUS_OK_CONFLICTING
                              ? ippFindAttribute(created, "job-id", IPP_TAG_INTEGER)
                              : nullptr;
    TSentJob sent{.Id = id ? ippGetInteger(id, 0) : 0,
                  .Queue = QString::fromUtf8(queue.Name),
                  .Scheduler = connection.Name()};
    ippDelete(created);
    if (sent.Id == 0)
        raiseNotDone(connection);
    // Where the scheduler took the document and its answer was lost, it printed the job.
    const auto notTaken = [&] {
        settleNotTaken(connection, queue, sent.Id);
        sent.AnswerLost = true;
        return sent;
    };
    if (startDocument(connection, queue, sent.Id, document, format) != HTTP_STATUS_CONTINUE)
        return notTaken();
    {
        // A short read raises: a file that shrinks meanwhile is no whole job either.
        TScopeGuard cancel([&] { cancelJob(connection.Name(), queue, sent.Id); });
        QByteArray piece(65536, Qt::Uninitialized);
        while (source.Remaining() > 0) {
            const qint64 size = std::min<qint64>(piece.size(), source.Remaining());
            source.ReadBuffer(piece.data(), size);
            if (cupsWriteRequestData(connection.Http(), piece.constData(), size_t(size)) != HTTP_STATUS_CONTINUE) {
                cancel.Dismiss();
                return notTaken();
            }
        }
        cancel.Dismiss();
    }
    // The scheduler's answer to the document. cupsFinishDocument would report libcups's
    // last status alone, which a wait given up or a signal leaves as the success of the
    // request before.
    ipp_t* answer = cupsGetResponse(connection.Http(), resource.constData());
    const bool taken = answer && ippGetStatusCode(answer) <= IPP_STATUS_OK_CONFLICTING && !connection.Silent() &&
                       !connection.Interrupted();
    ippDelete(answer);
    return taken ? sent : notTaken();
}

// Which of the scheduler's queues are classes, from their printer-type in an answer.
bool isClass(ipp_attribute_t* type)
{
    return type && (ippGetInteger(type, 0) & CUPS_PRINTER_CLASS) != 0;
}

} // namespace

TPrinter::TPrinter(const QString& Server) : server_(Server) {}

void TPrinter::readQueues() const
{
    // Reading the queues on first use changes what the object knows, not what it is.
    if (!queuesRead_)
        const_cast<TPrinter*>(this)->readQueuesNow();
}

void TPrinter::readQueuesNow()
{
    queuesRead_ = true;
    TDestinations found = readDestinations();
    unavailable_ = found.Failure;
    if (!found.Answered || found.Names.isEmpty())
        return;
    printers_ = std::move(found.Names);
    classes_ = std::move(found.Classes);
    defaultIndex_ = int(printers_.indexOf(found.Default));
    noDefault_ = found.NoDefault;
    // Without a default the first queue lends its settings, and takes no job.
    standIn_ = defaultIndex_ < 0;
    index_ = std::max(defaultIndex_, 0);
    readQueue();
}

void TPrinter::noteUnanswered(const TCupsConnection& Connection)
{
    if (Connection.Interrupted())
        CheckInterrupted();
    noteSilence(Connection);
}

void TPrinter::noteSilence(const TCupsConnection& Connection)
{
    // Each later wait on a silent scheduler would be the same story, seconds long.
    if (!Connection.Silent() || silence_.Failed())
        return;
    silence_ = Connection.Failure();
    if (silenceNotice_)
        silenceNotice_(silence_);
}

TPrinter::TDestinations TPrinter::readDestinations()
{
    TDestinations found;
    if (silence_.Failed()) {
        found.Failure = silence_;
        return found;
    }
    TCupsConnection connection(server_);
    // Its queues in the order of its list (by name), each with its kind.
    ipp_t* response = nullptr;
    if (connection.Answers()) {
        ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
        static const char* const wanted[] = {"printer-name", "printer-type"};
        ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        response = connection.Do(request, "/");
    }
    for (ipp_attribute_t* a = response ? ippFirstAttribute(response) : nullptr; a;) {
        while (a && ippGetGroupTag(a) != IPP_TAG_PRINTER)
            a = ippNextAttribute(response);
        QString name;
        bool queueIsClass = false;
        for (; a && ippGetGroupTag(a) == IPP_TAG_PRINTER; a = ippNextAttribute(response)) {
            const char* attribute = ippGetName(a);
            if (attribute && std::strcmp(attribute, "printer-name") == 0 && ippGetValueTag(a) == IPP_TAG_NAME)
                name = QString::fromUtf8(ippGetString(a, 0, nullptr));
            else if (attribute && std::strcmp(attribute, "printer-type") == 0 && ippGetValueTag(a) == IPP_TAG_ENUM)
                queueIsClass = isClass(a);
        }
        if (!name.isEmpty() && !found.Names.contains(name)) {
            found.Names << name;
            if (queueIsClass)
                found.Classes << name;
        }
    }
    ippDelete(response);
    noteUnanswered(connection);
    found.Failure = connection.Failure();
    found.Answered = response && !found.Failure.Failed();
    if (found.Answered && found.Names.isEmpty())
        found.Failure = {.Kind = TSchedulerFailure::sfNoQueue, .Scheduler = connection.Name()};
    // lp's default: the first one named where it looks, else the scheduler's own. A
    // queue named that the scheduler lacks leaves none, as lp then prints on none.
    const TNamedDefault named = NamedDefaultQueue();
    const QString wanted = named.Queue.isEmpty() ? connection.DefaultQueue() : named.Queue;
    for (const QString& queue : std::as_const(found.Names))
        if (!wanted.isEmpty() && queue.compare(wanted, Qt::CaseInsensitive) == 0)
            found.Default = queue;
    if (found.Default.isEmpty())
        found.NoDefault = named.Queue.isEmpty() ? TSchedulerFailure{.Kind = TSchedulerFailure::sfNoDefault,
                                                                    .Scheduler = connection.Name()}
                                                : TSchedulerFailure{.Kind = TSchedulerFailure::sfDefaultMissing,
                                                                    .Scheduler = connection.Name(),
                                                                    .DefaultQueue = named.Queue,
                                                                    .DefaultNamedBy = named.NamedBy};
    return found;
}

const QStringList& TPrinter::Printers() const
{
    readQueues();
    return printers_;
}

TSchedulerFailure TPrinter::Unavailable() const
{
    readQueues();
    return standIn_ && !unavailable_.Failed() ? noDefault_ : unavailable_;
}

int TPrinter::PrinterIndex() const
{
    readQueues();
    return standIn_ ? -1 : index_;
}

const TPrinterQueue* TPrinter::Queue() const
{
    readQueues();
    return queue_ ? &*queue_ : nullptr;
}

TDeviceMode* TPrinter::DeviceMode()
{
    readQueues();
    return deviceMode_ ? &*deviceMode_ : nullptr;
}

int TPrinter::FindPrinter(const QString& Name)
{
    const int known = int(Printers().indexOf(Name));
    if (known >= 0 || Name.isEmpty() || !asksScheduler_)
        return known;
    const TDestinations now = readDestinations();
    if (!now.Answered)
        return -1;
    for (const QString& queue : now.Names) {
        if (!printers_.contains(queue))
            printers_ << queue;
        if (now.Classes.contains(queue) && !classes_.contains(queue))
            classes_ << queue;
    }
    if (defaultIndex_ < 0) {
        defaultIndex_ = int(printers_.indexOf(now.Default));
        noDefault_ = now.NoDefault;
    }
    return int(printers_.indexOf(Name));
}

TPrinter::TPrinter(NoQueues) : asksScheduler_(false), queuesRead_(true) {}

std::shared_ptr<TPrinter> TPrinter::NoPrinter()
{
    return std::shared_ptr<TPrinter>(new TPrinter(NoQueues{}));
}

TPrinter::~TPrinter()
{
    if (Printing())
        Abort();
}

void TPrinter::SetPrinterIndex(int Value)
{
    if (Printing())
        raisePrinting();
    readQueues();
    if (Value == -1)
        Value = defaultIndex_;
    // No default: the first queue stands in for its settings.
    const bool standIn = Value == -1;
    if (standIn && printers_.isEmpty())
        return;
    if (standIn)
        Value = 0;
    if (Value < 0 || Value >= printers_.size())
        throw Exception(QStringLiteral("Printer index out of range"));
    standIn_ = standIn;
    if (Value != index_ || !queue_) {
        index_ = Value;
        readQueue();
    }
}

QString TPrinter::PrinterName() const
{
    const int index = PrinterIndex();
    return index >= 0 && index < printers_.size() ? printers_[index] : QString();
}

void TPrinter::readQueue()
{
    queue_.reset();
    deviceMode_.reset();
    if (index_ < 0)
        return;
    // A scheduler that fell silent is asked nothing more: the run goes on without a printer.
    if (silence_.Failed()) {
        unavailable_ = silence_;
        return;
    }
    TCupsConnection connection(server_);
    try {
        queue_ = ReadPrinterQueue(connection, printers_[index_]);
    } catch (const Exception&) {
        noteUnanswered(connection);
        unavailable_ = connection.Failure();
        return;
    }
    unavailable_ = {};
    TDeviceMode dm;
    dm.Fields = DM_ORIENTATION | DM_COPIES | DM_COLLATE;
    int paper = queue_->PaperIndexOfKeyword(queue_->DefaultPaper);
    if (paper < 0 && !queue_->Papers.isEmpty())
        paper = 0;
    if (paper >= 0) {
        const TPrinterPaper& p = queue_->Papers[paper];
        dm.Fields |= DM_PAPERSIZE;
        dm.PaperSize = qint16(p.Number);
        dm.PaperWidth = qint16(p.TenthsOfMillimetre().width());
        dm.PaperLength = qint16(p.TenthsOfMillimetre().height());
    }
    const int bin = queue_->BinIndexOfKeyword(queue_->DefaultSource);
    if (bin >= 0) {
        dm.Fields |= DM_DEFAULTSOURCE;
        dm.DefaultSource = qint16(queue_->Bins[bin].Number);
    }
    if (queue_->DefaultDuplex > 0) {
        dm.Fields |= DM_DUPLEX;
        dm.Duplex = queue_->DefaultDuplex;
    }
    deviceMode_ = dm;
}

void TPrinter::ResetDeviceMode()
{
    if (Printing())
        raisePrinting();
    if (!queuesRead_)
        return readQueues();
    readQueue();
}

TPrinterOrientation TPrinter::Orientation() const
{
    readQueues();
    return deviceMode_ && deviceMode_->Orientation == 2 ? TPrinterOrientation::poLandscape
                                                        : TPrinterOrientation::poPortrait;
}

void TPrinter::SetOrientation(TPrinterOrientation Value)
{
    if (Printing())
        raisePrinting();
    readQueues();
    if (!deviceMode_)
        return;
    deviceMode_->Fields |= DM_ORIENTATION;
    deviceMode_->Orientation = Value == TPrinterOrientation::poLandscape ? 2 : 1;
}

int TPrinter::Copies() const
{
    readQueues();
    return deviceMode_ ? deviceMode_->Copies : 1;
}

void TPrinter::SetCopies(int Value)
{
    if (Printing())
        raisePrinting();
    readQueues();
    if (!deviceMode_)
        return;
    deviceMode_->Fields |= DM_COPIES;
    deviceMode_->Copies = qint16(qBound(1, Value, 32767));
}

const TPrinterPaper* TPrinter::CurrentPaper() const
{
    readQueues();
    if (!queue_ || queue_->Papers.isEmpty())
        return nullptr;
    int i = deviceMode_ ? queue_->PaperIndexOfNumber(quint16(deviceMode_->PaperSize)) : -1;
    if (i < 0)
        i = qMax(0, queue_->PaperIndexOfKeyword(queue_->DefaultPaper));
    return &queue_->Papers[i];
}

const TPrinterBin* TPrinter::CurrentBin() const
{
    readQueues();
    if (!queue_ || !deviceMode_)
        return nullptr;
    const int i = queue_->BinIndexOfNumber(quint16(deviceMode_->DefaultSource));
    return i < 0 ? nullptr : &queue_->Bins[i];
}

TPrinterMetrics TPrinter::Metrics() const
{
    TPrinterMetrics m;
    const TPrinterPaper* paper = CurrentPaper();
    if (!paper)
        return m;
    const bool landscape = Orientation() == TPrinterOrientation::poLandscape;
    const QSizeF size = landscape ? paper->Size.transposed() : paper->Size;
    const QMarginsF margins = orientedMargins(paper->Margins, landscape);
    m.PixelsPerInchX = queue_->ResolutionX;
    m.PixelsPerInchY = queue_->ResolutionY;
    m.PageWidth = pixels(size.width(), m.PixelsPerInchX);
    m.PageHeight = pixels(size.height(), m.PixelsPerInchY);
    m.OffsetX = pixels(margins.left(), m.PixelsPerInchX);
    m.OffsetY = pixels(margins.top(), m.PixelsPerInchY);
    return m;
}

QSize TPrinter::printableArea() const
{
    const TPrinterPaper* paper = CurrentPaper();
    if (!paper)
        return {};
    const bool landscape = Orientation() == TPrinterOrientation::poLandscape;
    const QSizeF size = (landscape ? paper->Size.transposed() : paper->Size)
                            .shrunkBy(orientedMargins(paper->Margins, landscape));
    return QSize(pixels(size.width(), queue_->ResolutionX), pixels(size.height(), queue_->ResolutionY));
}

int TPrinter::PageWidth() const
{
    return printableArea().width();
}

int TPrinter::PageHeight() const
{
    return printableArea().height();
}

QList<QPair<QByteArray, QByteArray>> TPrinter::jobOptionPairs() const
{
    QList<QPair<QByteArray, QByteArray>> options;
    const auto add = [&options](const QByteArray& name, const QByteArray& value) { options.append({name, value}); };
    readQueues();
    if (!queue_ || !deviceMode_)
        return options;
    const TDeviceMode& dm = *deviceMode_;
    if (const TPrinterPaper* paper = CurrentPaper())
        add("media", paper->Keyword.toUtf8());
    if (dm.Fields & DM_DEFAULTSOURCE)
        if (const TPrinterBin* bin = CurrentBin())
            add(queue_->SourceOption.toUtf8(), bin->Keyword.toUtf8());
    if (dm.Fields & DM_DUPLEX)
        if (const char* sides = sidesOf(dm.Duplex))
            add("sides", sides);
    add("copies", QByteArray::number(dm.Copies));
    if (dm.Fields & DM_COLLATE) {
        add("collate", dm.Collate ? "true" : "false");
        add("multiple-document-handling",
            dm.Collate ? "separate-documents-collated-copies" : "separate-documents-uncollated-copies");
    }
    return options;
}

QStringList TPrinter::JobOptions() const
{
    QStringList items;
    for (const auto& [name, value] : jobOptionPairs())
        items << QString::fromUtf8(name) + u'=' + QString::fromUtf8(value);
    return items;
}

void TPrinter::BeginDoc(const QString& OutputPath)
{
    if (Printing())
        raisePrinting();
    const TPrinterPaper* paper = CurrentPaper();
    // A queue that only stands in for a default not set takes no job.
    if (!paper || (OutputPath.isEmpty() && standIn_))
        throw Exception(QStringLiteral("There is no default printer currently selected"));
    // A scheduler given up is asked nothing more, whichever request it fell silent in:
    // no job is drawn for it.
    if (OutputPath.isEmpty() && silence_.Failed())
        throw ESchedulerUnavailable(silence_);
    if (OutputPath.isEmpty()) {
        // The job's pages are nobody else's business, and nothing of them is left however
        // the run ends: a file without a name, made through the temporary folder held.
        const QString temp = TempFolder();
        const THeldFolder folder = HoldTemporaryFolder(temp);
        TUnnamedFile made = folder ? MakeUnnamedFile(folder.Fd.Get(), [] { return WorkingName("tly-job"); }) : TUnnamedFile();
        jobFile_ = std::make_unique<QFile>();
        if (!made || !jobFile_->open(made.Fd.Get(), QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
            jobFile_.reset();
            throw Exception(QStringLiteral("Cannot create the print job's file in \"%1\". %2")
                                .arg(ShownFileName(temp), folder ? FileErrorReason(made ? EIO : made.Error) : folder.Reason()));
        }
        (void)made.Fd.Release();
        writer_ = std::make_unique<QPdfWriter>(jobFile_.get());
    } else {
        // A job into a file replaces the file only once it is whole.
        outputFile_ = std::make_unique<TOutputFile>(OutputPath);
        writer_ = std::make_unique<QPdfWriter>(outputFile_->Device());
    }
    const bool landscape = Orientation() == TPrinterOrientation::poLandscape;
    writer_->setResolution(queue_->ResolutionX);
    writer_->setTitle(title_);
    writer_->setCreator(QStringLiteral("Tallyra Viewer"));
    writer_->setPageLayout(QPageLayout(paper->PageSize(),
                                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                       orientedMargins(paper->Margins, landscape), QPageLayout::Point,
                                       QMarginsF()));
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(writer_.get())) {
        painter_.reset();
        writer_.reset();
        jobFile_.reset();
        outputFile_.reset();
        throw Exception(QStringLiteral("Cannot start the print job"));
    }
    canvas_ = std::make_unique<TQtCanvas>(painter_.get(), true);
    aborted_ = false;
    pageNumber_ = 1;
}

void TPrinter::NewPage()
{
    if (!Printing())
        throw Exception(QStringLiteral("Printer is not currently printing"));
    writer_->newPage();
    ++pageNumber_;
}

void TPrinter::finishDocument()
{
    canvas_.reset();
    if (painter_)
        painter_->end();
    painter_.reset();
    writer_.reset();
}

void TPrinter::EndDoc()
{
    if (!Printing())
        throw Exception(QStringLiteral("Printer is not currently printing"));
    finishDocument();
    const std::unique_ptr<QFile> file = std::move(jobFile_);
    if (const std::unique_ptr<TOutputFile> output = std::move(outputFile_)) {
        output->Commit();
        return;
    }
    TCupsConnection connection(server_);
    try {
        if (!connection.Connected())
            raiseNotDone(connection);
        file->seek(0);
        TStream pages(file.get());
        const QByteArray title = (title_.isEmpty() ? QStringLiteral("Tallyra Viewer") : title_).toUtf8();
        const QString queue = PrinterName();
        lastJob_ = sendJob(connection, {queue.toUtf8(), classes_.contains(queue)}, title, jobOptionPairs(),
                           title + ".pdf", CUPS_FORMAT_PDF, pages);
    } catch (const Exception&) {
        noteSilence(connection);
        throw;
    }
}

void TPrinter::Abort()
{
    if (!Printing())
        return;
    finishDocument();
    jobFile_.reset();
    // The unfinished file goes; a file that stood at the path before stays.
    outputFile_.reset();
    aborted_ = true;
}

TCanvas& TPrinter::Canvas()
{
    if (!canvas_)
        throw Exception(QStringLiteral("Printer is not currently printing"));
    return *canvas_;
}

TSentJob PrintRawFile(const QString& Server, const QString& Queue, const QString& Path, const QString& Title)
{
    TCupsConnection connection(Server);
    TQueueName queue{Queue.toUtf8()};
    // Whether the scheduler has the queue, and whether it is a class, asked over this
    // connection: cupsGetNamedDest would look further on connections of libcups's own.
    bool known = false;
    if (!Queue.isEmpty()) {
        ipp_t* request = NewQueueRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, queue);
        static const char* const wanted[] = {"printer-name", "printer-type"};
        ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
        ipp_t* response = connection.Do(request, "/");
        known = response && ippGetStatusCode(response) <= IPP_STATUS_OK_CONFLICTING;
        queue.Class = known && isClass(ippFindAttribute(response, "printer-type", IPP_TAG_ENUM));
        ippDelete(response);
    }
    if (connection.Interrupted())
        CheckInterrupted();
    if (!known)
        throw EPrinterUnavailable(QStringLiteral("Cannot open the printer %1").arg(Queue), connection.Failure());
    // A regular file only: a FIFO or a device could hold the job open for ever.
    TFileStream file(Path, TFileMode::fmOpenRead);
    return sendJob(connection, queue, Title.toUtf8(), {}, EncodeFileName(QFileInfo(Path).fileName()), CUPS_FORMAT_RAW, file);
}

TPrinter& Printer()
{
    if (!processPrinter())
        throw Exception(QStringLiteral("No printer object is installed"));
    return *processPrinter();
}

std::shared_ptr<TPrinter> SharedPrinter()
{
    return processPrinter();
}

void SetPrinter(std::shared_ptr<TPrinter> Value)
{
    processPrinter() = std::move(Value);
}

} // namespace rtl
