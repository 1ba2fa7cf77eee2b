#include "platform/rtl/rtlTempFolder.h"

#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFileNames.h"
#include "platform/rtl/rtlRegularFile.h"
#include "platform/rtl/rtlStrUtils.h"
#include "platform/rtl/rtlWorkingNodes.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QRandomGenerator>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl {

namespace {

// The part of a base name a working name keeps: with the dots, the mark, the process's
// number and the random part it stays below the file systems' 255 bytes.
constexpr qsizetype KeptNameBytes = 200;
// What a working name carries after its base: ".tly_PID_XXXXXX".
constexpr char WorkingMark[] = "tly";
// Colliding random names mean something is wrong: give up rather than loop.
constexpr int NameAttempts = 100;

QByteArray randomLetters()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray random(6, 'x');
    for (char& c : random)
        c = letters[QRandomGenerator::system()->bounded(int(sizeof letters - 1))];
    return random;
}

bool removeTreeIn(int Folder, const QByteArray& Name);

} // namespace

QByteArray WorkingName(const QByteArray& Base)
{
    QByteArray kept = Base.left(KeptNameBytes);
    // Never half of a multi-byte character.
    while (kept.size() < Base.size() && !kept.isEmpty() && (uchar(Base[kept.size()]) & 0xC0) == 0x80)
        kept.chop(1);
    return '.' + kept + '.' + WorkingMark + '_' + QByteArray::number(qint64(::getpid())) + '_' + randomLetters();
}

qint64 ProcessOfWorkingName(const QByteArray& Name)
{
    if (!Name.startsWith('.'))
        return 0;
    const qsizetype mark = Name.lastIndexOf(QByteArray(".") + WorkingMark + '_');
    return mark <= 0 ? 0 : ProcessOfTempFolder(QString::fromLatin1(Name.mid(mark + 1)), QString::fromLatin1(WorkingMark));
}

void RemoveEntries(int Folder)
{
    // Each file goes as its name is read, so that a folder of a picture for every row
    // costs no memory for its names; subfolders once the listing is closed, so that a
    // deep tree holds one listing at a time. A listing may pass over a name when
    // others go before it: the next pass takes what is left, while a pass still
    // removes something.
    constexpr int MaxPasses = 3;
    bool removed = true;
    for (int pass = 0; removed && pass < MaxPasses; ++pass) {
        removed = false;
        QList<QByteArray> folders;
        ForEachFolderEntry(Folder, [&](const QByteArray& Name) {
            if (::unlinkat(Folder, Name.constData(), 0) == 0)
                removed = true;
            else if (errno == EISDIR || errno == EPERM)
                folders << Name;
        });
        for (const QByteArray& name : folders)
            removed = removeTreeIn(Folder, name) || removed;
    }
}

namespace {

// Every name is taken relative to its folder's descriptor and no link is followed: a
// folder swapped for a link meanwhile is removed as the link, and nothing outside the
// tree is touched.
bool removeTreeIn(int Folder, const QByteArray& Name)
{
    if (Folder < 0 || Name.isEmpty())
        return false;
    if (::unlinkat(Folder, Name.constData(), 0) == 0)
        return true;
    if (errno != EISDIR && errno != EPERM)
        return errno == ENOENT;
    // A folder that cannot be opened (no descriptor left) still goes when it is empty;
    // when it does not, why it could not be opened is the reason.
    const TDescriptor tree = OpenFolderAt(Folder, Name);
    const int unopened = tree ? 0 : errno;
    if (tree)
        RemoveEntries(tree.Get());
    if (::unlinkat(Folder, Name.constData(), AT_REMOVEDIR) == 0)
        return true;
    if (unopened != 0)
        errno = unopened;
    return false;
}

void namedLeftInPrivateFolder(int folder, const QByteArray& aside, const QByteArray& name)
{
    // The folder's path is not known here; the descriptor's is what the system says.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(folder);
    QByteArray path(PATH_MAX, Qt::Uninitialized);
    const ssize_t size = ::readlink(self.constData(), path.data(), size_t(path.size()));
    path = size > 0 && size < path.size() ? path.left(size) : QByteArray(".");
    qWarning().noquote() << Format(QStringLiteral("Left in place: \"%s\" was changed by someone else while this "
                                                  "program removed it."),
                                   {ShownFileName(DecodeFileName(path + '/' + aside + '/' + name))});
}

} // namespace

