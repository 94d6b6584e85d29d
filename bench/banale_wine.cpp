// The trivial Windows program the Windows installer is measured against
// under Wine (bench/installazione_wine.sh): the same file operations, done
// the plainest way the Win32 API offers, with nothing around them.
//
//   banale.exe scarica HOST PORT PATH FILE   GET http://HOST:PORT/PATH into FILE
//   banale.exe crea FOLDER N FOLDERS BYTES   N files of BYTES into FOLDERS sub-folders
//   banale.exe copia FROM TO                 every file of FROM's sub-folders into TO's
//   banale.exe elimina FOLDER                FOLDER with every file and sub-folder in it
//
// Built by the bench with MinGW: i686-w64-mingw32-g++-posix -O2 -static
// -municode banale_wine.cpp -lwinhttp
#include <windows.h>
#include <winhttp.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Fallito(const wchar_t* cosa, const std::wstring& dove) {
    std::fwprintf(stderr, L"banale: %ls %ls: errore %lu\n", cosa, dove.c_str(), GetLastError());
    std::exit(1);
}

std::wstring Nome(const wchar_t* formato, unsigned n) {
    wchar_t b[32];
    swprintf(b, 32, formato, n);
    return b;
}

// What a folder holds, "." and ".." left out.
std::vector<WIN32_FIND_DATAW> Voci(const std::wstring& cartella) {
    std::vector<WIN32_FIND_DATAW> voci;
    WIN32_FIND_DATAW d;
    HANDLE h = FindFirstFileW((cartella + L"\\*").c_str(), &d);
    if (h == INVALID_HANDLE_VALUE) Fallito(L"lettura di", cartella);
    do {
        if (wcscmp(d.cFileName, L".") && wcscmp(d.cFileName, L"..")) voci.push_back(d);
    } while (FindNextFileW(h, &d));
    FindClose(h);
    return voci;
}

int Scarica(const wchar_t* host, const wchar_t* porta, const wchar_t* percorso, const wchar_t* file) {
    HINTERNET s = WinHttpOpen(L"banale", WINHTTP_ACCESS_TYPE_NO_PROXY, nullptr, nullptr, 0);
    HINTERNET c = s ? WinHttpConnect(s, host, static_cast<INTERNET_PORT>(_wtoi(porta)), 0) : nullptr;
    HINTERNET r = c ? WinHttpOpenRequest(c, L"GET", percorso, nullptr, nullptr, nullptr, 0) : nullptr;
    if (!r || !WinHttpSendRequest(r, nullptr, 0, nullptr, 0, 0, 0) || !WinHttpReceiveResponse(r, nullptr))
        Fallito(L"richiesta di", percorso);
    HANDLE f = CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) Fallito(L"creazione di", file);
    std::vector<char> buf(1 << 20);
    DWORD letti = 0, scritti = 0;
    while (WinHttpReadData(r, buf.data(), static_cast<DWORD>(buf.size()), &letti) && letti > 0)
        if (!WriteFile(f, buf.data(), letti, &scritti, nullptr)) Fallito(L"scrittura di", file);
    CloseHandle(f);
    WinHttpCloseHandle(r);
    WinHttpCloseHandle(c);
    WinHttpCloseHandle(s);
    return 0;
}

int Crea(const std::wstring& cartella, unsigned n, unsigned cartelle, unsigned byte) {
    CreateDirectoryW(cartella.c_str(), nullptr);
    for (unsigned c = 0; c < cartelle; ++c)
        if (!CreateDirectoryW((cartella + L"\\" + Nome(L"Parte%03u", c)).c_str(), nullptr))
            Fallito(L"cartella", cartella);
    std::vector<char> dati(byte);
    for (unsigned i = 0; i < byte; ++i) dati[i] = static_cast<char>(i * 2654435761u >> 24);
    for (unsigned i = 0; i < n; ++i) {
        std::wstring p = cartella + L"\\" + Nome(L"Parte%03u", i % cartelle) + L"\\" + Nome(L"file%05u.dat", i);
        HANDLE f = CreateFileW(p.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD scritti = 0;
        if (f == INVALID_HANDLE_VALUE || !WriteFile(f, dati.data(), byte, &scritti, nullptr)) Fallito(L"file", p);
        CloseHandle(f);
    }
    return 0;
}

int Copia(const std::wstring& da, const std::wstring& a) {
    CreateDirectoryW(a.c_str(), nullptr);
    for (const auto& c : Voci(da)) {
        if (!(c.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
        std::wstring sotto = da + L"\\" + c.cFileName, dentro = a + L"\\" + c.cFileName;
        CreateDirectoryW(dentro.c_str(), nullptr);
        for (const auto& f : Voci(sotto))
            if (!CopyFileW((sotto + L"\\" + f.cFileName).c_str(), (dentro + L"\\" + f.cFileName).c_str(), FALSE))
                Fallito(L"copia di", f.cFileName);
    }
    return 0;
}

void Elimina(const std::wstring& cartella) {
    for (const auto& v : Voci(cartella)) {
        std::wstring p = cartella + L"\\" + v.cFileName;
        if (v.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) Elimina(p);
        else if (!DeleteFileW(p.c_str())) Fallito(L"eliminazione di", p);
    }
    if (!RemoveDirectoryW(cartella.c_str())) Fallito(L"rimozione di", cartella);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::wstring modo = argc > 1 ? argv[1] : L"";
    if (modo == L"scarica" && argc == 6) return Scarica(argv[2], argv[3], argv[4], argv[5]);
    if (modo == L"crea" && argc == 6)
        return Crea(argv[2], static_cast<unsigned>(_wtoi(argv[3])), static_cast<unsigned>(_wtoi(argv[4])),
                    static_cast<unsigned>(_wtoi(argv[5])));
    if (modo == L"copia" && argc == 4) return Copia(argv[2], argv[3]);
    if (modo == L"elimina" && argc == 3) return Elimina(argv[2]), 0;
    std::fwprintf(stderr, L"uso: banale.exe scarica|crea|copia|elimina ...\n");
    return 2;
}
