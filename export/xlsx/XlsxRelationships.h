#pragma once
// Internal to the XLSX writer (and its tests): the content types and the
// relationship parts, which say what each part is and which part refers to which
// (the package's, the workbook's, each sheet's and each drawing's).

#include "export/xlsx/XlsxXml.h"
#include "export/xlsx/XlsxRecords.h"

#include <QString>
#include <QStringList>
#include <string>
#include <utility>
#include <vector>

namespace xlsx {

// A relationships part, its entries in the order added with the ids the caller gives.
class TRelationships {
public:
    TRelationships();
    // Type: the last part of a relationship type under the office document's
    // namespace ("image"); an External target is a URL outside the package.
    void Add(int Id, const char* Type, const QString& Target, bool External = false);
    void Add(int Id, const std::string& TypeUri, const QString& Target, bool External);
    // The part's whole text, or what Take left of it.
    std::string Finish();
    // The text added so far, which the part gives up: a long part is written a piece
    // at a time. Size is its length.
    std::string Take() { return std::exchange(xml_.out, {}); }
    std::size_t Size() const { return xml_.out.size(); }

private:
    XmlWriter xml_;
};

// _rels/.rels: the workbook and the two property parts.
std::string PackageRelationshipsXml();
// xl/_rels/workbook.xml.rels: the sheets, the styles and the shared strings.
std::string WorkbookRelationshipsXml(int Sheets, bool SharedStrings);
// A sheet's relationships: its hyperlinks in order, then its drawing (Drawing is the
// drawing part's number; 0 for none), whose id goes to DrawingId (0 for none).
std::string SheetRelationshipsXml(const std::vector<TXlsxHyperlink>& Links, int Drawing, int& DrawingId);

struct TContentTypes {
    // The pictures' extensions, lower case, each once, in the order first met.
    QStringList ImageExtensions;
    int Sheets = 0;
    bool SharedStrings = false;
    int Drawings = 0;
};
// [Content_Types].xml.
std::string ContentTypesXml(const TContentTypes& Types);

} // namespace xlsx
