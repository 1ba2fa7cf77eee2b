#pragma once
// Between datasets and SQL text: binding a query's parameters before it opens, SQL
// literals of dates and times per database kind, the text and engine behind a
// dataset, whether a statement returns rows, and the status code of an object.

#include "platform/data/DataSet.h"
#include "xrcommon/xrSQLParser.h"
#include "xrcommon/xrTypes.h"

#include <functional>

class TDBConnectionInfo;

// Fills in the value (and may change type and null flag) of one query parameter;
// Cancelled true stops the binding. Sender is always none here.
using TOnCheckSQLParamEvent = std::function<void(void* Sender, TDBConnectionInfo* AddDataComponent, TDbEngine DBE,
                                                 TxrSQLParam& SQLParam, bool& Cancelled)>;

// Binds the parameters that the dataset's SQL names: from Params when a match has a
// value and needs no prompt, else through the callback. False only when the callback
// cancelled. Values are always bound, never written into the SQL text.
bool BindQueryParams(TDBConnectionInfo* Info, TDbEngine DBE, TDBDrv Drv, rtl::TDataSet* Dataset,
                     const TxrSQLParams& Params, const TOnCheckSQLParamEvent& OnCheckSQLParam);

QString DateTimeToSQLLiteral(TFieldType FieldType, double Value, TDBDrv Drv);
QString GetDatasetSQLText(const rtl::TDataSet* Dataset);
TDbEngine GetDatasetEngine(const rtl::TDataSet* Dataset);
bool IsResultSetStatement(const QString& SQL, TDBDrv Drv);
int GetObjectStatusCode(const QString& Status);

// The name a parameter token stands for (the marker removed, a quoted name without
// its quotes); empty when the token is no parameter there: a blank name, or on Oracle
// an assignment (":=" scanned as a name beginning with "=") inside a block.
QString SQLParamNameOfToken(const TSQLToken& Token, TDBDrv Drv, const QString& FirstWord);
// The parameters of a statement for the dataset layer, found with the SQL scanner.
QVector<rtl::TParamOccurrence> FindSQLParamOccurrences(const QString& SQL, TDBDrv Drv);
// Makes every dataset find its parameters with the SQL scanner. Binding installs it
// too; callers that open datasets without binding call it once.
void InstallSQLParamScanner();
