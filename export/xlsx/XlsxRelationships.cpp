// The content types and relationships of the XLSX package.

#include "export/xlsx/XlsxRelationships.h"

namespace xlsx {

// Builds the XML that ties the package's parts together: relationship lists, which give each
// target an rId, and the content types list. A TRelationships opens its root element when
// constructed, takes entries through Add, and gives up its text in Finish, which must come last.
// The free functions fill one such list each for the package, the workbook and a sheet, while a
// drawing's list is filled by TDrawings. Ids are chosen by the callers and not checked here, so
// they must be unique within a list.
TRelationships::TRelationships()
{
    xml_.declaration();
    xml_.open("Relationships").attr("xmlns", nsPkgRels).close();
}

// A string literal picks this overload, since it needs no conversion to std::string; a full type
// URI must therefore come as a std::string.
void TRelationships::Add(int Id, const char* Type, const QString& Target, bool External)
{
    Add(Id, relType(Type), Target, External);
}

void TRelationships::Add(int Id, const std::string& TypeUri, const QString& Target, bool External)
{
    xml_.open("Relationship").attr("Id", "rId" + std::to_string(Id)).attr("Type", TypeUri).attr("Target", Target);
    if (External)
        xml_.attr("TargetMode", "External");
    xml_.empty();
}

// Moves the text out, so the list is spent afterwards. If Take has already handed over earlier
// pieces, this returns only the rest.
std::string TRelationships::Finish()
{
    xml_.end("Relationships");
    return std::move(xml_.out);
}

std::string PackageRelationshipsXml()
{
    TRelationships rels;
    rels.Add(3, "extended-properties", QStringLiteral("docProps/app.xml"));
    rels.Add(2, underNamespace(nsPkgRels, "metadata/core-properties"), QStringLiteral("docProps/core.xml"), false);
    rels.Add(1, "officeDocument", QStringLiteral("xl/workbook.xml"));
    return rels.Finish();
}

// Sheet i gets rId i, and the other parts follow: with 3 sheets, styles is rId4 and shared strings
// rId5. Targets are relative to xl/.
std::string WorkbookRelationshipsXml(int Sheets, bool SharedStrings)
{
    TRelationships rels;
    for (int i = 1; i <= Sheets; ++i)
        rels.Add(i, "worksheet", QStringLiteral("worksheets/sheet%1.xml").arg(i));
    rels.Add(Sheets + 1, "styles", QStringLiteral("styles.xml"));
    if (SharedStrings)
        rels.Add(Sheets + 2, "sharedStrings", QStringLiteral("sharedStrings.xml"));
    return rels.Finish();
}

std::string SheetRelationshipsXml(const std::vector<TXlsxHyperlink>& Links, int Drawing, int& DrawingId)
{
    TRelationships rels;
    int id = 0;
    for (const TXlsxHyperlink& link : Links)
        rels.Add(++id, "hyperlink", link.URL, true);
    // 0 tells the caller there is no drawing. With two links and Drawing 5, the links take rId1
    // and rId2, DrawingId becomes 3 and the target is drawing5.xml.
    DrawingId = 0;
    if (Drawing > 0) {
        DrawingId = ++id;
        rels.Add(DrawingId, "drawing", QStringLiteral("../drawings/drawing%1.xml").arg(Drawing));
    }
    return rels.Finish();
}

namespace {

const char* const kSheetMain = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
const char* const kWorksheet = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
const char* const kStyles = "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";
const char* const kSharedStrings = "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml";
const char* const kDrawing = "application/vnd.openxmlformats-officedocument.drawing+xml";
const char* const kCore = "application/vnd.openxmlformats-package.core-properties+xml";
const char* const kExtended = "application/vnd.openxmlformats-officedocument.extended-properties+xml";

void override(XmlWriter& xml, const std::string& part, const char* type)
{
    xml.open("Override").attr("PartName", part).attr("ContentType", type).empty();
}

} // namespace

std::string ContentTypesXml(const TContentTypes& Types)
{
    XmlWriter xml;
    xml.declaration();
    xml.open("Types").attr("xmlns", nsCt).close();
    for (const QString& ext : Types.ImageExtensions)
        xml.open("Default").attr("Extension", ext).attr("ContentType", QStringLiteral("image/") + ext).empty();
    xml.open("Default").attr("Extension", "rels")
        .attr("ContentType", "application/vnd.openxmlformats-package.relationships+xml").empty();
    xml.open("Default").attr("Extension", "xml").attr("ContentType", "application/xml").empty();
    // An Override wins over the plain xml Default for its part. Part names here start at the
    // package root with a slash, unlike relationship targets.
    override(xml, "/xl/workbook.xml", kSheetMain);
    for (int i = 1; i <= Types.Sheets; ++i)
        override(xml, "/xl/worksheets/sheet" + std::to_string(i) + ".xml", kWorksheet);
    override(xml, "/xl/styles.xml", kStyles);
    if (Types.SharedStrings)
        override(xml, "/xl/sharedStrings.xml", kSharedStrings);
    // Counts on drawing parts being numbered from 1 without gaps, as TDrawings::begin does.
    for (int d = 1; d <= Types.Drawings; ++d)
        override(xml, "/xl/drawings/drawing" + std::to_string(d) + ".xml", kDrawing);
    override(xml, "/docProps/core.xml", kCore);
    override(xml, "/docProps/app.xml", kExtended);
    xml.end("Types");
    return std::move(xml.out);
}

} // namespace xlsx
