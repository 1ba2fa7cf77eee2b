#include "platform/ZipArchive.h"

#include "platform/ZipLibrary.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFileNames.h"
#include "platform/rtl/rtlInterrupt.h"
#include "platform/rtl/rtlRegularFile.h"
#include "platform/rtl/rtlStrUtils.h"
#include "platform/rtl/rtlStreams.h"
#include "platform/rtl/rtlDescriptor.h"
#include "platform/rtl/rtlFolderListing.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <exception>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace rtl {

namespace {

// zlib's own default; libzip's "default" is its best (and slowest) level.
constexpr zip_uint32_t kZlibDefaultLevel = 6;

[[noreturn]] void raiseZip(const QString& zipFile, const QString& reason)
{
    throw EFCreateError(Format(QString::fromLatin1(msg::FCreateError), {zipFile, reason}));
}

// The process's libzip, loaded by the first archive.
const TLoadedLibrary<TZipLibrary>& loadedZip()
{
    return LoadLibraryOnce(LoadZipLibrary, ZipLibraryName);
}

// Called only once ZipFolderAt has found the library loaded.
const TZipLibrary& zip()
{
    return loadedZip().Library;
}

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip().zip_discard(archive); }
};

// The archive's bytes go to a stream of ours: libzip writes, moves back to fill in
// the sizes it learns late, and asks where it is. There is no archive to read first,
// and what becomes of the bytes is the stream owner's business, so committing and
// rolling back are nothing here.
struct TArchiveTarget {
    TStream& output;
    qint64 start = 0;
    zip_error_t error{};
    // The stream's own failure, raised again once libzip has given up.
    std::exception_ptr failure;
};

