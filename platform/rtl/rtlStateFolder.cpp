#include "platform/rtl/rtlStateFolder.h"

#include "platform/rtl/rtlFileNames.h"
#include "platform/rtl/rtlRegularFile.h"
#include "platform/rtl/rtlStrUtils.h"

#include <QFile>
#include <QList>
#include <QtGlobal>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace rtl {

namespace {

// More links than this on the way to a place make a loop.
constexpr int MaxLinksOnTheWay = 40;
// The levels of each place that are its own, the user's alone.
constexpr int OwnLevels = 2;

// The absolute path a variable names; empty when unset or relative (the XDG rule: a
// relative path is invalid and ignored).
QByteArray absoluteVariable(const char* name)
{
    const QByteArray value = qgetenv(name);
    return value.startsWith('/') ? value : QByteArray();
}

QByteArray homeFolder()
{
    const QByteArray home = absoluteVariable("HOME");
    if (!home.isEmpty())
        return home;
    passwd entry {};
    passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return QByteArray(found->pw_dir);
    return {};
}

int levelsOf(const QByteArray& path)
{
    int levels = 0;
    for (const QByteArray& part : path.split('/'))
        levels += part.isEmpty() || part == "." ? 0 : 1;
    return levels;
}

// Whether Id is one the user namespace the process is in maps: the system shows an
// id it does not as the overflow id, and nobody inside can act as its owner. Every id
// counts as mapped where /proc cannot tell.
bool mappedHere(uid_t id)
{
    QFile map(QStringLiteral("/proc/self/uid_map"));
    if (!map.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = map.readAll();
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> range = line.simplified().split(' ');
        if (range.size() != 3)
            continue;
        const quint64 first = range[0].toULongLong();
        const quint64 count = range[2].toULongLong();
        if (quint64(id) >= first && quint64(id) - first < count)
            return true;
    }
    return text.isEmpty();
}

// Whether the group Group has the user for its only member, as their own (a
// user-private group): through the users whose own group it is, and those it lists.
bool usersOwnGroup(gid_t gid)
{
    const uid_t me = ::geteuid();
    QByteArray myName;
    {
        passwd entry {};
        passwd* found = nullptr;
        char buffer[4096];
        if (::getpwuid_r(me, &entry, buffer, sizeof buffer, &found) != 0 || !found || !found->pw_name)
            return false;
        myName = found->pw_name;
    }
    int members = 0;
    {
        struct group entry {};
        struct group* found = nullptr;
        QByteArray buffer(1 << 16, '\0');
        if (::getgrgid_r(gid, &entry, buffer.data(), std::size_t(buffer.size()), &found) != 0 || !found)
            return false;
        for (char** member = found->gr_mem; member && *member; ++member) {
            if (myName != *member)
                return false;
            ++members;
        }
    }
    ::setpwent();
    bool others = false;
    while (const passwd* user = ::getpwent()) {
        if (user->pw_gid != gid)
            continue;
        if (user->pw_uid != me)
            others = true;
        ++members;
    }
    ::endpwent();
    return !others && members > 0;
}

// Whether the level Name of the open Folder has an access ACL, which may let named
// users and groups write where its mode shows the group's rights only. Where it cannot
// be told, it may.
bool mayHaveAccessAcl(int folder, const QByteArray& name)
{
    const TDescriptor level = OpenFolderAt(folder, name);
    if (!level)
        return true;
    return ::fgetxattr(level.Get(), "system.posix_acl_access", nullptr, 0) >= 0 || errno != ENODATA;
}

// Why a folder on the way to a place is not to be trusted, 0 when it is: the records
// there decide what is removed, so nobody else may be able to swap them. Own: one of
// the place's own levels, which must be the user's alone. Folder and Name: where the
// level lies, for a look at its ACL.
int levelRefusal(const struct stat& info, bool own, int folder, const QByteArray& name)
{
    if (!S_ISDIR(info.st_mode))
        return ENOTDIR;
    const uid_t me = ::geteuid();
    if (info.st_uid != me && (own || !(info.st_uid == 0 || !mappedHere(info.st_uid))))
        return NotOwnFolderError;
    // Sticky: others may add names but not move or remove those of root or the user.
    if (!own && (info.st_mode & S_ISVTX) != 0)
        return 0;
    if ((info.st_mode & S_IWOTH) != 0)
        return OthersMayWriteError;
    if ((info.st_mode & S_IWGRP) != 0 &&
        (name.isEmpty() || mayHaveAccessAcl(folder, name) || !usersOwnGroup(info.st_gid)))
        return OthersMayWriteError;
    return 0;
}

// A place's walk: where it stands, why it stopped, and the level it stopped at.
struct TWalk {
    TDescriptor At;
    QByteArray Walked;
    int Error = 0;
    QByteArray Level;
    bool LevelSeen = false;
    struct stat LevelInfo {};

