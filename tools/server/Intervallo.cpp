/*
 * Reads one byte range from a Range header against a file size. The result is left as constructed,
 * which Servi answers with the whole file, or becomes Parte with inclusive bounds [inizio, fine],
 * or Insoddisfacibile.
 */
#include "Intervallo.h"

#include "platform/testo/Spazi.h"

namespace server {

// At most 19 digits can never overflow a uint64, since any 19-digit value is below 2^64. Only
// ASCII digits are accepted, with no sign or blanks, and v is changed even when the text is
// refused.
bool NumeroDecimale(const std::string& s, std::uint64_t& v) {
    if (s.empty() || s.size() > 19) return false;
    v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return true;
}

Intervallo LeggiIntervallo(const std::string& intestazione, std::uint64_t dimensione) {
    Intervallo r;
    std::string h = noce::SenzaSpazi(intestazione);
    // The "bytes=" prefix must match exactly, case included. Any other unit leaves r untouched.
    if (h.rfind("bytes=", 0) != 0) return r;
    std::string richiesto = noce::SenzaSpazi(h.substr(6));
    // A list of ranges is not split; the whole request is ignored, so the full file is sent.
    if (richiesto.find(',') != std::string::npos) return r;
    auto trattino = richiesto.find('-');
    if (trattino == std::string::npos) return r;
    std::string a = noce::SenzaSpazi(richiesto.substr(0, trattino));
    std::string b = noce::SenzaSpazi(richiesto.substr(trattino + 1));
    std::uint64_t x = 0, y = 0;
    if (a.empty()) {
        // The last N bytes.
        if (!NumeroDecimale(b, y)) return r;
        // "-0", or any suffix range on an empty file, cannot be satisfied.
        if (y == 0 || dimensione == 0) {
            r.tipo = Intervallo::Tipo::Insoddisfacibile;
            return r;
        }
        r.tipo = Intervallo::Tipo::Parte;
        // A suffix longer than the file starts at byte 0. With a size of 10, "-500" gives 0–9 and
        // "-3" gives 7–9.
        r.inizio = y >= dimensione ? 0 : dimensione - y;
        r.fine = dimensione - 1;
        return r;
    }
    if (!NumeroDecimale(a, x)) return r;
    if (b.empty()) {
        // An open end runs to the last byte: with a size of 10, "5-" gives 5–9.
        y = dimensione == 0 ? 0 : dimensione - 1;
    } else if (!NumeroDecimale(b, y) || y < x) {
        return r;
    }
    // A start at or past the end is a 416: with a size of 10, "10-" cannot be satisfied.
    if (x >= dimensione) {
        r.tipo = Intervallo::Tipo::Insoddisfacibile;
        return r;
    }
    r.tipo = Intervallo::Tipo::Parte;
    r.inizio = x;
    // The end is clamped to the last byte: with a size of 10, "2-99" gives 2–9.
    r.fine = y >= dimensione ? dimensione - 1 : y;
    return r;
}

}  // namespace server
