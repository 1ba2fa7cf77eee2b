#pragma once
// What killed runs left beside a target, put right before an output is made in that
// folder: first the commits of a document and its pictures folder that were killed
// between their renames, as their journals say (OutputFolder), then the working nodes
// killed runs left under hidden names (Leftovers), then a lock file a killed run left.

#include "platform/output/Journals.h"
#include "platform/output/NodeIdentity.h"

#include <QByteArray>
#include <optional>

namespace rtl {

// What the journal of a commit names: the pictures folder's name, the new folder's
// working name, the name the old one steps aside to, the identities of both, and with a
// document, its name, its new file's working name and identity. Where the file system
// cannot move the old folder (OutputFolder), also the folder made under the aside name
// that its pictures move into, one by one, before it is removed.
struct TCommitJournal {
    QByteArray FolderName;
    QByteArray FolderTemporary;
    QByteArray FolderAside;
    std::optional<TNodeId> FolderNew;
    std::optional<TNodeId> FolderOld;
    std::optional<TNodeId> FolderGathered;
    QByteArray DocumentName;
    QByteArray DocumentTemporary;
    std::optional<TNodeId> DocumentNew;

    // The journal's lines, of a commit in the open Folder.
    TJournal::TLines Lines(int Folder) const;
    static TCommitJournal FromLines(const TJournal::TLeft& Journal);
};

// Puts right what killed runs left in the open Folder at FolderPath.
void PutRightKilledOutputsIn(int Folder, const QByteArray& FolderPath);

} // namespace rtl
