#pragma once
// The keyboard, as a Windows dialog takes it: the stops in tab order (the
// help label, the edition options as one stop, INSTALLA, ESCI), Tab and
// Shift+Tab from stop to stop, the arrows from option to option, Space and
// Return pressing what has the focus. A key reaches only what a click could
// reach at that moment, and a press runs what that click runs.
#include <vector>

#include "Instradamento.h"

namespace noce {

class Geometria;

enum class Tasto { Tab, TabIndietro, Sinistra, Destra, Su, Giu, Spazio, Invio };

class Fuoco {
public:
    Fuoco(frmPrincipale& form, const Geometria& geometria);

    // The control with the focus: in the stop that last took it while a
    // click can reach it there, else in the first stop that can be reached;
    // an option group's is its selected option, or its first that can be
    // reached. nullptr when no stop can be reached.
    Controllo* Attuale() const;
    // Whether the focus is marked: from the first key on, as Windows shows
    // the marks, so a person who only uses the mouse never sees one.
    bool Segnato() const { return segnato_; }
    // Whether the control takes the focus now.
    bool Fermata(const Controllo& c) const;

    // What a key does: moves the focus, or gives the call it makes.
    Chiamata Premi(Tasto tasto);
    // A click gives the focus to the stop it reached.
    void Clic(const Controllo* c);

private:
    // One stop: a control, or the options of a group in their order.
    using Gruppo = std::vector<Controllo*>;
    Controllo* In(const Gruppo& g) const;
    int Indice(const Controllo* c) const;
    int Corrente() const;

    frmPrincipale& form_;
    const Geometria& geometria_;
    std::vector<Gruppo> fermate_;
    int scelta_ = -1;  // the stop last given the focus; -1 none yet
    bool segnato_ = false;
};

}  // namespace noce
