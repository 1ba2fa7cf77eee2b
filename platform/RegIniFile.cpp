#include "platform/RegIniFile.h"

#include "platform/output/OutputFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <optional>

namespace rtl {

namespace {

bool isBlank(char C)
{
    return C == ' ' || C == '\t';
}

bool isLineBreak(char C)
{
    return C == '\n' || C == '\r';
}

int digitValue(char C, int Base)
{
    const int V = C >= '0' && C <= '9' ? C - '0' : C >= 'a' && C <= 'f' ? C - 'a' + 10 : C >= 'A' && C <= 'F' ? C - 'A' + 10 : 99;
    return V < Base ? V : -1;
}

// After an escaped line break, the partner of a CR LF or LF CR pair belongs to it.
qsizetype afterBreak(QByteArrayView Text, qsizetype At, char Break)
{
    return At < Text.size() && isLineBreak(Text[At]) && Text[At] != Break ? At + 1 : At;
}

// The end of the logical line that starts at Start: the first line break no backslash
// escapes.
qsizetype lineEnd(QByteArrayView Text, qsizetype Start)
{
    qsizetype I = Start;
    while (I < Text.size() && !isLineBreak(Text[I])) {
        if (Text[I] == '\\' && I + 1 < Text.size()) {
            const char Next = Text[I + 1];
            I = isLineBreak(Next) ? afterBreak(Text, I + 2, Next) : I + 2;
        } else {
            ++I;
        }
    }
    return I;
}

// A section or value name as Qt escapes it: "\" for "/", "%XX" and "%UXXXX" for other
// characters; a "%" that starts no such code stands for itself.
QString unescapedName(QByteArrayView Escaped)
{
    const QString Text = QString::fromUtf8(Escaped.trimmed());
    QString Out;
    for (qsizetype I = 0; I < Text.size(); ++I) {
        const QChar C = Text[I];
        if (C == u'\\') {
            Out += u'/';
            continue;
        }
        const bool Wide = C == u'%' && I + 1 < Text.size() && Text[I + 1] == u'U';
        const qsizetype Digits = Wide ? 4 : 2;
        const qsizetype First = I + (Wide ? 2 : 1);
        bool Hex = C == u'%' && First + Digits <= Text.size();
        char16_t Code = 0;
        for (qsizetype J = First; Hex && J < First + Digits; ++J) {
            const int D = Text[J].unicode() < 128 ? digitValue(char(Text[J].unicode()), 16) : -1;
            Hex = D >= 0;
            Code = char16_t(Code * 16 + D);
        }
        if (!Hex) {
            Out += C;
            continue;
        }
        Out += QChar(Code);
        I = First + Digits - 1;
    }
    return Out;
}

// What a backslash and the character E stand for, or 0 for none of the plain escapes.
char plainEscape(char E)
{
    static const char Codes[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'}, {'r', '\r'}, {'t', '\t'},
                                    {'v', '\v'}, {'"', '"'},  {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    for (const auto& Code : Codes)
        if (Code[0] == E)
            return Code[1];
    return 0;
}

// A value's text as Qt reads it: blanks before it skipped and unquoted blanks after it
// dropped, quotes taken away, escapes resolved (the plain ones, "\x" and hex digits, a
// backslash and octal digits; an escaped line break continues the value; any other
// escaped character is dropped), and every other byte UTF-8. A comma or a semicolon is
// text like any other character.
QString unescapedValue(QByteArrayView Raw)
{
    QString Out;
    qsizetype I = 0;
    bool Quoted = false;
    bool InQuotes = false;
    // Out's length up to the last escape or closing quote: trailing blanks are cut
    // back to it at most.
    qsizetype Kept = 0;
    const auto skipBlanks = [&] {
        while (I < Raw.size() && isBlank(Raw[I]))
            ++I;
    };
    skipBlanks();
    while (I < Raw.size()) {
        const char C = Raw[I];
        if (C == '"') {
            ++I;
            Quoted = true;
            InQuotes = !InQuotes;
            if (!InQuotes)
                skipBlanks();
            Kept = Out.size();
            continue;
        }
        if (C != '\\') {
            qsizetype J = I + 1;
            while (J < Raw.size() && Raw[J] != '\\' && Raw[J] != '"')
                ++J;
            // A byte-order mark inside a value is a character of it.
            QStringDecoder Utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
            Out += Utf8.decode(Raw.sliced(I, J - I));
            I = J;
            continue;
        }
        if (++I >= Raw.size())
            break;
        const char E = Raw[I++];
        const int Base = E == 'x' ? 16 : digitValue(E, 8) >= 0 ? 8 : 0;
        if (const char Plain = plainEscape(E)) {
            Out += QLatin1Char(Plain);
        } else if (Base == 8 || (Base == 16 && I < Raw.size() && digitValue(Raw[I], 16) >= 0)) {
            char16_t Code = Base == 8 ? char16_t(E - '0') : 0;
            for (; I < Raw.size() && digitValue(Raw[I], Base) >= 0; ++I)
                Code = char16_t(Code * Base + digitValue(Raw[I], Base));
            Out += QChar(Code);
        } else if (isLineBreak(E)) {
            I = afterBreak(Raw, I, E);
        }
        Kept = Out.size();
    }
    if (!Quoted) {
        qsizetype End = Out.size();
        while (End > Kept && (Out[End - 1] == u' ' || Out[End - 1] == u'\t'))
            --End;
        Out.truncate(End);
    }
    return Out;
}

// The text a value stands for, or none when it is one of Qt's forms of typed data.
std::optional<QString> textOfValue(const QString& Value)
{
    if (!Value.startsWith(u'@'))
        return Value;
    if (Value.startsWith(QLatin1String("@@")))
        return Value.mid(1);
    if (!Value.endsWith(u')'))
        return Value;
    if (Value.startsWith(QLatin1String("@String(")))
        return Value.sliced(8).chopped(1);
    // "@", a type's name and "(": Qt's typed data.
    qsizetype I = 1;
    while (I < Value.size() && Value[I].isLetter() && Value[I].unicode() < 128)
        ++I;
    if (I > 1 && I < Value.size() && Value[I] == u'(')
        return std::nullopt;
    return Value;
}

char hexUpper(uint Digit)
{
    return "0123456789ABCDEF"[Digit & 0xF];
}

bool isHexDigit(char16_t C)
{
    return (C >= '0' && C <= '9') || (C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F');
}

// A section or value name as Qt writes it.
QByteArray escapedName(const QString& Name)
{
    QByteArray Out;
    for (const QChar Q : Name) {
        const char16_t C = Q.unicode();
        if (C == u'/') {
            Out += '\\';
        } else if ((C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '_' ||
                   C == '-' || C == '.') {
            Out += char(C);
        } else if (C <= 0xFF) {
            Out += '%';
            Out += hexUpper(C >> 4);
            Out += hexUpper(C);
        } else {
            Out += "%U";
            for (int Shift = 12; Shift >= 0; Shift -= 4)
                Out += hexUpper(uint(C) >> Shift);
        }
    }
    return Out;
}

// A text value as Qt writes it: a text holding a NUL as "@String(...)", one that
// starts with "@" with a second one; control characters escaped (a hex digit right after
// a numeric escape escaped too, so that it does not join it); quotes around a value
// holding ";", "," or "=" or starting or ending with a blank. Where Qt would write half
// a surrogate pair as "?", it is escaped.
QByteArray escapedValue(const QString& Text)
{
    const QString Value = Text.contains(QChar(0))  ? QStringLiteral("@String(") + Text + u')'
                          : Text.startsWith(u'@') ? u'@' + Text
                                                  : Text;
    QByteArray Out;
    bool NeedsQuotes = false;
    bool EscapeNextDigit = false;
    // Characters written as they are go out as UTF-8 a run at a time, so that a
    // surrogate pair stays one character.
    qsizetype RunStart = 0;
    const auto endRun = [&](qsizetype At) {
        Out += QStringView(Value).sliced(RunStart, At - RunStart).toUtf8();
        RunStart = At + 1;
    };
    for (qsizetype At = 0; At < Value.size(); ++At) {
        const char16_t C = Value[At].unicode();
        // Half a surrogate pair has no UTF-8 form: it is escaped as a control is.
        const bool Paired = !QChar::isSurrogate(C) ||
                            (QChar::isHighSurrogate(C) && At + 1 < Value.size() && Value[At + 1].isLowSurrogate()) ||
                            (QChar::isLowSurrogate(C) && At > 0 && Value[At - 1].isHighSurrogate());
        if (C > 0x1F && Paired && C != '"' && C != '\\' && !(EscapeNextDigit && isHexDigit(C))) {
            NeedsQuotes = NeedsQuotes || C == ';' || C == ',' || C == '=';
            EscapeNextDigit = false;
            continue;
        }
        endRun(At);
        if (EscapeNextDigit && isHexDigit(C)) {
            Out += "\\x" + QByteArray::number(uint(C), 16);
            continue;
        }
        EscapeNextDigit = false;
        switch (C) {
        case 0: Out += "\\0"; EscapeNextDigit = true; break;
        case '\a': Out += "\\a"; break;
        case '\b': Out += "\\b"; break;
        case '\f': Out += "\\f"; break;
        case '\n': Out += "\\n"; break;
        case '\r': Out += "\\r"; break;
        case '\t': Out += "\\t"; break;
        case '\v': Out += "\\v"; break;
        case '"':
        case '\\':
            Out += '\\';
            Out += char(C);
            break;
        default:
            Out += "\\x" + QByteArray::number(uint(C), 16);
            EscapeNextDigit = true;
        }
    }
    endRun(Value.size());
    if (NeedsQuotes || Out.startsWith(' ') || Out.endsWith(' '))
        return '"' + Out + '"';
    return Out;
}

} // namespace

TRegIniFile::TSections TRegIniFile::Parse(const QByteArray& Text)
{
    TSections Sections;
    const QByteArrayView All(Text);
    qsizetype At = All.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    QString Section;
    while (At < All.size()) {
        while (At < All.size() && (isBlank(All[At]) || isLineBreak(All[At])))
            ++At;
        const qsizetype End = lineEnd(All, At);
        const QByteArrayView Line = All.sliced(At, End - At);
        At = End;
        if (Line.isEmpty() || Line.startsWith(';'))
            continue;
        if (Line.startsWith('[')) {
            const qsizetype Close = Line.indexOf(']');
            const QByteArrayView Name = Line.sliced(1, (Close < 0 ? Line.size() : Close) - 1).trimmed();
            if (Name.compare("general", Qt::CaseInsensitive) == 0)
                Section.clear();
            else if (Name.compare("%general", Qt::CaseInsensitive) == 0)
                Section = QString::fromLatin1(Name.sliced(1));
            else
                Section = unescapedName(Name);
            continue;
        }
        const qsizetype Equals = Line.indexOf('=');
        if (Equals < 0)
            continue;
        const QString Name = unescapedName(Line.first(Equals));
        if (const std::optional<QString> Value = textOfValue(unescapedValue(Line.sliced(Equals + 1))))
            Sections[Section][Name] = *Value;
        else
            Sections[Section].remove(Name);
    }
    return Sections;
}

TRegIniFile::TRegIniFile(const QString& FileName) : fileName_(FileName)
{
    QFile File(FileName);
    if (!QFileInfo(FileName).isFile() || !File.open(QIODevice::ReadOnly))
        return;
    // Read in small steps up to one byte past the limit: a file too large (also one that
    // grows while it is read) costs no more than that, and a small one no more than itself.
    constexpr qint64 Step = 16 * 1024;
    QByteArray Bytes;
    while (Bytes.size() <= MaxFileSize) {
        const QByteArray Part = File.read(std::min(Step, MaxFileSize + 1 - Bytes.size()));
        if (Part.isEmpty())
            break;
        Bytes += Part;
    }
    oversized_ = Bytes.size() > MaxFileSize;
    if (!oversized_)
        sections_ = Parse(Bytes);
}

bool TRegIniFile::ValueExists(const QString& Section, const QString& Ident) const
{
    const auto It = sections_.constFind(Section);
    return It != sections_.cend() && It->contains(Ident);
}

QString TRegIniFile::ReadString(const QString& Section, const QString& Ident, const QString& Default) const
{
    const auto It = sections_.constFind(Section);
    return It == sections_.cend() ? Default : It->value(Ident, Default);
}

QStringList TRegIniFile::ReadSection(const QString& Section) const
{
    return sections_.value(Section).keys();
}

void TRegIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value)
{
    sections_[Section][Ident] = Value;
}

void TRegIniFile::WriteInteger(const QString& Section, const QString& Ident, int Value)
{
    WriteString(Section, Ident, QString::number(Value));
}

void TRegIniFile::WriteBool(const QString& Section, const QString& Ident, bool Value)
{
    WriteString(Section, Ident, Value ? QStringLiteral("true") : QStringLiteral("false"));
}

void TRegIniFile::EraseSection(const QString& Section)
{
    sections_.remove(Section);
}

QByteArray TRegIniFile::Text() const
{
    QByteArray Out;
    for (auto Section = sections_.cbegin(); Section != sections_.cend(); ++Section) {
        if (Section->isEmpty())
            continue;
        if (!Out.isEmpty())
            Out += '\n';
        const QString& Name = Section.key();
        Out += '[' +
               (Name.isEmpty() ? QByteArray("General")
                : Name.compare(QLatin1String("general"), Qt::CaseInsensitive) == 0 ? '%' + Name.toLatin1()
                                                                                     : escapedName(Name)) +
               "]\n";
        for (auto Value = Section->cbegin(); Value != Section->cend(); ++Value)
            Out += escapedName(Value.key()) + '=' + escapedValue(Value.value()) + '\n';
    }
    return Out;
}

void TRegIniFile::UpdateFile()
{
    if (oversized_)
        return;
    QDir().mkpath(QFileInfo(fileName_).absolutePath());
    TOutputFile File(fileName_);
    File.WriteBytes(Text());
    File.Commit();
}

} // namespace rtl
