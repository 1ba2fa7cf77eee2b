#include "platform/rtl/rtlEncoding.h"

#include "platform/rtl/rtlExceptions.h"

#include <QRegularExpression>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <iconv.h>
#include <langinfo.h>
#include <map>
#include <memory>
#include <mutex>

namespace rtl {

namespace {

constexpr char16_t ReplacementCharacter = 0xFFFD;
const iconv_t NoConverter = reinterpret_cast<iconv_t>(-1);

// One code page's pair of iconv handles. Windows decodes a byte that its code page
// leaves undefined in 80..9F as the C1 control of the same number, and encodes that
// control back to the byte; glibc rejects both. Keeping the platform's mapping lets a
// file read and written again keep those bytes.
struct CodePageConverter {
    iconv_t toUtf16 = NoConverter;
    iconv_t fromUtf16 = NoConverter;
    bool undefinedC1[32] = {};

    ~CodePageConverter()
    {
        if (toUtf16 != NoConverter)
            iconv_close(toUtf16);
        if (fromUtf16 != NoConverter)
            iconv_close(fromUtf16);
    }

    bool isUndefinedC1(unsigned value) const { return value >= 0x80 && value <= 0x9F && undefinedC1[value - 0x80]; }
};

// iconv handles cost an open of the code page tables, so each is opened once per
// process. iconv_t is not safe for concurrent use: every conversion holds this lock.
std::mutex converterLock;
std::map<QByteArray, std::unique_ptr<CodePageConverter>> converters;
QString ansiCodePage = QStringLiteral("windows-1252");
QString windowsCodePage = QStringLiteral("windows-1252");

void resetState(iconv_t cd)
{
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
}

bool isDefinedByte(iconv_t toUtf16, unsigned char byte)
{
    char in[1] = {static_cast<char>(byte)};
    char out[8];
    char* inPtr = in;
    char* outPtr = out;
    size_t inLeft = 1, outLeft = sizeof out;
    const bool defined = iconv(toUtf16, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1) ||
                         errno != EILSEQ;
    resetState(toUtf16);
    return defined;
}

// The converter of a code page; the caller holds converterLock.
CodePageConverter& converterFor(const QString& codePage)
{
    const QByteArray key = codePage.trimmed().toUpper().toLatin1();
    auto found = converters.find(key);
    if (found != converters.end())
        return *found->second;

    auto converter = std::make_unique<CodePageConverter>();
    if (!key.isEmpty()) {
        converter->toUtf16 = iconv_open("UTF-16LE", key.constData());
        converter->fromUtf16 = iconv_open(key.constData(), "UTF-16LE");
    }
    if (converter->toUtf16 == NoConverter || converter->fromUtf16 == NoConverter)
        throw EEncodingError(QStringLiteral("Code page \"%1\" is not supported").arg(codePage));
    // In UTF-8 a lone byte 80..9F is a broken sequence, which reads as U+FFFD.
    const bool utf8 = key == "UTF-8" || key == "UTF8";
    for (unsigned b = 0x80; b <= 0x9F && !utf8; ++b)
        converter->undefinedC1[b - 0x80] = !isDefinedByte(converter->toUtf16, static_cast<unsigned char>(b));
    return *converters.emplace(key, std::move(converter)).first->second;
}

QString currentCodePage()
{
    std::lock_guard guard(converterLock);
    return ansiCodePage;
}

// A growing output area for iconv's pointer-and-count interface.
struct IconvOutput {
    QByteArray data;
    char* ptr;
    size_t left;

