#pragma once
// The data-protection service: data sealed with a random key that belongs to the user
// (libsodium XChaCha20-Poly1305), so that stored secrets open only for that user on
// that machine. The key lives in a 0600 file in a 0700 folder below the XDG config
// folder and is created on first use. A blob is the 24-byte nonce followed by the
// sealed data and its 16-byte tag; the associated data must match to open it.

#include <QByteArray>
#include <QString>

namespace rtl {

// The key file: $XDG_CONFIG_HOME (else ~/.config) + "/tallyra-viewer/data-protection.key".
QString DataProtectionKeyFile();

// Seals Data with a fresh random nonce. EOSError when the key cannot be created or read
// (a key file that others may read or that is not the user's own is refused).
QByteArray ProtectData(const QByteArray& Data, const QByteArray& AssociatedData);

// Opens a blob made by ProtectData. False, with Data emptied, when the blob is not
// ours (another key, other associated data, a damaged or foreign blob). EOSError when
// the key cannot be read.
bool UnprotectData(const QByteArray& Blob, const QByteArray& AssociatedData, QByteArray& Data);

} // namespace rtl
