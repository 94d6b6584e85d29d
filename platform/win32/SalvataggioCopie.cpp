#include "SalvataggioCopie.h"

#include <windows.h>

#include <atomic>
#include <exception>
#include <functional>
#include <future>
#include <iterator>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "ErroriWin.h"
#include "FileWin.h"

namespace noce::win32 {

namespace {

using Osservatore = std::function<void(const std::wstring&)>;

// Copies not yet flushed, and a flush of earlier ones under way with the
// copies it takes.
std::mutex guardia;
std::vector<std::wstring> daSalvare;
std::future<void> salvataggio;
std::vector<std::wstring> inSalvataggio;
Osservatore osservatore;

std::wstring CartellaDi(const std::wstring& p) {
    auto barra = p.find_last_of(L"\\/");
    return barra == std::wstring::npos ? L"." : p.substr(0, barra + 1);
}

// The device of the volume that holds `cartella` ("\\.\C:"); empty where
// there is none to open (a share), and the copies there go one by one.
std::wstring Volume(const std::wstring& cartella) {
    wchar_t radice[MAX_PATH + 1];
    if (!GetVolumePathNameW(cartella.c_str(), radice, MAX_PATH + 1)) return {};
    std::wstring r = radice;
    if (r.size() == 3 && r[1] == L':') return L"\\\\.\\" + r.substr(0, 2);
    // A disk mounted on a folder: its \\?\Volume{...} name, without the
    // final backslash, is the device.
    wchar_t nome[64];
    if (!GetVolumeNameForVolumeMountPointW(radice, nome, 64)) return {};
    std::wstring v = nome;
    if (!v.empty() && v.back() == L'\\') v.pop_back();
    return v;
}

// One flush for everything written to a volume. It takes administrator
// rights, and a file system that offers it (Wine's does not); false when
// either is missing.
bool SalvaVolume(const std::wstring& volume) {
    Maniglia h(CreateFileW(volume.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                           nullptr));
    return h.Valida() && FlushFileBuffers(h.get());
}

// Without the volume, each copy on its own, several at a time: the disk
// then takes many in one go, where one after the other each waits for its
// own turn. A copy gone since (deleted, or replaced by someone else) has
// nothing of ours left to flush.
void SalvaUnoAUno(const std::vector<std::wstring>& file, const Osservatore& osserva) {
    constexpr unsigned Insieme = 8;
    std::atomic<std::size_t> prossimo{0};
    std::mutex m;
    std::exception_ptr errore;
    auto lavora = [&] {
        for (std::size_t i; (i = prossimo++) < file.size();) {
            Maniglia h(CreateFileW(file[i].c_str(), GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
            DWORD e = h.Valida() ? ERROR_SUCCESS : GetLastError();
            if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND) continue;
            if (e == ERROR_SUCCESS && !FlushFileBuffers(h.get())) e = GetLastError();
            std::lock_guard<std::mutex> l(m);
            if (e != ERROR_SUCCESS) {
                if (!errore) errore = std::make_exception_ptr(ErroreDaWin32(e));
                prossimo = file.size();
                return;
            }
            if (osserva) osserva(file[i]);
        }
    };
    std::vector<std::thread> fili;
    for (unsigned k = 1; k < Insieme && k < file.size(); ++k) fili.emplace_back(lavora);
    lavora();
    for (auto& f : fili) f.join();
    if (errore) std::rethrow_exception(errore);
}

void Salva(const std::vector<std::wstring>& file, const Osservatore& osserva) {
    std::map<std::wstring, std::wstring> volumeDi;  // by folder: thousands of copies share a few
    std::map<std::wstring, std::vector<std::wstring>> perVolume;
    for (const auto& f : file) {
        const std::wstring cartella = CartellaDi(f);
        auto v = volumeDi.find(cartella);
        if (v == volumeDi.end()) v = volumeDi.emplace(cartella, Volume(cartella)).first;
        perVolume[v->second].push_back(f);
    }
    for (const auto& [volume, copie] : perVolume) {
        if (!volume.empty() && SalvaVolume(volume)) {
            if (osserva) osserva(volume);
            continue;
        }
        SalvaUnoAUno(copie, osserva);
    }
}

}  // namespace

void CopiaDaSalvare(const std::wstring& percorso) {
    std::lock_guard<std::mutex> l(guardia);
    daSalvare.push_back(percorso);
}

void AvviaSalvataggio() {
    std::lock_guard<std::mutex> l(guardia);
    if (salvataggio.valid() || daSalvare.empty()) return;
    inSalvataggio = std::move(daSalvare);
    daSalvare.clear();
    salvataggio = std::async(std::launch::async, Salva, std::cref(inSalvataggio), osservatore);
}

// A flush that fails keeps its copies noted: every later deletion tries
// them again and fails as well, so no source goes while its copy may still
// be only in memory.
void SalvaCopie() {
    std::lock_guard<std::mutex> l(guardia);
    auto rinota = [](std::vector<std::wstring>& file) {
        daSalvare.insert(daSalvare.begin(), std::make_move_iterator(file.begin()), std::make_move_iterator(file.end()));
        file.clear();
    };
    if (salvataggio.valid()) {
        try {
            salvataggio.get();
        } catch (...) {
            rinota(inSalvataggio);
            throw;
        }
        inSalvataggio.clear();
    }
    if (daSalvare.empty()) return;
    std::vector<std::wstring> file = std::move(daSalvare);
    daSalvare.clear();
    try {
        Salva(file, osservatore);
    } catch (...) {
        rinota(file);
        throw;
    }
}

void OsservaSalvataggio(std::function<void(const std::wstring&)> o) {
    std::lock_guard<std::mutex> l(guardia);
    osservatore = std::move(o);
}

}  // namespace noce::win32
