#pragma once
// The journal of a change in several steps: named values kept in a records folder
// (RecordsPlaces), written before the first step, locked while the run that makes the
// change lives, until the change is complete. A run killed midway leaves it for the next
// one to finish or undo the change, in whichever place of this user's it was written.

#include "platform/output/RecordFiles.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace rtl {

struct TRecordsRefusal;

class TJournal {
public:
    using TLines = TRecordLines;
    TJournal() = default;
    ~TJournal() { Drop(); }
    TJournal(const TJournal&) = delete;
    TJournal& operator=(const TJournal&) = delete;

    // Writes the journal of Kind with Lines (and this process and machine), in place of
    // what it held before, and with Durable forces it to the disk. When it cannot, a
    // change that could not be put right must not start: EFCreateError saying that
    // files in the folder Folder cannot be replaced, naming the records folder and why
    // none could be had.
    void Write(const QByteArray& Kind, const TLines& Lines, const QString& Folder, bool Durable = true);
    // The same where the change can go on without one: whether it was written.
    bool TryWrite(const QByteArray& Kind, const TLines& Lines, bool Durable = false);
    void Drop() noexcept { held_.Drop(); }
    // Leaves the journal for a later run to finish the change (this run could not),
    // once this one is gone.
    void Keep() noexcept { held_.Keep(); }

    // A journal whose maker is gone, locked while the object lives; dropped once its
    // change is put right.
    struct TLeft {
        THeldRecord Record;
        TLines Lines;
        // Where it is, for messages.
        QByteArray Path;
        QByteArray Value(const char* Key) const;
    };
    // The journals of Kind that runs of this machine left when they were killed, of
    // changes in the open Folder, from every records folder of this user's.
    static std::vector<TLeft> Abandoned(const QByteArray& Kind, int Folder);

private:
    // 0, or why none was written (an errno code), with Refusal saying why the state
    // folder could not serve.
    int write(const QByteArray& Kind, const TLines& Lines, bool Durable, TRecordsRefusal* Refusal);
    THeldRecord held_;
};

} // namespace rtl
