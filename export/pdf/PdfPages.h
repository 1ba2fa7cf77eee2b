#pragma once
// The page part: a page object with its annotation array, a page's resource
// dictionary, the page tree (object 3) and the link annotations. Each routine gives
// the whole object, from "N 0 obj" to "endobj".

#include <QByteArray>
#include <QString>
#include <QVector>

namespace xrpdf {

struct TPdfPageObject {
    int ObjectNo = 0;
    int Width = 0;   // whole points
    int Height = 0;
    int Contents = 0;
    int Resources = 0;
    // Only a document with links gives its pages an annotation array, empty on a
    // page without links of its own.
    bool WithAnnots = false;
    QVector<int> Annots;
};
QByteArray PageObject(const TPdfPageObject& page);

struct TPdfNamedObject {
    QByteArray Name;  // without the "/"
    int ObjectNo = 0;
};
// Every font on every page; images only when the page draws some.
QByteArray ResourcesObject(int objectNo, const QVector<TPdfNamedObject>& fonts,
                           const QVector<TPdfNamedObject>& images);

QByteArray PageTreeObject(const QVector<int>& kids);

// rect: lower-left x, lower-left y, upper-right x, upper-right y.
QByteArray LinkObject(int objectNo, float left, float bottom, float right, float top, const QString& uri);

} // namespace xrpdf
