/*
 * Parses minisign public key and signature texts into fixed-size byte arrays, and turns a trusted
 * comment and a key id into text. Righe splits the input into lines, and Base64 decodes one whole
 * line into an exact byte count. LeggiChiave and LeggiFirma check the line count, the comment
 * prefixes and the two-byte algorithm tag, then copy the key id and the key or signature out of
 * the decoded bytes. Each refusal returns nothing and leaves its reason in the caller's string.
 */
#include "Minisign.h"

#include <sodium.h>

#include <algorithm>
#include <vector>

namespace noce::firma {

namespace {

constexpr std::string_view CommentoNonFidato = "untrusted comment: ";
constexpr std::string_view CommentoFidato = "trusted comment: ";

// The lines of a small text, each without its LF or CR LF; a last line
// without its end counts as a line, empty lines at the end do not.
std::vector<std::string_view> Righe(std::string_view testo) {
    std::vector<std::string_view> righe;
    while (!testo.empty()) {
        std::size_t fine = testo.find('\n');
        std::string_view riga = testo.substr(0, fine);
        // Only a CR right before the LF, or at the very end, is dropped, so a line holding just
        // "\r" becomes empty.
        if (!riga.empty() && riga.back() == '\r') riga.remove_suffix(1);
        righe.push_back(riga);
        testo.remove_prefix(fine == std::string_view::npos ? testo.size() : fine + 1);
    }
    while (!righe.empty() && righe.back().empty()) righe.pop_back();
    return righe;
}

// Exactly `n` bytes from a whole line of padded base64, nothing around them.
bool Base64(std::string_view riga, unsigned char* uscita, std::size_t n) {
    std::size_t letti = 0;
    const char* fine = nullptr;
    if (sodium_base642bin(uscita, n, riga.data(), riga.size(), nullptr, &letti, &fine,
                          sodium_base64_VARIANT_ORIGINAL) != 0)
        return false;
    // Decoding can succeed with fewer bytes than asked for, so the count is checked; the end
    // pointer refuses any text left after the point where the decoder stopped.
    return letti == n && fine == riga.data() + riga.size();
}

}  // namespace

std::optional<Chiave> LeggiChiave(std::string_view testo, std::string& errore) {
    auto righe = Righe(testo);
    if (righe.size() != 2) {
        errore = "la chiave pubblica deve avere due righe, ne ha " + std::to_string(righe.size());
        return std::nullopt;
    }
    if (!righe[0].starts_with(CommentoNonFidato)) {
        errore = "riga 1 della chiave pubblica non valida: manca \"untrusted comment: \"";
        return std::nullopt;
    }
    // "Ed", the key id, the Ed25519 public key.
    unsigned char b[2 + 8 + 32];
    // 42 bytes in all: 2 for the tag, 8 for the id and 32 for the key; any other decoded length is
    // refused.
    if (!Base64(righe[1], b, sizeof b)) {
        errore = "riga 2 della chiave pubblica non valida: non è una chiave minisign in base64";
        return std::nullopt;
    }
    if (b[0] != 'E' || b[1] != 'd') {
        errore = "algoritmo della chiave pubblica sconosciuto";
        return std::nullopt;
    }
    Chiave k;
    std::copy(b + 2, b + 10, k.id.begin());
    std::copy(b + 10, b + 42, k.pubblica.begin());
    return k;
}

std::optional<Firma> LeggiFirma(std::string_view testo, std::string& errore) {
    // The size is checked before splitting, so an oversized text is refused without being scanned.
    if (testo.size() > MassimoFirma) {
        errore = "il file della firma supera " + std::to_string(MassimoFirma) + " byte";
        return std::nullopt;
    }
    auto righe = Righe(testo);
    if (righe.empty()) {
        errore = "il file della firma è vuoto";
        return std::nullopt;
    }
    if (righe.size() < 4) {
        errore = "la firma è incompleta: ha " + std::to_string(righe.size()) + " delle 4 righe";
        return std::nullopt;
    }
    if (righe.size() > 4) {
        errore = "la firma ha righe in più dopo la quarta";
        return std::nullopt;
    }
    if (!righe[0].starts_with(CommentoNonFidato)) {
        errore = "riga 1 della firma non valida: manca \"untrusted comment: \"";
        return std::nullopt;
    }
    // The algorithm, the key id, the signature.
    unsigned char b[2 + 8 + 64];
    if (!Base64(righe[1], b, sizeof b)) {
        errore = "riga 2 della firma non valida: non è una firma minisign in base64";
        return std::nullopt;
    }
    // The legacy tag is tested first, so its refusal names the format instead of calling it
    // unknown.
    if (b[0] == 'E' && b[1] == 'd') {
        errore = "firma nel vecchio formato Ed, senza prehash: non accettata";
        return std::nullopt;
    }
    if (b[0] != 'E' || b[1] != 'D') {
        errore = "algoritmo della firma sconosciuto";
        return std::nullopt;
    }
    if (!righe[2].starts_with(CommentoFidato)) {
        errore = "riga 3 della firma non valida: manca \"trusted comment: \"";
        return std::nullopt;
    }
    Firma f;
    if (!Base64(righe[3], f.firmaGlobale.data(), f.firmaGlobale.size())) {
        errore = "riga 4 della firma non valida: non è una firma globale in base64";
        return std::nullopt;
    }
    // Bytes 2 to 9 are the key id and bytes 10 to 73 are the 64-byte signature.
    std::copy(b + 2, b + 10, f.id.begin());
    std::copy(b + 10, b + 74, f.firma.begin());
    // Righe already removed the line end, so the comment that is kept and later verified holds no
    // CR or LF.
    f.commentoFidato = righe[2].substr(CommentoFidato.size());
    return f;
}

std::optional<std::string_view> NomeFile(std::string_view commento) {
    for (;;) {
        std::size_t tab = commento.find('\t');
        std::string_view campo = commento.substr(0, tab);
        // Returns a view into `commento`, valid only while that text lives; a bare "file:" yields
        // an empty name, not nothing. For "timestamp:1\tfile:a.zip" the result is "a.zip".
        if (campo.starts_with("file:")) return campo.substr(5);
        if (tab == std::string_view::npos) return std::nullopt;
        commento.remove_prefix(tab + 1);
    }
}

std::string TestoId(const IdChiave& id) {
    static const char cifre[] = "0123456789ABCDEF";
    std::string s;
    // Bytes are printed from the last to the first, two uppercase digits each, so an id whose last
    // byte is 0xAB starts with "AB".
    for (auto i = id.rbegin(); i != id.rend(); ++i) {
        s += cifre[*i >> 4];
        s += cifre[*i & 15];
    }
    return s;
}

}  // namespace noce::firma
