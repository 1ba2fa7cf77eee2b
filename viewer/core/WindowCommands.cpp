/*
 * Each function here turns plain values into the answer one window command needs, so the rules
 * hold without a window. Input that fits no rule gives a neutral result (0, an empty text, the
 * text export) rather than an error. The functions keep no state and do not call one another.
 * ReportPropertiesText takes its labels from ViewerText, and DesignerLocation reads up to two
 * settings files.
 */
#include "viewer/core/WindowCommands.h"

#include "platform/RegIniFile.h"
#include "viewer/core/LanguageModules.h"
#include "viewer/core/ViewerSettings.h"

#include <QDir>
#include <QFileInfo>

// With ',' as separator "12,5" is cut to "12" and gives 12, and " 007 " gives 7.
int ParseRefreshInterval(const QString& Text, QChar DecimalSeparator)
{
    const qsizetype Cut = Text.indexOf(DecimalSeparator);
    const QString Whole = (Cut < 0 ? Text : Text.left(Cut)).trimmed();
    if (Whole.isEmpty())
        return 0;
    for (const QChar C : Whole)
        if (C < QLatin1Char('0') || C > QLatin1Char('9'))
            return 0;
    // Leading zeros make no number longer: only the digits after them count.
    qsizetype First = 0;
    // The last digit is never skipped, so "000" still leaves "0" to convert, which the range check
    // then refuses.
    while (First < Whole.size() - 1 && Whole[First] == QLatin1Char('0'))
        ++First;
    // Seven digits, as many as the maximum has, cannot overflow toInt. "2147484" passes here and
    // is refused by the range check below.
    if (Whole.size() - First > 7)
        return 0;
    const int Seconds = Whole.mid(First).toInt();
    return Seconds >= 1 && Seconds <= MaxRefreshIntervalSeconds ? Seconds : 0;
}

QStringList UpdateRecentReports(const QStringList& Paths, const QString& FileName)
{
    // A report already listed moves to the top: A, B, C with C opened gives C, A, B.
    QStringList Result{FileName};
    for (const QString& Path : Paths)
        if (Path != FileName)
            Result << Path;
    while (Result.size() > MaxRecentReports)
        Result.removeLast();
    return Result;
}

bool IsReportFileName(const QString& FileName)
{
    // Only the part after the last dot counts, and a name such as ".drq" with nothing before the
    // dot is refused.
    const QString Suffix = QFileInfo(FileName).suffix().toLower();
    return !QFileInfo(FileName).completeBaseName().isEmpty() &&
           (Suffix == QLatin1String("drq") || Suffix == QLatin1String("srq"));
}

int LastPageTarget(int PageCount, bool Formatting)
{
    // While formatting, 5 pages give 3 and 3 give 1, but 2 stay 2, so the target never drops to 0
    // for a report that has pages.
    if (Formatting)
        return PageCount > 2 ? PageCount - 2 : PageCount;
    return PageCount;
}

QString ReportPropertiesText(const QString& Description, const QString& ReportVersion, const QString& Author,
                             const QString& ChangedBy, const QString& EngineVersion)
{
    const QString Gap = QStringLiteral("\r\n\r\n");
    // The array's order is the order of the lines. Its pairs refer to the parameters without
    // copying them, so it must not outlive this call.
    const std::pair<int, const QString&> Lines[] = {
        {40001, Description}, {40021, ReportVersion}, {40010, Author}, {40015, ChangedBy}, {40003, EngineVersion},
    };
    QStringList Parts;
    for (const auto& [Id, Value] : Lines)
        Parts << ViewerText(Id) + QStringLiteral(": ") + Value;
    return ViewerText(40079) + QLatin1Char(':') + Gap + Parts.join(Gap);
}

QString DesignerLocation(const QString& UserIni, const QString& SystemIni)
{
    const auto read = [](const QString& Ini) {
        if (Ini.isEmpty())
            return QString();
        return rtl::TRegIniFile(Ini).ReadString(DesignerLocationSection, DesignerLocationName, QString());
    };
    QString Location = read(UserIni);
    if (Location.isEmpty())
        Location = read(SystemIni);
    if (Location.isEmpty())
        return {};
    // Where only an administrator installs programs, compared exactly as written once
    // "." and ".." are resolved.
    const QString Clean = QDir::cleanPath(Location);
    // The closing slash keeps a folder such as "/usrlocal" out, and "/usr/../home/x" arrives here
    // as "/home/x" and is refused.
    if (!Clean.startsWith(QLatin1String("/usr/")) && !Clean.startsWith(QLatin1String("/opt/")))
        return {};
    return Clean;
}

TxrReportExportType ExportKindOfMenuTag(int Tag)
{
    // A tag changed in the menu but not here raises no error: the item then exports text.
    switch (Tag) {
    case 10: return retSrq;
    case 3: return retPdf;
    case 4: return retXlsx;
    case 1: return retHtml;
    case 2: return retXls;
    case 20: return retBmp;
    case 25: return retPng;
    case 22: return retJpeg;
    case 24: return retGif;
    case 23: return retEmf;
    default: return RetText;
    }
}
