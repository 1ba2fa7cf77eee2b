// Every registered model class with non-default properties goes through Free
// Pascal's text-to-binary converter and loads back into an equal object; only
// stored properties are written, in declaration order.

#include "platform/components/ComponentStreaming.h"
#include "platform/components/ObjectStream.h"
#include "platform/rtl/rtlStringList.h"
#include "support/GuiTestApplication.h"
#include "support/TestSupport.h"
#include "tools/xrprobe/xrreport/CalcReport.h"
#include "xrreport/model/xrBand.h"
#include "xrreport/model/xrCheckboxes.h"
#include "xrreport/model/xrDataOptions.h"
#include "xrreport/model/xrFieldTexts.h"
#include "xrreport/model/xrFrameOnlyObjects.h"
#include "xrreport/model/xrImages.h"
#include "xrreport/model/xrLabel.h"
#include "xrreport/model/xrPageOptions.h"
#include "xrreport/model/xrParams.h"
#include "xrreport/model/xrReportOptions.h"
#include "xrreport/model/xrReportState.h"

#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Gives every published property a value other than its default.
void setNonDefaults(rtl::TPersistent& o)
{
    // Setters run in declaration order and may change one another, as the label's style bits and
    // bold switch do. The values an object ends up with can therefore differ from those passed
    // here, which is why the round trip compares two objects and not a list of constants.
    for (const rtl::TPropInfo& p : o.ClassInfo().Properties()) {
        // Name is left alone because the string rule below would make it "x Name", and a component
        // name cannot hold a blank.
        if (p.Name == QLatin1String("Name"))
            continue;
        // Booleans and enumerations are handled ahead of the general ordinal branch, where adding
        // 3 could leave their range. A boolean is flipped, and an enumeration moves to its next
        // name and wraps: default 2 of 3 names gives (2 + 1) % 3 = 0. Other ordinals get default +
        // 3, so 8 becomes 11. Without a declared default the value is 1, or 5 for other ordinals.
        if (p.Kind == rtl::TPropKind::Boolean)
            p.SetOrd(o, p.Default ? !*p.Default : 1);
        else if (p.Kind == rtl::TPropKind::Enumeration)
            p.SetOrd(o, p.Default ? (*p.Default + 1) % p.EnumNames.size() : 1);
        else if (rtl::IsOrdinalKind(p.Kind))
            p.SetOrd(o, p.Default ? *p.Default + 3 : 5);
        else if (rtl::IsFloatKind(p.Kind))
            p.SetFloat(o, 12.5);
        else if (p.Kind == rtl::TPropKind::String)
            p.SetString(o, p.Name.contains(QLatin1String("Color")) ? QStringLiteral("#123456")
                           : p.Name.contains(QLatin1String("Version")) ? QStringLiteral("3.2.1.0")
                                                                       : QStringLiteral("x ") + p.Name);
        else if (p.Kind == rtl::TPropKind::Strings)
            p.GetStrings(o)->SetText(QStringLiteral("A=1\r\nB=2"));
    }
}

// Renders an object as "name=value" lines so that two objects can be compared as one text. A
// property of a kind without a branch below adds no line, and a collection is compared by its item
// count alone.
QString valuesOf(rtl::TPersistent& o)
{
    QStringList out;
    const rtl::TClassInfo& info = o.ClassInfo();
    QStringList names;
    for (const rtl::TPropInfo& p : info.Properties())
        if (p.IsStored(o))  // what a template does not hold cannot come back
            names << p.Name;
    // The pixel positions are asked for by name, as not every class has them and the stored
    // published properties need not include them.
    for (const char* pix : {"LeftPix", "TopPix", "WidthPix", "HeightPix"})
        if (info.FindPublicProperty(QLatin1String(pix)))
            names << QLatin1String(pix);
    for (const QString& name : names) {
        // The pointer is dereferenced unchecked: a name comes either from Properties() or from the
        // lookup just above, and FindPublicProperty has to find both sorts.
        const rtl::TPropInfo& p = *info.FindPublicProperty(name);
        if (rtl::IsOrdinalKind(p.Kind))
            out << name + u'=' + QString::number(p.GetOrd(o));
        else if (rtl::IsFloatKind(p.Kind))
            out << name + u'=' + QString::number(p.GetFloat(o));
        else if (p.Kind == rtl::TPropKind::String)
            out << name + u'=' + p.GetString(o);
        else if (p.Kind == rtl::TPropKind::Strings)
            out << name + u'=' + p.GetStrings(o)->Text();
        else if (p.Kind == rtl::TPropKind::Collection)
            out << name + u'=' + QString::number(p.GetCollection(o)->Count());
    }
    return out.join(u'\n');
}

// The names of the properties written into a text form, in order.
QStringList writtenNames(const QString& text)
{
    QStringList names;
    // Exactly two leading blanks select the object's own properties; deeper lines and the object
    // and end lines do not match. For a dotted name the part before the dot is captured, so "
    // Lines.Strings = (" gives Lines.
    static const QRegularExpression property(QStringLiteral("^  (\\w+)(?:\\.\\w+)? = "));
    for (const QString& line : text.split(QStringLiteral("\r\n"))) {
        const QRegularExpressionMatch m = property.match(line);
        if (m.hasMatch())
            names << m.captured(1);
    }
    return names;
}

QString fpconv()
{
    // A function-local static, so the Pascal converter is requested once per test run. The path is
    // empty when it could not be built, which the caller checks.
    static const QString program =
        tlytest::fpcProgram(tlytest::fixturePath(QStringLiteral("objectstream/fpconv.pas")));
    return program;
}

using Maker = std::function<rtl::TComponent*(TCalcReport&)>;

