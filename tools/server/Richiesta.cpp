/*
 * Turns the bytes of an HTTP/1.x request head into a Richiesta. FineTesta first finds where the
 * head ends in the received data. LeggiRichiesta then splits that head into lines, checks the
 * request line and decodes its path, and collects the headers whose names are valid tokens. It
 * then takes the body length from Content-Length and decides whether the connection stays open.
 * Each refusal returns the status to answer with. Header lookups through Intestazione and Ha
 * ignore case and look at the headers in the order received.
 */
#include "Richiesta.h"

#include <algorithm>
#include <cctype>

#include "Intervallo.h"
#include "platform/testo/Minuscolo.h"
#include "platform/testo/Spazi.h"

namespace server {

namespace {

// A token here is printable ASCII without blanks or HTTP separators. It is used for the method and
// for header names.
bool Simbolo(const std::string& s) {
    if (s.empty()) return false;
    for (unsigned char c : s)
        if (c <= ' ' || c >= 0x7f || std::string("\"(),/:;<=>?@[\\]{}").find(static_cast<char>(c)) != std::string::npos)
            return false;
    return true;
}

int Esadecimale(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The path of an origin-form or absolute-form target, %XX decoded.
bool Percorso(const std::string& bersaglio, std::string& percorso) {
    std::string p = bersaglio;
    if (p.rfind("http://", 0) == 0) {
        auto barra = p.find('/', 7);
        p = barra == std::string::npos ? "/" : p.substr(barra);
    }
    if (p.empty() || p[0] != '/') return false;
    // The query and fragment are cut before decoding, so an encoded "%3F" stays part of the path.
    p = p.substr(0, p.find_first_of("?#"));
    percorso.clear();
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (p[i] != '%') {
            percorso += p[i];
            continue;
        }
        // Each '%' needs two hex digits after it, so "%4" at the end or "%zz" is a 400. A decoded
        // "%2F" becomes a real '/', which FileDi splits on, and "%00" becomes a NUL, which FileDi
        // refuses.
        int a = i + 2 < p.size() ? Esadecimale(p[i + 1]) : -1;
        int b = a >= 0 ? Esadecimale(p[i + 2]) : -1;
        if (b < 0) return false;
        percorso += static_cast<char>(a * 16 + b);
        i += 2;
    }
    return true;
}

// Splits on LF and drops one trailing CR per line. A final "\n" adds no extra empty line, because
// the loop stops at the end of the text.
std::vector<std::string> Righe(const std::string& testa) {
    std::vector<std::string> righe;
    std::size_t i = 0;
    while (i < testa.size()) {
        auto j = testa.find('\n', i);
        if (j == std::string::npos) j = testa.size();
        std::string riga = testa.substr(i, j - i);
        if (!riga.empty() && riga.back() == '\r') riga.pop_back();
        righe.push_back(riga);
        i = j + 1;
    }
    return righe;
}

// The request line must have exactly two spaces, as in "GET / HTTP/1.1". Any more or fewer is a
// 400.
int PrimaRiga(const std::string& riga, Richiesta& r) {
    auto a = riga.find(' ');
    auto b = a == std::string::npos ? a : riga.find(' ', a + 1);
    if (b == std::string::npos || riga.find(' ', b + 1) != std::string::npos) return 400;
    r.metodo = riga.substr(0, a);
    r.bersaglio = riga.substr(a + 1, b - a - 1);
    r.versione = riga.substr(b + 1);
    if (!Simbolo(r.metodo)) return 400;
    // A version of the wrong shape is a 400, while a well-formed "HTTP/2.0" is a 505.
    if (r.versione.size() != 8 || r.versione.rfind("HTTP/", 0) != 0) return 400;
    if (r.versione != "HTTP/1.1" && r.versione != "HTTP/1.0") return 505;
    if (!Percorso(r.bersaglio, r.percorso)) return 400;
    return 0;
}

int Corpo(Richiesta& r) {
    // Any Transfer-Encoding at all is refused, whatever its value.
    if (r.Ha("Transfer-Encoding")) return 501;
    bool vista = false;
    for (const auto& [nome, valore] : r.intestazioni) {
        if (!noce::UgualeSenzaCaso(nome, "Content-Length")) continue;
        std::uint64_t n = 0;
        // Repeated Content-Length headers must agree: "5" and "5" pass, but "5" and "6" give a
        // 400.
        if (!NumeroDecimale(valore, n) || (vista && n != r.lunghezzaCorpo)) return 400;
        r.lunghezzaCorpo = n;
        vista = true;
    }
    return 0;
}

}  // namespace

// Returns the value of the first header with that name.
std::string Richiesta::Intestazione(const std::string& nome) const {
    for (const auto& [n, v] : intestazioni)
        if (noce::UgualeSenzaCaso(n, nome)) return v;
    return "";
}

bool Richiesta::Ha(const std::string& nome) const {
    return std::any_of(intestazioni.begin(), intestazioni.end(),
                       [&](const auto& i) { return noce::UgualeSenzaCaso(i.first, nome); });
}

// A blank line is either "\n\n" or "\n\r\n". For "GET / HTTP/1.1\r\n\r\n" the first LF is at 15
// and is followed by CR LF, so the result is 18, the full length.
std::size_t FineTesta(const std::string& dati) {
    for (std::size_t i = dati.find('\n'); i != std::string::npos; i = dati.find('\n', i + 1)) {
        if (i + 1 < dati.size() && dati[i + 1] == '\n') return i + 2;
        if (i + 2 < dati.size() && dati[i + 1] == '\r' && dati[i + 2] == '\n') return i + 3;
    }
    return 0;
}

int LeggiRichiesta(const std::string& testa, Richiesta& r) {
    // Resetting first means no field left from an earlier request on the same object carries over.
    r = Richiesta{};
    // The size limit is checked before any splitting, which bounds the work done on the head.
    if (testa.size() > MassimaTesta) return 431;
    std::vector<std::string> righe = Righe(testa);
    // A client may send empty lines before its request.
    while (!righe.empty() && righe.front().empty()) righe.erase(righe.begin());
    while (!righe.empty() && righe.back().empty()) righe.pop_back();
    if (righe.empty()) return 400;
    if (int codice = PrimaRiga(righe[0], r)) return codice;
    // The request line itself does not count toward the header limit.
    if (righe.size() - 1 > MassimeIntestazioni) return 431;
    for (std::size_t i = 1; i < righe.size(); ++i) {
        const std::string& riga = righe[i];
        auto due = riga.find(':');
        // A space before the colon, or a folded continuation line beginning with a blank, fails
        // the token test and gives a 400.
        if (due == std::string::npos || !Simbolo(riga.substr(0, due))) return 400;
        // A CR that is not at the end of a line, or a NUL, gives a 400.
        if (riga.find_first_of(std::string("\r\0", 2)) != std::string::npos) return 400;
        r.intestazioni.emplace_back(riga.substr(0, due), noce::SenzaSpazi(riga.substr(due + 1)));
    }
    if (int codice = Corpo(r)) return codice;
    std::string connessione = r.Intestazione("Connection");
    std::transform(connessione.begin(), connessione.end(), connessione.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    // Under HTTP/1.1 the connection stays open unless Connection contains "close". Under 1.0 it
    // stays open only when Connection contains "keep-alive". Both tests are lower-cased substring
    // matches.
    if (r.versione == "HTTP/1.1") r.tieniAperta = connessione.find("close") == std::string::npos;
    else r.tieniAperta = connessione.find("keep-alive") != std::string::npos;
    return 0;
}

}  // namespace server
