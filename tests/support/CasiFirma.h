#pragma once
// The installer's own checks of the publisher's signature, one table per
// place, run by the Linux tests and, under Wine, by the Windows build's:
// the bootstrap's, and that of a file kept from an earlier attempt. Each
// case looks at the box, the log, what stays in the installer folder and
// whether a program that would leave a mark has run.
//
// `Inst` is the platform's fixture: an installer with a scripted user
// interface in a folder of its own, with Scrivi, Esiste, Contenuto (the
// folder's names, sorted), Log and Esegui, and two statics: the bytes of
// a program that leaves the file Marca() when it runs, and Marca().
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/frmPrincipale.h"
#include "support/Firmatario.h"
#include "support/InterfacciaDiProva.h"
#include "support/ServerGrezzo.h"

namespace noce::prova::firme {

// Each answer says it closes its connection, and does: WinHTTP would keep
// one open until its request object goes, and with it the count of
// requests, and Wine's sends a next request on one closed unannounced.
inline std::string Ok(const std::string& corpo) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(corpo.size()) + "\r\nConnection: close\r\n\r\n" +
           corpo;
}

inline std::string Altera(std::string s) {
    s[s.size() / 2] ^= 0x20;
    return s;
}

inline void Cancella(const std::string& percorso) {
    std::error_code e;
    std::filesystem::remove(std::filesystem::u8path(percorso), e);
}

template <typename Inst>
void BootstrapRifiuta() {
    const std::string programma = Inst::ProgrammaSegnante();
    const std::string buona = Firma(programma, "scaricatore.exe");
    const std::string unzip = std::string("MZ estrattore ") + std::string(3000, 'u');
    const ChiaveDiProva altra = NuovaChiave();
    const std::vector<std::string> finoAllaFirma = {"Avvio richiesta scarico UnZip",
                                                    "Avvio richiesta firma Scaricatore"};
    std::vector<std::string> finoAllaVerifica = finoAllaFirma;
    finoAllaVerifica.push_back("Verifica firma Scaricatore");
    const std::string nonValida = "-2147220991.86 Firma di scaricatore.exe non valida: ";
    struct Caso {
        const char* nome;
        std::vector<Risposta> risposte;  // the program's, then its signature's
        std::vector<std::string> passi;  // logged before the failure
        std::string testo;
        std::string conservato = "", firmaConservata = "";  // a present downloader, kept (No)
    };
    const Caso casi[] = {
        {"un byte cambiato",
         {{Ok(Altera(programma))}, {Ok(buona)}},
         finoAllaVerifica,
         nonValida + "il contenuto non corrisponde alla firma"},
        {"corpo troncato",
         {{Ok(programma.substr(0, programma.size() - 1))}, {Ok(buona)}},
         finoAllaVerifica,
         nonValida + "il contenuto non corrisponde alla firma"},
        {"firma mancante",
         {{Ok(programma)}, {"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"}},
         finoAllaFirma,
         "-2147221100.84 scaricatore.exe.minisig: Il server ha risposto 404 Not Found"},
        {"un'altra chiave",
         {{Ok(programma)}, {Ok(Firmatario{.chiave = &altra}.Firma(programma, "scaricatore.exe"))}},
         finoAllaVerifica,
         nonValida + "firmata con un'altra chiave (ID " + firma::TestoId(altra.id) + ", attesa " +
             firma::TestoId(ChiaveDemo().id) + ")"},
        {"l'estrattore con la sua firma",
         {{Ok(unzip)}, {Ok(Firma(unzip, "unzip.exe"))}},
         finoAllaVerifica,
         nonValida + "la firma è del file unzip.exe, non di scaricatore.exe"},
        {"firma malformata",
         {{Ok(programma)}, {Ok(buona.substr(0, buona.size() / 2))}},
         finoAllaVerifica,
         nonValida + "la firma è incompleta: ha 2 delle 4 righe"},
        {"firma troppo grande",
         {{Ok(programma)}, {Ok(buona + std::string(firma::MassimoFirma, ' '))}},
         finoAllaFirma,
         "-2147012712.82 scaricatore.exe.minisig: La risposta del server supera il limite di 4096 byte"},
        {"vecchio formato Ed",
         {{Ok(programma)}, {Ok(Firmatario{.legacy = true}.Firma(programma, "scaricatore.exe"))}},
         finoAllaVerifica,
         nonValida + "firma nel vecchio formato Ed, senza prehash: non accettata"},
        {"commento fidato alterato",
         {{Ok(programma)}, {Ok(Sostituisci(buona, "timestamp:17", "timestamp:18"))}},
         finoAllaVerifica,
         nonValida + "la firma globale non è valida: il commento fidato è stato alterato"},
        {"conservato e alterato",
         {},
         {"Verifica firma Scaricatore"},
         "-2147220991.70 Firma di scaricatore.exe non valida: il contenuto non corrisponde alla firma",
         Altera(programma),
         buona},
        {"conservato senza firma",
         {},
         {"Verifica firma Scaricatore"},
         "-2147220991.70 Firma di scaricatore.exe non valida: manca il file della firma scaricatore.exe.minisig",
         programma,
         ""},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        Cancella(Inst::Marca());
        Inst inst;
        std::vector<Risposta> risposte = c.risposte;
        for (auto& r : risposte) r.chiudiDopo = true;
        ServerGrezzo server(risposte);
        Variabile v("NOCE_SERVER", server.Indirizzo());
        if (!c.conservato.empty()) {
            inst.Scrivi("scaricatore.exe", c.conservato);
            if (!c.firmaConservata.empty()) inst.Scrivi("scaricatore.exe.minisig", c.firmaConservata);
            inst.ui.risposte = {vbNo};
        }

        inst.Esegui([&] { inst.form->ScaricoScaricatore(); });

        EXPECT_TRUE(inst.ui.terminato);
        ASSERT_EQ(inst.ui.riquadri.size(), c.conservato.empty() ? 1u : 2u);
        const Riquadro& r = inst.ui.riquadri.back();
        EXPECT_EQ(r.testo, c.testo);
        EXPECT_EQ(r.pulsanti, Pulsanti::OK);
        EXPECT_EQ(r.icona, Icona::Nessuna);
        EXPECT_EQ(r.titolo, "NoceInstallazione");
        std::vector<std::string> log = c.passi;
        log.push_back("ScaricoScaricatore\r\n" + c.testo);
        EXPECT_EQ(inst.Log(), log);
        EXPECT_EQ(server.Richieste().size(), c.risposte.size());
        // Nothing under the downloader's name, nor its signature, nor a
        // piece of either under another; a kept one that failed is gone.
        EXPECT_EQ(inst.Contenuto(), std::vector<std::string>{"files"});
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::u8path(Inst::Marca())));
    }
}

