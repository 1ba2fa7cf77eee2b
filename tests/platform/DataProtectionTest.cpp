// Sealed data: the blob format checked by an independent implementation (python3-nacl
// over the key file), fresh nonces, refusal of damaged blobs, and the key file's
// creation and privacy rules.

#include "platform/DataProtection.h"
#include "platform/rtl/rtlExceptions.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Each test runs against its own empty configuration folder, because googletest builds a new
// fixture object per test. The key file path follows XDG_CONFIG_HOME, so no test meets a key left
// by another one or touches the key of the user running the tests.
class DataProtection : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", previous); }

    QTemporaryDir config;
    QByteArray previous;
};

// python3-nacl lives in the system's Python.
QString python()
{
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                  : QStringLiteral("python3");
}

QString runPython(const QString& script, const QStringList& args)
{
    int status = -1;
    const QString out = tlytest::runProgram(python(), QStringList{QStringLiteral("-c"), script} + args, &status);
    // For an empty plaintext the expected output is empty too, so only the exit status tells a
    // successful run from one that printed nothing.
    EXPECT_EQ(status, 0) << "python3 with nacl failed";
    return out.trimmed();
}

// The length is given because a zero byte follows each letter; a constructor that measures with
// strlen would stop after the first letter.
const QByteArray Entropy = QByteArray("p\0e\0n\0d\0o\0w\0l\0a\0s\0k\0", 20);

} // namespace

TEST_F(DataProtection, BlobsOpenWithPythonNaclAndTheKeyFile)
{
    const QByteArray cases[] = {QByteArray(), QByteArray("s\0e\0c\0r\0e\0t\0", 12),
                                QByteArray("\x00\x00\xFF\xFE\x3D\xD8\x00\xDE", 8), QByteArray(1000, 'x')};
    // A blob is a 24-byte nonce, then the ciphertext with its 16-byte tag. The entropy takes part
    // as associated data: it is authenticated but not stored in the blob.
    const QString open = QStringLiteral(
        "import sys, nacl.bindings as b\n"
        "key = open(sys.argv[1], 'rb').read()\n"
        "blob = bytes.fromhex(sys.argv[2])\n"
        "print(b.crypto_aead_xchacha20poly1305_ietf_decrypt(blob[24:], bytes.fromhex(sys.argv[3]), blob[:24], key).hex())\n");
    for (const QByteArray& plain : cases) {
        const QByteArray blob = rtl::ProtectData(plain, Entropy);
        // 24 bytes of nonce plus 16 of tag: the 12-byte case gives 52, and the empty one still
        // gives 40.
        EXPECT_EQ(blob.size(), plain.size() + 40);
        EXPECT_EQ(runPython(open, {rtl::DataProtectionKeyFile(), QString::fromLatin1(blob.toHex()),
                                   QString::fromLatin1(Entropy.toHex())}),
                  QString::fromLatin1(plain.toHex()));
    }
}

TEST_F(DataProtection, OpensWhatPythonNaclSealsWithTheKeyFile)
{
    // The result is dropped; the call is there to create the key file that the script reads next.
    rtl::ProtectData("make the key", Entropy);
    const QString seal = QStringLiteral(
        "import sys, os, nacl.bindings as b\n"
        "key = open(sys.argv[1], 'rb').read()\n"
        "nonce = os.urandom(24)\n"
        "print((nonce + b.crypto_aead_xchacha20poly1305_ietf_encrypt(b'p\\x00w\\x00', bytes.fromhex(sys.argv[2]), nonce, key)).hex())\n");
    const QByteArray blob =
        QByteArray::fromHex(runPython(seal, {rtl::DataProtectionKeyFile(), QString::fromLatin1(Entropy.toHex())}).toLatin1());
    QByteArray plain;
    ASSERT_TRUE(rtl::UnprotectData(blob, Entropy, plain));
    EXPECT_EQ(plain, QByteArray("p\0w\0", 4));
}

