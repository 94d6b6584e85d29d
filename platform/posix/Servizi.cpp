// The clock, the regional separators, the program's version and its own
// folder on a Linux host.
#include <cstdlib>
#include <ctime>

#include "../Orologio.h"
#include "Percorsi.h"
#include "Versione.h"

namespace noce::sistema {

DataOra OrologioDiSistema() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// The emulated machine has no regional settings.
Separatori SeparatoriDataOra() { return {}; }

// A Linux program has no version resource: the numbers it was built with
// stand for one.
NumeriVersione VersioneProgramma() { return {VersioneMaggiore, VersioneMinore, VersioneRevisione}; }

std::string CartellaProgramma() {
    // NOCE_CARTELLA_PROGRAMMA (a Windows path without a trailing "\") puts
    // the installer's folder on a test drive without moving the test program.
    if (const char* c = std::getenv("NOCE_CARTELLA_PROGRAMMA"); c && *c) return c;
    return posix::PercorsoWindows(posix::CartellaEseguibile());
}

}  // namespace noce::sistema
