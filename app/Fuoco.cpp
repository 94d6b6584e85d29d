// Where the keyboard's focus is, and what each key does with it.
#include "Fuoco.h"

#include "Geometria.h"
#include "frmPrincipale.h"

namespace noce {

// The position of each group in fermate_ is its tab order. Both options form one stop.
Fuoco::Fuoco(frmPrincipale& form, const Geometria& geometria)
    : form_(form),
      geometria_(geometria),
      fermate_{{&form.lblCliccaQui},
               {&form.optVersione[0], &form.optVersione[1]},
               {&form.ImgTasto[0]},
               {&form.ImgTasto[1]}} {}

// The selected option wins if a click can reach it. Otherwise the first reachable control in order
// is used. A one-control stop gives that control or nullptr.
Controllo* Fuoco::In(const Gruppo& g) const {
    for (Controllo* c : g)
        if (c->Value && geometria_.Raggiungibile(*c)) return c;
    for (Controllo* c : g)
        if (geometria_.Raggiungibile(*c)) return c;
    return nullptr;
}

int Fuoco::Indice(const Controllo* c) const {
    for (std::size_t i = 0; i < fermate_.size(); ++i)
        for (const Controllo* k : fermate_[i])
            if (k == c) return static_cast<int>(i);
    return -1;
}

int Fuoco::Corrente() const {
    // The chosen stop keeps the focus only while it can be reached. Otherwise the first reachable
    // stop takes it, and -1 means none.
    if (scelta_ >= 0 && In(fermate_[static_cast<std::size_t>(scelta_)])) return scelta_;
    for (std::size_t i = 0; i < fermate_.size(); ++i)
        if (In(fermate_[i])) return static_cast<int>(i);
    return -1;
}

Controllo* Fuoco::Attuale() const {
    const int i = Corrente();
    return i < 0 ? nullptr : In(fermate_[static_cast<std::size_t>(i)]);
}

bool Fuoco::Fermata(const Controllo& c) const { return Indice(&c) >= 0 && geometria_.Raggiungibile(c); }

void Fuoco::Clic(const Controllo* c) {
    // Clicking a control that is not a stop leaves the focus where it was.
    if (const int i = Indice(c); i >= 0) scelta_ = i;
}

Chiamata Fuoco::Premi(Tasto tasto) {
    // The focus mark shows from the first key on, even when no stop can be reached.
    segnato_ = true;
    const int n = static_cast<int>(fermate_.size());
    const int corrente = Corrente();
    if (corrente < 0) return {};
    const Gruppo& gruppo = fermate_[static_cast<std::size_t>(corrente)];
    Controllo* attuale = In(gruppo);
    switch (tasto) {
    case Tasto::Tab:
    case Tasto::TabIndietro: {
        // n - 1 steps backwards modulo n: with 4 stops, Shift+Tab from stop 0 visits 3, 2 and then
        // 1. When no other stop is reachable, the focus stays.
        const int passo = tasto == Tasto::Tab ? 1 : n - 1;
        for (int i = (corrente + passo) % n; i != corrente; i = (i + passo) % n)
            if (In(fermate_[static_cast<std::size_t>(i)])) {
                scelta_ = i;
                break;
            }
        return {};
    }
    case Tasto::Sinistra:
    case Tasto::Su:
    case Tasto::Destra:
    case Tasto::Giu: {
        // Within an option group the arrows choose, as they do in Windows.
        const int m = static_cast<int>(gruppo.size());
        // For a single-control stop m is 1, so the loop starts at k and runs nothing. For the two
        // options, Right from option 0 reaches option 1 and selects it; the focus follows because
        // In prefers the selected option.
        const int passo = tasto == Tasto::Destra || tasto == Tasto::Giu ? 1 : m - 1;
        int k = 0;
        while (gruppo[static_cast<std::size_t>(k)] != attuale) ++k;
        for (int i = (k + passo) % m; i != k; i = (i + passo) % m) {
            Controllo* o = gruppo[static_cast<std::size_t>(i)];
            if (geometria_.Raggiungibile(*o)) return AlClic(form_, o);
        }
        return {};
    }
    case Tasto::Spazio:
    case Tasto::Invio:
        // Space or Return pins the focus on the current stop, then runs what a click on it runs.
        scelta_ = corrente;
        return AlClic(form_, attuale);
    }
    return {};
}

}  // namespace noce
