// The events of a view turned into the window's handlers.
#include "ComportamentoFinestra.h"

#include "frmPrincipale.h"

namespace noce {

namespace {

// The tip of the hand's raised index finger.
constexpr int PuntaManoX = 10, PuntaManoY = 1;

}  // namespace

// Members are built in declaration order, so geometria_ and fuoco_ exist before the parts that
// hold references to them. Accessibilita takes its first look here.
ComportamentoFinestra::ComportamentoFinestra(frmPrincipale& form, TimerPeriodici& timer)
    : form_(form),
      geometria_(form),
      fuoco_(form, geometria_),
      ridisegno_(form, geometria_, fuoco_),
      accessibilita_(form, geometria_, fuoco_),
      orologi_(form, timer) {}

// Every event path ends here, so the timers are brought in step and the repaint is worked out
// after each handler.
Aggiornamento ComportamentoFinestra::Aggiorna() {
    orologi_.Allinea();
    return ridisegno_.Confronta();
}

Aggiornamento ComportamentoFinestra::Densita(int dpi) {
    geometria_.Dpi(dpi);
    Aggiornamento a = Aggiorna();
    // A new density moves every pixel position, so the whole window is repainted whatever the
    // comparison found.
    a.tutto = true;
    return a;
}

Aggiornamento ComportamentoFinestra::Movimento(int x, int y) {
    // While the button is held, the mouse stays with the control it was pressed on, which may be
    // nullptr, the window, even if the pointer is now outside it.
    const Controllo* sotto = premuto_ ? premutoSu_ : geometria_.Bersaglio(x, y);
    Esegui(form_, AlMovimento(form_, sotto), geometria_.Controlli());
    return Aggiorna();
}

void ComportamentoFinestra::Pressione(int x, int y) {
    premuto_ = true;
    premutoSu_ = geometria_.Bersaglio(x, y);
}

Aggiornamento ComportamentoFinestra::Rilascio(int x, int y) {
    // A release without a press changes nothing and asks for no repaint.
    if (!premuto_) return {};
    premuto_ = false;
    Controllo* c = premutoSu_;
    premutoSu_ = nullptr;
    // A press on the window (nullptr), or a release over another control, gives no click but still
    // a repaint.
    if (c && geometria_.Bersaglio(x, y) == c) Clic(c);
    return Aggiorna();
}

void ComportamentoFinestra::Clic(Controllo* c) {
    // The focus moves to the clicked stop before the handler runs.
    fuoco_.Clic(c);
    Esegui(form_, AlClic(form_, c), geometria_.Controlli());
}

Aggiornamento ComportamentoFinestra::Tastiera(Tasto tasto) {
    Esegui(form_, fuoco_.Premi(tasto), geometria_.Controlli());
    return Aggiorna();
}

Aggiornamento ComportamentoFinestra::Azione(Controllo& c) {
    // An element that is hidden, disabled or covered at its middle gets no click.
    if (geometria_.Raggiungibile(c)) Clic(&c);
    return Aggiorna();
}

Aggiornamento ComportamentoFinestra::Scatto(Orologio quale) {
    orologi_.Scatto(quale);
    return Aggiorna();
}

std::vector<std::string> ComportamentoFinestra::Righe(const Strato& s, const MisuraTesto& misura) {
    return RigheTesto(s.controllo->Caption, s.posto.w, misura);
}

Cursore ComportamentoFinestra::CursoreIn(int x, int y) const {
    const Controllo* c = geometria_.Bersaglio(x, y);
    // The arrow is used unless the control asks for a custom pointer and has a picture. The hot
    // spot is (10, 1) in the picture's pixels.
    if (!c || c->MousePointer != Puntatore::Personalizzato || !c->MouseIcon) return {};
    return {c->MouseIcon, PuntaManoX, PuntaManoY};
}

}  // namespace noce
