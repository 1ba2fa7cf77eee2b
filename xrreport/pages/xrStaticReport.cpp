/*
 * Writes and reads the two-part header that makes a page stream a static report, and saves a
 * report's pages under a fresh header. Part 1 holds the class text, the engine number and the
 * start of part 2; part 2 holds the options. Nothing in the bytes marks a field, so HeaderToStream
 * and readPart2 must keep the same order. HeaderFromStream checks part 1 before it changes an
 * option. SaveStaticReport copies the pages and, when the new header differs in length from the
 * old, moves every offset in the tail by the difference.
 */
#include "xrreport/pages/xrStaticReport.h"

#include "platform/printing/Printer.h"
#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlEncoding.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/output/OutputFile.h"
#include "platform/rtl/rtlStrUtils.h"
#include "platform/rtl/rtlStreams.h"
#include "xrcommon/xrUtils.h"
#include "xrreport/model/xrCustomReport.h"
#include "xrreport/model/xrPageOptions.h"
#include "xrreport/model/xrPageStream.h"
#include "xrreport/pages/xrPageStreamFormat.h"
#include "xrreport/model/xrReportOptions.h"
#include "xrreport/model/xrReportState.h"
#include "xrreport/model/xrReportUtils.h"

#include <QtEndian>
#include <cmath>

namespace {

const QByteArray ClassText = QByteArrayLiteral("TxrReportStatic");
const QString ApplicationTitle = QStringLiteral("Tallyra Viewer");
const QString Reserved = QStringLiteral(" ");
// Copies are stored from this engine on, the block from the report version on from the
// other; page streams from the third on are in this engine's layout.
const QString CopiesVersion = QStringLiteral("4.0.1.4");
const QString VersionBlockVersion = QStringLiteral("3.0.3.5");
constexpr qint32 CurrentLayoutEngineNumber = 4019;
constexpr qint32 MinPixelsPerInch = 10, MaxPixelsPerInch = 5000;
constexpr qint32 MaxCount = 10000;
constexpr qint32 MaxPart1Length = 9999;
// Nothing shorter than part 1's fixed fields is a header.
constexpr qint64 MinHeaderSize = 23;
constexpr qint64 CopyChunk = 1 << 16;

TCurrentPrinterNameSource& printerNameSource()
{
    static TCurrentPrinterNameSource source;
    return source;
}

// At: where the header's field that failed begins.
[[noreturn]] void invalid(TXRCustomReport& report, qint64 at)
{
    report.RaiseInvalidReportStructure(at);
}

// Where the header's parts lie and which kind it is.
struct HeaderLayout {
    bool current = false;
    QString version;
    qint64 part1Length = 0;
    qint64 part2Start = 0;
};

// Whether the stream starts with the class text (in any letter case); Number is then the
// engine number after it.
bool hasClassText(rtl::TStream& stream, qint32& number)
{
    if (stream.Size() < MinHeaderSize)
        return false;
    stream.SetPosition(0);
    const QByteArray fixed = stream.ReadBytes(MinHeaderSize);
    // Part 1's length takes 4 bytes and the class text 15, so the number lies at 19 and the fixed
    // fields end at 23. A class text of another length would move both.
    number = qFromLittleEndian<qint32>(fixed.constData() + 19);
    return fixed.mid(4, ClassText.size()).toLower() == ClassText.toLower();
}

HeaderLayout readLayout(TXRCustomReport& report, rtl::TStream& stream)
{
    if (stream.Size() < MinHeaderSize)
        invalid(report, 0);
    HeaderLayout layout;
    qint32 number = 0;
    layout.current = hasClassText(stream, number);
    if (layout.current) {
        if (number < 1000 || number > 99999)
            invalid(report, 19);
        layout.version = EngineVersionOfNumber(number);
    }
    layout.part1Length = ReadPageInt32At(stream, 0);
    // The length counts its own 4 bytes, and 4 more must follow for part 2's length field. The
    // header begins at stream offset 0, so this length is also the offset of part 2.
    if (layout.part1Length < 4 || layout.part1Length > MaxPart1Length || layout.part1Length + 4 > stream.Size())
        invalid(report, 0);
    layout.part2Start = layout.part1Length;
    return layout;
}

// Part 2's length, checked against the stream; the stream is left after the field.
qint64 readPart2Length(TXRCustomReport& report, rtl::TStream& stream, const HeaderLayout& layout)
{
    stream.SetPosition(layout.part2Start);
    const qint32 length = stream.ReadInt32();
    if (length < 4 || layout.part2Start + length > stream.Size())
        invalid(report, layout.part2Start);
    return length;
}

// The strings of one header: UTF-16, or single bytes in an old one.
class HeaderStrings {
public:
    HeaderStrings(TXRCustomReport& report, rtl::TStream& stream) : report_(report), stream_(stream) {}

