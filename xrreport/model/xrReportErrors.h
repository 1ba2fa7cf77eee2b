#pragma once
// The report layer's error texts, each once, and its error for a page stream or a
// static report that does not hold what it should. Codes "XRR-" are the engine's own;
// the texts without a code are the platform's, raised here in its words.

#include "platform/rtl/rtlExceptions.h"

#include <QString>

inline const QString InvalidDatasetDescriptionMessage =
    QStringLiteral("XRR-00001: Invalid XML description of the dataset.");
inline const QString FolderDoesNotExistMessage = QStringLiteral("XRR-00002: Folder does not exist:\r\n%s");
inline const QString FileDoesNotExistMessage = QStringLiteral("XRR-00003: File does not exist:\r\n%s");
inline const QString InvalidReportStructureMessage = QStringLiteral("XRR-00004: Invalid report structure.");
inline const QString InvalidSortOrderMessage = QStringLiteral("XRR-00100: Invalid sort order.");
inline const QString InvalidFilterConditionMessage = QStringLiteral("XRR-00101: Invalid filter condition.");
inline const QString SortErrorMessage = QStringLiteral("XRR-01000: Sort error:\r\n%s");
inline const QString FilterErrorMessage = QStringLiteral("XRR-01001: Filter error:\r\n%s");
inline const QString InvalidEngineVersionMessage = QStringLiteral("XRR-10001: Invalid report engine version: %1");

// A run writes its pages while it lets the window handle events: nothing may replace
// or free the stream under it.
inline const QString FormattingInProgressMessage =
    QStringLiteral("The report is being formatted; wait until formatting ends.");
inline const QString PageStreamTooLargeMessage =
    QStringLiteral("The prepared report has reached 2 GB, the largest size its pages can be stored in.");
inline const QString NoPageStreamMessage = QStringLiteral("The report has no page stream to write.");
inline const QString NoDatasetMessage = QStringLiteral("The report has no dataset");
inline const QString ClassNotPlaceableMessage = QStringLiteral("Class %1 cannot be placed in a report");
inline const QString FieldNotFoundMessage = QStringLiteral("Field '%1' not found");
inline const QString InvalidBitmapMessage = QStringLiteral("Bitmap image is not valid");
inline const QString UnknownPropertyMessage = QStringLiteral("Unknown property: \"%1\"");
inline const QString InvalidPropertyTypeMessage = QStringLiteral("Invalid property type: %1");

// A page stream, a record or a static report's header that does not hold what it
// should: the message is always XRR-00004; Offset() says where in the stream the
// record or field that failed begins (-1 when no place is known).
class EInvalidReportStructure : public rtl::EStreamError {
public:
    using EStreamError::EStreamError;
    QString ClassName() const override { return QStringLiteral("EInvalidReportStructure"); }
};

[[noreturn]] void RaiseInvalidReportStructure(qint64 Offset);
