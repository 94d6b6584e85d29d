#pragma once
// What an assistive tool is told of the window: its elements in reading
// order, each with a role, a name and a state, and what changed since it
// was last told. A view that speaks to screen readers serves these.
#include <string>
#include <vector>

#include "Geometria.h"

namespace noce {

class Fuoco;

enum class Ruolo { Testo, Avviso, Collegamento, Opzione, Pulsante };

struct Elemento {
    Controllo* controllo = nullptr;
    Ruolo ruolo = Ruolo::Testo;
    std::string nome;
    bool visibile = false;  // shown, and not covered at its middle
    bool abilitato = false;
    bool selezionato = false;  // an option chosen
    bool fermata = false;      // it takes the focus now
    bool fuoco = false;        // it has it
    Rettangolo posto;          // what can be seen of it, client pixels
    bool operator==(const Elemento&) const = default;
};

enum class Cambio { Nascosto, Mostrato, Nome, Stato, Posto, Fuoco };

struct Annuncio {
    int elemento = 0;  // its place in Elementi
    Cambio cambio = Cambio::Nome;
    bool operator==(const Annuncio&) const = default;
};

class Accessibilita {
public:
    // Takes the first look: what the window shows now counts as told.
    Accessibilita(frmPrincipale& form, const Geometria& geometria, const Fuoco& fuoco);

    // Always the same elements in the same order, hidden ones included.
    std::vector<Elemento> Elementi() const;
    // What changed since the last look, in reading order, the focus last;
    // takes a new look.
    std::vector<Annuncio> Confronta();

private:
    struct Voce {
        Controllo* controllo;
        Ruolo ruolo;
        const char* nome;  // a picture's, which has no caption
    };
    Elemento Descrivi(const Voce& v, const Controllo* fuoco) const;

    const Geometria& geometria_;
    const Fuoco& fuoco_;
    std::vector<Voce> voci_;
    std::vector<Elemento> visti_;
};

}  // namespace noce
