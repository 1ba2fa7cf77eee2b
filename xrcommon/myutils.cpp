/*
 * Gathers the file work the rest of the program leans on: decoding texts, listing folders, finding
 * free names, and reading times, sizes and versions. A listing starts in ListFolderFiles, which
 * decides whether old output is cleared and then hands one ListRequest down through the recursive
 * listFolder; addEntry writes to either the string list or the matrix. Unique names share
 * cleanBaseName and NumberedName, whether a name is only chosen or its file is created too.
 * Queries on a missing file answer with 0 or an empty string, while CreateUniqueTempFile reports
 * failure by an exception.
 */
#include "xrcommon/myutils.h"

#include "platform/rtl/rtlDescriptor.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFileNames.h"
#include "platform/rtl/rtlFolderListing.h"
#include "platform/rtl/rtlRegularFile.h"
#include "platform/rtl/rtlStrUtils.h"
#include "platform/rtl/rtlStreams.h"
#include "platform/rtl/rtlStringList.h"
#include "platform/rtl/rtlSystem.h"
#include "xrcommon/xrFileVersionInfo.h"
#include "xrcommon/xrUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

bool isSeparator(QChar c)
{
    return c == u'/' || c == u'\\';
}

// Windows wildcard matching: "*" any run, "?" one character, letters in any case;
// "*.*" matches every name, with or without a dot.
bool matchesMask(QStringView name, QStringView mask)
{
    if (mask == u"*.*" || mask == u"*")
        return true;
    // Greedy matching with one point of return: starMask is the last "*" met, starName where its
    // run began. For "abcc" against "a*c", the "*" first takes nothing, then "b"; "c" matches but
    // a letter is left over, so the run grows to "bc" and the last "c" ends both.
    qsizetype n = 0, m = 0, starMask = -1, starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == u'?' || mask[m].toCaseFolded() == name[n].toCaseFolded())) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == u'*') {
            starMask = m++;
            starName = n;
        } else if (starMask >= 0) {
            // Mismatch after a "*": let that "*" take one more character and try the rest of the
            // mask again from there.
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // The name is used up; only trailing "*" may remain in the mask, since they can stand for
    // nothing.
    while (m < mask.size() && mask[m] == u'*')
        ++m;
    return m == mask.size();
}

// "*.txt; *.doc" gives "*.txt" and "*.doc". A blank text means "*.*", and a semicolon at the end
// adds no mask.
QStringList splitMasks(const QString& masks)
{
    QStringList out;
    QString rest = rtl::Trim(masks);
    if (rest.isEmpty())
        rest = QStringLiteral("*.*");
    while (!rest.isEmpty()) {
        const qsizetype semicolon = rest.indexOf(u';');
        out << rtl::Trim(semicolon < 0 ? rest : rest.left(semicolon));
        rest = semicolon < 0 ? QString() : rtl::Trim(rest.mid(semicolon + 1));
    }
    return out;
}

rtl::TDateTime fileTime(const QFileInfo& info, QFileDevice::FileTime which)
{
    QDateTime t = info.fileTime(which);
    // Most Linux file systems keep no creation time for every file: the last write is
    // the nearest stand-in, and never later than the true creation.
    if (!t.isValid() && which == QFileDevice::FileBirthTime)
        t = info.fileTime(QFileDevice::FileModificationTime);
    return t.isValid() ? rtl::FromQDateTime(t) : 0.0;
}

// 0.0 stands for no time: an empty path, a missing file, or a time the file system does not give.
rtl::TDateTime pathTime(const QString& path, QFileDevice::FileTime which)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return 0.0;
    return fileTime(info, which);
}

// The state one listing shares through all its recursion levels. Output goes to strings when it is
// set, otherwise to matrix; neither is owned here. The device and inode pairs in visited identify
// folders whatever path led to them, which is what ends a loop of links.
struct ListRequest {
    QStringList masks;
    TFolderListOptions options;
    rtl::TStringList* strings;
    TStringMatrix* matrix;
    std::set<std::pair<dev_t, ino_t>> visited;
};