// Kept with the answer No, each file is checked right before its use: the
// extractor and the archive when the cycle is about to unpack, the list
// when it is about to be read. A refused one is a failed fetch of it.
template <typename Inst>
void ConservatiRifiutati() {
    const std::string lista = "<directories>\r\nDati\r\n</directories>\r\n" + std::string(2000, '#');
    const std::string estrattore = Inst::ProgrammaSegnante();
    const std::string archivio = std::string("PK\x03\x04", 4) + std::string(70000, 'z');
    const ChiaveDiProva altra = NuovaChiave();
    struct Caso {
        const char* nome;
        std::string locale;            // "lista.txt", "unzip.exe" or "Transito.zip"
        std::string contenuto, firma;  // no signature file beside it when empty
        std::string motivo = "";       // why it is refused; empty: it is used
    };
    const Caso casi[] = {
        {"lista alterata", "lista.txt", lista, Firma(Altera(lista), "lista.txt"),
         "Firma di lista.txt non valida: il contenuto non corrisponde alla firma"},
        {"lista senza firma", "lista.txt", lista, "",
         "Firma di lista.txt non valida: manca il file della firma lista.txt.minisig"},
        {"estrattore alterato", "unzip.exe", estrattore, Firma(Altera(estrattore), "unzip.exe"),
         "Firma di unzip.exe non valida: il contenuto non corrisponde alla firma"},
        {"estrattore di un'altra chiave", "unzip.exe", estrattore,
         Firmatario{.chiave = &altra}.Firma(estrattore, "unzip.exe"),
         "Firma di unzip.exe non valida: firmata con un'altra chiave (ID " + firma::TestoId(altra.id) + ", attesa " +
             firma::TestoId(ChiaveDemo().id) + ")"},
        {"il downloader con la sua firma come estrattore", "unzip.exe", estrattore,
         Firma(estrattore, "scaricatore.exe"),
         "Firma di unzip.exe non valida: la firma è del file scaricatore.exe, non di unzip.exe"},
        {"estrattore con firma Ed", "unzip.exe", estrattore, Firmatario{.legacy = true}.Firma(estrattore, "unzip.exe"),
         "Firma di unzip.exe non valida: firma nel vecchio formato Ed, senza prehash: non accettata"},
        {"estrattore con firma malformata", "unzip.exe", estrattore, "untrusted comment: solo questo\n",
         "Firma di unzip.exe non valida: la firma è incompleta: ha 1 delle 4 righe"},
        {"archivio alterato", "Transito.zip", Altera(archivio), Firma(archivio, "FulcroNoceFiles.zip"),
         "Firma di FulcroNoceFiles.zip non valida: il contenuto non corrisponde alla firma"},
        {"archivio troncato", "Transito.zip", archivio.substr(0, 50000), Firma(archivio, "FulcroNoceFiles.zip"),
         "Firma di FulcroNoceFiles.zip non valida: il contenuto non corrisponde alla firma"},
        {"archivio con firma troppo grande", "Transito.zip", archivio,
         Firma(archivio, "FulcroNoceFiles.zip") + std::string(3 * firma::MassimoFirma, '\n'),
         "Firma di FulcroNoceFiles.zip non valida: il file della firma supera 4096 byte"},
        {"estrattore buono", "unzip.exe", estrattore, Firma(estrattore, "unzip.exe")},
        {"archivio buono", "Transito.zip", archivio, Firma(archivio, "FulcroNoceFiles.zip")},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        Cancella(Inst::Marca());
        Inst inst;
        inst.form->TimerCiclo.Enabled = true;
        inst.Scrivi(c.locale, c.contenuto);
        if (!c.firma.empty()) inst.Scrivi(c.locale + ".minisig", c.firma);
        // An extractor beside a kept archive would run, were the archive taken.
        if (c.locale == "Transito.zip") inst.Scrivi("unzip.exe", estrattore);
        inst.ui.risposte = {vbNo};
        const char* messaggio = nullptr;
        if (c.locale == "lista.txt") {
            inst.Esegui([&] { inst.form->ScaricoLista(); });
            inst.form->FaseCiclo = fase::Installa;
            messaggio = "Errore nello scarico della lista files.";
        } else if (c.locale == "unzip.exe") {
            inst.Esegui([&] { inst.form->ScaricoUnZip(); });
            inst.form->FaseCiclo = fase::Estrai;
            messaggio = "Errore nello scarico dell'estrattore.";
        } else {
            inst.Esegui([&] { inst.form->ScaricoZip(); });
            messaggio = "Errore nello scarico dell'archivio.";
        }
        ASSERT_EQ(inst.form->FaseCiclo, c.locale == "lista.txt" ? fase::Installa : fase::Estrai);

        inst.Esegui([&] { inst.form->TimerCiclo_Timer(); });

        ASSERT_FALSE(inst.ui.riquadri.empty());
        const std::vector<std::string> log = inst.Log();
        ASSERT_GE(log.size(), 2u);
        std::string minuscolo = c.locale;
        for (auto& ch : minuscolo) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (c.motivo.empty()) {
            EXPECT_FALSE(inst.ui.terminato);
            EXPECT_EQ(inst.ui.riquadri.size(), 1u) << inst.ui.riquadri.back().testo;
            EXPECT_EQ(log[log.size() - 2], "Verifica firma " + minuscolo);
            EXPECT_TRUE(std::filesystem::exists(std::filesystem::u8path(Inst::Marca()))) << "the extractor did not run";
            continue;
        }
        EXPECT_TRUE(inst.ui.terminato);
        ASSERT_EQ(inst.ui.riquadri.size(), 2u);
        const Riquadro& r = inst.ui.riquadri[1];
        EXPECT_EQ(r.testo, messaggio);
        EXPECT_EQ(r.pulsanti, Pulsanti::OK);
        EXPECT_EQ(r.icona, Icona::Stop);
        EXPECT_EQ(r.titolo, "NOCE Installazione");
        EXPECT_EQ(std::vector<std::string>(log.end() - 2, log.end()),
                  (std::vector<std::string>{"Verifica firma " + minuscolo, c.motivo}));
        EXPECT_FALSE(inst.Esiste(c.locale));
        EXPECT_FALSE(inst.Esiste(c.locale + ".minisig"));
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::u8path(Inst::Marca()))) << "something ran";
        EXPECT_EQ(std::count(log.begin(), log.end(), "Inizio installazione"), 0) << "the list was read";
    }
}

}  // namespace noce::prova::firme
