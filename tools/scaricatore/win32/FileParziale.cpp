/*
 * Keeps a download in a hidden temporary file next to the target, then either renames it over the
 * target or deletes it. The constructor creates the temporary. Scrivi appends to it and counts the
 * bytes in dimensione_, Svuota truncates it to zero, and Leggi replays those bytes through a
 * callback. Consegna flushes, closes and renames the file. Scarta, which the destructor also runs,
 * closes the handle and deletes the temporary unless Consegna succeeded. The handle is kept as an
 * integer, and -1 means closed.
 */
#include "../FileParziale.h"

#include <windows.h>

#include <stdexcept>
#include <vector>

#include "platform/win32/ErroriWin.h"
#include "platform/win32/FileWin.h"
#include "platform/win32/Unicode.h"

namespace scaricatore {

namespace {

using noce::win32::Larga;

// -1 converts to INVALID_HANDLE_VALUE, so a closed handle and a failed open look the same here.
HANDLE H(std::intptr_t m) { return reinterpret_cast<HANDLE>(m); }

// Reads GetLastError, so it must run straight after the failing call. It falls back to the numeric
// code when the system has no text for it.
[[noreturn]] void Errore(const std::string& cosa) {
    DWORD e = GetLastError();
    std::string testo = noce::win32::TestoDiSistema(e);
    throw std::runtime_error(cosa + ": " + (testo.empty() ? "errore " + std::to_string(e) : testo));
}

}  // namespace

FileParziale::FileParziale(std::string destinazione, std::uint64_t massimo)
    : destinazione_(std::move(destinazione)), massimo_(massimo) {
    // Takes the folder before the last slash or backslash, e.g. "d\\f.zip" gives "d"; a bare name
    // gives ".".
    auto barra = destinazione_.find_last_of("\\/");
    std::string cartella = barra == std::string::npos ? "." : destinazione_.substr(0, barra);
    // A short name: the target's own may already be close to the limit.
    // CREATE_NEW never opens what is there, a link included.
    for (int n = 0;; ++n) {
        temporaneo_ =
            cartella + "\\.scarico-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(n) + ".tmp";
        HANDLE h =
            CreateFileW(Larga(temporaneo_).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                        nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            maniglia_ = reinterpret_cast<std::intptr_t>(h);
            break;
        }
        // Any error other than a taken name fails at once. Taken names are retried for n = 0 to
        // 101, 102 tries, before giving up.
        if (GetLastError() != ERROR_FILE_EXISTS || n > 100) Errore("impossibile creare " + temporaneo_);
    }
}

FileParziale::~FileParziale() { Scarta(); }

void FileParziale::Scarta() {
    // Can run any number of times: the handle becomes -1, and scartato_ stops a second delete.
    if (H(maniglia_) != INVALID_HANDLE_VALUE) CloseHandle(H(maniglia_));
    maniglia_ = -1;
    if (!consegnato_ && !scartato_) DeleteFileW(Larga(temporaneo_).c_str());
    scartato_ = true;
}

void FileParziale::Scrivi(const char* dati, std::size_t n) {
    try {
        noce::win32::ScriviTuttoWin(H(maniglia_), dati, n);
    } catch (const std::exception& e) {
        throw std::runtime_error("scrittura di " + temporaneo_ + ": " + e.what());
    }
    // Counted only after the whole write succeeded; Leggi reads back exactly this many bytes.
    dimensione_ += n;
}

// Moves the pointer to the start as well, so the next write begins at offset 0.
void FileParziale::Svuota() {
    LARGE_INTEGER zero{};
    if (!SetFilePointerEx(H(maniglia_), zero, nullptr, FILE_BEGIN) || !SetEndOfFile(H(maniglia_)))
        Errore("svuotamento di " + temporaneo_);
    dimensione_ = 0;
}

void FileParziale::Leggi(const std::function<void(const char*, std::size_t)>& pezzo) const {
    std::vector<char> buf(std::size_t{1} << 18);
    for (std::uint64_t posizione = 0; posizione < dimensione_;) {
        OVERLAPPED o{};
        // Splits the 64-bit position into halves, e.g. 5 GiB gives a high part of 1 and a low part
        // of 1 GiB.
        o.Offset = static_cast<DWORD>(posizione);
        o.OffsetHigh = static_cast<DWORD>(posizione >> 32);
        DWORD letti = 0;
        if (!ReadFile(H(maniglia_), buf.data(), static_cast<DWORD>(buf.size()), &letti, &o) &&
            GetLastError() != ERROR_HANDLE_EOF)
            Errore("lettura di " + temporaneo_);
        // A file shorter than dimensione_ would otherwise loop forever on empty reads.
        if (letti == 0) throw std::runtime_error(temporaneo_ + " è più corto del previsto");
        pezzo(buf.data(), letti);
        posizione += letti;
    }
    // A read at an offset moves the file pointer of a synchronous handle:
    // a write after this one must still append.
    LARGE_INTEGER zero{};
    if (!SetFilePointerEx(H(maniglia_), zero, nullptr, FILE_END)) Errore("lettura di " + temporaneo_);
}

void FileParziale::Consegna() {
    // Flushes before the rename, so the target is never replaced by data still in cache.
    if (!FlushFileBuffers(H(maniglia_))) Errore("scrittura su disco di " + temporaneo_);
    HANDLE h = H(maniglia_);
    // Cleared before CloseHandle, so Scarta never closes the handle a second time, even if this
    // close fails.
    maniglia_ = -1;
    if (!CloseHandle(h)) Errore("chiusura di " + temporaneo_);
    // The platform's replace: made visible, renamed over the target, with
    // the retries a reader holding the target needs.
    std::wstring mio = Larga(temporaneo_);
    try {
        noce::win32::SostituisciConNome(Larga(destinazione_), [&](const std::wstring& suo) {
            if (!MoveFileExW(mio.c_str(), suo.c_str(), 0)) throw noce::win32::UltimoErrore();
        });
    } catch (const std::exception& e) {
        throw std::runtime_error("impossibile sostituire " + destinazione_ + ": " + e.what());
    }
    // Set only once the rename has worked; otherwise Scarta still deletes the temporary.
    consegnato_ = true;
}

}  // namespace scaricatore
