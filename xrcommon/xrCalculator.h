#pragma once
// The expression calculator of report templates. A text is one expression, or holds
// expressions embedded between "<<<" and ">>>" (or inside a call of the global
// function for the HTML and export forms). Values travel as texts with a kind:
// strings in single quotes with inner quotes doubled, numbers with "." as decimal
// separator, dates as day numbers, truth values "True" and "False". A fault in an
// expression comes back as a "CalcErr-" text or "Calculation error"; arithmetic
// faults of the operators and exceptions of the host's handlers pass through.

#include <QHash>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>

enum TCalcType { ctSimple, ctXrReport, ctXrHtml, ctXrExport };

enum TFunctionParamType {
    fptString, fptNumeric, fptBoolean, fptDate, fptTime, fptDateTime, fptUnknown, fptAnyType, fptDbNull
};

struct TFunctionParam {
    QString ParamName;
    TFunctionParamType ParamType = fptUnknown;
    QString ParamValue;
};
using TFunctionParams = QVector<TFunctionParam>;

struct TFunctionValue {
    QString AValue;
    TFunctionParamType AType = fptString;
};

struct TFunctionParamDef {
    QString ParamName;
    TFunctionParamType ParamType = fptString;
    QString DefaultValue;
};
using TFunctionParamDefs = QVector<TFunctionParamDef>;

struct TFunctionDescr {
    QString FunctionName;
    TFunctionParams FunctionParams;
    QString ComponentName;
    QString PropertyName;
    int PositionInExpression = 0;
    int BracketPositionInExpression = 0;
};
using TFunctionDescrs = QVector<TFunctionDescr>;

// Value kinds: the scanner's token kinds, extended by the calculator.
namespace calckind {
inline constexpr char16_t Symbol = 1;
inline constexpr char16_t String = 2;
inline constexpr char16_t Integer = 3;
inline constexpr char16_t Float = 4;
inline constexpr char16_t WideString = 5;
inline constexpr char16_t Null = 8;
inline constexpr char16_t Date = 11;
inline constexpr char16_t Time = 12;
inline constexpr char16_t DateTime = 13;
inline constexpr char16_t Boolean = 14;
inline constexpr char16_t Function = 15;
inline constexpr char16_t Operator = 16;
} // namespace calckind

// The kind a function result of this type takes, and the type an argument of this kind has.
char16_t KindOfParamType(TFunctionParamType type);
TFunctionParamType ParamTypeOfKind(char16_t kind);

class TXrCalculator;

using TOnGetFunctionParamCountEvent =
    std::function<void(TXrCalculator* Sender, const QString& FunctionName, int& FunctionParamCount,
                       TFunctionParamDefs& FunctionParamDefs)>;
using TOnGetFunctionValueEvent =
    std::function<void(TXrCalculator* Sender, const QString& FunctionName,
                       const TFunctionParams& FunctionParams, TFunctionValue& FunctionValue,
                       bool& CancelCalcExpression, QString& ErrMsg)>;

class TXrCalculator {
public:
    TXrCalculator();
    virtual ~TXrCalculator();
    TXrCalculator(const TXrCalculator&) = delete;
    TXrCalculator& operator=(const TXrCalculator&) = delete;

    TCalcType CalcType() const { return calcType_; }
    void SetCalcType(TCalcType value) { calcType_ = value; }
    const QString& ExternalFunctions() const { return externalFunctions_; }
    void SetExternalFunctions(const QString& value);
    bool FunctionNamesCaseSensitive() const { return caseSensitive_; }
    void SetFunctionNamesCaseSensitive(bool value);
    const QString& GlobalFunctionName() const { return globalFunctionName_; }
    void SetGlobalFunctionName(const QString& value) { globalFunctionName_ = value; }

    TOnGetFunctionValueEvent OnGetFunctionValue;
    TOnGetFunctionParamCountEvent OnGetFunctionParamCount;
    TFunctionParams VirtualFunctionParams;

    QString Parse(const QString& sText, bool PartialParse, bool& CancelCalcExpression,
                  char16_t& ResultType);
    int GetFunctionParamCount(const QString& FunctionName, TFunctionParamDefs& FunctionParamDefs);
    bool ListFunctionParams(const QString& sText, const QString& sFuncs, const QString& ComponentName,
                            const QString& PropertyName, bool PartialParse, bool DeterministicParams,
                            TFunctionDescrs& List);

    struct Token {
        QString text;
        char16_t kind = 0;
        // Kind 15: the built-in's index, -1 for a host function; kind 16: the operator's code.
        short code = -1;
    };

private:
    struct Compiled;
    struct Outcome;

    std::shared_ptr<const Compiled> compile(const QString& expression);
    Outcome calculate(const QString& expression, bool& cancel);
    Outcome calculateWithDotSeparator(const QString& expression, bool& cancel);
    bool evaluate(const Compiled& code, QVector<Token>& stack, bool& cancel, QString& error);
    bool callFunction(const Token& fn, QVector<Token>& stack, bool& cancel, QString& error);
    bool isExternal(const QString& name) const;
    int externalParamCount(const QString& name, TFunctionParamDefs& defs);
    bool findEmbedded(const QString& text, qsizetype from, qsizetype& start, QString& whole,
                      QString& expression) const;
    QString parsePartially(const QString& text, bool& cancel, char16_t& resultType);
    QString functionsForListing() const;

    TCalcType calcType_ = ctXrReport;
    QString externalFunctions_;
    bool caseSensitive_ = true;
    QString globalFunctionName_;
    QHash<QString, std::shared_ptr<const Compiled>> cache_;
};

// True when Word followed by "," starts List or follows a "," in it.
bool IsInCommaList(const QString& Word, const QString& List, bool CaseSensitive);
// Removes enclosing single quotes and halves the doubled ones inside.
QString UnquoteString(const QString& Text);
