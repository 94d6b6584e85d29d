#pragma once
// The installer's window on screen: paints the layers ComportamentoFinestra
// lays out and the focus mark, repaints what it reports, and hands it the
// mouse and the keyboard.
#include <set>

#include <FL/Fl_Double_Window.H>

#include "app/ComportamentoFinestra.h"
#include "app/frmPrincipale.h"

namespace noce::fltk {

class FinestraPrincipale : public Fl_Double_Window {
public:
    FinestraPrincipale(frmPrincipale& form, ComportamentoFinestra& comportamento);

    // Brings to the screen what changed: the caption and the damaged places.
    void Ridipingi(const Aggiornamento& a);

    void draw() override;
    int handle(int evento) override;

private:
    void DisegnaStrato(const Strato& s);
    void DisegnaEtichetta(const Strato& s);
    void DisegnaCasella(const Strato& s);
    void DisegnaOpzione(const Strato& s);
    void DisegnaElenco(const Strato& s);
    void DisegnaFuoco(const Strato& s);
    void MostraCursore(const Cursore& c);
    // A key of the window's: 1 when it is one.
    int Tastiera();

    frmPrincipale& form_;
    ComportamentoFinestra& comportamento_;
    Cursore cursore_;
    std::set<int> premuti_;  // keys down: a key held is pressed once
};

}  // namespace noce::fltk
