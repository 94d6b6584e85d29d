// Looking up the density calls of later systems.
#include "Densita.h"

namespace noce::win32 {

namespace {

// A function of a system library, or nullptr where this Windows lacks it.
template <class F>
F Cerca(const wchar_t* libreria, const char* nome) {
    // A library already in the process is used as it is, otherwise it is loaded and kept; a
    // missing library or function gives nullptr.
    HMODULE m = GetModuleHandleW(libreria);
    if (!m) m = LoadLibraryW(libreria);
    return m ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m, nome))) : nullptr;
}

}  // namespace

int DpiFinestra(HWND finestra) {
    using PerFinestra = UINT(WINAPI*)(HWND);
    // The function is looked up only once, at the first call.
    static const auto perFinestra = Cerca<PerFinestra>(L"user32.dll", "GetDpiForWindow");
    // A zero answer falls through to the monitor's density.
    if (perFinestra)
        if (const UINT dpi = perFinestra(finestra)) return static_cast<int>(dpi);
    // 0 is MDT_EFFECTIVE_DPI.
    using PerSchermo = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    static const auto perSchermo = Cerca<PerSchermo>(L"shcore.dll", "GetDpiForMonitor");
    UINT x = 0, y = 0;
    // Only the horizontal density is used, and a zero answer also falls through.
    if (perSchermo && SUCCEEDED(perSchermo(MonitorFromWindow(finestra, MONITOR_DEFAULTTONEAREST), 0, &x, &y)) && x)
        return static_cast<int>(x);
    HDC schermo = GetDC(nullptr);
    const int dpi = schermo ? GetDeviceCaps(schermo, LOGPIXELSX) : 0;
    if (schermo) ReleaseDC(nullptr, schermo);
    // The result is 96 where no call gives a density above zero.
    return dpi > 0 ? dpi : 96;
}

RECT EsternoAlDpi(RECT r, DWORD stile, DWORD stileEsteso, int dpi) {
    using Adatta = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    static const auto adatta = Cerca<Adatta>(L"user32.dll", "AdjustWindowRectExForDpi");
    // The older call, which frames at the system's density, is used where the newer one is absent
    // or fails.
    if (!adatta || !adatta(&r, stile, FALSE, stileEsteso, static_cast<UINT>(dpi)))
        AdjustWindowRectEx(&r, stile, FALSE, stileEsteso);
    return r;
}

HTHEME TemaAlDpi(HWND finestra, const wchar_t* classe, int dpi) {
    using Apri = HTHEME(WINAPI*)(HWND, LPCWSTR, UINT);
    static const auto apri = Cerca<Apri>(L"uxtheme.dll", "OpenThemeDataForDpi");
    if (apri) return apri(finestra, classe, static_cast<UINT>(dpi));
    return OpenThemeData(finestra, classe);
}

}  // namespace noce::win32
