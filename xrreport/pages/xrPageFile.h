#pragma once
// The private temporary file that holds a dynamic report's page stream: made through
// the temporary folder held (walked as the way to an output is), without a name, so
// that it lasts exactly as long as the stream and nobody can reach it through the
// folder; readable and writable by its owner only. A whole report never sits in memory.

#include "platform/rtl/rtlDescriptor.h"
#include "platform/rtl/rtlStreams.h"

#include <QFile>
#include <QString>
#include <functional>
#include <memory>

// The 32 upper-case hexadecimal digits of a fresh GUID; empty when none can be made.
using TGuidDigitsSource = std::function<QString()>;
QString FreshGuidDigits();

class TPageFile : public rtl::TStream {
public:
    // A file in the temporary folder that goes by "RPT_" + GUID digits + ".tmp" (another
    // GUID where the folder holds that name), or without GUIDs by the first "xrdtr" name
    // the folder does not hold: it never has that name in the folder, but where the file
    // system makes no file without a name (FUSE), for the moment it is made. Where it
    // cannot be made, EWriteError saying that the pages cannot be written in the
    // temporary folder, as a failed write says, with the system's reason or the link on
    // the folder's way that is not followed.
    static std::unique_ptr<TPageFile> Create(const TGuidDigitsSource& NewGuid = FreshGuidDigits);
    // The page file at a name the caller chose, made the same private way through its
    // folder held, and unnamed at once: an existing file or link there is an error
    // (EFCreateError), never replaced or followed.
    static std::unique_ptr<TPageFile> CreateAt(const QString& FileName);
    ~TPageFile() override;

    // The name the file goes by; nothing is found there while it is open.
    const QString& FileName() const { return fileName_; }

protected:
    // The file has no name: a failed write names the folder it lies in.
    QString writeErrorMessage(const QString& Reason) const override;

private:
    TPageFile(rtl::TDescriptor Descriptor, const QString& FileName);

    QString fileName_;
    QFile file_;
};
