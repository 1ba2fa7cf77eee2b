/*
 * Builds a TPrinterQueue from either of two descriptions of a print queue. ReadPrinterQueue asks
 * the scheduler for the queue's PPD first and turns to IPP attributes when none is served. PPD
 * bytes pass through openPpd into queueOfPpd, a PPD path goes there directly, and an IPP response
 * goes to ReadIppQueue. Both readers number papers and bins through PaperNumber and BinNumber,
 * handing over the list built so far, so entries must be appended in order. A description that
 * cannot be read ends in one exception with a fixed message.
 */
#include "platform/printing/PrinterQueue.h"

#include "platform/printing/CupsConnection.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFileNames.h"

#include <QFile>
#include <QRegularExpression>
#include <QUrl>
#include <cerrno>
#include <cmath>
#include <cups/pwg.h>
#include <sys/mman.h>
#include <unistd.h>

// The PPD interface is the only one that gives a queue's choices with the texts the
// queue itself shows; its replacement speaks in IPP names.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>

namespace rtl {

// The header's extern declaration gives this constant external linkage; a namespace-level const
// would otherwise be local to this file.
const char* const CouldNotInitializePrinterSettings = "Could not initialize printer settings.";

namespace {

// Platform numbers are accepted only below this value, so they can never collide with the numbers
// made from an index.
constexpr quint16 FirstOwnNumber = 256;
// The PPDs of real printers run to a few hundred KiB.
constexpr qint64 MaxPpdBytes = 16 << 20;

[[noreturn]] void raiseCannotRead()
{
    throw Exception(QString::fromLatin1(CouldNotInitializePrinterSettings));
}

QString text(const char* value)
{
    return value ? QString::fromUtf8(value) : QString();
}

// Works for papers and bins alike, since it needs only a Number member.
bool numberTaken(quint16 number, const auto& earlier)
{
    for (const auto& item : earlier)
        if (item.Number == number)
            return true;
    return false;
}

// "300dpi", "300x600dpi"
void parseResolution(const QString& value, int& x, int& y)
{
    // "600dpi" gives 600 by 600 and "600x300dpi" gives 600 by 300. Text that does not match leaves
    // x and y as the caller set them, which is how queueOfPpd notices a missing resolution.
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d+)(?:x(\\d+))?\\s*dpi"));
    const QRegularExpressionMatch m = pattern.match(value);
    if (!m.hasMatch())
        return;
    x = m.captured(1).toInt();
    y = m.captured(2).isEmpty() ? x : m.captured(2).toInt();
}

// Tumble means flipping on the short edge. Any other choice, an empty one included, counts as
// one-sided.
qint16 duplexOfPpdChoice(const QString& choice)
{
    if (choice.compare(u"DuplexNoTumble", Qt::CaseInsensitive) == 0)
        return DuplexVertical;
    if (choice.compare(u"DuplexTumble", Qt::CaseInsensitive) == 0)
        return DuplexHorizontal;
    return DuplexSimplex;
}

qint16 duplexOfSides(const QString& sides)
{
    if (sides == u"two-sided-long-edge")
        return DuplexVertical;
    if (sides == u"two-sided-short-edge")
        return DuplexHorizontal;
    return DuplexSimplex;
}

QStringList ippStrings(ipp_t* response, const char* name)
{
    // IPP_TAG_ZERO accepts the attribute whatever its value type, as media names may come as
    // keywords or as names. A missing attribute gives an empty list, which callers rely on when
    // they take value(0).
    QStringList values;
    if (ipp_attribute_t* attr = ippFindAttribute(response, name, IPP_TAG_ZERO))
        for (int i = 0; i < ippGetCount(attr); ++i)
            values << text(ippGetString(attr, i, nullptr));
    return values;
}

double ippFirstInteger(ipp_t* response, const char* name)
{
    // Only the first of several values counts, and a missing attribute reads as 0.
    ipp_attribute_t* attr = ippFindAttribute(response, name, IPP_TAG_INTEGER);
    return attr && ippGetCount(attr) > 0 ? ippGetInteger(attr, 0) : 0;
}

double hundredthsOfMmToPoints(double value)
{
    return value * 72.0 / 2540.0;
}

} // namespace