    // The title decides: read as UTF-16 it holds a NUL when its characters are bytes.
    QString title()
    {
        // Must be the first call on a header, because text() and password() go by the singleByte_
        // settled here. The bytes of "Demo" followed by the next count, 5, read as four UTF-16
        // units give 0x6544, 0x6F6D, 5 and 0; that 0 shows the characters were bytes.
        const qint64 start = stream_.Position();
        const qint32 n = count(-1);
        // A count too large to fit as UTF-16 may still fit as bytes, so it falls through to the
        // byte reading instead of failing.
        if (qint64(n) * 2 <= stream_.Remaining()) {
            const QString wide = ReadStreamString(stream_, 3, n);
            if (!wide.contains(QChar(0)))
                return wide;
        }
        singleByte_ = true;
        stream_.SetPosition(start);
        return text();
    }
    QString text(qint32 maxCount = -1) { return ReadStreamString(stream_, singleByte_ ? 2 : 3, count(maxCount)); }
    QString password()
    {
        const qint32 n = count(MaxCount);
        if (!singleByte_)
            return UnscramblePassword(ReadStreamString(stream_, 3, n));
        if (n > stream_.Remaining())
            invalid(report_, stream_.Position() - 4);
        // An old password is unscrambled as bytes and only then decoded; decoding first could
        // change the very bytes the unscrambling works on.
        return rtl::StringFromAnsi(UnscramblePasswordA(stream_.ReadBytes(n)));
    }

private:
    qint32 count(qint32 maxCount)
    {
        const qint32 n = ReadPageInt32(stream_);
        // A maxCount of -1 sets no upper limit. The count has been read by now, so the error names
        // the place 4 bytes back, where its field begins.
        if (n < 0 || (maxCount >= 0 && n > maxCount))
            invalid(report_, stream_.Position() - 4);
        return n;
    }

