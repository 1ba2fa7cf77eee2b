#pragma once
// Little-endian binary streams as the platform's: a stream base over a QIODevice with
// typed reads and writes (short reads raise EReadError "Stream read error"), the
// 10-byte extended float, 64-bit positions; a memory stream and a file stream. A
// reader of many small values can hold a stretch of the stream in memory (a window),
// read with one call of the device: the values inside it are then plain copies.

#include "platform/rtl/rtlDescriptor.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>
#include <cerrno>
#include <cstring>
#include <memory>
#include <type_traits>

namespace rtl {

// Seek origins as the platform numbers them.
enum TSeekOrigin { soBeginning = 0, soCurrent = 1, soEnd = 2 };

class TStream {
public:
    explicit TStream(QIODevice* device) : device_(device) {}
    virtual ~TStream() = default;
    TStream(const TStream&) = delete;
    TStream& operator=(const TStream&) = delete;

    qint64 Position() const
    {
        if (positionBeyondEnd_ >= 0)
            return positionBeyondEnd_;
        return seekTo_ >= 0 ? seekTo_ : devicePosition();
    }
    // Beyond the end is allowed: the size stays until something is written there.
    // A negative position raises EStreamError.
    void SetPosition(qint64 position);
    qint64 Size() const;
    void SetSize(qint64 size);  // a position beyond the new size moves to its end
    qint64 Seek(qint64 offset, int origin);  // TSeekOrigin; another origin leaves the position
    qint64 Remaining() const;  // never negative

    qint64 Read(void* buffer, qint64 count)  // may return fewer
    {
        return fromWindow(buffer, count) ? count : readDevice(buffer, count);
    }
    qint64 Write(const void* buffer, qint64 count);  // may write fewer
    void ReadBuffer(void* buffer, qint64 count)  // EReadError when short
    {
        if (count != 0 && !fromWindow(buffer, count) && readDevice(buffer, count) != count)
            raiseShortRead();
    }
    void WriteBuffer(const void* buffer, qint64 count)  // EWriteError when short
    {
        if (!gatherInto(buffer, count) && count != 0 && Write(buffer, count) != count)
            raiseShortWrite();
    }
    QByteArray ReadBytes(qint64 count);             // checks count against Remaining() first
    void WriteBytes(const QByteArray& bytes);
    qint64 CopyFrom(TStream& source, qint64 count);  // count 0 copies all from position 0

    qint8 ReadInt8();
    quint8 ReadUInt8();
    qint16 ReadInt16();
    quint16 ReadUInt16();
    qint32 ReadInt32();
    quint32 ReadUInt32();
    qint64 ReadInt64();
    quint64 ReadUInt64();
    float ReadFloat32();
    double ReadFloat64();
    double ReadExtended();  // 10-byte x87 extended; beyond double's range gives infinity
    void WriteInt8(qint8 v) { WriteValues(v); }
    void WriteUInt8(quint8 v) { WriteValues(v); }
    void WriteInt16(qint16 v) { WriteValues(v); }
    void WriteUInt16(quint16 v) { WriteValues(v); }
    void WriteInt32(qint32 v) { WriteValues(v); }
    void WriteUInt32(quint32 v) { WriteValues(v); }
    void WriteInt64(qint64 v) { WriteValues(v); }
    void WriteUInt64(quint64 v) { WriteValues(v); }
    // Whole numbers side by side, each as its own write would put it, in one write:
    // the fixed fields of a record.
    template <typename... T>
    void WriteValues(T... values)
    {
        static_assert((std::is_integral_v<T> && ...));
        constexpr qint64 size = (sizeof(T) + ...);
        // Put straight into the gathered bytes: copied from a local array just
        // stored, they would be read back before the stores had settled.
        char* at = gatherRoom(size);
        uchar bytes[size];
        const bool direct = at != nullptr;
        if (!direct)
            at = reinterpret_cast<char*>(bytes);
        ((qToLittleEndian<T>(values, at), at += sizeof(T)), ...);
        if (!direct && Write(bytes, size) != size)
            raiseShortWrite();
    }
    void WriteFloat32(float v);
    void WriteFloat64(double v);
    void WriteExtended(double v);