    explicit IconvOutput(qsizetype initial) : data(initial, Qt::Uninitialized), ptr(data.data()), left(static_cast<size_t>(initial)) {}
    qsizetype used() const { return ptr - data.constData(); }
    void grow()
    {
        const qsizetype offset = used();
        data.resize(data.size() * 2 + 16);
        ptr = data.data() + offset;
        left = static_cast<size_t>(data.size() - offset);
    }
    void append(const char* bytes, size_t count)
    {
        while (left < count)
            grow();
        for (size_t i = 0; i < count; ++i)
            *ptr++ = bytes[i];
        left -= count;
    }
};

// Runs iconv over all of in. At each sequence it cannot convert, handleError (the
// offset in in, errno) appends a replacement to out and answers how many bytes to
// skip; 0 ends the conversion.
template <typename ErrorHandler>
void convertAll(iconv_t converter, const QByteArray& in, IconvOutput& out, ErrorHandler handleError)
{
    char* inPtr = const_cast<char*>(in.constData());
    size_t inLeft = static_cast<size_t>(in.size());
    resetState(converter);
    while (inLeft > 0) {
        if (iconv(converter, &inPtr, &inLeft, &out.ptr, &out.left) != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG) {
            out.grow();
            continue;
        }
        const size_t skip = std::min(handleError(inPtr - in.constData(), errno), inLeft);
        if (skip == 0)
            break;
        inPtr += skip;
        inLeft -= skip;
        resetState(converter);
    }
    // Stateful code pages end with a shift back to their initial state.
    while (iconv(converter, nullptr, nullptr, &out.ptr, &out.left) == static_cast<size_t>(-1) && errno == E2BIG)
        out.grow();
    out.data.truncate(out.used());
}

bool isHighSurrogateAt(const QString& text, qsizetype i)
{
    return i + 1 < text.size() && text[i].isHighSurrogate() && text[i + 1].isLowSurrogate();
}

QByteArray utf16Bytes(const QString& text, bool bigEndian)
{
    QByteArray out(text.size() * 2, Qt::Uninitialized);
    auto* dest = reinterpret_cast<uchar*>(out.data());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (bigEndian)
            qToBigEndian<quint16>(text[i].unicode(), dest + 2 * i);
        else
            qToLittleEndian<quint16>(text[i].unicode(), dest + 2 * i);
    }
    return out;
}

// An odd last byte cannot form a code unit and is dropped, as the platform does.
QString utf16Text(const char* data, qsizetype size, bool bigEndian)
{
    QString out(size / 2, Qt::Uninitialized);
    const auto* src = reinterpret_cast<const uchar*>(data);
    for (qsizetype i = 0; i < out.size(); ++i)
        out[i] = QChar(bigEndian ? qFromBigEndian<quint16>(src + 2 * i) : qFromLittleEndian<quint16>(src + 2 * i));
    return out;
}

QByteArray utf8Bytes(const QString& text)
{
    QByteArray out(text.size() * 3, Qt::Uninitialized);
    out.truncate(WriteUtf8(reinterpret_cast<const char16_t*>(text.constData()), text.size(), out.data()));
    return out;
}

QByteArray asciiBytes(const QString& text, qsizetype* replaced)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        out.append(c < 0x80 ? static_cast<char>(c) : '?');
        if (c >= 0x80 && replaced)
            ++*replaced;
        if (isHighSurrogateAt(text, i))
            ++i;
    }
    return out;
}

// Bytes of 80 and above are no ASCII; they read as the replacement character
// rather than being folded onto a different letter.
QString asciiText(const char* data, qsizetype size)
{
    QString out(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        out[i] = QChar(b < 0x80 ? char16_t(b) : ReplacementCharacter);
    }
    return out;
}

const QByteArray Utf8Bom("\xEF\xBB\xBF", 3);
const QByteArray Utf16LEBom("\xFF\xFE", 2);
const QByteArray Utf16BEBom("\xFE\xFF", 2);

} // namespace

QString AnsiCodePage()
{
    return currentCodePage();
}

void SetAnsiCodePage(const QString& codePage)
{
    std::lock_guard guard(converterLock);
    converterFor(codePage);
    ansiCodePage = codePage.trimmed();
}

QString WindowsCodePage()
{
    std::lock_guard guard(converterLock);
    return windowsCodePage;
}

void SetWindowsCodePage(const QString& codePage)
{
    std::lock_guard guard(converterLock);
    converterFor(codePage);
    windowsCodePage = codePage.trimmed();
}

TLocaleCodePages CodePagesOfLocale(const QString& Codeset, const QString& LocaleName)
{
    TLocaleCodePages pages;
    const QString codeset = Codeset.trimmed();
    // glibc names the C locale's ASCII this way.
    pages.Ansi = codeset.isEmpty() || codeset.compare(QLatin1String("ANSI_X3.4-1968"), Qt::CaseInsensitive) == 0 ||
                         codeset.compare(QLatin1String("ASCII"), Qt::CaseInsensitive) == 0
                     ? QStringLiteral("windows-1252")
                     : codeset;
    QString language = LocaleName.trimmed();
    const qsizetype end = language.indexOf(QRegularExpression(QStringLiteral("[_.@]")));
    if (end >= 0)
        language.truncate(end);
    language = language.toLower();
    static const struct {
        int codePage;
        const char* languages;
    } windowsCodePages[] = {
        {1251, " be bg kk ky mk mn ru sr tg tt uk "},
        {1250, " bs cs hr hu pl ro sk sl sq "},
        {1253, " el "},
        {1254, " az tr "},
        {1255, " he yi "},
        {1256, " ar fa ur "},
        {1257, " et lt lv "},
        {1258, " vi "},
        {874, " th "},
    };
    int windows = 1252;
    if (!language.isEmpty())
        for (const auto& entry : windowsCodePages)
            if (QLatin1String(entry.languages).contains(u' ' + language + u' '))
                windows = entry.codePage;
    pages.Windows = QStringLiteral("windows-%1").arg(windows);
    return pages;
}

