#include "platform/output/RecordsPlaces.h"

#include "platform/output/FolderTrust.h"
#include "platform/output/PathWalk.h"
#include "platform/rtl/rtlFileNames.h"
#include "platform/rtl/rtlRegularFile.h"
#include "platform/rtl/rtlStrUtils.h"

#include <QList>
#include <QtGlobal>
#include <array>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <optional>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl {

namespace {

// The levels of each place that are its own, the user's alone.
constexpr int OwnLevels = 2;

// The variables that name the places, as the program's start kept them.
enum TPlaceVariable { StateHomeVariable, HomeVariable, RuntimeVariable, TempVariable, PlaceVariables };
constexpr std::array<const char*, PlaceVariables> PlaceVariableNames{"XDG_STATE_HOME", "HOME", "XDG_RUNTIME_DIR", "TMPDIR"};
std::optional<std::array<QByteArray, PlaceVariables>>& keptEnvironment()
{
    static std::optional<std::array<QByteArray, PlaceVariables>> Kept;
    return Kept;
}

// The absolute path a variable names; empty when unset or relative (the XDG rule: a
// relative path is invalid and ignored).
QByteArray placeVariable(TPlaceVariable variable)
{
    const auto& kept = keptEnvironment();
    const QByteArray value = kept ? (*kept)[variable] : qgetenv(PlaceVariableNames[variable]);
    return value.startsWith('/') ? value : QByteArray();
}

QByteArray homeFolder()
{
    const QByteArray home = placeVariable(HomeVariable);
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

// Why a folder on the way to a place is not to be trusted, 0 when it is: the records
// there decide what is removed, so nobody else may be able to swap them. Own: one of
// the place's own levels, which must be the user's alone. Folder: the level, held;
// Level: its path.
int levelRefusal(const struct stat& info, bool own, int folder, const QByteArray& level)
{
    if (!S_ISDIR(info.st_mode))
        return ENOTDIR;
    if (own && info.st_uid != ::geteuid())
        return NotOwnFolderError;
    switch (FolderWriters(info, folder, level, TUnmappedOwner::Root)) {
    case TFolderWriters::UserOrRoot:
        return 0;
    case TFolderWriters::Sticky:
        return own ? OthersMayWriteError : 0;
    case TFolderWriters::Others:
        return OthersMayWriteError;
    case TFolderWriters::OtherOwner:
        return NotOwnFolderError;
    }
    return NotOwnFolderError;
}

// Opens Path a level at a time from the root, with search permission only, trusting
// each as levelRefusal says; a link is followed only where root or the user made it in
// a level so trusted, never as one of the place's own levels (its last OwnLevels). The
// levels after the first Existing are made (mode 0700) when missing. The folder is
// opened for reading at the end.
TWalk walk(const QByteArray& path, int existing)
{
    const int levels = levelsOf(path);
    const auto own = [&](const TWalkStep& step) { return step.Index >= 0 && step.Index >= levels - OwnLevels; };
    const TWalkRule rule{
        [&](const TWalkStep& step) { return levelRefusal(step.Info, own(step), step.Opened, step.Path); },
        [&](const TWalkStep& step) {
            return own(step) || (step.Info.st_uid != 0 && step.Info.st_uid != ::geteuid())
                       ? FileErrorReason(SymbolicLinkError)
                       : QString();
        },
        [&](const TWalkStep& step) { return step.Index >= existing; },
    };
    TWalk w = WalkPath(AT_FDCWD, ".", path, rule);
    if (w.Folder) {
        // The place itself is read (its names are listed) and written: a read-only one
        // (a read-only disk, or a home the user may not write) is no place for records.
        TDescriptor place(::openat(w.Folder.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!place || ::faccessat(place.Get(), ".", W_OK | X_OK, AT_EACCESS) != 0) {
            w.Error = errno;
            w.Level = w.Path;
            w.Folder.Reset();
        } else {
            w.Folder = std::move(place);
        }
    }
    return w;
}

// A place: its path, and how many of its first levels are there already (the rest are
// made when missing).
struct TPlace {
    QByteArray Path;
    int Existing = 0;
};

// The state folder, or an empty path where neither its variable nor a home is set.
TPlace statePlace()
{
    const QByteArray stateHome = placeVariable(StateHomeVariable);
    if (!stateHome.isEmpty())
        // The state home is made when missing, as the XDG rule asks.
        return {stateHome + "/tallyra-viewer/working", levelsOf(stateHome) - 1};
    const QByteArray home = homeFolder();
    // A home never is.
    return home.isEmpty() ? TPlace{} : TPlace{home + "/.local/state/tallyra-viewer/working", levelsOf(home)};
}

QList<TPlace> places()
{
    QList<TPlace> all{statePlace()};
    const QByteArray runtime = placeVariable(RuntimeVariable);
    if (!runtime.isEmpty())
        all.append({runtime + "/tallyra-viewer/working", levelsOf(runtime)});
    QByteArray temp = placeVariable(TempVariable);
    if (temp.isEmpty())
        temp = "/tmp";
    all.append({temp + "/tallyra-viewer-" + QByteArray::number(qint64(::geteuid())) + "/working", levelsOf(temp)});
    return all;
}

bool wantsRoom(int error)
{
    return error == ENOSPC || error == EDQUOT || error == EROFS;
}

} // namespace

void KeepRecordsEnvironment()
{
    std::array<QByteArray, PlaceVariables> values;
    for (int i = 0; i < PlaceVariables; ++i)
        values[std::size_t(i)] = qgetenv(PlaceVariableNames[std::size_t(i)]);
    keptEnvironment() = values;
}

int UseRecordsFolder(const std::function<int(TRecordsFolder&)>& Use, TRecordsRefusal* Refusal)
{
    TRecordsRefusal refusal;
    const QList<TPlace> all = places();
    refusal.StatePath = all.first().Path;
    refusal.Error = ENOENT;
    int error = ENOENT;
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all[i].Path.isEmpty())
            continue;
        TWalk w = walk(all[i].Path, all[i].Existing);
        if (w.Folder) {
            TRecordsFolder folder{std::move(w.Folder), all[i].Path};
            error = Use(folder);
            if (error == 0) {
                if (Refusal && i == 0)
                    refusal.Error = 0;
                if (Refusal)
                    *Refusal = refusal;
                return 0;
            }
            if (i == 0) {
                refusal.Error = error;
                refusal.Level = all[i].Path;
            }
            if (!wantsRoom(error))
                break;
        } else {
            error = w.Error;
            if (i == 0) {
                refusal.Error = w.Error;
                refusal.Level = w.Level;
                refusal.LevelSeen = w.LevelInfo.has_value();
                refusal.LevelOwner = w.LevelInfo ? w.LevelInfo->st_uid : 0;
                refusal.LevelMode = w.LevelInfo ? w.LevelInfo->st_mode : 0;
            }
            // Without a descriptor no other place opens either.
            if (error == EMFILE || error == ENFILE)
                break;
        }
    }
    if (Refusal)
        *Refusal = refusal;
    return error;
}

