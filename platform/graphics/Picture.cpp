#include "platform/graphics/Picture.h"

#include "platform/rtl/rtlInterrupt.h"
#include "platform/rtl/rtlRegularFile.h"
#include "platform/rtl/rtlStrUtils.h"
#include "platform/rtl/rtlStreams.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QtEndian>
#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <unistd.h>

namespace rtl {

namespace {

// libpng allocates a chunk's buffer by the length the chunk states, before reading
// it: a few damaged bytes in a small file would ask for gigabytes. Every chunk up to
// IEND must therefore lie inside the data; the rest is left to Qt's reader.
void checkPngChunks(const QByteArray& bytes)
{
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    if (!bytes.startsWith(signature))
        return;
    constexpr qsizetype frame = 12;  // length, type and CRC
    qsizetype at = signature.size();
    while (bytes.size() - at >= frame) {
        const quint32 length = qFromBigEndian<quint32>(bytes.constData() + at);
        if (length > static_cast<quint64>(bytes.size() - at - frame))
            throw EInvalidGraphic(QStringLiteral("%1 picture is not valid: a chunk runs past the end of the data")
                                      .arg(GraphicClassName(TGraphicClass::PNG)));
        if (bytes.mid(at + 4, 4) == "IEND")
            return;
        at += frame + static_cast<qsizetype>(length);
    }
}

// The bytes a writer of Qt's encodes, which computes for seconds on a picture of many
// pages: once a signal asked the run to stop, its next write is refused (the library
// behind it is C, which no exception may cross), the writer gives up, and the signal is
// raised when it has returned.
class TStoppableBuffer : public QBuffer {
public:
    using QBuffer::QBuffer;
    TStoppableBuffer(const TStoppableBuffer&) = delete;
    TStoppableBuffer& operator=(const TStoppableBuffer&) = delete;
    ~TStoppableBuffer() override
    {
        if (keptError_ >= 0) {
            ::dup2(keptError_, STDERR_FILENO);
            ::close(keptError_);
        }
    }
    void RaiseStop() const
    {
        if (stop_)
            std::rethrow_exception(stop_);
    }

protected:
    qint64 writeData(const char* data, qint64 length) override
    {
        if (!stop_) {
            try {
                CheckInterrupted();
            } catch (...) {
                stop_ = std::current_exception();
                quietUntilGone();
            }
        }
        return stop_ ? -1 : QBuffer::writeData(data, length);
    }

private:
    // The library complains of the refused write as it gives up, on standard error
    // itself ("libpng error: Write Error") or through Qt's messages: no failure of the
    // run's, which says the signal alone. Standard error leads nowhere until the buffer
    // goes, right after the writer has returned.
    void quietUntilGone()
    {
        const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (nowhere < 0)
            return;
        keptError_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        if (keptError_ >= 0 && ::dup2(nowhere, STDERR_FILENO) < 0) {
            ::close(keptError_);
            keptError_ = -1;
        }
        ::close(nowhere);
    }

