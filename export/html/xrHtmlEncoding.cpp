#include "export/html/xrHtmlEncoding.h"

#include "platform/rtl/rtlExceptions.h"

namespace {

QByteArray reference(char32_t code, THtmlUnmappable unmappable)
{
    if (unmappable == THtmlUnmappable::CssEscape)
        return "\\" + QByteArray::number(quint32(code), 16).toUpper() + " ";
    return "&#" + QByteArray::number(quint32(code)) + ";";
}

} // namespace

TxrHtmlEncoding::TxrHtmlEncoding(const QString& Name, rtl::TTextEncoding Chosen, const QString& CodePage)
    : kind_(Chosen), charset_(Name)
{
    if (kind_ != rtl::TTextEncoding::Ansi)
        return;
    codePage_ = CodePage.isEmpty() ? rtl::AnsiCodePage() : CodePage;
    charset_ = codePage_;
}

QByteArray TxrHtmlEncoding::codePageBytes(char32_t Code) const
{
    const auto cached = codePageCache_.constFind(Code);
    if (cached != codePageCache_.constEnd())
        return *cached;
    const QString text = QString::fromUcs4(&Code, 1);
    QByteArray bytes = rtl::AnsiFromString(text, codePage_);
    if (rtl::StringFromAnsi(bytes, codePage_) != text)
        bytes.clear();
    codePageCache_.insert(Code, bytes);
    return bytes;
}

QByteArray TxrHtmlEncoding::Encode(const QString& Text, THtmlUnmappable Unmappable) const
{
    if (kind_ != rtl::TTextEncoding::Ansi && kind_ != rtl::TTextEncoding::Ascii)
        return rtl::Encode(Text, kind_);
    QByteArray out;
    out.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (c.unicode() < 0x80) {
            out.append(char(c.unicode()));
            continue;
        }
        char32_t code = c.unicode();
        if (c.isHighSurrogate() && i + 1 < Text.size() && Text[i + 1].isLowSurrogate())
            code = QChar::surrogateToUcs4(c, Text[++i]);
        else if (c.isSurrogate())
            code = 0xFFFD;
        const QByteArray bytes = kind_ == rtl::TTextEncoding::Ansi ? codePageBytes(code) : QByteArray();
        out.append(bytes.isEmpty() ? reference(code, Unmappable) : bytes);
    }
    return out;
}
