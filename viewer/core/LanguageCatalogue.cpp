/*
 * Turns the bytes of a compiled translation file into a lookup table of messages and answers
 * translations from it. Reading goes in two passes: the blocks are walked once to find the hash
 * table and the messages, then each hash entry is followed to its message, whose fields are
 * copied. A bounded cursor does the stepping, so damaged lengths end in a reason and a null result
 * rather than a read past the data. Lookup hashes the source text the same way the file's writer
 * did and then compares the stored fields.
 */
#include "viewer/core/LanguageCatalogue.h"

#include <QtEndian>

namespace {

const QByteArray Signature = QByteArray::fromHex("3cb86418caef9c95cd211cbf60a1bddd");

// The blocks after the signature: a tag byte, a 32-bit big-endian length, the bytes.
enum TBlockTag : quint8 { btContexts = 0x2f, btHashes = 0x42, btMessages = 0x69, btNumerusRules = 0x88,
                          btDependencies = 0x96, btLanguage = 0xa7 };
// The fields of a message: a tag byte, then (but for the end) a 32-bit length and the bytes.
enum TFieldTag : quint8 { ftEnd = 1, ftTranslation = 3, ftObsolete1 = 5, ftSourceText = 6, ftContext = 7,
                          ftComment = 8 };
// The length of a field that holds no value at all.
constexpr quint32 NullLength = 0xFFFFFFFF;

// Reads a file's bytes with their offsets, every read checked against an end.
class TByteCursor {
public:
    // Positions are absolute offsets in the whole file, which lets error messages quote them
    // directly. The end may lie before the end of the file, to confine reading to one block.
    TByteCursor(const QByteArray& bytes, qint64 at, qint64 end) : bytes_(bytes), at_(at), end_(end) {}
    qint64 at() const { return at_; }
    qint64 left() const { return end_ - at_; }
    bool byte(quint8& value)
    {
        if (left() < 1)
            return false;
        value = quint8(bytes_[at_++]);
        return true;
    }
    bool word(quint32& value)
    {
        // A failed read moves nothing and leaves the value as it was.
        if (left() < 4)
            return false;
        value = qFromBigEndian<quint32>(bytes_.constData() + at_);
        at_ += 4;
        return true;
    }
    bool skip(qint64 count)
    {
        // The count is 64 bits wide, so a 32-bit length such as 0xFFFFFFFF stays a large positive
        // number and is refused instead of wrapping.
        if (count < 0 || count > left())
            return false;
        at_ += count;
        return true;
    }
    const char* data() const { return bytes_.constData() + at_; }

private:
    // Only a reference: the byte array must outlive the cursor.
    const QByteArray& bytes_;
    qint64 at_;
    qint64 end_;
};

QString atOffset(const char* what, qint64 at)
{
    return QStringLiteral("%1 at offset %2").arg(QLatin1String(what)).arg(at);
}

} // namespace

quint32 TLanguageCatalogue::Hash(const QByteArray& Text)
{
    quint32 h = 0;
    for (const char c : Text) {
        if (c == 0)
            break;
        h = (h << 4) + quint8(c);
        const quint32 g = h & 0xf0000000;
        if (g != 0)
            h ^= g >> 24;
        // Clearing the top four bits keeps the next shift from losing any. With h = 0x12345678, g
        // is 0x10000000, the fold gives 0x12345668 and this leaves 0x02345668.
        h &= ~g;
    }
    return h != 0 ? h : 1;
}

