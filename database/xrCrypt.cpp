/*
 * Seals a text for storage and opens it again by passing its bytes through the platform's data
 * protection. Text and entropy take the same way into bytes, so the two converters must stay exact
 * inverses and keep their byte order, or texts stored earlier no longer open.
 */
#include "database/xrCrypt.h"

#include "platform/DataProtection.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStrUtils.h"

#include <QByteArray>

QByteArray ProtectedTextToBytes(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    // The code unit 0x20AC becomes the bytes AC 20, and BytesToProtectedText joins them back as
    // 0xAC | 0x20 << 8.
    for (const QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}

QString BytesToProtectedText(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size() / 2);
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const auto low = static_cast<unsigned char>(bytes[i]);
        const auto high = static_cast<unsigned char>(bytes[i + 1]);
        text.append(QChar(static_cast<char16_t>(low | (high << 8))));
    }
    return text;
}

// The plain bytes are a password's: they are cleared, not only let go.
QString ProtectString(const QString& Value, const QString& Entropy)
{
    QByteArray plain = ProtectedTextToBytes(Value);
    const QString result = BytesToProtectedText(rtl::ProtectData(plain, ProtectedTextToBytes(Entropy)));
    rtl::WipeBytes(plain);
    return result;
}

QString UnprotectString(const QString& Value, const QString& Entropy)
{
    QByteArray plain;
    const bool opened = rtl::UnprotectData(ProtectedTextToBytes(Value), ProtectedTextToBytes(Entropy), plain);
    const QString result = opened ? BytesToProtectedText(plain) : QString();
    // Wiped before the throw, so the buffer is cleared whether or not the data opened.
    rtl::WipeBytes(plain);
    if (!opened)
        throw rtl::EOSError(QStringLiteral("The data is invalid."));
    return result;
}