    // While gathering, small writes are kept and handed to the device together: a
    // page record is a few dozen values of four bytes, and each call through the
    // device's layers costs more than the copy. Any other use of the stream hands
    // them over first, so readers and Device() see them. EndGathering hands them
    // over and stops, EWriteError when the device takes fewer. A sole user's stream
    // (see setDevice) gathers all the time and hands its writes over only when they
    // fill the buffer or the stream is used otherwise, so EndGathering leaves them
    // kept there.
    void StartGathering();
    void EndGathering();

    // The device, with any gathered writes handed to it.
    QIODevice* Device() const;
    // Hands every byte written to the device, and a file's to the system: a full disk
    // shows here at the latest. EWriteError, naming a stream's file and the system's
    // reason.
    void Flush();

    // Reads the Count bytes from Start (those the stream holds) with one read of the
    // device and keeps them: reads that lie inside them come from memory, without a
    // call to the device, and moves inside them wait for the next read outside. The
    // position stays where it was. The window lasts until another is held, the stream
    // is written or resized, or it is dropped; reads that leave it go to the device as
    // before. For a reader that decodes a page of records value by value.
    void HoldWindow(qint64 Start, qint64 Count);
    // Drops the window and frees its memory.
    void DropWindow();
    // Where the Count bytes at the position lie in the window, when all of them do;
    // else none. The stream does not move: for a reader that decodes them in place.
    const char* WindowBytes(qint64 Count) const
    {
        return seekTo_ >= windowStart_ && Count >= 0 && Count <= windowEnd_ - seekTo_
                   ? window_.get() + (seekTo_ - windowStart_)
                   : nullptr;
    }
    // Reads the Count bytes at the position when all of them lie in the window, and
    // says whether it did; else the stream does not move. A decoder's fast path.
    bool ReadFromWindow(void* Buffer, qint64 Count) { return fromWindow(Buffer, Count); }
    // Moves past the Count bytes at the position when all of them lie in the window,
    // and says whether it did.
    bool SkipInWindow(qint64 Count)
    {
        if (!WindowBytes(Count))
            return false;
        seekTo_ += Count;
        return true;
    }

protected:
    // SoleUser: nothing but this stream writes to or resizes the device (a private
    // file it made), so its size is asked once and then kept up to date here: for a
    // file each question is a system call, and readers ask before every value. Such
    // a stream also keeps its writes behind (see StartGathering): nobody else could
    // see them missing, and a file takes one large write for the cost of a small one.
    // Its owner hands them over with closeDevice before the device goes.
    void setDevice(QIODevice* device, bool SoleUser = false);
    void flushGathered() const;
    // Hands the kept writes to the device and closes it, for the destructor of a
    // stream that owns its device: a failure then has nobody to be raised to.
    void closeDevice() noexcept;
    // Moves the device to a position set since it was last read or written.
    void applySeek() const;
    // The message of a failed write with the system's Reason, which names the file;
    // none for a stream of no file of its own ("Stream write error").
    virtual QString writeErrorMessage(const QString& Reason) const;

private:
    // Larger writes go to the device directly.
    static constexpr qint64 GatherCapacity = 64 * 1024;

