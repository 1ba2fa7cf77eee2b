// Templates in files and streams: the text form told from the binary form by content,
// the text's encoding by its byte-order mark, and the binary form: a 41-byte header,
// the option objects, the free objects and the thirteen bands, each component behind
// the position where it ends, so that a reader can step over one it cannot read.

#include "xrreport/model/xrTemplateReport.h"

#include "platform/components/ComponentStreaming.h"
#include "platform/components/ObjectBinaryForm.h"
#include "platform/components/ObjectStreamTree.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/output/OutputFile.h"
#include "platform/rtl/rtlStreams.h"
#include "xrreport/model/xrBand.h"
#include "xrreport/model/xrDataOptions.h"
#include "xrreport/model/xrPageOptions.h"
#include "xrreport/model/xrPageStream.h"
#include "xrreport/model/xrReportOptions.h"
#include "xrreport/model/xrReportState.h"
#include "xrreport/model/xrReportUtils.h"

namespace {

// Both texts are written with a length in front and skipped unread on loading. With the version
// number they make up the header: 4 + (4 + 9) + (4 + 20) = 41 bytes.
const QByteArray BinaryClassText = QByteArrayLiteral("TxrReport");
constexpr int BinaryPaddingLength = 20;

// All four marks must be present and the case counts. The class text in a binary header is spelt
// "TxrReport", so it does not pass for ": TXR".
bool isTextForm(const QString& text)
{
    return text.contains(QLatin1String("object ")) && text.contains(QLatin1String("end")) &&
           text.contains(QLatin1String(" = ")) && text.contains(QLatin1String(": TXR"));
}

QString decodeTemplate(const QByteArray& bytes, std::optional<rtl::TTextEncoding> encoding)
{
    rtl::TTextEncoding marked = rtl::TTextEncoding::Ansi;
    int markLength = 0;
    const bool hasMark = rtl::DetectBom(bytes, marked, markLength);
    // A given encoding overrides the mark. The mark is cut off only when it belongs to that same
    // encoding; otherwise its bytes are decoded along with the rest. Without a given encoding
    // DecodeText decides.
    if (encoding) {
        const bool ownMark = hasMark && marked == *encoding;
        return rtl::Decode(ownMark ? bytes.mid(markLength) : bytes, *encoding);
    }
    return rtl::DecodeText(bytes);
}

// An end position: past the current position and inside the template.
qint64 readEndPosition(rtl::TStream& stream)
{
    const qint64 end = ReadPageInt32(stream);
    // The end must lie beyond the four bytes just read, so a reader that jumps to it always moves
    // forward. An end equal to the stream size is valid for the last entry. The error gives the
    // position of the field itself, hence the 4.
    if (end <= stream.Position() || end > stream.Size())
        RaiseInvalidReportStructure(stream.Position() - 4);
    return end;
}

// A count of entries that each take at least four bytes.
qint32 readCount(rtl::TStream& stream)
{
    const qint32 count = ReadPageInt32(stream);
    // Each entry starts with a four-byte end position, so 40 remaining bytes allow at most 10
    // entries. This stops a damaged count before the loop over it begins.
    if (count < 0 || count > (stream.Size() - stream.Position()) / 4)
        RaiseInvalidReportStructure(stream.Position() - 4);
    return count;
}

// One component between the current position and End, read from those bytes alone.
rtl::TStreamObject readComponentUpTo(const QByteArray& data, qint64 position, qint64 end)
{
    // The slice shares the bytes of data without copying, so data must outlive it. It begins at
    // byte 0, which keeps positions counted from the template's start, and stops at end, so
    // reading cannot run into the next component.
    const QByteArray slice = QByteArray::fromRawData(data.constData(), end);
    qint64 at = position;
    rtl::TStreamObject object = rtl::ReadObjectBinary(slice, at);
    object.Children.clear();
    return object;
}

// A placeholder for an end position, filled in once the component is written.
void writeComponentWithEnd(rtl::TStream& stream, const rtl::TComponent& component)
{
    // With the placeholder at 100 and a component of 60 bytes, the data fills 104 to 163 and 164
    // is written back at 100. The value is a position in this very stream, so the template has to
    // start at its byte 0.
    const qint64 placeholder = stream.Position();
    stream.WriteInt32(0);
    stream.WriteBytes(rtl::WriteObjectBinary(OwnStreamObject(component)));
    const qint64 end = stream.Position();
    stream.SetPosition(placeholder);
    stream.WriteInt32(qint32(end));
    stream.SetPosition(end);
}

void writeCounted(rtl::TStream& stream, const QByteArray& bytes)
{
    stream.WriteInt32(qint32(bytes.size()));
    stream.WriteBytes(bytes);
}

// The counterpart of writeCounted. The length is checked against the bytes that remain before the
// seek; a length of 0 is valid and moves nowhere.
void skipCounted(rtl::TStream& stream)
{
    const qint32 count = ReadPageInt32(stream);
    if (count < 0 || count > stream.Size() - stream.Position())
        RaiseInvalidReportStructure(stream.Position() - 4);
    stream.Seek(count, rtl::soCurrent);
}

} // namespace

