// The template's text form: one outer "object TXRReport" block holding the option
// objects, each band and each object as sibling blocks; which object belongs to which
// band is told by order alone.

#include "xrreport/model/xrTemplateReport.h"

#include "platform/components/ComponentStreaming.h"
#include "platform/components/ObjectStreamTree.h"
#include "platform/components/ObjectTextForm.h"
#include "platform/rtl/rtlExceptions.h"
#include "xrcommon/xrObjectTextParser.h"
#include "xrcommon/xrUtils.h"
#include "xrreport/model/xrBand.h"
#include "xrreport/model/xrDataOptions.h"
#include "xrreport/model/xrPageOptions.h"
#include "xrreport/model/xrReportOptions.h"
#include "xrreport/model/xrReportState.h"
#include "xrreport/model/xrReportUtils.h"

#include <functional>

namespace {

QString blockText(const rtl::TComponent& component)
{
    return rtl::WriteObjectText(OwnStreamObject(component));
}

// A message "... on line N" of a block, with N counted from the start of the body.
QString shiftLineNumber(const QString& message, int lineOffset)
{
    static const QString marker = QStringLiteral(" on line ");
    const qsizetype at = message.indexOf(marker, 1);
    if (at < 0)
        return message;
    bool ok = false;
    const qint64 line = message.mid(at + marker.size()).trimmed().toLongLong(&ok);
    if (!ok)
        return message;
    return message.left(at + marker.size()) + QString::number(line + lineOffset);
}

// Keeps the report locked for a load and finishes the load on every way out.
template <class F>
class TLoadEnd {
public:
    explicit TLoadEnd(F end) : end_(std::move(end)) {}
    ~TLoadEnd() { end_(); }
    TLoadEnd(const TLoadEnd&) = delete;
    TLoadEnd& operator=(const TLoadEnd&) = delete;

private:
    F end_;
};

} // namespace

QString TXRTemplateReport::AsText() const
{
    QString body;
    body += blockText(*ReportOptions());
    body += blockText(*PageOptions());
    {
        TPasswordSerializing password(DataOptions()->ConnectionAttrs());
        body += blockText(*DataOptions());
    }
    for (int i = 0; i < ComponentCount(); ++i)
        body += blockText(*Components(i));
    for (int b = 0; b < xrBandCount; ++b) {
        const TXRBand* band = Bands(b);
        body += blockText(*band);
        for (int i = 0; i < band->ComponentCount(); ++i)
            body += blockText(*band->Components(i));
    }
    QString indented;
    for (const QString& line : body.trimmed().split(QStringLiteral("\r\n")))
        indented += QStringLiteral("  ") + line + QStringLiteral("\r\n");
    return QStringLiteral("object ") + (Static() ? QStringLiteral("TXRReportStatic") : QStringLiteral("TXRReport")) +
           QStringLiteral("\r\n") + indented + QStringLiteral("\r\nend\r\n");
}

void TXRTemplateReport::SetAsText(const QString& Value)
{
    RaiseWhileFormatting();
    if (Static())
        return;
    BeginUpdate();
    TLoadEnd end([this] { finishLoad(); });
    const bool wasEmpty = IsEmpty();
    qint32 major = 1, minor = 0, release = 0, build = 0;
    const QString version = GetTextPropertyValue(Value, QStringLiteral("EngineVersion"));
    ParseVersionString(version, major, minor, release, build);
    {
        TReportStateGuard state(*this);
        state.Loading();
        if (loadRefused(major, minor, release, build)) {
            CheckTemplateVersion(version, major, minor, release, build);
            return;
        }
        readText(Value, major);
    }
    UpgradeLoadedTemplate(version, major, minor, release, build, wasEmpty);
}

