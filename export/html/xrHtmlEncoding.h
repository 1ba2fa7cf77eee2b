#pragma once
// The bytes of an HTML export and the charset its meta line declares, so that the two
// always agree. For a name the framework leaves to ANSI it writes the code page the
// framework chose (the one named, or the system code page), declared by its own name.
// Where the bytes cannot hold a character (ASCII, single-byte pages), it is written as
// a reference the reader turns back into that character, never as "?".
//
// A page's text is encoded in one call: runs of ASCII are copied as they stand, and a
// code page's bytes for a character are asked of the code page once and then taken
// from a table.

#include "platform/rtl/rtlEncoding.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringView>
#include <vector>

// How a character the bytes cannot hold is written: in markup as a numeric character
// reference (&#1055;), inside the style element, where references are not read, as a
// CSS escape (\41F followed by a blank).
enum class THtmlUnmappable { CharacterReference, CssEscape };

class TxrHtmlEncoding {
public:
    // Name: the export's Encoding as SetEncodingFromName left it; Chosen: the encoding
    // it chose; CodePage: the code page it chose for ANSI.
    TxrHtmlEncoding(const QString& Name, rtl::TTextEncoding Chosen, const QString& CodePage);

    // The charset the meta line declares.
    const QString& Charset() const { return charset_; }
    rtl::TTextEncoding Kind() const { return kind_; }
    QByteArray Encode(const QString& Text, THtmlUnmappable Unmappable = THtmlUnmappable::CharacterReference) const;
    // The same appended to Out.
    void AppendEncoded(QByteArray& Out, const QString& Text,
                       THtmlUnmappable Unmappable = THtmlUnmappable::CharacterReference) const;

private:
    // The bytes of one character outside ASCII in the code page, empty when it has none.
    QByteArray codePageBytes(char32_t Code) const;
    // The same for a character of the basic plane, from the table.
    void appendCodePageBytes(QByteArray& Out, char16_t Code, THtmlUnmappable Unmappable) const;

    rtl::TTextEncoding kind_;
    QString codePage_;
    QString charset_;
    // The code page is UTF-8 itself: every character has its bytes.
    bool utf8CodePage_ = false;
    // By character of the basic plane: its bytes (up to four, the lowest first) and
    // their count + 1 in the low byte; 0 while not asked, 1 for none. Characters whose
    // bytes are longer and those beyond the plane are kept in the cache beside.
    mutable std::vector<quint64> codePageTable_;
    mutable QHash<char32_t, QByteArray> codePageCache_;
};