void RemoveTreeIn(int Folder, const QByteArray& Name)
{
    removeTreeIn(Folder, Name);
}

bool RemoveTreeIn(int Folder, const QByteArray& Name, const TNodeId& Expected)
{
    if (Folder < 0 || Name.isEmpty() || Name.contains('/') || OwnNodeIdentity(Folder, Name) != Expected)
        return false;
    // Where no private folder can be made or opened (no room, no descriptor left), the
    // node goes while it is the one expected at the moment of the look: a file, or a
    // folder only while empty (one its maker emptied through its own descriptor).
    const auto byItsName = [&] {
        const int saved = errno;
        struct stat info {};
        const bool gone = ::fstatat(Folder, Name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                          OwnNodeIdentity(Folder, Name) == Expected &&
                          ::unlinkat(Folder, Name.constData(), S_ISDIR(info.st_mode) ? AT_REMOVEDIR : 0) == 0;
        if (!gone)
            errno = saved;
        return gone;
    };
    // Otherwise a private folder beside it, recorded so that a run killed midway leaves
    // it for the next one: what is moved into it can be checked and removed there,
    // since nobody else can change the names it holds.
    QByteArray aside;
    for (int attempt = 0; aside.isEmpty() && attempt < NameAttempts; ++attempt) {
        const QByteArray name = WorkingName(Name);
        if (::mkdirat(Folder, name.constData(), 0700) == 0)
            aside = name;
        else if (errno != EEXIST)
            return byItsName();
    }
    if (aside.isEmpty())
        return false;
    const TDescriptor privateFolder = OpenFolderAt(Folder, aside);
    if (!privateFolder) {
        const int error = errno;
        ::unlinkat(Folder, aside.constData(), AT_REMOVEDIR);
        errno = error;
        return byItsName();
    }
    const std::optional<TNodeId> privateId = OwnNodeIdentity(privateFolder.Get());
    if (!privateId || OwnNodeIdentity(Folder, aside) != privateId) {
        // Taken from under us at once: not ours to use, nor to remove.
        errno = EEXIST;
        return false;
    }
    TWorkingRecord record;
    record.Record(Folder, aside);
    bool removed = false;
    int error = 0;
    if (::renameat(Folder, Name.constData(), privateFolder.Get(), Name.constData()) != 0) {
        error = errno;
    } else if (OwnNodeIdentity(privateFolder.Get(), Name) == Expected) {
        removed = removeTreeIn(privateFolder.Get(), Name);
        error = removed ? 0 : errno;
    } else {
        error = EEXIST;
    }
    // What was not removed (someone else's node, or one that could not be) goes back
    // under its name; where that was taken meanwhile, it stays where it is, named.
    struct stat moved {};
    if (!removed && ::fstatat(privateFolder.Get(), Name.constData(), &moved, AT_SYMLINK_NOFOLLOW) == 0 &&
        ::renameat2(privateFolder.Get(), Name.constData(), Folder, Name.constData(), RENAME_NOREPLACE) != 0) {
        namedLeftInPrivateFolder(Folder, aside, Name);
        record.Forget();
        errno = error;
        return false;
    }
    if (::unlinkat(Folder, aside.constData(), AT_REMOVEDIR) == 0 || errno == ENOENT)
        record.Forget();
    errno = error;
    return removed;
}

int RemoveAbandonedIn(int Folder, const QByteArray& FolderPath, const std::function<qint64(const QByteArray&)>& Process)
{
    int removed = 0;
    for (const QByteArray& name : FolderEntries(Folder))
        if (const qint64 process = Process(name))
            removed += RemoveLeftover(Folder, FolderPath, name, process) ? 1 : 0;
    DropRecordsOfGoneNodes(Folder);
    return removed;
}

TWorkingFolder::TWorkingFolder(const QString& Folder, const QString& Prefix)
{
    const QByteArray folder = EncodeFileName(Folder);
    const auto raise = [&](const QByteArray& name, int error) {
        throw EFCreateError(Format(QString::fromLatin1(msg::FCreateError),
                                   {DecodeFileName((folder.endsWith('/') ? folder : folder + '/') + name),
                                    FileErrorReason(error)}));
    };
    // The temporary folder may be a link: it is followed once, here.
    parent_.Reset(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent_)
        raise(EncodeFileName(Prefix), errno);
    const QByteArray prefix = EncodeFileName(Prefix) + '_' + QByteArray::number(qint64(::getpid())) + '_';
    for (int attempt = 0; name_.isEmpty() && attempt < NameAttempts; ++attempt) {
        const QByteArray name = prefix + randomLetters();
        if (::mkdirat(parent_.Get(), name.constData(), 0700) == 0)
            name_ = name;
        else if (errno != EEXIST)
            raise(name, errno);
    }
    if (name_.isEmpty())
        raise(prefix + "XXXXXX", EEXIST);
    path_ = DecodeFileName((folder.endsWith('/') ? folder : folder + '/') + name_);
    // The folder under the name once it is open is the one made: anyone who may write
    // the temporary folder could have put another there at once, which is refused.
    fd_ = OpenFolderAt(parent_.Get(), name_);
    id_ = fd_ ? OwnNodeIdentity(fd_.Get()) : std::nullopt;
    struct stat info {};
    if (!id_ || OwnNodeIdentity(parent_.Get(), name_) != id_ || ::fstat(fd_.Get(), &info) != 0 ||
        (info.st_mode & 077) != 0) {
        const int error = fd_ ? NotOwnFolderError : errno == ELOOP ? SymbolicLinkError : errno;
        fd_.Reset();
        raise(name_, error);
    }
    record_.Record(parent_.Get(), name_);
}

TWorkingFolder::~TWorkingFolder()
{
    // Emptied through its descriptor wherever it is now, then removed where it is
    // still the folder made.
    RemoveEntries(fd_.Get());
    fd_.Reset();
    if (id_)
        RemoveTreeIn(parent_.Get(), name_, *id_);
    record_.Forget();
}

qint64 ProcessOfTempFolder(const QString& Name, const QString& Prefix)
{
    // Prefix, "_", the decimal number, "_" and the six random characters.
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
    const TDescriptor folder(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder)
        return 0;
    const QByteArray prefix = EncodeFileName(Prefix);
    // The folders themselves, and the private folders their removal moves them into.
    return RemoveAbandonedIn(folder.Get(), path, [&](const QByteArray& name) -> qint64 {
        if (name.startsWith(prefix))
            return ProcessOfTempFolder(DecodeFileName(name), Prefix);
        return name.startsWith('.' + prefix) ? ProcessOfWorkingName(name) : 0;
    });
}

TScratchFile::TScratchFile() : TStream(nullptr), folder_(QDir::tempPath())
{
    const QByteArray folder = EncodeFileName(folder_);
    int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    int error = fd < 0 ? errno : 0;
    // Only a file system without unnamed files gets a named one; any other failure
    // (no descriptor left, a full disk) is the reason.
    if (fd < 0 && (error == EOPNOTSUPP || error == EISDIR || error == EINVAL)) {
        QByteArray pattern = folder + "/tly-scratch-XXXXXX";
        fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        error = fd < 0 ? errno : 0;
        if (fd >= 0)
            ::unlink(pattern.constData());
    }
    if (fd < 0)
        throw EFCreateError(Format(QString::fromLatin1(msg::FCreateError), {QDir::tempPath(), FileErrorReason(error)}));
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
