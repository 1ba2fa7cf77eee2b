/*
 * Looks up fields by name in a report's current record; both lookups first pass one check for an
 * open dataset, so callers need not test for it.
 */
#include "xrreport/model/xrRecordFields.h"

#include "platform/data/DataSet.h"
#include "xrreport/model/xrCustomReport.h"

rtl::TDataSet* ActiveRecordDataset(const TXRCustomReport* Report)
{
    // Each test guards the dereference in the next, so a null report is accepted.
    if (!Report || !Report->FDataset || !Report->FDataset->Active())
        return nullptr;
    return Report->FDataset;
}

bool RecordFieldUnknown(const TXRCustomReport* Report, const QString& FieldName)
{
    const rtl::TDataSet* dataset = ActiveRecordDataset(Report);
    return !dataset || !dataset->FindField(FieldName);
}

QString RecordFieldText(const TXRCustomReport* Report, const QString& FieldName)
{
    const rtl::TDataSet* dataset = ActiveRecordDataset(Report);
    // Having no dataset and having no such field both end as null here.
    const rtl::TField* field = dataset ? dataset->FindField(FieldName) : nullptr;
    return field ? field->AsString() : QString();
}