// Gives a maker that constructs a T on the data band of the report it is handed. The test does not
// delete the object. The spelled-out return type turns the T pointer into the component pointer
// that Maker needs.
template <class T>
Maker printable()
{
    return [](TCalcReport& r) -> rtl::TComponent* { return new T(r.Bands(DataBandIndex)); };
}

} // namespace

TEST(ModelStreaming, EveryClassRoundTripsThroughFreePascal)
{
    tlytest::ensureGuiApplication();
    ASSERT_FALSE(fpconv().isEmpty()) << "fpc could not build the reference converter";
    // The option objects and the band already belong to the report and are merely fetched; the
    // printable makers construct a new object on each call.
    const std::vector<std::pair<const char*, Maker>> classes{
        {"TxrReportDataOptions", [](TCalcReport& r) -> rtl::TComponent* { return r.DataOptions(); }},
        {"TxrReportReportOptions", [](TCalcReport& r) -> rtl::TComponent* { return r.ReportOptions(); }},
        {"TxrReportPageOptions", [](TCalcReport& r) -> rtl::TComponent* { return r.PageOptions(); }},
        {"TXRBand", [](TCalcReport& r) -> rtl::TComponent* { return r.Bands(GroupHeaderBandIndex); }},
        {"TXRLabel", printable<TXRLabel>()},         {"TXRDBText", printable<TXRDBText>()},
        {"TXRFileText", printable<TXRFileText>()},   {"TXRExpression", printable<TXRExpression>()},
        {"TXRImage", printable<TXRImage>()},         {"TXRDBImage", printable<TXRDBImage>()},
        {"TXRFileImage", printable<TXRFileImage>()}, {"TXRFileIcon", printable<TXRFileIcon>()},
        {"TXRShape", printable<TXRShape>()},         {"TXRCheckbox", printable<TXRCheckbox>()},
        {"TXRDBCheckbox", printable<TXRDBCheckbox>()}, {"TXRBarcode", printable<TXRBarcode>()},
        {"TXRDBBarcode", printable<TXRDBBarcode>()}, {"TXRChart", printable<TXRChart>()},
        {"TXRDBChart", printable<TXRDBChart>()},     {"TXRRichText", printable<TXRRichText>()},
        {"TXRDBRichText", printable<TXRDBRichText>()},
    };
    for (const auto& [name, make] : classes) {
        ASSERT_NE(rtl::GetClass(QLatin1String(name)), nullptr) << name << " is not registered";
        // Two reports keep source and target apart, so the target starts from its defaults and can
        // match the source only through what was streamed.
        TCalcReport source, target;
        rtl::TComponent* a = make(source);
        setNonDefaults(*a);
        // setNonDefaults has no branch for collections, so the data options get one parameter
        // here; otherwise the count comparison would be 0 against 0.
        if (auto* data = dynamic_cast<TxrReportDataOptions*>(a))
            data->ParamList()->Add(QStringLiteral("P"), QString(), QStringLiteral("7"), false, true, rtl::ftString,
                                   QString());
        const QString text = rtl::ObjectBinaryToText(rtl::ComponentToBinary(*a));
        // Starting from -1 makes the assertion fail if the converter never reports an exit code.
        int code = -1;
        const QByteArray binary = tlytest::runFileConverter(fpconv(), "t2b", text.toUtf8(), &code);
        ASSERT_EQ(code, 0) << name << ": Free Pascal rejected\n" << qPrintable(text);
        rtl::TComponent* b = make(target);
        {
            // As a template loads: the query parameters are read, not rebuilt from the text.
            TReportStateGuard loading(target);
            // The guard lives for this block, so the loading state covers the read and not the
            // comparison that follows.
            loading.Loading();
            rtl::BinaryToComponent(binary, b);
        }
        EXPECT_EQ(valuesOf(*b).toStdString(), valuesOf(*a).toStdString()) << name;

        // Written: stored properties only, in the order the class declares them.
        QStringList declared;
        for (const rtl::TPropInfo& p : a->ClassInfo().Properties())
            if (p.IsStored(*a))
                declared << p.Name;
        QStringList written = writtenNames(text);
        for (const QString& n : written)
            EXPECT_TRUE(declared.contains(n)) << name << " wrote " << qPrintable(n);
        // Filtering the declared names down to the written ones keeps declaration order, so the
        // comparison fails on a swapped or repeated name. A stored property that was not written
        // is no failure here.
        QStringList inOrder = declared;
        inOrder.removeIf([&](const QString& n) { return !written.contains(n); });
        EXPECT_EQ(written, inOrder) << name;
    }
}

TEST(ModelStreaming, LabelWritesItsPropertiesInTheirOrder)
{
    tlytest::ensureGuiApplication();
    TCalcReport report;
    TXRLabel label(report.Bands(DataBandIndex));
    label.SetText(QStringLiteral("Total"));
    label.SetFontBold(true);
    label.SetFontSize(10);
    label.SetFrame(1);
    label.SetWidthMM(20);
    label.SetFontColor(12);
    EXPECT_EQ(label.FontStyle(), 1);
    EXPECT_EQ(label.ForegroundColor(), QStringLiteral("#0000FF"));
    const QString text = rtl::ObjectBinaryToText(rtl::ComponentToBinary(label));
    // The list shows declaration order, not call order: bold is set second and written last. Frame
    // 1 appears as LeftBorderVisible, font colour 12 as ForegroundColor and the style as FontBold,
    // while the legacy properties themselves are not written.
    EXPECT_EQ(writtenNames(text),
              QStringList({"LeftBorderVisible", "WidthMM", "LineColor", "Text", "FontName", "FontCharset",
                           "FontSize", "HighlightFontName", "ForegroundColor", "HighlightForegroundColor",
                           "FontBold"}));
}
