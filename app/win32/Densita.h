#pragma once
// The display's density on every Windows from 7 on: the calls that later
// systems added are looked up when the program starts, not linked, and each
// has the older way as its fallback.
#include <windows.h>
#include <uxtheme.h>

namespace noce::win32 {

// The density of the display the window is on, in dots per inch
// (GetDpiForWindow, 10 from 1607; GetDpiForMonitor, 8.1; the system's).
int DpiFinestra(HWND finestra);

// The outer rectangle of a window whose client area is `cliente`, with the
// frame at that density (AdjustWindowRectExForDpi, 10 from 1607).
RECT EsternoAlDpi(RECT cliente, DWORD stile, DWORD stileEsteso, int dpi);

// The visual style's parts drawn at that density (OpenThemeDataForDpi, 10
// from 1703), or nullptr where no style is active.
HTHEME TemaAlDpi(HWND finestra, const wchar_t* classe, int dpi);

}  // namespace noce::win32
