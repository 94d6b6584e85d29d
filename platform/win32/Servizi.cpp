// The clock, the regional separators, the program's version and its own
// folder on Windows.
#include "../Orologio.h"

#include <windows.h>
#include <winver.h>

#include <cstdlib>
#include <vector>

#include "FileWin.h"
#include "Unicode.h"

namespace noce::sistema {

DataOra OrologioDiSistema() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

Separatori SeparatoriDataOra() {
    Separatori s;
    wchar_t buf[8];
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDATE, buf, 8) > 1) s.data = win32::DaLarga(buf);
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIME, buf, 8) > 1) s.ora = win32::DaLarga(buf);
    return s;
}

NumeriVersione VersioneProgramma() {
    const std::wstring file = win32::FileEseguibile();
    DWORD inutile = 0;
    DWORD n = GetFileVersionInfoSizeW(file.c_str(), &inutile);
    std::vector<unsigned char> dati(n);
    VS_FIXEDFILEINFO* fissa = nullptr;
    UINT lunghezza = 0;
    if (!n || !GetFileVersionInfoW(file.c_str(), 0, n, dati.data()) ||
        !VerQueryValueW(dati.data(), L"\\", reinterpret_cast<void**>(&fissa), &lunghezza) || lunghezza < sizeof *fissa)
        return {};
    return {HIWORD(fissa->dwFileVersionMS), LOWORD(fissa->dwFileVersionMS), HIWORD(fissa->dwFileVersionLS)};
}

std::string CartellaProgramma() {
    // NOCE_CARTELLA_PROGRAMMA (a path without a trailing "\") puts the
    // installer's folder elsewhere without moving the test program.
    if (const char* c = std::getenv("NOCE_CARTELLA_PROGRAMMA"); c && *c) return c;
    const std::wstring percorso = win32::FileEseguibile();
    return win32::DaLarga(percorso.substr(0, percorso.find_last_of(L'\\')));
}

}  // namespace noce::sistema
