#pragma once
// Private scratch files in the temporary folder, that nothing is left of.

#include "platform/rtl/rtlStreams.h"

#include <QFile>
#include <QString>

namespace rtl {

// A scratch file in the temporary folder for what a run writes now and reads back
// later: made through the folder held, without a name (TemporaryFiles), readable and
// writable by its owner only, gone with the stream, so a run that is killed leaves
// nothing. Only this stream uses it: it knows its size and writes behind (see
// TStream). It lies in the temporary folder every working file of a run goes to
// (TempFolder). EWriteError saying that a temporary file cannot be made in the folder,
// and the system's reason (or the link on the folder's way that is not followed), when
// it cannot be made.
class TScratchFile : public TStream {
public:
    TScratchFile();
    ~TScratchFile() override;
    TScratchFile(const TScratchFile&) = delete;
    TScratchFile& operator=(const TScratchFile&) = delete;

    // The Count bytes at Position, read with one call of the system and no more: the
    // stream neither moves nor fills a buffer. For a reader that looks back at short
    // stretches scattered over a large file. EReadError when fewer are there.
    void ReadAt(qint64 Position, void* Buffer, qint64 Count);

protected:
    // The file has no name: a failed write names the folder it lies in.
    QString writeErrorMessage(const QString& Reason) const override;

private:
    QString folder_;
    QFile file_;
};

} // namespace rtl