QSize TPrinterPaper::TenthsOfMillimetre() const
{
    // Snapping to a known paper hides the rounding of whole points: A4 given as 595 x 842 points
    // yields 2100 x 2970, where plain conversion would give 2099 x 2970.
    const QPageSize::PageSizeId id = QPageSize::id(Size, QPageSize::Point, QPageSize::FuzzyMatch);
    if (id != QPageSize::Custom) {
        const QSizeF mm = QPageSize::size(id, QPageSize::Millimeter);
        return QSize(qRound(mm.width() * 10), qRound(mm.height() * 10));
    }
    return QSize(qRound(Size.width() * 254.0 / 72.0), qRound(Size.height() * 254.0 / 72.0));
}

QPageSize TPrinterPaper::PageSize() const
{
    const QPageSize::PageSizeId id = QPageSize::id(Size, QPageSize::Point, QPageSize::FuzzyMatch);
    if (id != QPageSize::Custom)
        return QPageSize(id);
    // ExactMatch keeps the queue's own dimensions and name for a size that matched no known paper.
    return QPageSize(Size, QPageSize::Point, Name, QPageSize::ExactMatch);
}

int TPrinterQueue::PaperIndexOfNumber(int Number) const
{
    for (int i = 0; i < Papers.size(); ++i)
        if (Papers[i].Number == Number)
            return i;
    return -1;
}

int TPrinterQueue::PaperIndexOfKeyword(const QString& Keyword) const
{
    // The comparison is case-sensitive, and the first match wins if a keyword occurs twice.
    for (int i = 0; i < Papers.size(); ++i)
        if (Papers[i].Keyword == Keyword)
            return i;
    return -1;
}

int TPrinterQueue::BinIndexOfNumber(int Number) const
{
    for (int i = 0; i < Bins.size(); ++i)
        if (Bins[i].Number == Number)
            return i;
    return -1;
}

int TPrinterQueue::BinIndexOfKeyword(const QString& Keyword) const
{
    for (int i = 0; i < Bins.size(); ++i)
        if (Bins[i].Keyword == Keyword)
            return i;
    return -1;
}

quint16 PaperNumber(const QSizeF& Size, int Index, const QVector<TPrinterPaper>& Earlier)
{
    const QPageSize::PageSizeId id = QPageSize::id(Size, QPageSize::Point, QPageSize::FuzzyMatch);
    // Custom has no platform number, so 0 sends it to the fallback. An A4 paper gets 9; a second
    // A4 entry at index 4 finds 9 taken and gets 260.
    const int number = id == QPageSize::Custom ? 0 : QPageSize::windowsId(id);
    if (number > 0 && number < FirstOwnNumber && !numberTaken(quint16(number), Earlier))
        return quint16(number);
    return quint16(FirstOwnNumber + Index);
}

quint16 BinNumber(const QString& Keyword, const QString& Name, int Index, const QVector<TPrinterBin>& Earlier)
{
    // Names here must be lower case without hyphens, spaces or underscores, because candidates are
    // reduced to that form before the lookup.
    static const QList<QPair<QStringList, quint16>> wellKnown = {
        {{QStringLiteral("upper"), QStringLiteral("top"), QStringLiteral("onlyone")}, 1},
        {{QStringLiteral("lower"), QStringLiteral("bottom")}, 2},
        {{QStringLiteral("middle")}, 3},
        {{QStringLiteral("manual"), QStringLiteral("manualfeed")}, 4},
        {{QStringLiteral("envelope")}, 5},
        {{QStringLiteral("envmanual"), QStringLiteral("envelopemanual")}, 6},
        {{QStringLiteral("auto"), QStringLiteral("automatic"), QStringLiteral("autoselect")}, 7},
        {{QStringLiteral("tractor")}, 8},
        {{QStringLiteral("smallfmt"), QStringLiteral("smallformat")}, 9},
        {{QStringLiteral("largefmt"), QStringLiteral("largeformat")}, 10},
        {{QStringLiteral("largecapacity")}, 11},
        {{QStringLiteral("cassette")}, 14},
        {{QStringLiteral("formsource")}, 15},
    };
    // The keyword is tried before the shown text, so a keyword that says nothing can still be
    // placed by its text: "Manual Feed" becomes "manualfeed" and gets 4. A number already taken is
    // passed over: "top" at index 1 after "upper" gets 257, not 1.
    for (const QString& candidate : {Keyword, Name}) {
        QString key = candidate.toLower();
        key.remove(u'-').remove(u' ').remove(u'_');
        for (const auto& [names, number] : wellKnown)
            if (names.contains(key) && !numberTaken(number, Earlier))
                return number;
    }
    return quint16(FirstOwnNumber + Index);
}

