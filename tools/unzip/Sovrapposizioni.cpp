/*
 * Finds whether two entries of a zip archive claim the same bytes by reading the archive's own
 * records through a libzip source. Lettore opens the source, measures it and serves bounded reads.
 * TrovaDirectory locates the central directory from the end record or its Zip64 counterpart, and
 * Voce turns each central record into the span from its local header to the end of its compressed
 * data. CercaSovrapposizione sorts those spans by start and returns the first overlapping pair of
 * names, each quoted, or an empty string when none overlap. A broken structure throws
 * std::runtime_error.
 */
#include "Sovrapposizioni.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace estrattore {

namespace {

// Record signatures as the zip format writes them, compared against four-byte little-endian reads
// made by Numero.
constexpr std::uint32_t FirmaLocale = 0x04034b50;
constexpr std::uint32_t FirmaCentrale = 0x02014b50;
constexpr std::uint32_t FirmaFine = 0x06054b50;
constexpr std::uint32_t FirmaFine64 = 0x06064b50;
constexpr std::uint32_t FirmaLocalizzatore64 = 0x07064b50;

struct Estensione {
    // The half-open byte range [inizio, fine) of one entry in the archive.
    std::uint64_t inizio = 0, fine = 0;
    std::string nome;
};

class Lettore {
public:
    // The size comes from seeking to the end. On failure the source is closed before throwing,
    // because the destructor does not run for an object whose constructor throws.
    explicit Lettore(zip_source_t* s) : s_(s) {
        if (zip_source_open(s_) < 0) throw std::runtime_error(zip_error_strerror(zip_source_error(s_)));
        if (zip_source_seek(s_, 0, SEEK_END) < 0 || (dimensione_ = zip_source_tell(s_)) < 0) {
            zip_source_close(s_);
            throw std::runtime_error(zip_error_strerror(zip_source_error(s_)));
        }
    }
    ~Lettore() { zip_source_close(s_); }
    Lettore(const Lettore&) = delete;
    Lettore& operator=(const Lettore&) = delete;

    std::uint64_t Dimensione() const { return static_cast<std::uint64_t>(dimensione_); }

