#pragma once
// The file dialogs' filters: the viewer's texts hold them as pairs of a description
// and its patterns, "All reports (*.drq, *.srq)|*.drq;*.srq|All files (*.*)|*.*", and
// Qt's dialog takes one name per filter whose last parenthesis lists the patterns.

#include <QString>
#include <QStringList>

// One Qt name filter per pair: the description without its last "(...)", then the
// patterns in parentheses, separated by blanks ("All reports (*.drq *.srq)"). The
// pattern "*.*" becomes "*", since Qt's "*.*" asks for a dot and would hide a file such
// as README. A description without patterns takes "*".
QStringList DialogFilter(const QString& Filter);