    // Where Count more bytes go among the gathered ones, when there are some and room
    // for these, else none: the values of a record are written there without a call.
    char* gatherRoom(qint64 count)
    {
        if (gatheredCount_ == 0 || !(gathering_ || soleUser_) || count > GatherCapacity - gatheredCount_)
            return nullptr;
        char* at = gathered_.get() + gatheredCount_;
        gatheredCount_ += count;
        return at;
    }
    bool gatherInto(const void* buffer, qint64 count)
    {
        char* at = gatherRoom(count);
        if (at)
            std::memcpy(at, buffer, static_cast<size_t>(count));
        return at != nullptr;
    }
    [[noreturn]] void raiseShortWrite() const;
    [[noreturn]] static void raiseShortRead();
    qint64 devicePosition() const;
    qint64 readDevice(void* buffer, qint64 count);
    // The window no longer holds anything; its memory is kept for the next.
    void dropWindow();
    // Count bytes at the position from the window, when all of them lie in it.
    bool fromWindow(void* buffer, qint64 count)
    {
        if (count <= 0 || seekTo_ < windowStart_ || count > windowEnd_ - seekTo_)
            return false;
        std::memcpy(buffer, window_.get() + (seekTo_ - windowStart_), static_cast<size_t>(count));
        seekTo_ += count;
        return true;
    }

    // Set while the position lies beyond the end: the device is moved there (and
    // the gap filled) only when something is written.
    qint64 positionBeyondEnd_ = -1;
    // A position within the stream that the device has not been moved to yet, or -1.
    mutable qint64 seekTo_ = -1;
    QIODevice* device_;
    // The gathered bytes, which belong at the device's position; kept between
    // gatherings.
    std::unique_ptr<char[]> gathered_;
    bool gathering_ = false;
    mutable qint64 gatheredCount_ = 0;
    // A sole user's stream gathers all the time.
    bool soleUser_ = false;
    // The sole user's file, whose own buffer is emptied with each hand-over so that a
    // failure to write is raised then.
    QFileDevice* soleFile_ = nullptr;
    mutable qint64 knownSize_ = -1;  // for a sole user once asked, else -1
    // The window: the bytes from windowStart_ to windowEnd_ (none when they are equal).
    // While the position lies in it, seekTo_ holds the position.
    std::unique_ptr<char[]> window_;
    qint64 windowCapacity_ = 0;
    qint64 windowStart_ = 0;
    qint64 windowEnd_ = 0;
};

class TMemoryStream : public TStream {
public:
    TMemoryStream();
    explicit TMemoryStream(const QByteArray& data);  // a copy of data, position 0
    const QByteArray& Data() const
    {
        flushGathered();
        return buffer_.data();
    }
    void Clear();
    void LoadFromFile(const QString& fileName);  // replaces the content, position 0
    void SaveToFile(const QString& fileName) const;

private:
    QBuffer buffer_;
};

// fmOpenReadSecret reads as fmOpenRead, straight into the reader's own memory: no
// buffer of the device's keeps the bytes of a file of passwords once it is let go.
enum class TFileMode { fmOpenRead, fmOpenWrite, fmOpenReadWrite, fmCreate, fmOpenReadSecret };

class TFileStream : public TStream {
public:
    // EFOpenError / EFCreateError with the platform's messages on failure. SoleUser:
    // nothing else writes to or resizes the file while the stream is open (a report
    // file the program reads its pages from), so its size is asked once (see setDevice).
    TFileStream(const QString& fileName, TFileMode mode, bool SoleUser = false);
    // The file open as Fd, which the stream takes over (and closes); FileName names it
    // in messages. EFCreateError naming it when Fd is none (with Error, the reason it
    // could not be opened).
    TFileStream(TDescriptor Fd, const QString& fileName, int Error = EBADF);
    ~TFileStream() override;
    const QString& FileName() const { return fileName_; }

protected:
    QString writeErrorMessage(const QString& Reason) const override;

private:
    QString fileName_;
    QFile file_;
};

// The 10-byte x87 extended format, little-endian: every double converts exactly;
// reading rounds to nearest even, beyond double's range gives infinity, and the
// encodings the x87 rejects (unnormals, pseudo-infinities) give its default NaN.
void DoubleToExtended(double value, unsigned char out[10]);
double ExtendedToDouble(const unsigned char in[10]);

} // namespace rtl
