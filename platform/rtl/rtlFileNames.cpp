#include "platform/rtl/rtlFileNames.h"

#include "platform/rtl/rtlEncoding.h"
#include "platform/rtl/rtlStrUtils.h"

#include <QDir>
#include <QFileInfo>
#include <sys/stat.h>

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

QString ShownFileName(const QString& Name)
{
    // A name from outside may hold a line break or a tab, which must not pass for a
    // line or a column of the message it stands in.
    return EscapeControlCharacters(QDir::cleanPath(QFileInfo(Name).absoluteFilePath()), false);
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
