#include "platform/rtl/rtlTempFolder.h"

#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFileNames.h"
#include "platform/rtl/rtlRegularFile.h"
#include "platform/rtl/rtlStrUtils.h"
#include "platform/rtl/rtlWorkingNodes.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl {

namespace {

bool removeTreeIn(int Folder, const QByteArray& Name, const std::optional<TNodeId>& Expected);

// Empties the folder open as Folder, depth first. Every name is taken relative to its
// folder's descriptor and no link is followed: a folder swapped for a link meanwhile
// is removed as the link, and nothing outside the tree is touched.
void removeEntries(int Folder)
{
    const int listed = ::dup(Folder);
    DIR* entries = listed < 0 ? nullptr : ::fdopendir(listed);
    if (!entries) {
        if (listed >= 0)
            ::close(listed);
        return;
    }
    QList<QByteArray> folders;
    while (const dirent* entry = ::readdir(entries)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        if (::unlinkat(Folder, name.constData(), 0) != 0 && (errno == EISDIR || errno == EPERM))
            folders << name;
    }
    ::closedir(entries);
    for (const QByteArray& name : folders)
        removeTreeIn(Folder, name, std::nullopt);
}

// Removes Name of Folder with what it holds; with Expected, only when it is that node,
// and what it holds only through the node itself, so that nothing swapped in under its
// name meanwhile loses anything but an empty folder.
bool removeTreeIn(int Folder, const QByteArray& Name, const std::optional<TNodeId>& Expected)
{
    struct stat info {};
    if (Folder < 0 || Name.isEmpty() || ::fstatat(Folder, Name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (!S_ISDIR(info.st_mode)) {
        if (Expected) {
            // A file is unlinked by its name: it must be the node at the moment of the
            // check, and nothing holds a file's content apart from its name.
            if (OwnNodeIdentity(Folder, Name) != Expected)
                return false;
        }
        return ::unlinkat(Folder, Name.constData(), 0) == 0;
    }
    const int tree = ::openat(Folder, Name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (tree < 0)
        return false;
    if (Expected && OwnNodeIdentity(tree) != Expected) {
        ::close(tree);
        return false;
    }
    removeEntries(tree);
    ::close(tree);
    return ::unlinkat(Folder, Name.constData(), AT_REMOVEDIR) == 0;
}

} // namespace

void RemoveTreeIn(int Folder, const QByteArray& Name)
{
    // A working node goes with its record.
    if (Folder >= 0 && !Name.isEmpty())
        if (const std::optional<TNodeId> id = OwnNodeIdentity(Folder, Name); id && id->Born)
            ForgetWorkingNode(*id);
    removeTreeIn(Folder, Name, std::nullopt);
}

bool RemoveTreeIn(int Folder, const QByteArray& Name, const TNodeId& Expected)
{
    if (!removeTreeIn(Folder, Name, Expected))
        return false;
    if (Expected.Born)
        ForgetWorkingNode(Expected);
    return true;
}

void RemoveTree(const QString& Path)
{
    QByteArray path = EncodeFileName(Path);
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    if (path.isEmpty())
        return;
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray parent = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
    const int folder = ::open(parent.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    RemoveTreeIn(folder, path.mid(slash + 1));
    ::close(folder);
}

QString CreateProcessTempFolder(const QString& Folder, const QString& Prefix)
{
    QByteArray pattern = EncodeFileName(Folder + Prefix + QStringLiteral("_%1_XXXXXX").arg(qint64(::getpid())));
    if (!::mkdtemp(pattern.data()))
        throw EFCreateError(Format(QString::fromLatin1(msg::FCreateError),
                                   {DecodeFileName(pattern), FileErrorReason(errno)}));
    // Recorded until RemoveTree removes it, so that a later run may remove it should
    // this one be killed.
    const qsizetype slash = pattern.lastIndexOf('/');
    const int parent = ::open(slash <= 0 ? "/" : pattern.left(slash).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent >= 0) {
        RecordWorkingNode(parent, pattern.mid(slash + 1));
        ::close(parent);
    }
    return DecodeFileName(pattern);
}

qint64 ProcessOfTempFolder(const QString& Name, const QString& Prefix)
{
    // Prefix, "_", the decimal number, "_" and the six characters of mkdtemp.
    if (!Name.startsWith(Prefix + QLatin1Char('_')))
        return 0;
    const QString rest = Name.mid(Prefix.size() + 1);
    const qsizetype end = rest.indexOf(QLatin1Char('_'));
    if (end < 1 || rest.size() - end - 1 != 6)
        return 0;
    bool ok = false;
    const qint64 process = rest.left(end).toLongLong(&ok, 10);
    return ok && process > 0 && rest[0].isDigit() ? process : 0;
}

int RemoveAbandonedProcessFolders(const QString& Folder, const QString& Prefix)
{
    const QByteArray path = EncodeFileName(Folder);
    const int folder = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return 0;
    int removed = 0;
    const QStringList names =
        QDir(Folder).entryList({Prefix + QStringLiteral("_*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString& name : names)
        removed += RemoveLeftover(folder, path, EncodeFileName(name), ProcessOfTempFolder(name, Prefix)) ? 1 : 0;
    ::close(folder);
    return removed;
}

TScratchFile::TScratchFile() : TStream(nullptr), folder_(QDir::tempPath())
{
    const QByteArray folder = EncodeFileName(folder_);
    int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
        QByteArray pattern = folder + "/tly-scratch-XXXXXX";
        fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd >= 0)
            ::unlink(pattern.constData());
    }
    if (fd < 0)
        throw EFCreateError(Format(QString::fromLatin1(msg::FCreateError),
                                   {QDir::tempPath(), FileErrorReason(errno)}));
    // Unbuffered: the stream gathers its writes itself.
    if (!file_.open(fd, QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw EFCreateError(Format(QString::fromLatin1(msg::FCreateError), {QDir::tempPath(), FileErrorReason(EIO)}));
    }
    setDevice(&file_, true);
}

QString TScratchFile::writeErrorMessage(const QString& Reason) const
{
    return Format(QStringLiteral("Cannot write a temporary file in \"%s\". %s"), {ShownFileName(folder_), Reason});
}

TScratchFile::~TScratchFile()
{
    closeDevice();
}

void TScratchFile::ReadAt(qint64 Position, void* Buffer, qint64 Count)
{
    // Writes kept behind must reach the file first.
    Flush();
    char* at = static_cast<char*>(Buffer);
    while (Count > 0) {
        const ssize_t got = ::pread(file_.handle(), at, std::size_t(Count), off_t(Position));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            throw EReadError(QString::fromLatin1(msg::ReadError));
        at += got;
        Position += got;
        Count -= got;
    }
}

} // namespace rtl
