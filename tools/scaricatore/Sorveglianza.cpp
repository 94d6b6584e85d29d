/*
 * Watches one attempt's progress against three limits: an absolute deadline, a stall time with no
 * new bytes, and a minimum average rate over a sliding window. The caller passes the running byte
 * count and the current time to Verifica again and again. It keeps the time the count last changed
 * and a deque of samples taken at most once a second. It returns an empty string while every limit
 * holds, else the reason.
 */
#include "Sorveglianza.h"

namespace scaricatore {

namespace {

std::string Secondi(std::chrono::milliseconds d) {
    auto ms = d.count();
    // Whole seconds print as seconds, anything else as milliseconds: 30000 gives "30 s", 1500
    // gives "1500 ms".
    return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

}  // namespace

Sorveglianza::Sorveglianza(const Limiti& limiti, Orologio::time_point adesso) : limiti_(limiti), ultimoByte_(adesso) {
    campioni_.push_back({adesso, 0});
}

std::string Sorveglianza::Verifica(std::uint64_t ricevuti, Orologio::time_point adesso) {
    if (adesso >= limiti_.scadenza) return "tempo massimo dello scarico superato";
    if (ricevuti != ricevuti_) {
        ricevuti_ = ricevuti;
        ultimoByte_ = adesso;
    } else if (adesso - ultimoByte_ >= limiti_.stallo) {
        return "nessun dato dal server da " + Secondi(limiti_.stallo);
    }
    // With at most one sample per second, the deque holds about one entry per second of window.
    if (adesso - campioni_.back().quando >= std::chrono::seconds(1)) campioni_.push_back({adesso, ricevuti});
    // The oldest sample kept is the newest one at least a window old, so
    // the rate below is over one whole window.
    while (campioni_.size() > 1 && adesso - campioni_[1].quando >= limiti_.finestra) campioni_.pop_front();
    const Campione& primo = campioni_.front();
    auto trascorso = adesso - primo.quando;
    // No rate is judged until a full window has passed since the oldest sample.
    if (trascorso < limiti_.finestra) return "";
    double secondi = std::chrono::duration<double>(trascorso).count();
    // With a 30 s window and a minimum of 1000 B/s, 30.4 s after the oldest sample at least 30400
    // new bytes must have arrived.
    if (static_cast<double>(ricevuti - primo.ricevuti) >= secondi * static_cast<double>(limiti_.byteMinimiAlSecondo))
        return "";
    return "meno di " + std::to_string(limiti_.byteMinimiAlSecondo) + " byte al secondo negli ultimi " +
           Secondi(limiti_.finestra);
}

}  // namespace scaricatore
