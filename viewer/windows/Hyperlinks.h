#pragma once
// Opening a link a person clicked: web and mail addresses go to the desktop's handler
// at once; a file, a path or another scheme is shown first and opened only when the
// person answers Yes. Nothing passes through a shell.

#include <QString>

void OpenHyperlink(const QString& Link);
