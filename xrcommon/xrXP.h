#pragma once
// Start-up support for themed drawing on Windows. This program runs on Linux: the
// version probe answers "not Windows", so no visual-styles library is ever loaded and
// no theme entry points exist.

inline bool IsWindowsXPOrLater()
{
    return false;
}
