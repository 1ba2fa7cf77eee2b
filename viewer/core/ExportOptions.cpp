/*
 * Keeps the list of recent export files and decides what an export dialog's entries lead to. The
 * list is loaded, changed in memory and written back whole; the limit of 40 applies on loading and
 * saving, not while it is changed. A dialog's entries end either in a message number with the
 * field to focus or in a page range, and the request is built separately from the export defaults.
 */
#include "viewer/core/ExportOptions.h"

#include "platform/RegIniFile.h"
#include "viewer/core/ViewerSettings.h"
#include "xrcommon/myutils.h"

#include <QFileInfo>
#include <limits>

namespace {

// A page number as typed: digits only; anything else, or a number beyond any page
// count, reads as larger than every page.
qint64 pageNumber(const QString& Text)
{
    bool Ok = false;
    const qint64 Number = Text.trimmed().toLongLong(&Ok);
    // The sentinel makes "abc" or "-3" fail the caller's comparison with the page count, so
    // unreadable text needs no error path of its own.
    return Ok && Number >= 0 ? Number : std::numeric_limits<qint64>::max();
}

QString valueName(int Index)
{
    // Padding to two digits makes the names sort as text in list order: "02" comes before "10",
    // while "2" would come after it.
    return QStringLiteral("%1").arg(Index, 2, 10, QLatin1Char('0'));
}

} // namespace

bool IsPictureExportKind(TxrReportExportType Kind)
{
    return Kind == retBmp || Kind == retPng || Kind == retJpeg || Kind == retGif || Kind == retEmf;
}

TRegistryExportFiles LoadRecentExportFiles(const QString& IniPath)
{
    TRegistryExportFiles Files;
    const rtl::TRegIniFile Ini(IniPath);
    for (const QString& Name : Ini.ReadSection(RecentExportFilesSection)) {
        if (Files.size() == MaxRecentExportFiles)
            break;
        const QString Value = Ini.ReadString(RecentExportFilesSection, Name, QString());
        // Splitting at the first ";" keeps later ones in the file name: "PDF;/tmp/a;b.pdf" yields
        // "/tmp/a;b.pdf".
        const qsizetype Separator = Value.indexOf(QLatin1Char(';'));
        TRegistryExportFile File;
        if (Separator < 0) {
            File.ExportType = retHtml;
            File.FileName = Value;
        } else {
            File.ExportType = ExportKindFromName(Value.left(Separator));
            File.FileName = Value.mid(Separator + 1);
        }
        Files << File;
    }
    return Files;
}

void SaveRecentExportFiles(const QString& IniPath, const TRegistryExportFiles& Files)
{
    rtl::TRegIniFile Ini(IniPath);
    // Without erasing first, a shorter list would leave old values behind: after saving three
    // entries, a former "03" would be loaded again.
    Ini.EraseSection(RecentExportFilesSection);
    for (int i = 0; i < Files.size() && i < MaxRecentExportFiles; ++i)
        Ini.WriteString(RecentExportFilesSection, valueName(i),
                        ExportKindToName(Files[i].ExportType) + QLatin1Char(';') + Files[i].FileName);
    SaveSettingsFile(Ini);
}

void UpdateRecentExportFiles(TRegistryExportFiles& Files, TxrReportExportType Kind, const QString& FileName)
{
    for (qsizetype i = 0; i < Files.size(); ++i)
        if (Files[i].ExportType == Kind && Files[i].FileName == FileName) {
            // Removing shifts the later indexes, so the loop ends here; one match is enough as
            // long as entries are added through this function.
            Files.removeAt(i);
            break;
        }
    Files.prepend({Kind, FileName});
}

QStringList RecentExportFileNames(const TRegistryExportFiles& Files, TxrReportExportType Kind)
{
    QStringList Names;
    for (const TRegistryExportFile& File : Files)
        if (File.ExportType == Kind)
            Names << File.FileName;
    return Names;
}

