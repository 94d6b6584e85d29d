// The file services of Sistema.h on Windows. Attributes mean what they say:
// a hidden or system file is not a file to the installer, and no listing
// shows one.
#include "../Sistema.h"

#include <windows.h>

#include <algorithm>

#include "../testo/Cp1252.h"
#include "ErroriWin.h"
#include "FileWin.h"
#include "SalvataggioCopie.h"
#include "Unicode.h"

namespace noce::sistema {

using win32::ErroreDaWin32;
using win32::Larga;
using win32::Maniglia;
using win32::UltimoErrore;

namespace {

DWORD Attributi(const std::string& p) { return GetFileAttributesW(Larga(p).c_str()); }

bool ECartella(DWORD a) { return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY); }

std::wstring GenitoreDi(const std::wstring& p) {
    auto pos = p.find_last_of(L"\\/");
    if (pos == std::wstring::npos) return L".";
    return p.substr(0, pos == 0 || (pos == 2 && p[1] == L':') ? pos + 1 : pos);
}

// The folder a file goes into must exist as a folder, or the runtime
// reports a path it cannot find.
void VerificaGenitore(const std::wstring& p) {
    DWORD a = GetFileAttributesW(GenitoreDi(p).c_str());
    if (!ECartella(a)) throw ErroreDi(err::PercorsoNonTrovato);
}

int Confronta(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE);
}

bool PrimaMinore(const std::wstring& a, const std::wstring& b) {
    int c = Confronta(a, b);
    return c != CSTR_EQUAL ? c == CSTR_LESS_THAN : a < b;
}

bool StessoNome(const std::wstring& a, const std::wstring& b) { return Confronta(a, b) == CSTR_EQUAL; }

// Open For Output or For Append. A hidden file is opened as it is
// (CREATE_ALWAYS would refuse it).
Maniglia ApriTesto(const std::wstring& w, bool accoda) {
    VerificaGenitore(w);
    Maniglia h(CreateFileW(w.c_str(), accoda ? FILE_APPEND_DATA : GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.Valida()) throw UltimoErrore();
    return h;
}

// The file last appended to stays open: the log takes four records for
// every file an installation copies, and an open and a close are two round
// trips to the system (to its server, under Wine). Each record still
// reaches the system with its own write before the call returns, so an
// installer that dies keeps every record. The handle serves while the same
// name is asked for and its file is not being deleted; whatever this layer
// deletes, removes or writes anew lets it go first, so that no deletion of
// the log, or of its folder, waits for it.
struct Accodato {
    std::wstring percorso;
    Maniglia h;
};
Accodato accodato;

void ChiudiAccodato() {
    accodato.h.Chiudi();
    accodato.percorso.clear();
}

HANDLE ApriAccodato(const std::wstring& w) {
    FILE_STANDARD_INFO s;
    if (accodato.h.Valida() && accodato.percorso == w &&
        GetFileInformationByHandleEx(accodato.h.get(), FileStandardInfo, &s, sizeof s) && !s.DeletePending)
        return accodato.h.get();
    ChiudiAccodato();
    accodato.h = ApriTesto(w, true);
    accodato.percorso = w;
    return accodato.h.get();
}

}  // namespace

bool EsisteCartella(const std::string& p) { return Attributi(p) != INVALID_FILE_ATTRIBUTES; }

bool EsisteFile(const std::string& p) {
    DWORD a = Attributi(p);
    return a != INVALID_FILE_ATTRIBUTES &&
           !(a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE));
}

void CreaCartella(const std::string& p) {
    if (!CreateDirectoryW(Larga(p).c_str(), nullptr)) {
        DWORD e = GetLastError();
        // An existing entry of that name is an access error.
        if (e == ERROR_ALREADY_EXISTS || e == ERROR_FILE_EXISTS) throw ErroreDi(err::ErroreAccesso);
        throw ErroreDaWin32(e, true);
    }
}

void RimuoviCartella(const std::string& p) {
    win32::RimuoviCartelleNascoste();
    win32::SalvaCopie();
    ChiudiAccodato();
    if (!RemoveDirectoryW(Larga(p).c_str())) {
        DWORD e = GetLastError();
        if (e == ERROR_DIR_NOT_EMPTY) throw ErroreDi(err::ErroreAccesso);
        throw ErroreDaWin32(e, true);
    }
}

// Neither written through nor flushed: the copies reach the disk together
// (SalvataggioCopie.h), before anything is deleted.
void CopiaFile(const std::string& da, const std::string& a) {
    std::wstring wd = Larga(da), wa = Larga(a);
    DWORD attr = GetFileAttributesW(wd.c_str());
    if (attr == INVALID_FILE_ATTRIBUTES) throw UltimoErrore();
    if (attr & FILE_ATTRIBUTE_DIRECTORY) throw ErroreDi(err::FileNonTrovato);
    VerificaGenitore(wa);
    Maniglia sorgente = win32::ApriInLettura(wd);
    if (StessoNome(accodato.percorso, wa)) ChiudiAccodato();
    try {
        win32::SostituisciSenzaSalvare(wa, [&](HANDLE h) {
            const LARGE_INTEGER inizio{};
            if (!SetFilePointerEx(sorgente.get(), inizio, nullptr, FILE_BEGIN)) throw UltimoErrore();
            char buf[65536];
            for (;;) {
                DWORD letti = 0;
                if (!ReadFile(sorgente.get(), buf, sizeof buf, &letti, nullptr)) throw UltimoErrore();
                if (letti == 0) break;
                win32::ScriviTuttoWin(h, buf, letti);
            }
        });
    } catch (const ErroreRuntime& e) {
        // Over a folder the runtime's copy reports an access error.
        if (e.Numero() == err::AutorizzazioneNegata && ECartella(GetFileAttributesW(wa.c_str())))
            throw ErroreDi(err::ErroreAccesso);
        throw;
    }
    win32::CopiaDaSalvare(wa);
}

