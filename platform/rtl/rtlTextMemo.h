#pragma once
// A few answers kept by the very text they were asked about, for questions a report
// asks with the same text on every record (a field's name, a colour): a text asked
// again is found by where its characters are, without hashing or parsing it.

#include <QString>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

namespace rtl {

template <typename T, std::size_t N = 32>
class TTextMemo {
public:
    // The answer remembered for this text, or nullptr.
    const T* Find(const QString& Text) const
    {
        const Slot& slot = slots_[placeOf(Text.constData())];
        if (slot.at != Text.constData() || slot.text.size() != Text.size())
            return nullptr;
        if (!slot.shared && std::memcmp(slot.text.constData(), Text.constData(), sizeof(QChar) * size_t(Text.size())) != 0)
            return nullptr;
        return &slot.value;
    }

    // A slot shares the text it remembers: while it does, those characters can be
    // neither freed nor changed in place (a change detaches or makes new text), so the
    // same place and length are the same text. Characters a text does not own (a
    // literal, raw data) may be rewritten where they are: they are kept as a copy and
    // compared.
    void Remember(const QString& Text, T Value)
    {
        Slot& slot = slots_[placeOf(Text.constData())];
        slot.at = Text.constData();
        slot.shared = Text.data_ptr().isMutable();
        slot.text = slot.shared ? Text : QString(Text.constData(), Text.size());
        slot.value = std::move(Value);
    }

    void Clear() { slots_.fill(Slot()); }

private:
    struct Slot {
        const QChar* at = nullptr;
        QString text;
        bool shared = false;
        T value{};
    };

    static std::size_t placeOf(const QChar* at)
    {
        const auto address = reinterpret_cast<std::uintptr_t>(at) >> 4;
        return (address ^ (address >> 6)) % N;
    }

    std::array<Slot, N> slots_;
};

} // namespace rtl
