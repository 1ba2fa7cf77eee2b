#include "platform/rtl/rtlStreams.h"

#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFileNames.h"
#include "platform/output/OutputFile.h"
#include "platform/rtl/rtlRegularFile.h"
#include "platform/rtl/rtlStrUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace rtl {

namespace {

[[noreturn]] void raiseReadError()
{
    throw EReadError(QString::fromLatin1(msg::ReadError));
}

[[noreturn]] void raiseWriteError()
{
    throw EWriteError(QString::fromLatin1(msg::WriteError));
}

// The whole count written, unless the device takes nothing more: only a write that
// takes nothing leaves the system's reason in the device's error text.
qint64 writeAll(QIODevice* device, const char* data, qint64 count)
{
    qint64 done = 0;
    while (done < count) {
        const qint64 written = device->write(data + done, count - done);
        if (written <= 0)
            break;
        done += written;
    }
    return done;
}

// Hands a file's buffered bytes to the system. A flush that wrote part of them fails
// without the system's reason, which the write of the rest then gives.
bool flushFile(QFileDevice& file)
{
    return file.flush() || file.flush();
}

template <typename T>
T readLittleEndian(TStream& stream)
{
    uchar bytes[sizeof(T)];
    stream.ReadBuffer(bytes, sizeof bytes);
    return qFromLittleEndian<T>(bytes);
}

} // namespace

void TStream::setDevice(QIODevice* device, bool SoleUser)
{
    device_ = device;
    soleUser_ = SoleUser;
    knownSize_ = -1;
    seekTo_ = -1;
    soleFile_ = SoleUser ? qobject_cast<QFileDevice*>(device) : nullptr;
    if (soleUser_ && !gathered_)
        gathered_ = std::make_unique<char[]>(GatherCapacity);
}

void TStream::closeDevice() noexcept
{
    if (!device_)
        return;
    try {
        flushGathered();
    } catch (const std::exception&) {
        // Raised from a destructor it would end the program. An owner that needs the
        // bytes asks for the size or reads them first, which raises the failure.
    }
    device_->close();
}

void TStream::StartGathering()
{
    if (!gathered_)
        gathered_ = std::make_unique<char[]>(GatherCapacity);
    gathering_ = true;
}

void TStream::EndGathering()
{
    gathering_ = false;
    if (!soleUser_)
        flushGathered();
}

void TStream::Flush()
{
    flushGathered();
    if (auto* file = qobject_cast<QFileDevice*>(device_); file && !flushFile(*file))
        raiseShortWrite();
}

QIODevice* TStream::Device() const
{
    flushGathered();
    applySeek();
    return device_;
}

void TStream::applySeek() const
{
    if (seekTo_ < 0)
        return;
    const qint64 position = seekTo_;
    seekTo_ = -1;
    if (!device_->seek(position))
        throw EStreamError(QStringLiteral("Invalid stream position %1").arg(position));
}

void TStream::flushGathered() const
{
    if (gatheredCount_ == 0)
        return;
    const qint64 count = gatheredCount_;
    gatheredCount_ = 0;
    if (writeAll(device_, gathered_.get(), count) != count || (soleFile_ && !flushFile(*soleFile_)))
        raiseShortWrite();
    if (knownSize_ >= 0)
        knownSize_ = std::max(knownSize_, device_->pos());
}

qint64 TStream::devicePosition() const
{
    return device_->pos() + gatheredCount_;
}

void TStream::SetPosition(qint64 position)
{
    flushGathered();
    if (position < 0)
        throw EStreamError(QStringLiteral("Invalid stream position %1").arg(position));
    // Inside the window the stream holds the bytes: neither its size nor the device's
    // position needs asking.
    if (position >= windowStart_ && position <= windowEnd_ && windowEnd_ > windowStart_) {
        positionBeyondEnd_ = -1;
        seekTo_ = position;
        return;
    }
    if (position > Size()) {
        positionBeyondEnd_ = position;
        seekTo_ = -1;
        return;
    }
    positionBeyondEnd_ = -1;
    // The device moves when it is next read or written: readers often move twice in a
    // row, and a file's seek is a system call even inside its buffer.
    seekTo_ = position == device_->pos() ? -1 : position;
}

