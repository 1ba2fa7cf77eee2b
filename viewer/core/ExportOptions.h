#pragma once
// What the export options dialog decides without its widgets: the recent export files
// kept in the settings file, the file name it proposes, the checks of its OK button
// with the field they send the person back to, and the export a confirmed dialog asks
// the window for.

#include "export/xrReportExport.h"
#include "viewer/core/BatchActions.h"

#include <QString>
#include <QStringList>
#include <QVector>

struct TExportDefaults;

// The picture kinds, which export a range of pages as one picture.
bool IsPictureExportKind(TxrReportExportType Kind);

// One recent export file and the kind it was exported as.
struct TRegistryExportFile {
    TxrReportExportType ExportType = RetText;
    QString FileName;
};
using TRegistryExportFiles = QVector<TRegistryExportFile>;

inline constexpr int MaxRecentExportFiles = 40;
// The settings file's section of the recent export files: values "00", "01", ... "39",
// each "<kind's format name>;<file>".
inline const QString RecentExportFilesSection = QStringLiteral("RecentReportExportFiles");

// The recent export files of the settings file, by value name, the first 40: the kind
// from the text before the first ";", the file after it; a value without ";" is an
// HTML file. Missing file or section: none.
TRegistryExportFiles LoadRecentExportFiles(const QString& IniPath);
// Replaces the section with the first 40 entries.
void SaveRecentExportFiles(const QString& IniPath, const TRegistryExportFiles& Files);
// FileName exported as Kind goes to the front; an entry of that kind and that exact
// name (letter case counts) leaves its old place.
void UpdateRecentExportFiles(TRegistryExportFiles& Files, TxrReportExportType Kind, const QString& FileName);
// The file names of one kind, in list order.
QStringList RecentExportFileNames(const TRegistryExportFiles& Files, TxrReportExportType Kind);

// The file an export proposes: the template's name (without folder and extension, or
// "Report" without a template) with Ext in Folder, followed by 1, 2, ... while such a
// file exists.
QString ExportFileNameProposal(const QString& Folder, const QString& Ext, const QString& TemplateFileName);
// The name with the kind's extension in place of another one (an HTML file may also
// end in ".htm"); letter case does not make an extension another one. An empty name
// stays empty.
QString WithExportExtension(const QString& FileName, TxrReportExportType Kind);

// The pages a picture export takes.
enum class TExportPageChoice { All, Current, Range };

// What the dialog holds when OK is pressed.
struct TExportOptionsEntry {
    TxrReportExportType Kind = RetText;
    TExportPageChoice Pages = TExportPageChoice::All;
    QString From;  // "Pages from" and "to", as typed
    QString To;
    int PageCount = 1;
    int CurrentPage = 1;
    bool PasswordProtection = false;  // of a static report
    QString Password;
    QString Confirmation;
};

// The outcome of the OK button's checks: a message and the field to focus (the
// dialog stays open and stores nothing), or the page range to store.
struct TExportOptionsCheck {
    int MessageId = 0;
    QString Focus;  // "Edit3", "Edit4" (the page numbers), "Edit5" (the password)
    int PageStart = 1;
    int PageEnd = 1;
    bool Passed() const { return MessageId == 0; }
};

// A static report's password and its confirmation must be equal (79) while protection
// is on. For a picture kind from "Pages from": a start is needed (40793), start and end
// within the page count (40794), the end not below the start (40795); an empty end is
// the start. The current page, or all pages, otherwise; every other kind all pages.
TExportOptionsCheck CheckExportOptions(const TExportOptionsEntry& Entry);

// The document title and author the export options dialog leaves for the exports of
// its host ("<default>": the report's own, until the dialog sets them).
struct TExportDocumentTexts {
    QString Title = QStringLiteral("<default>");
    QString Author = QStringLiteral("<default>");
};

// The export of a confirmed dialog: the file and kind, the title and author, and the
// rest from the export defaults (whose picture type and open-file flag are the
// request's TargetImageType and FileOpen).
TExportRequest ExportRequestFromDefaults(const QString& FileName, TxrReportExportType Kind,
                                         const TExportDocumentTexts& Texts, const TExportDefaults& Defaults);