TEST_F(DataProtection, EveryCallTakesAFreshNonce)
{
    const QByteArray a = rtl::ProtectData("same", Entropy);
    const QByteArray b = rtl::ProtectData("same", Entropy);
    // Key, entropy and plaintext are the same in both calls, so the nonce alone makes the blobs
    // differ. Repeating it under one key would let two ciphertexts be combined to show how their
    // plaintexts differ.
    EXPECT_NE(a.left(24), b.left(24));
    EXPECT_NE(a, b);
    QByteArray plainA, plainB;
    EXPECT_TRUE(rtl::UnprotectData(a, Entropy, plainA));
    EXPECT_TRUE(rtl::UnprotectData(b, Entropy, plainB));
    EXPECT_EQ(plainA, "same");
    EXPECT_EQ(plainB, "same");
}

TEST_F(DataProtection, DamagedOrForeignBlobsDoNotOpen)
{
    const QByteArray blob = rtl::ProtectData("password", Entropy);
    struct Case {
        const char* what;
        QByteArray blob;
        QByteArray associated;
    };
    // Works on a copy, so the cases stay independent. "password" gives a 48-byte blob: index 3
    // lies in the nonce, 24 is the first ciphertext byte and 47 the last byte of the tag.
    const auto flipped = [&](int at) {
        QByteArray b = blob;
        b[at] = static_cast<char>(b[at] ^ 0x01);
        return b;
    };
    // The start of a blob that the Windows data-protection API makes.
    const QByteArray windows = QByteArray::fromHex("01000000d08c9ddf0115d1118c7a00c04fc297eb") + QByteArray(150, '\x11');
    // 39 bytes is one short of the smallest possible blob, nonce plus tag with nothing sealed. The
    // Windows blob has 20 + 150 = 170 bytes, so its length alone does not rule it out.
    const Case cases[] = {
        {"flipped nonce byte", flipped(3), Entropy},
        {"flipped sealed byte", flipped(24), Entropy},
        {"flipped tag byte", flipped(blob.size() - 1), Entropy},
        {"other associated data", blob, QByteArray("other")},
        {"no associated data", blob, QByteArray()},
        {"cut short", blob.left(blob.size() - 1), Entropy},
        {"shorter than nonce and tag", blob.left(39), Entropy},
        {"empty", QByteArray(), Entropy},
        {"made on Windows", windows, Entropy},
    };
    for (const Case& c : cases) {
        // Starts non-empty so that the second check proves a refused blob clears the output
        // instead of leaving old data for the caller.
        QByteArray plain("left over");
        EXPECT_FALSE(rtl::UnprotectData(c.blob, c.associated, plain)) << c.what;
        EXPECT_TRUE(plain.isEmpty()) << c.what;
    }
}

TEST_F(DataProtection, AnotherUsersKeyDoesNotOpenTheBlob)
{
    const QByteArray blob = rtl::ProtectData("password", Entropy);
    QTemporaryDir other;
    // The new folder holds no key file yet. The call must answer false here, unlike the cases
    // below where a key file in an unacceptable state raises EOSError.
    qputenv("XDG_CONFIG_HOME", other.path().toLocal8Bit());
    QByteArray plain;
    EXPECT_FALSE(rtl::UnprotectData(blob, Entropy, plain));
}