    TXRCustomReport& report_;
    rtl::TStream& stream_;
    bool singleByte_ = false;
};

qint32 boundedInt(TXRCustomReport& report, rtl::TStream& stream, qint32 low, qint32 high)
{
    const qint32 v = ReadPageInt32(stream);
    if (v < low || v > high)
        invalid(report, stream.Position() - 4);
    return v;
}

// A margin lies within a page, which is at most MaxPagePixels a side on a screen of 96
// pixels per inch: its pixels then stay far inside 32 bits on any screen.
constexpr float MaxMarginMM = float(MaxPagePixels * 25.4 / 96);

float margin(TXRCustomReport& report, rtl::TStream& stream)
{
    const qint64 at = stream.Position();
    if (stream.Remaining() < 4)
        invalid(report, at);
    const float v = stream.ReadFloat32();
    // The range test is negated so that NaN, for which both comparisons are false, is refused too.
    if (!(v >= -MaxMarginMM && v <= MaxMarginMM))
        invalid(report, at);
    return v;
}

bool flag(rtl::TStream& stream)
{
    return ReadPageByte(stream) != 0;
}

void readPart2(TXRCustomReport& report, rtl::TStream& stream, HeaderStrings& strings, const HeaderLayout& layout,
               qint64 part2End)
{
    TxrReportReportOptions& options = *report.ReportOptions();
    TxrReportPageOptions& page = *report.PageOptions();
    page.FLoadedScreenPixelsPerInchX = boundedInt(report, stream, MinPixelsPerInch, MaxPixelsPerInch);
    page.FLoadedScreenPixelsPerInchY = boundedInt(report, stream, MinPixelsPerInch, MaxPixelsPerInch);
    options.SetDescription(strings.text(MaxCount));
    options.SetSelectPrinter(flag(stream));
    page.SetLandscape(flag(stream));
    page.SetClearMargins(flag(stream));
    page.SetRecordsPerPage(boundedInt(report, stream, 0, MaxCount));
    page.SetColumnCount(boundedInt(report, stream, 0, MaxCount));
    page.SetLeftMarginMM(margin(report, stream));
    page.SetRightMarginMM(margin(report, stream));
    page.SetTopMarginMM(margin(report, stream));
    page.SetBottomMarginMM(margin(report, stream));
    page.SetColumnSpaceMM(margin(report, stream));
    options.SetPrinterName(strings.text());
    options.SetDocumentTitle(strings.text());
    options.SetPrintIfBlank(flag(stream));
    options.SetAuthor(strings.text());
    options.SetChangedBy(strings.text());
    // A current header gave its version as part 1's number, so only an old one holds this string.
    // It is set at once because the version block below is chosen by it.
    if (!layout.current) {
        const QString version = strings.text();
        qint32 major = 0;
        if (!rtl::TryStrToInt(version.section(u'.', 0, 0), major) || major < 1)
            invalid(report, stream.Position());
        options.SetEngineVersion(version);
        report.SetEngineVersion(version);
    }
    page.SetPaperSizeName(strings.text());
    options.SetPaperSourceName(strings.text());
    options.SetDuplexMode(IntToDuplexMode(ReadPageInt32(stream)));
    const QString engine = options.EngineVersion();
    // Most of this block is read only to step over it, yet each field must be read: leaving one
    // out would make the password start at the wrong place.
    if (CompareVersions(engine, VersionBlockVersion) >= 0) {
        options.SetReportVersion(strings.text());
        for (int i = 0; i < 3; ++i)
            strings.text();
        const qint32 copies = ReadPageInt32(stream);
        ReadPageInt32(stream);
        ReadPageInt32(stream);
        for (int i = 0; i < 3; ++i)
            ReadPageByte(stream);
        // Copies are read whenever the block is there but taken only from CopiesVersion on; a 0
        // leaves the setting as it was.
        if (copies > 0 && CompareVersions(engine, CopiesVersion) >= 0)
            options.SetPrinterCopies(copies);
    }
    report.StaticPassword = strings.password();
    // Past the declared end, bytes of the pages would have been taken for header fields. Stopping
    // short is allowed, since HeaderFromStream then moves to the declared end.
    if (stream.Position() > part2End)
        invalid(report, layout.part2Start);
}

void writeFloat(rtl::TStream& stream, float value)
{
    stream.WriteFloat32(value);
}

// Adds D to the int32 at Offset of the written file, whose old value Source holds.
void shiftOffset(rtl::TStream& source, qint64 offset, rtl::TStream& target, qint64 d)
{
    // Added in 64 bits, so that a result outside the allowed range is seen and does not wrap. With
    // D = 20, the offset 500 stored at 9000 becomes 520 stored at 9020, because the field itself
    // has moved too.
    const qint64 moved = qint64(ReadPageInt32At(source, offset)) + d;
    if (moved < 0 || moved >= PageStreamLimit)
        RaiseInvalidReportStructure(offset);
    target.SetPosition(offset + d);
    target.WriteInt32(static_cast<qint32>(moved));
}

} // namespace

void SetCurrentPrinterNameSource(TCurrentPrinterNameSource Source)
{
    // An empty source brings back the name of the selected printer.
    printerNameSource() = std::move(Source);
}

QString CurrentPrinterName()
{
    const TCurrentPrinterNameSource& source = printerNameSource();
    if (source)
        return source();
    // A run that never asked the scheduler (a static report written again) has no
    // printer selected, and writing the header asks for none.
    const rtl::TPrinter& printer = rtl::Printer();
    return printer.QueuesRead() ? printer.PrinterName() : QString();
}

qint32 EngineNumberOf(const QString& Version)
{
    qint32 major = 0, minor = 0, release = 0, build = 0;
    ParseVersionString(Version, major, minor, release, build);
    return major * 1000 + minor * 100 + release * 10 + build;
}

QString EngineVersionOfNumber(qint32 Number)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(Number / 1000)
        .arg(Number / 100 % 10)
        .arg(Number / 10 % 10)
        .arg(Number % 10);
}

