/*
 * Finds one string in a Windows executable by following its structures: the headers give the
 * section table and resource address, the resource tree gives the version data, and nested version
 * blocks lead to the text. Addresses meant for the loaded image pass through fileOffset to become
 * positions in the bytes. Reads go through ImageReader, which returns no value past the end, and a
 * failed step on the way to the string ends the search with an empty result. Offsets are held in
 * 64 bits so that sums of 32-bit fields cannot wrap.
 */
#include "xrcommon/xrFileVersionInfo.h"

#include <QVector>
#include <QtEndian>
#include <algorithm>
#include <optional>

namespace {

constexpr quint32 resourceTypeVersion = 16;
// The levels are type, name and language, in that order.
constexpr int maxResourceDepth = 3;

class ImageReader {
public:
    explicit ImageReader(const QByteArray& image) : data_(image) {}

    bool has(qint64 offset, qint64 count) const
    {
        // Subtracting from the size, rather than adding offset and count, keeps huge values from
        // overflowing the comparison.
        return offset >= 0 && count >= 0 && offset <= data_.size() && count <= data_.size() - offset;
    }
    std::optional<quint16> u16(qint64 offset) const
    {
        if (!has(offset, 2))
            return std::nullopt;
        return qFromLittleEndian<quint16>(data_.constData() + offset);
    }
    std::optional<quint32> u32(qint64 offset) const
    {
        if (!has(offset, 4))
            return std::nullopt;
        return qFromLittleEndian<quint32>(data_.constData() + offset);
    }
    // A NUL-terminated UTF-16 text starting at offset and ending before limit.
    std::optional<QString> text(qint64 offset, qint64 limit) const
    {
        QString out;
        for (qint64 at = offset; at + 2 <= limit; at += 2) {
            const auto c = u16(at);
            if (!c)
                return std::nullopt;
            if (*c == 0)
                return out;
            out += QChar(*c);
        }
        // Reaching limit without a NUL still yields the characters read; no value comes back only
        // when the image itself ends first.
        return out;
    }

private:
    // A reference, not a copy: the byte array must outlive the reader.
    const QByteArray& data_;
};

struct Section {
    quint32 virtualAddress = 0;
    quint32 virtualSize = 0;
    quint32 rawSize = 0;
    quint32 rawOffset = 0;
};

struct PEImage {
    QVector<Section> sections;
    quint32 resourceRva = 0;
};

std::optional<PEImage> readHeaders(const ImageReader& r)
{
    // An empty optional compares unequal to a value, so an image too short to hold the signature
    // is rejected here as well.
    if (r.u16(0) != quint16(0x5A4D))  // "MZ"
        return std::nullopt;
    const auto peOffset = r.u32(0x3C);
    if (!peOffset || r.u32(*peOffset) != quint32(0x00004550))  // "PE\0\0"
        return std::nullopt;
    const qint64 coff = qint64(*peOffset) + 4;
    const auto sectionCount = r.u16(coff + 2);
    const auto optionalSize = r.u16(coff + 16);
    if (!sectionCount || !optionalSize)
        return std::nullopt;
    const qint64 optional = coff + 20;
    const auto magic = r.u16(optional);
    if (!magic || (*magic != 0x10B && *magic != 0x20B))
        return std::nullopt;
    // The 64-bit header (0x20B) has wider fields before the directory count, hence the later
    // offset. Resources are the third directory, so at least three must exist, and their entry
    // lies after the 4-byte count and two 8-byte entries.
    const qint64 directoryCountAt = optional + (*magic == 0x10B ? 92 : 108);
    const auto directoryCount = r.u32(directoryCountAt);
    if (!directoryCount || *directoryCount < 3)
        return std::nullopt;
    const auto resourceRva = r.u32(directoryCountAt + 4 + 2 * 8);
    if (!resourceRva || *resourceRva == 0)
        return std::nullopt;
    PEImage image;
    image.resourceRva = *resourceRva;
    // The section table follows the optional header by its declared size, which can differ between
    // images.
    const qint64 table = optional + *optionalSize;
    for (int i = 0; i < *sectionCount; ++i) {
        const qint64 at = table + qint64(i) * 40;
        const auto vsize = r.u32(at + 8), va = r.u32(at + 12), rawSize = r.u32(at + 16),
                   rawOffset = r.u32(at + 20);
        if (!vsize || !va || !rawSize || !rawOffset)
            return std::nullopt;
        image.sections.push_back({*va, *vsize, *rawSize, *rawOffset});
    }
    return image;
}

std::optional<qint64> fileOffset(const PEImage& image, quint32 rva)
{
    for (const Section& s : image.sections) {
        // Either size may be the larger. With virtualAddress 0x5000 and rawOffset 0x1200, rva
        // 0x5010 gives file offset 0x1210; an address beyond rawSize exists only in memory and has
        // no offset.
        const quint32 extent = std::max(s.virtualSize, s.rawSize);
        if (rva >= s.virtualAddress && rva - s.virtualAddress < extent) {
            const quint32 delta = rva - s.virtualAddress;
            if (delta >= s.rawSize)
                return std::nullopt;
            return qint64(s.rawOffset) + delta;
        }
    }
    return std::nullopt;
}

// The data entry reached from the resource root by the type id, then the first name
// and the first language.
std::optional<qint64> versionDataEntry(const ImageReader& r, qint64 root)
{
    qint64 directory = root;
    for (int level = 0; level < maxResourceDepth; ++level) {
        // A directory is a 16-byte header, with its two entry counts at 12 and 14, followed by
        // 8-byte entries, the named ones before those with ids.
        const auto named = r.u16(directory + 12), ids = r.u16(directory + 14);
        if (!named || !ids)
            return std::nullopt;
        const int count = *named + *ids;
        std::optional<quint32> target;
        for (int i = 0; i < count && !target; ++i) {
            const qint64 entry = directory + 16 + qint64(i) * 8;
            const auto name = r.u32(entry), offset = r.u32(entry + 4);
            if (!name || !offset)
                return std::nullopt;
            if (level > 0 || *name == resourceTypeVersion)
                target = *offset;
        }
        if (!target)
            return std::nullopt;
        // The high bit marks a subdirectory and the other bits are an offset from the resource
        // root, not from the current directory. The first two levels must lead to subdirectories
        // and the last to a data entry.
        const bool isDirectory = (*target & 0x80000000u) != 0;
        const qint64 next = root + (*target & 0x7FFFFFFFu);
        if (level < maxResourceDepth - 1) {
            if (!isDirectory)
                return std::nullopt;
            directory = next;
        } else {
            return isDirectory ? std::nullopt : std::optional<qint64>(next);
        }
    }
    return std::nullopt;
}

// One node of the version block tree: wLength, wValueLength, wType, key, value, children.
struct Block {
    qint64 start = 0;
    qint64 end = 0;
    QString key;
    qint64 value = 0;
    qint64 valueBytes = 0;
    qint64 children = 0;
};

qint64 align4(qint64 v)
{
    return (v + 3) & ~qint64(3);
}

std::optional<Block> readBlock(const ImageReader& r, qint64 at, qint64 limit)
{
    const auto length = r.u16(at), valueLength = r.u16(at + 2), type = r.u16(at + 4);
    // The minimum length of 6 covers the three header words and also guarantees that findChild
    // moves forward with every block.
    if (!length || !valueLength || !type || *length < 6 || at + *length > limit)
        return std::nullopt;
    Block b;
    b.start = at;
    b.end = at + *length;
    const auto key = r.text(at + 6, b.end);
    if (!key)
        return std::nullopt;
    b.key = *key;
    // The key is followed by its NUL and padding: "FileVersion" in a block at 0 ends at 6 + 24 =
    // 30, so its value starts at 32.
    b.value = align4(at + 6 + (key->size() + 1) * 2);
    // Type 1 is text, whose length counts UTF-16 characters; other values are measured in bytes.
    b.valueBytes = *type == 1 ? qint64(*valueLength) * 2 : *valueLength;
    b.children = std::min(align4(b.value + b.valueBytes), b.end);
    return b;
}

std::optional<Block> findChild(const ImageReader& r, const Block& parent, const QString& key)
{
    for (qint64 at = parent.children; at + 6 <= parent.end;) {
        const auto child = readBlock(r, at, parent.end);
        // A block that cannot be read gives no length to skip by, so the search ends.
        if (!child)
            return std::nullopt;
        if (child->key.compare(key, Qt::CaseInsensitive) == 0)
            return child;
        at = align4(child->end);
    }
    return std::nullopt;
}

} // namespace

