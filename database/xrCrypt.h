#pragma once
// Protected texts: a password sealed for the current user (platform/DataProtection.h)
// and held in an ordinary string, two bytes of the sealed data per UTF-16 code unit,
// low byte first. The string is opaque and may hold any code unit, zero included.

#include <QByteArray>
#include <QString>

// The fixed entropy that every stored password of the system is sealed with.
inline const QString xrPasswordEntropy = QStringLiteral("pendowlask");

// The protected text of Value; the entropy (when not empty) is bound to it and must be
// given again to open it. EOSError when the user's key cannot be made or read.
QString ProtectString(const QString& Value, const QString& Entropy);
// The plain text of a protected text. EOSError "The data is invalid." when it does not
// open with this user's key and this entropy (another key, a damaged or foreign text).
QString UnprotectString(const QString& Value, const QString& Entropy);

// The bytes of a protected text and back (an odd last byte is dropped).
QByteArray ProtectedTextToBytes(const QString& Text);
QString BytesToProtectedText(const QByteArray& Bytes);