qint64 TStream::Size() const
{
    flushGathered();
    if (!soleUser_)
        return device_->size();
    if (knownSize_ < 0)
        knownSize_ = device_->size();
    return knownSize_;
}

void TStream::SetSize(qint64 size)
{
    if (size < 0)
        throw EStreamError(QStringLiteral("Invalid stream size %1").arg(size));
    flushGathered();
    dropWindow();
    const qint64 position = Position();
    bool resized = false;
    if (auto* buffer = qobject_cast<QBuffer*>(device_); buffer && buffer->isWritable()) {
        buffer->buffer().resize(size, '\0');
        resized = true;
    } else if (auto* file = qobject_cast<QFileDevice*>(device_)) {
        // Qt keeps what it read ahead across a resize while the position moves inside
        // it, so bytes cut off would still be read; moving back before the position
        // always drops them.
        if (file->pos() == 0)
            file->seek(1);
        file->seek(0);
        resized = file->resize(size);
    }
    if (!resized)
        raiseWriteError();
    if (soleUser_)
        knownSize_ = size;
    positionBeyondEnd_ = -1;
    seekTo_ = -1;
    const qint64 target = std::min(position, size);
    if (!device_->seek(target))
        throw EStreamError(QStringLiteral("Invalid stream position %1").arg(target));
}

qint64 TStream::Seek(qint64 offset, int origin)
{
    qint64 base;
    switch (origin) {
    case soBeginning:
        base = 0;
        break;
    case soCurrent:
        base = Position();
        break;
    case soEnd:
        base = Size();
        break;
    default:
        return Position();
    }
    // Offsets read from files can be anything; one that overflows is no position.
    qint64 target;
    if (__builtin_add_overflow(base, offset, &target))
        throw EStreamError(QStringLiteral("Invalid stream position"));
    SetPosition(target);
    return Position();
}

qint64 TStream::Remaining() const
{
    return std::max<qint64>(0, Size() - Position());
}

qint64 TStream::readDevice(void* buffer, qint64 count)
{
    if (count <= 0 || positionBeyondEnd_ >= 0)
        return 0;
    flushGathered();
    applySeek();
    const qint64 done = device_->read(static_cast<char*>(buffer), count);
    return std::max<qint64>(0, done);
}

qint64 TStream::Write(const void* buffer, qint64 count)
{
    if (count <= 0)
        return 0;
    // What is written may lie in the window: it goes, before bytes are gathered.
    if (windowEnd_ > windowStart_)
        dropWindow();
    // Bytes already gathered mean the device took writes at this position.
    if (gatherInto(buffer, count))
        return count;
    flushGathered();
    if (!device_->isWritable())
        return 0;
    applySeek();
    if (positionBeyondEnd_ >= 0) {
        // The gap up to the position reads as zeros, as a file's hole does.
        if (!device_->seek(positionBeyondEnd_))
            return 0;
        positionBeyondEnd_ = -1;
    }
    if ((gathering_ || soleUser_) && count < GatherCapacity) {
        std::memcpy(gathered_.get(), buffer, static_cast<size_t>(count));
        gatheredCount_ = count;
        return count;
    }
    const qint64 done = writeAll(device_, static_cast<const char*>(buffer), count);
    if (done > 0 && knownSize_ >= 0)
        knownSize_ = std::max(knownSize_, device_->pos());
    return std::max<qint64>(0, done);
}

void TStream::raiseShortRead()
{
    raiseReadError();
}

QString TStream::writeErrorMessage(const QString&) const
{
    return {};
}

void TStream::raiseShortWrite() const
{
    const auto* file = qobject_cast<const QFileDevice*>(device_);
    const QString message = file ? writeErrorMessage(file->errorString()) : QString();
    if (message.isEmpty())
        raiseWriteError();
    throw EWriteError(message);
}

