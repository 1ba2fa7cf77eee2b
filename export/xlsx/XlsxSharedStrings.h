#pragma once
// Internal to the XLSX writer (and its tests): the shared strings part. The distinct
// cell texts of a workbook, each numbered in the order it first came, and found again
// by its hash whenever it comes back (TSharedStrings); then written as the sst part
// (TSharedStringTable).
//
// A large sheet has millions of distinct texts. They go to a scratch file (their
// UTF-16 code units) as they come, so memory holds, per text, its length (2 bytes, and
// 8 bytes of where every 16th text lies) and a 6-byte entry of the index (16 bits of
// its hash and its number) at a load of 70 to 88 %: about 10 bytes a text. A hash
// that matches is checked against the text itself: the newest texts are kept in
// memory as well, in two blocks, the one being filled and the one before (a text that
// repeats mostly repeats soon: a column's few values, a row's neighbours); an older
// one is read back from the file, and kept in a small cache of texts found again (a
// heading that comes back on every page).

#include <QString>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace rtl {
class TScratchFile;
}

namespace xlsx {

class TPartFile;

class TSharedStrings {
public:
    TSharedStrings();
    ~TSharedStrings();
    TSharedStrings(const TSharedStrings&) = delete;
    TSharedStrings& operator=(const TSharedStrings&) = delete;

    // The number of distinct texts.
    int Count() const { return int(count_); }
    // The number of the text, added when it is new.
    int Add(QStringView Text);
    // Every text in its order, read back from the file in long stretches.
    void ForEach(const std::function<void(const QString& Text)>& Visit);

private:
    // The index: the texts' numbers by their hashes, in 256 parts chosen by the hash's
    // top bits. Each part grows by a quarter when it is 7/8 full, alone: no moment holds
    // the whole index twice, and as the parts start at staggered sizes they grow at
    // different times, so the index as a whole stays 70 to 88 % full. A part keeps 16
    // bits of each hash, which place the entry and tell most others apart.
    struct TSlot {
        std::uint16_t Tag = 0;
        std::uint16_t Low = 0, High = 0;  // the text's number + 1; 0 for a free slot
        std::uint32_t Number() const { return std::uint32_t(Low) | std::uint32_t(High) << 16; }
    };
    struct TPart {
        std::vector<TSlot> Slots;
        std::size_t Used = 0;
    };
    static constexpr int PartBits = 8;
    // The texts' lengths in chunks, with where every 16th text begins.
    static constexpr int ChunkBits = 16;
    static constexpr int StartEvery = 16;
    struct TChunk {
        std::uint16_t Lengths[1 << ChunkBits];
        std::uint64_t Starts[(1 << ChunkBits) / StartEvery];
    };

    std::uint64_t offset(std::uint32_t Number) const;
    std::uint64_t lengthOf(std::uint32_t Number) const;
    void insert(TPart& Part, TSlot Slot);
    void grow(TPart& Part);
    void append(QStringView Text);
    void writeCurrent();
    const char16_t* inMemory(std::uint64_t Start, qsizetype Length) const;
    bool same(std::uint32_t Number, std::uint32_t Hash, QStringView Text);
    const char16_t* readBack(std::uint64_t Start, qsizetype Length);

    std::unique_ptr<rtl::TScratchFile> file_;
    std::uint32_t count_ = 0;
    std::vector<std::unique_ptr<TChunk>> chunks_;
    // The code units of all texts together.
    std::uint64_t total_ = 0;
    TPart parts_[1 << PartBits];
    // Texts found again from the file, two places for each (see same).
    struct TCached {
        int Number = -1;
        bool Used = false;  // found here since it last kept its place
        QString Text;
    };
    std::vector<TCached> cache_;
    // The newest texts: the block being filled and the one before, each with where it
    // begins; and how many code units the file has.
    std::vector<char16_t> current_;
    std::vector<char16_t> previous_;
    std::uint64_t currentStart_ = 0;
    std::uint64_t previousStart_ = 0;
    std::uint64_t written_ = 0;
    // The stretches of the file read back last, each with where it begins.
    struct TStretch {
        std::vector<char16_t> Units;
        std::uint64_t Start = 0;
        std::uint64_t LastUsed = 0;
    };
    TStretch stretches_[8];
    std::uint64_t readBackClock_ = 0;
};

// The texts cells share, with how many times cells used them. The store is made on
// the first text: a workbook without shared strings never pays for it.
class TSharedStringTable {
public:
    TSharedStringTable();
    ~TSharedStringTable();
    TSharedStringTable(const TSharedStringTable&) = delete;
    TSharedStringTable& operator=(const TSharedStringTable&) = delete;

    // The number of the text (escaped already), added when new; counts a use.
    int Use(QStringView Text);
    std::uint32_t Uses() const { return uses_; }
    int Count() const;
    // Writes xl/sharedStrings.xml into Part (its declaration written) and lets the
    // texts go.
    void Write(TPartFile& Part);

private:
    std::unique_ptr<TSharedStrings> strings_;
    std::uint32_t uses_ = 0;
};

} // namespace xlsx