void HeaderToStream(TXRCustomReport& Report, rtl::TStream& Stream)
{
    const TxrReportReportOptions& options = *Report.ReportOptions();
    const TxrReportPageOptions& page = *Report.PageOptions();
    // The length is known only after the strings are written, so a 0 holds its place until then.
    // What replaces it is the position of part 2, which equals the length only for a header
    // written at offset 0.
    const qint64 start = Stream.Position();
    Stream.WriteInt32(0);
    Stream.WriteBytes(ClassText);
    Stream.WriteInt32(EngineNumberOf(EngineVersionConst));
    writeFloat(Stream, static_cast<float>(rtl::Now()));
    WriteStreamString(Stream, ApplicationTitle + u' ' + ProgramVersion());
    WriteStreamString(Stream, CurrentPrinterName());
    WriteStreamString(Stream, QStringLiteral("pix"));
    const qint64 part2 = Stream.Position();
    Stream.SetPosition(start);
    Stream.WriteInt32(static_cast<qint32>(part2));
    Stream.SetPosition(part2);

    Stream.WriteInt32(0);
    Stream.WriteInt32(page.FLoadedScreenPixelsPerInchX);
    Stream.WriteInt32(page.FLoadedScreenPixelsPerInchY);
    WriteStreamString(Stream, options.Description());
    Stream.WriteUInt8(options.SelectPrinter() ? 1 : 0);
    Stream.WriteUInt8(page.Landscape() ? 1 : 0);
    Stream.WriteUInt8(page.ClearMargins() ? 1 : 0);
    Stream.WriteInt32(page.RecordsPerPage());
    Stream.WriteInt32(page.ColumnCount());
    writeFloat(Stream, page.LeftMarginMM());
    writeFloat(Stream, page.RightMarginMM());
    writeFloat(Stream, page.TopMarginMM());
    writeFloat(Stream, page.BottomMarginMM());
    writeFloat(Stream, page.ColumnSpaceMM());
    WriteStreamString(Stream, options.PrinterName());
    WriteStreamString(Stream, options.DocumentTitle());
    Stream.WriteUInt8(options.PrintIfBlank() ? 1 : 0);
    WriteStreamString(Stream, options.Author());
    WriteStreamString(Stream, options.ChangedBy());
    WriteStreamString(Stream, page.PaperSizeName());
    WriteStreamString(Stream, options.PaperSourceName());
    Stream.WriteInt32(DuplexModeToInt(options.DuplexMode()));
    WriteStreamString(Stream, options.ReportVersion());
    for (int i = 0; i < 3; ++i)
        WriteStreamString(Stream, Reserved);
    // Part 1 names this engine, so on reading, the version no longer tells an older report apart;
    // the 0 makes the reader leave the copies alone.
    Stream.WriteInt32(CompareVersions(options.EngineVersion(), CopiesVersion) >= 0 ? options.PrinterCopies() : 0);
    Stream.WriteInt32(0);
    Stream.WriteInt32(0);
    for (int i = 0; i < 3; ++i)
        Stream.WriteUInt8(0);
    WriteStreamString(Stream, ScramblePassword(Report.StaticPassword));
    const qint64 end = Stream.Position();
    Stream.SetPosition(part2);
    // Unlike part 1's field this is a true difference, and it counts its own 4 bytes.
    Stream.WriteInt32(static_cast<qint32>(end - part2));
    // Leaves the stream where the first page is to follow; SaveStaticReport takes this position as
    // the new header's size.
    Stream.Seek(0, rtl::soEnd);
}

void HeaderFromStream(TXRCustomReport& Report, rtl::TStream& Stream, bool Skip, const std::function<void()>& Clear)
{
    TReportUpdate update(&Report);
    TReportStateGuard state(Report);
    state.Loading();
    const HeaderLayout layout = readLayout(Report, Stream);
    // Skipping checks the layout and both lengths, changes no option and leaves the stream just
    // after the header.
    if (Skip) {
        const qint64 length = readPart2Length(Report, Stream, layout);
        Stream.SetPosition(layout.part2Start + length);
        return;
    }
    // In a current header one 4-byte field follows the fixed 23 bytes, so the strings start at 27.
    // An old one has only the length and one 4-byte field before them, which makes 8.
    Stream.SetPosition(layout.current ? MinHeaderSize + 4 : 8);
    HeaderStrings strings(Report, Stream);
    strings.title();
    strings.text();
    strings.text();
    if (Stream.Position() > layout.part1Length)
        invalid(Report, 0);
    const qint64 length = readPart2Length(Report, Stream, layout);
    // Part 1 and part 2's length have passed their checks by now, so a file refused on those
    // grounds leaves the report's settings untouched.
    if (Clear)
        Clear();
    else {
        Report.ReportOptions()->SetToDefaults();
        Report.PageOptions()->SetToDefaults();
    }
    // Static stays off until part 2 is read to its end, so a failure in between does not leave the
    // report marked as static.
    Report.SetStatic(false);
    Report.StaticPassword.clear();
    // Set after the clearing and before readPart2, which picks the version block by the options'
    // engine version.
    if (layout.current) {
        Report.SetEngineVersion(layout.version);
        Report.ReportOptions()->SetEngineVersion(layout.version);
    }
    readPart2(Report, Stream, strings, layout, layout.part2Start + length);
    Stream.SetPosition(layout.part2Start + length);
    Report.SetStatic(true);
}