// What the listing tells of an entry, links followed.
struct TListedEntry {
    bool isDir = false;
    bool isFile = false;
    bool readOnly = false;
    qint64 size = 0;
    rtl::TDateTime written = 0.0;
    rtl::TDateTime created = 0.0;
    rtl::TDateTime accessed = 0.0;
};

rtl::TDateTime localTime(const struct statx_timestamp& t)
{
    return rtl::FromQDateTime(QDateTime::fromMSecsSinceEpoch(qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000));
}

// The entry Name of the folder open as Folder, looked at by its bytes; false when it
// cannot be (a link to nothing).
bool listedEntry(int folder, const QByteArray& name, TListedEntry& entry)
{
    struct statx info {};
    // The name is resolved against the open folder and links are followed, so a link to a folder
    // is listed, and entered, as a folder.
    if (::statx(folder, name.constData(), AT_STATX_SYNC_AS_STAT,
                STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_ATIME | STATX_MTIME | STATX_BTIME, &info) != 0)
        return false;
    entry.isDir = S_ISDIR(info.stx_mode);
    entry.isFile = S_ISREG(info.stx_mode);
    // Judged by the owner's write bit alone, whoever runs the program: mode 0444 is read-only,
    // 0644 is not.
    entry.readOnly = !(info.stx_mode & S_IWUSR);
    entry.size = entry.isDir ? 0 : qint64(info.stx_size);
    entry.written = localTime(info.stx_mtime);
    // Most Linux file systems keep no creation time for every file: the last write is
    // the nearest stand-in, and never later than the true creation.
    entry.created = info.stx_mask & STATX_BTIME ? localTime(info.stx_btime) : entry.written;
    entry.accessed = localTime(info.stx_atime);
    return true;
}

// Fixed-width fields, so a reader can cut the item by position: 1 character of mark, three stamps
// of 17, then 15 digits of size, which puts the name at offset 67. A size of 1234 is written as
// 000000000001234.
QString detailedItem(const QString& mark, const TListedEntry& entry, const QString& name)
{
    static const QString stamp = QStringLiteral("yyyymmddhhnnsszzz");
    return mark + rtl::FormatDateTime(stamp, entry.created) + rtl::FormatDateTime(stamp, entry.written) +
           rtl::FormatDateTime(stamp, entry.accessed) + QStringLiteral("%1").arg(entry.size, 15, 10, QChar(u'0')) +
           name;
}

// The two outputs order the times differently: a detailed string has created, written, accessed,
// but a matrix row has written, created, accessed.
void addEntry(ListRequest& request, const TListedEntry& entry, const QString& name)
{
    const QString mark = entry.isDir ? QStringLiteral("0") : QStringLiteral("1");
    if (request.strings) {
        request.strings->Add(request.options.Detailed ? detailedItem(mark, entry, name) : name);
        return;
    }
    request.matrix->append(TStringArray{mark, name, QString::number(entry.size), rtl::DateTimeToStr(entry.written),
                                        rtl::DateTimeToStr(entry.created), rtl::DateTimeToStr(entry.accessed)});
}

