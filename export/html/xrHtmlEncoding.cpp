/*
 * Converts UTF-16 text to bytes by one of three routes. UTF-8, chosen directly or as the ANSI code
 * page, is written straight into the output, and encodings other than ANSI and ASCII go whole to
 * the framework's encoder. ANSI and ASCII share a scan that copies ASCII runs and settles each
 * remaining character by itself, as code page bytes or as a reference. The const methods fill the
 * table and the hash without a lock, so concurrent calls on one object need outside locking.
 */
#include "export/html/xrHtmlEncoding.h"

#include "platform/rtl/rtlExceptions.h"

namespace {

void appendReference(QByteArray& out, char32_t code, THtmlUnmappable unmappable)
{
    if (unmappable == THtmlUnmappable::CssEscape) {
        out += '\\';
        out += QByteArray::number(quint32(code), 16).toUpper();
        // The blank ends the escape: U+041F before the letter A gives "\41F A", where "\41FA"
        // would be read as another character.
        out += ' ';
        return;
    }
    out += "&#";
    out += QByteArray::number(quint32(code));
    out += ';';
}

// Table entries: the count of bytes + 1 in the low byte, the bytes above it.
constexpr quint64 NotAsked = 0;
constexpr quint64 NoBytes = 1;
// Cannot clash with packed bytes, whose low byte runs from 2 to 5.
constexpr quint64 LongBytes = 0xFF;

} // namespace

TxrHtmlEncoding::TxrHtmlEncoding(const QString& Name, rtl::TTextEncoding Chosen, const QString& CodePage)
    : kind_(Chosen), charset_(Name)
{
    if (kind_ != rtl::TTextEncoding::Ansi)
        return;
    codePage_ = CodePage.isEmpty() ? rtl::AnsiCodePage() : CodePage;
    charset_ = codePage_;
    const QString page = codePage_.trimmed();
    utf8CodePage_ = page.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0 ||
                    page.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) == 0;
}

QByteArray TxrHtmlEncoding::codePageBytes(char32_t Code) const
{
    const auto cached = codePageCache_.constFind(Code);
    if (cached != codePageCache_.constEnd())
        return *cached;
    const QString text = QString::fromUcs4(&Code, 1);
    QByteArray bytes = rtl::AnsiFromString(text, codePage_);
    // A character the page lacks comes back as "?" or as another one.
    if (rtl::StringFromAnsi(bytes, codePage_) != text)
        bytes.clear();
    // An empty result is kept too, so a character the page lacks is converted only once.
    codePageCache_.insert(Code, bytes);
    return bytes;
}

void TxrHtmlEncoding::appendCodePageBytes(QByteArray& Out, char16_t Code, THtmlUnmappable Unmappable) const
{
    // Half a megabyte, taken only when the first character outside ASCII arrives; any char16_t is
    // then a valid index.
    if (codePageTable_.empty())
        codePageTable_.resize(0x10000, NotAsked);
    quint64& entry = codePageTable_[Code];
    if (entry == NotAsked) {
        const QByteArray bytes = codePageBytes(Code);
        if (bytes.isEmpty()) {
            entry = NoBytes;
        } else if (bytes.size() > 4) {
            entry = LongBytes;
        } else {
            // Bytes 82 A0 pack as 0xA08203: count 2 + 1, then 82, then A0. The quint8 cast keeps
            // bytes from 0x80 up from sign-extending over the higher ones.
            entry = quint64(bytes.size() + 1);
            for (qsizetype i = 0; i < bytes.size(); ++i)
                entry |= quint64(quint8(bytes[i])) << (8 * (i + 1));
        }
    }
    if (entry == NoBytes) {
        appendReference(Out, Code, Unmappable);
    } else if (entry == LongBytes) {
        Out += codePageBytes(Code);
    } else {
        const int count = int(entry & 0xFF) - 1;
        for (int i = 0; i < count; ++i)
            Out += char((entry >> (8 * (i + 1))) & 0xFF);
    }
}

QByteArray TxrHtmlEncoding::Encode(const QString& Text, THtmlUnmappable Unmappable) const
{
    QByteArray out;
    AppendEncoded(out, Text, Unmappable);
    return out;
}

void TxrHtmlEncoding::AppendEncoded(QByteArray& Out, const QString& Text, THtmlUnmappable Unmappable) const
{
    // A lone surrogate is U+FFFD, which UTF-8 holds like any other character.
    if (kind_ == rtl::TTextEncoding::Utf8 || utf8CodePage_) {
        // Three bytes per unit is the worst case, as a surrogate pair needs four for its two
        // units; the unused tail is cut off afterwards.
        const qsizetype start = Out.size();
        Out.resize(start + 3 * Text.size());
        Out.truncate(start + rtl::WriteUtf8(reinterpret_cast<const char16_t*>(Text.constData()), Text.size(),
                                            Out.data() + start));
        return;
    }
    if (kind_ != rtl::TTextEncoding::Ansi && kind_ != rtl::TTextEncoding::Ascii) {
        Out += rtl::Encode(Text, kind_);
        return;
    }
    Out.reserve(Out.size() + Text.size());
    const QChar* const units = Text.constData();
    const qsizetype n = Text.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype run = i;
        while (i < n && units[i].unicode() < 0x80)
            ++i;
        if (i > run) {
            const qsizetype start = Out.size();
            Out.resize(start + (i - run));
            char* dest = Out.data() + start;
            for (qsizetype k = run; k < i; ++k)
                *dest++ = char(units[k].unicode());
        }
        // Text ending in an ASCII run stops here, before a read past its end.
        if (i == n)
            break;
        const QChar c = units[i++];
        if (c.isHighSurrogate() && i < n && units[i].isLowSurrogate()) {
            const char32_t code = QChar::surrogateToUcs4(c, units[i++]);
            // ASCII leaves this empty and so takes the reference: D83D DE00 becomes U+1F600, in
            // markup &#128512;.
            const QByteArray bytes = kind_ == rtl::TTextEncoding::Ansi ? codePageBytes(code) : QByteArray();
            if (bytes.isEmpty())
                appendReference(Out, code, Unmappable);
            else
                Out += bytes;
            continue;
        }
        const char16_t code = c.isSurrogate() ? char16_t(0xFFFD) : c.unicode();
        if (kind_ == rtl::TTextEncoding::Ansi)
            appendCodePageBytes(Out, code, Unmappable);
        else
            appendReference(Out, code, Unmappable);
    }
}
