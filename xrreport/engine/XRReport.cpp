/*
 * Covers the report object's lifetime and the evaluation of its expressions, and hands headers,
 * static saving, printer settings and page drawing to free functions. An expression first has its
 * spaced-out variable references joined, then goes through the report's calculator, which is set
 * up on demand and asks the report back for function values. Faults travel inside the result text
 * and are raised from there. Page drawing also sets FVisible, which the formatting run reads to
 * tell whether page 1 still has to be drawn.
 */
#include "xrreport/engine/XRReport.h"

#include "platform/rtl/rtlStreams.h"
#include "xrcommon/xrDBStats.h"
#include "xrcommon/xrObjectTextParser.h"
#include "xrcommon/xrUtils.h"
#include "xrreport/engine/xrReportPrinter.h"
#include "xrreport/model/xrFieldTexts.h"
#include "xrreport/model/xrReportOptions.h"
#include "xrreport/model/xrReportUtils.h"
#include "xrreport/pages/xrPageDrawing.h"
#include "xrreport/pages/xrStaticReport.h"

#include <QStringMatcher>

// The static is built on the first call, and the parent's class info with it, so start-up order
// between source files does not matter.
const rtl::TClassInfo& TXRReport::StaticClassInfo()
{
    static const rtl::TClassInfo info(QStringLiteral("TXRReport"), &TXRTemplateReport::StaticClassInfo(),
                                      [](rtl::TComponent* owner) -> rtl::TPersistent* { return new TXRReport(owner); });
    return info;
}

TXRReport::TXRReport(rtl::TComponent* AOwner) : TXRTemplateReport(AOwner) {}

TXRReport::~TXRReport()
{
    // The handler runs before anything is released, so it can still read the report's data and
    // pages.
    if (OnDestroy)
        OnDestroy(this);
    // Only data the data options opened themselves is theirs to close; the calculator
    // goes with the report.
    FreeCalculator();
    FDBStats.reset();
    // The report lets go of its stream before the page stream is freed, so Stream() is not left
    // pointing at a freed object.
    SetStream(nullptr);
    FPageStream.reset();
    if (DestroyExternalStream)
        delete ExternalStream;
}

// The formatting run calls this on every way out. DBStats() is null afterwards, and aggregate
// functions fault until PrepareAggregates runs again.
void TXRReport::FreeTempResources()
{
    FreeCalculator();
    FDBStats.reset();
}

namespace {

// "VARIABLES" "." NAME become the one name VARIABLES_NAME when NAME is a variable.
QString joinVariableReferences(const QString& expression, const TxrReportReportOptions& options)
{
    // Only a token equal to it without case can start a reference; asked on every record.
    static const QStringMatcher variables(QStringLiteral("VARIABLES"), Qt::CaseInsensitive);
    if (variables.indexIn(expression) < 0)
        return expression;
    const QString variableNames = options.VarsCommaSeparated(false, u'_');
    TObjectTextTokens tokens;
    GetObjectTextTokens(tokens, expression, {.KeepBlanks = true, .KeepComments = true});
    bool joined = false;
    TObjectTextTokens out;
    for (int i = 0; i < tokens.size(); ++i) {
        const TObjectTextToken& t = tokens[i];
        // With Total among the variables, "1 + variables . Total" becomes "1 + variables_Total":
        // the spelling and the blanks before the first token stay, the blanks around the dot go.
        // The step of 2 plus the loop's own skips all three tokens.
        if (t.TokenString.compare(QLatin1String("VARIABLES"), Qt::CaseInsensitive) == 0 && i + 2 < tokens.size() &&
            tokens[i + 1].TokenString == QLatin1String(".") &&
            IsInCommaList(tokens[i + 2].TokenString, variableNames, false)) {
            TObjectTextToken name = t;
            name.TokenString = t.TokenString + u'_' + tokens[i + 2].TokenString;
            out << name;
            i += 2;
            joined = true;
        } else {
            out << t;
        }
    }
    // With nothing joined the text goes back exactly as it came, not as put together from its
    // tokens.
    if (!joined)
        return expression;
    QString rebuilt;
    for (const TObjectTextToken& t : out)
        rebuilt += t.BlanksBeforeToken + t.TokenString;
    return rebuilt;
}

} // namespace

