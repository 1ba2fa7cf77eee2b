#include "platform/ZipArchive.h"

#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStrUtils.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <algorithm>
#include <memory>
#include <zip.h>

namespace rtl {

namespace {

// zlib's own default; libzip's "default" is its best (and slowest) level.
constexpr zip_uint32_t kZlibDefaultLevel = 6;

[[noreturn]] void raiseZip(const QString& zipFile, const QString& reason)
{
    throw EFCreateError(Format(QString::fromLatin1(msg::FCreateError), {zipFile, reason}));
}

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

} // namespace

void ZipFolder(const QString& Folder, const QString& ZipFile, const QStringList& FirstEntries)
{
    const QDir root(Folder);
    if (!root.exists())
        raiseZip(ZipFile, QStringLiteral("The folder \"%1\" does not exist").arg(Folder));

    QStringList names;
    QDirIterator it(Folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        names << root.relativeFilePath(it.next());
    std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) {
        const qsizetype ia = FirstEntries.indexOf(a), ib = FirstEntries.indexOf(b);
        if (ia >= 0 || ib >= 0)
            return ia >= 0 && (ib < 0 || ia < ib);
        return a.toUtf8() < b.toUtf8();
    });

    int error = 0;
    // libzip writes a temporary file beside the target and renames it at the end,
    // so a failure leaves an existing target as it was.
    std::unique_ptr<zip_t, ArchiveCloser> archive(
        zip_open(QFile::encodeName(ZipFile).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error));
    if (!archive) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, error);
        const QString reason = QString::fromLocal8Bit(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        raiseZip(ZipFile, reason);
    }
    for (const QString& name : names) {
        const QByteArray path = QFile::encodeName(root.filePath(name));
        // A file source opens its file only while the archive reads it, so a
        // package of thousands of pictures never holds thousands of descriptors.
        zip_source_t* source = zip_source_file(archive.get(), path.constData(), 0, -1);
        if (!source)
            raiseZip(ZipFile, QString::fromLocal8Bit(zip_strerror(archive.get())));
        const zip_int64_t index =
            zip_file_add(archive.get(), name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(source);
            raiseZip(ZipFile, QString::fromLocal8Bit(zip_strerror(archive.get())));
        }
        if (zip_set_file_compression(archive.get(), static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE,
                                     kZlibDefaultLevel) < 0)
            raiseZip(ZipFile, QString::fromLocal8Bit(zip_strerror(archive.get())));
    }
    if (zip_close(archive.get()) < 0)
        raiseZip(ZipFile, QString::fromLocal8Bit(zip_strerror(archive.get())));
    archive.release();  // closed: nothing left to discard
}

} // namespace rtl