void TStream::HoldWindow(qint64 Start, qint64 Count)
{
    flushGathered();
    const qint64 position = Position();
    const qint64 beyond = positionBeyondEnd_;
    dropWindow();
    const qint64 count = std::min(Count, Size() - Start);
    if (Start < 0 || count <= 0)
        return;
    if (count > windowCapacity_) {
        window_.reset();
        // Filled by the read below: not cleared first.
        window_.reset(new char[static_cast<size_t>(count)]);
        windowCapacity_ = count;
    }
    SetPosition(Start);
    qint64 done = 0;
    while (done < count) {
        const qint64 n = readDevice(window_.get() + done, count - done);
        if (n <= 0)
            break;
        done += n;
    }
    windowStart_ = Start;
    windowEnd_ = Start + done;
    // A position inside the window is then kept by the stream itself.
    SetPosition(beyond >= 0 ? beyond : position);
}

void TStream::dropWindow()
{
    windowStart_ = windowEnd_ = 0;
}

void TStream::DropWindow()
{
    dropWindow();
    window_.reset();
    windowCapacity_ = 0;
}

QByteArray TStream::ReadBytes(qint64 count)
{
    // Counts come from files written elsewhere: one that claims more than the
    // stream holds fails before any memory is reserved for it.
    if (count < 0 || count > Remaining())
        raiseReadError();
    QByteArray bytes(count, Qt::Uninitialized);
    ReadBuffer(bytes.data(), count);
    return bytes;
}

void TStream::WriteBytes(const QByteArray& bytes)
{
    WriteBuffer(bytes.constData(), bytes.size());
}

qint64 TStream::CopyFrom(TStream& source, qint64 count)
{
    if (count <= 0) {
        source.SetPosition(0);
        count = source.Size();
    }
    constexpr qint64 ChunkSize = 64 * 1024;
    QByteArray chunk(std::min(count, ChunkSize), Qt::Uninitialized);
    for (qint64 left = count; left > 0;) {
        const qint64 n = std::min(left, ChunkSize);
        source.ReadBuffer(chunk.data(), n);
        WriteBuffer(chunk.constData(), n);
        left -= n;
    }
    return count;
}

qint8 TStream::ReadInt8() { return readLittleEndian<qint8>(*this); }
quint8 TStream::ReadUInt8() { return readLittleEndian<quint8>(*this); }
qint16 TStream::ReadInt16() { return readLittleEndian<qint16>(*this); }
quint16 TStream::ReadUInt16() { return readLittleEndian<quint16>(*this); }
qint32 TStream::ReadInt32() { return readLittleEndian<qint32>(*this); }
quint32 TStream::ReadUInt32() { return readLittleEndian<quint32>(*this); }
qint64 TStream::ReadInt64() { return readLittleEndian<qint64>(*this); }
quint64 TStream::ReadUInt64() { return readLittleEndian<quint64>(*this); }
float TStream::ReadFloat32() { return std::bit_cast<float>(readLittleEndian<quint32>(*this)); }
double TStream::ReadFloat64() { return std::bit_cast<double>(readLittleEndian<quint64>(*this)); }

double TStream::ReadExtended()
{
    unsigned char bytes[10];
    ReadBuffer(bytes, sizeof bytes);
    return ExtendedToDouble(bytes);
}

void TStream::WriteFloat32(float v) { WriteUInt32(std::bit_cast<quint32>(v)); }
void TStream::WriteFloat64(double v) { WriteUInt64(std::bit_cast<quint64>(v)); }

void TStream::WriteExtended(double v)
{
    unsigned char bytes[10];
    DoubleToExtended(v, bytes);
    WriteBuffer(bytes, sizeof bytes);
}

TMemoryStream::TMemoryStream() : TStream(nullptr)
{
    buffer_.open(QIODevice::ReadWrite);
    setDevice(&buffer_);
}

TMemoryStream::TMemoryStream(const QByteArray& data) : TMemoryStream()
{
    buffer_.buffer() = data;
}