namespace {

// The queue a PPD describes; the PPD is closed.
TPrinterQueue queueOfPpd(const QString& Name, ppd_file_t* ppd)
{
    // Both ReadPpdQueue overloads leave a failed open to this check.
    if (!ppd)
        raiseCannotRead();
    TPrinterQueue q;
    q.Name = Name;
    if (ppd_option_t* sizes = ppdFindOption(ppd, "PageSize")) {
        for (int i = 0; i < sizes->num_choices; ++i) {
            const ppd_choice_t& c = sizes->choices[i];
            // Choices without fixed positive dimensions are left out, since neither a number nor
            // margins could be worked out for them.
            const ppd_size_t* size = ppdPageSize(ppd, c.choice);
            if (!size || size->width <= 0 || size->length <= 0)
                continue;
            TPrinterPaper paper;
            paper.Keyword = text(c.choice);
            paper.Name = text(c.text).isEmpty() ? paper.Keyword : text(c.text);
            paper.Size = QSizeF(size->width, size->length);
            // The PPD gives the printable area as positions from the lower left corner, so top and
            // right are subtracted from the sheet. Letter, 612 x 792, with left 18, bottom 18,
            // right 594 and top 774 has margins of 18 on every side.
            paper.Margins = QMarginsF(size->left, size->length - size->top, size->width - size->right, size->bottom);
            // The index is the paper's place in Papers, not its choice number, so skipped choices
            // leave no gap.
            paper.Number = PaperNumber(paper.Size, q.Papers.size(), q.Papers);
            q.Papers << paper;
        }
        // The default is stored even if its choice was skipped above, so looking it up in Papers
        // can give -1.
        q.DefaultPaper = text(sizes->defchoice);
    }
    if (ppd_option_t* inputSlots = ppdFindOption(ppd, "InputSlot")) {
        q.SourceOption = QStringLiteral("InputSlot");
        for (int i = 0; i < inputSlots->num_choices; ++i) {
            const ppd_choice_t& c = inputSlots->choices[i];
            TPrinterBin bin;
            bin.Keyword = text(c.choice);
            bin.Name = text(c.text).isEmpty() ? bin.Keyword : text(c.text);
            bin.Number = BinNumber(bin.Keyword, bin.Name, q.Bins.size(), q.Bins);
            q.Bins << bin;
        }
        q.DefaultSource = text(inputSlots->defchoice);
    }
    if (ppd_option_t* duplex = ppdFindOption(ppd, "Duplex")) {
        for (int i = 0; i < duplex->num_choices; ++i)
            q.TwoSided = q.TwoSided || duplexOfPpdChoice(text(duplex->choices[i].choice)) != DuplexSimplex;
        // Set only when the option exists, so 0 still tells a queue without a duplex setting from
        // one that defaults to a single side.
        q.DefaultDuplex = duplexOfPpdChoice(text(duplex->defchoice));
    }
    // The scheduler makes the copies (up to the PPD's limit, when it names one) and
    // collates them itself, whether or not the PPD offers a Collate option.
    const ppd_attr_t* maxCopies = ppdFindAttr(ppd, "cupsMaxCopies", nullptr);
    // No limit means copies are possible. A limit of "1" rules them out, and so does text that is
    // not a number, because toInt then gives 0.
    q.MakesCopies = !maxCopies || !maxCopies->value || text(maxCopies->value).trimmed().toInt() > 1;
    q.Collates = q.MakesCopies;
    if (ppd_attr_t* resolution = ppdFindAttr(ppd, "DefaultResolution", nullptr))
        parseResolution(text(resolution->value), q.ResolutionX, q.ResolutionY);
    if (q.ResolutionX <= 0)
        q.ResolutionX = q.ResolutionY = 300;
    // Everything kept in q has been copied into Qt strings and numbers, so nothing points into the
    // PPD after this.
    ppdClose(ppd);
    return q;
}

// A PPD held in memory, read through a file of no name: nothing is left on a disk.
ppd_file_t* openPpd(const QByteArray& Ppd)
{
    const int fd = ::memfd_create("ppd", MFD_CLOEXEC);
    if (fd < 0)
        return nullptr;
    // write may take only part of the data, so the loop continues from the count reached; an
    // interrupted call is simply repeated.
    for (qsizetype written = 0; written < Ppd.size();) {
        const ssize_t count = ::write(fd, Ppd.constData() + written, size_t(Ppd.size() - written));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            ::close(fd);
            return nullptr;
        }
        written += count;
    }
    // The file closes the descriptor when it goes.
    cups_file_t* file = ::lseek(fd, 0, SEEK_SET) == 0 ? cupsFileOpenFd(fd, "r") : nullptr;
    // Also reached when the rewind failed. No CUPS file owns the descriptor at this point, so it
    // has to be closed here.
    if (!file) {
        ::close(fd);
        return nullptr;
    }
    // ppdOpen2 leaves the file open, so it is closed separately. A null result, for bytes that are
    // no PPD, passes on to queueOfPpd, which raises.
    ppd_file_t* ppd = ppdOpen2(file);
    cupsFileClose(file);
    return ppd;
}

} // namespace