void SkipStaticHeader(TXRCustomReport& Report, rtl::TStream& Stream)
{
    HeaderFromStream(Report, Stream, true);
}

void HeaderFromFile(TXRCustomReport& Report, const QString& FileName, const std::function<void()>& Clear)
{
    // Only the header is read, and the file is closed again on return; no page is loaded here.
    rtl::TFileStream file(FileName, rtl::TFileMode::fmOpenRead);
    HeaderFromStream(Report, file, false, Clear);
    Report.SetTemplateFileName(FileName);
    Report.SetModified(false);
}

qint64 SaveStaticReport(TXRCustomReport& Report, const QString& FileName)
{
    rtl::TStream* pages = Report.Stream();
    if (!pages)
        RaiseInvalidReportStructure(-1);
    TStreamPositionKeeper keep(pages);
    // The header this stream carries says whose layout its body is in.
    qint32 number = 0;
    // Only a body in the current layout gets a new header, because the tail is rewritten below by
    // that layout's rules. Any other stream is copied as it stands with its own header:
    // oldHeaderEnd stays 0, and so does D.
    const bool reHead = hasClassText(*pages, number) && number >= CurrentLayoutEngineNumber && number <= 99999;
    qint64 oldHeaderEnd = 0;
    if (reHead) {
        const HeaderLayout layout = readLayout(Report, *pages);
        oldHeaderEnd = layout.part2Start + readPart2Length(Report, *pages, layout);
    }

    // Written beside the target and put in its place only when whole: the pages may
    // be read from the very file they replace.
    rtl::TOutputFile out(FileName);
    qint64 d = 0;
    if (reHead)
        HeaderToStream(Report, out);
    // An old header of 600 bytes and a new one of 620 give D = 20; a shorter new header gives a
    // negative D.
    d = out.Position() - oldHeaderEnd;
    pages->SetPosition(oldHeaderEnd);
    while (pages->Remaining() > 0)
        out.WriteBytes(pages->ReadBytes(qMin(CopyChunk, pages->Remaining())));
    if (reHead && d != 0) {
        // Every offset in the tail names a place in the body, which moved by D.
        const qint64 size = pages->Size();
        // The tail is found from its end. With a size of 10000 and three pages, the last 4 bytes
        // say 12, the anchors start at 10000 - 4 - 12 = 9984, and the table's size lies just
        // before them, at 9980. The 8 in the test below leaves room for these two size fields.
        const qint32 n = ReadPageInt32At(*pages, size - 4);
        if (n < 4 || n % 4 != 0 || n > size - 8 - oldHeaderEnd)
            RaiseInvalidReportStructure(size - 4);
        const qint64 anchors = size - 4 - n;
        for (qint64 at = anchors; at < size - 4; at += 4)
            shiftOffset(*pages, at, out, d);
        TxrReportCellPositions table;
        table.ReportEngineVersion = EngineVersionConst;
        const qint32 tableSize = ReadPageInt32At(*pages, anchors - 4);
        // The table must fit between the header and its own size field and hold whole items. A
        // size of 0 passes, and the loop then moves nothing.
        if (tableSize < 0 || tableSize > anchors - 4 - oldHeaderEnd || tableSize % table.RecordSize() != 0)
            RaiseInvalidReportStructure(anchors - 4);
        constexpr qint64 StreamPosField = 27;
        // Only the 32-bit offset at byte 27 of each item is rewritten; the rest of the item stays
        // as copied.
        for (qint64 item = anchors - 4 - tableSize; item < anchors - 4; item += table.RecordSize())
            shiftOffset(*pages, item + StreamPosField, out, d);
    }
    // Comes after the last offset is moved, so an error raised above leaves before the new file
    // takes the target's place.
    out.Commit();
    // An offset into the old stream fits the saved file once this is added; it is 0 when the
    // header kept its length or the stream was copied as it stood.
    return d;
}