void TXRTemplateReport::readText(const QString& Value, qint32 major)
{
    SetToDefaults();
    destroyFreeObjects();
    // A band without a block in this text must not keep the objects of the template
    // loaded before.
    for (int b = 0; b < xrBandCount; ++b)
        Bands(b)->DestroyComponents();

    const bool olderLayout = major <= 3 && !Value.toLower().contains(QLatin1String("txrreportdataoptions"));
    rtl::TComponent* parent = nullptr;
    int optionBlocks = 0;
    // Reads one object into the component its class names (found before its text is
    // read, so that a band whose text is broken still takes the objects after it);
    // false once the readers are to stop (after the options, for a report that wants
    // no more).
    const auto readObject = [&](const QString& className, const QString& name,
                                const std::function<rtl::TStreamObject()>& parse) {
        bool ownName = false;
        rtl::TComponent* component = templateComponent(className, name, parent, ownName);
        if (name == QLatin1String("DataOptions") || name == QLatin1String("ReportOptions") ||
            name == QLatin1String("PageOptions"))
            ++optionBlocks;
        if (component) {
            rtl::TStreamObject object = parse();
            object.Children.clear();
            if (ownName)
                object.Name.clear();
            rtl::StreamObjectToComponent(object, component);
        }
        return !(optionBlocks >= 3 && FNonVisualOnly);
    };

    int lineOffset = 0;
    const auto record = [&](const rtl::Exception& e) {
        FLastLoadingErrros.Add(shiftLineNumber(e.Message(), lineOffset));
    };
    // An object and, after it, the objects nested in its text, each placed as the older
    // layout places them: a nested object goes to the band or report whose block came
    // last, with its own properties, and never changes its container's.
    std::function<bool(const rtl::TStreamObject&)> readTree = [&](const rtl::TStreamObject& object) {
        try {
            if (!readObject(object.ClassName, object.Name, [&] { return object; }))
                return false;
        } catch (const rtl::Exception& e) {
            record(e);
        }
        for (const rtl::TStreamObject& child : object.Children)
            if (!readTree(child))
                return false;
        return true;
    };

    if (olderLayout) {
        // Older templates nest each band's objects inside the band and the bands
        // inside the report: the objects are read in the order they stand.
        rtl::TStreamObject root;
        try {
            root = rtl::ParseObjectText(Value);
        } catch (const rtl::Exception& e) {
            record(e);
            return;
        }
        readTree(root);
        return;
    }

    TObjectTextBlocks blocks;
    GetObjectTextBlocks(blocks, Value, 1, true);
    for (const TObjectTextBlock& block : blocks) {
        bool goOn = true;
        rtl::TStreamObject parsed;
        try {
            goOn = readObject(block.ClassName, block.ComponentName, [&] {
                parsed = rtl::ParseObjectText(block.Text);
                return parsed;
            });
        } catch (const rtl::Exception& e) {
            record(e);
        }
        for (const rtl::TStreamObject& child : parsed.Children)
            if (goOn && !readTree(child))
                goOn = false;
        // A band block that names no band counts for nothing, not even for lines.
        if (block.ClassName.compare(QLatin1String("TXRBand"), Qt::CaseInsensitive) != 0 ||
            dynamic_cast<TXRBand*>(FindReportObject(block.ComponentName)))
            lineOffset += int(block.Text.count(u'\n')) + 1;
        if (!goOn)
            break;
    }
}

rtl::TComponent* TXRTemplateReport::templateComponent(const QString& ClassName, const QString& Name,
                                             rtl::TComponent*& Parent, bool& OwnName)
{
    const QString cls = ClassName.toLower();
    OwnName = true;
    rtl::TComponent* component = nullptr;
    if (cls == QLatin1String("txrreport")) {
        component = this;
    } else if (cls == QLatin1String("txrreportreportoptions")) {
        ReportOptions()->SetToDefaults();
        component = ReportOptions();
    } else if (cls == QLatin1String("txrreportpageoptions")) {
        PageOptions()->SetToDefaults();
        component = PageOptions();
    } else if (cls == QLatin1String("txrreportdataoptions")) {
        DataOptions()->SetToDefaults();
        component = DataOptions();
    } else if (cls == QLatin1String("txrband")) {
        auto* band = dynamic_cast<TXRBand*>(FindReportObject(Name));
        if (!band)
            return nullptr;
        band->SetToDefaults();
        band->DestroyComponents();
        Parent = band;
        SetLoadingBandIndex(band->BandIndex());
        return band;
    } else {
        OwnName = false;
        return Parent ? createTemplateObject(ClassName, Parent) : nullptr;
    }
    Parent = this;
    SetLoadingBandIndex(-1);
    return component;
}
