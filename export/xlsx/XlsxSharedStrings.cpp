#include "export/xlsx/XlsxSharedStrings.h"

#include "export/xlsx/XlsxPackage.h"
#include "export/xlsx/XlsxXml.h"

#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlScratchFile.h"

#include <QHashFunctions>
#include <algorithm>
#include <cmath>
#include <string>

namespace xlsx {

namespace {

constexpr std::size_t CacheSize = 1 << 16;
// Code units a block holds before it goes to the file (a longer text makes its block
// longer).
constexpr std::size_t BlockSize = std::size_t(1) << 20;
// Code units a stretch reads back from the file at once: for a text checked again, and
// for the texts written out at the end.
constexpr std::size_t ReadBackSize = 4096;
constexpr std::size_t WriteOutSize = std::size_t(1) << 20;
constexpr std::size_t FirstPartSize = 16;

// Where the search for an entry with Tag begins in a part of Size slots.
std::size_t homeOf(std::uint16_t Tag, std::size_t Size)
{
    return std::size_t((std::uint64_t(Tag) * Size) >> 16);
}

// How far slot At lies from where the search for its entry begins.
std::size_t distanceOf(std::size_t At, std::uint16_t Tag, std::size_t Size)
{
    const std::size_t home = homeOf(Tag, Size);
    return At >= home ? At - home : At + Size - home;
}

} // namespace

TSharedStrings::TSharedStrings() : file_(std::make_unique<rtl::TScratchFile>()), cache_(CacheSize)
{
    current_.reserve(BlockSize);
    // Parts start at sizes spread over one growth step, so that they grow one by one.
    for (int p = 0; p < (1 << PartBits); ++p)
        parts_[p].Slots.resize(std::size_t(std::lround(FirstPartSize * std::pow(1.25, double(p) / (1 << PartBits)))));
}

TSharedStrings::~TSharedStrings() = default;

std::uint64_t TSharedStrings::offset(std::uint32_t Number) const
{
    if (Number == count_)
        return total_;
    const TChunk& chunk = *chunks_[Number >> ChunkBits];
    const std::uint32_t index = Number & ((1u << ChunkBits) - 1);
    std::uint64_t start = chunk.Starts[index / StartEvery];
    for (std::uint32_t i = index - index % StartEvery; i < index; ++i)
        start += chunk.Lengths[i];
    return start;
}

std::uint64_t TSharedStrings::lengthOf(std::uint32_t Number) const
{
    return chunks_[Number >> ChunkBits]->Lengths[Number & ((1u << ChunkBits) - 1)];
}

int TSharedStrings::Add(QStringView Text)
{
    const std::uint64_t hash = qHash(Text, 0x5A17u);
    const std::uint32_t hash32 = std::uint32_t(hash);
    const std::uint16_t tag = std::uint16_t(hash32 >> 16);
    TPart& part = parts_[hash >> (64 - PartBits)];
    const std::size_t size = part.Slots.size();
    std::size_t at = homeOf(tag, size);
    for (std::size_t distance = 0;; ++distance) {
        const TSlot slot = part.Slots[at];
        // Entries lie in the order of their distance from home: none further on.
        if (slot.Number() == 0 || distanceOf(at, slot.Tag, size) < distance)
            break;
        if (slot.Tag == tag && same(slot.Number() - 1, hash32, Text))
            return int(slot.Number() - 1);
        at = at + 1 == size ? 0 : at + 1;
    }
    // Numbers are 32 bits and lengths 16: a workbook holds far fewer distinct texts,
    // and the writer cuts a cell's text to 32,767 code units.
    if (count_ == 0xFFFFFFFEu || Text.size() > 0xFFFF)
        throw rtl::ERangeError(QString::fromLatin1(rtl::msg::RangeError));
    const std::uint32_t number = count_;
    const std::uint32_t index = number & ((1u << ChunkBits) - 1);
    if (index == 0)
        chunks_.push_back(std::make_unique<TChunk>());
    TChunk& chunk = *chunks_.back();
    if (index % StartEvery == 0)
        chunk.Starts[index / StartEvery] = total_;
    chunk.Lengths[index] = std::uint16_t(Text.size());
    append(Text);
    total_ += std::uint64_t(Text.size());
    ++count_;
    if ((part.Used + 1) * 8 > part.Slots.size() * 7)
        grow(part);
    const std::uint32_t stored = number + 1;
    insert(part, TSlot{tag, std::uint16_t(stored & 0xFFFF), std::uint16_t(stored >> 16)});
    ++part.Used;
    return int(number);
}

void TSharedStrings::insert(TPart& Part, TSlot Slot)
{
    const std::size_t size = Part.Slots.size();
    std::size_t at = homeOf(Slot.Tag, size);
    for (std::size_t distance = 0;; ++distance) {
        TSlot& there = Part.Slots[at];
        if (there.Number() == 0) {
            there = Slot;
            return;
        }
        // The entry further from its home keeps the place (robin hood): searches stay short.
        const std::size_t thereDistance = distanceOf(at, there.Tag, size);
        if (thereDistance < distance) {
            std::swap(there, Slot);
            distance = thereDistance;
        }
        at = at + 1 == size ? 0 : at + 1;
    }
}

void TSharedStrings::grow(TPart& Part)
{
    std::vector<TSlot> old(Part.Slots.size() + Part.Slots.size() / 4);
    old.swap(Part.Slots);
    for (const TSlot& slot : old)
        if (slot.Number() != 0)
            insert(Part, slot);
}

// The text goes after the others: into the block being filled, which goes to the
// file first when it is full and is then kept as the block before.
void TSharedStrings::append(QStringView Text)
{
    if (!current_.empty() && current_.size() + std::size_t(Text.size()) > BlockSize) {
        writeCurrent();
        previous_.swap(current_);
        previousStart_ = currentStart_;
        current_.clear();
        currentStart_ = written_;
    }
    const auto* units = reinterpret_cast<const char16_t*>(Text.data());
    current_.insert(current_.end(), units, units + Text.size());
}

// Hands the block being filled to the file; it stays in memory as well.
void TSharedStrings::writeCurrent()
{
    const std::uint64_t end = currentStart_ + std::uint64_t(current_.size());
    if (end == written_)
        return;
    const std::size_t from = std::size_t(written_ - currentStart_);
    file_->WriteBuffer(current_.data() + from, qint64(current_.size() - from) * qint64(sizeof(char16_t)));
    written_ = end;
}

// The code units of the text at Start, Length long, when memory holds them.
const char16_t* TSharedStrings::inMemory(std::uint64_t Start, qsizetype Length) const
{
    if (Start >= currentStart_)
        return current_.data() + (Start - currentStart_);
    if (Start >= previousStart_ && Start + std::uint64_t(Length) <= previousStart_ + std::uint64_t(previous_.size()))
        return previous_.data() + (Start - previousStart_);
    return nullptr;
}

bool TSharedStrings::same(std::uint32_t Number, std::uint32_t Hash, QStringView Text)
{
    const qsizetype length = qsizetype(lengthOf(Number));
    if (length != Text.size())
        return false;
    if (length == 0)
        return true;
    const auto* units = reinterpret_cast<const char16_t*>(Text.data());
    const std::uint64_t start = offset(Number);
    if (const char16_t* held = inMemory(start, length))
        return std::char_traits<char16_t>::compare(held, units, std::size_t(length)) == 0;
    // A text has two places in the cache, side by side.
    TCached* const places[] = {&cache_[Hash % CacheSize], &cache_[(Hash % CacheSize) ^ 1]};
    for (TCached* cached : places) {
        if (cached->Number == int(Number)) {
            cached->Used = true;
            return cached->Text == Text;
        }
    }
    if (std::char_traits<char16_t>::compare(readBack(start, length), units, std::size_t(length)) != 0)
        return false;
    // A text found in the cache lately keeps its place once: a run of texts that each
    // come back only now and then must not push out those that come back all the time.
    for (TCached* cached : places) {
        if (!cached->Used) {
            *cached = TCached{int(Number), false, Text.toString()};
            return true;
        }
    }
    for (TCached* cached : places)
        cached->Used = false;
    return true;
}

// The code units of an older text at Start, Length long, from a stretch read back from
// the file before or from a new stretch that begins with it: older texts that come back
// tend to come back in the order they came, a few runs side by side (a table's
// columns), and one read serves a run of them.
const char16_t* TSharedStrings::readBack(std::uint64_t Start, qsizetype Length)
{
    ++readBackClock_;
    TStretch* oldest = &stretches_[0];
    for (TStretch& stretch : stretches_) {
        if (Start >= stretch.Start && Start + std::uint64_t(Length) <= stretch.Start + std::uint64_t(stretch.Units.size())) {
            stretch.LastUsed = readBackClock_;
            return stretch.Units.data() + (Start - stretch.Start);
        }
        if (stretch.LastUsed < oldest->LastUsed)
            oldest = &stretch;
    }
    const std::size_t count =
        std::size_t(std::min(std::max(std::uint64_t(ReadBackSize), std::uint64_t(Length)), written_ - Start));
    oldest->Units.resize(count);
    oldest->Start = Start;
    oldest->LastUsed = readBackClock_;
    file_->ReadAt(qint64(Start) * qint64(sizeof(char16_t)), oldest->Units.data(), qint64(count * sizeof(char16_t)));
    return oldest->Units.data();
}

void TSharedStrings::ForEach(const std::function<void(const QString& Text)>& Visit)
{
    writeCurrent();
    std::vector<char16_t> stretch;
    std::uint64_t stretchStart = 0;
    QString text;
    std::uint64_t start = 0;
    for (std::uint32_t i = 0; i < count_; start += lengthOf(i), ++i) {
        const std::uint64_t length = lengthOf(i);
        if (start + length > stretchStart + stretch.size()) {
            stretch.resize(std::size_t(std::min(std::max(std::uint64_t(WriteOutSize), length), written_ - start)));
            stretchStart = start;
            file_->ReadAt(qint64(start) * qint64(sizeof(char16_t)), stretch.data(),
                          qint64(stretch.size() * sizeof(char16_t)));
        }
        text.resize(qsizetype(length));
        std::char_traits<char16_t>::copy(reinterpret_cast<char16_t*>(text.data()),
                                         stretch.data() + (start - stretchStart), std::size_t(length));
        Visit(text);
    }
}

TSharedStringTable::TSharedStringTable() = default;

TSharedStringTable::~TSharedStringTable() = default;

int TSharedStringTable::Use(QStringView Text)
{
    ++uses_;
    if (!strings_)
        strings_ = std::make_unique<TSharedStrings>();
    return strings_->Add(Text);
}

int TSharedStringTable::Count() const
{
    return strings_ ? strings_->Count() : 0;
}

void TSharedStringTable::Write(TPartFile& Part)
{
    XmlWriter& xml = Part.Xml;
    xml.open("sst").attr("xmlns", nsMain).attr("count", uses_).attr("uniqueCount", static_cast<long long>(Count()))
        .close();
    if (strings_)
        strings_->ForEach([&](const QString& text) {
            xml.out += "<si>";
            xml.textElement(text);
            xml.out += "</si>";
            Part.FlushLarge();
        });
    strings_.reset();
    xml.end("sst");
}

} // namespace xlsx
