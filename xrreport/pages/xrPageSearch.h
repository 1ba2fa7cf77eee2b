#pragma once
// Finding text and objects on prepared pages: a page's records are read back into cell
// positions (each with the rectangle its record replays to) and put into reading order;
// text is searched by replaying the labels one by one until one matches, and the object
// under a point is the first whose rectangle holds it, replayed once more. Nothing is
// kept between calls; while a formatting run writes, the stream's position is put back
// before returning.

#include "platform/graphics/Geometry.h"

#include "xrcommon/xrTypes.h"
#include "xrreport/model/xrTextSearch.h"

#include <QPoint>
#include <QString>
#include <memory>

class TXRCustomReport;
class TXRPrintable;
class TxrReportCellPositions;

// Fills Positions from the records of page PageNum (Filter: class names kept, all when
// empty), or for PageNum 0 or less from the stored table of the whole stream (pages of
// streams without a usable table are read one by one instead).
void LoadStaticPageObjects(TXRCustomReport& Report, qint32 PageNum, const TStringArray& Filter,
                           TxrReportCellPositions& Positions);

// Whether a label's text matches: the whole text with WholeWord, else anywhere in it;
// letter case (the locale's lower case) counts only with MatchCase.
bool LabelTextMatches(const QString& Text, const QString& SearchText, bool MatchCase, bool WholeWord);

// The rectangle of the first label on CurrentPage after StartRect in reading order
// whose text matches, or the empty rectangle. The search always goes forward: Down is
// taken and changes nothing.
rtl::TRect PreviewFindTextStatic(TXRCustomReport& Report, qint32 CurrentPage, const rtl::TRect& StartRect,
                                 const QString& SearchText, const TTextSearchOptions& Options);

// The object under P on CurrentPage (right and bottom edges outside), owned by the
// report, with its recorded look; bands and plain printables only with AllObjects.
std::unique_ptr<TXRPrintable> PreviewObjectAtPos(TXRCustomReport& Report, qint32 CurrentPage, const QPoint& P,
                                                 bool AllObjects);
