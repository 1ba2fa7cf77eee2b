#pragma once
// What killed runs left in a folder: working nodes under hidden names, judged by their
// records (WorkingRecords) and removed where those prove that this program made them in
// a run that is gone; named on standard error where nothing does.

#include "platform/output/NodeIdentity.h"
#include "platform/output/RecordFiles.h"

#include <QByteArray>
#include <functional>

namespace rtl {

// What a name in the pattern of a leftover, in the open Folder, is.
enum class TLeftover {
    // Not ours to judge: another user's, a link or another kind of node, or one whose
    // record a run of another machine made.
    NotOurs,
    // Its record is held: the run that made it works on it still.
    Working,
    // Recorded, and its maker gone: this program made it.
    Abandoned,
    // This user's and no maker holds it, but nothing shows this program made it.
    Unproven,
};

// A leftover judged abandoned: its record, locked, until the node is gone.
struct TLeftoverClaim {
    // Dropped once the node is gone.
    THeldRecord Record;
    TNodeId Node;
};
// Process is the number the name carries: 0 when it carries none (then NotOurs). A
// process number decides nothing; that one is gone only spares a live run's node the
// message. With Claim, an abandoned one's record is kept locked there.
TLeftover JudgeLeftover(int Folder, const QByteArray& Name, qint64 Process, TLeftoverClaim* Claim = nullptr);

// What the working folders of a folder are: the new and old output folders beside a
// target, which hold the files an output folder holds and whatever others who may
// write them put there; private folders (mode 0700) of a run's own, which nobody else
// can write into, in the run's temporary folder; or such folders that their run holds
// locked (flock) for its life, made where no record of them may be kept (a runtime
// folder of a run's own). One of these needs no record: where its lock can be taken,
// a folder of the user's own of mode 0700 (which it takes only once locked), on a file
// system that keeps its owners, was left by a run that is gone.
enum class TWorkingFolders { Outputs, Private, Locked };

// Removes Name of the open Folder, at FolderPath, while it is the node Expected (which
// the records prove this program made): a file, or a folder as Kind says (an output
// folder by the files it holds, a private one whole). Whether it is gone; an output
// folder that holds anything else stays, and is named (errno ENOTEMPTY).
bool RemoveProvenNode(int Folder, const QByteArray& FolderPath, const QByteArray& Name, const TNodeId& Expected,
                      TWorkingFolders Kind);

// Removes what runs that were killed left in the open Folder at FolderPath: the nodes
// they made and could not record yet are finished by their "making" journals (each
// only under a name of the forms it makes, MadeUnderMakingJournal, or the folder's
// lock file; anything else it names is left and named on standard error once, and so
// is a journal that names no node of a folder), then each name Process gives a number
// for is judged and removed as JudgeLeftover decides (or, of Locked folders, as their
// lock proves), or named on standard error where it only looks like a leftover. In
// the temporary folder (Private), a file of those forms that no journal removed (none
// could be kept: no records place served) is named too. Returns how many it removed.
int RemoveAbandonedIn(int Folder, const QByteArray& FolderPath, const std::function<qint64(const QByteArray&)>& Process,
                      TWorkingFolders Kind);

} // namespace rtl
