// The transport on Windows: WinHTTP, the system's own HTTP stack (its proxy
// settings and TLS come with it). It takes the chunks off a body but
// decodes nothing: codings stay the fetch's to undo. The limits are not
// left to WinHTTP's time-outs: the request runs on a thread of its own,
// watched from the fetch's, which closes it the moment a limit is passed.
#include <windows.h>
#include <winhttp.h>
#include <winsock2.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "../Trasporto.h"
#include "Versione.h"
#include "platform/http/Destinazione.h"
#include "platform/http/RichiestaHttp.h"
#include "platform/win32/ErroriWin.h"
#include "platform/win32/Unicode.h"

namespace scaricatore {

namespace {

using noce::win32::DaLarga;
using noce::win32::Larga;

struct Internet {
    HINTERNET h = nullptr;
    ~Internet() {
        if (h) WinHttpCloseHandle(h);
    }
};

std::string Errore(const char* dove) {
    DWORD e = noce::win32::UltimoErroreWinHttp();
    std::string testo = noce::win32::TestoDiSistema(e, L"winhttp.dll");
    return std::string(dove) + ": " + (testo.empty() ? "errore WinHTTP " + std::to_string(e) : testo);
}

DWORD Ms(std::chrono::milliseconds d) { return d.count() > 0 ? static_cast<DWORD>(d.count()) : 1; }

struct Url {
    std::wstring host, percorso;
    INTERNET_PORT porta = 80;
};

Url Analizza(const std::string& url) {
    std::wstring w = Larga(url);
    URL_COMPONENTS c{};
    c.dwStructSize = sizeof c;
    c.dwHostNameLength = c.dwUrlPathLength = c.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(w.c_str(), static_cast<DWORD>(w.size()), 0, &c)) throw std::runtime_error(Errore(url.c_str()));
    Url u;
    u.host.assign(c.lpszHostName, c.dwHostNameLength);
    u.percorso.assign(c.lpszUrlPath, c.dwUrlPathLength);
    u.percorso.append(c.lpszExtraInfo, c.dwExtraInfoLength);
    u.porta = c.nPort;
    return u;
}

bool Aggiungi(HINTERNET r, const std::string& riga) {
    std::wstring w = Larga(riga);
    return WinHttpAddRequestHeaders(r, w.c_str(), static_cast<DWORD>(w.size()),
                                    WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE);
}

// The status line and the headers, each line with its CR LF.
std::string Testa(HINTERNET r) {
    DWORD n = 0;
    WinHttpQueryHeaders(r, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER, &n,
                        WINHTTP_NO_HEADER_INDEX);
    std::wstring testa(n / sizeof(wchar_t) + 1, L'\0');
    if (!WinHttpQueryHeaders(r, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, testa.data(), &n,
                             WINHTTP_NO_HEADER_INDEX))
        return "";
    testa.resize(n / sizeof(wchar_t));
    return DaLarga(testa);
}

// The request's own thread and the fetch's: the receiver is called by one
// of them at a time, and never again once the fetch has stopped the request.
struct Scambio {
    std::mutex ricevente;
    bool ferma = false;  // under `ricevente`: the fetch wants nothing more
    std::mutex m;
    std::condition_variable cv;
    bool fine = false;  // the request's thread is done with the request
    std::string esito;  // its verdict: empty when the framing ended well
};

// The headers WinHTTP keeps for a response (its own default on Windows):
// a server that sends more is not one to fetch from.
constexpr DWORD MassimoTestata = 64 * 1024;
// How long a closed request may take to give up. Windows stops it at once;
// Wine's WinHTTP reads on until the next byte comes, or the server stops.
constexpr auto Grazia = std::chrono::seconds(5);

// The request, on a thread of its own: the data is read as it comes (what
// is there, not a full buffer: Wine's read waits until its buffer fills)
// and handed to the receiver at once, so that every byte counts for the
// limits and the fetch can stop the request at any time.
void Trasferisci(HINTERNET r, Ricevente& ricevente, Scambio& s) {
    auto finisci = [&](std::string esito) {
        std::lock_guard<std::mutex> l(s.m);
        s.esito = std::move(esito);
        s.fine = true;
        s.cv.notify_all();
    };
    // Hands something to the receiver; false once the fetch wants no more.
    auto consegna = [&](const auto& azione) {
        std::lock_guard<std::mutex> l(s.ricevente);
        return !s.ferma && azione();
    };
    if (!WinHttpSendRequest(r, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0))
        return finisci(Errore("invio della richiesta"));
    if (!WinHttpReceiveResponse(r, nullptr)) return finisci(Errore("risposta"));
    const std::string testa = Testa(r);
    const bool avanti = consegna([&] {
        for (std::size_t i = 0; i < testa.size();) {
            std::size_t fine = testa.find("\r\n", i);
            fine = fine == std::string::npos ? testa.size() : fine + 2;
            ricevente.Intestazione(std::string_view(testa).substr(i, fine - i));
            i = fine;
        }
        return true;
    });
    if (!avanti) return finisci("interrotto");
    std::vector<char> blocco(512 * 1024);
    for (;;) {
        DWORD disponibili = 0, letti = 0;
        if (!WinHttpQueryDataAvailable(r, &disponibili)) return finisci(Errore("ricezione"));
        if (disponibili == 0) return finisci("");
        if (!WinHttpReadData(r, blocco.data(), std::min<DWORD>(disponibili, static_cast<DWORD>(blocco.size())), &letti))
            return finisci(Errore("ricezione"));
        if (letti == 0) return finisci("");
        if (!consegna([&] { return ricevente.Dati(blocco.data(), letti); })) return finisci("interrotto");
    }
}

class TrasportoWinHttp : public Trasporto {
public:
    explicit TrasportoWinHttp(const LogScarico& log) : log_(log) {
        std::wstring agente = L"NoceScaricatore/" + std::to_wstring(noce::VersioneMaggiore) + L"." +
                              std::to_wstring(noce::VersioneMinore) + L"." + std::to_wstring(noce::VersioneRevisione);
        sessione_.h = WinHttpOpen(agente.c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                  WINHTTP_NO_PROXY_BYPASS, 0);
        if (!sessione_.h) throw std::runtime_error(Errore("WinHTTP non parte"));
    }

