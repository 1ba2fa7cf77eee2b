/*
 * Stores a change's journal as one locked record file and finds those whose makers are gone. Write
 * and TryWrite both go through write, which rewrites the record already held or makes a new one in
 * a records folder; they differ in whether a failure throws or returns false. The file's name
 * carries the kind, so Abandoned can pass over other files by name alone, then locks, reads and
 * checks each candidate before handing it out.
 */
#include "platform/output/Journals.h"

#include "platform/output/PathWalk.h"
#include "platform/output/RecordsPlaces.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFileNames.h"
#include "platform/rtl/rtlFolderListing.h"
#include "platform/rtl/rtlRegularFile.h"
#include "platform/rtl/rtlStrUtils.h"

#include <QRandomGenerator>
#include <cerrno>
#include <unistd.h>

namespace rtl {

namespace {

constexpr char JournalKind[] = "tallyra-journal";

[[noreturn]] void raiseNoJournal(const QString& folder, const TRecordsRefusal& refusal)
{
    // No path at all when neither the state home nor the home folder is set.
    const QString state = refusal.StatePath.isEmpty() ? QStringLiteral("$XDG_STATE_HOME")
                                                      : ShownFileName(DecodeFileName(refusal.StatePath));
    throw EFCreateError(Format(QStringLiteral("Cannot replace files in the folder \"%s\": the journal of the change "
                                              "cannot be kept in the state folder \"%s\". %s"),
                               {ShownFileName(folder), state, RecordsFolderRefusal(refusal)}));
}

} // namespace

int TJournal::write(const QByteArray& Kind, const TLines& Lines, bool Durable, TRecordsRefusal* Refusal)
{
    int error = 0;
    if (held_) {
        // Written anew in place: the journal has its name at every moment.
        TDescriptor lock = WriteLockedRecord(held_.Records(), held_.Name(), JournalKind, Kind, Lines, Durable, error);
        if (lock) {
            held_.Replace(std::move(lock));
            return 0;
        }
        // Where its disk has no room left now, another place of this user's takes it.
        if (error != ENOSPC && error != EDQUOT && error != EROFS)
            return error;
    }
    THeldRecord written;
    error = UseRecordsFolder(
        [&](TRecordsFolder& records) {
            // The random part keeps the names of runs sharing the folder apart. The kind comes
            // last because Abandoned matches it as a suffix: kind "making" with the number 0x1f
            // gives "journal-1f-making".
            const QByteArray name = "journal-" + QByteArray::number(QRandomGenerator::system()->generate64(), 16) + '-' + Kind;
            int reason = 0;
            TDescriptor lock = WriteLockedRecord(records.Fd.Get(), name, JournalKind, Kind, Lines, Durable, reason);
            // The folder's descriptor is moved out only on success; after a failure records stays
            // whole and the reason goes back to UseRecordsFolder.
            if (lock)
                written = THeldRecord(std::move(records.Fd), std::move(lock), name);
            return reason;
        },
        Refusal);
    // The old journal goes only once the new one is written and locked, so a failure leaves held_
    // as it was.
    if (error == 0) {
        held_.Drop();
        held_ = std::move(written);
    }
    return error;
}

void TJournal::Write(const QByteArray& Kind, const TLines& Lines, const QString& Folder, bool Durable)
{
    TRecordsRefusal refusal;
    if (write(Kind, Lines, Durable, &refusal) != 0)
        raiseNoJournal(Folder, refusal);
}

bool TJournal::TryWrite(const QByteArray& Kind, const TLines& Lines, bool Durable)
{
    return write(Kind, Lines, Durable, nullptr) == 0;
}

QByteArray TJournal::TLeft::Value(const char* Key) const
{
    return RecordValue(Lines, Key);
}

std::vector<TJournal::TLeft> TJournal::Abandoned(const QByteArray& Kind, int Folder)
{
    std::vector<TLeft> left;
    const QByteArray here = FolderKey(Folder);
    // Without a key for the folder no journal can be matched to it.
    if (here.isEmpty())
        return left;
    const QByteArray suffix = '-' + Kind;
    ForEachRecordsFolder([&](TRecordsFolder& records) {
        ForEachFolderEntry(records.Fd.Get(), [&](const QByteArray& name) {
            if (name.startsWith(NewRecordPrefix)) {
                // A file whose maker was killed before it had its name.
                if (const TDescriptor stray = LockLeftRecord(records.Fd.Get(), name))
                    ::unlinkat(records.Fd.Get(), name.constData(), 0);
                return;
            }
            if (!name.startsWith("journal-") || !name.endsWith(suffix))
                return;
            TDescriptor lock = LockLeftRecord(records.Fd.Get(), name);
            if (!lock)
                return;
            // Read only once locked. The suffix alone does not settle the kind, since a name
            // ending in "-x-making" also ends in "-making", so the kind stored inside decides,
            // along with host and folder. A mismatch leaves the file in place.
            TLeft journal{{}, ReadRecord(lock.Get()), PathIn(records.Path, name)};
            if (journal.Value(JournalKind) != Kind || journal.Value("host") != HostName() ||
                journal.Value("folder") != here)
                return;
            // Duplicated because the listing still uses this descriptor and one folder may yield
            // several journals.
            journal.Record = THeldRecord(records.Fd.Duplicate(), std::move(lock), name);
            left.push_back(std::move(journal));
        });
    });
    return left;
}

} // namespace rtl
