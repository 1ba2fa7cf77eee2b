#pragma once
// The HTML scanner: tags, comments and text runs, and on request the words, numbers,
// quoted strings and single characters between tags; and the encoding that a text's
// own meta tag names. The expression calculator's HTML form reads HTML through
// GetHTMLTokens.

#include "platform/rtl/rtlEncoding.h"
#include "xrcommon/xrTextScanner.h"

#include <QString>
#include <QVector>
#include <optional>

namespace rtl {
class TStream;
}

// Token kinds beyond the single characters, whose kind is their own code.
inline constexpr char16_t htmlEOF = 0;
inline constexpr char16_t htmlWord = 1;
inline constexpr char16_t htmlString = 2;
inline constexpr char16_t htmlInteger = 3;
inline constexpr char16_t htmlFloat = 4;
inline constexpr char16_t htmlComment = 6;
inline constexpr char16_t htmlTag = 7;
inline constexpr char16_t htmlText = 8;

class TxrHTMLParser : public TxrTextScanner {
public:
    // With ParseDetails the text between tags is cut into words, numbers, strings and
    // characters; without, each run of text is one token. AnsiText: characters beyond
    // ASCII are no letters, as in text of a single-byte code page. Reads the first token.
    TxrHTMLParser(const QString& text, bool ParseDetails, bool AnsiText = false);
    TxrHTMLParser(rtl::TStream& stream, bool ParseDetails);

    char16_t Token() const { return token_; }
    char16_t FloatType() const { return 0; }
    char16_t NextToken();
    QString TokenString() const { return tokenText(); }
    QString TokenWideString() const { return TokenString(); }
    qint64 TokenInt() const;
    double TokenFloat() const;
    bool TokenSymbolIs(const QString& s) const;
    void CheckToken(char16_t t) const;

private:
    char16_t readTagOrComment();
    char16_t readNumber();
    char16_t readString();

    bool parseDetails_;
    char16_t token_ = htmlEOF;
};

struct THTMLToken {
    QString TokenString;
    char16_t TokenType = 0;
    QString BlanksBeforeToken;
};
using THTMLTokens = QVector<THTMLToken>;

struct THTMLScanOptions {
    bool ParseDetails = false;  // the words, numbers, strings and characters between tags
    bool KeepBlanks = false;    // each token carries the blanks before it
    bool KeepComments = false;
    bool DetectCharset = false;
};

// Encoding: the text's encoding, or none. With DetectCharset and no Encoding, the
// encoding named by the text's meta tag. Errors of the first token are raised; a later
// error ends the list quietly.
THTMLTokens GetHTMLTokens(const QString& Text, const THTMLScanOptions& Options,
                          std::optional<rtl::TTextEncoding> Encoding = std::nullopt);
// The encoding that the charset of a meta tag's content names in the first 4,096
// characters, or none.
std::optional<rtl::TTextEncoding> DetectHTMLCharset(const QString& Text);
// The tag trimmed, without its angle brackets, trimmed again, and without a last "/".
QString GetTagInnerText(const QString& Tag);
