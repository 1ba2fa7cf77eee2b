#pragma once
// The SQL scanner and the SQL text services over it: SQL cut into tokens by the
// lexical rules of a database kind (comments, quoted names, parameters, markers,
// variables), statement kinds, parameter lists, comment removal, wrapping, ORDER BY
// stripping, FOREIGN KEY clauses and reserved words. Every other part of the system
// reads SQL lexically through GetSQLTokens.

#include "xrcommon/xrTextScanner.h"
#include "xrcommon/xrTypes.h"

#include <QString>
#include <QVector>

namespace rtl {
class TStream;
}

// Token kinds beyond the single characters, whose kind is their own code.
inline constexpr char16_t sqlEOF = 0;
inline constexpr char16_t sqlSymbol = 1;
inline constexpr char16_t sqlString = 2;  // also a name in double quotes or back-quotes
inline constexpr char16_t sqlInteger = 3;
inline constexpr char16_t sqlFloat = 4;
inline constexpr char16_t sqlComment = 5;
inline constexpr char16_t sqlParameter = 6;
inline constexpr char16_t sqlMarker = 7;
inline constexpr char16_t sqlWideString = 8;  // never produced
inline constexpr char16_t sqlVariable = 9;

// A string is one token whatever it holds, so that removing comments, splitting
// statements and finding parameters never change text inside it: on PostgreSQL and
// Redshift dollar-quoted ($$...$$, $tag$...$tag$) and E'' texts with backslash escapes
// are strings and block comments nest; on MySQL and MariaDB a backslash escapes the
// next character inside quotes; on Firebird a Q-quoted text (q'{...}', q'!...!') is a
// string.
class TXRSQLParser : public TxrTextScanner {
public:
    explicit TXRSQLParser(const QString& text);
    // Reads the stream from its position (UTF-8 with its mark, or ANSI). Reads no
    // token: the caller sets DBDrv first.
    explicit TXRSQLParser(rtl::TStream& stream);

    TDBDrv DBDrv() const { return drv_; }
    void SetDBDrv(TDBDrv drv) { drv_ = drv; }

    char16_t Token() const { return token_; }
    // The suffix letter of a float ("C", "D", "F" or "S", either case), else 0.
    char16_t FloatType() const { return floatType_; }
    char16_t NextToken();
    // The current token exactly as written.
    QString TokenString() const { return tokenText(); }
    QString TokenWideString() const { return token_ == sqlString ? TokenString() : QString(); }
    qint64 TokenInt() const;
    double TokenFloat() const;  // the global format settings; the suffix letter left out
    bool TokenSymbolIs(const QString& s) const;
    QString TokenComponentIdent();
    void CheckToken(char16_t t) const;
    void CheckTokenSymbol(const QString& s) const;

private:
    // How a quoted text ends (flags of skipQuoted).
    enum QuoteRule { DoubledQuote = 1, BackslashEscape = 2, EndAtLineBreak = 4 };

    bool identLetter(QChar c) const { return c == u'$' || isIdentStart(c); }
    bool identPart(QChar c) const { return c == u'$' || c == u'#' || isIdentPart(c); }
    bool postgresRules() const { return drv_ == ddPGSQL || drv_ == ddRedshift; }
    int backslashRule() const { return drv_ == ddMYSQL || drv_ == ddMariaDB ? BackslashEscape : 0; }
    bool commentDashesAt(qsizetype i) const;
    void skipQuoted(QChar closing, int rules);
    void skipUntilAfter(const QString& closing);
    void skipNestedComment();
    qsizetype dollarTagEnd() const;
    void skipToLineEnd();
    char16_t readNumber();
    char16_t readColon();
    char16_t readLessThan();

    TDBDrv drv_ = ddBdeStd;
    char16_t token_ = sqlEOF;
    char16_t floatType_ = 0;
    // Where the last failed marker try stopped: a try from a later "<<" whose name
    // would start at or before it meets the same blank or lone ">" and fails too.
    qsizetype markerFailsAt_ = -1;
};