    // `n` bytes at `posizione`, fewer where the archive ends.
    std::string Leggi(std::uint64_t posizione, std::uint64_t n) {
        if (posizione >= Dimensione()) return {};
        n = std::min(n, Dimensione() - posizione);
        std::string b(static_cast<std::size_t>(n), '\0');
        if (zip_source_seek(s_, static_cast<zip_int64_t>(posizione), SEEK_SET) < 0 ||
            zip_source_read(s_, b.data(), n) != static_cast<zip_int64_t>(n))
            throw std::runtime_error(zip_error_strerror(zip_source_error(s_)));
        return b;
    }

private:
    zip_source_t* s_;
    zip_int64_t dimensione_ = 0;
};

// Reads `byte` bytes little-endian: with byte 2, "\x34\x12" gives 0x1234. The caller keeps o +
// byte within b.
std::uint64_t Numero(const std::string& b, std::size_t o, int byte) {
    std::uint64_t v = 0;
    for (int i = byte - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[o + static_cast<std::size_t>(i)]);
    return v;
}

[[noreturn]] void Illeggibile() { throw std::runtime_error("directory centrale illeggibile"); }

struct Directory {
    std::uint64_t inizio = 0, dimensione = 0;
};

// Where the central directory lies: the end record's numbers, or the Zip64
// record's where the end record says they did not fit.
Directory TrovaDirectory(Lettore& l) {
    // The end record is 22 bytes plus a comment of at most 0xFFFF bytes, so it lies within the
    // last 65557 bytes.
    const std::uint64_t coda = std::min<std::uint64_t>(l.Dimensione(), 22 + 0xFFFF);
    const std::string b = l.Leggi(l.Dimensione() - coda, coda);
    std::size_t fine = std::string::npos;
    // Scans backward from the last offset where 22 bytes fit (78 in a 100-byte tail). It takes the
    // first signature found whose comment length stays inside the tail.
    for (std::size_t i = b.size() >= 22 ? b.size() - 22 + 1 : 0; i-- > 0;)
        if (Numero(b, i, 4) == FirmaFine && i + 22 + Numero(b, i + 20, 2) <= b.size()) {
            fine = i;
            break;
        }
    if (fine == std::string::npos) Illeggibile();
    // Offset 16 holds the directory's start and offset 12 its size.
    Directory d{Numero(b, fine + 16, 4), Numero(b, fine + 12, 4)};
    // A start or size of 0xFFFFFFFF, or an entry count of 0xFFFF, points to Zip64; otherwise these
    // numbers are final.
    if (d.inizio != 0xFFFFFFFF && d.dimensione != 0xFFFFFFFF && Numero(b, fine + 10, 2) != 0xFFFF) return d;
    // With no locator 20 bytes before the end record, the 32-bit numbers are used as they stand.
    if (fine < 20 || Numero(b, fine - 20, 4) != FirmaLocalizzatore64) return d;
    // The locator's offset 8 gives the position of the Zip64 end record. Its fixed 56 bytes hold
    // the directory size at 40 and the start at 48.
    const std::string r = l.Leggi(Numero(b, fine - 20 + 8, 8), 56);
    if (r.size() < 56 || Numero(r, 0, 4) != FirmaFine64) Illeggibile();
    return {Numero(r, 48, 8), Numero(r, 40, 8)};
}

// One central record's span in the archive, from its local header on.
Estensione Voce(Lettore& l, const std::string& cd, std::size_t o, std::size_t lunghezza) {
    Estensione e;
    // Central record offsets: 20 is the compressed size, 42 the local header's position, 28 and 30
    // the name and extra lengths.
    std::uint64_t compresso = Numero(cd, o + 20, 4);
    e.inizio = Numero(cd, o + 42, 4);
    const std::size_t nome = Numero(cd, o + 28, 2), extra = Numero(cd, o + 30, 2);
    e.nome = cd.substr(o + 46, nome);
    // The Zip64 field holds, in this order, only the numbers that did not fit.
    const std::size_t fineExtra = std::min(o + 46 + nome + extra, o + lunghezza);
    // Walks the extra fields as id and length pairs inside this record; a field that runs past the
    // record ends the walk.
    for (std::size_t x = o + 46 + nome; x + 4 <= fineExtra;) {
        const std::size_t id = Numero(cd, x, 2), n = Numero(cd, x + 2, 2);
        if (x + 4 + n > fineExtra) break;
        if (id == 0x0001) {
            std::size_t p = x + 4;
            auto prossimo = [&](std::uint64_t& v) {
                // Only a value of exactly 0xFFFFFFFF takes the next 8 bytes. The uncompressed size
                // is read only to keep the fields in order.
                if (v != 0xFFFFFFFF || p + 8 > x + 4 + n) return;
                v = Numero(cd, p, 8);
                p += 8;
            };
            std::uint64_t originale = Numero(cd, o + 24, 4);
            prossimo(originale);
            prossimo(compresso);
            prossimo(e.inizio);
        }
        x += 4 + n;
    }
    const std::string locale = l.Leggi(e.inizio, 30);
    std::uint64_t testa = 30;
    // The local header is 30 bytes plus its own name and extra lengths. When it cannot be read or
    // lacks its signature, 30 is assumed.
    if (locale.size() == 30 && Numero(locale, 0, 4) == FirmaLocale)
        testa += Numero(locale, 26, 2) + Numero(locale, 28, 2);
    // Clipped to the archive, so no sum overflows; what lies past the end
    // is libzip's to report when the entry is read.
    e.fine = e.inizio +
             std::min(testa + std::min(compresso, l.Dimensione()), l.Dimensione() - std::min(e.inizio, l.Dimensione()));
    // For a 1000-byte archive with inizio 900, testa 50 and compresso 200, fine = 900 + min(250,
    // 100) = 1000.
    return e;
}

}  // namespace

std::string CercaSovrapposizione(zip_source_t* archivio) {
    Lettore l(archivio);
    const Directory d = TrovaDirectory(l);
    // A directory said to be larger than the whole archive is refused before anything is read.
    if (d.dimensione > l.Dimensione()) Illeggibile();
    const std::string cd = l.Leggi(d.inizio, d.dimensione);
    std::vector<Estensione> voci;
    // Records are taken while a central signature starts at o; the first other bytes, such as the
    // end record, end the loop.
    for (std::size_t o = 0; o + 46 <= cd.size() && Numero(cd, o, 4) == FirmaCentrale;) {
        const std::size_t lunghezza = 46 + Numero(cd, o + 28, 2) + Numero(cd, o + 30, 2) + Numero(cd, o + 32, 2);
        // A record whose name, extra and comment run past the directory makes the structure
        // unreadable.
        if (o + lunghezza > cd.size()) Illeggibile();
        voci.push_back(Voce(l, cd, o, lunghezza));
        o += lunghezza;
    }
    std::sort(voci.begin(), voci.end(), [](const Estensione& a, const Estensione& b) { return a.inizio < b.inizio; });
    const Estensione* ultima = nullptr;  // the one that reaches furthest so far
    // Each span is compared with the earlier span that reaches furthest. With A [0,100) and B
    // [50,80), B overlaps A, and a later C starting at 90 is still caught against A.
    for (const auto& v : voci) {
        // Names the later-starting entry first.
        if (ultima && v.inizio < ultima->fine) return "\"" + v.nome + "\" e \"" + ultima->nome + "\"";
        if (!ultima || v.fine > ultima->fine) ultima = &v;
    }
    return {};
}

}  // namespace estrattore
