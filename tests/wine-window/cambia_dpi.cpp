// Tells a window that it now lies on a display of another density, as
// Windows does when it is dragged there: WM_DPICHANGED, with the rectangle
// Windows suggests written into the window's own process.
//   cambia-dpi.exe TITLE DPI
#include <windows.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: cambia-dpi.exe TITLE DPI\n");
        return 2;
    }
    const int dpi = static_cast<int>(std::wcstol(argv[2], nullptr, 10));
    HWND finestra = FindWindowW(nullptr, argv[1]);
    if (!finestra || dpi <= 0) {
        std::fprintf(stderr, "no such window, or no such density\n");
        return 1;
    }
    DWORD id = 0;
    GetWindowThreadProcessId(finestra, &id);
    HANDLE processo = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, id);
    if (!processo) {
        std::fprintf(stderr, "OpenProcess failed: %lu\n", GetLastError());
        return 1;
    }
    // Where it is now, grown by the ratio of the densities, as Windows
    // suggests for a window that keeps its place.
    RECT r{};
    GetWindowRect(finestra, &r);
    const int prima = 96;
    RECT consigliato{r.left, r.top, r.left + MulDiv(r.right - r.left, dpi, prima),
                     r.top + MulDiv(r.bottom - r.top, dpi, prima)};
    void* remoto = VirtualAllocEx(processo, nullptr, sizeof consigliato, MEM_COMMIT, PAGE_READWRITE);
    if (!remoto || !WriteProcessMemory(processo, remoto, &consigliato, sizeof consigliato, nullptr)) {
        std::fprintf(stderr, "writing into the window's process failed: %lu\n", GetLastError());
        return 1;
    }
    SendMessageW(finestra, 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(remoto));
    VirtualFreeEx(processo, remoto, 0, MEM_RELEASE);
    CloseHandle(processo);
    return 0;
}
