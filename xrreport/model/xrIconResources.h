#pragma once
// Icons inside files, read without the platform's shell: the n-th image of an icon
// file (.ico), or the n-th icon group of a Windows program or library (its resource
// section). The bytes come from other people's files: every offset and count is
// checked against the data before use, and a file that lies gives no icon.

#include <QByteArray>

// An icon file holding the one chosen image, ready for the picture layer's icon
// reader; empty when the data holds no such icon. For a program's icon group the
// image nearest to 32 x 32 pixels is chosen (the most colours among equals).
QByteArray IconFileImage(const QByteArray& Data, int Index);
QByteArray ProgramIconGroupImage(const QByteArray& Data, int Index);
