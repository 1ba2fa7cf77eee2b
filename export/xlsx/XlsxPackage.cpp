// The XLSX package: a private folder of part files, written one after another and
// zipped into the target at the end.

#include "export/xlsx/XlsxPackage.h"
#include "export/xlsx/xrXlsx.h"

#include "platform/ZipArchive.h"
#include "platform/rtl/rtlOutputFile.h"
#include "platform/rtl/rtlStreams.h"
#include "platform/rtl/rtlTempFolder.h"
#include "xrcommon/myutils.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Bytes a part's text may gather before it goes to the file.
constexpr std::size_t kPartBlock = 1 << 16;
// The start of the private folders' names in the temporary folder.
const QString kTempFolderPrefix = QStringLiteral("_xrxlsx");

} // namespace

void DeleteFolderTree(const QString& Folder)
{
    rtl::RemoveTree(Folder);
}

int RemoveAbandonedXlsxTempFolders()
{
    return rtl::RemoveAbandonedProcessFolders(GetTempFolder(), kTempFolderPrefix);
}

namespace xlsx {

void closeChecked(std::unique_ptr<rtl::TFileStream>& stream)
{
    if (!stream)
        return;
    // A full disk shows first when buffered bytes are written out.
    std::unique_ptr<rtl::TFileStream> closing = std::move(stream);
    closing->Flush();
}

void writeBytes(rtl::TFileStream& stream, const char* data, std::size_t size)
{
    if (size > 0)
        stream.WriteBuffer(data, static_cast<qint64>(size));
}

// ---- a part being written -----------------------------------------------------------

TPartFile::TPartFile(const QString& Path)
    : stream_(std::make_unique<rtl::TFileStream>(Path, rtl::TFileMode::fmCreate))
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
    closeChecked(stream_);
}

// ---- the package --------------------------------------------------------------------

TPackage::TPackage() = default;

TPackage::~TPackage()
{
    if (deleteFolder_ && !folder_.isEmpty())
        DeleteFolderTree(folder_);
}

void TPackage::Open(const QString& Folder)
{
    if (!Folder.isEmpty()) {
        folder_ = Folder;
        QDir().mkpath(folder_);
        return;
    }
    // A private folder made atomically: nobody else can have made it first. It
    // carries this process's number, so that a later run removes it should this
    // one be killed; the folders of runs killed before go first.
    RemoveAbandonedXlsxTempFolders();
    folder_ = rtl::CreateProcessTempFolder(GetTempFolder(), kTempFolderPrefix);
    deleteFolder_ = true;
}

QString TPackage::PathOf(const QString& Part) const
{
    return QDir(folder_).filePath(Part);
}

std::unique_ptr<TPartFile> TPackage::Create(const QString& Part)
{
    const QString path = PathOf(Part);
    // A folder that cannot be made shows when its first file is created.
    QDir().mkpath(QFileInfo(path).path());
    auto part = std::make_unique<TPartFile>(path);
    files_ << path;
    return part;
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
// earlier run, and it is written over.
void TPackage::write(const QString& Part, const char* Data, std::size_t Size)
{
    const std::unique_ptr<TPartFile> part = Create(Part);
    part->WriteBytes(Data, Size);
    part->Close();
}

void TPackage::Zip(const QString& FileName, rtl::TStream* Output) const
{
    const QStringList first{QStringLiteral("[Content_Types].xml"), QStringLiteral("_rels/.rels")};
    if (Output) {
        rtl::ZipFolder(folder_, *Output, FileName, first);
        return;
    }
    rtl::TOutputFile output(FileName);
    rtl::ZipFolder(folder_, output, FileName, first);
    output.Commit();
}

} // namespace xlsx
