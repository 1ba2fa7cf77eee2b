// The XLSX package: a private folder of part files, written one after another and
// zipped into the target at the end.

#include "export/xlsx/XlsxPackage.h"
#include "export/xlsx/XlsxXml.h"
#include "export/xlsx/xrXlsx.h"

#include "platform/ZipArchive.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlOutputFile.h"
#include "platform/rtl/rtlStreams.h"
#include "platform/rtl/rtlTempFolder.h"
#include "xrcommon/myutils.h"

#include <QDir>

namespace {

// Bytes a part's text may gather before it goes to the file.
constexpr std::size_t kPartBlock = 1 << 16;
// The start of the private folders' names in the temporary folder.
const QString kTempFolderPrefix = QStringLiteral("_xrxlsx");

} // namespace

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

} // namespace xlsx

using xlsx::closeChecked;
using xlsx::writeBytes;
using xlsx::XmlWriter;

void DeleteFolderTree(const QString& Folder)
{
    rtl::RemoveTree(Folder);
}

int RemoveAbandonedXlsxTempFolders()
{
    return rtl::RemoveAbandonedProcessFolders(GetTempFolder(), kTempFolderPrefix);
}

void TxrXlsxDocument::makeTempFolder()
{
    if (!tempFolder_.isEmpty()) {
        QDir().mkpath(tempFolder_);
        return;
    }
    // A private folder made atomically: nobody else can have made it first. It
    // carries this process's number, so that a later run removes it should this
    // one be killed; the folders of runs killed before go first.
    RemoveAbandonedXlsxTempFolders();
    tempFolder_ = rtl::CreateProcessTempFolder(GetTempFolder(), kTempFolderPrefix);
    deleteTempFolder_ = true;
}

QString TxrXlsxDocument::partPath(const QString& relative) const
{
    return QDir(tempFolder_).filePath(relative);
}

void TxrXlsxDocument::createPartFile(const QString& relative, bool writeDeclaration, bool addToFiles)
{
    closeChecked(stream_);
    const QString path = partPath(relative);
    stream_ = std::make_unique<rtl::TFileStream>(path, rtl::TFileMode::fmCreate);
    if (writeDeclaration) {
        XmlWriter xml;
        xml.declaration();
        writeBytes(*stream_, xml.out.data(), xml.out.size());
    }
    if (addToFiles)
        files_ << path;
}

void TxrXlsxDocument::flushLarge(xlsx::XmlWriter& xml)
{
    // Lists that grow with the sheet are written out in blocks, never held whole.
    if (xml.out.size() >= kPartBlock) {
        writeBytes(*stream_, xml.out.data(), xml.out.size());
        xml.out.clear();
    }
}

void TxrXlsxDocument::writePart(const QString& relative, const std::string& xml)
{
    createPartFile(relative, false, true);  // the text starts with its declaration
    writeBytes(*stream_, xml.data(), xml.size());
    closeChecked(stream_);
}

void TxrXlsxDocument::zipPackage()
{
    const QStringList first{QStringLiteral("[Content_Types].xml"), QStringLiteral("_rels/.rels")};
    if (output_) {
        rtl::ZipFolder(tempFolder_, *output_, fileName_, first);
        return;
    }
    rtl::TOutputFile output(fileName_);
    rtl::ZipFolder(tempFolder_, output, fileName_, first);
    output.Commit();
}