namespace {

// A locale name whose character set (after its ".", before an "@") is UTF-8, in any
// letter case, with or without the hyphen.
bool namesUtf8(const QString& LocaleName)
{
    const qsizetype dot = LocaleName.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const QString codeset = LocaleName.mid(dot + 1).section(QLatin1Char('@'), 0, 0);
    return codeset.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0 ||
           codeset.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) == 0;
}

} // namespace

TLocaleCodePages EnvironmentCodePages()
{
    QString name;
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        name = QString::fromLocal8Bit(qgetenv(variable));
        if (!name.isEmpty())
            break;
    }
    QString codeset;
    locale_t locale = newlocale(LC_CTYPE_MASK, "", locale_t(nullptr));
    if (locale) {
        codeset = QString::fromLatin1(nl_langinfo_l(CODESET, locale));
        freelocale(locale);
    } else if (namesUtf8(name)) {
        // An ssh client sends its LANG (de_DE.UTF-8) to a server that may not have that
        // locale: the character set it names is the one the user's terminal and files
        // are in all the same.
        codeset = QStringLiteral("UTF-8");
    } else {
        name.clear();
    }
    return CodePagesOfLocale(codeset, name);
}

QByteArray AnsiFromString(const QString& text)
{
    return AnsiFromString(text, currentCodePage());
}

QByteArray AnsiFromString(const QString& text, const QString& codePage, qsizetype* replaced)
{
    std::lock_guard guard(converterLock);
    const CodePageConverter& converter = converterFor(codePage);
    IconvOutput out(text.size() + 16);
    convertAll(converter.fromUtf16, utf16Bytes(text, false), out, [&](qsizetype offset, int) -> size_t {
        // EILSEQ: one unmappable character (a whole surrogate pair counts as one);
        // EINVAL: a lone high surrogate at the end.
        const qsizetype unit = offset / 2;
        const char16_t c = text[unit].unicode();
        const bool kept = converter.isUndefinedC1(c);
        const char replacement = kept ? static_cast<char>(c) : '?';
        out.append(&replacement, 1);
        if (!kept && replaced)
            ++*replaced;
        return isHighSurrogateAt(text, unit) ? 4 : 2;
    });
    return out.data;
}

QString StringFromAnsi(const QByteArray& bytes)
{
    return StringFromAnsi(bytes, currentCodePage());
}

QString StringFromAnsi(const QByteArray& bytes, const QString& codePage)
{
    std::lock_guard guard(converterLock);
    const CodePageConverter& converter = converterFor(codePage);
    IconvOutput out(bytes.size() * 2 + 16);
    convertAll(converter.toUtf16, bytes, out, [&](qsizetype offset, int error) -> size_t {
        // EINVAL: a multi-byte sequence cut short by the end.
        const auto b = static_cast<unsigned char>(bytes[offset]);
        const char16_t unit = error != EINVAL && converter.isUndefinedC1(b) ? char16_t(b) : ReplacementCharacter;
        char le[2];
        qToLittleEndian<quint16>(unit, le);
        out.append(le, 2);
        return error == EINVAL ? 0 : 1;
    });
    return utf16Text(out.data.constData(), out.data.size(), false);
}

QByteArray Encode(const QString& text, TTextEncoding encoding, bool withBom, qsizetype* replaced)
{
    switch (encoding) {
    case TTextEncoding::Ansi:
        return AnsiFromString(text, currentCodePage(), replaced);
    case TTextEncoding::Ascii:
        return asciiBytes(text, replaced);
    case TTextEncoding::Utf8:
        return withBom ? Utf8Bom + utf8Bytes(text) : utf8Bytes(text);
    case TTextEncoding::Utf16LE:
        return withBom ? Utf16LEBom + utf16Bytes(text, false) : utf16Bytes(text, false);
    case TTextEncoding::Utf16BE:
        return withBom ? Utf16BEBom + utf16Bytes(text, true) : utf16Bytes(text, true);
    }
    return {};
}

