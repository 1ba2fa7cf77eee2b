// The report object's preview set-up: data, pixel geometry, variables and page stream
// before a formatting run, undone again by UnloadPreview; and the template checks
// whose warnings the host sees before formatting.

#include "xrreport/engine/XRReport.h"

#include "database/xrFDUtils.h"
#include "database/xrUtils_DDL.h"
#include "platform/data/DataSet.h"
#include "platform/rtl/rtlStreams.h"
#include "platform/rtl/rtlStrUtils.h"
#include "xrcommon/xrDBStats.h"
#include "xrreport/model/xrBand.h"
#include "xrreport/model/xrCheckboxes.h"
#include "xrreport/model/xrDataOptions.h"
#include "xrreport/model/xrFieldTexts.h"
#include "xrreport/model/xrFileIcons.h"
#include "xrreport/model/xrImages.h"
#include "xrreport/pages/xrPageFile.h"
#include "xrreport/model/xrPageOptions.h"
#include "xrreport/model/xrReportOptions.h"
#include "xrreport/model/xrReportUtils.h"
#include "xrreport/model/xrTemplateMigration.h"

#include <QFileInfo>

namespace {

// Every printed object of the report: each band's objects in band order, then the
// free objects.
template <class Visit>
void forEachObject(const TXRReport& report, Visit visit)
{
    // Components that are not TXRPrintable fail the dynamic_cast and are skipped, so visit is only
    // handed live printable objects.
    for (int i = 0; i < xrBandCount; ++i) {
        const TXRBand* band = report.Bands(i);
        for (int k = 0; k < band->ComponentCount(); ++k)
            if (auto* object = dynamic_cast<TXRPrintable*>(band->Components(k)))
                visit(*object);
    }
    for (int k = 0; k < report.ComponentCount(); ++k)
        if (auto* object = dynamic_cast<TXRPrintable*>(report.Components(k)))
            visit(*object);
}

// Left and width are scaled by the horizontal resolution, top and height by the vertical one. The
// two can differ, so they must not be swapped.
void storePixels(TXRPrintable& object, float pixInMMx, float pixInMMy)
{
    object.StorePixelsPlain(MMToPixels(object.LeftMM(), pixInMMx), MMToPixels(object.TopMM(), pixInMMy),
                            MMToPixels(object.WidthMM(), pixInMMx), MMToPixels(object.HeightMM(), pixInMMy));
}

bool isBlank(const QString& text)
{
    return rtl::Trim(text).isEmpty();
}

} // namespace

// Prepares the report in one of two ways. A static report only attaches a stream that already
// holds its pages. Otherwise the data is opened and counted, geometry is converted to pixels,
// variables are filled and a new page file is created. Both ways end by resetting the pass state
// and entering preview, which UnloadPreview reverses.
void TXRReport::LoadPreview(float ScreenPixInMMx, float ScreenPixInMMy, const QString& PageFile,
                            const rtl::TStringList* VarInitValues)
{
    if (Static()) {
        // A stream supplied from outside takes precedence over the template file and is not put
        // into FPageStream, which owns what it holds.
        if (ExternalStream) {
            SetStream(ExternalStream);
        } else {
            // The report's own file, read while it is open: its size is asked once, not
            // before every value its pages are read by.
            FPageStream = std::make_unique<rtl::TFileStream>(TemplateFileName(), rtl::TFileMode::fmOpenRead, true);
            // SetStream receives a bare pointer while FPageStream keeps ownership, so FPageStream
            // must outlive its use as the current stream.
            SetStream(FPageStream.get());
        }
        FPageFileName.clear();
    } else {
        TxrReportDataOptions* data = DataOptions();
        if (data->DataSourceType() != rdstDB) {
            data->FreeOwnDataset();
            data->ActivateDataset();
            // The record count is the number of listed files for a file system source, otherwise
            // the item count of the data list, or 0 when there is no list.
            FRecordCount = data->DataSourceType() == rdstFileSystem
                               ? qint32(data->FileFolderList().size())
                               : (data->DataList() ? data->DataList()->Count() : 0);
        } else {
            rtl::TDataSet* dataset = data->Dataset();
            // The open state is noted before sorting and filtering, since either may leave the
            // dataset closed. It is reopened only if it was open before. With no dataset wasOpen
            // is false, which also keeps the null pointer from being used below.
            const bool wasOpen = dataset && dataset->Active();
            data->ApplySortOrder();
            data->ApplyFilter();
            if (wasOpen && !dataset->Active())
                dataset->Open();
            // An SQL based source counts as one record and its dataset is not asked; a missing
            // dataset gives 0.
            FRecordCount = data->DatabaseSQLBased() ? 1 : (dataset ? dataset->RecordCount() : 0);
        }

        TxrReportPageOptions* page = PageOptions();
        page->StoreMarginPixelsPlain(MMToPixels(page->LeftMarginMM(), ScreenPixInMMx),
                                     MMToPixels(page->TopMarginMM(), ScreenPixInMMy),
                                     MMToPixels(page->RightMarginMM(), ScreenPixInMMx),
                                     MMToPixels(page->BottomMarginMM(), ScreenPixInMMy));
        // Only the height is recomputed from millimetres. Left, top and width are handed back as
        // they stand, because the store call takes all four together.
        for (int i = 0; i < xrBandCount; ++i) {
            TXRBand* band = Bands(i);
            band->StorePixelsPlain(band->LeftPix(), band->TopPix(), band->WidthPix(),
                                   MMToPixels(band->HeightMM(), ScreenPixInMMy));
        }
        forEachObject(*this, [&](TXRPrintable& object) { storePixels(object, ScreenPixInMMx, ScreenPixInMMy); });

        TxrReportReportOptions* options = ReportOptions();
        // Ends any variable values still open from an earlier load before new ones begin, and does
        // so even when the report has no variables.
        options->EndVariableValues();
        if (options->VariablesList().Count() > 0) {
            options->BeginVariableValues();
            if (VarInitValues) {
                for (int i = 0; i < VarInitValues->Count(); ++i) {
                    const QString line = VarInitValues->Get(i);
                    // A line without an equals sign names a variable that starts empty. For
                    // "Rate=5" the sign is at index 4, so the name is "Rate" and its value is
                    // looked up in the list by that name.
                    const qsizetype equals = line.indexOf(u'=');
                    if (equals < 0) {
                        options->SetVariableValue(rtl::AnsiUpperCase(rtl::Trim(line)), QString());
                    } else {
                        const QString name = line.left(equals);
                        options->SetVariableValue(name, VarInitValues->Values(name));
                    }
                }
            }
        }

        // Never an existing file or a link replaced or followed: the page file is made
        // exclusively, readable by its owner only.
        std::unique_ptr<TPageFile> file =
            PageFile.isEmpty() ? TPageFile::Create() : TPageFile::CreateAt(PageFile);
        // The name must be read here, because the move into FPageStream below leaves file null.
        FPageFileName = file->FileName();
        CurrentPage = 1;
        FPageStream = std::move(file);
        SetStream(FPageStream.get());
    }
    FFinalPass = false;
    FDoublePass = false;
    FDoublePassComponents.clear();
    // Set last, so an exception from opening data or creating the page file does not switch
    // preview on.
    setInPreview(true);
}

