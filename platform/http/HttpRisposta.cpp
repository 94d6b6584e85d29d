// Reading one HTTP/1.x response off a connection, framed the way RFC 9112
// frames it, without ever asking for a byte past its end.
#include <algorithm>
#include <cstdint>
#include <optional>

#include "../testo/Minuscolo.h"
#include "../testo/Spazi.h"
#include "Http.h"

namespace noce::http {

namespace {

// A response's status line and headers together may not exceed this: a
// peer that sends an endless header is not a server we can talk to.
constexpr std::size_t MassimoTestata = 64 * 1024;
// The size is checked after each hex digit, so n is at most 2^40 before the next multiply and can
// never overflow 64 bits.
constexpr std::uint64_t MassimoBlocco = std::uint64_t{1} << 40;

ErroreRuntime NonValida() { return ErroreWinHttp(codice::RispostaNonValida); }
ErroreRuntime Interrotta() { return ErroreWinHttp(codice::ConnessioneInterrotta); }

bool Cifre(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Buffers bytes pulled from the source; pos_ marks the first unread byte. Bytes read past one
// part, such as the headers or a chunk, stay buffered for the next call.
class Lettore {
public:
    // Holds a reference, so the source must outlive the reader.
    explicit Lettore(const Sorgente& sorgente) : sorgente_(sorgente) {}

    // A line without its CR LF (or bare LF). Nothing at a clean end of the
    // stream before the line began.
    std::optional<std::string> Riga(std::size_t& bilancio) {
        for (;;) {
            auto lf = buf_.find('\n', pos_);
            if (lf != std::string::npos) {
                std::string riga = buf_.substr(pos_, lf - pos_);
                // Each line costs its length plus its LF against the caller's allowance, which the
                // status line and all the headers share.
                if (riga.size() + 1 > bilancio) throw NonValida();
                bilancio -= riga.size() + 1;
                pos_ = lf + 1;
                if (!riga.empty() && riga.back() == '\r') riga.pop_back();
                return riga;
            }
            // With no LF buffered, everything pending belongs to this one line, so a line already
            // over its allowance is refused before more is read.
            if (buf_.size() - pos_ > bilancio) throw NonValida();
            if (!Riempi(4096)) {
                // The end of the stream is clean only between lines; a partial line means the
                // connection broke.
                if (pos_ == buf_.size()) return std::nullopt;
                throw Interrotta();
            }
        }
    }

    void Esatti(std::uint64_t n, const Pozzo& destinazione) {
        while (n > 0) {
            // Asks for no more than the bytes still owed, so no byte after the body is taken from
            // the connection.
            if (pos_ == buf_.size() && !Riempi(static_cast<std::size_t>(std::min<std::uint64_t>(n, 65536))))
                throw Interrotta();
            std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(n, buf_.size() - pos_));
            destinazione(buf_.data() + pos_, k);
            pos_ += k;
            n -= k;
        }
    }

    void FinoAllaFine(const Pozzo& destinazione) {
        do {
            // Bytes already buffered, such as body bytes that arrived with the headers, are
            // delivered before any new read.
            if (pos_ < buf_.size()) destinazione(buf_.data() + pos_, buf_.size() - pos_);
            pos_ = buf_.size();
        } while (Riempi(65536));
    }

private:
    // Asks for at most `massimo` more bytes; false at the end of the stream.
    bool Riempi(std::size_t massimo) {
        // Unread bytes are kept and new ones appended after them; only a fully consumed buffer
        // starts over at zero.
        if (pos_ == buf_.size()) {
            buf_.clear();
            pos_ = 0;
        }
        std::size_t vecchio = buf_.size();
        buf_.resize(vecchio + massimo);
        std::size_t k = sorgente_(buf_.data() + vecchio, massimo);
        buf_.resize(vecchio + k);
        return k > 0;
    }

    const Sorgente& sorgente_;
    std::string buf_;
    std::size_t pos_ = 0;
};

// "HTTP/1.1 200 OK" -> 200 and "OK".
void LeggiRigaStato(const std::string& riga, Risposta& r) {
    // Positions are fixed: digits at 5 and 7, a dot at 6, a space at 8, three digits at 9 to 11,
    // then a space or the end. "HTTP/1.1 204" gives 204 with empty text.
    if (riga.size() < 12 || riga.compare(0, 5, "HTTP/") != 0 || riga[6] != '.' || riga[8] != ' ') throw NonValida();
    if (riga[5] < '0' || riga[5] > '9' || riga[7] < '0' || riga[7] > '9') throw NonValida();
    std::string numero = riga.substr(9, 3);
    if (!Cifre(numero) || (riga.size() > 12 && riga[12] != ' ')) throw NonValida();
    r.status = std::stoi(numero);
    r.testo = riga.size() > 13 ? riga.substr(13) : "";
}

void LeggiIntestazioni(Lettore& lettore, std::size_t& bilancio, Intestazioni& intestazioni) {
    for (;;) {
        auto riga = lettore.Riga(bilancio);
        if (!riga) throw Interrotta();
        if (riga->empty()) return;
        // A folded line is joined to the previous header's value with one space.
        if ((*riga)[0] == ' ' || (*riga)[0] == '\t') {
            // A folded line continues the header before it.
            if (intestazioni.empty()) throw NonValida();
            intestazioni.back().second += " " + SenzaSpazi(*riga);
            continue;
        }
        auto due = riga->find(':');
        if (due == std::string::npos || due == 0) throw NonValida();
        std::string nome = riga->substr(0, due);
        // A name containing a space or tab, as in "Host :", is refused.
        if (nome.find_first_of(" \t") != std::string::npos) throw NonValida();
        intestazioni.emplace_back(nome, SenzaSpazi(riga->substr(due + 1)));
    }
}

void LeggiBlocchi(Lettore& lettore, const Pozzo& corpo) {
    for (;;) {
        std::size_t bilancio = MassimoTestata;
        auto riga = lettore.Riga(bilancio);
        if (!riga) throw Interrotta();
        // Extensions after a semicolon are ignored, so "1a;x=y" means 26 bytes.
        std::string dimensione = SenzaSpazi(riga->substr(0, riga->find(';')));
        if (dimensione.empty()) throw NonValida();
        std::uint64_t n = 0;
        for (char c : dimensione) {
            int v = (c >= '0' && c <= '9')   ? c - '0'
                    : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                    : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                             : -1;
            if (v < 0) throw NonValida();
            n = n * 16 + static_cast<std::uint64_t>(v);
            if (n > MassimoBlocco) throw NonValida();
        }
        if (n == 0) {
            // The trailer section, which carries nothing we use.
            Intestazioni coda;
            // The trailer gets its own 64 KiB allowance; its headers are read and discarded, so
            // the response ends exactly after them.
            bilancio = MassimoTestata;
            LeggiIntestazioni(lettore, bilancio, coda);
            return;
        }
        lettore.Esatti(n, corpo);
        // An allowance of 2 admits only CR LF or a bare LF after the data; longer lines exceed it,
        // and a short non-empty one is refused below.
        bilancio = 2;
        auto fine = lettore.Riga(bilancio);
        if (!fine) throw Interrotta();
        if (!fine->empty()) throw NonValida();
    }
}

}  // namespace

std::optional<std::uint64_t> LunghezzaDichiarata(const Intestazioni& intestazioni) {
    std::optional<std::uint64_t> lunghezza;
    for (const auto& [nome, valore] : intestazioni) {
        if (MinuscoloNome(nome) != "content-length") continue;
        // "5, 5" is one length said twice; two different lengths are a
        // response that cannot be framed.
        std::size_t inizio = 0;
        for (;;) {
            auto virgola = valore.find(',', inizio);
            std::string v =
                SenzaSpazi(valore.substr(inizio, virgola == std::string::npos ? virgola : virgola - inizio));
            // At most 18 digits keeps the value below 10^18, well within stoull's range; an empty
            // piece, as in "5,", is refused.
            if (!Cifre(v) || v.size() > 18) throw NonValida();
            std::uint64_t n = std::stoull(v);
            // Separate Content-Length headers are compared the same way, so a "5" in one header
            // and a "6" in another throw.
            if (lunghezza && *lunghezza != n) throw NonValida();
            lunghezza = n;
            if (virgola == std::string::npos) break;
            inizio = virgola + 1;
        }
    }
    return lunghezza;
}

std::string ValoreIntestazione(const Intestazioni& intestazioni, const std::string& nome) {
    // Values of same-named headers are joined with ", " in order; an absent header gives an empty
    // string.
    std::string cercato = MinuscoloNome(nome), valore;
    bool trovato = false;
    for (const auto& [n, v] : intestazioni) {
        if (MinuscoloNome(n) != cercato) continue;
        if (trovato) valore += ", ";
        valore += v;
        trovato = true;
    }
    return valore;
}

Risposta LeggiRisposta(const Sorgente& sorgente, bool richiestaHead) {
    Risposta r;
    // The pozzo captures r by reference and fills r.corpo, which is then moved into the returned
    // head.
    Risposta testata = LeggiRisposta(sorgente, richiestaHead, [&](const Risposta&) -> Pozzo {
        return [&](const char* dati, std::size_t n) { r.corpo.append(dati, n); };
    });
    testata.corpo = std::move(r.corpo);
    return testata;
}

Risposta LeggiRisposta(const Sorgente& sorgente, bool richiestaHead,
                       const std::function<Pozzo(const Risposta& testata)>& perCorpo) {
    Lettore lettore(sorgente);
    Risposta r;
    for (;;) {
        std::size_t bilancio = MassimoTestata;
        auto riga = lettore.Riga(bilancio);
        if (!riga) throw Interrotta();
        LeggiRigaStato(*riga, r);
        // The headers of an interim response are discarded; each response head gets a fresh 64 KiB
        // allowance.
        r.intestazioni.clear();
        LeggiIntestazioni(lettore, bilancio, r.intestazioni);
        // 100 Continue and its kind come before the real answer; a switch
        // of protocol is nothing this client can follow.
        if (r.status == 101) throw NonValida();
        if (r.status >= 100 && r.status < 200) continue;
        break;
    }
    // LeggiRigaStato accepts any three digits, so a code such as 099 is refused here.
    if (r.status < 100) throw NonValida();
    // These responses carry no body, so perCorpo is never called for them.
    if (richiestaHead || r.status == 204 || r.status == 304) return r;

    // perCorpo sees the complete head once, before any body byte is delivered.
    const Pozzo corpo = perCorpo(r);
    std::string trasferimento = MinuscoloNome(ValoreIntestazione(r.intestazioni, "Transfer-Encoding"));
    // Transfer-Encoding wins over Content-Length. Only a final chunked coding, as in "gzip,
    // chunked", frames the body by chunks; any other coding runs to the end of the connection.
    if (!trasferimento.empty()) {
        auto ultima = trasferimento.rfind(',');
        if (SenzaSpazi(ultima == std::string::npos ? trasferimento : trasferimento.substr(ultima + 1)) == "chunked")
            LeggiBlocchi(lettore, corpo);
        else lettore.FinoAllaFine(corpo);
        return r;
    }
    if (auto lunghezza = LunghezzaDichiarata(r.intestazioni)) {
        lettore.Esatti(*lunghezza, corpo);
        return r;
    }
    // With no framing header, the body ends when the connection closes.
    lettore.FinoAllaFine(corpo);
    return r;
}

}  // namespace noce::http
