// scaricatore.exe -download/NAME -LOCALPATH
//
// Fetches one file from the download server for the installer and reports
// the end of the fetch in "scaricoincorso.max" beside this program: 1 when
// the file is stored under LOCALPATH, 2 when it is not. The file is stored
// only with the publisher's signature for its name, which is kept beside it
// as LOCALPATH.minisig. Exit status 0 on success, 1 when the fetch failed,
// 2 for an unusable command line.
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>

#include "Argomenti.h"
#include "FileParziale.h"
#include "Impostazioni.h"
#include "LogScarico.h"
#include "Luoghi.h"
#include "Marcatore.h"
#include "Principale.h"
#include "Segnali.h"
#include "Trasferimento.h"
#include "platform/PercorsiHost.h"
#include "platform/firma/Verifica.h"

namespace {

int Fallisci(scaricatore::Marcatore& marcatore, const scaricatore::LogScarico& log, const std::string& motivo,
             int uscita) {
    log.Scrivi("Scarico fallito: " + motivo);
    std::fprintf(stderr, "scaricatore: %s\n", motivo.c_str());
    if (!marcatore.Fallito()) log.Scrivi("Impossibile scrivere lo stato in " + marcatore.Percorso());
    return uscita;
}

}  // namespace

namespace scaricatore {

int Principale(int argc, const char* const* argv) {
    Marcatore marcatore(FileAccanto("scaricoincorso.max"));
    segnali::Installa(marcatore.Percorso());
    LogScarico log(FileAccanto("LogScarico.txt"));
    if (!marcatore.InCorso()) log.Scrivi("Impossibile scrivere lo stato in " + marcatore.Percorso());

    std::string errore;
    auto richiesta =
        LeggiArgomenti(argc, argv, noce::sistema::RigaDiComando(), noce::sistema::NomeEseguibile(), errore);
    if (!richiesta) return Fallisci(marcatore, log, errore, 2);

    try {
        const std::string url = UrlDi(richiesta->remoto);
        const std::string nome = richiesta->remoto.substr(richiesta->remoto.rfind('/') + 1);
        const std::string firmaLocale = richiesta->locale + ".minisig";
        const Impostazioni imp = LeggiImpostazioni();
        const auto scadenza = Orologio::now() + std::chrono::seconds(imp.scadenzaS);

        // The signature first, and small: a file it already refuses is
        // never fetched. It is held here until the file has passed.
        log.Scrivi("Scarico " + url + ".minisig in " + firmaLocale);
        std::string testoFirma;
        {
            FileParziale firma(PercorsoLocale(firmaLocale), noce::firma::MassimoFirma);
            segnali::RicordaParziale(firma.Temporaneo());
            Esito esito = Scarica(url + ".minisig", firma, imp, scadenza, log, nullptr);
            if (!esito.riuscito) {
                firma.Scarta();
                return Fallisci(marcatore, log, "Firma di " + nome + " non scaricata: " + esito.motivo, 1);
            }
            firma.Leggi([&](const char* d, std::size_t n) { testoFirma.append(d, n); });
        }
        segnali::DimenticaParziale();
        noce::firma::Verifica verifica(testoFirma, nome);
        if (!verifica.Motivo().empty())
            return Fallisci(marcatore, log, noce::firma::Descrizione(nome, verifica.Motivo()), 1);

        log.Scrivi("Scarico " + url + " in " + richiesta->locale);
        FileParziale file(PercorsoLocale(richiesta->locale));
        segnali::RicordaParziale(file.Temporaneo());
        int ultimaPercentuale = -1;
        auto avanzamento = [&](std::uint64_t fatti, std::int64_t totale) {
            if (totale <= 0) return;
            int p = static_cast<int>(fatti * 100 / static_cast<std::uint64_t>(totale));
            if (p != ultimaPercentuale && p < 100) {
                ultimaPercentuale = p;
                marcatore.Avanzamento(p);
            }
        };
        Esito esito = Scarica(url, file, imp, scadenza, log, avanzamento);
        if (!esito.riuscito) {
            file.Scarta();
            return Fallisci(marcatore, log, esito.motivo, 1);
        }
        // The whole file as it lies on disk, parts from every attempt
        // together: a resumed fetch is checked as the one file it became.
        log.Scrivi("Verifica firma di " + nome);
        file.Leggi([&](const char* d, std::size_t n) { verifica.Aggiungi(d, n); });
        if (std::string motivo = verifica.Esito(); !motivo.empty()) {
            file.Scarta();
            return Fallisci(marcatore, log, noce::firma::Descrizione(nome, motivo), 1);
        }
        // The signature goes in first: whatever stands under the file's
        // name has its signature beside it.
        {
            FileParziale firma(PercorsoLocale(firmaLocale));
            firma.Scrivi(testoFirma.data(), testoFirma.size());
            firma.Consegna();
        }
        std::uint64_t byte = file.Dimensione();
        file.Consegna();
        segnali::DimenticaParziale();
        log.Scrivi("Scarico completato: " + std::to_string(byte) + " byte in " + richiesta->locale);
        if (!marcatore.Riuscito()) {
            log.Scrivi("Impossibile scrivere lo stato in " + marcatore.Percorso());
            return 1;
        }
        return 0;
    } catch (const std::exception& e) {
        return Fallisci(marcatore, log, e.what(), 1);
    }
}

}  // namespace scaricatore