    std::string Esegui(const RichiestaGet& g, Ricevente& ricevente) override {
        Url u = Analizza(g.url);
        std::string host = DaLarga(u.host);
        auto d = noce::DestinazioneConnessione(host, u.porta);
        if (d.host != host || d.porta != u.porta) {
            if (!detto_) log_.Scrivi("Connessione verso " + d.host + ":" + std::to_string(d.porta));
            detto_ = true;
        }
        // WinHTTP's own time-outs are a second line: the limits are watched
        // here, whatever WinHTTP does.
        if (!WinHttpSetTimeouts(sessione_.h, 0, static_cast<int>(Ms(g.connessione)), static_cast<int>(Ms(g.attesa)),
                                static_cast<int>(Ms(g.attesa))))
            return Errore("time-out");
        Internet connessione, richiesta;
        connessione.h = WinHttpConnect(sessione_.h, Larga(d.host).c_str(), static_cast<INTERNET_PORT>(d.porta), 0);
        if (!connessione.h) return Errore("connessione");
        richiesta.h = WinHttpOpenRequest(connessione.h, L"GET", u.percorso.c_str(), nullptr, WINHTTP_NO_REFERER,
                                         WINHTTP_DEFAULT_ACCEPT_TYPES, 0);
        if (!richiesta.h) return Errore("richiesta");
        // A redirect is an answer that is not the file, as on Linux.
        DWORD senza = WINHTTP_DISABLE_COOKIES | WINHTTP_DISABLE_REDIRECTS;
        WinHttpSetOption(richiesta.h, WINHTTP_OPTION_DISABLE_FEATURE, &senza, sizeof senza);
        DWORD attesa = Ms(g.attesa);
        WinHttpSetOption(richiesta.h, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &attesa, sizeof attesa);
        DWORD testa = MassimoTestata;
        WinHttpSetOption(richiesta.h, WINHTTP_OPTION_MAX_RESPONSE_HEADER_SIZE, &testa, sizeof testa);
        std::string nomeHost = host + (u.porta != 80 ? ":" + std::to_string(u.porta) : "");
        if (!Aggiungi(richiesta.h, "Host: " + nomeHost)) return Errore("intestazioni");
        if (!g.intervallo.empty() && (!Aggiungi(richiesta.h, "Range: bytes=" + g.intervallo) ||
                                      !Aggiungi(richiesta.h, "If-Range: " + g.seIntervallo)))
            return Errore("intestazioni");

        // The limits are looked at here at least once a second, whatever
        // the request's thread is waiting for.
        auto scambio = std::make_shared<Scambio>();
        std::thread lavoro([scambio, h = richiesta.h, &ricevente] { Trasferisci(h, ricevente, *scambio); });
        std::unique_lock<std::mutex> l(scambio->m);
        while (!scambio->cv.wait_for(l, std::chrono::seconds(1), [&] { return scambio->fine; })) {
            l.unlock();
            std::unique_lock<std::mutex> r(scambio->ricevente);
            if (!ricevente.Controlla()) {
                scambio->ferma = true;
                r.unlock();
                return Ferma(richiesta, lavoro, *scambio);
            }
            r.unlock();
            l.lock();
        }
        l.unlock();
        lavoro.join();
        return scambio->esito;
    }

    bool Bloccato() const override { return bloccato_; }

private:
    // Closing the request ends whatever call of it is waiting; one that
    // goes on regardless is left to end with the process.
    std::string Ferma(Internet& richiesta, std::thread& lavoro, Scambio& scambio) {
        WinHttpCloseHandle(richiesta.h);
        richiesta.h = nullptr;
        std::unique_lock<std::mutex> l(scambio.m);
        if (scambio.cv.wait_for(l, Grazia, [&] { return scambio.fine; })) {
            l.unlock();
            lavoro.join();
        } else {
            l.unlock();
            lavoro.detach();
            bloccato_ = true;
        }
        return "interrotto";
    }

    const LogScarico& log_;
    Internet sessione_;
    bool detto_ = false;
    bool bloccato_ = false;
};

}  // namespace

std::unique_ptr<Trasporto> CreaTrasporto(const LogScarico& log) { return std::make_unique<TrasportoWinHttp>(log); }

}  // namespace scaricatore
