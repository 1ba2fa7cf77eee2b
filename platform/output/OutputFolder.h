#pragma once
// A folder built under a new name beside its target and moved into place when whole,
// with the document that refers to it (HTML's pictures): an existing folder there is
// replaced, at once where the file system can swap two names, else by stepping aside;
// where it cannot move the old folder at all (overlayfs, for a folder of a lower layer),
// the old pictures move one by one into a folder made under the aside name, and the
// emptied old folder is removed. Every name is taken in the target's folder, open from
// when the output was made; the new folder's files are written through its own
// descriptor; and the old folder is removed by the files an output folder holds
// (OutputFolderFiles), and only while it is still the folder that was in the target's
// place. Anything else someone put in it stays, and the folder with it, named by every
// later export in that folder until it is moved.

#include "platform/output/CommitRecovery.h"
#include "platform/output/Journals.h"
#include "platform/output/OutputFile.h"
#include "platform/output/WorkingRecords.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace rtl {

// Whether the folder FolderName (its last part, in Document's own folder; the whole
// name for messages) may be
// replaced by an output folder made with Document: a plain folder whose owner is the
// user, or the one the document's new file shows (on a share that shows every node as
// one user's), or nothing yet. A symbolic link is refused, whatever it leads to, as is
// any other node. EFCreateError naming FolderName when refused.
void CheckOutputFolder(const TOutputFile& Document, const QString& FolderName);

class TOutputFolder {
public:
    // A folder on its own, the target resolved as a folder (never a link). EFCreateError
    // when refused or when the new folder cannot be made.
    explicit TOutputFolder(const QString& FolderName);
    // The folder named as FolderName's last part in Document's own folder, to be
    // committed with it (CommitTogether); checked as CheckOutputFolder does. Where there
    // is an old pair to replace, its journal is written now, before anything is written
    // into the folder: where none can be kept, EFCreateError as CommitTogether's.
    TOutputFolder(const TOutputFile& Document, const QString& FolderName);
    // Removes the new folder and what it holds unless Commit moved it into place.
    ~TOutputFolder();
    TOutputFolder(const TOutputFolder&) = delete;
    TOutputFolder& operator=(const TOutputFolder&) = delete;

    const QString& FolderName() const { return folderName_; }
    // The new folder, open: its files are made through it until Commit
    // (SameBytesFiles).
    int Fd() const { return fd_.Get(); }
    // Where the new folder is, for messages.
    QString Path() const;
    // Forces the new folder's files to the disk and moves it into place, as
    // CommitTogether does without a document.
    void Commit();

private:
    friend void CommitTogether(TOutputFile& Document, TOutputFolder& Folder);
    // Checks the target in the open parent and makes the new folder beside it.
    void make();
    // The commit, of the folder alone or with its Document.
    static void commit(TOutputFile* Document, TOutputFolder& Folder);
    enum class TSwap { None, Moved, Exchanged, SteppedAside };
    // The steps of a commit: the files on the disk; the new folder in the target's
    // place, the old one kept aside; the old one back (after a failure of what was to
    // follow); the end, the old one removed.
    void prepare();
    void swapIn();
    // Where the old folder cannot be moved (Reason): its pictures move into a folder
    // made under the aside name, which stands aside for it once the emptied old folder
    // is removed, and the new one takes its place. The journal names both folders before
    // a picture moves. EFCreateError, the old folder as it was, where that cannot be
    // done (the old folder holds what this program does not write there, say).
    void gatherAside(int Reason);
    void swapBack() noexcept;
    // Whether the old folder is gone, or there was none, or it stays for what it holds;
    // false where it could not be removed now and the journal must stay. Unsynced: why
    // the renames could not be put on the disk, 0 when they were.
    bool finish(int& Unsynced) noexcept;
    void discard() noexcept;
    QByteArray pathOf(const QByteArray& Name) const;

    QString folderName_;
    // The folder the target lies in, open for the life of the output.
    TDescriptor parent_;
    QByteArray parentPath_;
    QByteArray name_;
    // The document this folder goes beside, when made for one, and the owner its new
    // file shows.
    const TOutputFile* document_ = nullptr;
    std::optional<uid_t> shown_;
    // The new folder's working name, and the folder itself, open.
    QByteArray tempName_;
    TDescriptor fd_;
    TWorkingRecord record_;
    // The folder it replaces, open while the commit goes on, and its name aside.
    TDescriptor old_;
    QByteArray asideName_;
    TSwap swap_ = TSwap::None;
    // What the journal of the commit says, and the journal.
    TCommitJournal steps_;
    TJournal journal_;
    bool committed_ = false;
};

// Puts Document and the Folder made beside it that it refers to in place as one: both
// are forced to the disk under names of their own first; then the folder takes its
// place and the document its own, the old folder put back when the document cannot;
// the old folder goes only afterwards. So a failure leaves the old pair whole, and a
// run killed at any step leaves a journal in the user's records folder from which the
// next output made in that folder puts back the old pair, or completes the new one once
// the document has its place (CommitRecovery). Where there is no old pair, a killed run
// leaves nothing of the user's to put right and no journal is kept. Commits in one
// folder, of every user who may write it, hold its lock while they replace (FolderLock),
// so runs that export to one target at once end with one run's document beside its own
// folder. EInterrupted only before anything is replaced (the lock's wait included):
// once it is, the pair is the output.
void CommitTogether(TOutputFile& Document, TOutputFolder& Folder);

} // namespace rtl
