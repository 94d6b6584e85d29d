/*
 * Helpers shared by the emulated console commands, built on the platform's sistema functions. They
 * split lines into words, ask questions on the console, upper-case ASCII text, and turn exceptions
 * into console messages. They also test for folders and create folder chains.
 */
#include "Comandi.h"

#include <iostream>

#include "platform/Errori.h"
#include "platform/Sistema.h"
#include "platform/testo/Minuscolo.h"

namespace noce::comandi {

std::vector<std::string> Parole(const std::string& riga) {
    std::vector<std::string> parole;
    std::string corrente;
    bool inParola = false, virgolette = false;
    for (char c : riga) {
        // A quote toggles quoting and marks a word as started, which is how "" becomes an empty
        // word. a"b c"d gives the single word "ab cd", and an unclosed quote runs to the end of
        // the line.
        if (c == '"') {
            virgolette = !virgolette;
            inParola = true;
        } else if (!virgolette && (c == ' ' || c == '\t')) {
            if (inParola) parole.push_back(corrente);
            corrente.clear();
            inParola = false;
        } else {
            corrente += c;
            inParola = true;
        }
    }
    if (inParola) parole.push_back(corrente);
    return parole;
}

std::optional<std::string> Chiedi(const std::string& domanda) {
    // The flush makes the question appear before the read blocks.
    std::cout << domanda << std::flush;
    std::string risposta;
    if (!std::getline(std::cin, risposta)) {
        // At end of input a newline is printed so that the console line is still ended.
        std::cout << "\n";
        return std::nullopt;
    }
    // The CR of CRLF input is dropped.
    if (!risposta.empty() && risposta.back() == '\r') risposta.pop_back();
    return risposta;
}

std::string Maiuscolo(std::string s) {
    for (auto& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return s;
}

std::string Messaggio(const std::exception& e) {
    auto c = CatturaErrore(e);
    // Four error numbers get fixed Italian texts; every other error keeps the description
    // CatturaErrore returns.
    switch (c.numero) {
    case err::AutorizzazioneNegata:
        return "Accesso negato.";
    case err::FileNonTrovato:
        return "Impossibile trovare il file specificato.";
    case err::PercorsoNonTrovato:
        return "Impossibile trovare il percorso specificato.";
    case err::DiscoPieno:
        return "Spazio su disco insufficiente.";
    default:
        return c.descrizione;
    }
}

bool EsisteSoloCartella(const std::string& p) {
    // A path that tests both as a folder and as a file counts as no folder. A folder that cannot
    // be listed also gives false.
    if (!sistema::EsisteCartella(p) || sistema::EsisteFile(p)) return false;
    try {
        sistema::ElencoFile(p);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void CreaCartelle(const std::string& p) {
    std::string c = p;
    while (c.size() > 3 && (c.back() == '\\' || c.back() == '/')) c.pop_back();
    if (EsisteSoloCartella(c)) return;
    auto barra = c.find_last_of("\\/");
    if (barra != std::string::npos && barra > 0) {
        std::string genitore = c.substr(0, barra);
        // A parent of the form "C:" becomes the root "C:\". For "C:\a\b\" the calls reach
        // "C:\a\b", then "C:\a", then "C:\".
        if (genitore.size() == 2 && genitore[1] == ':') genitore += '\\';
        // The comparison stops the recursion when the parent and the path are the same, as for
        // "C:\", whose parent is again "C:\".
        if (genitore != c) CreaCartelle(genitore);
    }
    sistema::CreaCartella(c);
}

}  // namespace noce::comandi