QString PEFileVersion(const QByteArray& Image)
{
    const ImageReader r(Image);
    const auto image = readHeaders(r);
    if (!image)
        return QString();
    const auto root = fileOffset(*image, image->resourceRva);
    if (!root)
        return QString();
    const auto entry = versionDataEntry(r, *root);
    if (!entry)
        return QString();
    // Unlike the tree's own offsets, the data entry holds an image address, so it needs its own
    // section lookup.
    const auto dataRva = r.u32(*entry), dataSize = r.u32(*entry + 4);
    if (!dataRva || !dataSize)
        return QString();
    const auto data = fileOffset(*image, *dataRva);
    if (!data || !r.has(*data, *dataSize))
        return QString();
    const auto top = readBlock(r, *data, *data + *dataSize);
    if (!top)
        return QString();

    QString translation = QStringLiteral("040904E4");
    if (const auto varInfo = findChild(r, *top, QStringLiteral("VarFileInfo")))
        if (const auto var = findChild(r, *varInfo, QStringLiteral("Translation")))
            if (var->valueBytes >= 4 && var->value + 4 <= var->end) {
                // Language 0x0409 with code page 0x04B0 gives "040904B0", the key of the matching
                // string table.
                const auto language = r.u16(var->value), codePage = r.u16(var->value + 2);
                if (language && codePage)
                    translation = QStringLiteral("%1%2")
                                      .arg(*language, 4, 16, QChar(u'0'))
                                      .arg(*codePage, 4, 16, QChar(u'0'))
                                      .toUpper();
            }
    const auto stringInfo = findChild(r, *top, QStringLiteral("StringFileInfo"));
    if (!stringInfo)
        return QString();
    const auto table = findChild(r, *stringInfo, translation);
    if (!table)
        return QString();
    const auto version = findChild(r, *table, QStringLiteral("FileVersion"));
    if (!version)
        return QString();
    return r.text(version->value, version->end).value_or(QString());
}
