#pragma once
// What the picture fuzz targets set once: small pictures and no decoder warnings.

#include <QImageReader>
#include <QtGlobal>

// Qt's decoders fill every pixel of a picture as large as a few header bytes say, by
// design up to the allocation limit: a small limit keeps each input quick. The
// decoders' warnings about damaged data would fill the log.
inline void QuietSmallPictures()
{
    static const bool once = [] {
        QImageReader::setAllocationLimit(16);
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        return true;
    }();
    (void)once;
}
