#pragma once
// What a template check before a preview finds: settings that will not print as meant
// and calls of functions the engine no longer has, handed to the host before formatting.

#include <QString>
#include <QVector>

// The kinds of warning (the viewer shows a text for each); 0 and 17 belong to the
// vocabulary but no rule of this engine raises them.
enum TXRWarningKind : qint32 {
    wkBandOnFirstPage = 0,
    wkGroupExpressionMissing = 1,
    wkGroupingNeverUsed = 2,
    wkUnknownField = 10,
    wkPictureMissing = 11,
    wkExpressionMissing = 12,
    wkTextMissing = 13,
    wkFileNameMissing = 14,
    wkFileMissing = 15,
    wkFunctionNotSupported = 16,
    wkFunctionObsolete = 17,
};

struct TWarningDescr {
    qint32 WarningType = 0;
    // The object's name; for an obsolete call the component of the call ("Report" for
    // grouping expressions).
    QString ComponentName;
    QString PropertyName;
    QString ProblemName;
    // Where the call starts in the property's expression (1-based); 0 for other kinds.
    qint32 ProblemPos = 0;
};
using TWarningDescrs = QVector<TWarningDescr>;