void TXRTemplateReport::LoadFromFile(const QString& FileName, std::optional<rtl::TTextEncoding> Encoding)
{
    RaiseWhileFormatting();
    {
        // The separators are changed for opening only; the report remembers the name as it was
        // given.
        rtl::TFileStream file(QString(FileName).replace(u'\\', u'/'), rtl::TFileMode::fmOpenRead);
        LoadFromStream(file, Encoding);
    }
    // Reached only when the load did not throw, so a failed load does not take on the new file's
    // name.
    setTemplateFileName(FileName);
}

void TXRTemplateReport::LoadFromStream(rtl::TStream& Stream, std::optional<rtl::TTextEncoding> Encoding)
{
    RaiseWhileFormatting();
    // Counted from the current position, not from the start of the stream, as the template may
    // follow other data. It is taken to extend to the stream's end, so everything left is read.
    if (Stream.Size() - Stream.Position() < 10)
        RaiseInvalidReportStructure(Stream.Position());
    setStatic(false);
    const QByteArray bytes = Stream.ReadBytes(Stream.Size() - Stream.Position());
    const QString text = decodeTemplate(bytes, Encoding);
    if (isTextForm(text)) {
        SetAsText(text);
        return;
    }
    // Positions inside a binary template count from its first byte.
    rtl::TMemoryStream binary(bytes);
    readBinary(binary);
}

void TXRTemplateReport::readBinary(rtl::TMemoryStream& Stream)
{
    BeginUpdate();
    // The destructor ends the load on every way out: success, a refused version or an exception.
    // Without it the update lock taken above would stay on.
    struct End {
        TXRTemplateReport* report;
        ~End() { report->finishLoad(); }
    } end{this};
    // Asked before the body replaces the content, since the upgrade needs to know the state the
    // load started from.
    const bool wasEmpty = IsEmpty();
    Stream.SetPosition(0);
    const qint32 number = ReadPageInt32(Stream);
    if (number < 1000 || number > 99999)
        RaiseInvalidReportStructure(0);
    qint32 major = 0, minor = 0, release = 0, build = 0;
    SplitVersionNumber(number, major, minor, release, build);
    const QString version = QStringLiteral("%1.%2.%3.%4").arg(major).arg(minor).arg(release).arg(build);
    // The question comes before any content is replaced, so a refused template leaves the report's
    // objects and options as they were.
    if (loadRefused(major, minor, release, build)) {
        CheckTemplateVersion(version, major, minor, release, build);
        return;
    }
    readBinaryBody(Stream, major);
    // Runs after readBinaryBody has returned and its state guard is gone, so the upgrade works
    // outside the loading state.
    UpgradeLoadedTemplate(version, major, minor, release, build, wasEmpty);
}

void TXRTemplateReport::readBinaryBody(rtl::TMemoryStream& Stream, qint32 major)
{
    TReportStateGuard state(*this);
    skipCounted(Stream);
    skipCounted(Stream);
    // Raised ahead of SetToDefaults, so an unsupported template does not reset the report.
    if (major <= 1)
        RaiseInvalidReportStructure(0);

    state.Loading();
    SetToDefaults();
    const QByteArray& data = Stream.Data();
    const qint64 optionsEnd = readEndPosition(Stream);
    qint64 at = Stream.Position();
    // The option objects share a single end position and lie back to back; each read moves the
    // shared offset on to the next one.
    const QByteArray options = QByteArray::fromRawData(data.constData(), optionsEnd);
    const auto readInto = [&](rtl::TComponent* component) {
        rtl::TStreamObject object = rtl::ReadObjectBinary(options, at);
        object.Children.clear();
        // The report, its options and its bands keep their own names.
        object.Name.clear();
        rtl::StreamObjectToComponent(object, component);
    };
    // From major version 4 the order is report, page, data, as writeBinary stores them. Older
    // templates hold one component here, read into the report itself, whose published properties
    // fill the Legacy record.
    if (major >= 4) {
        readInto(ReportOptions());
        readInto(PageOptions());
        readInto(DataOptions());
    } else {
        readInto(this);
    }
    if (FNonVisualOnly)
        return;

    // The options were read through a separate offset, so the stream still stands at their start
    // and has to be moved past them.
    Stream.SetPosition(optionsEnd);
    destroyFreeObjects();
    readBinaryObjects(Stream, this);
    for (int b = 0; b < xrBandCount; ++b) {
        SetLoadingBandIndex(b);
        TXRBand* band = Bands(b);
        const qint64 bandEnd = readEndPosition(Stream);
        // A property missing from the template must end up with its default, not with the value of
        // the band's previous content.
        band->SetToDefaults();
        // A band that cannot be read costs only its own properties: the message is kept and its
        // objects are still read. A bad end position is raised outside the try and ends the whole
        // load.
        try {
            rtl::TStreamObject object = readComponentUpTo(data, Stream.Position(), bandEnd);
            object.Name.clear();
            rtl::StreamObjectToComponent(object, band);
        } catch (const rtl::Exception& e) {
            FLastLoadingErrros.Add(e.Message());
        }
        Stream.SetPosition(bandEnd);
        band->DestroyComponents();
        readBinaryObjects(Stream, band);
    }
}