void TMemoryStream::Clear()
{
    SetSize(0);
}

void TMemoryStream::LoadFromFile(const QString& fileName)
{
    TFileStream file(fileName, TFileMode::fmOpenRead);
    Clear();
    CopyFrom(file, 0);
    SetPosition(0);
}

void TMemoryStream::SaveToFile(const QString& fileName) const
{
    TOutputFile file(fileName);
    file.WriteBytes(Data());
    file.Commit();
}

TFileStream::TFileStream(const QString& fileName, TFileMode mode, bool SoleUser)
    : TStream(nullptr), fileName_(fileName)
{
    int flags = O_CLOEXEC;
    QIODevice::OpenMode openMode;
    switch (mode) {
    case TFileMode::fmOpenRead:
        flags |= O_RDONLY;
        openMode = QIODevice::ReadOnly;
        break;
    case TFileMode::fmOpenReadSecret:
        flags |= O_RDONLY;
        openMode = QIODevice::ReadOnly | QIODevice::Unbuffered;
        break;
    case TFileMode::fmOpenWrite:
        flags |= O_WRONLY;
        openMode = QIODevice::WriteOnly;
        break;
    case TFileMode::fmOpenReadWrite:
        flags |= O_RDWR;
        openMode = QIODevice::ReadWrite;
        break;
    case TFileMode::fmCreate:
        flags |= O_RDWR | O_CREAT | O_TRUNC;
        openMode = QIODevice::ReadWrite;
        break;
    }
    // Opened here rather than by QFile: QFile would truncate a file opened for
    // writing only, and would not tell the operating system's reason for a failure.
    // What is read must be a regular file (Linux would open a folder, and a FIFO would
    // block); opening a folder for writing the system refuses itself.
    int fd = -1;
    int error = ENOENT;
    if (mode == TFileMode::fmOpenRead || mode == TFileMode::fmOpenReadSecret || mode == TFileMode::fmOpenReadWrite) {
        fd = OpenRegularFile(fileName, flags, error);
    } else {
        const QByteArray path = EncodeFileName(fileName);
        fd = path.isEmpty() ? -1 : ::open(path.constData(), flags, 0666);
        error = path.isEmpty() ? ENOENT : errno;
    }
    if (fd >= 0 && file_.open(fd, openMode, QFileDevice::AutoCloseHandle)) {
        setDevice(&file_, SoleUser);
        return;
    }
    if (fd >= 0) {
        ::close(fd);
        error = EIO;
    }
    const char* pattern = mode == TFileMode::fmCreate ? msg::FCreateError : msg::FOpenError;
    const QString message = Format(QString::fromLatin1(pattern), {ShownFileName(fileName), FileErrorReason(error)});
    if (mode == TFileMode::fmCreate)
        throw EFCreateError(message);
    throw EFOpenError(message);
}

