#include "platform/rtl/rtlFileNames.h"

#include "platform/rtl/rtlEncoding.h"
#include "platform/rtl/rtlRegularFile.h"
#include "platform/rtl/rtlStrUtils.h"

#include <QStringList>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl {

namespace {

constexpr char16_t KeptByteBase = 0xDC00;

bool isKeptByte(char16_t c)
{
    return c >= KeptByteBase + 0x80 && c <= KeptByteBase + 0xFF;
}

} // namespace

QString DecodeFileName(const QByteArray& Name)
{
    if (IsValidUtf8(Name))
        return QString::fromUtf8(Name);
    QString text;
    text.reserve(Name.size());
    for (qsizetype at = 0; at < Name.size();) {
        const int length = Utf8CharacterLength(Name, at);
        if (length == 0) {
            text += QChar(char16_t(KeptByteBase + uchar(Name[at])));
            ++at;
            continue;
        }
        text += QString::fromUtf8(Name.constData() + at, length);
        at += length;
    }
    return text;
}

QByteArray EncodeFileName(const QString& Name)
{
    qsizetype from = 0;
    QByteArray bytes;
    for (qsizetype i = 0; i < Name.size(); ++i) {
        const char16_t c = Name[i].unicode();
        if (!isKeptByte(c))
            continue;
        bytes += QStringView(Name).mid(from, i - from).toUtf8();
        bytes += char(c - KeptByteBase);
        from = i + 1;
    }
    if (from == 0)
        return Name.toUtf8();
    return bytes + QStringView(Name).mid(from).toUtf8();
}

QString CurrentFolder()
{
    QByteArray Buffer(PATH_MAX, '\0');
    while (::getcwd(Buffer.data(), size_t(Buffer.size())) == nullptr) {
        if (errno != ERANGE)
            return QString();
        Buffer.resize(Buffer.size() * 2);
    }
    return DecodeFileName(QByteArray(Buffer.constData()));
}

bool SetCurrentFolder(const QString& Folder)
{
    return !Folder.isEmpty() && ::chdir(EncodeFileName(Folder).constData()) == 0;
}

bool NamedInRemovedFolder(const QString& Name)
{
    struct stat Held {};
    return !Name.isEmpty() && !Name.startsWith(QLatin1Char('/')) &&
           ::fstatat(AT_FDCWD, "", &Held, AT_EMPTY_PATH) == 0 && Held.st_nlink == 0;
}

QString RemovedFolderNote(const QString& Name)
{
    return NamedInRemovedFolder(Name) ? FileErrorReason(CurrentFolderRemovedError) : QString();
}

namespace {

// Path without its empty and "." names. A ".." stays: the folder it leads to is the one
// above where the names before it lead, which a link among them makes another than the
// one its text names.
QString tidyPath(const QString& path)
{
    QStringList kept;
    for (const QString& part : path.split(QLatin1Char('/')))
        if (!part.isEmpty() && part != QLatin1String("."))
            kept << part;
    return QLatin1Char('/') + kept.join(QLatin1Char('/'));
}

} // namespace

QString AbsoluteFileName(const QString& Name)
{
    if (Name.isEmpty())
        return Name;
    if (Name.startsWith(QLatin1Char('/')))
        return tidyPath(Name);
    // Without its folder's text (removed, or out of reach) a relative name is shown as
    // given: "/" + Name would be another file.
    const QString Folder = CurrentFolder();
    return Folder.isEmpty() ? Name : tidyPath(Folder + QLatin1Char('/') + Name);
}

QString AbsoluteFolderOf(const QString& Name)
{
    const QString Whole = AbsoluteFileName(Name);
    const qsizetype Slash = Whole.lastIndexOf(QLatin1Char('/'));
    if (!Whole.startsWith(QLatin1Char('/')))
        return Slash < 0 ? QStringLiteral(".") : Whole.left(Slash);
    return Slash <= 0 ? QStringLiteral("/") : Whole.left(Slash);
}

QString ShownFileName(const QString& Name)
{
    // A name from outside may hold a line break or a tab, which must not pass for a
    // line or a column of the message it stands in.
    return EscapeControlCharacters(AbsoluteFileName(Name), false);
}

QString ShownNameAsGiven(const QString& Name)
{
    // Cleaned of "//", "." or "..", a name would not be the one given, and "a.pdf/."
    // would read as the file a.pdf.
    const QString Folder = Name.isEmpty() || Name.startsWith(QLatin1Char('/')) ? QString() : CurrentFolder();
    const QString Whole =
        Folder.isEmpty() ? Name : Folder + (Folder.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + Name;
    return EscapeControlCharacters(Whole, false);
}

TFileKind FileKindOf(const QString& Path)
{
    struct stat info {};
    if (Path.isEmpty() || ::stat(EncodeFileName(Path).constData(), &info) != 0)
        return TFileKind::None;
    if (S_ISREG(info.st_mode))
        return TFileKind::File;
    return S_ISDIR(info.st_mode) ? TFileKind::Folder : TFileKind::Other;
}

} // namespace rtl
