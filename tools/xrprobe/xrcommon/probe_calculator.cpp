// The expression calculator, its built-in functions and the number words.

#include "tools/xrprobe/Probe.h"
#include "xrcommon/xrStrUtils.h"

#include "xrcommon/xrCalcFunctions.h"
#include "xrcommon/xrCalculator.h"
#include "xrcommon/xrNum2Letters_eng.h"
#include "xrcommon/xrNum2Letters_ukr.h"

#include <memory>
#include <vector>

namespace {

// Reduces a text argument to its first character, so "abc" gives 'a'; an omitted or empty argument
// gives the null QChar.
QChar letter(const probe::Args& args, int i)
{
    const QString t = args.textOr(i, QString());
    return t.isEmpty() ? QChar() : t[0];
}

} // namespace

// Parse: expression text [, PartialParse]; prints the result text and its kind.
XRPROBE(Parse)
{
    TXrCalculator calculator;
    bool cancel = false;
    char16_t kind = 0;
    // The has check comes first so that an omitted argument means false and is not read.
    const bool partial = args.has(1) && args.boolean(1);
    const QString result = calculator.Parse(args.text(0), partial, cancel, kind);
    // The kind is a character code printed in decimal, so u'A' would appear as 65; it stays 0 if
    // Parse leaves it untouched.
    return QStringList{result, QString::number(kind)};
}

XRPROBE(IsNumeric)
{
    return IsNumeric(args.text(0), args.has(1) && args.boolean(1));
}

XRPROBE(IsInCommaList)
{
    return IsInCommaList(args.text(0), args.text(1), args.has(2) && args.boolean(2));
}

XRPROBE(UnquoteString)
{
    return UnquoteString(args.text(0));
}

XRPROBE(NumberToWordsEng)
{
    return NumberToWordsEng(args.number(0), args.textOr(1, QString()));
}

XRPROBE(NumberToWordsUkr)
{
    return NumberToWordsUkr(args.number(0), args.textOr(1, QString()));
}

XRPROBE(OrdinalNumberEng)
{
    // The cast narrows to 32 bits, so a case's number must lie between -2147483648 and 2147483647.
    return OrdinalNumberEng(static_cast<qint32>(args.integer(0)));
}

XRPROBE(QuantitativeNumeralEng)
{
    return QuantitativeNumeralEng(static_cast<qint32>(args.integer(0)));
}

XRPROBE(OrdinalNumberUkr)
{
    return OrdinalNumberUkr(static_cast<qint32>(args.integer(0)), letter(args, 1), letter(args, 2));
}

XRPROBE(QuantitativeNumeralUkr)
{
    return QuantitativeNumeralUkr(static_cast<qint32>(args.integer(0)), letter(args, 1), letter(args, 2));
}

namespace {

// Every built-in function under its own name: the case's arguments are expression
// texts ('text', 2.5, true, date), passed in order; prints the result text.
const bool builtInsRegistered = [] {
    // Static, so the registrars outlive this lambda; the pointers keep each one at a fixed address
    // while the vector grows.
    static std::vector<std::unique_ptr<probe::Registrar>> registrars;
    for (const QString& name : BuiltInFunctionNameList()) {
        // The Latin-1 bytes live only until this statement ends, while the handler runs later and
        // therefore captures its own copy of the name.
        registrars.push_back(std::make_unique<probe::Registrar>(
            name.toLatin1().constData(), [name](const probe::Args& args) -> probe::Value {
                TXrCalculator calculator;
                QString call = name;
                // No arguments, or a single empty one, calls the bare name without parentheses;
                // the arguments 'abc' and 2 append ('abc', 2) to it.
                if (args.count() > 0 && !(args.count() == 1 && args.text(0).isEmpty()))
                    call += u'(' + args.all().join(QStringLiteral(", ")) + u')';
                bool cancel = false;
                char16_t kind = 0;
                return calculator.Parse(call, false, cancel, kind);
            }));
    }
    // The value carries no result; initialising the constant is what runs the loop during static
    // initialisation.
    return true;
}();

} // namespace
