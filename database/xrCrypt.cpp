#include "database/xrCrypt.h"

#include "platform/DataProtection.h"
#include "platform/rtl/rtlExceptions.h"

#include <QByteArray>

QByteArray ProtectedTextToBytes(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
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

QString ProtectString(const QString& Value, const QString& Entropy)
{
    return BytesToProtectedText(rtl::ProtectData(ProtectedTextToBytes(Value), ProtectedTextToBytes(Entropy)));
}

QString UnprotectString(const QString& Value, const QString& Entropy)
{
    QByteArray plain;
    if (!rtl::UnprotectData(ProtectedTextToBytes(Value), ProtectedTextToBytes(Entropy), plain))
        throw rtl::EOSError(QStringLiteral("The data is invalid."));
    return BytesToProtectedText(plain);
}
