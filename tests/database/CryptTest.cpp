// Protected texts: any text comes back, the string form holds two bytes per code
// unit, another entropy or a damaged text does not open, and the probes round-trip
// across processes that share the user's key.

#include "DatabaseTestSupport.h"
#include "database/xrCrypt.h"
#include "platform/rtl/rtlExceptions.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(Crypt, AnyTextComesBackAndTheBlobHoldsTwoBytesPerCodeUnit)
{
    dbtest::PrivateConfig config;
    // These are texts that a careless conversion would damage: a zero at either end would cut a C
    // string short, and lone surrogates do not survive a trip through UTF-8. The empty text is
    // sealed as well, to 20 code units.
    const QString cases[] = {
        QString(),
        QStringLiteral("secret"),
        QStringLiteral("Пароль ß €"),
        QString(QChar(0)) + QStringLiteral("zero inside") + QChar(0),
        QString(QChar(0xD800)) + QStringLiteral("lone surrogates") + QChar(0xDFFF),
        QString(300, u'x'),
    };
    for (const QString& text : cases) {
        const QString sealed = ProtectString(text, xrPasswordEntropy);
        // 24 bytes of nonce and 16 of tag around the text's own bytes.
        EXPECT_EQ(sealed.size(), text.size() + 20);
        EXPECT_EQ(ProtectedTextToBytes(sealed).size(), sealed.size() * 2);
        EXPECT_EQ(BytesToProtectedText(ProtectedTextToBytes(sealed)), sealed);
        EXPECT_EQ(UnprotectString(sealed, xrPasswordEntropy), text);
    }
}

TEST(Crypt, TwoProtectionsOfOneTextDiffer)
{
    dbtest::PrivateConfig config;
    const QString a = ProtectString(QStringLiteral("pw"), xrPasswordEntropy);
    const QString b = ProtectString(QStringLiteral("pw"), xrPasswordEntropy);
    // The nonce differs from call to call, so equal passwords give unequal sealed texts. To
    // compare two passwords, open them first.
    EXPECT_NE(a, b);
    EXPECT_EQ(UnprotectString(a, xrPasswordEntropy), u"pw");
    EXPECT_EQ(UnprotectString(b, xrPasswordEntropy), u"pw");
}

TEST(Crypt, TextsThatDoNotOpenRaiseTheSystemError)
{
    dbtest::PrivateConfig config;
    const QString sealed = ProtectString(QStringLiteral("pw"), xrPasswordEntropy);
    QString flipped = sealed;
    // This flips one bit in the high byte of a code unit. The length stays at 22, so the damage
    // has to be found by the tag check, not by a size check.
    flipped[15] = QChar(static_cast<char16_t>(flipped[15].unicode() ^ 0x0100));
    // The plain text in the last row has 31 code units, more than the 20 that nonce and tag take,
    // so it is not ruled out by being too short.
    const struct {
        const char* what;
        QString text;
        QString entropy;
    } cases[] = {
        {"another entropy", sealed, QStringLiteral("Pendowlask")},
        {"no entropy", sealed, QString()},
        {"a flipped byte", flipped, xrPasswordEntropy},
        {"an odd byte dropped", BytesToProtectedText(ProtectedTextToBytes(sealed) + "x"), QStringLiteral("x")},
        {"a plain text", QStringLiteral("not protected at all, just text"), xrPasswordEntropy},
    };
    for (const auto& c : cases) {
        try {
            UnprotectString(c.text, c.entropy);
            ADD_FAILURE() << c.what << " opened";
        } catch (const rtl::EOSError& e) {
            EXPECT_EQ(e.Message(), u"The data is invalid.") << c.what;
        }
    }
}

TEST(Crypt, ProbesRoundTripBetweenProcessesOfOneUser)
{
    dbtest::PrivateConfig config;
    // Each argument is a text, a tab and the entropy; the second text is empty. The sealed bytes
    // come back as hex digits.
    const QStringList sealed = tlytest::runProbe(QStringLiteral("ProtectString"),
                                                 {QStringLiteral("s3cret\tpendowlask"), QStringLiteral("\tpendowlask")});
    ASSERT_EQ(sealed.size(), 2);
    // Six code units are 12 bytes, plus 40 for nonce and tag gives 52, and two hex digits per byte
    // make 104.
    EXPECT_EQ(sealed[0].size(), (6 * 2 + 40) * 2);
    const QStringList opened = tlytest::runProbe(
        QStringLiteral("UnprotectString"),
        {sealed[0] + QStringLiteral("\tpendowlask"), sealed[1] + QStringLiteral("\tpendowlask"),
         sealed[0] + QStringLiteral("\tother")});
    // An error in the probe comes back as a line starting with "!", so the wrong entropy in the
    // third row does not spoil the first two answers.
    EXPECT_EQ(opened, (QStringList{QStringLiteral("s3cret"), QString(), QStringLiteral("!EOSError: The data is invalid.")}));
    // In this process, with the same key file.
    EXPECT_EQ(UnprotectString(BytesToProtectedText(QByteArray::fromHex(sealed[0].toLatin1())), xrPasswordEntropy),
              u"s3cret");
}
