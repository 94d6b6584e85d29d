#include "FileWin.h"

#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "ErroriWin.h"

namespace noce::win32 {

namespace {

bool Cartella(const std::wstring& p) {
    DWORD a = GetFileAttributesW(p.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// What a rename meets while someone holds the file it replaces; Windows
// before the POSIX rename semantics, and Wine, refuse it until they close.
bool Momentaneo(DWORD e) {
    return e == ERROR_ACCESS_DENIED || e == ERROR_SHARING_VIOLATION || e == ERROR_LOCK_VIOLATION;
}

std::wstring NomeTemporaneo(const std::wstring& destinazione) {
    static std::atomic<unsigned> contatore{0};
    return destinazione + L".noce-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(contatore++) +
           L".tmp";
}

// Tries `rinomina` until it succeeds, for as long as a reader may hold the
// destination; otherwise `scarta` takes the temporary file away and the
// error is thrown. A folder of that name would refuse every attempt: it is
// looked for only then, since under Wine a name that is not there costs a
// read of its whole folder.
void RinominaAlPosto(const std::wstring& destinazione, const std::function<bool()>& rinomina,
                     const std::function<void()>& scarta) {
    DWORD inizio = GetTickCount();
    while (!rinomina()) {
        DWORD e = GetLastError();
        const bool cartella = Cartella(destinazione);
        if (cartella || !Momentaneo(e) || GetTickCount() - inizio >= AttesaSostituzioneMs) {
            scarta();
            if (cartella) throw ErroreDi(err::AutorizzazioneNegata);
            throw ErroreDaWin32(e);
        }
        Sleep(10);
    }
}

std::wstring CartellaDi(const std::wstring& p) {
    const auto barra = p.find_last_of(L"\\/");
    return barra == std::wstring::npos ? L"." : p.substr(0, barra);
}

// The hidden folders of this process where copies are written before they
// are renamed into place, by the folder that holds them (the parent of the
// copies' folders); empty where none could be made. Used from one thread.
std::map<std::wstring, std::wstring> nascoste;
unsigned contatoreNascosti = 0;

// Under Wine each name not there yet costs a read of its whole folder: a
// temporary file beside its destination costs two such reads of a folder
// that fills as the copies go (its creation and the rename away from it),
// in a folder of its own almost none. That folder is made beside the
// destination's folder rather than in a folder for temporary files, so
// that a copy takes the permissions a file made in the product's folders
// takes. Where it cannot be made (no parent, no rights), beside.
std::wstring CartellaNascostaPer(const std::wstring& cartella) {
    const std::wstring genitore = CartellaDi(cartella);
    if (genitore == L"." || genitore.empty() || genitore.back() == L':') return {};
    auto trovata = nascoste.find(genitore);
    if (trovata != nascoste.end()) return trovata->second;
    std::wstring nascosta = genitore + L"\\.noce-" + std::to_wstring(GetCurrentProcessId());
    // Only a folder made here and now: one already there, or a link, could
    // lead anywhere.
    if (CreateDirectoryW(nascosta.c_str(), nullptr)) SetFileAttributesW(nascosta.c_str(), FILE_ATTRIBUTE_HIDDEN);
    else nascosta.clear();
    return nascoste.emplace(genitore, nascosta).first->second;
}

// The copies into `cartella` go beside from now on; its hidden folder
// goes, if nothing else uses it.
std::wstring RinunciaNascosta(const std::wstring& cartella) {
    auto trovata = nascoste.find(CartellaDi(cartella));
    if (trovata != nascoste.end() && !trovata->second.empty()) {
        RemoveDirectoryW(trovata->second.c_str());
        trovata->second.clear();
    }
    return {};
}

void LeggiManiglia(HANDLE h, const std::function<bool(const char*, std::size_t)>& pezzo) {
    char buf[65536];
    for (;;) {
        DWORD letti = 0;
        if (!ReadFile(h, buf, sizeof buf, &letti, nullptr)) throw UltimoErrore();
        if (letti == 0 || !pezzo(buf, letti)) break;
    }
}

}  // namespace

Maniglia ApriInLettura(const std::wstring& p) {
    Maniglia h(CreateFileW(p.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.Valida()) {
        DWORD e = GetLastError();
        if (Cartella(p)) throw ErroreDi(err::ErroreAccesso);
        throw ErroreDaWin32(e);
    }
    return h;
}

void LeggiTuttoWin(const std::wstring& p, const std::function<bool(const char*, std::size_t)>& pezzo) {
    LeggiManiglia(ApriInLettura(p).get(), pezzo);
}

std::string LeggiTuttoWin(const std::wstring& p) {
    Maniglia h = ApriInLettura(p);
    std::string dati;
    LARGE_INTEGER dimensione;
    if (GetFileSizeEx(h.get(), &dimensione) && dimensione.QuadPart > 0)
        dati.reserve(static_cast<std::size_t>(dimensione.QuadPart));
    LeggiManiglia(h.get(), [&](const char* d, std::size_t n) {
        dati.append(d, n);
        return true;
    });
    return dati;
}

void ScriviTuttoWin(HANDLE h, const char* dati, std::size_t n) {
    while (n > 0) {
        DWORD parte = n > 0x10000000 ? 0x10000000 : static_cast<DWORD>(n), scritti = 0;
        if (!WriteFile(h, dati, parte, &scritti, nullptr)) throw UltimoErrore();
        dati += scritti;
        n -= scritti;
    }
}

void SostituisciConNome(const std::wstring& destinazione, const std::function<void(const std::wstring&)>& crea) {
    // A folder of that name would make every attempt fail in the same way.
    if (Cartella(destinazione)) throw ErroreDi(err::AutorizzazioneNegata);
    std::wstring tmp = NomeTemporaneo(destinazione);
    try {
        crea(tmp);
    } catch (...) {
        DeleteFileW(tmp.c_str());
        throw;
    }
    // Visible before it takes the name: the renamed file keeps the
    // temporary file's attributes.
    SetFileAttributesW(tmp.c_str(), FILE_ATTRIBUTE_NORMAL);
    RinominaAlPosto(
        destinazione,
        [&] {
            return MoveFileExW(tmp.c_str(), destinazione.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        },
        [&] { DeleteFileW(tmp.c_str()); });
}

void SostituisciFileWin(const std::wstring& destinazione, const std::function<void(HANDLE)>& scrivi) {
    SostituisciConNome(destinazione, [&](const std::wstring& tmp) {
        Maniglia h(CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr));
        if (!h.Valida()) throw UltimoErrore(true);
        scrivi(h.get());
        if (!FlushFileBuffers(h.get())) throw UltimoErrore();
    });
}

void SostituisciSenzaSalvare(const std::wstring& destinazione, const std::function<void(HANDLE)>& scrivi) {
    const std::wstring cartella = CartellaDi(destinazione);
    std::wstring nascosta = CartellaNascostaPer(cartella);
    for (;;) {
        const std::wstring tmp = nascosta.empty() ? NomeTemporaneo(destinazione)
                                                  : nascosta + L"\\" + std::to_wstring(contatoreNascosti++) + L".tmp";
        Maniglia h(
            CreateFileW(tmp.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr));
        if (!h.Valida()) {
            const DWORD e = GetLastError();
            // Gone or taken over since it was made: beside, as where none could be made.
            if (!nascosta.empty()) {
                nascosta = RinunciaNascosta(cartella);
                continue;
            }
            throw ErroreDaWin32(e, true);
        }
        auto scarta = [&] {
            h.Chiudi();
            DeleteFileW(tmp.c_str());
        };
        try {
            scrivi(h.get());
            FILE_BASIC_INFO base{};
            base.FileAttributes = FILE_ATTRIBUTE_NORMAL;
            if (!SetFileInformationByHandle(h.get(), FileBasicInfo, &base, sizeof base)) throw UltimoErrore();
        } catch (...) {
            scarta();
            throw;
        }
        // A folder mounted on the way lies on another volume, where no
        // rename reaches: that copy is written again, beside.
        if (!nascosta.empty()) {
            if (RinominaAperto(h.get(), destinazione)) return;
            if (GetLastError() == ERROR_NOT_SAME_DEVICE) {
                scarta();
                nascosta = RinunciaNascosta(cartella);
                continue;
            }
        }
        RinominaAlPosto(
            destinazione, [&] { return RinominaAperto(h.get(), destinazione) != FALSE; }, scarta);
        return;
    }
}

void RimuoviCartelleNascoste() {
    for (const auto& [genitore, nascosta] : nascoste)
        if (!nascosta.empty()) RemoveDirectoryW(nascosta.c_str());
    nascoste.clear();
}

bool RinominaAperto(HANDLE h, const std::wstring& nuovo) {
    std::vector<char> b(sizeof(FILE_RENAME_INFO) + nuovo.size() * sizeof(wchar_t));
    auto* r = reinterpret_cast<FILE_RENAME_INFO*>(b.data());
    r->ReplaceIfExists = TRUE;
    r->FileNameLength = static_cast<DWORD>(nuovo.size() * sizeof(wchar_t));
    nuovo.copy(r->FileName, nuovo.size());
    r->FileName[nuovo.size()] = L'\0';
    return SetFileInformationByHandle(h, FileRenameInfo, r, static_cast<DWORD>(b.size()));
}

std::wstring FileEseguibile() {
    std::wstring percorso(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, percorso.data(), static_cast<DWORD>(percorso.size()));
        if (n < percorso.size()) {
            percorso.resize(n);
            return percorso;
        }
        percorso.resize(percorso.size() * 2);
    }
}

}  // namespace noce::win32
