#pragma once
// The private temporary file that holds a dynamic report's page stream: created anew
// (never an existing file, never through a link), readable and writable by its owner
// only, and removed from its folder as soon as it is open, so that it lasts exactly as
// long as the stream. A whole report never sits in memory.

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
    // "RPT_" + GUID digits + ".tmp" in the temporary folder (another GUID when the name
    // is taken), or without GUIDs the first free "xrdtr" name. Where it cannot be made,
    // EWriteError saying that the pages cannot be written in the temporary folder, as a
    // failed write says.
    static std::unique_ptr<TPageFile> Create(const TGuidDigitsSource& NewGuid = FreshGuidDigits);
    // The page file at a name the caller chose, made the same private way: an existing
    // file or link there is an error (EFCreateError), never replaced or followed.
    static std::unique_ptr<TPageFile> CreateAt(const QString& FileName);
    ~TPageFile() override;

    // The name the file was made under; nothing is found there once it is open.
    const QString& FileName() const { return fileName_; }

protected:
    // The file has no name: a failed write names the folder it lies in.
    QString writeErrorMessage(const QString& Reason) const override;

private:
    TPageFile(int Descriptor, const QString& FileName);

    QString fileName_;
    QFile file_;
};