TPrinterQueue ReadPpdQueue(const QString& Name, const QString& PpdPath)
{
    return queueOfPpd(Name, ppdOpenFile(EncodeFileName(PpdPath).constData()));
}

TPrinterQueue ReadPpdQueue(const QString& Name, const QByteArray& Ppd)
{
    return queueOfPpd(Name, openPpd(Ppd));
}

TPrinterQueue ReadIppQueue(const QString& Name, ipp_t* Attributes)
{
    TPrinterQueue q;
    q.Name = Name;
    // IPP gives these margins for the whole queue, so every paper shares them. QMarginsF takes
    // them as left, top, right, bottom.
    const QMarginsF margins(hundredthsOfMmToPoints(ippFirstInteger(Attributes, "media-left-margin-supported")),
                            hundredthsOfMmToPoints(ippFirstInteger(Attributes, "media-top-margin-supported")),
                            hundredthsOfMmToPoints(ippFirstInteger(Attributes, "media-right-margin-supported")),
                            hundredthsOfMmToPoints(ippFirstInteger(Attributes, "media-bottom-margin-supported")));
    for (const QString& keyword : ippStrings(Attributes, "media-supported")) {
        // The dimensions come from the media name itself: iso_a4_210x297mm gives a width of 21000
        // hundredths of a millimetre, about 595.3 points. Names that yield no positive size are
        // skipped.
        const pwg_media_t* media = pwgMediaForPWG(keyword.toUtf8().constData());
        if (!media || media->width <= 0 || media->length <= 0)
            continue;
        TPrinterPaper paper;
        paper.Keyword = paper.Name = keyword;
        paper.Size = QSizeF(hundredthsOfMmToPoints(media->width), hundredthsOfMmToPoints(media->length));
        paper.Margins = margins;
        paper.Number = PaperNumber(paper.Size, q.Papers.size(), q.Papers);
        q.Papers << paper;
    }
    q.DefaultPaper = ippStrings(Attributes, "media-default").value(0);
    q.SourceOption = QStringLiteral("media-source");
    for (const QString& keyword : ippStrings(Attributes, "media-source-supported")) {
        TPrinterBin bin;
        bin.Keyword = bin.Name = keyword;
        bin.Number = BinNumber(bin.Keyword, bin.Name, q.Bins.size(), q.Bins);
        q.Bins << bin;
    }
    const QStringList sides = ippStrings(Attributes, "sides-supported");
    for (const QString& s : sides)
        q.TwoSided = q.TwoSided || duplexOfSides(s) != DuplexSimplex;
    // Without sides-supported DefaultDuplex stays 0, the mark of a queue with no duplex setting.
    if (!sides.isEmpty())
        q.DefaultDuplex = duplexOfSides(ippStrings(Attributes, "sides-default").value(0));
    if (ipp_attribute_t* copies = ippFindAttribute(Attributes, "copies-supported", IPP_TAG_RANGE)) {
        // The upper bound comes back through the pointer: a range of 1 to 999 allows copies, 1 to
        // 1 does not. Without the attribute MakesCopies stays false, unlike a PPD that names no
        // limit.
        int upper = 0;
        ippGetRange(copies, 0, &upper);
        q.MakesCopies = upper > 1;
    }
    q.Collates = q.MakesCopies &&
                 ippStrings(Attributes, "multiple-document-handling-supported")
                     .contains(QStringLiteral("separate-documents-collated-copies"));
    if (ipp_attribute_t* attr = ippFindAttribute(Attributes, "printer-resolution-default", IPP_TAG_RESOLUTION)) {
        ipp_res_t units;
        int yres = 0;
        const int xres = ippGetResolution(attr, 0, &yres, &units);
        // Resolutions per centimetre are brought to pixels per inch: 118 x 2.54 is 299.72, rounded
        // to 300.
        const double perInch = units == IPP_RES_PER_CM ? 2.54 : 1.0;
        q.ResolutionX = qRound(xres * perInch);
        q.ResolutionY = qRound(yres * perInch);
    }
    if (q.ResolutionX <= 0 || q.ResolutionY <= 0)
        q.ResolutionX = q.ResolutionY = 300;
    return q;
}

