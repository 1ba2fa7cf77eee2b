#pragma once
// A table of what was met lately, bounded in bytes.

#include <QByteArray>
#include <QHash>
#include <utility>

namespace rtl {

// Values found by byte keys, at most MaxBytes of them: each is counted with its key,
// the size its caller gives and EntryBytes of the table's own. Once the newer half of
// the room is full, the older half is forgotten and the newer takes its place, so that
// a table of pictures that all differ costs no more than its bound while what was met
// lately, such as the same picture on the next rows, is still found. A value larger
// than half the room is not kept.
template <typename TValue>
class TBoundedTable {
public:
    explicit TBoundedTable(qint64 MaxBytes, qint64 EntryBytes = 0) : maxBytes_(MaxBytes), entryBytes_(EntryBytes) {}

    qint64 MaxBytes() const { return maxBytes_; }
    // The value kept for Key, or none; one of the older half joins the newer.
    const TValue* Find(const QByteArray& Key)
    {
        const auto newer = newer_.constFind(Key);
        if (newer != newer_.constEnd())
            return &newer->Value;
        const auto older = older_.find(Key);
        if (older == older_.end())
            return nullptr;
        TEntry entry = std::move(*older);
        older_.erase(older);
        return keep(Key, std::move(entry));
    }
    // Keeps Value for Key, Bytes its own size; returns it as kept, or none.
    const TValue* Insert(const QByteArray& Key, TValue Value, qint64 Bytes)
    {
        return keep(Key, TEntry{std::move(Value), qint64(Key.size()) + Bytes + entryBytes_});
    }

private:
    struct TEntry {
        TValue Value;
        qint64 Bytes = 0;
    };
    const TValue* keep(const QByteArray& Key, TEntry Entry)
    {
        if (Entry.Bytes > maxBytes_ / 2)
            return nullptr;
        if (newerBytes_ + Entry.Bytes > maxBytes_ / 2) {
            older_ = std::move(newer_);
            newer_ = {};
            newerBytes_ = 0;
        }
        newerBytes_ += Entry.Bytes;
        return &newer_.insert(Key, std::move(Entry))->Value;
    }

    QHash<QByteArray, TEntry> newer_, older_;
    qint64 newerBytes_ = 0;
    qint64 maxBytes_;
    qint64 entryBytes_;
};

} // namespace rtl