    std::exception_ptr stop_;
    int keptError_ = -1;
};

} // namespace

QString GraphicClassName(TGraphicClass kind)
{
    switch (kind) {
    case TGraphicClass::Bitmap: return QStringLiteral("TBitmap");
    case TGraphicClass::JPEG: return QStringLiteral("TJPEGImage");
    case TGraphicClass::GIF: return QStringLiteral("TGIFImage");
    case TGraphicClass::PNG: return QStringLiteral("TPngImage");
    case TGraphicClass::Metafile: return QStringLiteral("TMetafile");
    case TGraphicClass::Icon: return QStringLiteral("TIcon");
    case TGraphicClass::None: break;
    }
    return {};
}

TGraphicClass GraphicClassFromExtension(const QString& extension)
{
    QString ext = extension.toLower();
    if (ext.startsWith(u'.'))
        ext.remove(0, 1);
    if (ext == u"bmp" || ext == u"dib")
        return TGraphicClass::Bitmap;
    if (ext == u"jpg" || ext == u"jpeg" || ext == u"jpe" || ext == u"jfif")
        return TGraphicClass::JPEG;
    if (ext == u"gif")
        return TGraphicClass::GIF;
    if (ext == u"png")
        return TGraphicClass::PNG;
    if (ext == u"emf" || ext == u"wmf")
        return TGraphicClass::Metafile;
    if (ext == u"ico")
        return TGraphicClass::Icon;
    return TGraphicClass::None;
}

void TPicture::Clear()
{
    kind_ = TGraphicClass::None;
    bitmap_ = TBitmap();
    data_.clear();
}

void TPicture::Assign(const TBitmap& bitmap)
{
    Clear();
    if (bitmap.Empty())
        return;
    bitmap_ = bitmap;
    kind_ = TGraphicClass::Bitmap;
}

void TPicture::LoadFromBytes(const QByteArray& bytes, TGraphicClass kind)
{
    Clear();
    TBitmap decoded;
    switch (kind) {
    case TGraphicClass::Bitmap:
        decoded.LoadFromBmp(bytes);
        break;
    case TGraphicClass::JPEG:
    case TGraphicClass::GIF:
    case TGraphicClass::PNG:
    case TGraphicClass::Icon: {
        static const char* const formats[] = {"", "", "jpeg", "gif", "png", "", "ico"};
        if (kind == TGraphicClass::PNG)
            checkPngChunks(bytes);
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, formats[int(kind)]);
        const QSize size = reader.size();
        if (size.isValid())
            CheckBitmapSize(size.width(), size.height());
        QImage image;
        if (!reader.read(&image) || image.isNull())
            throw EInvalidGraphic(QStringLiteral("%1 picture is not valid: %2")
                                      .arg(GraphicClassName(kind), reader.errorString()));
        decoded.SetImage(image, image.hasAlphaChannel() ? TPixelFormat::pf32bit : TPixelFormat::pf24bit);
        break;
    }
    case TGraphicClass::Metafile:
        throw EInvalidGraphic(QStringLiteral("Metafile pictures cannot be drawn"));
    case TGraphicClass::None:
        throw EInvalidGraphic(QStringLiteral("Unknown picture format"));
    }
    bitmap_ = decoded;
    kind_ = kind;
    data_ = bytes;
}

void TPicture::LoadFromFile(const QString& fileName)
{
    const TGraphicClass kind = GraphicClassFromExtension(QFileInfo(fileName).suffix());
    if (kind == TGraphicClass::None)
        throw EInvalidGraphic(Format(QStringLiteral("Unknown picture file extension (.%s)"),
                                     {QFileInfo(fileName).suffix()}));
    TMemoryStream file;
    file.LoadFromFile(fileName);
    LoadFromBytes(file.Data(), kind);
}

QByteArray TPicture::FileBytes() const
{
    return kind_ == TGraphicClass::Bitmap || data_.isEmpty() ? bitmap_.SaveToBmp() : data_;
}

void TPicture::SaveToFile(const QString& fileName) const
{
    WriteFileBytes(fileName, FileBytes());
}

QByteArray EncodeImage(const QImage& image, const char* format, int quality)
{
    QByteArray bytes;
    TStoppableBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (quality >= 0)
        writer.setQuality(quality);
    if (!writer.write(image)) {
        buffer.RaiseStop();
        // The writer of a format is a plugin loaded when first asked for: where no
        // descriptor is left to load it with, the format only seems unknown.
        QString reason = writer.errorString();
        if (writer.error() == QImageWriter::UnsupportedFormatError) {
            const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
            else if (errno == EMFILE || errno == ENFILE)
                reason = FileErrorReason(errno);
        }
        throw EInvalidGraphicOperation(QStringLiteral("Cannot write the %1 picture: %2")
                                           .arg(QString::fromLatin1(format), reason));
    }
    return bytes;
}

} // namespace rtl
