/*
 * Converts between stored or displayed texts and plain values, keeping no state between calls.
 * Both version readers that go through a text part by part work on their own copies, which
 * `takePart` shortens from the front. The password routines share one position-based key, so text
 * and byte forms follow the same scheme. Elapsed time is a tick difference passed on to the time
 * formatter.
 */
#include "xrcommon/xrUtils.h"

#include "TlyVersion.h"

#include "platform/rtl/rtlFormatSettings.h"
#include "platform/rtl/rtlMath.h"
#include "platform/rtl/rtlStrUtils.h"
#include "platform/rtl/rtlSystem.h"

#include <algorithm>


namespace {

// Takes the part before the first "." (or the whole rest) off the front of text.
QString takePart(QString& text)
{
    const qsizetype dot = text.indexOf(u'.');
    QString part = dot < 0 ? text : text.left(dot);
    // The dot goes with its part, so "4.0.2" leaves "0.2", while "4" and "4." both leave nothing.
    text.remove(0, dot < 0 ? text.size() : dot + 1);
    return part;
}

// The scrambling key of one position: depends on the position and the text's length
// only, so applying the transform twice restores the text.
quint8 scrambleKey(qsizetype index, qsizetype length)
{
    return static_cast<quint8>((index * 73 + length * 29 + 0xA5) & 0xFF);
}

// Screen pixels per inch: the screen is 96 per inch always.
constexpr float screenPixelsPerInch = 96.0f;

} // namespace

QString ProgramVersion()
{
    return QStringLiteral(TLY_PROGRAM_VERSION);
}

void ParseVersionString(const QString& Text, qint32& Major, qint32& Minor, qint32& Release, qint32& Build)
{
    // These defaults stay for parts that are missing or not integers.
    Major = 1;
    Minor = 0;
    Release = 0;
    Build = 0;
    qint32* numbers[] = {&Major, &Minor, &Release, &Build};
    QString rest = Text;
    int filled = 0;
    while (filled < 3 && rest.contains(u'.')) {
        int value = 0;
        if (rtl::TryStrToInt(takePart(rest), value))
            *numbers[filled] = value;
        // A part that fails to parse still uses up its place, so "4.x.2" gives 4, 0, 2, 0.
        ++filled;
    }
    // The last part has no dot after it: "4.2" stores 4 in the loop and 2 here as Minor. With five
    // or more parts the rest still holds a dot, and Build keeps 0.
    if (!rest.isEmpty() && !rest.contains(u'.')) {
        int value = 0;
        if (rtl::TryStrToInt(rest, value))
            *numbers[filled] = value;
    }
}

qint32 GetMajorVersion(const QString& Text)
{
    const qsizetype dot = Text.indexOf(u'.');
    // A text without a dot gives 0, as does one that starts with a dot; neither reaches the
    // raising conversion.
    if (dot <= 0)
        return 0;
    return rtl::StrToInt(Text.left(dot));
}

int CompareVersions(const QString& A, const QString& B)
{
    QString a = A;
    QString b = B;
    int answer = 0;
    do {
        const QString partA = takePart(a);
        const QString partB = takePart(b);
        int x = 0;
        int y = 0;
        // Parts compare as numbers, so "4.10" ranks above "4.9". A pair with an empty or
        // non-numeric side counts as equal, and the loop ends once A is used up.
        answer = 0;
        if (!partA.isEmpty() && !partB.isEmpty() && rtl::TryStrToInt(partA, x) && rtl::TryStrToInt(partB, y))
            answer = x > y ? 1 : (x < y ? -1 : 0);
    } while (answer == 0 && !a.isEmpty());
    return answer;
}

QString ScramblePassword(const QString& Text)
{
    // Only the low byte of each character is kept, so characters up to U+00FF survive a round
    // trip. For "A" alone the key is 0xC2, giving 0x83.
    QString out(Text.size(), QChar());
    for (qsizetype i = 0; i < Text.size(); ++i)
        out[i] = QChar(static_cast<char16_t>((Text[i].unicode() & 0xFF) ^ scrambleKey(i, Text.size())));
    return out;
}

QString UnscramblePassword(const QString& Text)
{
    return ScramblePassword(Text);
}

QByteArray UnscramblePasswordA(const QByteArray& Text)
{
    QByteArray out(Text.size(), '\0');
    for (qsizetype i = 0; i < Text.size(); ++i)
        out[i] = static_cast<char>(static_cast<quint8>(Text[i]) ^ scrambleKey(i, Text.size()));
    return out;
}

QString UnescapeEntities(const QString& Text)
{
    QString out = Text;
    out.replace(QStringLiteral("<quot>"), QStringLiteral("\""));
    out.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    out.replace(QStringLiteral("&#13;"), QStringLiteral("\r"));
    out.replace(QStringLiteral("&#10;"), QStringLiteral("\n"));
    out.replace(QStringLiteral("&#9;"), QStringLiteral("\t"));
    return out;
}

float PixelsToInches(qint32 Pixels)
{
    return static_cast<float>(Pixels) / screenPixelsPerInch;
}

QString MillisecondsToTimeStr(quint32 Milliseconds)
{
    // Rounding comes first, so the fields always agree: 3725000 ms is 3725 s, shown as 1, 02 and
    // 05. Hours are neither padded nor wrapped at 24.
    const qint64 seconds = rtl::Round(Milliseconds / 1000.0);
    const QChar separator = rtl::FormatSettings().TimeSeparator;
    return QString::number(seconds / 3600) + separator +
           QStringLiteral("%1").arg(seconds / 60 % 60, 2, 10, QChar(u'0')) + separator +
           QStringLiteral("%1").arg(seconds % 60, 2, 10, QChar(u'0'));
}

QString GetElapsedTimeStr(quint32 StartTick)
{
    // Unsigned subtraction: a wrap of the tick count between the readings still gives the span.
    return MillisecondsToTimeStr(rtl::GetTickCount() - StartTick);
}

qint64 MaxInt64(qint64 A, qint64 B)
{
    return std::max(A, B);
}

qint64 MinInt64(qint64 A, qint64 B)
{
    return std::min(A, B);
}
