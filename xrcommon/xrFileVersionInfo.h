#pragma once
// The "FileVersion" text of a Windows program file's version resource, read from the
// file's bytes without the Windows version-information functions.

#include <QByteArray>
#include <QString>

// The FileVersion string of the version resource in a PE image, under the first
// translation of the resource ("040904E4" when it lists none); empty when the image is
// not a PE file, has no version resource or no such string. Every offset and length
// in the image is checked.
QString PEFileVersion(const QByteArray& Image);
