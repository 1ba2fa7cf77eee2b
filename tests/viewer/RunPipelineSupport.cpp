/*
 * Builds report templates through the report object itself and turns a run's result into plain
 * text for the tests to compare. A template is saved with its connection, query and parameter
 * flags; after a run, the dataset is walked from its first row to its end, and a failure is
 * reduced to its message.
 */
#include "RunPipelineSupport.h"

#include "platform/data/DataSet.h"
#include "platform/rtl/rtlExceptions.h"
#include "xrreport/model/xrDataOptions.h"
#include "xrreport/model/xrParams.h"

namespace runtest {

void writeTemplate(const QString& path, TxrDatasetType type, const QString& text,
                   const std::function<void(TConnectionAttrs&)>& attrsOf, bool prompt)
{
    TXRReport report;
    TConnectionAttrs attrs;
    attrsOf(attrs);
    report.DataOptions()->SetConnectionAttrs(attrs);
    report.DataOptions()->SetDataSourceType(rdstDB);
    report.DataOptions()->SetDatasetType(type);
    report.DataOptions()->SetDatasetText(text);
    // Read after the text is set, since the loop reaches only parameters already in the list.
    TxrParamList& params = *report.DataOptions()->ParamList();
    for (int i = 0; i < params.Count(); ++i)
        params.GetParam(i)->SetValuePrompt(prompt);
    report.SaveToFile(path);
}

QStringList rowsOf(TXRReport& report)
{
    QStringList rows;
    // A report without a dataset gives no rows, the same as an empty result.
    rtl::TDataSet* data = report.DataOptions()->Dataset();
    if (!data)
        return rows;
    for (data->First(); !data->Eof(); data->Next()) {
        QStringList cells;
        for (int i = 0; i < data->FieldCount(); ++i)
            cells << data->Fields(i)->AsString();
        rows << cells.join(u'|');
    }
    return rows;
}

QString errorOf(const std::function<void()>& run)
{
    try {
        run();
    } catch (const rtl::Exception& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    }
    return QString();
}

} // namespace runtest
