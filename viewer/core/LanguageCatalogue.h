#pragma once
// The texts of a language module, read by our own reader from the compiled catalogue
// that Qt's lrelease writes: a signature, then tagged blocks, among them a table of
// hashes that points at the messages. Every block, hash entry, message and field is
// checked to lie inside the file before it is followed, and the texts are copied
// into a table: a damaged file gives a reason instead of a catalogue, and nothing of
// the file is read after the catalogue was made.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>
#include <memory>

class TLanguageCatalogue {
public:
    // No catalogue file is larger: the viewer's texts take a few tens of kilobytes.
    static constexpr qint64 MaxSize = 16 * 1024 * 1024;

    // The catalogue in Bytes; none, with Reason set, when they hold no sound catalogue.
    static std::unique_ptr<TLanguageCatalogue> Read(const QByteArray& Bytes, QString& Reason);

    // The translation of Source (with no comment) in Context, as Qt's translator finds
    // it: among the messages of its hash, the first whose stored context, source and
    // comment (those it stores) match. Empty when there is none.
    QString Translate(const QByteArray& Context, const QByteArray& Source) const;
    // The number of messages the hash table names.
    int Count() const { return int(messages_.size()); }

    // Qt's hash of a message's source text and comment (ELF hash; 0 becomes 1).
    static quint32 Hash(const QByteArray& Text);

private:
    struct TMessage {
        QString Translation;
        QByteArray Source, Context, Comment;
        bool HasSource = false, HasContext = false, HasComment = false;
    };
    // The messages of each hash, in the order of the hash table.
    QHash<quint32, QVector<int>> byHash_;
    QVector<TMessage> messages_;
};