// The platform's messages for a token of the wrong kind; WideKind is the scanner's
// wide-string kind.
void CheckScannerToken(const TxrTextScanner& Scanner, char16_t Token, char16_t Expected,
                       char16_t WideKind);

struct TSQLToken {
    QString TokenString;
    QString BlanksBeforeToken;
    char16_t TokenType = 0;
    QString AddData;    // a parameter's type from a "ParamType = ..." note after it
    qint32 Offset = 0;  // 1-based, in UTF-16 code units
};
using TSQLTokens = QVector<TSQLToken>;

using TSQLStatementKind = quint8;
inline constexpr TSQLStatementKind skLockTable = 0;
inline constexpr TSQLStatementKind skCopy = 2;
inline constexpr TSQLStatementKind skCall = 3;
inline constexpr TSQLStatementKind skInsert = 4;
inline constexpr TSQLStatementKind skUpdate = 5;
inline constexpr TSQLStatementKind skMerge = 6;
inline constexpr TSQLStatementKind skDelete = 7;
inline constexpr TSQLStatementKind skInsertReturning = 8;
inline constexpr TSQLStatementKind skUpdateReturning = 9;
inline constexpr TSQLStatementKind skMergeReturning = 10;
inline constexpr TSQLStatementKind skDeleteReturning = 11;
inline constexpr TSQLStatementKind skSelect = 12;
inline constexpr TSQLStatementKind skDDL = 13;
inline constexpr TSQLStatementKind skGrant = 14;
inline constexpr TSQLStatementKind skTransaction = 15;
inline constexpr TSQLStatementKind skOther = 17;

// Kinds 8 to 12 return a result set.
inline bool SQLStatementReturnsRows(TSQLStatementKind Kind)
{
    return Kind >= skInsertReturning && Kind <= skSelect;
}

// How much of the text GetSQLTokens reads; the values are the mode's numbers 0 to 3.
enum class TSQLTokensMode {
    WholeText,
    FirstWord,          // up to the statement's first word
    StatementAtOffset,  // only the statement that holds the position Offset
    StatementKind,      // only as many tokens as the statement kind needs (comments and blanks off)
};

// TokenType 0 collects every kind, another value only that kind. NoDuplicates leaves
// out a text (case ignored) already collected; KeepBlanks fills BlanksBeforeToken.
// MaxCount above 0 limits the tokens collected.
struct TSQLTokensOptions {
    char16_t TokenType = 0;
    bool NoDuplicates = false;
    bool KeepComments = false;
    bool KeepBlanks = false;
    TSQLTokensMode Mode = TSQLTokensMode::WholeText;
    int Offset = 0;
    int MaxCount = 0;
};

// Scanner errors are raised.
TSQLTokens GetSQLTokens(const QString& SQL, TDBDrv DBDrv, const TSQLTokensOptions& Options = {});
void DeleteSQLToken(TSQLTokens& Tokens, quint32 Index);
int IndexOfSQLToken(const QString& Text, const TSQLTokens& Tokens);
bool SQLTokensContain(const QString& SQL, const TSQLTokens& Tokens, TDBDrv DBDrv,
                      bool KeepComments = false, bool KeepBlanks = false);
QString GetSQLFirstWord(const QString& SQL, TDBDrv DBDrv);
TSQLStatementKind GetSQLStatementKind(const QString& SQL, TDBDrv DBDrv);
TSQLStatementKind ClassifySQLStatementWords(const QString& SQL, const QString& Word1,
                                            const QString& Word2, const QString& Word3, TDBDrv DBDrv);
QString RemoveSQLComments(const QString& SQL, TDBDrv DBDrv);
QString StripSQLCommentMarkers(const QString& SQL, TDBDrv DBDrv);
// SQL without comments, in lines of at most about 80 characters joined by CR LF.
QString WrapSQLText(const QString& SQL, TDBDrv DBDrv);
QString StripOrderByClause(const QString& SQL, TDBDrv DBDrv, QString& Tail);
void ParseForeignKeyClause(const QString& SQL, TDBDrv DBDrv, QString& Columns, QString& RefTable,
                           QString& RefColumns);
