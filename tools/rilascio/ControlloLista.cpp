#include "ControlloLista.h"

#include <map>
#include <set>

#include "install/ListaInstallazione.h"
#include "platform/testo/Cp1252.h"
#include "platform/testo/Minuscolo.h"

namespace rilascio {

namespace {

struct Sezione {
    const char* apertura;
    const char* chiusura;
};
constexpr Sezione Cartelle{noce::AperturaDirectories, noce::ChiusuraDirectories};
constexpr Sezione Componenti{noce::AperturaComponents, noce::ChiusuraComponents};
constexpr Sezione File{noce::AperturaFiles, noce::ChiusuraFiles};

// A Windows path inside the product folder, as the archive names it and
// Windows compares it.
std::string Chiave(std::string percorso) {
    for (char& c : percorso)
        if (c == '\\') c = '/';
    return noce::MinuscoloNome(percorso);
}

std::string Genitore(const std::string& chiave) {
    auto barra = chiave.rfind('/');
    return barra == std::string::npos ? "" : chiave.substr(0, barra);
}

}  // namespace

std::vector<std::string> ControllaLista(const std::string& testo, const Prodotto& prodotto) {
    std::vector<std::string> problemi;
    const std::vector<std::string> righe = noce::RigheLista(noce::Cp1252AUtf8(testo));

    // A section the text opens and never closes runs to its end, and takes
    // the other sections' markers and entries as its own.
    bool qualcuna = false;
    for (const Sezione& s : {Cartelle, Componenti, File}) {
        bool aperta = false;
        for (const std::string& riga : righe) {
            if (riga == s.apertura) aperta = qualcuna = true;
            if (riga == s.chiusura) aperta = false;
        }
        if (aperta) problemi.push_back(std::string("la sezione ") + s.apertura + " non è chiusa da " + s.chiusura);
    }
    if (!qualcuna)
        problemi.push_back(
            "nessuna delle sezioni <directories>, <components>, <files>: non è una lista d'installazione");
    // Entries read past a missing marker would only say the same again.
    if (!problemi.empty()) return problemi;

    std::map<std::string, const VoceProdotto*> file;
    for (const VoceProdotto& v : prodotto.voci)
        if (!v.cartella) file[Chiave(v.nome)] = &v;
    auto manca = [&](const std::string& nome) { return !file.count(Chiave(nome)); };

    const auto cartelle = noce::VociSezione(righe, Cartelle.apertura, Cartelle.chiusura);
    const auto componenti = noce::VociSezione(righe, Componenti.apertura, Componenti.chiusura);
    const auto elencati = noce::VociSezione(righe, File.apertura, File.chiusura);
    for (auto [sezione, voci] : {std::pair{Cartelle, &cartelle}, {Componenti, &componenti}, {File, &elencati}}) {
        if (voci->size() > static_cast<std::size_t>(noce::CapienzaLista))
            problemi.push_back(std::string("la sezione ") + sezione.apertura + " ha " + std::to_string(voci->size()) +
                               " voci: l'installatore ne legge al massimo " + std::to_string(noce::CapienzaLista));
    }

    // The installer makes the product folder and its Files folder, then each
    // listed folder in turn, one level at a time.
    std::set<std::string> create{"", "files"};
    for (const std::string& c : cartelle) {
        if (c.empty()) {
            problemi.push_back("<directories>: voce vuota");
            continue;
        }
        const std::string chiave = Chiave(c);
        if (!create.count(Genitore(chiave)))
            problemi.push_back("<directories> \"" + c + "\": la cartella che la contiene non è elencata prima");
        create.insert(chiave);
    }

    for (const std::string& c : componenti) {
        if (c.empty()) problemi.push_back("<components>: voce vuota");
        else if (manca(c)) problemi.push_back("<components> \"" + c + "\": manca nella cartella del prodotto");
    }

    bool eseguibile = false;
    for (const std::string& voce : elencati) {
        const std::size_t virgola = voce.find(',');
        if (virgola == std::string::npos) {
            problemi.push_back("<files> \"" + voce + "\": manca la virgola tra il nome e la destinazione");
            continue;
        }
        const std::string nome = voce.substr(0, virgola), destinazione = voce.substr(virgola + 1);
        if (nome.empty() || manca(nome)) {
            problemi.push_back("<files> \"" + voce +
                               "\": " + (nome.empty() ? "nome vuoto" : "manca nella cartella del prodotto"));
            continue;
        }
        // Only a destination that starts with AppPath lies in the product
        // folder, where the list itself says which folders there will be.
        if (destinazione.rfind("AppPath", 0) != 0) continue;
        std::string cartella = Chiave(destinazione.substr(7));
        if (!cartella.empty() && cartella.front() == '/') cartella.erase(0, 1);
        const std::string genitore = Genitore(Chiave(nome));
        if (!genitore.empty()) cartella += (cartella.empty() ? "" : "/") + genitore;
        if (!create.count(cartella))
            problemi.push_back("<files> \"" + voce + "\": la cartella di destinazione non è elencata in <directories>");
        if (cartella.empty() && Chiave(nome) == "noce.exe") eseguibile = true;
    }
    // Both shortcuts point there, whatever the list says.
    if (!eseguibile)
        problemi.push_back("<files>: nessuna voce \"noce.exe,AppPath\": i collegamenti puntano a C:\\Noce\\noce.exe");
    // The installer always installs the product font from the archive.
    if (manca("fulcro.ttf"))
        problemi.push_back("fulcro.ttf manca nella cartella del prodotto: l'installatore installa sempre questo font");
    return problemi;
}

}  // namespace rilascio
