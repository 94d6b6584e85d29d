// The view's last resort.
#include "Fatale.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "platform/win32/Unicode.h"

namespace noce::win32 {

// Reports on stderr and in a message box, flushes every C stream, then _Exit(1) ends the program
// without destructors or atexit handlers.
void Fatale(const std::string& testo) {
    std::fprintf(stderr, "NoceInstallazione: %s\n", testo.c_str());
    MessageBoxW(nullptr, Larga(testo).c_str(), L"NoceInstallazione", MB_OK | MB_ICONSTOP | MB_SETFOREGROUND);
    std::fflush(nullptr);
    std::_Exit(1);
}

void FataleWin(const char* chiamata) {
    // Read first, before any string work can change the last error.
    const unsigned long errore = GetLastError();
    Fatale(std::string(chiamata) + " non è riuscita (errore di Windows " + std::to_string(errore) + ").");
}

}  // namespace noce::win32
