// The XLSX document's flow: the header makes the package's folder, sheets and their
// rows follow, the footer writes the remaining parts and zips them.

#include "export/xlsx/XlsxPackage.h"
#include "export/xlsx/xrXlsx.h"

#include "export/xlsx/XlsxSharedStrings.h"
#include "platform/rtl/rtlStrUtils.h"
#include "platform/rtl/rtlStreams.h"

#include <QDir>

using xlsx::closeChecked;

TxrXlsxDocument::TxrXlsxDocument() = default;

TxrXlsxDocument::~TxrXlsxDocument()
{
    stream_.reset();
    sheetStream_.reset();
    if (deleteTempFolder_ && !tempFolder_.isEmpty())
        DeleteFolderTree(tempFolder_);
}

void TxrXlsxDocument::SetAppVersion(const QString& Value)
{
    const QString text = rtl::Trim(Value);
    if (text == appVersion_)
        return;
    if (text.isEmpty()) {
        appVersion_ = QStringLiteral("0.0");
        return;
    }
    QString version;
    bool dot = false;
    for (const QChar c : text) {
        if (c == u'.') {
            if (dot)
                continue;
            dot = true;
        }
        version += c;
    }
    if (!dot)
        version += QStringLiteral(".0");
    appVersion_ = version.left(version.indexOf(u'.') + 5);
}

void TxrXlsxDocument::WriteHeader()
{
    makeTempFolder();
    QDir folder(tempFolder_);
    folder.mkpath(QStringLiteral("_rels"));
    writePackageRels();
    folder.mkpath(QStringLiteral("docProps"));
    folder.mkpath(QStringLiteral("xl/worksheets"));
    created_ = rtl::Now();
}

void TxrXlsxDocument::WriteFooter()
{
    if (sheetOpened_)
        closeSheet();
    if (!definedRanges_.empty())
        SortDefinedRanges(definedRanges_);
    writeStyles();
    writeWorkbook();
    writeDrawings();
    writeWorkbookRels();
    writeAppProperties();
    writeContentTypes();
    writeSharedStrings();
    modified_ = rtl::Now();
    writeCoreProperties();
    closeChecked(stream_);
    closeChecked(sheetStream_);
    zipPackage();
}
