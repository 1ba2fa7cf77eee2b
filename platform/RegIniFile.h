#pragma once
// The settings store: one INI file in the form Qt's settings class writes ("[Section]"
// lines, then "name=value" lines; names percent-escaped, values escaped and quoted
// where they need it), read and written by our own code. Files written through Qt by
// earlier versions read as Qt read them, and Qt reads what this writes.
//
// Every value is text. Qt's own forms of typed data ("@Variant(...)", "@DateTime(...)",
// "@ByteArray(...)", "@Rect(...)", "@Size(...)", "@Point(...)", "@Invalid()") are never
// decoded: Qt's decoder trusts the lengths they hold (a list of hundreds of millions of
// entries is reserved before a byte of it is read). Nothing here writes one, so a value
// in such a form, in any spelling of its escapes, quotes and continued lines, reads as
// absent. "@@" at the start of a value stands for "@", and "@String(...)" for the text
// inside it, as Qt writes such texts.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace rtl {

class TRegIniFile {
public:
    // A settings file holds a few KiB; one larger than this is no settings file (a
    // gigabyte of it took a gigabyte of memory and most of a minute to read) and is left
    // unread.
    static constexpr qint64 MaxFileSize = 1024 * 1024;

    // Reads FileName; a file that is missing, cannot be read or is larger than
    // MaxFileSize holds no values. Reading never creates or changes the file.
    explicit TRegIniFile(const QString& FileName);

    const QString& FileName() const { return fileName_; }
    // The file was larger than MaxFileSize and left unread.
    bool Oversized() const { return oversized_; }

    bool ValueExists(const QString& Section, const QString& Ident) const;
    // The value's text, or Default when it is absent.
    QString ReadString(const QString& Section, const QString& Ident, const QString& Default) const;
    // The names of a section's values, in the order the file is written in.
    QStringList ReadSection(const QString& Section) const;

    void WriteString(const QString& Section, const QString& Ident, const QString& Value);
    void WriteInteger(const QString& Section, const QString& Ident, int Value);
    void WriteBool(const QString& Section, const QString& Ident, bool Value);
    void EraseSection(const QString& Section);

    // The file's text as UpdateFile writes it: the sections in name order (values
    // outside any section first, under "[General]"), each with its values in name
    // order, as Qt orders them.
    QByteArray Text() const;
    // Writes Text() to the file, which is replaced only once the new one is whole; the
    // folders above it are made when missing. EFCreateError or EWriteError when it
    // cannot be written. A file too large to be read is left as it is: what it holds
    // is the user's, and Text() would hold none of it.
    void UpdateFile();

    // The values of an INI text by section and name, as the constructor reads a file.
    using TSections = QMap<QString, QMap<QString, QString>>;
    static TSections Parse(const QByteArray& Text);

private:
    QString fileName_;
    TSections sections_;
    bool oversized_ = false;
};

} // namespace rtl
