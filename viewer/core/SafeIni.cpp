#include "viewer/core/SafeIni.h"

#include <QFile>
#include <QTemporaryFile>

namespace {

int digitValue(char C, int Base)
{
    const int V = C >= '0' && C <= '9' ? C - '0' : C >= 'a' && C <= 'f' ? C - 'a' + 10 : C >= 'A' && C <= 'F' ? C - 'A' + 10 : 99;
    return V < Base ? V : -1;
}

// A logical line with its escapes resolved as QSettings resolves them: \xHH... and
// \ooo... give the character of that code, other escapes their character.
QByteArray unescaped(const QByteArray& Line)
{
    QByteArray Out;
    for (qsizetype I = 0; I < Line.size(); ++I) {
        if (Line[I] != '\\' || I + 1 >= Line.size()) {
            Out += Line[I];
            continue;
        }
        const char C = Line[++I];
        if (C == '\n' || C == '\r') {
            // A line continued: the break and its partner vanish.
            if (I + 1 < Line.size() && (Line[I + 1] == '\n' || Line[I + 1] == '\r') && Line[I + 1] != C)
                ++I;
            continue;
        }
        const int Base = C == 'x' ? 16 : digitValue(C, 8) >= 0 ? 8 : 0;
        if (Base == 0) {
            Out += C;
            continue;
        }
        qsizetype J = Base == 16 ? I + 1 : I;
        unsigned Code = 0;
        for (; J < Line.size() && digitValue(Line[J], Base) >= 0; ++J)
            Code = (Code * unsigned(Base) + unsigned(digitValue(Line[J], Base))) & 0xFFFFu;
        Out += Code < 0x80 ? char(Code) : '?';
        I = J - 1;
    }
    return Out;
}

bool readSafeIni(QIODevice& Device, QSettings::SettingsMap& Map)
{
    QTemporaryFile Copy;
    if (!Copy.open())
        return false;
    Copy.write(WithoutVariantLines(Device.readAll()));
    Copy.close();
    const QSettings Parsed(Copy.fileName(), QSettings::IniFormat);
    for (const QString& Key : Parsed.allKeys())
        Map.insert(Key, Parsed.value(Key));
    return Parsed.status() == QSettings::NoError;
}

bool writeSafeIni(QIODevice& Device, const QSettings::SettingsMap& Map)
{
    QTemporaryFile Copy;
    if (!Copy.open())
        return false;
    Copy.close();
    {
        QSettings Ini(Copy.fileName(), QSettings::IniFormat);
        for (auto It = Map.cbegin(); It != Map.cend(); ++It)
            Ini.setValue(It.key(), It.value());
        Ini.sync();
        if (Ini.status() != QSettings::NoError)
            return false;
    }
    // QSettings replaced the file by a rename: read it by its name, not the handle the
    // temporary file keeps.
    QFile Written(Copy.fileName());
    if (!Written.open(QIODevice::ReadOnly))
        return false;
    const QByteArray Bytes = Written.readAll();
    return Device.write(Bytes) == Bytes.size();
}

}  // namespace

QByteArray WithoutVariantLines(const QByteArray& Text)
{
    QByteArray Out;
    Out.reserve(Text.size());
    qsizetype Start = 0;
    while (Start < Text.size()) {
        // A logical line ends at a line break that no backslash escapes.
        qsizetype End = Start;
        while (End < Text.size() && Text[End] != '\n' && Text[End] != '\r') {
            if (Text[End] != '\\' || End + 1 >= Text.size()) {
                ++End;
                continue;
            }
            // An escaped break continues the line, CR LF and LF CR as one break.
            const char Next = Text[End + 1];
            End += 2;
            if ((Next == '\n' || Next == '\r') && End < Text.size() && (Text[End] == '\n' || Text[End] == '\r') &&
                Text[End] != Next)
                ++End;
        }
        if (End < Text.size() && Text[End] == '\r' && End + 1 < Text.size() && Text[End + 1] == '\n')
            ++End;
        if (End < Text.size())
            ++End;
        const QByteArray Line = Text.mid(Start, End - Start);
        if (!unescaped(Line).contains("@Variant("))
            Out += Line;
        Start = End;
    }
    return Out;
}

QSettings::Format SafeIniFormat()
{
    static const QSettings::Format Format = QSettings::registerFormat(QStringLiteral("ini"), readSafeIni, writeSafeIni);
    return Format;
}
