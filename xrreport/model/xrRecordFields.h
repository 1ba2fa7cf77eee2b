#pragma once
// The current record as data-bound check boxes and pictures read it: the report's
// dataset, when one is set and open.

#include <QString>

namespace rtl {
class TDataSet;
class TField;
}
class TXRCustomReport;

// The report's dataset when it is set and open, else none.
rtl::TDataSet* ActiveRecordDataset(const TXRCustomReport* Report);
// True when the open data has no field of that name (letter case ignored); no data
// knows no field.
bool RecordFieldUnknown(const TXRCustomReport* Report, const QString& FieldName);
// The field's text in the current record; empty when null or unknown.
QString RecordFieldText(const TXRCustomReport* Report, const QString& FieldName);