    void refuse(int error, const QByteArray& level, const struct stat* info)
    {
        Error = error;
        Level = level;
        LevelSeen = info != nullptr;
        if (info)
            LevelInfo = *info;
        At.Reset();
    }
};

QByteArray below(const QByteArray& folder, const QByteArray& name)
{
    return (folder == "/" ? QByteArray() : folder) + '/' + name;
}

// Opens Path a level at a time from the root, with search permission only, trusting
// each as levelRefusal says; a link is followed only where root or the user made it in
// a level so trusted. The last OwnLevels levels are the place's own; the levels after
// the first Existing are made (mode 0700) when missing. The folder is opened for
// reading at the end.
TWalk walk(const QByteArray& path, int existing)
{
    struct TStep {
        QByteArray Name;
        bool Own;
        bool Make;
    };
    // What is left to walk, the next step last.
    QList<TStep> steps;
    const QList<QByteArray> parts = path.split('/');
    const int levels = levelsOf(path);
    int left = 0;
    for (qsizetype i = parts.size() - 1; i >= 0; --i)
        if (!parts[i].isEmpty() && parts[i] != ".") {
            steps.append({parts[i], left < OwnLevels, left < levels - existing});
            ++left;
        }
    TWalk w;
    const auto openRoot = [&] {
        w.Walked = "/";
        w.At.Reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        struct stat info {};
        if (!w.At || ::fstat(w.At.Get(), &info) != 0)
            return w.refuse(errno, "/", nullptr);
        if (const int refusal = levelRefusal(info, false, -1, {}))
            w.refuse(refusal, "/", &info);
    };
    openRoot();
    int links = 0;
    while (w.At && !steps.isEmpty()) {
        const TStep step = steps.takeLast();
        const QByteArray level = step.Name == ".." ? w.Walked.left(qMax(1, int(w.Walked.lastIndexOf('/'))))
                                                   : below(w.Walked, step.Name);
        if (step.Name != "..") {
            struct stat info {};
            if (::fstatat(w.At.Get(), step.Name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
                if (errno != ENOENT || !step.Make ||
                    (::mkdirat(w.At.Get(), step.Name.constData(), 0700) != 0 && errno != EEXIST)) {
                    w.refuse(errno, level, nullptr);
                    break;
                }
            } else if (S_ISLNK(info.st_mode)) {
                if (step.Own || (info.st_uid != 0 && info.st_uid != ::geteuid()) || ++links > MaxLinksOnTheWay) {
                    w.refuse(links > MaxLinksOnTheWay ? ELOOP : SymbolicLinkError, level, &info);
                    break;
                }
                QByteArray target(PATH_MAX, Qt::Uninitialized);
                const ssize_t size = ::readlinkat(w.At.Get(), step.Name.constData(), target.data(), size_t(target.size()));
                if (size <= 0 || size >= target.size()) {
                    w.refuse(size < 0 ? errno : ENAMETOOLONG, level, &info);
                    break;
                }
                target.truncate(size);
                const QList<QByteArray> into = target.split('/');
                for (qsizetype i = into.size() - 1; i >= 0; --i)
                    if (!into[i].isEmpty() && into[i] != ".")
                        steps.append({into[i], false, false});
                if (target.startsWith('/'))
                    openRoot();
                continue;
            }
        }
        TDescriptor next(::openat(w.At.Get(), step.Name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat info {};
        if (!next || ::fstat(next.Get(), &info) != 0) {
            // A link put there since it was looked at.
            w.refuse(errno == ELOOP ? SymbolicLinkError : errno, level, nullptr);
            break;
        }
        if (const int refusal = levelRefusal(info, step.Own, w.At.Get(), step.Name)) {
            w.refuse(refusal, level, &info);
            break;
        }
        w.At = std::move(next);
        w.Walked = level;
    }
    if (w.At) {
        // The place itself is read (its names are listed) and written: a read-only one
        // (a read-only disk, or a home the user may not write) is no place for records.
        TDescriptor place(::openat(w.At.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!place || ::faccessat(place.Get(), ".", W_OK | X_OK, AT_EACCESS) != 0)
            w.refuse(errno, w.Walked, nullptr);
        else
            w.At = std::move(place);
    }
    return w;
}

} // namespace

TRecordsFolder OpenRecordsFolder()
{
    TRecordsFolder records;
    const QByteArray stateHome = absoluteVariable("XDG_STATE_HOME");
    const QByteArray home = stateHome.isEmpty() ? homeFolder() : QByteArray();
    // The state home is made when missing, as the XDG rule asks; a home never is.
    const QByteArray state = !stateHome.isEmpty() ? stateHome : home.isEmpty() ? QByteArray() : home + "/.local/state";
    const int stateExisting = !stateHome.isEmpty() ? levelsOf(stateHome) - 1 : levelsOf(home);
    records.StatePath = state.isEmpty() ? QByteArray() : state + "/tallyra-viewer/working";
    if (records.StatePath.isEmpty()) {
        records.Error = ENOENT;
    } else {
        TWalk w = walk(records.StatePath, stateExisting);
        if (w.At) {
            records.Fd = std::move(w.At);
            records.Path = records.StatePath;
            return records;
        }
        records.Error = w.Error;
        records.Level = w.Level;
        records.LevelSeen = w.LevelSeen;
        records.LevelOwner = w.LevelInfo.st_uid;
        records.LevelMode = w.LevelInfo.st_mode;
    }
    const QByteArray runtime = absoluteVariable("XDG_RUNTIME_DIR");
    QByteArray temp = absoluteVariable("TMPDIR");
    if (temp.isEmpty())
        temp = "/tmp";
    const struct {
        QByteArray base;
        QByteArray own;
    } places[] = {
        {runtime, "tallyra-viewer/working"},
        {temp, "tallyra-viewer-" + QByteArray::number(qint64(::geteuid())) + "/working"},
    };
    for (const auto& place : places) {
        if (place.base.isEmpty())
            continue;
        const QByteArray path = place.base + '/' + place.own;
        TWalk w = walk(path, levelsOf(place.base));
        if (w.At) {
            records.Fd = std::move(w.At);
            records.Path = path;
            return records;
        }
    }
    records.Path = records.StatePath;
    return records;
}

QString RecordsFolderRefusal(const TRecordsFolder& Folder)
{
    QString level;
    if (!Folder.Level.isEmpty()) {
        level = QLatin1Char('"') + ShownFileName(DecodeFileName(Folder.Level)) + QLatin1Char('"');
        if (Folder.LevelSeen)
            level += QStringLiteral(" (owner %1, mode %2)")
                         .arg(OwnerName(Folder.LevelOwner))
                         .arg(uint(Folder.LevelMode & 07777), 4, 8, QLatin1Char('0'));
        level += QStringLiteral(": ");
    }
    return level + FileErrorReason(Folder.Error) +
           QStringLiteral(". Nor could a private folder be made in $XDG_RUNTIME_DIR or the temporary folder. "
                          "Set XDG_STATE_HOME to a folder of this user's alone.");
}

} // namespace rtl
