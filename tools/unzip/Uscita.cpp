/*
 * Progress lines are formatted into one shared string and written to standard output with a single
 * fwrite once it holds 64 KiB or IntervalloMs have passed since the last write. Errore empties
 * that string before writing to standard error. Avvia must run first, so the clock starts and the
 * last batch still goes out at exit.
 */
#include "Uscita.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace estrattore::uscita {

namespace {

using Orologio = std::chrono::steady_clock;

// Gathered here rather than in stdout's own buffer: MinGW's printf hands
// every line to the system on its own, whatever buffer stdout was given.
std::string gruppo;
Orologio::time_point scritto;

void Scrivi() {
    if (gruppo.empty()) return;
    std::fwrite(gruppo.data(), 1, gruppo.size(), stdout);
    std::fflush(stdout);
    gruppo.clear();
    scritto = Orologio::now();
}

void Aggiungi(const char* formato, std::va_list argomenti) {
    std::va_list copia;
    // The first vsnprintf consumes argomenti, so an untouched copy is kept for a second pass. For
    // example, a 600-character line returns n = 600, is formatted again into a string of 601
    // bytes, and only its 600 characters are appended.
    va_copy(copia, argomenti);
    char breve[512];
    const int n = std::vsnprintf(breve, sizeof breve, formato, argomenti);
    if (n >= static_cast<int>(sizeof breve)) {
        std::string lungo(static_cast<std::size_t>(n) + 1, '\0');
        std::vsnprintf(lungo.data(), lungo.size(), formato, copia);
        gruppo.append(lungo.data(), static_cast<std::size_t>(n));
    } else if (n > 0) {
        gruppo.append(breve, static_cast<std::size_t>(n));
    }
    va_end(copia);
}

}  // namespace

void Avvia() {
    scritto = Orologio::now();
    std::atexit(Scrivi);
}

void Riga(const char* formato, ...) {
    std::va_list argomenti;
    va_start(argomenti, formato);
    Aggiungi(formato, argomenti);
    va_end(argomenti);
    if (gruppo.size() >= 1 << 16 || Orologio::now() - scritto >= std::chrono::milliseconds(IntervalloMs)) Scrivi();
}

void Errore(const char* formato, ...) {
    Scrivi();
    std::va_list argomenti;
    va_start(argomenti, formato);
    std::vfprintf(stderr, formato, argomenti);
    va_end(argomenti);
}

}  // namespace estrattore::uscita
