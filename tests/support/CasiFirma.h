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

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/Firmatario.h"
#include "support/ServerGrezzo.h"

namespace noce::prova::firme {

inline std::string Ok(const std::string& corpo) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(corpo.size()) + "\r\n\r\n" + corpo;
}

inline std::string Sostituisci(std::string s, const std::string& da, const std::string& a) {
    std::size_t i = s.find(da);
    EXPECT_NE(i, std::string::npos) << da;
    if (i != std::string::npos) s.replace(i, da.size(), a);
    return s;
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
        std::string conservato, firmaConservata;  // a present downloader, kept (No)
    };
    const Caso casi[] = {
        {"un byte cambiato", {{Ok(Altera(programma))}, {Ok(buona)}}, finoAllaVerifica,
         nonValida + "il contenuto non corrisponde alla firma"},
        {"corpo troncato", {{Ok(programma.substr(0, programma.size() - 1))}, {Ok(buona)}}, finoAllaVerifica,
         nonValida + "il contenuto non corrisponde alla firma"},
        {"firma mancante", {{Ok(programma)}, {"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"}}, finoAllaFirma,
         "-2147221100.84 scaricatore.exe.minisig: Il server ha risposto 404 Not Found"},
        {"un'altra chiave", {{Ok(programma)}, {Ok(Firmatario{&altra}.Firma(programma, "scaricatore.exe"))}},
         finoAllaVerifica,
         nonValida + "firmata con un'altra chiave (ID " + firma::TestoId(altra.id) + ", attesa " +
             firma::TestoId(ChiaveDemo().id) + ")"},
        {"l'estrattore con la sua firma", {{Ok(unzip)}, {Ok(Firma(unzip, "unzip.exe"))}}, finoAllaVerifica,
         nonValida + "la firma è del file unzip.exe, non di scaricatore.exe"},
        {"firma malformata", {{Ok(programma)}, {Ok(buona.substr(0, buona.size() / 2))}}, finoAllaVerifica,
         nonValida + "la firma è incompleta: 2 righe su 4"},
        {"firma troppo grande", {{Ok(programma)}, {Ok(buona + std::string(firma::MassimoFirma, ' '))}}, finoAllaFirma,
         "-2147012712.82 scaricatore.exe.minisig: La risposta del server supera il limite di 4096 byte"},
        {"vecchio formato Ed", {{Ok(programma)}, {Ok(Firmatario{.legacy = true}.Firma(programma, "scaricatore.exe"))}},
         finoAllaVerifica, nonValida + "firma nel vecchio formato Ed, senza prehash: non accettata"},
        {"commento fidato alterato", {{Ok(programma)}, {Ok(Sostituisci(buona, "timestamp:17", "timestamp:18"))}},
         finoAllaVerifica, nonValida + "la firma globale non è valida: il commento fidato è stato alterato"},
        {"conservato e alterato", {}, {"Verifica firma Scaricatore"},
         "-2147220991.70 Firma di scaricatore.exe non valida: il contenuto non corrisponde alla firma",
         Altera(programma), buona},
        {"conservato senza firma", {}, {"Verifica firma Scaricatore"},
         "-2147220991.70 Firma di scaricatore.exe non valida: manca il file della firma scaricatore.exe.minisig",
         programma, ""},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        Cancella(Inst::Marca());
        Inst inst;
        ServerGrezzo server(c.risposte);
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

}  // namespace noce::prova::firme
