// XCOPY as a batch file uses it: files of a folder, a pattern or a single
// file, into a folder (created when the command makes clear it is one) or
// onto a file, with the Italian console texts.
#include <iostream>
#include <optional>

#include "Comandi.h"
#include "platform/Sistema.h"
#include "platform/testo/Minuscolo.h"

namespace noce::comandi {

namespace {

bool Separatore(char c) { return c == '\\' || c == '/'; }

std::string Unisci(const std::string& cartella, const std::string& nome) {
    if (cartella.empty() || cartella == ".") return nome;
    return cartella + (Separatore(cartella.back()) ? "" : "\\") + nome;
}

// Windows patterns: "*" any run, "?" one character, no regard to case;
// "*.*" matches names without a dot too.
bool Corrisponde(const std::string& modello, const std::string& nome) {
    if (modello == "*.*") return true;
    std::string m = noce::MinuscoloNome(modello), n = noce::MinuscoloNome(nome);
    std::size_t i = 0, j = 0, stella = std::string::npos, ritorno = 0;
    while (j < n.size()) {
        if (i < m.size() && (m[i] == '?' || m[i] == n[j])) {
            ++i;
            ++j;
        } else if (i < m.size() && m[i] == '*') {
            stella = i++;
            ritorno = j;
        } else if (stella != std::string::npos) {
            i = stella + 1;
            j = ++ritorno;
        } else {
            return false;
        }
    }
    while (i < m.size() && m[i] == '*') ++i;
    return i == m.size();
}

struct Sorgente {
    std::string cartella;           // where the names are
    std::vector<std::string> nomi;  // the files to copy
    bool multipla = false;          // a folder or a pattern, not one file
    bool trovata = false;
};

Sorgente LeggiSorgente(const std::string& s) {
    Sorgente r;
    auto barra = s.find_last_of("\\/");
    std::string ultimo = barra == std::string::npos ? s : s.substr(barra + 1);
    std::string genitore = barra == std::string::npos ? "." : s.substr(0, barra + 1);
    try {
        if (ultimo.empty()) {
            // "C:\Setup\files\": the folder's files.
            if (!EsisteSoloCartella(s)) return r;
            r.cartella = s;
            r.nomi = sistema::ElencoFile(s);
            r.multipla = r.trovata = true;
        } else if (ultimo.find_first_of("*?") != std::string::npos) {
            if (!EsisteSoloCartella(genitore)) return r;
            r.cartella = genitore;
            for (auto& n : sistema::ElencoFile(genitore))
                if (Corrisponde(ultimo, n)) r.nomi.push_back(n);
            r.multipla = r.trovata = true;
        } else if (sistema::EsisteFile(s)) {
            r.cartella = barra == std::string::npos ? "." : genitore;
            r.nomi = {ultimo};
            r.trovata = true;
        } else if (EsisteSoloCartella(s)) {
            r.cartella = s;
            r.nomi = sistema::ElencoFile(s);
            r.multipla = r.trovata = true;
        }
    } catch (const std::exception&) {
        r.trovata = false;
    }
    return r;
}

int Fine(int copiati, int codice) {
    std::cout << copiati << " File copiati" << std::endl;
    return codice;
}

struct OpzioniXcopy {
    std::vector<std::string> percorsi;  // the source, and the destination when given
    bool sovrascrivi = false, continua = false, cartellaSeManca = false, silenzioso = false, completo = false;
};

// The words of the command; nothing (after the message) for an unknown
// switch or a wrong number of paths.
std::optional<OpzioniXcopy> LeggiOpzioni(const std::vector<std::string>& parole) {
    OpzioniXcopy o;
    for (const auto& p : parole) {
        if (!p.empty() && p[0] == '/') {
            std::string s = Maiuscolo(p);
            if (s == "/Y") o.sovrascrivi = true;
            else if (s == "/-Y") o.sovrascrivi = false;
            else if (s == "/C") o.continua = true;
            else if (s == "/I") o.cartellaSeManca = true;
            else if (s == "/Q") o.silenzioso = true;
            else if (s == "/F") o.completo = true;
            else {
                std::cerr << "Opzione non valida - " << p << std::endl;
                return std::nullopt;
            }
        } else {
            o.percorsi.push_back(p);
        }
    }
    if (o.percorsi.empty() || o.percorsi.size() > 2) {
        std::cerr << "Numero di parametri non valido" << std::endl;
        return std::nullopt;
    }
    return o;
}

// Whether the copies go into the folder `dest`: so when the command says so
// (a trailing backslash, an existing folder, several files, /I); otherwise
// XCOPY asks, as the name alone cannot tell. Nothing when the answer never
// comes.
std::optional<bool> InCartella(const std::string& dest, const Sorgente& s, const OpzioniXcopy& o) {
    if (Separatore(dest.back()) || EsisteSoloCartella(dest)) return true;
    if (sistema::EsisteCartella(dest)) return false;
    if (s.multipla || o.cartellaSeManca) return true;
    for (;;) {
        auto r = Chiedi(dest +
                        " specifica un nome di file\no un nome di directory nella destinazione\n"
                        "(F = file, D = directory)? ");
        if (!r) return std::nullopt;
        std::string a = Maiuscolo(*r);
        if (a == "F" || a == "D") return a == "D";
    }
}

// Copies the source's files; the command's exit status.
int CopiaTutti(const Sorgente& s, const std::string& dest, bool inCartella, OpzioniXcopy o) {
    int copiati = 0;
    bool errori = false;
    for (const auto& nome : s.nomi) {
        std::string da = Unisci(s.cartella, nome);
        std::string a = inCartella ? Unisci(dest, nome) : dest;
        if (!o.sovrascrivi && sistema::EsisteCartella(a)) {
            auto r = Chiedi("Sovrascrivere " + a + " (Sì/No/Tutti)? ");
            char risposta = r && !r->empty() ? Maiuscolo(*r)[0] : 'N';
            if (risposta == 'T' || risposta == 'A') o.sovrascrivi = true;
            else if (risposta != 'S' && risposta != 'Y') continue;
        }
        if (!o.silenzioso) std::cout << (o.completo ? da + " -> " + a : da) << std::endl;
        try {
            sistema::CopiaFile(da, a);
            ++copiati;
        } catch (const std::exception& e) {
            std::cerr << Messaggio(e) << std::endl;
            errori = true;
            if (!o.continua) break;
        }
    }
    return Fine(copiati, errori ? 5 : 0);
}

}  // namespace

int Xcopy(const std::vector<std::string>& parole) {
    auto o = LeggiOpzioni(parole);
    if (!o) return Fine(0, 4);

    const std::string& origine = o->percorsi[0];
    Sorgente s = LeggiSorgente(origine);
    if (!s.trovata) {
        auto barra = origine.find_last_of("\\/");
        std::cerr << "File non trovato - " << (barra == std::string::npos ? origine : origine.substr(barra + 1))
                  << std::endl;
        return Fine(0, 4);
    }
    if (s.nomi.empty()) {
        std::cerr << "File non trovato - *.*" << std::endl;
        return Fine(0, 1);
    }

    std::string dest = o->percorsi.size() > 1 ? o->percorsi[1] : ".";
    auto inCartella = InCartella(dest, s, *o);
    if (!inCartella) return Fine(0, 4);
    if (*inCartella) {
        try {
            CreaCartelle(dest);
        } catch (const std::exception&) {
            std::cerr << "Impossibile creare la directory - " << dest << std::endl;
            return Fine(0, 4);
        }
    } else if (s.multipla) {
        std::cerr << "Impossibile creare la directory - " << dest << std::endl;
        return Fine(0, 4);
    }
    return CopiaTutti(s, dest, *inCartella, *o);
}

}  // namespace noce::comandi