// Takes the preview down in order: the run check comes first, before any state changes, then
// variables, streams and finally the sort and filter put on the dataset.
void TXRReport::UnloadPreview()
{
    // The run is writing into the stream this would free.
    RaiseWhileFormatting();
    FVisible = false;
    FDoublePassComponents.clear();
    ReportOptions()->EndVariableValues();

    if (ExternalStream) {
        if (Stream() == ExternalStream)
            SetStream(nullptr);
        // The outside stream is not deleted here in either case. Without DestroyExternalStream the
        // report merely forgets it; with the flag set the pointer is kept.
        if (!DestroyExternalStream)
            ExternalStream = nullptr;
    }
    // The current stream is detached before its owner is reset, so the report never points at a
    // freed stream.
    SetStream(nullptr);
    FPageStream.reset();

    TxrReportDataOptions* data = DataOptions();
    if (rtl::TDataSet* dataset = data->Dataset()) {
        // The dataset's filter is cleared only when the report has a filter of its own and removal
        // was asked for; otherwise it stays on the dataset.
        if (!data->Filter().isEmpty() && FRemoveFilterOnUnload) {
            dataset->SetFiltered(false);
            dataset->SetFilter(QString());
        }
        if (!data->SortOrder().isEmpty()) {
            const QString className = dataset->ClassName().toLower();
            // The order of these tests matters. "TADOTable" becomes "tadotable", which also
            // contains "table", but must be caught here by its prefix. A name such as "TFDQuery"
            // falls to the SQL branch, and "TFDTable" to the index branch.
            if (className.startsWith(QLatin1String("tado"))) {
                dataset->SetSort(QString());
            } else if (!className.contains(QLatin1String("table"))) {
                // A query carries its sort order in its SQL, so the text is rewritten with an
                // empty order.
                SetQuerySQLText(AddOrderByToSQL(GetDatasetSQLText(dataset), QString()), *dataset);
            } else {
                // Only tables of these two engines have their index fields reset; tables of other
                // engines are left as they are.
                const TDbEngine engine = GetDatasetEngine(dataset);
                if (engine == dbtFireDAC || engine == dbtIB)
                    dataset->SetIndexFieldNames(QString());
            }
        }
    }

    // The page file has had no name since it was opened: closing it above freed it,
    // and whatever stands at its old name now is someone else's.
    setInPreview(false);
}

