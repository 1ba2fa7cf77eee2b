#include "platform/output/RecordsPlaces.h"

#include "platform/output/FolderTrust.h"
#include "platform/output/PathWalk.h"
#include "platform/rtl/rtlFileNames.h"
#include "platform/rtl/rtlFolderListing.h"
#include "platform/rtl/rtlRegularFile.h"
#include "platform/rtl/rtlStrUtils.h"
#include "platform/rtl/rtlSystem.h"

#include <QList>
#include <QMutex>
#include <QStringList>
#include <QtGlobal>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <map>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl {

namespace {

// The levels of each place that are its own, the user's alone.
constexpr int OwnLevels = 2;

// The absolute path a variable names, as the program's start kept it; empty when unset
// or relative (the XDG rule: a relative path is invalid and ignored).
QByteArray placeVariable(const char* name)
{
    const QByteArray value = FolderVariable(name);
    return value.startsWith('/') ? value : QByteArray();
}

QByteArray homeFolder()
{
    const QByteArray home = placeVariable("HOME");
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
// the place's own levels, which must be the user's alone. Kept: the level's file system
// must keep its owners, as the system does: what a share shows is its mount's word,
// while others may write it from elsewhere; without Kept (a place only looked into for
// journals to name) a share's level is not judged by what it shows. Folder: the level,
// held; Level: its path.
int levelRefusal(const struct stat& info, bool own, bool kept, int folder, const QByteArray& level)
{
    if (!S_ISDIR(info.st_mode))
        return ENOTDIR;
    const TFolderWriters writers = FolderWriters(info, folder, level, TUnmappedOwner::Root);
    if (writers == TFolderWriters::Anyone)
        return kept ? OwnersUnkeptError : 0;
    if (own && info.st_uid != ::geteuid())
        return NotOwnFolderError;
    switch (writers) {
    case TFolderWriters::UserOrRoot:
        return 0;
    case TFolderWriters::Sticky:
        return own ? OthersMayWriteError : 0;
    case TFolderWriters::Others:
        return OthersMayWriteError;
    case TFolderWriters::OtherOwner:
    case TFolderWriters::Anyone:
        return NotOwnFolderError;
    }
    return NotOwnFolderError;
}

// Opens Path a level at a time from the root, with search permission only, trusting
// each as levelRefusal says (with Kept, the file system of every level must keep its
// owners); a link is followed only where root or the user made it
// in a level so trusted, never as one of the place's own levels (its last OwnLevels).
// The levels after the first Existing are made (mode 0700) when missing. The folder is
// opened for reading at the end.
TWalk walk(const QByteArray& path, int existing, bool kept = true)
{
    const int levels = levelsOf(path);
    const auto own = [&](const TWalkStep& step) { return step.Index >= 0 && step.Index >= levels - OwnLevels; };
    const TWalkRule rule{
        [&](const TWalkStep& step) { return levelRefusal(step.Info, own(step), kept, step.Opened, step.Path); },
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
// made when missing). A place of the temporary folder's sequence names the temporary
// folder it is in (Sequence), and its own name there (Name).
struct TPlace {
    QByteArray Path;
    int Existing = 0;
    QByteArray Sequence;
    QByteArray Name;
};

// The names of the user's own place in the temporary folder, in the order they are
// taken: a name someone else took first (a co-user's folder, a link, a file) gives way
// to the next, a few at most, so that nobody can refuse the user a place by taking one
// name before the user's first run.
constexpr int TemporaryPlaceNames = 4;

// The state folder, or an empty path where neither its variable nor a home is set.
TPlace statePlace()
{
    const QByteArray stateHome = placeVariable("XDG_STATE_HOME");
    if (!stateHome.isEmpty())
        // The state home and its missing levels are made, as the XDG rule asks.
        return {stateHome + "/tallyra-viewer/working", 0, {}, {}};
    const QByteArray home = homeFolder();
    // A home never is.
    return home.isEmpty() ? TPlace{} : TPlace{home + "/.local/state/tallyra-viewer/working", levelsOf(home), {}, {}};
}

// The folder Sub of each name of the user's own place in the temporary folder Temp,
// named by the id User.
QList<TPlace> temporaryPlaces(const QByteArray& temp, const QByteArray& sub, uid_t user)
{
    const QByteArray first = "tallyra-viewer-" + QByteArray::number(qint64(user));
    QList<TPlace> sequence;
    for (int i = 0; i < TemporaryPlaceNames; ++i) {
        const QByteArray name = i == 0 ? first : first + '.' + QByteArray::number(i);
        sequence.append({PathIn(temp, name) + '/' + sub, levelsOf(temp), temp, name});
    }
    return sequence;
}

// The temporary folders the user's own places are in: the run's one (TempFolder), as
// places name it, then /tmp where that is elsewhere. A temporary folder on a share or
// one others may write holds no place that can be trusted; /tmp, sticky, does.
QList<QByteArray> temporaryFolders()
{
    QByteArray temp = EncodeFileName(TempFolder());
    while (temp.size() > 1 && temp.endsWith('/'))
        temp.chop(1);
    if (!temp.startsWith('/') || temp == "/tmp")
        return {QByteArray("/tmp")};
    return {temp, QByteArray("/tmp")};
}

// The places of this user's records, in order: where a record is written, and where
// what killed runs left is looked for. Places named by an older rule (the temporary
// folder of $TMPDIR alone, the place named by the id inside a user namespace) are looked
// in too for what killed runs left (Recovery), never written.
QList<TPlace> places(bool recovery = false)
{
    QList<TPlace> all{statePlace()};
    const QByteArray runtime = placeVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        all.append({runtime + "/tallyra-viewer/working", levelsOf(runtime), {}, {}});
    const QList<QByteArray> temps = temporaryFolders();
    for (const QByteArray& temp : temps)
        all += temporaryPlaces(temp, "working", OutsideUserId());
    if (recovery) {
        const QByteArray givenTemp = placeVariable("TMPDIR");
        for (const QByteArray& older : {givenTemp.isEmpty() ? QByteArray("/tmp") : givenTemp, temps.first()})
            for (const uid_t user : {OutsideUserId(), ::geteuid()})
                for (const TPlace& place : temporaryPlaces(older, "working", user))
                    if (std::none_of(all.begin(), all.end(), [&](const TPlace& p) { return p.Path == place.Path; }))
                        all.append(place);
    }
    return all;
}

// Whether a walk that stopped at Level stopped at the place's own name in the temporary
// folder or below it, where another name of the sequence may serve; a level above it
// fails every name alike.
bool takenName(const TPlace& place, const QByteArray& level)
{
    const QByteArray own = '/' + place.Name;
    return !place.Name.isEmpty() && (level.endsWith(own) || level.contains(own + '/'));
}

TPlaceRefusal placeRefusal(const TPlace& place, const TWalk& w)
{
    return {place.Path, w.Error, w.Level, w.LevelInfo.has_value(), w.LevelInfo ? w.LevelInfo->st_uid : 0,
            w.LevelInfo ? w.LevelInfo->st_mode : 0};
}

bool wantsRoom(int error)
{
    return error == ENOSPC || error == EDQUOT || error == EROFS;
}

// Names on standard error the journals a place passed over for its file system holds:
// whoever may write that share may have written them, so they are not acted on.
void nameUnkeptJournals(const TPlace& place)
{
    const TWalk w = walk(place.Path, levelsOf(place.Path), false);
    if (!w.Folder)
        return;
    QByteArray type;
    ShownOwnersOf(w.Folder.Get(), &type);
    ForEachFolderEntry(w.Folder.Get(), [&](const QByteArray& name) {
        if (name.startsWith("journal-"))
            qWarning().noquote() << Format(QStringLiteral("Not acted on: \"%s\" is a journal on a file system (%s) whose "
                                                          "owners prove nothing of who wrote it."),
                                           {ShownFileName(DecodeFileName(PathIn(place.Path, name))),
                                            EscapeControlCharacters(QString::fromLatin1(type), false)});
    });
}

// Why each place a run looked at could not serve, looked for once: a place that is not
// there, or cannot be trusted, is not walked to again (only made, where a record is to
// be written and it was missing). A place that serves is walked to at each use, its
// descriptor not held between uses, so that a run holds no more descriptors than it
// needs. A run out of descriptors looks again.
struct TLooks {
    QMutex Lock;
    struct TRefused {
        TWalk Walk;
        bool Made = false;
    };
    std::map<QByteArray, TRefused> Refused;
};
TLooks& looks()
{
    static TLooks Looks;
    return Looks;
}

// The place held (a descriptor of its own), or none with Refusal saying why; missing
// levels made with Make.
TDescriptor lookAt(const TPlace& place, bool make, TWalk* refusal = nullptr)
{
    TLooks& all = looks();
    const QMutexLocker locker(&all.Lock);
    const auto found = all.Refused.find(place.Path);
    const bool first = found == all.Refused.end();
    TWalk w;
    if (!first && (!make || found->second.Made)) {
        w.Error = found->second.Walk.Error;
        w.Level = found->second.Walk.Level;
        w.LevelInfo = found->second.Walk.LevelInfo;
    } else {
        w = walk(place.Path, make ? place.Existing : levelsOf(place.Path));
        if (first && w.Error == OwnersUnkeptError)
            nameUnkeptJournals(place);
        if (w.Folder) {
            if (!first)
                all.Refused.erase(found);
        } else if (w.Error != EMFILE && w.Error != ENFILE) {
            TLooks::TRefused& refused = all.Refused[place.Path];
            refused.Walk.Error = w.Error;
            refused.Walk.Level = w.Level;
            refused.Walk.LevelInfo = w.LevelInfo;
            refused.Made = make;
        }
    }
    if (refusal) {
        refusal->Error = w.Error;
        refusal->Level = w.Level;
        refusal->LevelInfo = w.LevelInfo;
    }
    return std::move(w.Folder);
}

} // namespace

int UseRecordsFolder(const std::function<int(TRecordsFolder&)>& Use, TRecordsRefusal* Refusal)
{
    TRecordsRefusal refusal;
    const QList<TPlace> all = places();
    refusal.StatePath = all.first().Path;
    refusal.Error = ENOENT;
    if (refusal.StatePath.isEmpty())
        refusal.Places.append({{}, ENOENT, {}, false, 0, 0});
    int error = ENOENT;
    QByteArray failedSequence;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const TPlace& place = all[i];
        if (place.Path.isEmpty() || (!failedSequence.isEmpty() && place.Sequence == failedSequence))
            continue;
        TWalk w;
        TDescriptor fd = lookAt(place, true, &w);
        if (fd) {
            TRecordsFolder folder{std::move(fd), place.Path};
            error = Use(folder);
            if (i == 0)
                refusal.Error = error;
            if (error == 0)
                break;
            refusal.Places.append({place.Path, error, place.Path, false, 0, 0});
            if (!wantsRoom(error))
                break;
        } else {
            error = w.Error;
            if (i == 0)
                refusal.Error = error;
            refusal.Places.append(placeRefusal(place, w));
            // Without a descriptor no other place opens either.
            if (error == EMFILE || error == ENFILE)
                break;
            if (!takenName(place, w.Level))
                failedSequence = place.Sequence;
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
    for (const TPlace& place : places(true)) {
        if (place.Path.isEmpty())
            continue;
        TDescriptor fd = lookAt(place, false);
        struct stat info {};
        if (!fd || ::fstat(fd.Get(), &info) != 0 || seen.contains({info.st_dev, info.st_ino}))
            continue;
        seen.append({info.st_dev, info.st_ino});
        TRecordsFolder folder{std::move(fd), place.Path};
        Visit(folder);
    }
}

QString RecordsFolderRefusal(const TRecordsRefusal& Refusal)
{
    // Out of descriptors, every place fails alike: no folder is at fault.
    if (!Refusal.Places.isEmpty() && (Refusal.Places.last().Error == EMFILE || Refusal.Places.last().Error == ENFILE)) {
        struct rlimit limit {};
        const QString most = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                                 ? QStringLiteral(" (at most %1, as ulimit -n sets)").arg(quint64(limit.rlim_cur))
                                 : QString();
        return FileErrorReason(Refusal.Places.last().Error) +
               QStringLiteral(": the process has as many open files as it may") + most + QLatin1Char('.');
    }
    QStringList said;
    for (const TPlaceRefusal& place : Refusal.Places) {
        QString text;
        // The state folder is named before: each other place is named here.
        if (!said.isEmpty() || place.Path != Refusal.StatePath)
            text = QStringLiteral("Nor in \"%1\": ").arg(ShownFileName(DecodeFileName(place.Path)));
        if (!place.Level.isEmpty()) {
            text += QLatin1Char('"') + ShownFileName(DecodeFileName(place.Level)) + QLatin1Char('"');
            if (place.LevelSeen)
                text += QStringLiteral(" (owner %1, mode %2)")
                            .arg(OwnerName(place.LevelOwner))
                            .arg(uint(place.LevelMode & 07777), 4, 8, QLatin1Char('0'));
            text += QStringLiteral(": ");
        }
        said << text + FileErrorReason(place.Error) + QLatin1Char('.');
    }
    said << QStringLiteral("Set XDG_STATE_HOME to a folder of this user's alone.");
    return said.join(QLatin1Char(' '));
}

TRecordsFolder OpenOwnTemporaryFolder(const QByteArray& Sub)
{
    for (const QByteArray& temp : temporaryFolders()) {
        for (const TPlace& place : temporaryPlaces(temp, Sub, OutsideUserId())) {
            TWalk w = walk(place.Path, place.Existing);
            if (w.Folder)
                return {std::move(w.Folder), place.Path};
            if (w.Error == EMFILE || w.Error == ENFILE)
                return {};
            if (!takenName(place, w.Level))
                break;
        }
    }
    return {};
}

} // namespace rtl
