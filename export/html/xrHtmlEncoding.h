#pragma once
// The bytes of an HTML export and the charset its meta line declares, so that the two
// always agree. For a name the framework leaves to ANSI it writes the code page the
// framework chose (the one named, or the system code page), declared by its own name.
// Where the bytes cannot hold a character (ASCII, single-byte pages), it is written as
// a reference the reader turns back into that character, never as "?".

#include "platform/rtl/rtlEncoding.h"

#include <QByteArray>
#include <QHash>
#include <QString>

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

private:
    // The bytes of one character outside ASCII in the code page, empty when it has none.
    QByteArray codePageBytes(char32_t Code) const;

    rtl::TTextEncoding kind_;
    QString codePage_;
    QString charset_;
    mutable QHash<char32_t, QByteArray> codePageCache_;
};
