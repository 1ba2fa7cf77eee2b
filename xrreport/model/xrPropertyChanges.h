#pragma once
// The rewrites of a template's expressions that the host may review before they are
// written: one entry per rewritten property.

#include "platform/components/Classes.h"

#include <QString>
#include <QVector>
#include <functional>

struct TPropertyChangeParam {
    // An object's name, or "Report" for the report's grouping expressions.
    QString ComponentName;
    QString PropertyName;
    QString SourceValue;
    QString TargetValue;
};
using TPropertyChangeParams = QVector<TPropertyChangeParam>;

// NeedAbort stops formatting; Ignore keeps the old texts and lets formatting go on.
using TXRReplaceObsoleteFunctionsEvent = std::function<void(
    rtl::TPersistent* Sender, TPropertyChangeParams& Params, bool& NeedAbort, bool& Ignore)>;
