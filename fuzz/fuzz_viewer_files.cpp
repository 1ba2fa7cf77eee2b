// The viewer's own files from outside: a language module, read by our catalogue
// reader and asked for every text of the viewer, and a settings file, read by the
// store and with the viewer's rules, written back and read again (what was read must
// read back the same).
// The first byte chooses the file; the rest is its content.

#include "fuzz/support/FuzzGui.h"
#include "platform/RegIniFile.h"
#include "viewer/core/LanguageCatalogue.h"
#include "viewer/core/LanguageModules.h"
#include "viewer/core/UIServices.h"
#include "viewer/core/ViewerSettings.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

namespace {

void readCatalogue(const QByteArray& bytes)
{
    QString reason;
    std::unique_ptr<TLanguageCatalogue> catalogue = TLanguageCatalogue::Read(bytes, reason);
    if (!catalogue) {
        if (reason.isEmpty())
            std::abort();
        return;
    }
    SetLanguageModule(std::move(catalogue));
    for (const TViewerText& text : ViewerTexts())
        if (ViewerText(text.Id).size() > 1023)
            std::abort();
    ObsoleteLanguagePackWarning();
    SetLanguageModule(nullptr);
}

bool sameValues(const TViewerSettings& a, const TViewerSettings& b)
{
    const TExportDefaults& x = a.ExportDefaults;
    const TExportDefaults& y = b.ExportDefaults;
    return a.RefreshIntervalSeconds == b.RefreshIntervalSeconds && a.OnlineHelp == b.OnlineHelp &&
           a.ToolButtonsFlat == b.ToolButtonsFlat && a.ToolButtonsTransparent == b.ToolButtonsTransparent &&
           a.ToolButtonsShowHint == b.ToolButtonsShowHint && x.Export.FileOpen == y.Export.FileOpen &&
           x.Export.GrayScale == y.Export.GrayScale && x.Export.SeparateFiles == y.Export.SeparateFiles &&
           x.Export.SeparatePages == y.Export.SeparatePages && x.Export.HorzCellDiff == y.Export.HorzCellDiff &&
           x.Export.VertCellDiff == y.Export.VertCellDiff && x.Export.PageStart == y.Export.PageStart &&
           x.Export.PageEnd == y.Export.PageEnd && x.ExportSuppressBlankRows == y.ExportSuppressBlankRows &&
           x.ExportSuppressBlankCols == y.ExportSuppressBlankCols && a.RecentReports == b.RecentReports &&
           a.Placement.Rect == b.Placement.Rect && a.Placement.Maximized == b.Placement.Maximized;
}

// The store reads back what it writes of any file, value for value.
void readStore(const QByteArray& bytes)
{
    const rtl::TRegIniFile::TSections read = rtl::TRegIniFile::Parse(bytes);
    QByteArray text;
    {
        rtl::TRegIniFile written(QString{});
        for (auto section = read.cbegin(); section != read.cend(); ++section)
            for (auto value = section->cbegin(); value != section->cend(); ++value)
                written.WriteString(section.key(), value.key(), value.value());
        text = written.Text();
    }
    rtl::TRegIniFile::TSections back = rtl::TRegIniFile::Parse(text);
    rtl::TRegIniFile::TSections expected = read;
    expected.removeIf([](const auto& section) { return section.value().isEmpty(); });
    if (back != expected)
        std::abort();
}

void readSettings(const QByteArray& bytes)
{
    readStore(bytes);
    // Fresh names each time: the settings reader keeps files it read by name, and
    // may take a file rewritten within a clock tick for the one it knows.
    static const QTemporaryDir folder;
    static int count = 0;
    ++count;
    const QString path = folder.filePath(QStringLiteral("%1.ini").arg(count));
    const QString again = folder.filePath(QStringLiteral("%1-again.ini").arg(count));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        file.write(bytes);
    }
    struct TRemove {
        QString a, b;
        ~TRemove()
        {
            QFile::remove(a);
            QFile::remove(b);
        }
    } remove{path, again};
    const int language = LoadStartupSettings(path);
    if (language < 0 || language >= LanguageCount)
        std::abort();
    TViewerSettings read;
    LoadSettings(path, read, QRect(10, 20, 640, 480));
    const TExportDefaults& e = read.ExportDefaults;
    const QRect& r = read.Placement.Rect;
    if (e.Export.HorzCellDiff < 0 || e.Export.HorzCellDiff > 12 || e.Export.VertCellDiff < 0 ||
        e.Export.VertCellDiff > 12 || e.Export.PageStart < 1 || e.Export.PageEnd < 1 ||
        read.RecentReports.size() > MaxRecentReports || std::abs(r.left()) > MaxPlacement ||
        std::abs(r.top()) > MaxPlacement || std::abs(qint64(r.left()) + r.width()) > MaxPlacement ||
        std::abs(qint64(r.top()) + r.height()) > MaxPlacement)
        std::abort();
    SaveSettings(again, read);
    TViewerSettings back;
    LoadSettings(again, back, QRect());
    if (!sameValues(read, back))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartCoreApplication();
    if (size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    if (data[0] & 1)
        readSettings(bytes);
    else
        readCatalogue(bytes);
    return 0;
}