QString ExportFileNameProposal(const QString& Folder, const QString& Ext, const QString& TemplateFileName)
{
    // Cuts the last extension alone: "sales.north.drq" proposes "sales.north", while ".drq" leaves
    // nothing and falls back to "Report".
    QString Base = QFileInfo(TemplateFileName).completeBaseName();
    if (TemplateFileName.isEmpty() || Base.isEmpty())
        Base = QStringLiteral("Report");
    return MakeUniqueFileName(Folder, Base, Ext, true, true, 0);
}

QString WithExportExtension(const QString& FileName, TxrReportExportType Kind)
{
    if (FileName.isEmpty())
        return FileName;
    const QFileInfo Info(FileName);
    const QString Suffix = Info.suffix().toLower();
    const QString Wanted = ExportKindToExt(Kind, false);
    if (Suffix == Wanted || (Kind == retHtml && Suffix == QLatin1String("htm")))
        return FileName;
    // Only the last extension is the file's; a dot in a folder's name is none.
    const QString Name = Info.fileName();
    // With PDF wanted, "a.txt" loses its suffix and dot, "a." loses just the dot and so does not
    // become "a..pdf", and "/x.y/a" is kept whole before the new extension is added.
    const QString Stem = Suffix.isEmpty() && !Name.endsWith(QLatin1Char('.')) ? FileName
                                                                                : FileName.left(FileName.size() - Info.suffix().size() - 1);
    return Stem + QLatin1Char('.') + Wanted;
}

TExportOptionsCheck CheckExportOptions(const TExportOptionsEntry& Entry)
{
    TExportOptionsCheck Check;
    const auto refuse = [&Check](int Id, const char* Focus) {
        Check.MessageId = Id;
        Check.Focus = QLatin1String(Focus);
        return Check;
    };
    if (Entry.Kind == retSrq && Entry.PasswordProtection && Entry.Password != Entry.Confirmation)
        return refuse(79, "Edit5");
    Check.PageStart = 1;
    Check.PageEnd = Entry.PageCount;
    // Page entries are ignored for the other kinds, so leftover text in the page fields cannot
    // refuse their export.
    if (!IsPictureExportKind(Entry.Kind))
        return Check;
    switch (Entry.Pages) {
    case TExportPageChoice::All:
        return Check;
    case TExportPageChoice::Current:
        Check.PageStart = Check.PageEnd = Entry.CurrentPage;
        return Check;
    case TExportPageChoice::Range:
        break;
    }
    if (Entry.From.trimmed().isEmpty())
        return refuse(40793, "Edit3");
    const qint64 Start = pageNumber(Entry.From);
    if (Start > Entry.PageCount)
        return refuse(40794, "Edit3");
    const bool EndGiven = !Entry.To.trimmed().isEmpty();
    const qint64 End = EndGiven ? pageNumber(Entry.To) : Start;
    // The end is compared with the page count before the start: with 10 pages, "7" to "12" gives
    // 40794 at the end field, "7" to "3" gives 40795 at the start field, and "7" with an empty end
    // gives 7 to 7.
    if (End > Entry.PageCount)
        return refuse(40794, "Edit4");
    if (End < Start)
        return refuse(40795, "Edit3");
    // Both numbers have passed the comparison with PageCount, an int, so narrowing them loses
    // nothing.
    Check.PageStart = int(Start);
    Check.PageEnd = int(End);
    return Check;
}

TExportRequest ExportRequestFromDefaults(const QString& FileName, TxrReportExportType Kind,
                                         const TExportDocumentTexts& Texts, const TExportDefaults& Defaults)
{
    TExportRequest R;
    // Copies the defaults into the inherited part of R in one assignment; it comes first so that
    // the values set below cannot be overwritten by it.
    static_cast<TxrReportExportOptions&>(R) = Defaults.Export;
    R.FileName = FileName;
    R.Kind = ExportKindToName(Kind);
    R.DocTitle = Texts.Title;
    R.Author = Texts.Author;
    return R;
}
