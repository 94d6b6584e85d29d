#include "FileConservato.h"

#include <algorithm>

#include "platform/Sistema.h"
#include "platform/firma/Verifica.h"

namespace noce {

namespace {

// A refused file is of no use to any later attempt either. One that cannot
// be removed stays refused; the failure the person sees is its signature's.
std::string Scarta(const std::string& percorso, const std::string& nome, const std::string& motivo) {
    for (const std::string& p : {percorso, percorso + ".minisig"}) {
        try {
            if (sistema::EsisteFile(p)) sistema::EliminaFile(p);
        } catch (const std::exception&) {}
    }
    return firma::Descrizione(nome, motivo);
}

}  // namespace

std::string VerificaConservato(const std::string& percorso, const std::string& nome) {
    const std::string percorsoFirma = percorso + ".minisig";
    if (!sistema::EsisteFile(percorsoFirma))
        return Scarta(percorso, nome,
                      "manca il file della firma " + percorsoFirma.substr(percorsoFirma.find_last_of('\\') + 1));
    // One byte past the bound is enough to refuse it.
    std::string testo;
    sistema::LeggiAPezzi(percorsoFirma, [&](const char* d, std::size_t n) {
        testo.append(d, std::min(n, firma::MassimoFirma + 1 - testo.size()));
        return testo.size() <= firma::MassimoFirma;
    });
    firma::Verifica verifica(testo, nome);
    if (verifica.Motivo().empty()) {
        sistema::LeggiAPezzi(percorso, [&](const char* d, std::size_t n) {
            verifica.Aggiungi(d, n);
            return true;
        });
    }
    std::string motivo = verifica.Esito();
    return motivo.empty() ? motivo : Scarta(percorso, nome, motivo);
}

}  // namespace noce