void TXRTemplateReport::readBinaryObjects(rtl::TMemoryStream& Stream, rtl::TComponent* Parent)
{
    const QByteArray& data = Stream.Data();
    const qint32 count = readCount(Stream);
    for (qint32 i = 0; i < count; ++i) {
        const qint64 objectEnd = readEndPosition(Stream);
        try {
            const rtl::TStreamObject object = readComponentUpTo(data, Stream.Position(), objectEnd);
            rtl::StreamObjectToComponent(object, createTemplateObject(object.ClassName, Parent));
        } catch (const rtl::Exception& e) {
            FLastLoadingErrros.Add(e.Message());
        }
        // Taken from the stored end and not from what was consumed, so the next object is found
        // even after a failure.
        Stream.SetPosition(objectEnd);
    }
}

void TXRTemplateReport::writeBinary(rtl::TStream& Stream) const
{
    const TxrReportReportOptions* options = ReportOptions();
    // The parts below the major version have one decimal digit each, so they must stay under 10 to
    // be split apart again.
    Stream.WriteInt32(options->FReportEngineMajorVersion * 1000 + options->FReportEngineMinorVersion * 100 +
                      options->FReportEngineReleaseVersion * 10 + options->FReportEngineBuildVersion);
    writeCounted(Stream, BinaryClassText);
    writeCounted(Stream, QByteArray(BinaryPaddingLength, ' '));

    const qint64 placeholder = Stream.Position();
    Stream.WriteInt32(0);
    Stream.WriteBytes(rtl::WriteObjectBinary(OwnStreamObject(*ReportOptions())));
    Stream.WriteBytes(rtl::WriteObjectBinary(OwnStreamObject(*PageOptions())));
    Stream.WriteBytes(rtl::WriteObjectBinary(OwnStreamObject(*DataOptions())));
    const qint64 optionsEnd = Stream.Position();
    Stream.SetPosition(placeholder);
    Stream.WriteInt32(qint32(optionsEnd));
    Stream.SetPosition(optionsEnd);

    // The count is written even when it is 0, because the reader expects one after the options and
    // after every band.
    const auto writeObjects = [&](const rtl::TComponent* parent) {
        Stream.WriteInt32(parent->ComponentCount());
        for (int i = 0; i < parent->ComponentCount(); ++i)
            writeComponentWithEnd(Stream, *parent->Components(i));
    };
    writeObjects(this);
    // No band index is stored: the place in the sequence tells which band it is, so this loop and
    // the reader's must run in the same order.
    for (int b = 0; b < xrBandCount; ++b) {
        writeComponentWithEnd(Stream, *Bands(b));
        writeObjects(Bands(b));
    }
}

void TXRTemplateReport::SaveToFile(const QString& FileName, std::optional<rtl::TTextEncoding> Encoding)
{
    {
        rtl::TOutputFile file(QString(FileName).replace(u'\\', u'/'));
        SaveToStream(file, Encoding);
        // Reached only after the whole template is written; an exception skips it.
        file.Commit();
    }
    // Has to follow SaveToStream, which clears the file name.
    setTemplateFileName(FileName);
}

void TXRTemplateReport::SaveToStream(rtl::TStream& Stream, std::optional<rtl::TTextEncoding> Encoding)
{
    TReportUpdate lock(this);
    // Stamped before either form is written, so that the saved template carries the current engine
    // version.
    ReportOptions()->SetEngineVersion(EngineVersionConst);
    Legacy.EngineVersion.clear();
    if (ReportOptions()->Format() == rfBinary) {
        // Positions in the binary form count from the template's first byte, wherever
        // the stream stands.
        rtl::TMemoryStream binary;
        {
            // The scope ends right after writing, so the connection has its clear password back
            // before the bytes go to the target stream, even if writing throws.
            TPasswordSerializing password(DataOptions()->ConnectionAttrs());
            writeBinary(binary);
        }
        Stream.WriteBytes(binary.Data());
        setTemplateFileName(QString());
        FLastLoadingErrros.Clear();
    } else {
        const QString text = AsText();
        QByteArray bytes;
        if (Encoding) {
            // The last argument is false for Ansi and Ascii, which have no byte-order mark.
            bytes = rtl::Encode(text, *Encoding, *Encoding != rtl::TTextEncoding::Ansi &&
                                                     *Encoding != rtl::TTextEncoding::Ascii);
        } else {
            // The text form writes every character beyond ASCII as a #nnn code, so
            // the code page loses nothing.
            bytes = rtl::AnsiFromString(text);
        }
        Stream.WriteBytes(bytes);
        setTemplateFileName(QString());
    }
    // Comes after the writing, so a save that throws leaves the template marked as modified and
    // its undo lists intact.
    SetModified(false);
    ClearUndoRedo();
}
