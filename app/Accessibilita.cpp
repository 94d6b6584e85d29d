// The window's elements as an assistive tool reads them.
#include "Accessibilita.h"

#include "Fuoco.h"
#include "frmPrincipale.h"

namespace noce {

namespace {

// A caption's line breaks are pauses to a reader, not characters.
std::string Nome(const std::string& caption) {
    // Builds the name a reader speaks from a caption, turning each line break into one space:
    // "a\r\nb" and "a\nb" both become "a b".
    std::string nome;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        // Drops the \r of a \r\n pair so the \n that follows gives the only space, instead of two.
        if (caption[i] == '\r' && i + 1 < caption.size() && caption[i + 1] == '\n') continue;
        nome += caption[i] == '\r' || caption[i] == '\n' ? ' ' : caption[i];
    }
    return nome;
}

}  // namespace

// The order of voci_ is the reading order, and an entry's position is the number an Annuncio
// carries. visti_ is filled last from Elementi(), which relies on geometria_, fuoco_ and voci_
// being declared, and so built, before it.
Accessibilita::Accessibilita(frmPrincipale& f, const Geometria& geometria, const Fuoco& fuoco)
    : geometria_(geometria),
      fuoco_(fuoco),
      voci_{{&f.lblInformazioni, Ruolo::Avviso, nullptr},  {&f.lblCliccaQui, Ruolo::Collegamento, nullptr},
            {&f.lblScritta[0], Ruolo::Testo, nullptr},     {&f.lblScritta[1], Ruolo::Testo, nullptr},
            {&f.lblScritta[2], Ruolo::Testo, nullptr},     {&f.optVersione[0], Ruolo::Opzione, nullptr},
            {&f.optVersione[1], Ruolo::Opzione, nullptr},  {&f.lblSO, Ruolo::Testo, nullptr},
            {&f.ImgTasto[0], Ruolo::Pulsante, "Installa"}, {&f.ImgTasto[1], Ruolo::Pulsante, "Esci"}},
      visti_(Elementi()) {}

// Pictures have no caption and take the fixed name in their entry. Visibility uses Visto, so a
// disabled control still counts as seen. Only options report a selection, and a hidden element
// keeps an empty posto.
Elemento Accessibilita::Descrivi(const Voce& v, const Controllo* fuoco) const {
    const Controllo& c = *v.controllo;
    Elemento e;
    e.controllo = v.controllo;
    e.ruolo = v.ruolo;
    e.nome = v.nome ? v.nome : Nome(c.Caption);
    e.visibile = geometria_.Visto(c);
    e.abilitato = c.Enabled;
    e.selezionato = v.ruolo == Ruolo::Opzione && c.Value;
    e.fermata = fuoco_.Fermata(c);
    e.fuoco = &c == fuoco;
    if (e.visibile) e.posto = geometria_.Visibile(c);
    return e;
}

std::vector<Elemento> Accessibilita::Elementi() const {
    // The focus is looked up once, so every element in one look is compared with the same control.
    const Controllo* fuoco = fuoco_.Attuale();
    std::vector<Elemento> elementi;
    for (const Voce& v : voci_) elementi.push_back(Descrivi(v, fuoco));
    return elementi;
}

std::vector<Annuncio> Accessibilita::Confronta() {
    // voci_ never changes, so this look and visti_ have the same length and matching indices.
    std::vector<Elemento> ora = Elementi();
    std::vector<Annuncio> annunci, fuoco;
    for (std::size_t i = 0; i < ora.size(); ++i) {
        const Elemento &prima = visti_[i], &dopo = ora[i];
        const int n = static_cast<int>(i);
        // Showing and hiding are announced even when nothing else about the element changed.
        if (prima.visibile != dopo.visibile)
            annunci.push_back({n, dopo.visibile ? Cambio::Mostrato : Cambio::Nascosto});
        // Focus announcements are gathered apart and appended at the end. For example, an option
        // that becomes selected and takes the focus gives {6, Stato} and then {6, Fuoco}.
        if (dopo.fuoco && !prima.fuoco) fuoco.push_back({n, Cambio::Fuoco});
        // What cannot be seen is read as it is once it shows.
        if (!prima.visibile || !dopo.visibile) continue;
        if (prima.nome != dopo.nome) annunci.push_back({n, Cambio::Nome});
        if (prima.abilitato != dopo.abilitato || prima.selezionato != dopo.selezionato || prima.fermata != dopo.fermata)
            annunci.push_back({n, Cambio::Stato});
        if (!(prima.posto == dopo.posto)) annunci.push_back({n, Cambio::Posto});
    }
    // This look becomes the one the next call compares against.
    annunci.insert(annunci.end(), fuoco.begin(), fuoco.end());
    visti_ = std::move(ora);
    return annunci;
}

}  // namespace noce
