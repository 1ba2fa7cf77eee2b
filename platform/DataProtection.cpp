#include "platform/DataProtection.h"

#include "platform/SodiumLibrary.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFileNames.h"
#include "platform/rtl/rtlRegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl {

namespace {

constexpr std::size_t KeySize = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
constexpr std::size_t NonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t TagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;

// The key stays in this buffer only while one call runs and is wiped on every exit.
class Key {
public:
    Key() = default;
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    ~Key() { explicit_bzero(bytes.data(), bytes.size()); }
    std::array<unsigned char, KeySize> bytes{};
};

[[noreturn]] void raise(const QString& what, const QString& path, int error)
{
    throw EOSError(QStringLiteral("%1 \"%2\": %3").arg(what, path, FileErrorReason(error)));
}

// The process's libsodium, loaded and initialised by the first key.
QString loadSodium(const char* Name, TSodiumLibrary& Library)
{
    const QString failure = LoadSodiumLibrary(Name, Library);
    if (failure.isEmpty() && Library.sodium_init() < 0)
        return QStringLiteral("The cryptographic library cannot be initialised");
    return failure;
}

const TSodiumLibrary& sodium()
{
    const TLoadedLibrary<TSodiumLibrary>& loaded = LoadLibraryOnce(loadSodium, SodiumLibraryName);
    if (!loaded.Failure.isEmpty())
        throw EOSError(loaded.Failure);
    return loaded.Library;
}

QString configHome()
{
    const QString dir = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The XDG rule: a relative path is invalid and ignored.
    if (!dir.isEmpty() && QDir::isAbsolutePath(dir))
        return dir;
    return QDir::homePath() + QStringLiteral("/.config");
}

// Creates the missing folders of the path with mode 0700 and checks that the last one
// is the user's own and that nobody else can write into it (and so swap the key).
void ensurePrivateFolder(const QString& folder)
{
    const QStringList parts = folder.split(u'/', Qt::SkipEmptyParts);
    QString path;
    for (const QString& part : parts) {
        path += u'/' + part;
        const QByteArray native = EncodeFileName(path);
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
            raise(QStringLiteral("Cannot create the folder"), path, errno);
    }
    struct stat st {};
    const QByteArray native = EncodeFileName(folder);
    if (::lstat(native.constData(), &st) != 0)
        raise(QStringLiteral("Cannot open the folder"), folder, errno);
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 022) != 0)
        raise(QStringLiteral("The key folder is not private"), folder, EPERM);
}

// Reads or writes the whole buffer, going on after interrupted or partial transfers.
bool transferAll(bool writing, int fd, unsigned char* buffer, std::size_t size)
{
    return writing ? rtl::WriteAllTo(fd, buffer, size) == 0 : rtl::ReadAllFrom(fd, buffer, size) == qint64(size);
}

// Reads an existing key file; false when there is none. Anything but a regular file
// (a link, a FIFO planted to hang us, a device), a key file that another user owns, that
// others may read or write, or that has the wrong size is refused.
bool readKeyFile(const QString& path, Key& key)
{
    int error = 0;
    const int fd = OpenRegularFile(path, O_RDONLY | O_NOFOLLOW, error);
    if (fd < 0) {
        if (error == ENOENT)
            return false;
        raise(QStringLiteral("Cannot open the key file"), path, error);
    }
    struct stat st {};
    const bool statOk = ::fstat(fd, &st) == 0;
    const bool privateFile = statOk && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                             (st.st_mode & 077) == 0;
    const bool complete = privateFile && st.st_size == static_cast<off_t>(KeySize) &&
                          transferAll(false, fd, key.bytes.data(), key.bytes.size());
    ::close(fd);
    if (!privateFile)
        raise(QStringLiteral("The key file is not private"), path, EPERM);
    if (!complete)
        raise(QStringLiteral("The key file is damaged"), path, EINVAL);
    return true;
}

// A new key is written to a private temporary file and linked to its name, which
// fails when another process has made the key meanwhile: then that key is used.
void createKeyFile(const QString& path, Key& key)
{
    QByteArray pattern = EncodeFileName(path + QStringLiteral(".XXXXXX"));
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        raise(QStringLiteral("Cannot create the key file"), path, errno);
    sodium().randombytes_buf(key.bytes.data(), key.bytes.size());
    const bool written = ::fchmod(fd, 0600) == 0 && transferAll(true, fd, key.bytes.data(), key.bytes.size()) &&
                         ::fsync(fd) == 0;
    const int writeError = errno;
    ::close(fd);
    if (!written) {
        ::unlink(pattern.constData());
        raise(QStringLiteral("Cannot write the key file"), path, writeError);
    }
    const QByteArray native = EncodeFileName(path);
    const bool linked = ::link(pattern.constData(), native.constData()) == 0;
    const int linkError = errno;
    ::unlink(pattern.constData());
    if (linked)
        return;
    if (linkError != EEXIST)
        raise(QStringLiteral("Cannot create the key file"), path, linkError);
    if (!readKeyFile(path, key))
        raise(QStringLiteral("Cannot open the key file"), path, ENOENT);
}

void loadKey(Key& key)
{
    sodium();
    const QString path = DataProtectionKeyFile();
    ensurePrivateFolder(QFileInfo(path).absolutePath());
    if (!readKeyFile(path, key))
        createKeyFile(path, key);
}

const unsigned char* bytesOf(const QByteArray& data)
{
    return reinterpret_cast<const unsigned char*>(data.constData());
}

} // namespace

QString DataProtectionKeyFile()
{
    return configHome() + QStringLiteral("/tallyra-viewer/data-protection.key");
}

QByteArray ProtectData(const QByteArray& Data, const QByteArray& AssociatedData)
{
    Key key;
    loadKey(key);
    QByteArray blob(static_cast<qsizetype>(NonceSize + Data.size() + TagSize), Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(blob.data());
    sodium().randombytes_buf(out, NonceSize);
    unsigned long long sealedSize = 0;
    sodium().crypto_aead_xchacha20poly1305_ietf_encrypt(out + NonceSize, &sealedSize, bytesOf(Data),
                                               static_cast<unsigned long long>(Data.size()),
                                               bytesOf(AssociatedData),
                                               static_cast<unsigned long long>(AssociatedData.size()),
                                               nullptr, out, key.bytes.data());
    blob.resize(static_cast<qsizetype>(NonceSize + sealedSize));
    return blob;
}

bool UnprotectData(const QByteArray& Blob, const QByteArray& AssociatedData, QByteArray& Data)
{
    Data.clear();
    if (static_cast<std::size_t>(Blob.size()) < NonceSize + TagSize)
        return false;
    Key key;
    loadKey(key);
    const std::size_t sealedSize = static_cast<std::size_t>(Blob.size()) - NonceSize;
    QByteArray plain(static_cast<qsizetype>(sealedSize - TagSize), Qt::Uninitialized);
    unsigned long long plainSize = 0;
    const int status = sodium().crypto_aead_xchacha20poly1305_ietf_decrypt(
        reinterpret_cast<unsigned char*>(plain.data()), &plainSize, nullptr, bytesOf(Blob) + NonceSize,
        sealedSize, bytesOf(AssociatedData), static_cast<unsigned long long>(AssociatedData.size()),
        bytesOf(Blob), key.bytes.data());
    if (status != 0)
        return false;
    plain.resize(static_cast<qsizetype>(plainSize));
    Data = plain;
    return true;
}

} // namespace rtl
