#include "platform/output/OutputFolder.h"

#include "platform/output/CommitRecovery.h"
#include "platform/output/FolderLock.h"
#include "platform/output/NodeRemoval.h"
#include "platform/output/OutputFolderFiles.h"
#include "platform/output/OutputTarget.h"
#include "platform/output/PathWalk.h"
#include "platform/output/WorkingNames.h"
#include "platform/rtl/rtlFileNames.h"
#include "platform/rtl/rtlFolderListing.h"
#include "platform/rtl/rtlInterrupt.h"
#include "platform/rtl/rtlRegularFile.h"
#include "platform/rtl/rtlScopeGuard.h"
#include "platform/rtl/rtlStrUtils.h"

#include <cerrno>
#include <fcntl.h>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl {

namespace {

bool named(int folder, const QByteArray& name)
{
    struct stat info {};
    return ::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

[[noreturn]] void raiseFolder(const QString& folderName, int reason)
{
    RaiseCreateError(folderName, FileErrorReason(reason));
}

// Why a folder renamed in the open Folder would not keep what it holds, 0 where it
// does: a FUSE server that takes no rename flags may make the folder anew under the
// new name and lose what the old one held (fusefat), the new pictures and the old ones
// that step aside alike. Asked of a folder of its own beside Base, holding an empty
// picture, which is all that such a rename loses; it goes with what it holds.
int folderRenameRefusal(int folder, const QByteArray& base, std::optional<uid_t> shown)
{
    TWorkingRecord record;
    const TFreshNode probe =
        MakeRecordedNode(folder, TNodeKind::Folder, 0700, [&] { return WorkingName(base); }, record, shown);
    if (!probe)
        return probe.Error;
    const QByteArray picture = EncodeFileName(OutputFolderFileName(0, true));
    int error = 0;
    if (const TDescriptor made(::openat(probe.Fd.Get(), picture.constData(),
                                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        !made)
        error = errno;
    QByteArray name = probe.Name;
    const QByteArray moved = WorkingName(base);
    if (error == 0) {
        record.Record(folder, name, NodeIdentity(probe.Fd.Get()), moved);
        error = MoveToFreeName(folder, name, folder, moved) ? 0 : errno;
    }
    if (error == 0) {
        name = moved;
        // Listed by the file system: a look at the name is answered from the kernel's
        // cache of names on a FUSE mount.
        bool kept = false;
        ForEachFolderEntry(probe.Fd.Get(), [&](const QByteArray& entry) { kept = kept || entry == picture; });
        error = kept ? 0 : RenameLosesContentError;
    }
    RemoveOutputFolder(folder, name, probe.Fd.Get());
    return error;
}

} // namespace

void CheckOutputFolder(const TOutputFile& Document, const QString& FolderName)
{
    const QByteArray name = EncodeFileName(FolderName).split('/').last();
    if (!IsPlainName(name))
        raiseFolder(FolderName, EINVAL);
    // Another user's link is named with its owner: someone else put it there.
    struct stat info {};
    if (::fstatat(Document.folder_.Get(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode) &&
        info.st_uid != ::geteuid() && info.st_uid != 0)
        RaiseCreateError(FolderName, QStringLiteral("The symbolic link \"%1\" belongs to another user (%2)")
                                         .arg(ShownFileName(FolderName), OwnerName(info.st_uid)));
    if (const int refusal = TargetRefusal(Document.folder_.Get(), name, TTargetKind::Folder, Document.shownOwner()))
        raiseFolder(FolderName, refusal);
}

TOutputFolder::TOutputFolder(const QString& FolderName) : folderName_(FolderName)
{
    TOutputTarget target = ResolveOutputTarget(FolderName, TTargetKind::Folder);
    parent_ = std::move(target.Folder);
    parentPath_ = target.FolderPath;
    name_ = target.Name;
    PutRightKilledOutputsIn(parent_.Get(), parentPath_);
    make();
}

TOutputFolder::TOutputFolder(const TOutputFile& Document, const QString& FolderName)
    : folderName_(FolderName), parentPath_(Document.folderPath_), document_(&Document), shown_(Document.shownOwner())
{
    // In the folder the document was found in, which its making put right.
    name_ = EncodeFileName(FolderName).split('/').last();
    parent_ = Document.folder_.Duplicate();
    if (!parent_ || !IsPlainName(name_))
        raiseFolder(FolderName, parent_ ? EINVAL : errno);
    // An old pair the commit replaces needs its journal: where none can be kept, the
    // export ends now, before a picture is written, rather than at its commit. Written
    // now, it holds its place in a records folder with room for it; the commit writes it
    // whole, and to the disk, before the first rename.
    if (named(parent_.Get(), name_) || named(parent_.Get(), Document.name_)) {
        TCommitJournal early;
        early.FolderName = name_;
        early.DocumentName = Document.name_;
        journal_.Write("commit", early.Lines(parent_.Get()), DecodeFileName(parentPath_), false);
    }
    make();
}

void TOutputFolder::make()
{
    if (const int refusal = TargetRefusal(parent_.Get(), name_, TTargetKind::Folder, shown_))
        raiseFolder(folderName_, refusal);
    TFreshNode made = MakeRecordedNode(parent_.Get(), TNodeKind::Folder, 0777, [&] { return WorkingName(name_); },
                                       record_, shown_);
    if (!made)
        raiseFolder(folderName_, made.Error);
    fd_ = std::move(made.Fd);
    tempName_ = made.Name;
}

TOutputFolder::~TOutputFolder()
{
    if (!committed_)
        discard();
}

QByteArray TOutputFolder::pathOf(const QByteArray& Name) const
{
    return PathIn(parentPath_, Name);
}

QString TOutputFolder::Path() const
{
    return DecodeFileName(pathOf(tempName_));
}

void TOutputFolder::discard() noexcept
{
    // Only the new folder this output made, by the files it wrote there, wherever a
    // failed swap left its name while it is still that folder. What anyone else put in
    // it keeps it, recorded for later runs to name.
    if (fd_ && !tempName_.isEmpty()) {
        const TFolderRemoval removal = RemoveOutputFolder(parent_.Get(), tempName_, fd_.Get());
        if (removal.Others.Count > 0) {
            NameFolderLeft(pathOf(tempName_), removal);
            record_.Keep();
        }
    }
    fd_.Reset();
    old_.Reset();
    tempName_.clear();
    record_.Forget();
    journal_.Drop();
}

void TOutputFolder::prepare()
{
    TScopeGuard discardOnFailure([this] { discard(); });
    CheckInterrupted();
    // Its files were written without syncs of their own: the file system takes them to
    // the disk at once, before the folder takes the old one's place.
    if (::syncfs(fd_.Get()) != 0)
        throw EWriteError(Format(QString::fromLatin1(msg::FWriteError), {ShownFileName(folderName_), FileErrorReason(errno)}));
    CheckInterrupted();
    discardOnFailure.Dismiss();
}

void TOutputFolder::swapIn()
{
    const int parent = parent_.Get();
    const char* temporary = tempName_.constData();
    const char* target = name_.constData();
    // A folder that is not there yet simply takes the new one's name; one that is (a
    // full one or an empty one) is swapped with it at once and kept until the end.
    if (::renameat2(parent, temporary, parent, target, RENAME_NOREPLACE) == 0) {
        swap_ = TSwap::Moved;
        asideName_.clear();
        return;
    }
    int reason = errno;
    if (reason == EEXIST && ::renameat2(parent, temporary, parent, target, RENAME_EXCHANGE) == 0) {
        asideName_ = tempName_;
        swap_ = TSwap::Exchanged;
        return;
    }
    if (reason == EEXIST)
        reason = errno;
    // A file system that takes no rename flags may lose what a folder holds as well.
    if (reason == EINVAL || reason == ENOSYS)
        reason = folderRenameRefusal(parent, name_, shown_);
    if (reason == 0) {
        // The file system cannot swap: the old folder steps aside first, to the name
        // the journal holds for it.
        const bool oldThere = ::renameat(parent, target, parent, asideName_.constData()) == 0;
        if (!oldThere && errno != ENOENT) {
            reason = errno;
        } else if (::renameat(parent, temporary, parent, target) == 0) {
            if (!oldThere)
                asideName_.clear();
            swap_ = oldThere ? TSwap::SteppedAside : TSwap::Moved;
            return;
        } else {
            reason = errno;
            if (oldThere)
                ::renameat(parent, asideName_.constData(), parent, target);
        }
    }
    // Where the old folder cannot be moved at all, its pictures can.
    if (reason == EXDEV && old_) {
        gatherAside(reason);
        return;
    }
    asideName_.clear();
    discard();
    raiseFolder(folderName_, reason);
}

void TOutputFolder::gatherAside(int Reason)
{
    const int parent = parent_.Get();
    const QString folder = DecodeFileName(parentPath_);
    TDescriptor gathered;
    // Whatever fails puts back what moved, and the old folder stays as it was; where
    // something could not go back, the journal stays for the next output here.
    const auto putBack = [&] {
        if (gathered) {
            TakeOutputFolderFiles(gathered.Get(), [&](const QByteArray& file) {
                return MoveToFreeName(gathered.Get(), file, old_.Get(), file);
            });
            if (!RemoveHeldNode(parent, asideName_, gathered.Get()))
                journal_.Keep();
        }
        asideName_.clear();
        discard();
    };
    TScopeGuard undo(putBack);
    struct stat old {};
    if (::fstat(old_.Get(), &old) != 0)
        raiseFolder(folderName_, errno);
    // A change of its own (its mode, as it is) gives it the identity it keeps from here
    // on: a folder of an overlay's lower layer is copied up to the upper one, which it is
    // known by once it changes.
    (void)::fchmod(old_.Get(), old.st_mode & 07777);
    TWorkingRecord record;
    bool tried = false;
    TFreshNode made = MakeRecordedNode(parent, TNodeKind::Folder, old.st_mode & 0777,
                                       [&] { return std::exchange(tried, true) ? QByteArray() : asideName_; }, record,
                                       shown_);
    if (!made)
        raiseFolder(folderName_, made.Error);
    gathered = std::move(made.Fd);
    (void)::fchmod(gathered.Get(), old.st_mode & 07777);
    steps_.FolderOld = NodeIdentity(old_.Get());
    steps_.FolderGathered = NodeIdentity(gathered.Get());
    journal_.Write("commit", steps_.Lines(parent), folder);
    // The journal names it now: the record would let a later run take it for a leftover
    // once the old pictures are in it.
    record.Forget();
    TOtherEntries others;
    for (int pass = 0; pass < 2; ++pass) {
        // A picture that cannot move (its copy up finds no room) ends the gathering with
        // its own reason: it is no foreign entry.
        int moveError = 0;
        others = TakeOutputFolderFiles(old_.Get(), [&](const QByteArray& file) {
            if (moveError != 0)
                return false;
            if (MoveToFreeName(old_.Get(), file, gathered.Get(), file))
                return true;
            moveError = errno;
            return false;
        });
        if (moveError != 0)
            raiseFolder(folderName_, moveError);
        if (others.Count > 0)
            RaiseCreateError(folderName_, QStringLiteral("It holds what this program does not write there (%1), and "
                                                         "the file system cannot move it aside: %2")
                                              .arg(others.Shown(), FileErrorReason(Reason)));
        if (RemoveHeldNode(parent, name_, old_.Get()))
            break;
        // Something put there after it was read is named at the next pass.
        if (errno != ENOTEMPTY || pass == 1)
            raiseFolder(folderName_, errno);
    }
    // The emptied old folder is gone: the one its pictures are in stands aside for it.
    old_ = std::move(gathered);
    if (!MoveToFreeName(parent, tempName_, parent, name_)) {
        const int reason = errno;
        if (!MoveToFreeName(parent, asideName_, parent, name_))
            journal_.Keep();
        undo.Dismiss();
        putBack();
        raiseFolder(folderName_, reason);
    }
    undo.Dismiss();
    swap_ = TSwap::SteppedAside;
}

void TOutputFolder::swapBack() noexcept
{
    const int parent = parent_.Get();
    const char* target = name_.constData();
    switch (swap_) {
    case TSwap::None:
        break;
    case TSwap::Moved:
        ::renameat(parent, target, parent, tempName_.constData());
        break;
    case TSwap::Exchanged:
        ::renameat2(parent, tempName_.constData(), parent, target, RENAME_EXCHANGE);
        break;
    case TSwap::SteppedAside:
        if (::renameat(parent, target, parent, tempName_.constData()) == 0)
            ::renameat(parent, asideName_.constData(), parent, target);
        break;
    }
    swap_ = TSwap::None;
    asideName_.clear();
    discard();
}

bool TOutputFolder::finish(int& Unsynced) noexcept
{
    committed_ = true;
    bool done = true;
    const int parent = parent_.Get();
    // The old folder goes only while it is the one that stood in the target's place:
    // someone who may write this folder could have put another in its aside name.
    if (!asideName_.isEmpty()) {
        const QByteArray aside = pathOf(asideName_);
        if (!old_ || !IsNode(parent, asideName_, old_.Get())) {
            if (named(parent, asideName_))
                NameChangedMeanwhile(aside);
        } else if (const TFolderRemoval removal = RemoveOutputFolder(parent, asideName_, old_.Get()); !removal.Gone) {
            if (removal.Others.Count > 0) {
                // It holds what someone else put there: it stays under its aside name,
                // this program's by its record, and every later export here names it.
                NameFolderLeft(aside, removal);
                TWorkingRecord kept;
                kept.Record(parent, asideName_, NodeIdentity(old_.Get()));
                kept.Keep();
            } else if (IsNode(parent, asideName_, old_.Get())) {
                // Still the old folder, which could not be removed now: the journal stays
                // for the next output here to remove it.
                done = false;
                qWarning().noquote() << Format(QStringLiteral("Left in place for now: the old folder \"%s\" could not "
                                                              "be removed. %s"),
                                               {ShownFileName(DecodeFileName(aside)), FileErrorReason(removal.Error)});
            } else {
                NameChangedMeanwhile(aside);
            }
        }
    }
    old_.Reset();
    tempName_.clear();
    asideName_.clear();
    // The renames are on the disk only once their folder is.
    Unsynced = SyncRenamesIn(parent, fd_.Get());
    fd_.Reset();
    return done;
}

void TOutputFolder::Commit()
{
    commit(nullptr, *this);
}

void TOutputFolder::commit(TOutputFile* Document, TOutputFolder& Folder)
{
    // What a failure undoes: each step's guard is dismissed once a later step undoes
    // its work itself.
    TScopeGuard discardDocument([&] {
        if (Document)
            Document->discard();
    });
    TScopeGuard discardFolder([&] { Folder.discard(); });
    // The document names its folder by a path beside it: only a folder made beside it
    // goes with it.
    if (Document && Folder.document_ != Document)
        raiseFolder(Folder.folderName_, EXDEV);
    if (Document)
        Document->prepare();
    Folder.prepare();
    {
        const int parent = Folder.parent_.Get();
        const TFolderLock lock(parent, DecodeFileName(Folder.parentPath_));
        // What stands in the target's place now is what the commit replaces: a folder
        // of this user's (or nothing), as the output's check found it, held open from
        // here on.
        if (const int refusal = TargetRefusal(parent, Folder.name_, TTargetKind::Folder, Folder.shown_))
            raiseFolder(Folder.folderName_, refusal);
        if (named(parent, Folder.name_)) {
            Folder.old_ = OpenFolderAt(parent, Folder.name_);
            if (!Folder.old_)
                raiseFolder(Folder.folderName_, errno == ELOOP ? SymbolicLinkError : errno);
        }
        // What is to take the places is still what was written.
        if (!IsNode(parent, Folder.tempName_, Folder.fd_.Get()))
            RaiseChangedMeanwhile(Folder.folderName_);
        if (Document && !Document->stillNamed())
            RaiseChangedMeanwhile(Document->fileName_);
        Folder.asideName_ = WorkingName(Folder.name_);
        // Without a journal a run killed between the renames would leave a pair that no
        // later run could tell from a whole one: where there is an old pair to keep,
        // the commit does not start. Where there is none, a killed run leaves nothing
        // of the user's to put right.
        if (Folder.old_ || (Document && named(parent, Document->name_))) {
            TCommitJournal& journal = Folder.steps_;
            journal.FolderName = Folder.name_;
            journal.FolderTemporary = Folder.tempName_;
            journal.FolderAside = Folder.asideName_;
            journal.FolderNew = NodeIdentity(Folder.fd_.Get());
            journal.FolderOld = Folder.old_ ? NodeIdentity(Folder.old_.Get()) : std::nullopt;
            if (Document) {
                journal.DocumentName = Document->name_;
                journal.DocumentTemporary = Document->tempName_;
                journal.DocumentNew = Document->identity();
            }
            Folder.journal_.Write("commit", journal.Lines(parent), DecodeFileName(Folder.parentPath_));
        }
        discardFolder.Dismiss();
        Folder.swapIn();
        if (!IsNode(parent, Folder.name_, Folder.fd_.Get())) {
            Folder.swapBack();
            RaiseChangedMeanwhile(Folder.folderName_);
        }
        if (Document) {
            discardDocument.Dismiss();
            TScopeGuard swapBack([&] { Folder.swapBack(); });
            Document->place();
            swapBack.Dismiss();
        }
    }
    int unsynced = 0;
    if (Folder.finish(unsynced))
        Folder.journal_.Drop();
    else
        Folder.journal_.Keep();
    // Until here its record backs what the journal says of it: a later run renames a
    // folder under the target's name only where the record of the journal's run does.
    // Under that name it is no working folder any more.
    Folder.record_.Forget();
    if (Document)
        if (const int reason = Document->finish())
            unsynced = reason;
    if (unsynced)
        throw EWriteError(Format(QString::fromLatin1(msg::FWriteError),
                                 {ShownFileName(Document ? Document->fileName_ : Folder.folderName_), FileErrorReason(unsynced)}));
}

void CommitTogether(TOutputFile& Document, TOutputFolder& Folder)
{
    TOutputFolder::commit(&Document, Folder);
}

} // namespace rtl
