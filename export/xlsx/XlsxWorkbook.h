#pragma once
// Internal to the XLSX writer (and its tests): the workbook part and the document's
// properties (the application's and the core ones).

#include "export/xlsx/XlsxRecords.h"

#include <QString>
#include <string>
#include <vector>

namespace xlsx {

// xl/workbook.xml: the sheets and the defined names (sorted already); Folder is the
// folder of the package's file, with its final separator.
std::string WorkbookXml(const QString& Folder, const std::vector<TXlsxSheet>& Sheets,
                        const std::vector<TXlsxDefinedRange>& Names);

struct TAppProperties {
    QString Company;
    QString AppVersion;
};
// docProps/app.xml: the application, the sheets' and names' titles, the company.
std::string AppPropertiesXml(const TAppProperties& Properties, const std::vector<TXlsxSheet>& Sheets,
                             const std::vector<TXlsxDefinedRange>& Names);

struct TCoreProperties {
    QString Creator;
    QString LastModifiedBy;
    rtl::TDateTime Created = 0;
    rtl::TDateTime Modified = 0;
};
// docProps/core.xml: who made and changed the document, and when.
std::string CorePropertiesXml(const TCoreProperties& Properties);

} // namespace xlsx