QString TXRReport::ExpressionValue(const QString& Expression, const rtl::TComponent* Component)
{
    const QString expression = joinVariableReferences(Expression, *ReportOptions());
    InitCalculator();
    // The calculator is shared by the report's expressions, so the parameters are set or cleared
    // on each call; otherwise the group level of an earlier expression would stay in force.
    if (const auto* object = dynamic_cast<const TXRExpression*>(Component)) {
        TFunctionParam level;
        level.ParamName = QStringLiteral("@GroupLevel");
        level.ParamType = fptNumeric;
        level.ParamValue = QString::number(object->GroupLevel());
        Calculator()->VirtualFunctionParams = {level};
    } else {
        Calculator()->VirtualFunctionParams.clear();
    }
    const bool partialParse =
        expression.contains(QLatin1String("<<<")) && expression.contains(QLatin1String(">>>"));
    bool cancel = false;
    char16_t kind = 0;
    const QString result = Calculator()->Parse(expression, partialParse, cancel, kind);
    // The calculator reports a fault as text within the result, so the prefix is searched for
    // anywhere in it.
    if (result.contains(QLatin1String("CalcErr-")))
        RaiseReportError(AddComponentNameToError(result, Component, this));
    return result;
}

void TXRReport::HeaderToStream(rtl::TStream& Stream)
{
    ::HeaderToStream(*this, Stream);
}

void TXRReport::HeaderFromStream(rtl::TStream& Stream, bool Skip)
{
    ::HeaderFromStream(*this, Stream, Skip, [this] { Clear(); });
}

void TXRReport::HeaderFromFile(const QString& FileName)
{
    // Checked first because reading the header can call Clear(), which would empty the report
    // under a run in progress.
    RaiseWhileFormatting();
    ::HeaderFromFile(*this, FileName, [this] { Clear(); });
}

qint64 TXRReport::SaveStaticReport(const QString& FileName)
{
    return ::SaveStaticReport(*this, FileName);
}

void TXRReport::ApplyPrinterSettings(TDuplexMode DuplexMode, const QString& PaperSourceName)
{
    ApplyReportPrinterSettings(*this, DuplexMode, PaperSourceName);
}

void TXRReport::ApplyPageSettings(const QString& PaperSizeName)
{
    ApplyReportPageSettings(*this, PaperSizeName);
}

void TXRReport::ResetPrinterSettings()
{
    ResetReportPrinterSettings(*this);
}


void TXRReport::DrawPageEx(rtl::TCanvas& Canvas, rtl::TCanvas* OuterFormCanvas, bool ToPrinter, qint32 PageNum,
                           qint32 AWidth, qint32 AHeight)
{
    ::DrawPageEx(*this, Canvas, OuterFormCanvas, ToPrinter, PageNum, AWidth, AHeight);
}

void TXRReport::DrawPage(bool ToPrinter, bool OwnPrintMode, qint32 Current, qint32 ZoomFactor, TXRPageImage& Image1,
                         TXRPageImage* Image2, rtl::TCanvas* PreviewFormCanvas)
{
    // FormatReport skips its own drawing of page 1 when this is already set, unless the second
    // pass changed texts.
    if (::DrawPage(*this, ToPrinter, OwnPrintMode, Current, ZoomFactor, Image1, Image2, PreviewFormCanvas))
        FVisible = true;
}

void TXRReport::DrawPreviewSmallFrame(TXRPageImage& SmallImage, qint32 ZoomFactor)
{
    ::DrawPreviewSmallFrame(SmallImage, ZoomFactor);
}
