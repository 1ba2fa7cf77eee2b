#pragma once
// Pictures as ImageMagick reads them back, so that drawing tests do not check our
// pixels with our own pixel reader.

#include "support/TestSupport.h"

#include <QHash>
#include <QImage>
#include <QPoint>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Every pixel of a picture: "x,y" -> "#RRGGBB".
inline QHash<QString, QString> imageMagickPixels(const QImage& image)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.png"));
    EXPECT_TRUE(image.save(path));
    int code = -1;
    const QString text = tlytest::runProgram(QStringLiteral("convert"), {path, QStringLiteral("txt:-")}, &code);
    if (code != 0)
        ADD_FAILURE() << "ImageMagick's convert is needed";
    QHash<QString, QString> out;
    for (const QString& line : text.split(u'\n')) {
        if (line.startsWith(u'#') || !line.contains(u'#'))
            continue;
        out.insert(line.section(u':', 0, 0), line.section(u'#', 1).section(u' ', 0, 0).left(6).prepend(u'#'));
    }
    return out;
}

// The colours at the given points, "#RRGGBB" each, read in one call: for large
// pictures, whose every pixel would be slow to list.
inline QStringList imageMagickColours(const QImage& image, const QList<QPoint>& points)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.png"));
    EXPECT_TRUE(image.save(path));
    QString format;
    for (const QPoint& p : points)
        format += QStringLiteral("#%[hex:p{%1,%2}] ").arg(p.x()).arg(p.y());
    int code = -1;
    const QString text = tlytest::runProgram(QStringLiteral("convert"), {path, QStringLiteral("-format"), format,
                                                                         QStringLiteral("info:")},
                                             &code);
    if (code != 0)
        ADD_FAILURE() << "ImageMagick's convert is needed";
    QStringList colours = text.split(u' ', Qt::SkipEmptyParts);
    for (QString& c : colours)
        c = c.left(7);
    return colours;
}

inline QImage whiteImage(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}
