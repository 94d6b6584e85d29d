// The HTTP request object: a small HTTP/1.1 client that writes the request
// line and the headers exactly as they were given, in their order. (libcurl
// would move a Host header of ours to the first line.)
#include <climits>
#include <optional>

#include "../http/CorpoRisposta.h"
#include "../http/Destinazione.h"
#include "../http/RichiestaHttp.h"
#include "../testo/Minuscolo.h"
#include "HttpConnessione.h"

namespace noce {

namespace posix::http {

namespace {

// Bytes a request line cannot carry as they are.
std::string Escape(const std::string& s) {
    // Each byte at or below the space or at or above 0x7F becomes "%" and two uppercase hex
    // digits, the high nibble first: a space gives "%20" and the UTF-8 byte 0xC3 gives "%C3". A
    // "%" already in the text is kept, so a path that is already escaped is not escaped again.
    static const char* esadecimali = "0123456789ABCDEF";
    std::string fuori;
    for (unsigned char c : s) {
        if (c <= 0x20 || c >= 0x7F) {
            fuori += '%';
            fuori += esadecimali[c >> 4];
            fuori += esadecimali[c & 15];
        } else {
            fuori += static_cast<char>(c);
        }
    }
    return fuori;
}

// A timeout of zero or less means no limit and is passed on as INT_MAX milliseconds.
int Millisecondi(int t) { return t > 0 ? t : INT_MAX; }

}  // namespace

Url AnalizzaUrl(const std::string& url) {
    auto sep = url.find("://");
    if (sep == std::string::npos) throw ErroreWinHttp(codice::UrlNonValido);
    if (MinuscoloNome(url.substr(0, sep)) != "http") throw ErroreWinHttp(codice::SchemaNonRiconosciuto);
    std::string resto = url.substr(sep + 3);
    // The authority ends at the first "/", "?" or "#"; with none of them the path is empty.
    auto finePadrone = resto.find_first_of("/?#");
    std::string autorita = resto.substr(0, finePadrone);
    std::string percorso = finePadrone == std::string::npos ? "" : resto.substr(finePadrone);
    percorso = percorso.substr(0, percorso.find('#'));
    if (percorso.empty() || percorso[0] != '/') percorso = "/" + percorso;

    Url u;
    u.percorso = Escape(percorso);
    // A user part before "@" is refused outright rather than parsed.
    if (autorita.find('@') != std::string::npos) throw ErroreWinHttp(codice::UrlNonValido);
    std::string porta;
    // A bracketed IPv6 host is stored without its brackets; Send adds them back for the Host
    // header.
    if (!autorita.empty() && autorita[0] == '[') {
        auto chiusa = autorita.find(']');
        if (chiusa == std::string::npos) throw ErroreWinHttp(codice::UrlNonValido);
        u.host = autorita.substr(1, chiusa - 1);
        std::string dopo = autorita.substr(chiusa + 1);
        if (!dopo.empty()) {
            if (dopo[0] != ':') throw ErroreWinHttp(codice::UrlNonValido);
            porta = dopo.substr(1);
        }
    } else {
        // The first colon splits host and port: "h:8080" gives "h" and "8080". "h:" leaves the
        // port text empty, the same as having no port.
        auto due = autorita.find(':');
        u.host = autorita.substr(0, due);
        if (due != std::string::npos) porta = autorita.substr(due + 1);
    }
    if (u.host.empty() || u.host.find_first_of(" \t\r\n") != std::string::npos)
        throw ErroreWinHttp(codice::UrlNonValido);
    if (!porta.empty()) {
        // With at most five digits, stoi cannot overflow; the range check then rejects 0 and
        // 65536..99999.
        if (porta.size() > 5 || porta.find_first_not_of("0123456789") != std::string::npos)
            throw ErroreWinHttp(codice::UrlNonValido);
        u.porta = std::stoi(porta);
        if (u.porta < 1 || u.porta > 65535) throw ErroreWinHttp(codice::UrlNonValido);
    }
    return u;
}

}  // namespace posix::http

using namespace posix::http;

void WinHttpRequest::VerificaUrl(const std::string& url) { AnalizzaUrl(url); }

void WinHttpRequest::Send() {
    // An empty method means Open has not set one yet.
    if (metodo_.empty()) throw ErroreWinHttp(codice::PrimaDiOpen);
    AzzeraRisposta();

    Url u = AnalizzaUrl(url_);
    // The path is already escaped by AnalizzaUrl, and the caller's headers follow it as they are,
    // in their stored order.
    std::string richiesta = metodo_ + " " + u.percorso + " HTTP/1.1\r\n";
    bool conHost = false;
    for (const auto& [nome, valore] : intestazioni_) {
        richiesta += nome + ": " + valore + "\r\n";
        conHost = conHost || MinuscoloNome(nome) == "host";
    }
    // HTTP/1.1 has no request without a Host; one set by the caller is
    // never touched or moved.
    if (!conHost) {
        // Only an IPv6 host can contain ":", so it gets its brackets back; the port is added only
        // when it is not 80: host "::1", port 8080 gives "Host: [::1]:8080".
        std::string host = u.host.find(':') != std::string::npos ? "[" + u.host + "]" : u.host;
        richiesta += "Host: " + host + (u.porta != 80 ? ":" + std::to_string(u.porta) : "") + "\r\n";
    }
    richiesta += "\r\n";

    // The socket connects to the pair DestinazioneConnessione returns, while the request line and
    // the Host header keep the URL's host.
    auto destinazione = DestinazioneConnessione(u.host, u.porta);
    Connessione connessione(destinazione.host, destinazione.porta, Millisecondi(TimeoutConnessione));
    connessione.Invia(richiesta, Millisecondi(TimeoutInvio));
    const int ricezione = Millisecondi(TimeoutRicezione);
    auto corpo = std::make_unique<CorpoRisposta>();
    std::optional<Decodifica> decodifica;
    // LeggiRisposta gets a reader bounded by the receive timeout, whether the method is HEAD, and
    // a callback. The callback is given the parsed head and returns the sink for the body bytes;
    // it builds the decoder from Content-Encoding, and the decoder writes into the body up to
    // LimiteCorpo.
    Risposta r = LeggiRisposta([&](char* buf, std::size_t n) { return connessione.Ricevi(buf, n, ricezione); },
                               metodo_ == "HEAD",
                               [&](const Risposta& testata) -> Pozzo {
                                   decodifica.emplace(
                                       ValoreIntestazione(testata.intestazioni, "Content-Encoding"),
                                       [&](const char* d, std::size_t n) { corpo->Scrivi(d, n); }, LimiteCorpo);
                                   // Both lambdas capture locals by reference, which holds because
                                   // LeggiRisposta returns before Send does.
                                   return [&](const char* d, std::size_t n) { decodifica->Scrivi(d, n); };
                               });
    // decodifica stays empty when the callback never ran; otherwise Fine lets the decoder finish
    // after the last byte.
    if (decodifica) decodifica->Fine();
    // The connection is closed here even though the server may keep it
    // alive: this object makes one request per Open.
    corpo_ = std::move(corpo);
    status_ = r.status;
    statusText_ = r.testo;
}

}  // namespace noce
