#pragma once
// Making the dataset that a table name or SQL text describes on an open connection.

#include "database/xrConnectionComponents.h"
#include "platform/data/DataSet.h"
#include "xrcommon/xrTypes.h"

// Makes Dataset a table or query of the engine on Connection, with DatasetText as table
// name or SQL text, and opens it; true on return, errors are raised. A dataset passed
// in is closed and re-targeted; without one a new one is made, which the caller owns
// (on a failure it is freed again and Dataset stays nullptr). DBE dbtUnknown takes the
// passed dataset's engine. rdstUnknown means a table when DatasetText is no statement
// that returns rows (without a dataset) or when the dataset is a table. Params and
// ReadOnly are accepted and not read: datasets here are read-only and buffered.
bool PrepareDataset(rtl::TDataSet*& Dataset, TCustomConnection* Connection, TDbEngine DBE, TDBDrv Drv,
                    TxrDatasetType DatasetType, const QString& DatasetText, const TxrSQLParams& Params,
                    bool ReadOnly);