TFileStream::TFileStream(TDescriptor Fd, const QString& fileName, int Error) : TStream(nullptr), fileName_(fileName)
{
    if (Fd && file_.open(Fd.Get(), QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        Fd.Release();
        setDevice(&file_, true);
        return;
    }
    throw EFCreateError(Format(QString::fromLatin1(msg::FCreateError),
                               {ShownFileName(fileName), FileErrorReason(Fd ? EIO : Error)}));
}

TFileStream::~TFileStream()
{
    closeDevice();
}

QString TFileStream::writeErrorMessage(const QString& Reason) const
{
    return Format(QString::fromLatin1(msg::FWriteError), {ShownFileName(fileName_), Reason});
}

void DoubleToExtended(double value, unsigned char out[10])
{
    const quint64 bits = std::bit_cast<quint64>(value);
    const quint16 sign = (bits >> 63) ? 0x8000 : 0;
    const int exponent = static_cast<int>((bits >> 52) & 0x7FF);
    const quint64 fraction = bits & ((quint64(1) << 52) - 1);
    quint64 mantissa = 0;
    int biased = 0;
    if (exponent == 0x7FF) {
        // Infinity or NaN: the payload keeps its place below the explicit integer bit;
        // a NaN comes out quiet, as the x87 loads it.
        biased = 0x7FFF;
        mantissa = (quint64(1) << 63) | (fraction << 11);
        if (fraction != 0)
            mantissa |= quint64(1) << 62;
    } else if (exponent == 0) {
        if (fraction != 0) {
            // A double denormal is a normal extended: shift its top bit to bit 63.
            const int top = 63 - std::countl_zero(fraction);
            mantissa = fraction << (63 - top);
            biased = top - 1074 + 16383;
        }
    } else {
        biased = exponent - 1023 + 16383;
        mantissa = (quint64(1) << 63) | (fraction << 11);
    }
    qToLittleEndian<quint64>(mantissa, out);
    qToLittleEndian<quint16>(static_cast<quint16>(sign | biased), out + 8);
}

double ExtendedToDouble(const unsigned char in[10])
{
    const quint64 mantissa = qFromLittleEndian<quint64>(in);
    const quint16 signAndExponent = qFromLittleEndian<quint16>(in + 8);
    const quint64 sign = quint64(signAndExponent >> 15) << 63;
    const int biased = signAndExponent & 0x7FFF;
    const bool integerBit = (mantissa >> 63) != 0;
    const quint64 defaultNaN = 0xFFF8000000000000ULL;  // the x87's "indefinite"

    if (biased == 0x7FFF) {
        if (!integerBit)
            return std::bit_cast<double>(defaultNaN);  // pseudo-infinity or pseudo-NaN
        const quint64 fraction = mantissa & ~(quint64(1) << 63);
        if (fraction == 0)
            return std::bit_cast<double>(sign | 0x7FF0000000000000ULL);
        // Stored as double, a NaN keeps the top of its payload and becomes quiet.
        return std::bit_cast<double>(sign | 0x7FF8000000000000ULL | (fraction >> 11));
    }
    if (biased != 0 && !integerBit)
        return std::bit_cast<double>(defaultNaN);  // unnormal
    if (mantissa == 0)
        return std::bit_cast<double>(sign);

    // value = mantissa * 2^(scale); a zero exponent field means the denormal scale
    // of exponent 1 (which also reads pseudo-denormals as the x87 does).
    const int scale = std::max(biased, 1) - 16383 - 63;
    const int top = 63 - std::countl_zero(mantissa);
    const int leading = scale + top;  // the exponent of the leading bit
    if (leading > 1023)
        return std::bit_cast<double>(sign | 0x7FF0000000000000ULL);

    // The weight of the last bit a double keeps: 52 bits below the leading one, but
    // never below the smallest denormal's.
    const int lastBit = std::max(leading - 52, -1074);
    const int shift = lastBit - scale;
    quint64 kept;
    if (shift <= 0) {
        kept = mantissa << -shift;
    } else if (shift > 64) {
        kept = 0;  // less than half the smallest denormal
    } else {
        kept = shift == 64 ? 0 : mantissa >> shift;
        const quint64 rest = shift == 64 ? mantissa : mantissa & ((quint64(1) << shift) - 1);
        const quint64 halfway = quint64(1) << (shift - 1);
        if (rest > halfway || (rest == halfway && (kept & 1)))
            ++kept;  // to nearest, ties to even
    }
    int weight = lastBit;
    if (kept >> 53) {  // rounding carried into a new leading bit
        kept >>= 1;
        ++weight;
    }
    if (kept == 0)
        return std::bit_cast<double>(sign);
    if (kept < (quint64(1) << 52))
        return std::bit_cast<double>(sign | kept);  // denormal: the weight is -1074
    const int exponentField = weight + 52 + 1023;
    if (exponentField >= 0x7FF)
        return std::bit_cast<double>(sign | 0x7FF0000000000000ULL);
    return std::bit_cast<double>(sign | (quint64(exponentField) << 52) | (kept & ((quint64(1) << 52) - 1)));
}

} // namespace rtl
