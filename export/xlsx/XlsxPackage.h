#pragma once
// Internal to the XLSX writer (and its tests): the package. A folder of part files,
// written one after another, and zipped into the target at the end.

#include "export/xlsx/XlsxXml.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <memory>
#include <string>

namespace rtl {
class TFileStream;
class TStream;
} // namespace rtl

namespace xlsx {

// Flushes and closes the stream; a write that failed raises, naming the file.
void closeChecked(std::unique_ptr<rtl::TFileStream>& stream);
void writeBytes(rtl::TFileStream& stream, const char* data, std::size_t size);

// A part being written: its text gathers in Xml and goes to the file in blocks, so a
// part that grows with the sheet is never held whole.
class TPartFile {
public:
    explicit TPartFile(const QString& Path);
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

class TPackage {
public:
    TPackage();
    // A private folder is removed with everything in it; a caller's is kept.
    ~TPackage();
    TPackage(const TPackage&) = delete;
    TPackage& operator=(const TPackage&) = delete;

    // Folder is the caller's, made when missing; without one the package makes a
    // private folder of its own.
    void Open(const QString& Folder);
    const QString& Folder() const { return folder_; }
    QString PathOf(const QString& Part) const;
    // A new part file; its folder is made when missing.
    std::unique_ptr<TPartFile> Create(const QString& Part);
    // A whole part: XML text, or the bytes of a media file.
    void Write(const QString& Part, const std::string& Xml);
    void Write(const QString& Part, const QByteArray& Bytes);
    // Every part written so far, in the order written.
    const QStringList& Files() const { return files_; }
    // Zips every file of the folder into Output when given (its owner puts it in
    // place; FileName only names it in messages), else into a new file that
    // replaces FileName once complete. The content types and the package's
    // relationships come first, where readers look for them.
    void Zip(const QString& FileName, rtl::TStream* Output) const;

private:
    void write(const QString& Part, const char* Data, std::size_t Size);

    QString folder_;
    bool deleteFolder_ = false;
    QStringList files_;
};

} // namespace xlsx