std::unique_ptr<TLanguageCatalogue> TLanguageCatalogue::Read(const QByteArray& Bytes, QString& Reason)
{
    Reason.clear();
    if (Bytes.size() > MaxSize) {
        Reason = QStringLiteral("The file is larger than any language module.");
        return nullptr;
    }
    if (!Bytes.startsWith(Signature)) {
        Reason = QStringLiteral("The file is no language module.");
        return nullptr;
    }
    qint64 hashesAt = -1, hashesSize = 0, messagesAt = -1, messagesSize = 0;
    TByteCursor file(Bytes, Signature.size(), Bytes.size());
    while (file.left() > 0) {
        const qint64 at = file.at();
        quint8 tag = 0;
        quint32 length = 0;
        // Skipping the content here proves that the whole block lies in the file, so the second
        // pass can rely on the offsets and sizes kept below.
        if (!file.byte(tag) || !file.word(length) || !file.skip(length)) {
            Reason = atOffset("The block", at) + QStringLiteral(" passes the end of the file.");
            return nullptr;
        }
        const bool hashes = tag == btHashes, messages = tag == btMessages;
        if ((hashes && hashesAt >= 0) || (messages && messagesAt >= 0)) {
            Reason = atOffset("The block", at) + QStringLiteral(" is a second one of its kind.");
            return nullptr;
        }
        if (hashes) {
            // The content starts after one tag byte and four length bytes: a block at offset 16
            // has its content at 21.
            hashesAt = at + 5;
            hashesSize = length;
        } else if (messages) {
            messagesAt = at + 5;
            messagesSize = length;
        }
        // Contexts, numerus rules, dependencies, the language name and blocks of later
        // formats carry nothing the viewer's texts need.
    }
    // An entry is two 32-bit words, so a table of 20 bytes is refused. This is also why the two
    // word reads in the loop below need no check. A file without a hash table has size 0 here and
    // gives an empty catalogue.
    if (hashesSize % 8 != 0) {
        Reason = atOffset("The hash table", hashesAt) + QStringLiteral(" ends inside an entry.");
        return nullptr;
    }
    auto catalogue = std::make_unique<TLanguageCatalogue>();
    TByteCursor table(Bytes, hashesAt, hashesAt + hashesSize);
    while (table.left() > 0) {
        const qint64 entryAt = table.at();
        quint32 hash = 0, offset = 0;
        table.word(hash);
        table.word(offset);
        if (messagesAt < 0 || offset >= messagesSize) {
            Reason = atOffset("The hash entry", entryAt) + QStringLiteral(" points outside the messages.");
            return nullptr;
        }
        TMessage message;
        bool translated = false;
        // The cursor ends with the messages block, not with this message, whose length is stored
        // nowhere; only the end field closes it.
        TByteCursor fields(Bytes, messagesAt + offset, messagesAt + messagesSize);
        for (;;) {
            const qint64 fieldAt = fields.at();
            quint8 tag = 0;
            if (!fields.byte(tag)) {
                Reason = atOffset("The message", messagesAt + offset) + QStringLiteral(" passes the end of the messages.");
                return nullptr;
            }
            if (tag == ftEnd)
                break;
            quint32 length = 0;
            if (tag == ftObsolete1) {
                if (!fields.skip(4)) {
                    Reason = atOffset("The field", fieldAt) + QStringLiteral(" passes the end of the messages.");
                    return nullptr;
                }
                continue;
            }
            if (tag != ftTranslation && tag != ftSourceText && tag != ftContext && tag != ftComment) {
                Reason = atOffset("The field", fieldAt) + QStringLiteral(" is of no known kind.");
                return nullptr;
            }
            if (!fields.word(length)) {
                Reason = atOffset("The field", fieldAt) + QStringLiteral(" passes the end of the messages.");
                return nullptr;
            }
            // A null field counts as present but empty: a null source still sets HasSource and
            // then matches only an empty source.
            const quint32 size = length == NullLength ? 0 : length;
            const char* data = fields.data();
            if (!fields.skip(size)) {
                Reason = atOffset("The field", fieldAt) + QStringLiteral(" passes the end of the messages.");
                return nullptr;
            }
            if (tag == ftTranslation) {
                // Texts are UTF-16 code units, big-endian; the first of several (plural
                // forms) is the one a text without a number shows.
                if (size % 2 != 0) {
                    Reason = atOffset("The translation", fieldAt) + QStringLiteral(" ends inside a character.");
                    return nullptr;
                }
                // Later forms are skipped but still checked for an even size. An empty first form
                // also counts, so a later one does not take its place.
                if (!translated) {
                    message.Translation.resize(qsizetype(size / 2));
                    qFromBigEndian<char16_t>(data, size / 2, message.Translation.data());
                    translated = true;
                }
                continue;
            }
            const QByteArray value(data, qsizetype(size));
            if (tag == ftSourceText) {
                message.Source = value;
                message.HasSource = true;
            } else if (tag == ftContext) {
                message.Context = value;
                message.HasContext = true;
            } else {
                message.Comment = value;
                message.HasComment = true;
            }
        }
        // The index is the size before the append, so this line must come first.
        catalogue->byHash_[hash].append(int(catalogue->messages_.size()));
        catalogue->messages_.append(std::move(message));
    }
    return catalogue;
}

QString TLanguageCatalogue::Translate(const QByteArray& Context, const QByteArray& Source) const
{
    const auto found = byHash_.constFind(Hash(Source));
    if (found == byHash_.constEnd())
        return {};
    for (const int index : *found) {
        const TMessage& m = messages_[index];
        // A field the message does not store matches anything, while a stored comment must be
        // empty because lookups carry none. Comparing the source also separates different texts
        // that share a hash.
        if ((m.HasContext && m.Context != Context) || (m.HasSource && m.Source != Source) ||
            (m.HasComment && !m.Comment.isEmpty()))
            continue;
        // An empty translation ends the search too, and the caller cannot tell it from a missing
        // one.
        return m.Translation;
    }
    return {};
}