// Lists one folder; relative is the folder's path below the root, with a trailing "/"
// ("" for the root itself). The names are read by their bytes through the folder's
// descriptor: Qt's listing decodes them, and one that is no UTF-8 would be left out.
// Only read, the folder is reached as the system reaches it, links and all: listing it
// is what the user asked for.
void listFolder(ListRequest& request, const QString& folder, const QString& relative)
{
    const rtl::TDescriptor handle(::open(rtl::EncodeFileName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The identity is taken from the opened descriptor, so it belongs to the very folder being
    // read. A folder that cannot be opened, or was entered before, adds nothing and raises no
    // error.
    struct stat st {};
    if (!handle || ::fstat(handle.Get(), &st) != 0 || !request.visited.insert({st.st_dev, st.st_ino}).second)
        return;
    struct TName {
        QString text;
        QByteArray bytes;
    };
    std::vector<TName> names;
    rtl::ForEachFolderEntry(handle.Get(), [&names](const QByteArray& name) {
        names.push_back({rtl::DecodeFileName(name), name});
    });
    // Plain comparison by character code, so "B" comes before "a".
    std::sort(names.begin(), names.end(), [](const TName& a, const TName& b) { return a.text < b.text; });

    // Looked at once, when a mask first takes the name; one that cannot be looked at is
    // neither a file nor a folder.
    std::vector<std::optional<TListedEntry>> entries(names.size());
    const auto entryOf = [&](size_t i) -> const TListedEntry& {
        if (!entries[i]) {
            TListedEntry entry;
            entries[i] = listedEntry(handle.Get(), names[i].bytes, entry) ? entry : TListedEntry{};
        }
        return *entries[i];
    };
    // The masks form the outer loop: entries come out mask by mask, sorted within each, and a name
    // that two masks take is listed twice. With "*.txt;a*", "a.txt" appears under both.
    for (const QString& mask : request.masks) {
        for (size_t i = 0; i < names.size(); ++i) {
            const QString& name = names[i].text;
            if (!matchesMask(name, mask))
                continue;
            const TListedEntry& entry = entryOf(i);
            const TFolderListKind kind = request.options.Kind;
            // Folders pass unless only files are wanted, regular files unless only folders are.
            // Sockets, devices and dangling links are neither and never pass.
            if (!(entry.isDir ? kind != TFolderListKind::Files : (entry.isFile && kind != TFolderListKind::Folders)))
                continue;
            const bool hidden = name.startsWith(u'.');
            if ((hidden && !request.options.IncludeHidden) || (entry.readOnly && !request.options.IncludeReadOnly))
                continue;
            addEntry(request, entry, request.options.FullPaths ? AppendPathPart(folder, name) : relative + name);
        }
    }
    if (!request.options.Recursive)
        return;
    // Subfolders follow after the folder's own entries and are entered whether or not a mask or
    // the read-only option took them, so "*.txt" still finds files further down. Those starting
    // with a dot are never entered, even with IncludeHidden. The handle stays open meanwhile,
    // because entryOf may still need it for later names.
    for (size_t i = 0; i < names.size(); ++i) {
        const QString& name = names[i].text;
        if (!name.startsWith(u'.') && entryOf(i).isDir)
            listFolder(request, AppendPathPart(folder, name), relative + name + u'/');
    }
}

// Takes off one opening and one closing quote or bracket, so "[Orders]" becomes "Orders". A name
// left empty becomes "t", and a maxLength of 0 or less sets no limit.
QString cleanBaseName(const QString& baseName, int maxLength)
{
    QString base = baseName;
    if (base.startsWith(u'"') || base.startsWith(u'['))
        base.remove(0, 1);
    if (base.endsWith(u']') || base.endsWith(u'"'))
        base.chop(1);
    if (base.isEmpty())
        base = QStringLiteral("t");
    if (maxLength > 0 && base.size() > maxLength)
        base.truncate(maxLength);
    return base;
}

} // namespace

std::optional<rtl::TTextEncoding> DetectTextEncoding(const QString& Text)
{
    // Catches a text whose first three characters are the bytes of a UTF-8 mark, taken over as
    // ANSI characters.
    if (rtl::AnsiFromString(Text).startsWith("\xEF\xBB\xBF"))
        return rtl::TTextEncoding::Utf8;
    const QByteArray utf8 = Text.toUtf8();
    const bool hasHighByte = std::any_of(utf8.begin(), utf8.end(), [](char c) { return (c & 0x80) != 0; });
    // "é" becomes the bytes C3 A9 and gives UTF-8; "abc" has no high byte and gives none.
    if (hasHighByte && rtl::IsValidUtf8(utf8))
        return rtl::TTextEncoding::Utf8;
    return std::nullopt;
}

QString ReadTextFile(const QString& FileName, std::optional<rtl::TTextEncoding> Encoding)
{
    rtl::TFileStream stream(FileName, rtl::TFileMode::fmOpenRead);
    const QByteArray bytes = stream.ReadBytes(stream.Size());
    if (!Encoding)
        return rtl::DecodeText(bytes);
    rtl::TTextEncoding marked{};
    int markLength = 0;
    // With an encoding given, the mark is only cut off and does not overrule the caller: after EF
    // BB BF, three bytes are dropped and the rest is decoded with Encoding.
    if (!rtl::DetectBom(bytes, marked, markLength))
        markLength = 0;
    return rtl::Decode(bytes.mid(markLength), *Encoding);
}

// Name is changed in place only for the UTF-8 and little-endian UTF-16 spellings, so "utf-16le"
// becomes "UTF-16". Other names stay as given, and an unknown one means ANSI.
rtl::TTextEncoding EncodingByName(QString& Name)
{
    const QString upper = rtl::UpperCase(Name);
    if (upper == u"UTF-8" || upper == u"UTF8") {
        Name = QStringLiteral("UTF-8");
        return rtl::TTextEncoding::Utf8;
    }
    if (upper == u"UTF-16" || upper == u"UTF16" || upper == u"UTF-16LE" || upper == u"UNICODELITTLE") {
        Name = QStringLiteral("UTF-16");
        return rtl::TTextEncoding::Utf16LE;
    }
    if (upper == u"UTF-16BE" || upper == u"UNICODEBIG")
        return rtl::TTextEncoding::Utf16BE;
    if (upper == u"ASCII")
        return rtl::TTextEncoding::Ascii;
    return rtl::TTextEncoding::Ansi;
}

void ListFolderFiles(const QString& RootFolder, const QString& Folder, const QString& Masks,
                     const TFolderListOptions& Options, rtl::TStringList* Strings, TStringMatrix& Matrix)
{
    // Clears only the output in use, the one addEntry will write to.
    const auto clearOutput = [&] {
        if (Strings)
            Strings->Clear();
        else
            Matrix.clear();
    };
    if (rtl::Trim(Folder).isEmpty()) {
        clearOutput();
        return;
    }
    // Unlike a blank Folder, one that is no folder leaves the earlier output as it was.
    if (rtl::FileKindOf(Folder) != rtl::TFileKind::Folder)
        return;
    const QString root = AddTrailingBackslash(QDir::cleanPath(RootFolder));
    const QString folder = AddTrailingBackslash(QDir::cleanPath(Folder));
    // Listing the root starts afresh, while listing another folder adds to what is there. With
    // root "/a/" and folder "/a/b/", relative is "b/", so names stay relative to the root. The
    // trailing separators keep "/ab" from counting as below "/a".
    QString relative;
    if (root == folder)
        clearOutput();
    else if (folder.startsWith(root))
        relative = folder.mid(root.size());
    ListRequest request{splitMasks(Masks), Options, Strings, &Matrix, {}};
    listFolder(request, RemoveTrailingBackslash(Folder), relative);
}

// Only chooses a name and creates nothing. The search looks in Folder with Extension even when the
// result leaves them out. Extension must bring its own dot, and an empty Folder means "/".
QString MakeUniqueFileName(const QString& Folder, const QString& BaseName, const QString& Extension,
                           bool PrependFolder, bool AppendExtension, int MaxLength)
{
    const QString folder = AddTrailingBackslash(Folder.isEmpty() ? QStringLiteral("/") : Folder);
    const QString base = cleanBaseName(BaseName, MaxLength);
    QString candidate = base;
    for (qint64 counter = 1; QFileInfo::exists(folder + candidate + Extension); ++counter)
        candidate = NumberedName(base, counter, MaxLength);
    return (PrependFolder ? folder : QString()) + candidate + (AppendExtension ? Extension : QString());
}

QString CreateUniqueTempFile(const QString& BaseName, const QString& Extension, int MaxLength)
{
    const QString folder = GetTempFolder();
    const QString base = cleanBaseName(BaseName, MaxLength);
    constexpr qint64 attempts = 100000;
    for (qint64 counter = 0; counter < attempts; ++counter) {
        const QString path = folder + (counter == 0 ? base : NumberedName(base, counter, MaxLength)) + Extension;
        // O_EXCL makes the test for an existing file and the creation one step. A taken name leads
        // to the next number; another error, such as a folder without write permission, would fail
        // for each name and is thrown at once.
        const int fd = ::open(rtl::EncodeFileName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            // The empty file stays on disk, closed; removing it is left to the caller.
            return path;
        }
        if (errno != EEXIST)
            throw rtl::EFCreateError(rtl::Format(QString::fromLatin1(rtl::msg::FCreateError),
                                                 {path, QString::fromLocal8Bit(std::strerror(errno))}));
    }
    throw rtl::EFCreateError(rtl::Format(QString::fromLatin1(rtl::msg::FCreateError),
                                         {folder + base + Extension, QStringLiteral("File exists")}));
}

rtl::TDateTime GetFileCreationTime(const QString& Path)
{
    return pathTime(Path, QFileDevice::FileBirthTime);
}

rtl::TDateTime GetFileWriteTime(const QString& Path)
{
    return pathTime(Path, QFileDevice::FileModificationTime);
}

rtl::TDateTime GetFileAccessTime(const QString& Path)
{
    return pathTime(Path, QFileDevice::FileAccessTime);
}

// A missing file and a folder give 0 too, so 0 alone does not prove an empty file.
qint64 GetFileSizeOf(const QString& FileName)
{
    const QFileInfo info(QFileInfo(FileName).absoluteFilePath());
    return info.isFile() ? info.size() : 0;
}

QString GetFileVersionString(const QString& FileName)
{
    const QFileInfo info(FileName);
    if (!info.isFile())
        return QString();
    // Canonical paths are compared, so a link to the running program is recognised as well.
    if (info.canonicalFilePath() == QFileInfo(rtl::ProgramFileName()).canonicalFilePath())
        return ProgramVersion();
    QFile file;
    if (!rtl::OpenRegularFile(file, FileName) || file.size() < 64)
        return QString();
    if (file.peek(2) != "MZ")
        return QString();
    // Mapped, not read: a program file may be large and only a few pages are looked at.
    uchar* mapped = file.map(0, file.size());
    if (!mapped)
        return QString();
    // fromRawData does not copy: the array points into the mapping, which therefore has to last
    // until PEFileVersion has returned.
    const QString version =
        PEFileVersion(QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), file.size()));
    file.unmap(mapped);
    return version;
}

