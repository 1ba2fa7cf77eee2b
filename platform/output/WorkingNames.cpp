#include "platform/output/WorkingNames.h"

#include <QRandomGenerator>
#include <unistd.h>

namespace rtl {

namespace {

// The part of a base name a working name keeps: with the dots, the mark, the process's
// number and the random part it stays below the file systems' 255 bytes.
constexpr qsizetype KeptNameBytes = 200;
// What a working name carries after its base: ".tly_PID_XXXXXX".
constexpr char WorkingMark[] = "tly";
QByteArray randomLetters()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray random(6, 'x');
    for (char& c : random)
        c = letters[QRandomGenerator::system()->bounded(int(sizeof letters - 1))];
    return random;
}

} // namespace

QByteArray WorkingName(const QByteArray& Base)
{
    QByteArray kept = Base.left(KeptNameBytes);
    // Never half of a multi-byte character.
    while (kept.size() < Base.size() && !kept.isEmpty() && (uchar(Base[kept.size()]) & 0xC0) == 0x80)
        kept.chop(1);
    return '.' + kept + '.' + ProcessFolderName(WorkingMark);
}

qint64 ProcessOfWorkingName(const QByteArray& Name)
{
    if (!Name.startsWith('.'))
        return 0;
    const qsizetype mark = Name.lastIndexOf(QByteArray(".") + WorkingMark + '_');
    return mark <= 0 ? 0 : ProcessOfTempFolder(QString::fromLatin1(Name.mid(mark + 1)), QString::fromLatin1(WorkingMark));
}

QByteArray ProcessFolderName(const QByteArray& Prefix)
{
    return Prefix + '_' + QByteArray::number(qint64(::getpid())) + '_' + randomLetters();
}

qint64 ProcessOfTempFolder(const QString& Name, const QString& Prefix)
{
    // Prefix, "_", the decimal number, "_" and the six random characters.
    if (!Name.startsWith(Prefix + QLatin1Char('_')))
        return 0;
    const QString rest = Name.mid(Prefix.size() + 1);
    const qsizetype end = rest.indexOf(QLatin1Char('_'));
    if (end < 1 || rest.size() - end - 1 != 6)
        return 0;
    bool ok = false;
    const qint64 process = rest.left(end).toLongLong(&ok, 10);
    return ok && process > 0 && rest[0].isDigit() ? process : 0;
}

} // namespace rtl