TRecordsFolder OpenRecordsFolder(TRecordsRefusal* Refusal)
{
    TRecordsFolder chosen;
    UseRecordsFolder(
        [&](TRecordsFolder& folder) {
            chosen = std::move(folder);
            return 0;
        },
        Refusal);
    return chosen;
}

void ForEachRecordsFolder(const std::function<void(TRecordsFolder&)>& Visit)
{
    QList<QPair<dev_t, ino_t>> seen;
    for (const TPlace& place : places()) {
        if (place.Path.isEmpty())
            continue;
        TWalk w = walk(place.Path, levelsOf(place.Path));
        struct stat info {};
        if (!w.Folder || ::fstat(w.Folder.Get(), &info) != 0 || seen.contains({info.st_dev, info.st_ino}))
            continue;
        seen.append({info.st_dev, info.st_ino});
        TRecordsFolder folder{std::move(w.Folder), place.Path};
        Visit(folder);
    }
}

QString RecordsFolderRefusal(const TRecordsRefusal& Refusal)
{
    // Out of descriptors, every place fails alike: no folder is at fault.
    if (Refusal.Error == EMFILE || Refusal.Error == ENFILE) {
        struct rlimit limit {};
        const QString most = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                                 ? QStringLiteral(" (at most %1, as ulimit -n sets)").arg(quint64(limit.rlim_cur))
                                 : QString();
        return FileErrorReason(Refusal.Error) + QStringLiteral(": the process has as many open files as it may") + most +
               QLatin1Char('.');
    }
    QString level;
    if (!Refusal.Level.isEmpty()) {
        level = QLatin1Char('"') + ShownFileName(DecodeFileName(Refusal.Level)) + QLatin1Char('"');
        if (Refusal.LevelSeen)
            level += QStringLiteral(" (owner %1, mode %2)")
                         .arg(OwnerName(Refusal.LevelOwner))
                         .arg(uint(Refusal.LevelMode & 07777), 4, 8, QLatin1Char('0'));
        level += QStringLiteral(": ");
    }
    return level + FileErrorReason(Refusal.Error) +
           QStringLiteral(". Nor could a private folder be made in $XDG_RUNTIME_DIR or the temporary folder. "
                          "Set XDG_STATE_HOME to a folder of this user's alone.");
}

} // namespace rtl