void AvviaSalvataggioCopie() {
    win32::RimuoviCartelleNascoste();
    win32::AvviaSalvataggio();
}

void EliminaFile(const std::string& p) {
    std::wstring w = Larga(p);
    DWORD a = GetFileAttributesW(w.c_str());
    if (a == INVALID_FILE_ATTRIBUTES) throw UltimoErrore();
    if (a & FILE_ATTRIBUTE_DIRECTORY) throw ErroreDi(err::FileNonTrovato);
    win32::RimuoviCartelleNascoste();
    win32::SalvaCopie();
    ChiudiAccodato();
    if (!DeleteFileW(w.c_str())) throw UltimoErrore();
}

std::vector<VoceCartella> VociCartella(const std::string& cartella) {
    std::wstring c = Larga(cartella);
    if (!c.empty() && c.back() != L'\\' && c.back() != L'/') c += L'\\';
    WIN32_FIND_DATAW d;
    HANDLE h = FindFirstFileExW((c + L"*").c_str(), FindExInfoBasic, &d, FindExSearchNameMatch, nullptr, 0);
    if (h == INVALID_HANDLE_VALUE) {
        DWORD e = GetLastError();
        if (e == ERROR_FILE_NOT_FOUND && ECartella(GetFileAttributesW(c.c_str()))) return {};
        throw ErroreDaWin32(e, true);
    }
    std::vector<std::pair<std::wstring, DWORD>> trovate;
    do {
        std::wstring n = d.cFileName;
        if (n != L"." && n != L"..") trovate.emplace_back(n, d.dwFileAttributes);
    } while (FindNextFileW(h, &d));
    FindClose(h);
    std::sort(trovate.begin(), trovate.end(),
              [](const auto& a, const auto& b) { return PrimaMinore(a.first, b.first); });
    std::vector<VoceCartella> voci;
    for (const auto& [n, a] : trovate) {
        // A junction or a link to a folder elsewhere is not a folder of this one.
        TipoVoce tipo = !(a & FILE_ATTRIBUTE_DIRECTORY)      ? TipoVoce::File
                        : (a & FILE_ATTRIBUTE_REPARSE_POINT) ? TipoVoce::Altro
                                                             : TipoVoce::Cartella;
        voci.push_back({win32::DaLarga(n), tipo, (a & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0});
    }
    return voci;
}

std::string LeggiTesto(const std::string& p) { return Cp1252AUtf8(win32::LeggiTuttoWin(Larga(p))); }

void LeggiAPezzi(const std::string& p, const std::function<bool(const char*, std::size_t)>& pezzo) {
    win32::LeggiTuttoWin(Larga(p), pezzo);
}

// Open For Output, one Print, Close.
void ScriviTesto(const std::string& p, const std::string& testo) {
    ChiudiAccodato();
    Maniglia h = ApriTesto(Larga(p), false);
    if (!SetEndOfFile(h.get())) throw UltimoErrore();
    std::string byte = Utf8ACp1252(testo);
    win32::ScriviTuttoWin(h.get(), byte.data(), byte.size());
}

void AccodaTesto(const std::string& p, const std::string& testo) {
    HANDLE h = ApriAccodato(Larga(p));
    std::string byte = Utf8ACp1252(testo);
    try {
        // One write per record: FILE_APPEND_DATA puts it whole at the end,
        // so two writers appending to one log never split a record.
        win32::ScriviTuttoWin(h, byte.data(), byte.size());
    } catch (...) {
        ChiudiAccodato();
        throw;
    }
}

void LasciaAccodato() { ChiudiAccodato(); }

void SalvaBytes(const std::string& p, const std::string& bytes) {
    ChiudiAccodato();
    std::wstring w = Larga(p);
    VerificaGenitore(w);
    win32::SostituisciFileWin(w, [&](HANDLE h) { win32::ScriviTuttoWin(h, bytes.data(), bytes.size()); });
}

void SalvaAPezzi(const std::string& p, const std::function<std::size_t(char*, std::size_t)>& pezzo) {
    ChiudiAccodato();
    std::wstring w = Larga(p);
    VerificaGenitore(w);
    win32::SostituisciFileWin(w, [&](HANDLE h) {
        std::vector<char> buf(65536);
        while (std::size_t n = pezzo(buf.data(), buf.size())) win32::ScriviTuttoWin(h, buf.data(), n);
    });
}

}  // namespace noce::sistema
