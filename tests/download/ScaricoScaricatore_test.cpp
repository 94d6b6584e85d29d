// The bootstrap: the downloader and its signature fetched over the
// installer's own requests, against a raw server that keeps the bytes it
// was sent. What it refuses is in Firme_test.cpp.
#include <gtest/gtest.h>

#include "Installatore.h"
#include "support/Firmatario.h"
#include "support/RichiestaScaricatore.h"
#include "support/ServerGrezzo.h"

namespace noce::prova {

namespace {

// Built with an explicit length of 13 so the embedded NUL bytes are kept; the CR LF inside and the
// "coda" tail make any line-ending change or lost end show in the byte comparison.
const std::string Programma = std::string(
                                  "\x7f"
                                  "ELF\x02\x01\x01\0\0\0\r\n\x1a",
                                  13) +
                              std::string(5000, '\x90') + "coda";
// Signed under the name scaricatore.exe, the name the installer verifies against.
const std::string FirmaProgramma = Firma(Programma, "scaricatore.exe");
const std::vector<std::string> LogRiuscito = {"Avvio richiesta scarico UnZip", "Avvio richiesta firma Scaricatore",
                                              "Verifica firma Scaricatore", "Fine scarico Scaricatore"};

// Each header in `altre` must end with CR LF; Ok("ab") yields "HTTP/1.1 200 OK\r\nContent-Length:
// 2\r\n\r\nab".
std::string Ok(const std::string& corpo, const std::string& altre = "") {
    return "HTTP/1.1 200 OK\r\n" + altre + "Content-Length: " + std::to_string(corpo.size()) + "\r\n\r\n" + corpo;
}

}  // namespace

TEST(ScaricoScaricatore, SendsExactlyTheSixHeadersAndSavesTheBodyWithItsSignature) {
    Installatore inst;
    // The server answers its requests in order: the program first, then its signature.
    ServerGrezzo server({{Ok(Programma, "Content-Type: application/octet-stream\r\n")}, {Ok(FirmaProgramma)}});
    Variabile v("NOCE_SERVER", server.Indirizzo());
    // The caption must show before the request holds the thread.
    std::string didascalia;
    // Records the caption at the single DoEvents, before the blocking request starts.
    inst.ui.suDoEvents = [&] { didascalia = inst.form->lblScritta[1].Caption; };

    inst.form->ScaricoScaricatore();

    auto richieste = server.Richieste();
    ASSERT_EQ(richieste.size(), 2u);
    EXPECT_EQ(richieste[0], RichiestaScaricatore);
    EXPECT_EQ(richieste[1], RichiestaFirmaScaricatore);
    EXPECT_EQ(server.ChiusePulite(), (std::vector<bool>{true, true}))
        << "the body is read by its length, not by waiting for the close";
    // Compared with == so a mismatch does not print two 5000-byte bodies.
    EXPECT_TRUE(inst.Leggi("scaricatore.exe") == Programma);
    EXPECT_EQ(inst.Leggi("scaricatore.exe.minisig"), FirmaProgramma);
    EXPECT_EQ(didascalia, "Scarico componente");
    EXPECT_EQ(inst.ui.doEvents, 1);
    EXPECT_TRUE(inst.ui.riquadri.empty());
    EXPECT_EQ(inst.Log(), LogRiuscito);
}

// The same bytes reach disk whether the body is gzip-encoded, chunked, or ended by the connection
// closing.
TEST(ScaricoScaricatore, SavesWhatTheServerHoldsWhateverTheTransfer) {
    struct Caso {
        const char* nome;
        Risposta risposta;
    };
    const std::string g = Gzip(Programma);
    const Caso casi[] = {
        {"gzip", {Ok(g, "Content-Encoding: gzip\r\n")}},
        {"chunked",
         {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\n" + Programma.substr(0, 16) + "\r\n" +
          [&] {
              char n[16];
              // The second chunk size is in hex: 5017 bytes minus the first 16 is 5001, written
              // "1389"; the first chunk's "10" is 16.
              std::snprintf(n, sizeof n, "%zX", Programma.size() - 16);
              return std::string(n);
          }() +
          "\r\n" + Programma.substr(16) + "\r\n0\r\n\r\n"}},
        {"close-delimited", {"HTTP/1.1 200 OK\r\n\r\n" + Programma, true}},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        Installatore inst;
        ServerGrezzo server({c.risposta, {Ok(FirmaProgramma)}});
        Variabile v("NOCE_SERVER", server.Indirizzo());
        inst.form->ScaricoScaricatore();
        EXPECT_TRUE(inst.ui.riquadri.empty());
        EXPECT_TRUE(inst.Leggi("scaricatore.exe") == Programma);
    }
}

TEST(ScaricoScaricatore, FailsWithItsCheckpointAndSavesNothing) {
    struct Caso {
        const char* nome;
        std::vector<Risposta> risposte;
        // Set only for the cases with no responses: a closed local port or a name under .invalid.
        std::string server;  // NOCE_SERVER; "" for the raw server
        std::string testo;
        // Lowered to 1 << 20 only for the three size cases, matching the 1 MiB named in `troppo`.
        std::uint64_t limite = 0;  // the request's body limit; 0 keeps its own
    };
    const std::string troppo = "-2147012712. La risposta del server supera il limite di 1 MiB";
    const std::string pagina = "<html><body>Non trovato</body></html>";
    const Caso casi[] = {
        {"404 with a page",
         {{"HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(pagina.size()) +
           "\r\n\r\n" + pagina}},
         "",
         "-2147221100.80 Il server ha risposto 404 Not Found"},
        {"500",
         {{"HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n"}},
         "",
         "-2147221004.80 Il server ha risposto 500 Internal Server Error"},
        {"nothing listening",
         {},
         "127.0.0.1:" + std::to_string(PortaChiusa()),
         "-2147012867. Impossibile stabilire una connessione con il server"},
        {"a name that does not resolve",
         {},
         "nessuno.invalid:80",
         "-2147012889. Impossibile risolvere il nome o l'indirizzo del server"},
        {"a body cut off",
         {{"HTTP/1.1 200 OK\r\nContent-Length: 99999\r\n\r\n" + Programma, true}},
         "",
         "-2147012866. La connessione con il server è stata interrotta in modo anomalo"},
        // A little gzip that would inflate past the limit, and a plain body
        // one byte past it, framed both ways.
        {"a gzip bomb", {{Ok(Gzip(std::string(3 << 20, '\0')), "Content-Encoding: gzip\r\n")}}, "", troppo, 1 << 20},
        {"a plain body past the limit", {{Ok(std::string((1 << 20) + 1, 'x'))}}, "", troppo, 1 << 20},
        {"a close-delimited body past the limit",
         {{"HTTP/1.1 200 OK\r\n\r\n" + std::string((1 << 20) + 1, 'x'), true}},
         "",
         troppo,
         1 << 20},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        Installatore inst;
        std::unique_ptr<ServerGrezzo> server;
        // With no responses no server is started and NOCE_SERVER takes the case's own address.
        if (!c.risposte.empty()) server = std::make_unique<ServerGrezzo>(c.risposte);
        Variabile v("NOCE_SERVER", server ? server->Indirizzo() : c.server);
        if (c.limite) inst.form->RichiestaHttp->LimiteCorpo = c.limite;

        inst.Esegui([&] { inst.form->ScaricoScaricatore(); });

        EXPECT_TRUE(inst.ui.terminato);
        ASSERT_EQ(inst.ui.riquadri.size(), 1u);
        EXPECT_EQ(inst.ui.riquadri[0].testo, c.testo);
        EXPECT_EQ(inst.ui.riquadri[0].pulsanti, Pulsanti::OK);
        EXPECT_EQ(inst.ui.riquadri[0].icona, Icona::Nessuna);
        EXPECT_EQ(inst.ui.riquadri[0].titolo, "NoceInstallazione");
        // The failure is logged after the first step as the starter's name, CR LF, then the
        // message shown.
        EXPECT_EQ(inst.Log(),
                  (std::vector<std::string>{"Avvio richiesta scarico UnZip", "ScaricoScaricatore\r\n" + c.testo}));
        // Neither the program nor a piece of it under another name.
        EXPECT_EQ(inst.Contenuto(), std::vector<std::string>{"files"});
    }
}

TEST(ScaricoScaricatore, AsksAboutAPresentDownloader) {
    // No: no request at all, and the file there is kept, once its
    // signature has passed.
    {
        Installatore inst;
        ServerGrezzo server({});
        Variabile v("NOCE_SERVER", server.Indirizzo());
        // The capitalised spelling is still recognised as the present downloader, and its
        // signature is checked before it is kept.
        inst.Scrivi("Scaricatore.exe", "vecchio");
        inst.Scrivi("Scaricatore.exe.minisig", Firma("vecchio", "scaricatore.exe"));
        inst.ui.risposte = {vbNo};
        inst.form->ScaricoScaricatore();
        ASSERT_EQ(inst.ui.riquadri.size(), 1u);
        EXPECT_EQ(inst.ui.riquadri[0].testo, "Scaricatore già presente, lo scarico di nuovo?");
        EXPECT_EQ(inst.ui.riquadri[0].pulsanti, Pulsanti::SiNo);
        EXPECT_EQ(inst.ui.riquadri[0].icona, Icona::Domanda);
        EXPECT_EQ(inst.ui.riquadri[0].titolo, "NoceInstallazione");
        EXPECT_FALSE(inst.ui.terminato);
        EXPECT_TRUE(server.Richieste().empty());
        EXPECT_EQ(inst.Leggi("Scaricatore.exe"), "vecchio");
        // Keeping the file logs only the signature check, with no request lines.
        EXPECT_EQ(inst.Log(), std::vector<std::string>{"Verifica firma Scaricatore"});
    }
    // Yes: the present file is replaced whole by what the server sends.
    {
        Installatore inst;
        ServerGrezzo server({{Ok(Programma)}, {Ok(FirmaProgramma)}});
        Variabile v("NOCE_SERVER", server.Indirizzo());
        // Longer than the new program, so a write that did not truncate would leave trailing 'v'
        // bytes.
        inst.Scrivi("scaricatore.exe", std::string(20000, 'v'));
        inst.ui.risposte = {vbYes};
        inst.form->ScaricoScaricatore();
        // The one box is the question; success shows nothing else.
        EXPECT_EQ(inst.ui.riquadri.size(), 1u);
        EXPECT_EQ(server.Richieste().size(), 2u);
        EXPECT_TRUE(inst.Leggi("scaricatore.exe") == Programma);
        EXPECT_EQ(inst.Contenuto(), (std::vector<std::string>{"files", "scaricatore.exe", "scaricatore.exe.minisig"}));
        EXPECT_EQ(inst.Log(), LogRiuscito);
    }
    // Yes, and the new one fails: the old one went before the request.
    {
        Installatore inst;
        // The program arrives but its signature request gets 404.
        ServerGrezzo server({{Ok(Programma)}, {"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"}});
        Variabile v("NOCE_SERVER", server.Indirizzo());
        inst.Scrivi("scaricatore.exe", "vecchio");
        inst.Scrivi("scaricatore.exe.minisig", Firma("vecchio", "scaricatore.exe"));
        inst.ui.risposte = {vbYes};
        inst.Esegui([&] { inst.form->ScaricoScaricatore(); });
        EXPECT_TRUE(inst.ui.terminato);
        // Neither the old downloader nor the new unsigned one is left behind.
        EXPECT_EQ(inst.Contenuto(), std::vector<std::string>{"files"});
    }
}

}  // namespace noce::prova
