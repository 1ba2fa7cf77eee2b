#pragma once
// The rules of the main window's commands that need no window: the refresh timer's
// interval as typed, the recent reports' list, which dropped files open, the page the
// Last button goes to, the report properties' text, where the report designer is
// installed and the export kind of an export menu item.

#include "export/xrReportExport.h"

#include <QString>
#include <QStringList>

// The longest timer interval in seconds whose milliseconds still fit the timer's int.
inline constexpr int MaxRefreshIntervalSeconds = 2147483;

// The refresh interval as typed: the text is cut at its first DecimalSeparator and
// what remains must be a whole number of 1..MaxRefreshIntervalSeconds seconds (digits
// only, blanks around them allowed). 0 for anything else: "", "0", "00", letters, a
// sign, or a number whose milliseconds would overflow.
int ParseRefreshInterval(const QString& Text, QChar DecimalSeparator);

// The recent reports after FileName was opened: every entry of that exact name (letter
// case counts: two names that differ only in case are two files here) removed,
// FileName on top, at most MaxRecentReports entries.
QStringList UpdateRecentReports(const QStringList& Paths, const QString& FileName);

// A dropped file is opened when its extension, in any letter case, is ".drq" or ".srq".
bool IsReportFileName(const QString& FileName);

// The page the Last button shows for PageCount pages: while the report is still being
// formatted, two before the count (the last pages may still change), when there are
// more than two.
int LastPageTarget(int PageCount, bool Formatting);

// The report properties' message: "Report Properties:", then the description, report
// version, author, changed-by and engine version lines, one empty line between each.
QString ReportPropertiesText(const QString& Description, const QString& ReportVersion, const QString& Author,
                             const QString& ChangedBy, const QString& EngineVersion);

// The value of the maker's settings that names the designer, in group "Locations"; the
// key joins the two as other programs' settings classes name it.
inline const QString DesignerLocationSection = QStringLiteral("Locations");
inline const QString DesignerLocationName = QStringLiteral("Tallyra (64-bit)");
inline const QString DesignerLocationKey = DesignerLocationSection + u'/' + DesignerLocationName;
// The designer's program as the maker's settings name it: the user's file first, the
// system's when the user's names none. A location outside /usr/ and /opt/ (where only
// an administrator installs) counts as none, as does a path that leaves those folders
// through "..". Empty when there is none.
QString DesignerLocation(const QString& UserIni, const QString& SystemIni);

// The export kind of an item of the export menu by its tag; any tag not listed is text.
TxrReportExportType ExportKindOfMenuTag(int Tag);