// Rebuilds the list from scratch: grouping first, then each printed object, then function calls in
// expressions. A static report yields an empty list.
void TXRReport::CollectPreviewWarnings(TWarningDescrs& WarningDescrs)
{
    WarningDescrs.clear();
    if (Static())
        return;
    // Fills only the kind and the component name. Grouping warnings pass an empty name, as they
    // belong to no single object.
    const auto add = [&](qint32 kind, const QString& component) {
        TWarningDescr warning;
        warning.WarningType = kind;
        warning.ComponentName = component;
        WarningDescrs.append(warning);
    };

    struct GroupLevel {
        int header, totals;
        QString expression;
    };
    const TxrReportReportOptions* options = ReportOptions();
    const GroupLevel levels[] = {
        {GroupHeaderBandIndex, GroupTotalsBandIndex, options->GroupingExpression1()},
        {SubGroup1HeaderBandIndex, SubGroup1TotalsBandIndex, options->GroupingExpression2()},
        {SubGroup2HeaderBandIndex, SubGroup2TotalsBandIndex, options->GroupingExpression3()},
    };
    for (const GroupLevel& level : levels) {
        // A visible header or totals band is enough to need an expression, and one of spaces
        // counts as missing. The loop stops at the first hit, so several bad levels still give one
        // warning.
        if ((Bands(level.header)->Visible() || Bands(level.totals)->Visible()) && isBlank(level.expression)) {
            add(wkGroupExpressionMissing, QString());
            break;
        }
    }
    for (int i = 0; i < 3; ++i) {
        const GroupLevel& level = levels[i];
        // The opposite case: an expression is set but both bands are hidden and the statistics do
        // not use the level. Levels there count from 1, so index 0 asks for HasLevel(1). Having no
        // statistics counts as not used.
        if (!isBlank(level.expression) && !Bands(level.header)->Visible() && !Bands(level.totals)->Visible() &&
            (!FDBStats || !FDBStats->HasLevel(i + 1))) {
            add(wkGroupingNeverUsed, QString());
            break;
        }
    }

    const TxrReportDataOptions* data = DataOptions();
    const auto fileCheck = [&](const TXRPrintable& object, const QString& name) {
        // The name is trimmed and expanded before the test, and isFile means a folder of that name
        // is still reported as missing.
        if (!QFileInfo(ExpandFilePath(rtl::Trim(name))).isFile())
            add(wkFileMissing, object.Name());
    };
    forEachObject(*this, [&](TXRPrintable& object) {
        if (const auto* box = dynamic_cast<const TXRDBCheckbox*>(&object)) {
            // An unknown field is accepted if either condition is filled in.
            if (data->DatasetFieldUnknown(box->Source()) && box->ConditionTrue().isEmpty() &&
                box->ConditionFalse().isEmpty())
                add(wkUnknownField, object.Name());
        } else if (const auto* text = dynamic_cast<const TXRDBText*>(&object)) {
            if (data->DatasetFieldUnknown(text->Text()))
                add(wkUnknownField, object.Name());
        } else if (dynamic_cast<const TXRFileImage*>(&object) || dynamic_cast<const TXRFileIcon*>(&object)) {
            // The cast relies on both file classes deriving from TXRImage. For the same reason
            // this branch must stay ahead of the general TXRImage one, which would otherwise catch
            // them.
            const QString source = static_cast<const TXRImage&>(object).Source();
            if (isBlank(source))
                add(wkFileNameMissing, object.Name());
            else if (!rtl::Trim(source).startsWith(u'='))
                fileCheck(object, source);
        } else if (const auto* image = dynamic_cast<const TXRImage*>(&object)) {
            // Source type 0 needs a non-empty source, while type 1 treats the source as a field
            // name. Other types are not checked.
            if (image->SourceType() == 0 && image->Source().isEmpty())
                add(wkPictureMissing, object.Name());
            else if (image->SourceType() == 1 && data->DatasetFieldUnknown(image->Source()))
                add(wkUnknownField, object.Name());
        } else if (const auto* expression = dynamic_cast<const TXRExpression*>(&object)) {
            if (expression->Text().isEmpty())
                add(wkExpressionMissing, object.Name());
        } else if (const auto* fileText = dynamic_cast<const TXRFileText*>(&object)) {
            // Same rule as for file images: text that starts with an equals sign after trimming is
            // not looked up on disk.
            if (isBlank(fileText->Text()))
                add(wkFileNameMissing, object.Name());
            else if (!rtl::Trim(fileText->Text()).startsWith(u'='))
                fileCheck(object, fileText->Text());
        } else if (const auto* label = dynamic_cast<const TXRLabel*>(&object)) {
            if (label->Text().isEmpty())
                add(wkTextMissing, object.Name());
        }
    });

    // Must come before Calculator() is dereferenced below.
    InitCalculator();
    TFunctionDescrs calls;
    {
        // The listing object lives only for this block, so it is destroyed as soon as the calls
        // are collected and before the warnings are built.
        TObsoleteFunctionListing listing(*Calculator());
        ListExpressionFunctions(ObsoleteFunctionNames, true, false, calls);
    }
    for (const TFunctionDescr& call : calls) {
        // Built by hand rather than through add, because these warnings also carry the property,
        // the function name and its position in the expression.
        TWarningDescr warning;
        warning.WarningType = wkFunctionNotSupported;
        warning.ComponentName = call.ComponentName;
        warning.PropertyName = call.PropertyName;
        warning.ProblemName = call.FunctionName;
        warning.ProblemPos = call.PositionInExpression;
        WarningDescrs.append(warning);
    }
}
