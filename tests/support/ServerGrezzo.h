#pragma once
// A raw HTTP server for one test: it records each request's bytes exactly as
// they came and answers with bytes the test wrote by hand. Unless told to
// close, it keeps the connection open after its answer, as a keep-alive
// server does, and notes whether the client closed it or asked again on it
// (WinHTTP keeps its connections for the next request).
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/Comprimi.h"
#include "support/ServerDiProva.h"

namespace noce::prova {

struct Risposta {
    std::string byte;         // what the server writes, as it is
    bool chiudiDopo = false;  // close after writing (a close-delimited body)
    bool rispondi = true;     // false: read the request and say nothing
    bool azzera = false;      // end the connection with a reset (RST) after writing
};

// The scripted answers, one a request in turn, on the tests' server; a
// request past the script has its connection closed at once.
class ServerGrezzo {
public:
    explicit ServerGrezzo(std::vector<Risposta> risposte)
        : risposte_(std::move(risposte)), chiusePulite_(risposte_.size(), false) {}

    int Porta() const { return server_.Porta(); }
    std::string Indirizzo() const { return server_.Indirizzo(); }

    // Waits until every answer has been given, then tells what came.
    std::vector<std::string> Richieste() {
        Attendi();
        std::lock_guard<std::mutex> l(m_);
        return richieste_;
    }
    // Whether, after each answer on a kept-alive connection, the client
    // closed it by itself or asked again on it, and sent nothing else.
    std::vector<bool> ChiusePulite() {
        Attendi();
        std::lock_guard<std::mutex> l(m_);
        return chiusePulite_;
    }

private:
    void Attendi() {
        for (int i = 0; i < 400 && serviti_ < risposte_.size(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }

    void Servi(std::string richiesta, Presa fd) {
        for (;;) {
            std::size_t i;
            {
                std::lock_guard<std::mutex> l(m_);
                i = prossima_++;
                richieste_.push_back(richiesta);
            }
            if (i >= risposte_.size()) return;
            const Risposta& risposta = risposte_[i];
            if (risposta.rispondi) strumenti::ServerDiProva::Scrivi(fd, risposta.byte);
            if (risposta.azzera) AzzeraAllaChiusura(fd);
            bool pulita = false;
            std::string altra;
            if (!risposta.chiudiDopo && !risposta.azzera && server_.Leggibile(fd, std::chrono::seconds(15))) {
                altra = Testa(fd);
                pulita = altra.empty() || altra.ends_with("\r\n\r\n");
            }
            {
                std::lock_guard<std::mutex> l(m_);
                chiusePulite_[i] = pulita;
            }
            ++serviti_;
            if (!pulita || altra.empty()) return;
            richiesta = std::move(altra);
        }
    }

    // A request's head, read up to its blank line; empty when the client
    // closed without a byte.
    std::string Testa(Presa fd) {
        std::string testa;
        char c;
        while (testa.find("\r\n\r\n") == std::string::npos && server_.Leggibile(fd, std::chrono::seconds(5)) &&
               Ricevi(fd, &c, 1) == 1)
            testa += c;
        return testa;
    }

    const std::vector<Risposta> risposte_;
    std::mutex m_;
    std::size_t prossima_ = 0;
    std::vector<std::string> richieste_;
    std::vector<bool> chiusePulite_;
    std::atomic<std::size_t> serviti_{0};
    // Last, so that it stops, and its connections end, before the rest goes.
    strumenti::ServerDiProva server_{[this](int, const std::string& richiesta, Presa fd) { Servi(richiesta, fd); }};
};

// A port on 127.0.0.1 that nothing listens on.
inline int PortaChiusa() {
    [[maybe_unused]] LibreriaSocket libreria;
    int porta = 0;
    Chiudi(AscoltaSuLoopback(1, porta));
    return porta;
}

}  // namespace noce::prova