TPrinterQueue ReadPrinterQueue(TCupsConnection& Connection, const QString& Name)
{
    if (!Connection.Connected())
        raiseCannotRead();
    const QByteArray name = Name.toUtf8();
    // The PPD as the scheduler serves it, asked over this connection and so within its
    // bound; a queue without one (a driverless queue, a class) answers 404.
    QByteArray ppd;
    // The name is percent-encoded so that a space or slash in it cannot change the path: "Front
    // Desk" is asked for as /printers/Front%20Desk.ppd.
    const QString resource = QStringLiteral("/printers/") + QString::fromLatin1(QUrl::toPercentEncoding(Name)) +
                             QStringLiteral(".ppd");
    // An OK settles the source: if the bytes then prove to be no PPD, the exception goes to the
    // caller and IPP is not tried.
    if (Connection.Get(resource, ppd, MaxPpdBytes) == HTTP_STATUS_OK)
        return ReadPpdQueue(Name, ppd);
    // A scheduler that fell silent is asked nothing more.
    if (Connection.Silent() || Connection.Interrupted())
        raiseCannotRead();
    ipp_t* response = Connection.Do(NewQueueRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, {name}), "/");
    // The successful IPP status codes run up to IPP_STATUS_OK_CONFLICTING. The printer-name check
    // also turns down a response that succeeds without describing a queue.
    const bool answered = response && ippGetStatusCode(response) <= IPP_STATUS_OK_CONFLICTING &&
                          ippFindAttribute(response, "printer-name", IPP_TAG_NAME);
    if (!answered) {
        // ippDelete accepts null, so this covers a missing response as well as a rejected one.
        ippDelete(response);
        raiseCannotRead();
    }
    // The response must outlive this call; the queue holds copies, so it can be deleted straight
    // after.
    TPrinterQueue q = ReadIppQueue(Name, response);
    ippDelete(response);
    return q;
}

} // namespace rtl
