/*
 * Reads a tag description of a folder listing, fetches the rows and sorts them.
 * ReadFileListingDescription digs nested tags out with GetTagContent, and ListFileFolderRows
 * passes the resulting options and mask to ListFolderFiles. SortFileFolderList turns field names
 * into column numbers, sorts a widened copy that also holds the derived name and type, and writes
 * back only the stored columns. Column numbers come from the position in the dataset's field name
 * list, which has to agree with TFileFolderColumn.
 */
#include "xrreport/model/xrFileFolderList.h"

#include "platform/rtl/rtlStrUtils.h"
#include "platform/rtl/rtlStringList.h"
#include "xrcommon/myutils.h"
#include "xrreport/model/xrMultiColumnSort.h"
#include "xrreport/model/xrReportUtils.h"

QString GetTagContent(const QString& Text, const QString& Name)
{
    // ASCII upper-casing keeps every offset of the text valid for the original.
    const QString name = rtl::UpperCase(Name);
    // For "<A>x</A>" and the name "A" the match is at 1, the rest starts at 1 + 1 + 1 = 3 as
    // "x</A>", the end is found at 1 and "x" is returned. The name is matched anywhere in the
    // text, with no check for a "<" before it.
    const qsizetype at = rtl::UpperCase(Text).indexOf(name);
    if (at < 0 || name.isEmpty())
        return {};
    const QString rest = Text.mid(at + name.size() + 1);
    const qsizetype end = rtl::UpperCase(rest).indexOf(QStringLiteral("</") + name + u'>');
    return end < 0 ? QString() : rest.left(end);
}

bool ReadFileListingDescription(const QString& Text, TFileListingDescription& Description)
{
    // Both refusals come before the first write to Description, so a rejected text leaves it
    // unchanged.
    const QString dataset = rtl::Trim(GetTagContent(rtl::Trim(Text), QStringLiteral("DATASET")));
    if (dataset.isEmpty())
        return false;
    const QString source = rtl::UpperCase(rtl::Trim(GetTagContent(dataset, QStringLiteral("SOURCE"))));
    if (source == u"FILES")
        Description.Options.Kind = TFolderListKind::Files;
    else if (source == u"FOLDERS")
        Description.Options.Kind = TFolderListKind::Folders;
    else if (source == u"FILES_AND_FOLDERS")
        Description.Options.Kind = TFolderListKind::FilesAndFolders;
    else
        return false;
    // The whole options text is upper-cased, the file mask with it. A missing OPTIONS tag gives an
    // empty text: all four switches go off and the mask is empty. The switch values are not
    // trimmed, so " 1 " counts as off.
    const QString options = rtl::UpperCase(rtl::Trim(GetTagContent(dataset, QStringLiteral("OPTIONS"))));
    auto on = [&](const char* name) { return GetTagContent(options, QString::fromLatin1(name)) == u"1"; };
    Description.Options.Recursive = on("INCLUDESUBFOLDERS");
    Description.Options.IncludeReadOnly = on("INCLUDEREADONLY");
    Description.Options.IncludeHidden = on("INCLUDEHIDDEN");
    Description.Options.IncludeSystem = on("INCLUDESYSTEM");
    Description.FileMask = GetTagContent(options, QStringLiteral("FILEMASK"));
    return true;
}

void ListFileFolderRows(const QString& Folder, const TFileListingDescription& Description, TStringMatrix& Rows)
{
    Rows.clear();
    TFolderListOptions options = Description.Options;
    // Full paths are forced on a copy of the options, because the sort derives the item's name and
    // type from the path cell.
    options.FullPaths = true;
    ListFolderFiles(Folder, Folder, Description.FileMask, options, nullptr, Rows);
}

int FileFolderColumnOf(const QString& FieldName)
{
    rtl::TStringList names;
    GetDatasetFieldNames(names, dstFolderAndFile);
    for (int i = 0; i < names.Count(); ++i)
        if (rtl::AnsiSameText(names[i], FieldName))
            return i;
    return -1;
}

namespace {

qsizetype nameStart(const QString& path)
{
    // With no separator both searches give -1 and the name starts at 0.
    return qMax(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1;
}

// The width is the number of cells a row needs while sorting: 6 by default, 7 once ItemName is a
// sort item, 8 with ItemType.
struct TSortRequest {
    TxrGridSortItems items;
    bool byItemName = false;
    int width = FileFolderStoredColumns;
};

bool parseSortOrder(const QString& sortOrder, TSortRequest& request)
{
    if (rtl::Trim(sortOrder).isEmpty()) {
        request.items.append(TxrGridSortItem::Create(ffcFullPath, sdAscending));
        return true;
    }
    // In "ItemType descending; FullPath" the first part splits at its blank and sorts descending,
    // the second ascending, and the width becomes 8. An unknown field stops the parse with the
    // request half filled, which the caller then discards.
    for (const QString& part : sortOrder.split(u';')) {
        const QString item = rtl::Trim(part);
        const qsizetype blank = item.indexOf(u' ');
        const QString field = blank < 0 ? item : rtl::Trim(item.left(blank));
        const QString direction = blank < 0 ? QString() : rtl::LowerCase(rtl::Trim(item.mid(blank + 1)));
        const int col = FileFolderColumnOf(field);
        if (col < 0)
            return false;
        request.items.append(
            TxrGridSortItem::Create(col, direction.startsWith(u"desc") ? sdDescending : sdAscending));
        if (col == ffcItemName)
            request.byItemName = true;
        if (col >= ffcItemName)
            request.width = qMax(request.width, col + 1);
    }
    return true;
}

} // namespace

QString FileFolderItemName(const QString& FullPath)
{
    return FullPath.mid(nameStart(FullPath));
}

QString FileFolderItemType(const QString& FullPath)
{
    // The dot must lie in the name part: in "/a.b/readme" it is at 2, before the name's start at
    // 5, so there is no type. ".profile" gives "PROFILE".
    const qsizetype dot = FullPath.lastIndexOf(u'.');
    if (dot < nameStart(FullPath))
        return {};
    return rtl::AnsiUpperCase(FullPath.mid(dot + 1));
}

bool SortFileFolderList(TStringMatrix& Rows, const QString& SortOrder)
{
    TSortRequest request;
    if (!parseSortOrder(SortOrder, request))
        return false;
    if (Rows.isEmpty())
        return true;
    // Sorting a copy keeps the derived cells out of the caller's rows.
    TStringMatrix work = Rows;
    for (TStringArray& row : work) {
        if (row.size() < request.width)
            row.resize(request.width);
        const QString fullPath = row.size() > ffcFullPath ? row.at(ffcFullPath) : QString();
        if (request.byItemName)
            row[ffcItemName] = FileFolderItemName(fullPath);
        // Every eight-column row gets its type, named as a sort item or not, so that
        // "ItemType" alone sorts by extension.
        if (row.size() == ffcItemType + 1)
            row[ffcItemType] = FileFolderItemType(fullPath);
    }
    // The width is at least 6, so the fixed style indices below are valid for every request.
    TSortStyles styles(request.width, ssAlphaNoCase);
    styles[ffcItemSize] = ssNumeric;
    styles[ffcItemLastModified] = ssDate;
    styles[ffcItemCreated] = ssDate;
    styles[ffcItemLastAccessed] = ssDate;
    SortStringMatrix(work, styles, request.items);
    // The derived cells are cut off again, leaving at most six per row.
    for (qsizetype i = 0; i < work.size(); ++i)
        Rows[i] = work.at(i).mid(0, FileFolderStoredColumns);
    return true;
}
