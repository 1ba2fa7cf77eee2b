#include "platform/output/RecordFiles.h"

#include "platform/output/NodeRemoval.h"
#include "platform/rtl/rtlRegularFile.h"

#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl {

namespace {

// A record is a few short lines; anything longer is no record of ours.
constexpr qsizetype RecordBytes = 4096;
// Fresh files lost to other runs' sweeps before one is kept.
constexpr int FreshAttempts = 16;

} // namespace

void THeldRecord::Drop() noexcept
{
    // Replaced meanwhile by another run's file of its own: that one stays.
    if (records_ && lock_)
        RemoveHeldNode(records_.Get(), name_, lock_.Get());
    Release();
}

void THeldRecord::Release() noexcept
{
    lock_.Reset();
    records_.Reset();
    name_.clear();
}

void THeldRecord::Keep() noexcept
{
    // Still locked until this process ends: it is this run's to the end.
    (void)lock_.Release();
    Release();
}

TDescriptor WriteLockedRecord(int Records, const QByteArray& Name, const QByteArray& Kind, const QByteArray& KindValue,
                              const TRecordLines& Lines, bool Durable, int& Error)
{
    QByteArray text = Kind + ' ' + KindValue + "\nhost " + HostName() + "\nprocess " +
                      QByteArray::number(qint64(::getpid())) + '\n';
    for (const auto& [key, value] : Lines)
        text += key + ' ' + value + '\n';
    // Another run of the user's removes a fresh file it can lock as one whose maker was
    // killed: one taken in the moment between its making and its lock is made anew.
    QByteArray fresh;
    TDescriptor fd;
    for (int attempt = 0; attempt < FreshAttempts; ++attempt) {
        fresh = NewRecordPrefix + QByteArray::number(QRandomGenerator::system()->generate64(), 16);
        fd.Reset(::openat(Records, fresh.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!fd) {
            Error = errno;
            return {};
        }
        Error = ::flock(fd.Get(), LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
        if (Error == 0 && IsNode(Records, fresh, fd.Get()))
            break;
        if (Error == 0)
            Error = ENOENT;
        else if (Error != EWOULDBLOCK)
            break;
        RemoveHeldNode(Records, fresh, fd.Get());
        fd.Reset();
    }
    if (Error == 0)
        Error = WriteAllTo(fd.Get(), text.constData(), std::size_t(text.size()));
    if (Error == 0 && Durable && ::fsync(fd.Get()) != 0)
        Error = errno;
    if (Error == 0 && ::renameat(Records, fresh.constData(), Records, Name.constData()) != 0)
        Error = errno;
    if (Error != 0) {
        RemoveHeldNode(Records, fresh, fd.Get());
        return {};
    }
    if (Durable)
        ::fsync(Records);
    return fd;
}

TDescriptor LockLeftRecord(int Records, const QByteArray& Name)
{
    TDescriptor fd(::openat(Records, Name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (!fd || ::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
        return {};
    if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0)
        return {};
    // Replaced meanwhile by a file its maker holds: this one is no longer the record.
    return IsNode(Records, Name, fd.Get()) ? std::move(fd) : TDescriptor();
}

TRecordLines ReadRecord(int Fd)
{
    QByteArray text(RecordBytes + 1, Qt::Uninitialized);
    qint64 got = 0;
    while (got < text.size()) {
        const ssize_t part = ::pread(Fd, text.data() + got, size_t(text.size() - got), off_t(got));
        if (part < 0 && errno == EINTR)
            continue;
        if (part <= 0)
            break;
        got += part;
    }
    if (got > RecordBytes)
        return {};
    text.truncate(got);
    TRecordLines lines;
    for (const QByteArray& line : text.split('\n')) {
        const qsizetype space = line.indexOf(' ');
        if (space > 0)
            lines.append({line.left(space), line.mid(space + 1)});
    }
    return lines;
}

QByteArray RecordValue(const TRecordLines& Lines, const char* Key)
{
    for (const auto& [name, value] : Lines)
        if (name == Key)
            return value;
    return {};
}

QByteArray FolderKey(int Folder)
{
    struct stat info {};
    if (::fstat(Folder, &info) != 0)
        return {};
    return QByteArray::number(quint64(info.st_dev), 16) + '-' + QByteArray::number(quint64(info.st_ino), 16);
}

QByteArray HostName()
{
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return "localhost";
    return QByteArray(name).toPercentEncoding();
}

} // namespace rtl
