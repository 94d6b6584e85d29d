#include "Uscita.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>

namespace estrattore::uscita {

namespace {

using Orologio = std::chrono::steady_clock;

char gruppo[1 << 16];
Orologio::time_point scritto;

}  // namespace

void Avvia() {
    std::setvbuf(stdout, gruppo, _IOFBF, sizeof gruppo);
    scritto = Orologio::now();
}

void Riga(const char* formato, ...) {
    std::va_list argomenti;
    va_start(argomenti, formato);
    std::vprintf(formato, argomenti);
    va_end(argomenti);
    const auto ora = Orologio::now();
    if (ora - scritto >= std::chrono::milliseconds(IntervalloMs)) {
        std::fflush(stdout);
        scritto = ora;
    }
}

void Errore(const char* formato, ...) {
    std::fflush(stdout);
    std::va_list argomenti;
    va_start(argomenti, formato);
    std::vfprintf(stderr, formato, argomenti);
    va_end(argomenti);
}

}  // namespace estrattore::uscita
