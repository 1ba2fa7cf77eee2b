// The double pass: texts that wait for the page count (or for a dataset function
// asked for on the second pass) are recorded provisionally, their places kept, and
// rewritten in place at their recorded length once the last page is done.

#include "xrreport/engine/XRReport.h"
#include "xrreport/model/xrFieldTexts.h"
#include "xrreport/model/xrLabelRecord.h"
#include "xrreport/pages/xrPageStreamFormat.h"

void TXRReport::MarkDoublePassUses(const TFunctionDescrs& Uses)
{
    for (const TFunctionDescr& use : Uses) {
        const bool pageCount = use.FunctionName.compare(QLatin1String("page_count"), Qt::CaseInsensitive) == 0;
        const bool secondPass = !use.FunctionParams.isEmpty() && use.FunctionParams.first().ParamValue == u"2";
        if (!pageCount && !secondPass)
            continue;
        FDoublePass = true;
        auto* printable = dynamic_cast<TXRPrintable*>(FindComponentByName(use.ComponentName));
        if (printable && !FDoublePassComponents.contains(printable))
            FDoublePassComponents.append(printable);
    }
}

void TXRReport::ApplyDoublePassValue(const TDoublePassAnchor& Anchor)
{
    rtl::TStream& stream = *Stream();
    TStreamPositionKeeper keep(&stream);
    qint32 align = 0;
    QString text = ReadAnchoredText(stream, Anchor.StreamPos, align);
    if (text.startsWith(NeedCalcPrefix))
        text.remove(0, NeedCalcPrefix.size());
    QString value = ExpressionValue(text, nullptr);
    if (auto* expression = dynamic_cast<TXRExpression*>(Anchor.Component))
        value = expression->FormatValue(value);
    RewriteAnchoredText(stream, Anchor.StreamPos, value);
}