zip_int64_t writeArchive(void* userdata, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto& target = *static_cast<TArchiveTarget*>(userdata);
    try {
        switch (command) {
        case ZIP_SOURCE_SUPPORTS:
            return zip().zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                                  ZIP_SOURCE_SUPPORTS, ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_COMMIT_WRITE,
                                                  ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE,
                                                  ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE, -1);
        case ZIP_SOURCE_STAT:
            // Not there yet: libzip starts a new archive.
            zip().zip_error_set(&target.error, ZIP_ER_READ, ENOENT);
            return -1;
        case ZIP_SOURCE_ERROR:
            return zip().zip_error_to_data(&target.error, data, length);
        case ZIP_SOURCE_BEGIN_WRITE:
            target.start = target.output.Position();
            return 0;
        case ZIP_SOURCE_WRITE:
            target.output.WriteBuffer(data, qint64(length));
            return zip_int64_t(length);
        case ZIP_SOURCE_SEEK_WRITE: {
            if (length < sizeof(zip_source_args_seek_t)) {
                zip().zip_error_set(&target.error, ZIP_ER_INVAL, 0);
                return -1;
            }
            const auto* args = static_cast<const zip_source_args_seek_t*>(data);
            const qint64 base = args->whence == SEEK_SET   ? target.start
                                : args->whence == SEEK_CUR ? target.output.Position()
                                                           : target.output.Size();
            if (base + args->offset < target.start) {
                zip().zip_error_set(&target.error, ZIP_ER_INVAL, 0);
                return -1;
            }
            target.output.SetPosition(base + args->offset);
            return 0;
        }
        case ZIP_SOURCE_TELL_WRITE:
            return target.output.Position() - target.start;
        case ZIP_SOURCE_COMMIT_WRITE:
        case ZIP_SOURCE_ROLLBACK_WRITE:
        case ZIP_SOURCE_REMOVE:
        case ZIP_SOURCE_FREE:
            return 0;
        default:
            zip().zip_error_set(&target.error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    } catch (...) {
        // Nothing may pass through libzip's C frames.
        target.failure = std::current_exception();
        zip().zip_error_set(&target.error, ZIP_ER_WRITE, 0);
        return -1;
    }
}

// The failure after libzip gave up: the stream's own when it failed, the signal's
// when one came, else libzip's message.
[[noreturn]] void raiseFailure(const TArchiveTarget& target, const QString& shownName, const QString& reason)
{
    if (target.failure)
        std::rethrow_exception(target.failure);
    CheckInterrupted();
    raiseZip(shownName, reason);
}

// One file of the folder, read while the archive is written: opened through the
// descriptor of the folder that holds it, only while libzip reads it, so that a
// package of thousands of pictures never holds thousands of descriptors, and never
// through a link.
struct TFileSource {
    int folder;
    QByteArray name;
    int fd = -1;
    zip_error_t error{};
};

zip_int64_t readFile(void* userdata, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* file = static_cast<TFileSource*>(userdata);
    const auto fail = [&](int code, int system) {
        zip().zip_error_set(&file->error, code, system);
        return zip_int64_t(-1);
    };
    switch (command) {
    case ZIP_SOURCE_SUPPORTS:
        return zip().zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                    ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    case ZIP_SOURCE_OPEN: {
        file->fd = ::openat(file->folder, file->name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat info {};
        if (file->fd < 0)
            return fail(ZIP_ER_OPEN, errno);
        if (::fstat(file->fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(file->fd);
            file->fd = -1;
            return fail(ZIP_ER_OPEN, EINVAL);
        }
        return 0;
    }
    case ZIP_SOURCE_READ: {
        const qint64 got = ReadAllFrom(file->fd, data, std::size_t(length));
        return got < 0 ? fail(ZIP_ER_READ, errno) : zip_int64_t(got);
    }
    case ZIP_SOURCE_CLOSE:
        if (file->fd >= 0)
            ::close(file->fd);
        file->fd = -1;
        return 0;
    case ZIP_SOURCE_STAT: {
        if (length < sizeof(zip_stat_t))
            return fail(ZIP_ER_INVAL, 0);
        struct stat info {};
        if (::fstatat(file->folder, file->name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            return fail(ZIP_ER_READ, errno);
        // Only the time: the size is what is read, whatever the file holds by then.
        auto* st = static_cast<zip_stat_t*>(data);
        std::memset(st, 0, sizeof *st);
        st->valid = ZIP_STAT_MTIME;
        st->mtime = info.st_mtime;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip().zip_error_to_data(&file->error, data, length);
    case ZIP_SOURCE_FREE:
        if (file->fd >= 0)
            ::close(file->fd);
        zip().zip_error_fini(&file->error);
        delete file;
        return 0;
    default:
        return fail(ZIP_ER_OPNOTSUPP, 0);
    }
}

// An archive being filled from a folder: the files are added one at a time, each read
// only when libzip writes it.
struct TFolderArchive {
    zip_t* archive;
    const QString& shownName;
    const QStringList& firstEntries;
    // The same in the archive's encoding.
    QList<QByteArray> firstNames;
    // The subfolders' descriptors, open until the archive is written.
    std::vector<TDescriptor> opened;

    // The regular file Name in the open Folder as the archive's Entry.
    void add(int folder, const QByteArray& name, const QByteArray& entry)
    {
        CheckInterrupted();
        auto* state = new TFileSource{folder, name};
        zip().zip_error_init(&state->error);
        zip_error_t made;
        zip().zip_error_init(&made);
        zip_source_t* file = zip().zip_source_function_create(readFile, state, &made);
        zip().zip_error_fini(&made);
        if (!file) {
            zip().zip_error_fini(&state->error);
            delete state;
            raiseZip(shownName, QString::fromLocal8Bit(zip().zip_strerror(archive)));
        }
        const zip_int64_t index = zip().zip_file_add(archive, entry.constData(), file, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip().zip_source_free(file);
            raiseZip(shownName, QString::fromLocal8Bit(zip().zip_strerror(archive)));
        }
        if (zip().zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE,
                                           kZlibDefaultLevel) < 0)
            raiseZip(shownName, QString::fromLocal8Bit(zip().zip_strerror(archive)));
    }

    // The subfolder Name of the open Folder, not through a link; -1 when it is none.
    int openFolder(int folder, const QByteArray& name)
    {
        TDescriptor sub = OpenFolderAt(folder, name);
        if (!sub)
            return -1;
        opened.push_back(std::move(sub));
        return opened.back().Get();
    }

    // The entries named first that exist, in their order.
    void addFirst(int root)
    {
        for (const QString& first : firstEntries) {
            const QStringList steps = first.split(u'/');
            int folder = root;
            for (qsizetype i = 0; folder >= 0 && i + 1 < steps.size(); ++i)
                folder = openFolder(folder, EncodeFileName(steps[i]));
            const QByteArray name = EncodeFileName(steps.last());
            struct stat info {};
            if (folder >= 0 && ::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISREG(info.st_mode))
                add(folder, name, first.toUtf8());
        }
    }

    // Every other regular file below the open Folder, in byte order of the entries'
    // names: the names of one folder at a time are held, a subfolder's sorting as its
    // name and "/", which is the order of the whole names.
    void addBelow(int folder, const QByteArray& prefix)
    {
        struct TListed {
            QByteArray key;  // the name in the archive's encoding, "/" after a folder's
            QByteArray name;
            bool folder;
        };
        std::vector<TListed> listed;
        ForEachFolderEntry(folder, [&](const QByteArray& Name) {
            struct stat info {};
            if (::fstatat(folder, Name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
                return;
            const bool sub = S_ISDIR(info.st_mode);
            if (sub || S_ISREG(info.st_mode))
                listed.push_back({DecodeFileName(Name).toUtf8() + (sub ? "/" : ""), Name, sub});
        });
        std::sort(listed.begin(), listed.end(), [](const TListed& a, const TListed& b) { return a.key < b.key; });
        for (const TListed& entry : listed) {
            const QByteArray whole = prefix + entry.key;
            if (!entry.folder) {
                if (!firstNames.contains(whole))
                    add(folder, entry.name, whole);
            } else if (const int sub = openFolder(folder, entry.name); sub >= 0) {
                addBelow(sub, whole);
            }
        }
    }
};

} // namespace

void ZipFolderAt(int Folder, TStream& Output, const QString& ShownName, const QStringList& FirstEntries)
{
    if (!loadedZip().Failure.isEmpty())
        raiseZip(ShownName, loadedZip().Failure);
    TArchiveTarget target{Output, 0, {}, nullptr};
    zip().zip_error_init(&target.error);
    zip_error_t error;
    zip().zip_error_init(&error);
    zip_source_t* source = zip().zip_source_function_create(writeArchive, &target, &error);
    std::unique_ptr<zip_t, ArchiveCloser> archive(source ? zip().zip_open_from_source(source, ZIP_CREATE, &error) : nullptr);
    if (!archive) {
        if (source)
            zip().zip_source_free(source);
        const QString reason = QString::fromLocal8Bit(zip().zip_error_strerror(&error));
        zip().zip_error_fini(&error);
        raiseFailure(target, ShownName, reason);
    }
    zip().zip_error_fini(&error);
    // What libzip keeps of each file until the archive is closed is its entry and its
    // source: the names listed to order them are let go folder by folder.
    TFolderArchive files{archive.get(), ShownName, FirstEntries, {}, {}};
    for (const QString& first : FirstEntries)
        files.firstNames << first.toUtf8();
    files.addFirst(Folder);
    files.addBelow(Folder, QByteArray());
    if (zip().zip_close(archive.get()) < 0)
        raiseFailure(target, ShownName, QString::fromLocal8Bit(zip().zip_strerror(archive.get())));
    archive.release();  // closed: nothing left to discard
    zip().zip_error_fini(&target.error);
}

} // namespace rtl
