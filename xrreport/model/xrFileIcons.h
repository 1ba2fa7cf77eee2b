#pragma once
// The icon of a file or folder, drawn without the platform's shell: by the file's type
// from the installed icon theme, or an icon held inside the file.

#include "platform/graphics/Bitmap.h"

#include <QString>

// Index below -1: the type's icon at 16 pixels; -1: at 32 pixels ("folder" for a
// folder, else the MIME type's icon, then its generic one). 0 and above: the index-th
// image of an icon file or the index-th icon group of a Windows program or library.
// An empty bitmap when there is no such icon.
rtl::TBitmap FileIconBitmap(const QString& Path, int IconIndex);

// Makes the installed icon themes known where no desktop's platform theme names one
// (offscreen, or a bare X server): the data folders' icons, Adwaita first. Process-wide.
void InstallFileIconTheme();
