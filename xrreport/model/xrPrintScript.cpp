// The OnPrint script of a printable object: statements "target := expression"
// separated by ";", run while pages are formatted, that move, resize or hide the
// object and set report variables.

#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFloat.h"
#include "platform/rtl/rtlStringList.h"
#include "xrcommon/xrObjectTextParser.h"
#include "xrreport/model/xrCustomReport.h"
#include "xrreport/model/xrPrintable.h"
#include "xrreport/model/xrReportOptions.h"
#include "xrreport/model/xrReportUtils.h"

#include <limits>

namespace {

// An opening parenthesis counts before a word, a closing one after it. Letters and digits are in
// neither list, so a name inside a longer word is not taken for the word.
bool isWordBefore(QChar c)
{
    return c == u' ' || c == u'(' || c == u'*' || c == u'+' || c == u'-' || c == u'/';
}

bool isWordAfter(QChar c)
{
    return c == u' ' || c == u')' || c == u'*' || c == u'+' || c == u'-' || c == u'/';
}

// Replaces whole-word occurrences of word; replaced text is not searched again.
QString replaceWord(const QString& text, const QString& word, const QString& value)
{
    // Boundaries are checked in the original text, not in out, so inserted values cannot affect
    // them. With word LEFT and value 10, "LEFT+LEFTX" becomes "10+LEFTX": the second match is
    // followed by X and is copied unchanged. word must not be empty, or from would stop advancing.
    QString out;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(word, from, Qt::CaseSensitive);
        if (at < 0)
            break;
        const qsizetype end = at + word.size();
        const bool whole =
            (at == 0 || isWordBefore(text[at - 1])) && (end == text.size() || isWordAfter(text[end]));
        out += text.mid(from, at - from);
        out += whole ? value : word;
        from = end;
    }
    return out + text.mid(from);
}

// The match is case-sensitive, and a variable target is checked for its prefix alone.
bool isTarget(const QString& target)
{
    return target == QLatin1String("LEFT") || target == QLatin1String("TOP") || target == QLatin1String("WIDTH") ||
           target == QLatin1String("HEIGHT") || target == QLatin1String("VISIBLE") ||
           target.startsWith(VariablesPrefix);
}

} // namespace

// Statements work on the same R in order, so a later one sees the geometry left by the earlier
// ones. From left 100 and right 300, "LEFT := LEFT + 10; WIDTH := WIDTH * 2" gives 110 and 310,
// then right 510. A malformed statement ends the script, but changes made before it stay.
void TXRPrintable::OnPrintEvent(rtl::TRect& R, bool& AVisible)
{
    if (!FOwnReport)
        return;
    TxrReportReportOptions* options = FOwnReport->ReportOptions();
    for (const QString& statement : SplitScriptStatements(FOnPrint.trimmed())) {
        const qsizetype assign = statement.indexOf(QLatin1String(":="));
        if (assign < 0)
            return;
        const QString target = statement.left(assign).trimmed();
        if (!isTarget(target))
            return;
        QString expression = statement.mid(assign + 2).trimmed();
        expression = replaceWord(expression, QStringLiteral("LEFT"), QString::number(R.Left));
        expression = replaceWord(expression, QStringLiteral("TOP"), QString::number(R.Top));
        expression = replaceWord(expression, QStringLiteral("WIDTH"), QString::number(qint64(R.Right) - R.Left));
        expression = replaceWord(expression, QStringLiteral("HEIGHT"), QString::number(qint64(R.Bottom) - R.Top));
        expression = replaceWord(expression, QStringLiteral("VISIBLE"), QStringLiteral("True"));
        // The geometry words are already replaced here, so one that comes in with a variable's
        // value stays as text. A value holding the name of a later variable is still changed in
        // that variable's pass.
        if (const rtl::TStringList* values = options->VariableValues()) {
            for (int i = 0; i < values->Count(); ++i) {
                const QString name = values->Names(i).trimmed();
                expression = replaceWord(expression, VariablesPrefix + name, options->GetVariableValue(name));
            }
        }
        // Evaluation errors leave the script and end the formatting run.
        const QString result = FOwnReport->ExpressionValue(expression, this);
        try {
            if (target == QLatin1String("VISIBLE")) {
                // Letter case is ignored; a result other than TRUE hides the object.
                AVisible = result.toUpper() == QLatin1String("TRUE");
            } else if (target.startsWith(VariablesPrefix)) {
                options->SetVariableValue(target, result);
            } else {
                const qint32 n = RoundToInt32(rtl::StrToFloat(result));
                // Edges move in 64 bits and must stay within 32: a script cannot push
                // the object off the coordinate range.
                qint64 left = R.Left, top = R.Top, right = R.Right, bottom = R.Bottom;
                // Moving keeps the size, so the opposite edge is shifted first, while the old
                // value is still there: left 100, right 300 and n 50 give right 250, then left 50.
                if (target == QLatin1String("LEFT")) {
                    right += n - left;
                    left = n;
                } else if (target == QLatin1String("TOP")) {
                    bottom += n - top;
                    top = n;
                } else if (target == QLatin1String("WIDTH")) {
                    right = left + n;
                } else {
                    bottom = top + n;
                }
                // R is assigned only after all four edges pass, so a refused statement leaves it
                // whole. LEFT set to 2147483647 on an object 200 wide would need a right edge of
                // 2147483847.
                for (qint64 v : {left, top, right, bottom})
                    if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
                        throw rtl::EInvalidOp(QString::fromLatin1(rtl::msg::InvalidOp));
                R = rtl::TRect(int(left), int(top), int(right), int(bottom));
            }
        } catch (const rtl::Exception&) {
            // A result that cannot be applied ends the script quietly.
            return;
        }
    }
}
