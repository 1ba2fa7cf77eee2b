/*
 * Converts rectangles to and from text in one shared order, so rectOf reads back what rectText
 * prints.
 */
#pragma once
// Rectangles in the probes' cases and results: "left,top,right,bottom".

#include "platform/graphics/Geometry.h"
#include "platform/rtl/rtlExceptions.h"

#include <QString>
#include <QStringList>

inline rtl::TRect rectOf(const QString& text)
{
    const QStringList p = text.split(u',');
    if (p.size() != 4)
        throw rtl::EConvertError(QStringLiteral("'%1' is not a rectangle").arg(text));
    // toInt gives 0 for a part that is no number: "1,,3,4" yields top 0.
    return rtl::TRect(p[0].toInt(), p[1].toInt(), p[2].toInt(), p[3].toInt());
}

inline QString rectText(const rtl::TRect& r)
{
    return QStringLiteral("%1,%2,%3,%4").arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom);
}