TEST_F(DataProtection, KeyIsCreatedPrivateAndKept)
{
    // Asking for the path must not create the file; the first ProtectData does.
    const QString keyFile = rtl::DataProtectionKeyFile();
    EXPECT_EQ(keyFile, config.path() + QStringLiteral("/tallyra-viewer/data-protection.key"));
    EXPECT_FALSE(QFile::exists(keyFile));
    const QByteArray blob = rtl::ProtectData("x", Entropy);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(keyFile).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(keyFile).absolutePath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // No temporary file is left beside the key.
    EXPECT_EQ(QDir(QFileInfo(keyFile).absolutePath()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    QFile file(keyFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray key = file.readAll();
    file.close();
    QByteArray plain;
    EXPECT_TRUE(rtl::UnprotectData(blob, Entropy, plain));
    // Opened again by path, so a key replaced or rewritten during UnprotectData would show up as
    // different bytes.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), key);
}

TEST_F(DataProtection, KeyFilesOthersCouldReadOrSwapAreRefused)
{
    rtl::ProtectData("x", Entropy);
    const QByteArray keyFile = QFile::encodeName(rtl::DataProtectionKeyFile());
    const QByteArray folder = QFile::encodeName(QFileInfo(rtl::DataProtectionKeyFile()).absolutePath());
    struct Case {
        const char* what;
        std::function<void()> spoil;
        std::function<void()> mend;
    };
    // Each pair breaks one condition and restores it, so the next case fails for its own reason
    // only. The truncated key is not mended and therefore has to stay last.
    const Case cases[] = {
        {"key file readable by the group", [&] { ::chmod(keyFile.constData(), 0640); },
         [&] { ::chmod(keyFile.constData(), 0600); }},
        {"key file readable by others", [&] { ::chmod(keyFile.constData(), 0604); },
         [&] { ::chmod(keyFile.constData(), 0600); }},
        {"folder writable by others", [&] { ::chmod(folder.constData(), 0777); },
         [&] { ::chmod(folder.constData(), 0700); }},
        {"key file of the wrong size", [&] { ::truncate(keyFile.constData(), 16); }, [] {}},
    };
    for (const Case& c : cases) {
        c.spoil();
        EXPECT_THROW(rtl::ProtectData("x", Entropy), rtl::EOSError) << c.what;
        QByteArray plain;
        // 64 bytes exceed the 40-byte minimum, so the blob is not refused for its length. An
        // unopenable blob merely returns false; the exception shows that the key file is the
        // problem.
        EXPECT_THROW(rtl::UnprotectData(QByteArray(64, 'a'), Entropy, plain), rtl::EOSError) << c.what;
        c.mend();
    }
}

TEST_F(DataProtection, SymbolicLinkInPlaceOfTheKeyIsRefused)
{
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("key"));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The target has the right size and, after the chmod below, the right mode, so the link is the
    // one thing left to object to.
    file.write(QByteArray(32, 'k'));
    file.close();
    ::chmod(QFile::encodeName(target).constData(), 0600);
    QDir().mkpath(QFileInfo(rtl::DataProtectionKeyFile()).absolutePath());
    ::chmod(QFile::encodeName(QFileInfo(rtl::DataProtectionKeyFile()).absolutePath()).constData(), 0700);
    ASSERT_TRUE(QFile::link(target, rtl::DataProtectionKeyFile()));
    EXPECT_THROW(rtl::ProtectData("x", Entropy), rtl::EOSError);
}

// A FIFO planted where the key belongs would hang every password call that waits for
// a writer; it is refused like any other file that is not a regular one.
TEST_F(DataProtection, FifoInPlaceOfTheKeyIsRefused)
{
    const QString keyFile = rtl::DataProtectionKeyFile();
    const QString folder = QFileInfo(keyFile).absolutePath();
    QDir().mkpath(folder);
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    ASSERT_TRUE(tlytest::makeFifo(keyFile));
    // The whole text is compared, so a refusal for another reason, such as the mode or size, does
    // not pass.
    const QString refused = QStringLiteral("EOSError: Cannot open the key file \"%1\": Not a regular file").arg(keyFile);
    EXPECT_EQ(tlytest::outcomeOnFifo(keyFile, [] { rtl::ProtectData("x", Entropy); }), refused);
    EXPECT_EQ(tlytest::outcomeOnFifo(keyFile, [] {
                  QByteArray plain;
                  rtl::UnprotectData(QByteArray(64, 'a'), Entropy, plain);
              }),
              refused);
}
