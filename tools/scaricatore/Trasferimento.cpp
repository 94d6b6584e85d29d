/*
 * Runs a whole fetch as a loop of attempts over one transport. Each attempt builds a GET and hands
 * a Tentativo to the transport, which judges the response. The GET resumes with Range and If-Range
 * only when a validator is known and the partial file is smaller than the announced size. The
 * Conosciuto state outlives the attempts, so the first whole answer's validator and size guide
 * later resumes. A fatal end, a transport that cannot be stopped, or the deadline ends the loop at
 * once; otherwise growing pauses separate the attempts.
 */
#include "Trasferimento.h"

#include <algorithm>
#include <thread>

#include "Tentativo.h"
#include "Trasporto.h"

namespace scaricatore {

namespace {

using std::chrono::milliseconds;

milliseconds Pausa(const Impostazioni& imp, int tentativo) {
    long ms = imp.pausaMs;
    // Doubling stops once the pause reaches eight times the base: with 500 ms, attempts 1 to 5
    // wait 500, 1000, 2000, 4000 and 4000 ms.
    for (int i = 1; i < tentativo && ms < imp.pausaMs * 8; ++i) ms *= 2;
    return milliseconds(ms);
}

Limiti LimitiDi(const Impostazioni& imp, Orologio::time_point scadenza) {
    Limiti l;
    l.stallo = std::chrono::seconds(imp.stalloS);
    l.finestra = std::chrono::seconds(imp.finestraS);
    l.byteMinimiAlSecondo = static_cast<std::uint64_t>(imp.velocitaMinima);
    l.scadenza = scadenza;
    return l;
}

milliseconds Resta(const Limiti& l) {
    return std::max(milliseconds(0), std::chrono::duration_cast<milliseconds>(l.scadenza - Orologio::now()));
}

const char* const Scaduto = "tempo massimo dello scarico superato";

}  // namespace

Esito Scarica(const std::string& url, FileParziale& file, const Impostazioni& imp, Orologio::time_point scadenza,
              const LogScarico& log, const Avanzamento& avanzamento) {
    auto trasporto = CreaTrasporto(log);
    const Limiti limiti = LimitiDi(imp, scadenza);
    Conosciuto conosciuto;
    std::string ultimoMotivo;
    for (int n = 1; n <= imp.tentativi; ++n) {
        if (Resta(limiti) == milliseconds(0)) return {false, Scaduto};
        bool riprendi = file.Dimensione() > 0 && !conosciuto.validatore.empty() &&
                        file.Dimensione() < static_cast<std::uint64_t>(conosciuto.dimensione);
        // Bytes that cannot be resumed safely are dropped, so this request starts the file from
        // empty.
        if (!riprendi && file.Dimensione() > 0) file.Svuota();

        RichiestaGet g;
        g.url = url;
        g.connessione = std::chrono::seconds(imp.connessioneS);
        // The wait for one read is capped by both the stall limit and the time left; the extra
        // millisecond keeps it above zero when the deadline is almost reached.
        g.attesa = std::min<milliseconds>(limiti.stallo, Resta(limiti) + milliseconds(1));
        if (riprendi) {
            g.intervallo = std::to_string(file.Dimensione()) + "-";
            g.seIntervallo = conosciuto.validatore;
            log.Scrivi("Tentativo " + std::to_string(n) + ": riprendo dal byte " + std::to_string(file.Dimensione()));
        } else {
            log.Scrivi("Tentativo " + std::to_string(n) + ": GET " + url);
        }

        Tentativo t(file, conosciuto, log, avanzamento, limiti, riprendi ? file.Dimensione() : 0);
        t.Concludi(trasporto->Esegui(g, t));
        if (t.Completo()) {
            if (avanzamento) avanzamento(file.Dimensione(), conosciuto.dimensione);
            return {true, ""};
        }
        ultimoMotivo = t.Motivo();
        log.Scrivi("Tentativo " + std::to_string(n) + " fallito: " + t.Motivo());
        if (t.Come() == Interruzione::Fatale) return {false, t.Motivo()};
        if (trasporto->Bloccato()) return {false, t.Motivo() + ", e la richiesta non si lascia interrompere"};
        if (t.Come() == Interruzione::RipartiDaZero) {
            file.Svuota();
            conosciuto = Conosciuto{};
        }
        if (n < imp.tentativi) {
            milliseconds pausa = Pausa(imp, n);
            // A pause that would outlast the deadline ends the fetch now instead of sleeping into
            // it.
            if (pausa >= Resta(limiti)) return {false, Scaduto};
            std::this_thread::sleep_for(pausa);
        }
    }
    return {false, "nessuno dei " + std::to_string(imp.tentativi) + " tentativi è riuscito (" + ultimoMotivo + ")"};
}

}  // namespace scaricatore
