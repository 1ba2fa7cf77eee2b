#include "platform/output/WorkingNames.h"

#include <QRandomGenerator>
#include <algorithm>
#include <unistd.h>

namespace rtl {

namespace {

// The part of a base name a working name keeps: with the dots, the mark, the process's
// number and the random part it stays below the file systems' 255 bytes.
constexpr qsizetype KeptNameBytes = 200;
// What a working name carries after its base: ".tly_PID_XXXXXX".
constexpr char WorkingMark[] = "tly";
// How many random letters and digits end a process's name.
constexpr qsizetype RandomLetters = 6;
// What a page file's name carries of its GUID: its 32 hexadecimal digits.
constexpr qsizetype GuidDigitCount = 32;
constexpr char PageFilePrefix[] = "RPT_";
constexpr char NumberedPageFileBase[] = "xrdtr";
constexpr char PageFileSuffix[] = ".tmp";

QByteArray randomLetters()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray random(RandomLetters, 'x');
    for (char& c : random)
        c = letters[QRandomGenerator::system()->bounded(int(sizeof letters - 1))];
    return random;
}

// ASCII alone, whatever the locale.
bool decimal(char c)
{
    return c >= '0' && c <= '9';
}
bool allOf(const QByteArray& text, bool (*kind)(char))
{
    return std::all_of(text.begin(), text.end(), kind);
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
    if (end < 1 || rest.size() - end - 1 != RandomLetters)
        return 0;
    bool ok = false;
    const qint64 process = rest.left(end).toLongLong(&ok, 10);
    return ok && process > 0 && rest[0].isDigit() ? process : 0;
}

QByteArray PageFileName(const QByteArray& GuidDigits)
{
    return PageFilePrefix + GuidDigits + PageFileSuffix;
}

QByteArray NumberedPageFileName(qint64 Number)
{
    return NumberedPageFileBase + (Number == 0 ? QByteArray() : QByteArray::number(Number)) + PageFileSuffix;
}

bool IsPageFileName(const QByteArray& Name)
{
    if (!Name.endsWith(PageFileSuffix))
        return false;
    const QByteArray stem = Name.chopped(qsizetype(sizeof PageFileSuffix - 1));
    if (stem.startsWith(PageFilePrefix)) {
        const QByteArray digits = stem.mid(qsizetype(sizeof PageFilePrefix - 1));
        return digits.size() == GuidDigitCount &&
               allOf(digits, [](char c) { return decimal(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); });
    }
    const QByteArray number = stem.mid(qsizetype(sizeof NumberedPageFileBase - 1));
    return stem.startsWith(NumberedPageFileBase) && (number.isEmpty() || (number[0] != '0' && allOf(number, decimal)));
}

bool MadeUnderMakingJournal(const QByteArray& Name, qint64 Process)
{
    if (IsPageFileName(Name))
        return true;
    // PREFIX + "_" + the number + "_" + the random letters: a working name is one too.
    const qsizetype numberEnd = Name.size() - RandomLetters - 1;
    const qsizetype numberStart = numberEnd > 0 ? Name.lastIndexOf('_', numberEnd - 1) : -1;
    const auto letterOrDigit = [](char c) { return decimal(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (numberStart < 1 || Name[numberEnd] != '_' || !allOf(Name.mid(numberEnd + 1), letterOrDigit))
        return false;
    const QByteArray prefix = Name.left(numberStart);
    return Process > 0 && ProcessOfTempFolder(QString::fromLatin1(Name), QString::fromLatin1(prefix)) == Process;
}

} // namespace rtl
