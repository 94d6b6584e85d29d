// What a batch file written for the command interpreter needs on Windows:
// the console's code page and the short names of folders.
#include <windows.h>

#include "../Sistema.h"
#include "Unicode.h"

namespace noce::sistema {

std::optional<std::string> InCodificaConsole(const std::string& testo) {
    const std::wstring w = win32::Larga(testo);
    if (w.empty()) return std::string();
    // No best fit: "’" must not quietly become "'" and name another folder.
    BOOL sostituito = FALSE;
    int n = WideCharToMultiByte(CP_OEMCP, WC_NO_BEST_FIT_CHARS, w.data(), static_cast<int>(w.size()), nullptr, 0,
                                nullptr, &sostituito);
    if (n <= 0 || sostituito) return std::nullopt;
    std::string s(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_OEMCP, WC_NO_BEST_FIT_CHARS, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr,
                        nullptr);
    return s;
}

std::string PercorsoCorto(const std::string& percorso) {
    const std::wstring w = win32::Larga(percorso);
    DWORD n = GetShortPathNameW(w.c_str(), nullptr, 0);
    if (n == 0) return percorso;
    std::wstring corto(n, L'\0');
    n = GetShortPathNameW(w.c_str(), corto.data(), n);
    if (n == 0 || n >= corto.size()) return percorso;
    corto.resize(n);
    return win32::DaLarga(corto);
}

}  // namespace noce::sistema