bool IsFolder(const QString& Path)
{
    return !Path.isEmpty() && QFileInfo(Path).isDir();
}

// An empty path stays empty; a separator added to it would turn a relative path into the root.
QString AddTrailingBackslash(const QString& Path)
{
    if (Path.isEmpty() || isSeparator(Path.back()))
        return Path;
    return Path + u'/';
}

QString RemoveTrailingBackslash(const QString& Path)
{
    // Roots keep their separator: "/tmp/" becomes "/tmp", but "/" and "C:\" stay whole.
    if (Path.size() > 1 && isSeparator(Path.back()) && Path[Path.size() - 2] != u':')
        return Path.left(Path.size() - 1);
    return Path;
}

// An empty Folder gives "/" + Name, a path from the root.
QString AppendPathPart(const QString& Folder, const QString& Name)
{
    return !Folder.isEmpty() && isSeparator(Folder.back()) ? Folder + Name : Folder + u'/' + Name;
}

QString GetSystemTempPath()
{
    return AddTrailingBackslash(QDir::tempPath());
}

QString GetTempFolder()
{
    const QString chosen = rtl::TempFolder();
    // Falls back to the program's folder when the chosen one is not a folder. The result is
    // absolute and ends in a separator, which CreateUniqueTempFile relies on when it joins names.
    const QString folder = IsFolder(chosen) ? chosen : rtl::ProgramFolder();
    return AddTrailingBackslash(QFileInfo(folder).absoluteFilePath());
}

QIcon GetExtensionIcon(const QString& Extension)
{
    static const QMimeDatabase mimes;
    // Matched by name alone, so no such file need exist: ".pdf" is looked up as "file.pdf". The
    // type's generic icon is tried when the theme lacks its own.
    const QMimeType type = mimes.mimeTypeForFile(QStringLiteral("file") + Extension, QMimeDatabase::MatchExtension);
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(type.genericIconName());
    return icon;
}
