#pragma once
// Internal to the XLSX writer (and its tests): the package. A folder of part files,
// written one after another, and zipped into the target at the end.

#include "export/xlsx/XlsxXml.h"
#include "platform/rtl/rtlDescriptor.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <map>
#include <memory>
#include <string>

namespace rtl {
class TFileStream;
class TStream;
class TWorkingFolder;
} // namespace rtl

namespace xlsx {

void writeBytes(rtl::TStream& stream, const char* data, std::size_t size);

// A part being written: its text gathers in Xml and goes to the file in blocks, so a
// part that grows with the sheet is never held whole.
class TPartFile {
public:
    // The new part file open as Fd, named as Shown in messages; with none, EFCreateError
    // naming it with the reason Error.
    TPartFile(rtl::TDescriptor Fd, const QString& Shown, int Error);
    ~TPartFile();
    TPartFile(const TPartFile&) = delete;
    TPartFile& operator=(const TPartFile&) = delete;

    XmlWriter Xml;
    // Writes the text gathered so far once it is a block long.
    void FlushLarge();
    // Writes the text gathered so far.
    void Flush();
    void WriteBytes(const char* Data, std::size_t Size);
    // Writes the rest and closes the file; a failed write raises.
    void Close();

private:
    std::unique_ptr<rtl::TFileStream> stream_;
};

// The package's folder: every part is made, and read back into the archive, through
// the folder's own descriptor and those of its subfolders, never by a path that
// someone else could point elsewhere meanwhile, and never through a link.
class TPackage {
public:
    TPackage();
    // A private folder is removed with everything in it; a caller's is kept.
    ~TPackage();
    TPackage(const TPackage&) = delete;
    TPackage& operator=(const TPackage&) = delete;

    // Folder is the caller's, made when missing; without one the package makes a
    // private folder of its own in the temporary folder.
    void Open(const QString& Folder);
    const QString& Folder() const { return folder_; }
    // Where a part lies, for messages.
    QString PathOf(const QString& Part) const;
    // A new part file, made anew (an earlier one of that name, in a caller's folder,
    // goes first); its folders are made when missing.
    std::unique_ptr<TPartFile> Create(const QString& Part);
    // A whole part: XML text, or the bytes of a media file.
    void Write(const QString& Part, const std::string& Xml);
    void Write(const QString& Part, const QByteArray& Bytes);
    // Zips every file of the folder into Output when given (its owner puts it in
    // place; FileName only names it in messages), else into a new file that
    // replaces FileName once complete. The content types and the package's
    // relationships come first, where readers look for them.
    void Zip(const QString& FileName, rtl::TStream* Output) const;

private:
    void write(const QString& Part, const char* Data, std::size_t Size);
    // The descriptor of the package's folder or of a folder below it (a path relative
    // to it, "" for the folder itself), made and opened once.
    int folderFd(const QString& Relative);

    QString folder_;
    std::unique_ptr<rtl::TWorkingFolder> working_;
    rtl::TDescriptor own_;
    std::map<QString, rtl::TDescriptor> subfolders_;
};

} // namespace xlsx
