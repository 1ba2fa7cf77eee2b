/*
 * Formats the objects that tie a document's pages together, from numbers the caller has already
 * assigned. A page points to its contents, resources and annotations by reference, so those
 * objects may be written before or after it. The functions keep no state and check no numbers: a
 * reference is right only if the caller later writes an object under that number.
 */
#include "export/pdf/PdfPages.h"

#include "export/pdf/PdfObjects.h"
#include "export/pdf/PdfSyntax.h"

namespace xrpdf {

namespace {

QByteArray reference(int objectNo)
{
    return QByteArray::number(objectNo) + " 0 R";
}

// Gives for example "/F0 4 0 R /F1 5 0 R"; an empty list gives an empty text.
QByteArray namedReferences(const QVector<TPdfNamedObject>& objects)
{
    QByteArray out;
    for (const TPdfNamedObject& o : objects) {
        if (!out.isEmpty())
            out += ' ';
        out += '/' + o.Name + ' ' + reference(o.ObjectNo);
    }
    return out;
}

} // namespace

QByteArray PageObject(const TPdfPageObject& page)
{
    QByteArray out = ObjectHead(page.ObjectNo);
    AddLine(out, "<< /Type /Page");
    AddLine(out, "/Parent " + reference(kPagesObjectNo));
    AddLine(out, "/MediaBox [0 0 " + QByteArray::number(page.Width) + ' ' + QByteArray::number(page.Height) + "]");
    AddLine(out, "/Contents " + reference(page.Contents));
    AddLine(out, "/Resources " + reference(page.Resources));
    // The flag decides, not the list: with the flag set and no links the page gets "/Annots []".
    if (page.WithAnnots) {
        QByteArray refs;
        for (const int no : page.Annots) {
            if (!refs.isEmpty())
                refs += ' ';
            refs += reference(no);
        }
        AddLine(out, "/Annots [" + refs + "]");
    }
    AddLine(out, ">>");
    return out + ObjectTail();
}

QByteArray ResourcesObject(int objectNo, const QVector<TPdfNamedObject>& fonts,
                           const QVector<TPdfNamedObject>& images)
{
    QByteArray out = ObjectHead(objectNo);
    AddLine(out, "<<");
    AddLine(out, "/Font << " + namedReferences(fonts) + " >>");
    AddLine(out, "/ProcSet [ /PDF /Text ]");
    if (!images.isEmpty())
        AddLine(out, "/XObject << " + namedReferences(images) + " >>");
    AddLine(out, ">>");
    return out + ObjectTail();
}

QByteArray PageTreeObject(const QVector<int>& kids)
{
    QByteArray refs;
    // The blank after each reference also separates the last one from the closing bracket: "[ 7 0
    // R 10 0 R ]".
    for (const int no : kids)
        refs += reference(no) + ' ';
    QByteArray out = ObjectHead(kPagesObjectNo);
    AddLine(out, "<< /Type /Pages");
    AddLine(out, "/Kids [ " + refs + "]");
    AddLine(out, "/Count " + QByteArray::number(kids.size()));
    AddLine(out, ">>");
    return out + ObjectTail();
}

// The corners are written as given, neither swapped nor sorted, so the caller must pass the
// smaller y as bottom.
QByteArray LinkObject(int objectNo, float left, float bottom, float right, float top, const QString& uri)
{
    QByteArray out = ObjectHead(objectNo);
    AddLine(out, "<< /Type /Annot");
    AddLine(out, "/Subtype /Link");
    AddLine(out, "/Rect [ " + PdfReal(left) + ' ' + PdfReal(bottom) + ' ' + PdfReal(right) + ' ' + PdfReal(top) + " ]");
    AddLine(out, "/A << /Type /Action /S /URI /URI " + PdfUriString(uri) + " >>");
    AddLine(out, ">>");
    return out + ObjectTail();
}

} // namespace xrpdf
