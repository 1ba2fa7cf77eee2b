// The description of a file listing (the tag text a template's data options hold),
// the listing it asks for over a small folder tree, and the listing's sort by an order
// of field names. Texts are separated by backslashes: the description, then the order.

#include "fuzz/support/FuzzGui.h"
#include "fuzz/support/FuzzInput.h"
#include "xrreport/model/xrFileFolderList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

namespace {

// Files and folders with names that masks and sorts tell apart, a hidden one among them.
const QTemporaryDir& listedFolder()
{
    static const QTemporaryDir folder = [] {
        QTemporaryDir made;
        QDir(made.path()).mkpath(QStringLiteral("Sub/deeper"));
        QDir(made.path()).mkpath(QStringLiteral(".hidden"));
        for (const char* name : {"a.txt", "B.TXT", "c.drq", ".dot", "Sub/d.srq", "Sub/deeper/e", "no extension"}) {
            QFile file(made.filePath(QString::fromLatin1(name)));
            file.open(QIODevice::WriteOnly);
            file.write(name);
        }
        QFile(made.filePath(QStringLiteral("c.drq"))).setPermissions(QFileDevice::ReadOwner);
        return made;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartCoreApplication();
    FuzzedDataProvider input(data, size);
    const QString description = FuzzText(input);
    const QString order = FuzzRestText(input);
    TFileListingDescription listing;
    if (!ReadFileListingDescription(description, listing))
        return 0;
    const TFolderListKind kind = listing.Options.Kind;
    if (kind != TFolderListKind::Files && kind != TFolderListKind::Folders && kind != TFolderListKind::FilesAndFolders)
        std::abort();
    TStringMatrix rows;
    ListFileFolderRows(listedFolder().path(), listing, rows);
    const TStringMatrix listed = rows;
    if (SortFileFolderList(rows, order)) {
        // A sort only reorders the rows.
        if (rows.size() != listed.size())
            std::abort();
        for (const TStringArray& row : rows)
            if (!listed.contains(row))
                std::abort();
    } else if (rows != listed) {
        std::abort();
    }
    return 0;
}
