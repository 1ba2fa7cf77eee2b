/*
 * Takes one image out of the bytes of an icon file or a Windows program and returns it as an icon
 * file of its own. IconFileImage reads the directory entry directly. ProgramIconGroupImage goes
 * from the headers to the section table, the resource directory, the chosen icon group and finally
 * the image that group names. Directory entries hold offsets from the directory's start, whereas
 * data entries hold virtual addresses that fileOffset must translate. Input that fails a check
 * gives an empty array.
 */
#include "xrreport/model/xrIconResources.h"

#include <QVector>
#include <QtEndian>
#include <cstdlib>
#include <optional>

namespace {

// The resource type numbers Windows predefines as RT_ICON and RT_GROUP_ICON.
constexpr quint32 ResourceTypeIcon = 3;
constexpr quint32 ResourceTypeGroupIcon = 14;
// Set in an entry's target when the other 31 bits locate a further directory instead of a data
// entry.
constexpr quint32 SubdirectoryBit = 0x80000000u;
constexpr qsizetype IconDirSize = 6;
constexpr qsizetype IconDirEntrySize = 16;
// A group entry agrees with an icon file's entry in its first 12 bytes, but ends in a 2-byte
// resource id where the file has a 4-byte offset.
constexpr qsizetype GroupEntrySize = 14;

// Little-endian reads that know the data's end: every read is checked.
class Bytes {
public:
    explicit Bytes(const QByteArray& data) : data_(data) {}
    // Subtracting the count from the size avoids a sum that could overflow. With 10 bytes, a read
    // of 4 at 8 fails because 8 > 6.
    bool has(qint64 at, qint64 count) const { return at >= 0 && count >= 0 && at <= size() - count; }
    qint64 size() const { return data_.size(); }
    std::optional<quint32> u32(qint64 at) const
    {
        if (!has(at, 4))
            return std::nullopt;
        return qFromLittleEndian<quint32>(data_.constData() + at);
    }
    std::optional<quint16> u16(qint64 at) const
    {
        if (!has(at, 2))
            return std::nullopt;
        return qFromLittleEndian<quint16>(data_.constData() + at);
    }
    std::optional<quint8> u8(qint64 at) const
    {
        if (!has(at, 1))
            return std::nullopt;
        return quint8(data_.at(at));
    }
    // A range that runs past the end gives nothing at all, never a shortened piece.
    QByteArray mid(qint64 at, qint64 count) const { return has(at, count) ? data_.mid(at, count) : QByteArray(); }

private:
    // Only a reference is kept, so the array must outlive this object; a temporary must be stored
    // in a variable first, as ProgramIconGroupImage does with groupData.
    const QByteArray& data_;
};

void put16(QByteArray& out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void put32(QByteArray& out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

// An icon file of one image: the directory entry's first 12 bytes (size, colours,
// planes, bits, byte count) are those of the source; the image follows at 22.
QByteArray singleImageIcon(const QByteArray& entryHead, const QByteArray& image)
{
    QByteArray out;
    put16(out, 0);
    put16(out, 1);
    put16(out, 1);
    // Only the 8 bytes up to the bit depth are copied. The byte count is written from the image
    // itself, and the offset is 6 + 16 = 22.
    out.append(entryHead.left(8));
    put32(out, quint32(image.size()));
    put32(out, quint32(IconDirSize + IconDirEntrySize));
    out.append(image);
    return out;
}

// Sections map relative virtual addresses to file offsets.
struct Section {
    quint32 virtualAddress = 0, virtualSize = 0, rawSize = 0, rawOffset = 0;
};

struct Program {
    QVector<Section> sections;
    qint64 resourceOffset = -1;  // file offset of the resource directory
    quint32 resourceRva = 0;
};

std::optional<qint64> fileOffset(const Bytes& b, const Program& p, quint32 rva, quint32 length)
{
    for (const Section& s : p.sections) {
        // The larger size is used as the section's extent, and the sum is made in 64 bits so that
        // it cannot wrap.
        const quint64 extent = qMax(s.virtualSize, s.rawSize);
        if (rva < s.virtualAddress || quint64(rva) >= quint64(s.virtualAddress) + extent)
            continue;
        const quint64 inside = rva - s.virtualAddress;
        // Bytes beyond the raw size exist only in memory, not in the file. For a section at
        // address 0x2000 with raw offset 0x600, the address 0x2010 lies 0x10 inside and maps to
        // 0x610.
        if (inside + length > s.rawSize)
            return std::nullopt;
        const qint64 at = qint64(s.rawOffset) + qint64(inside);
        if (!b.has(at, length))
            return std::nullopt;
        return at;
    }
    return std::nullopt;
}

std::optional<Program> readProgram(const Bytes& b)
{
    if (b.mid(0, 2) != "MZ")
        return std::nullopt;
    // The DOS header keeps the position of the PE signature at 0x3C.
    const auto peAt = b.u32(0x3C);
    if (!peAt || b.mid(*peAt, 4) != QByteArray("PE\0\0", 4))
        return std::nullopt;
    const qint64 coff = qint64(*peAt) + 4;
    const auto sectionCount = b.u16(coff + 2);
    const auto optionalSize = b.u16(coff + 16);
    if (!sectionCount || !optionalSize)
        return std::nullopt;
    const qint64 optional = coff + 20;
    const auto magic = b.u16(optional);
    if (!magic || (*magic != 0x10B && *magic != 0x20B))
        return std::nullopt;
    // 0x10B is PE32 and 0x20B is PE32+, whose wider fields move the directory count from 92 to
    // 108.
    const qint64 countAt = optional + (*magic == 0x10B ? 92 : 108);
    const qint64 directories = countAt + 4;
    const auto directoryCount = b.u32(countAt);
    // The resource directory is the third; it must lie inside the optional header.
    if (!directoryCount || *directoryCount < 3 || directories + 3 * 8 > optional + *optionalSize)
        return std::nullopt;
    const auto resourceRva = b.u32(directories + 2 * 8);
    if (!resourceRva || *resourceRva == 0)
        return std::nullopt;
    Program p;
    const qint64 table = optional + *optionalSize;
    // The whole table is checked at once, which is why the reads in the loop are dereferenced
    // without a test.
    if (!b.has(table, qint64(*sectionCount) * 40))
        return std::nullopt;
    for (int i = 0; i < *sectionCount; ++i) {
        const qint64 at = table + qint64(i) * 40;
        // The header stores the virtual size at 8 before the address at 12, while Section lists
        // the address first.
        p.sections.append({*b.u32(at + 12), *b.u32(at + 8), *b.u32(at + 16), *b.u32(at + 20)});
    }
    const auto at = fileOffset(b, p, *resourceRva, 16);
    if (!at)
        return std::nullopt;
    p.resourceOffset = *at;
    p.resourceRva = *resourceRva;
    return p;
}

struct DirectoryEntry {
    quint32 name = 0;
    quint32 target = 0;
};

// The entries of the resource directory at offset (relative to the resource
// directory's start), named ones first, as the directory lists them.
std::optional<QVector<DirectoryEntry>> directoryEntries(const Bytes& b, const Program& p, quint32 offset)
{
    const qint64 at = p.resourceOffset + offset;
    // The 16-byte header ends with two counts, named entries and id entries. They are added in 64
    // bits, and the entries' full extent is checked before the loop dereferences its reads.
    const auto named = b.u16(at + 12);
    const auto ids = b.u16(at + 14);
    if (!named || !ids)
        return std::nullopt;
    const qint64 count = qint64(*named) + *ids;
    if (!b.has(at + 16, count * 8))
        return std::nullopt;
    QVector<DirectoryEntry> entries;
    entries.reserve(count);
    for (qint64 i = 0; i < count; ++i)
        entries.append({*b.u32(at + 16 + i * 8), *b.u32(at + 20 + i * 8)});
    return entries;
}

// The data of a resource entry's first language: walks one directory level down
// when the entry names a subdirectory, then reads the data entry.
QByteArray resourceData(const Bytes& b, const Program& p, const DirectoryEntry& entry)
{
    quint32 target = entry.target;
    if (target & SubdirectoryBit) {
        const auto languages = directoryEntries(b, p, target & ~SubdirectoryBit);
        // Only one language level is followed; a subdirectory below it is refused.
        if (!languages || languages->isEmpty() || (languages->first().target & SubdirectoryBit))
            return {};
        target = languages->first().target;
    }
    // A data entry starts with the virtual address and the size of the data.
    const qint64 at = p.resourceOffset + target;
    const auto rva = b.u32(at);
    const auto size = b.u32(at + 4);
    if (!rva || !size)
        return {};
    const auto offset = fileOffset(b, p, *rva, *size);
    return offset ? b.mid(*offset, *size) : QByteArray();
}

std::optional<QVector<DirectoryEntry>> typeEntries(const Bytes& b, const Program& p, quint32 type)
{
    const auto types = directoryEntries(b, p, 0);
    if (!types)
        return std::nullopt;
    // The root directory lists the types. An entry with the right id that points to data instead
    // of a subdirectory is passed over.
    for (const DirectoryEntry& e : *types) {
        if (e.name == type && (e.target & SubdirectoryBit))
            return directoryEntries(b, p, e.target & ~SubdirectoryBit);
    }
    return std::nullopt;
}

// The index of the entry nearest to 32 pixels square, most colours among equals.
// Width and height 0 stand for 256.
int preferredImage(const Bytes& group, qint64 first, int count)
{
    // Entries of 16 x 16, 32 x 32 at 8 bits and 32 x 32 at 32 bits have distances 32, 0 and 0, so
    // the third wins on bits. A full tie keeps the earlier one. The caller must have checked that
    // all the entries lie inside the group, as the reads here are not tested.
    int best = -1, bestDistance = 0, bestBits = 0;
    for (int i = 0; i < count; ++i) {
        const qint64 at = first + qint64(i) * GroupEntrySize;
        const int w = *group.u8(at) ? *group.u8(at) : 256;
        const int h = *group.u8(at + 1) ? *group.u8(at + 1) : 256;
        const int distance = std::abs(w - 32) + std::abs(h - 32);
        const int bits = *group.u16(at + 6);
        if (best < 0 || distance < bestDistance || (distance == bestDistance && bits > bestBits)) {
            best = i;
            bestDistance = distance;
            bestBits = bits;
        }
    }
    return best;
}

} // namespace

QByteArray IconFileImage(const QByteArray& Data, int Index)
{
    const Bytes b(Data);
    const auto reserved = b.u16(0);
    const auto type = b.u16(2);
    const auto count = b.u16(4);
    // The fixed words of an icon file are 0 and 1; requiring them turns away other files before
    // the index is used.
    if (!reserved || *reserved != 0 || !type || *type != 1 || !count || Index < 0 || Index >= *count)
        return {};
    const qint64 entry = IconDirSize + qint64(Index) * IconDirEntrySize;
    const auto size = b.u32(entry + 8);
    const auto offset = b.u32(entry + 12);
    if (!size || !offset || *size == 0 || !b.has(*offset, *size))
        return {};
    return singleImageIcon(b.mid(entry, 12), b.mid(*offset, *size));
}

QByteArray ProgramIconGroupImage(const QByteArray& Data, int Index)
{
    const Bytes b(Data);
    const auto program = readProgram(b);
    if (!program || Index < 0)
        return {};
    const auto groups = typeEntries(b, *program, ResourceTypeGroupIcon);
    if (!groups || Index >= groups->size())
        return {};
    // The index counts groups in directory order, not by resource id.
    const QByteArray groupData = resourceData(b, *program, groups->at(Index));
    const Bytes group(groupData);
    const auto type = group.u16(2);
    const auto count = group.u16(4);
    // The size check covers the whole entry table, as preferredImage and the id read below rely on
    // it; a count of 0 would leave no image to choose.
    if (!type || *type != 1 || !count || *count == 0 || !group.has(IconDirSize, qint64(*count) * GroupEntrySize))
        return {};
    const int chosen = preferredImage(group, IconDirSize, *count);
    const qint64 at = IconDirSize + qint64(chosen) * GroupEntrySize;
    const quint16 id = *group.u16(at + 12);
    const auto icons = typeEntries(b, *program, ResourceTypeIcon);
    if (!icons)
        return {};
    for (const DirectoryEntry& e : *icons) {
        // Named entries carry the high bit in their name, so they cannot equal a 16-bit id. The
        // first match decides, even if its data cannot be read.
        if (e.name != id)
            continue;
        const QByteArray image = resourceData(b, *program, e);
        return image.isEmpty() ? QByteArray() : singleImageIcon(group.mid(at, 12), image);
    }
    return {};
}
