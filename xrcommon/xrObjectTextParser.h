#pragma once
// The scanner of component-stream text (templates, calculator expressions, print
// scripts) and the routines over it: tokens, statement splitting, object blocks, and
// a component to text and back.

#include "xrcommon/xrTextScanner.h"

#include <QString>
#include <QVector>

namespace rtl {
class TComponent;
class TStream;
class TStringList;
}

// Token kinds beyond the single characters, whose kind is their own code.
inline constexpr char16_t toEOF = 0;
inline constexpr char16_t toSymbol = 1;
inline constexpr char16_t toString = 2;
inline constexpr char16_t toInteger = 3;
inline constexpr char16_t toFloat = 4;
inline constexpr char16_t toWString = 5;
inline constexpr char16_t toComment = 6;
inline constexpr char16_t toEscape = 7;

class TxrObjectTextParser : public TxrTextScanner {
public:
    explicit TxrObjectTextParser(const QString& text);
    explicit TxrObjectTextParser(rtl::TStream& stream);
    ~TxrObjectTextParser() override;

    char16_t Token() const { return token_; }
    char16_t FloatType() const { return 0; }
    char16_t NextToken();
    QString TokenString() const;
    QString TokenWideString() const;
    qint64 TokenInt() const;   // "$" hexadecimal accepted; EConvertError otherwise
    double TokenFloat() const; // the global format settings
    bool TokenSymbolIs(const QString& s) const;
    QString TokenComponentIdent();
    void CheckToken(char16_t t) const;
    void CheckTokenSymbol(const QString& s) const;
    // Hexadecimal digits up to "}" into stream; "Invalid binary value".
    void HexToBinary(rtl::TStream& stream);
    // The scanner's errors, "%s on line %d", with the line and column (1-based) of the
    // current token's first character as fields: the token that is wrong, or the one
    // whose scan failed.
    [[noreturn]] void Error(const QString& ident) const { ErrorStr(ident); }
    [[noreturn]] void ErrorStr(const QString& message) const;

private:
    void readString();

    char16_t token_ = toEOF;
    QString wideStr_;
    rtl::TStream* stream_ = nullptr;
};

struct TObjectTextToken {
    QString TokenString;
    QString BlanksBeforeToken;
    char16_t TokenType = 0;
    qint32 TokenPos = 0;  // 0-based character position in the text
};
using TObjectTextTokens = QVector<TObjectTextToken>;

struct TObjectTextBlock {
    qint32 LineNumber = 0;
    QString Text;
    QString ComponentName;
    QString ClassName;
};
using TObjectTextBlocks = QVector<TObjectTextBlock>;

struct TObjectTextScanOptions {
    bool KeepBlanks = false;  // each token carries the blanks before it
    bool KeepComments = false;
    bool RaiseErrors = false;  // else a scanner error ends the list quietly
};

void GetObjectTextTokens(TObjectTextTokens& Tokens, const QString& Text, const TObjectTextScanOptions& Options);
int CountObjectTextTokens(const QString& Text);
// The ";"-separated statements of a script, blank ones left out; the text after the
// last ";" is a statement too.
void SplitScriptStatements(const QString& Text, rtl::TStringList& Strings);
QStringList SplitScriptStatements(const QString& Text);
// Level 0 gives every block, Level N those of the objects at depth N. At level 0, nesting
// deeper than the readers accept raises EParserError "Nesting too deep on line %d".
void GetObjectTextBlocks(TObjectTextBlocks& Blocks, const QString& Text, int Level, bool KeepBlanks);

QString ComponentToText(const rtl::TComponent& Component);
// Reads Text into Component, or into a new component of the class the text names.
rtl::TComponent* TextToComponent(const QString& Text, rtl::TComponent* Component);
