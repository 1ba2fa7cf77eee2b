// Our reader of the language modules' catalogues: every module built beside the
// programs gives, for every text of the viewer, what Qt's own translator gives for it;
// damaged catalogues (the fixtures', and bytes changed in the table below) are refused
// with the place that lies, before anything past the file is read.

#include "support/TestSupport.h"
#include "viewer/core/LanguageCatalogue.h"
#include "viewer/core/LanguageModules.h"
#include "viewer/core/UIServices.h"

#include <QFile>
#include <QFileInfo>
#include <QTranslator>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file, so callers must
// test the content before they rely on its offsets.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString programFolder()
{
    return tlytest::programFolder();
}

// The array comes in by value, so the caller's copy stays sound and one fixture can serve many
// damaged cases. Four bytes are replaced by four, which keeps the length and so the offsets of
// whatever follows. The word is written big-endian, the order in which the catalogue stores its
// lengths and offsets.
QByteArray withWord(QByteArray bytes, qsizetype at, quint32 value)
{
    char b[4];
    qToBigEndian(value, b);
    bytes.replace(at, 4, QByteArray(b, 4));
    return bytes;
}

} // namespace

TEST(LanguageCatalogue, EveryBuiltModuleTranslatesAsQtsTranslatorDoes)
{
    for (const char* language : {"ukrainian", "german", "polish", "french", "spanish"}) {
        const QString path = programFolder() + QLatin1Char('/') + QString::fromLatin1(language) + ".lng";
        const QByteArray bytes = readAll(path);
        ASSERT_FALSE(bytes.isEmpty()) << language;
        QTranslator qt;
        // QTranslator does not copy data handed to it from memory: bytes has to outlive qt, and
        // does, as it is declared first.
        ASSERT_TRUE(qt.load(reinterpret_cast<const uchar*>(bytes.constData()), int(bytes.size()))) << language;
        QString reason;
        const std::unique_ptr<TLanguageCatalogue> ours = TLanguageCatalogue::Read(bytes, reason);
        ASSERT_TRUE(ours) << language << ": " << qPrintable(reason);
        // The loop below asks only for ids of the viewer's table, so a surplus message in the
        // module would show up here alone.
        EXPECT_EQ(ours->Count(), ViewerTexts().size()) << language;
        for (const TViewerText& text : ViewerTexts()) {
            const QByteArray id = QByteArray::number(text.Id);
            // The lookup key is the id in decimal digits, not the English text: text 1 is asked
            // for as "1".
            EXPECT_EQ(ours->Translate(TextCatalogueContext, id), qt.translate(TextCatalogueContext, id.constData()))
                << language << " " << text.Id;
        }
        // Another context, and a text that is no id, find nothing.
        EXPECT_EQ(ours->Translate("other", "1"), QString()) << language;
        EXPECT_EQ(ours->Translate(TextCatalogueContext, "Cancel"), QString()) << language;
    }
}

