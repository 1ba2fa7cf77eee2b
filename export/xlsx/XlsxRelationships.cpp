// The content types and relationships of the XLSX package: which part is what, and
// which part refers to which (the package's, the workbook's and each sheet's).

#include "export/xlsx/XlsxXml.h"
#include "export/xlsx/xrXlsx.h"

#include <QDir>
#include <QFileInfo>

using xlsx::XmlWriter;

void TxrXlsxDocument::writePackageRels()
{
    XmlWriter xml;
    xml.declaration();
    xml.open("Relationships").attr("xmlns", xlsx::nsPkgRels).close();
    xml.open("Relationship").attr("Id", "rId3").attr("Type", xlsx::relType("extended-properties"))
        .attr("Target", "docProps/app.xml").empty();
    xml.open("Relationship").attr("Id", "rId2")
        .attr("Type", xlsx::underNamespace(xlsx::nsPkgRels, "metadata/core-properties"))
        .attr("Target", "docProps/core.xml").empty();
    xml.open("Relationship").attr("Id", "rId1").attr("Type", xlsx::relType("officeDocument"))
        .attr("Target", "xl/workbook.xml").empty();
    xml.end("Relationships");
    writePart(QStringLiteral("_rels/.rels"), xml.out);
}

int TxrXlsxDocument::writeSheetRels()
{
    bool hasDrawing = false;
    for (const TXlsxDrawing& d : drawings_)
        hasDrawing = hasDrawing || d.SheetNum == currentSheet_;
    if (hyperlinks_.empty() && !hasDrawing)
        return 0;
    QDir(tempFolder_).mkpath(QStringLiteral("xl/worksheets/_rels"));
    XmlWriter xml;
    xml.declaration();
    xml.open("Relationships").attr("xmlns", xlsx::nsPkgRels).close();
    int id = 0;
    for (const TXlsxHyperlink& link : hyperlinks_) {
        xml.open("Relationship").attr("Id", "rId" + std::to_string(++id)).attr("Type", xlsx::relType("hyperlink"))
            .attr("Target", link.URL).attr("TargetMode", "External").empty();
    }
    int drawingId = 0;
    for (std::size_t d = 0; d < drawings_.size(); ++d) {
        if (drawings_[d].SheetNum != currentSheet_)
            continue;
        drawingId = ++id;
        xml.open("Relationship").attr("Id", "rId" + std::to_string(drawingId))
            .attr("Type", xlsx::relType("drawing"))
            .attr("Target", "../drawings/drawing" + std::to_string(d + 1) + ".xml").empty();
    }
    xml.end("Relationships");
    writePart(QStringLiteral("xl/worksheets/_rels/sheet%1.xml.rels").arg(currentSheet_), xml.out);
    return drawingId;
}

void TxrXlsxDocument::writeWorkbookRels()
{
    QDir(tempFolder_).mkpath(QStringLiteral("xl/_rels"));
    XmlWriter xml;
    xml.declaration();
    xml.open("Relationships").attr("xmlns", xlsx::nsPkgRels).close();
    const std::size_t sheets = sheets_.size();
    for (std::size_t i = 1; i <= sheets; ++i) {
        xml.open("Relationship").attr("Id", "rId" + std::to_string(i)).attr("Type", xlsx::relType("worksheet"))
            .attr("Target", "worksheets/sheet" + std::to_string(i) + ".xml").empty();
    }
    xml.open("Relationship").attr("Id", "rId" + std::to_string(sheets + 1)).attr("Type", xlsx::relType("styles"))
        .attr("Target", "styles.xml").empty();
    if (useSharedStrings_) {
        xml.open("Relationship").attr("Id", "rId" + std::to_string(sheets + 2))
            .attr("Type", xlsx::relType("sharedStrings")).attr("Target", "sharedStrings.xml").empty();
    }
    xml.end("Relationships");
    writePart(QStringLiteral("xl/_rels/workbook.xml.rels"), xml.out);
}

void TxrXlsxDocument::writeContentTypes()
{
    XmlWriter xml;
    xml.declaration();
    xml.open("Types").attr("xmlns", xlsx::nsCt).close();
    QStringList extensions;
    for (const TXlsxMedia& m : medias_) {
        const QString ext = QFileInfo(m.FileName).suffix().toLower();
        if (!extensions.contains(ext))
            extensions << ext;
    }
    for (const QString& ext : extensions)
        xml.open("Default").attr("Extension", ext).attr("ContentType", QStringLiteral("image/") + ext).empty();
    xml.open("Default").attr("Extension", "rels")
        .attr("ContentType", "application/vnd.openxmlformats-package.relationships+xml").empty();
    xml.open("Default").attr("Extension", "xml").attr("ContentType", "application/xml").empty();
    xml.open("Override").attr("PartName", "/xl/workbook.xml")
        .attr("ContentType", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml").empty();
    for (std::size_t i = 1; i <= sheets_.size(); ++i) {
        xml.open("Override").attr("PartName", "/xl/worksheets/sheet" + std::to_string(i) + ".xml")
            .attr("ContentType", "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml")
            .empty();
    }
    xml.open("Override").attr("PartName", "/xl/styles.xml")
        .attr("ContentType", "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml").empty();
    if (useSharedStrings_) {
        xml.open("Override").attr("PartName", "/xl/sharedStrings.xml")
            .attr("ContentType", "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml")
            .empty();
    }
    for (std::size_t d = 1; d <= drawings_.size(); ++d) {
        xml.open("Override").attr("PartName", "/xl/drawings/drawing" + std::to_string(d) + ".xml")
            .attr("ContentType", "application/vnd.openxmlformats-officedocument.drawing+xml").empty();
    }
    xml.open("Override").attr("PartName", "/docProps/core.xml")
        .attr("ContentType", "application/vnd.openxmlformats-package.core-properties+xml").empty();
    xml.open("Override").attr("PartName", "/docProps/app.xml")
        .attr("ContentType", "application/vnd.openxmlformats-officedocument.extended-properties+xml").empty();
    xml.end("Types");
    writePart(QStringLiteral("[Content_Types].xml"), xml.out);
}
