// The XLSX package: a private folder of part files, written one after another and
// zipped into the target at the end.

#include "export/xlsx/XlsxPackage.h"
#include "export/xlsx/XlsxRecords.h"

#include "platform/ZipArchive.h"
#include "platform/rtl/rtlFileNames.h"
#include "platform/output/OutputFile.h"
#include "platform/output/OutputTarget.h"
#include "platform/output/WorkingFolder.h"
#include "platform/rtl/rtlRegularFile.h"
#include "platform/rtl/rtlStrUtils.h"
#include "platform/rtl/rtlStreams.h"
#include "xrcommon/myutils.h"

#include <QDir>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Bytes a part's text may gather before it goes to the file.
constexpr std::size_t kPartBlock = 1 << 16;
// The start of the private folders' names in the temporary folder.
const QString kTempFolderPrefix = QStringLiteral("_xrxlsx");

} // namespace

int RemoveAbandonedXlsxTempFolders()
{
    return rtl::RemoveAbandonedProcessFolders(GetTempFolder(), kTempFolderPrefix);
}

namespace xlsx {

void writeBytes(rtl::TStream& stream, const char* data, std::size_t size)
{
    if (size > 0)
        stream.WriteBuffer(data, static_cast<qint64>(size));
}

// ---- a part being written -----------------------------------------------------------

TPartFile::TPartFile(rtl::TDescriptor Fd, const QString& Shown, int Error)
    : stream_(std::make_unique<rtl::TFileStream>(std::move(Fd), Shown, Error))
{
}

TPartFile::~TPartFile() = default;

void TPartFile::FlushLarge()
{
    if (Xml.out.size() >= kPartBlock)
        Flush();
}

void TPartFile::Flush()
{
    writeBytes(*stream_, Xml.out.data(), Xml.out.size());
    Xml.out.clear();
}

void TPartFile::WriteBytes(const char* Data, std::size_t Size)
{
    Flush();
    writeBytes(*stream_, Data, Size);
}

void TPartFile::Close()
{
    if (!stream_)
        return;
    Flush();
    // A full disk shows first when buffered bytes are written out.
    const std::unique_ptr<rtl::TFileStream> closing = std::move(stream_);
    closing->Flush();
}

// ---- the package --------------------------------------------------------------------

TPackage::TPackage() = default;

// A private folder goes with its working folder.
TPackage::~TPackage() = default;

void TPackage::Open(const QString& Folder)
{
    subfolders_.clear();
    if (!Folder.isEmpty()) {
        folder_ = Folder;
        QDir().mkpath(folder_);
        // The caller's folder, opened once: the parts go where it was then.
        QString why;
        own_ = rtl::OpenNamedFolder(rtl::EncodeFileName(folder_), &why);
        if (!own_)
            throw rtl::EFCreateError(
                rtl::Format(QString::fromLatin1(rtl::msg::FCreateError),
                            {rtl::ShownFileName(folder_), why.isEmpty() ? rtl::FileErrorReason(errno) : why}));
        return;
    }
    // A private folder made anew: nobody else can have made it first. It carries this
    // process's number and is recorded, so that a later run removes it should this one
    // be killed (each run removes what runs killed before left, as it starts).
    working_ = std::make_unique<rtl::TWorkingFolder>(GetTempFolder(), kTempFolderPrefix);
    folder_ = working_->Path();
}

QString TPackage::PathOf(const QString& Part) const
{
    return QDir(folder_).filePath(Part);
}

int TPackage::folderFd(const QString& Relative)
{
    if (Relative.isEmpty())
        return working_ ? working_->Fd() : own_.Get();
    const auto known = subfolders_.find(Relative);
    if (known != subfolders_.end())
        return known->second.Get();
    const qsizetype slash = Relative.lastIndexOf(u'/');
    const int parent = folderFd(slash < 0 ? QString() : Relative.left(slash));
    const QByteArray name = rtl::EncodeFileName(Relative.mid(slash + 1));
    if (::mkdirat(parent, name.constData(), 0777) != 0 && errno != EEXIST)
        return -1;
    rtl::TDescriptor folder = rtl::OpenFolderAt(parent, name);
    if (!folder)
        return -1;
    return subfolders_.emplace(Relative, std::move(folder)).first->second.Get();
}

std::unique_ptr<TPartFile> TPackage::Create(const QString& Part)
{
    const qsizetype slash = Part.lastIndexOf(u'/');
    const QByteArray name = rtl::EncodeFileName(Part.mid(slash + 1));
    const int folder = folderFd(slash < 0 ? QString() : Part.left(slash));
    int error = folder < 0 ? errno : 0;
    rtl::TDescriptor fd;
    if (folder >= 0) {
        // A part written before (in a caller's folder, by an earlier run) is made anew:
        // never written through whatever stands under its name.
        ::unlinkat(folder, name.constData(), 0);
        fd.Reset(::openat(folder, name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        error = fd ? 0 : errno;
    }
    return std::make_unique<TPartFile>(std::move(fd), PathOf(Part), error);
}

void TPackage::Write(const QString& Part, const std::string& Xml)
{
    write(Part, Xml.data(), Xml.size());
}

void TPackage::Write(const QString& Part, const QByteArray& Bytes)
{
    write(Part, Bytes.constData(), std::size_t(Bytes.size()));
}

// A media file is a part like the others: a caller's folder may hold it from an
// earlier run, and it is made anew.
void TPackage::write(const QString& Part, const char* Data, std::size_t Size)
{
    const std::unique_ptr<TPartFile> part = Create(Part);
    part->WriteBytes(Data, Size);
    part->Close();
}

void TPackage::Zip(const QString& FileName, rtl::TStream* Output) const
{
    const QStringList first{QStringLiteral("[Content_Types].xml"), QStringLiteral("_rels/.rels")};
    const int folder = working_ ? working_->Fd() : own_.Get();
    if (Output) {
        rtl::ZipFolderAt(folder, *Output, FileName, first);
        return;
    }
    rtl::TOutputFile output(FileName);
    rtl::ZipFolderAt(folder, output, FileName, first);
    output.Commit();
}

} // namespace xlsx