TEST(LanguageCatalogue, DamagedCataloguesAreRefusedWithThePlaceThatLies)
{
    // The fixture's sound module: the signature, the language block (16), the hash table
    // (26; its entries from 31), the messages (63; data from 68), the numerus rules (325).
    const QByteArray sound = readAll(tlytest::fixturePath(QStringLiteral("damaged/tiny.lng")));
    // The offsets in the table below hold for this exact layout, so the tag at 63 is checked
    // first. It also catches a fixture that could not be read, since mid() of an empty array is
    // empty.
    ASSERT_EQ(sound.mid(63, 1), QByteArray("\x69"));
    // A block is a tag byte, four bytes of length, then data: the block at 16 has its length at 17
    // and its data at 21. A hash entry is eight bytes with the offset in its second word, hence 35
    // for the entry at 31. The field at 68 has its length at 69, where 3 splits a two-byte
    // character, while 0x7FFFFFFE is even and so fails on its size alone.
    const struct {
        const char* name;
        QByteArray bytes;
        QString reason;  // empty: read
    } cases[] = {
        {"sound", sound, {}},
        {"no catalogue", QByteArray("<TS version=\"2.1\">"), QStringLiteral("The file is no language module.")},
        {"only the signature", sound.left(16), {}},
        {"a block longer than the file", withWord(sound, 17, 0x7FFFFFFF),
         QStringLiteral("The block at offset 16 passes the end of the file.")},
        {"a block head cut", sound.left(sound.size() - 3), QStringLiteral("The block at offset 325 passes the end of the file.")},
        {"a hash table cut inside an entry", sound.left(16) + QByteArray::fromHex("4200000004") + "abcd",
         QStringLiteral("The hash table at offset 21 ends inside an entry.")},
        {"an entry beyond the messages", withWord(sound, 35, 0x00FFFFFF),
         QStringLiteral("The hash entry at offset 31 points outside the messages.")},
        {"a translation beyond the messages", withWord(sound, 69, 0x7FFFFFFE),
         QStringLiteral("The field at offset 68 passes the end of the messages.")},
        {"a translation ending inside a character", withWord(sound, 69, 3),
         QStringLiteral("The translation at offset 68 ends inside a character.")},
        {"a field of no known kind", QByteArray(sound).replace(68, 1, "\x02"),
         QStringLiteral("The field at offset 68 is of no known kind.")},
        {"a second hash table", sound + sound.mid(26, 37),
         QStringLiteral("The block at offset 332 is a second one of its kind.")},
    };
    for (const auto& c : cases) {
        QString reason;
        const std::unique_ptr<TLanguageCatalogue> catalogue = TLanguageCatalogue::Read(c.bytes, reason);
        // Result and reason must agree: a catalogue comes with an empty reason, a refusal with
        // exactly the listed text. The bare 16-byte signature counts as readable.
        EXPECT_EQ(bool(catalogue), c.reason.isEmpty()) << c.name;
        EXPECT_EQ(reason, c.reason) << c.name;
    }
    const std::unique_ptr<TLanguageCatalogue> read = [&] {
        QString reason;
        return TLanguageCatalogue::Read(sound, reason);
    }();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Translate(TextCatalogueContext, "1"), QStringLiteral("Abbrechen"));
    EXPECT_EQ(read->Translate(TextCatalogueContext, "50000"), QStringLiteral("6.4.2.1"));
    // Id 2 is not in the fixture; a miss gives an empty string, not an error.
    EXPECT_EQ(read->Translate(TextCatalogueContext, "2"), QString());

    // The damaged modules of the fixtures, as make_damaged.py wrote them.
    for (const char* name : {"long-translation.lng", "far-message.lng", "cut-short.lng"}) {
        QString reason;
        // These go through the file-reading routine, and only the presence of a reason is checked,
        // not its wording.
        EXPECT_FALSE(ReadLanguageModule(tlytest::fixturePath(QStringLiteral("damaged/") + QString::fromLatin1(name)),
                                        reason))
            << name;
        EXPECT_FALSE(reason.isEmpty()) << name;
    }
}

TEST(LanguageCatalogue, ProbesReachTheReaderAndTheHash)
{
    const QByteArray sound = readAll(tlytest::fixturePath(QStringLiteral("damaged/tiny.lng")));
    // The probe takes the catalogue as hex digits. The sound one prints 4, which fits its hash
    // table: 32 bytes of data from 31 to 63, at eight bytes an entry. A single zero byte is too
    // short to hold the signature.
    const QStringList read = tlytest::runProbe(QStringLiteral("ReadLanguageCatalogue"),
                                               {QString::fromLatin1(sound.toHex()), QStringLiteral("00")});
    EXPECT_EQ(read, (QStringList{QStringLiteral("4"), QStringLiteral("!Exception: The file is no language module.")}));
    // Qt's hash: each character shifted in, the top nibble folded back; "1" is 0x31.
    const QStringList hashes =
        tlytest::runProbe(QStringLiteral("LanguageCatalogueHash"), {QStringLiteral("1"), QStringLiteral("50000"),
                                                                    QString(), QStringLiteral("abcdefghijklmnop")});
    // "50000" runs 0x35, 0x380, 0x3830, 0x38330, 0x383330, which is 3683120 and stays clear of the
    // top nibble. The sixteen letters are long enough to reach it, so they exercise the folding.
    EXPECT_EQ(hashes, (QStringList{QStringLiteral("49"), QStringLiteral("3683120"), QStringLiteral("1"),
                                   QStringLiteral("196715280")}));
}