QString Decode(const QByteArray& bytes, TTextEncoding encoding)
{
    switch (encoding) {
    case TTextEncoding::Ansi:
        return StringFromAnsi(bytes);
    case TTextEncoding::Ascii:
        return asciiText(bytes.constData(), bytes.size());
    case TTextEncoding::Utf8:
        return QString::fromUtf8(bytes);
    case TTextEncoding::Utf16LE:
        return utf16Text(bytes.constData(), bytes.size(), false);
    case TTextEncoding::Utf16BE:
        return utf16Text(bytes.constData(), bytes.size(), true);
    }
    return {};
}

bool DetectBom(const QByteArray& bytes, TTextEncoding& encoding, int& bomLength)
{
    if (bytes.startsWith(Utf8Bom)) {
        encoding = TTextEncoding::Utf8;
        bomLength = 3;
    } else if (bytes.startsWith(Utf16LEBom)) {
        encoding = TTextEncoding::Utf16LE;
        bomLength = 2;
    } else if (bytes.startsWith(Utf16BEBom)) {
        encoding = TTextEncoding::Utf16BE;
        bomLength = 2;
    } else {
        return false;
    }
    return true;
}

int Utf8CharacterLength(const QByteArray& bytes, qsizetype at)
{
    const auto byte = [&](qsizetype i) { return i < bytes.size() ? uchar(bytes[i]) : uchar(0); };
    const uchar lead = byte(at);
    if (lead < 0x80)
        return 1;
    // The range of the first continuation byte excludes overlong forms (E0, F0),
    // surrogates (ED) and code points above 10FFFF (F4).
    int length = 0;
    uchar low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (int k = 2; k < length; ++k)
        if ((byte(at + k) & 0xC0) != 0x80)
            return 0;
    return length;
}

bool IsValidUtf8(const QByteArray& bytes)
{
    for (qsizetype i = 0; i < bytes.size();) {
        const int length = Utf8CharacterLength(bytes, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

QString DecodeText(const QByteArray& bytes, TTextEncoding* detected)
{
    TTextEncoding encoding = TTextEncoding::Ansi;
    int bomLength = 0;
    if (!DetectBom(bytes, encoding, bomLength))
        encoding = IsValidUtf8(bytes) ? TTextEncoding::Utf8 : TTextEncoding::Ansi;
    if (detected)
        *detected = encoding;
    return Decode(bytes.mid(bomLength), encoding);
}

qsizetype WriteUtf8(const char16_t* Units, qsizetype Count, char* Out)
{
    char* out = Out;
    qsizetype i = 0;
    while (i < Count) {
        // Report texts are mostly ASCII: eight code units at a time while they are,
        // then four.
#ifdef __SSE2__
        for (; i + 8 <= Count; i += 8) {
            const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Units + i));
            const __m128i high = _mm_and_si128(eight, _mm_set1_epi16(short(0xFF80)));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xFFFF)
                break;
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(eight, eight));
            out += 8;
        }
#endif
        for (quint64 four; i + 4 <= Count; i += 4) {
            std::memcpy(&four, Units + i, sizeof four);
            if (four & 0xFF80FF80FF80FF80ULL)
                break;
            out[0] = char(Units[i]);
            out[1] = char(Units[i + 1]);
            out[2] = char(Units[i + 2]);
            out[3] = char(Units[i + 3]);
            out += 4;
        }
        if (i == Count)
            break;
        char32_t c = Units[i++];
        if (c < 0x80) {
            *out++ = char(c);
            continue;
        }
        if (c < 0x800) {
            // Words of a two-byte script (Cyrillic, Greek, Hebrew, ...) come whole.
            for (;;) {
                *out++ = char(0xC0 | (c >> 6));
                *out++ = char(0x80 | (c & 0x3F));
                if (i == Count || Units[i] < 0x80 || Units[i] >= 0x800)
                    break;
                c = Units[i++];
            }
            continue;
        }
        if ((c & 0xF800) == 0xD800) {
            // Windows writes a lone surrogate as U+FFFD (Qt would write "?").
            if (c < 0xDC00 && i < Count && (Units[i] & 0xFC00) == 0xDC00) {
                c = 0x10000 + ((c - 0xD800) << 10) + (Units[i++] - 0xDC00);
                *out++ = char(0xF0 | (c >> 18));
                *out++ = char(0x80 | ((c >> 12) & 0x3F));
                *out++ = char(0x80 | ((c >> 6) & 0x3F));
                *out++ = char(0x80 | (c & 0x3F));
                continue;
            }
            c = ReplacementCharacter;
        }
        *out++ = char(0xE0 | (c >> 12));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
        *out++ = char(0x80 | (c & 0x3F));
    }
    return out - Out;
}

bool IsAscii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

} // namespace rtl
