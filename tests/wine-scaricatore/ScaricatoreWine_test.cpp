// scaricatore.exe under Wine, as the installer starts it from C:\Setup of
// the test's prefix: the Linux downloader's cases where WinHTTP, the Windows
// files and the Windows marker replace are what is tested.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

#include "HostServer.h"
#include "RisposteDiProva.h"
#include "platform/testo/Cp1252.h"
#include "support/FileDiProva.h"
#include "support/Firmatario.h"
#include "support/Processi.h"
#include "support/ServerDiProva.h"
#include "support/ServerNoce.h"

namespace {

using namespace std::chrono_literals;
using namespace strumenti::scarico;
using noce::prova::Firma;
using strumenti::Intestazione;
using strumenti::ServerDiProva;
namespace fs = std::filesystem;

// Each test runs scaricatore.exe under Wine from the prefix's C:\Setup. The folder persists
// between cases, so cases that need a clean start remove the log and earlier files themselves.
class ScaricatoreWine : public ::testing::Test {
protected:
    void SetUp() override {
        const char* prefisso = std::getenv("WINEPREFIX");
        const char* build = std::getenv("NOCE_BUILD_WIN");
        ASSERT_TRUE(prefisso && build) << "run through nel_prefisso.sh, with NOCE_BUILD_WIN set";
        programma_ = fs::path(build) / "scaricatore.exe";
        ASSERT_TRUE(fs::exists(programma_)) << programma_ << " is missing: run scripts/prepara-windows.sh";
        setup_ = fs::path(prefisso) / "drive_c" / "Setup";
        fs::create_directories(setup_);
        // Copied afresh for each test, overwriting the last copy, so the program always runs from
        // C:\Setup.
        fs::copy_file(programma_, setup_ / "scaricatore.exe", fs::copy_options::overwrite_existing);
    }

    // Runs the program with the remote name and the local target as its two arguments, and returns
    // its exit code. The environment shortens the waits to 1 or 2 seconds, with 3 attempts 20 ms
    // apart, so failure cases end in seconds. Cases add their own variables through `altro`.
    int Scarica(const std::string& server, const std::string& remoto = "lista.txt",
                std::chrono::milliseconds limite = 60s, const std::vector<std::string>& altro = {}) {
        std::vector<std::string> riga = {"wine", (setup_ / "scaricatore.exe").string(), "-download/" + remoto,
                                         "-C:\\Setup\\lista.txt"};
        std::vector<std::string> ambiente = {"NOCE_SERVER=" + server, "NOCE_SCARICO_STALLO_S=1",
                                             "NOCE_SCARICO_CONNESSIONE_S=2", "NOCE_SCARICO_TENTATIVI=3",
                                             "NOCE_SCARICO_PAUSA_MS=20"};
        ambiente.insert(ambiente.end(), altro.begin(), altro.end());
        return strumenti::Esegui(Percorso(riga), ambiente, limite);
    }
    // The marker holds "1\r\n" after a successful download and "2\r\n" after a failed one, as the
    // tests below expect.
    std::string Marcatore() const { return noce::prova::LeggiFile(setup_ / "scaricoincorso.max"); }
    // The log is written in Windows-1252; converting it lets the tests search for Italian messages
    // with accents using UTF-8 literals.
    std::string Log() const { return noce::Cp1252AUtf8(noce::prova::LeggiFile(setup_ / "LogScarico.txt")); }
    // Only the program, the marker and the log, and `file` when it came.
    std::set<std::string> FileInSetup() const {
        // Names only, so the expected sets can be compared whole.
        std::set<std::string> nomi;
        for (auto& e : fs::directory_iterator(setup_)) nomi.insert(e.path().filename().string());
        return nomi;
    }

    fs::path programma_, setup_;

private:
    // posix_spawn takes a path, not a name looked up in PATH.
    static std::vector<std::string> Percorso(std::vector<std::string> riga) {
        // The first of these folders that holds the program wins; if none holds it, the name is
        // left as it was.
        for (const char* d : {"/usr/bin/", "/usr/local/bin/", "/bin/"})
            if (fs::exists(std::string(d) + riga[0])) {
                riga[0] = std::string(d) + riga[0];
                break;
            }
        return riga;
    }
};

// All that is left in C:\Setup after a failure: no downloaded file and no signature.
const std::set<std::string> SoloProgramma = {"scaricatore.exe", "scaricoincorso.max", "LogScarico.txt"};

struct CasoRipresa {
    const char* nome;
    // Builds the answer to the resumed request from the body it is given.
    std::function<std::string(const std::string& corpo)> ripresa;  // to "Range: bytes=80000-"
    // The number of requests for the file expected in all, resumptions included.
    std::size_t richieste;
};

TEST_F(ScaricatoreWine, ADroppedConnectionResumesOnlyWithTheRightPart) {
    const std::string corpo = Corpo(200000, 'w');
    const std::vector<CasoRipresa> casi = {
        {"giusta", [](const std::string& c) { return Risposta206(c, 80000); }, 2},
        {"totale diverso",
         [](const std::string& c) {
             // This part claims 120010 bytes of a 200010-byte total while the file is 200000
             // bytes, so it does not fit. The downloader must refuse it and fetch the whole body
             // again in a third request.
             return "HTTP/1.1 206 Partial Content\r\nContent-Length: 120010\r\nContent-Range: bytes "
                    "80000-200009/200010\r\nETag: \"v1\"\r\nConnection: close\r\n\r\n" +
                    c.substr(80000) + "0123456789";
         },
         3},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.nome);
        ServerDiProva s(
            [&](int n, const std::string& richiesta, int fd) {
                std::string r = Risposta200(corpo);
                // The response minus its last 120000 bytes is the headers plus the first 80000
                // body bytes, so the client must resume from 80000.
                if (n == 0) ServerDiProva::Scrivi(fd, r.substr(0, r.size() - 120000));  // hangs up mid-body
                else if (InizioRange(richiesta) == 80000) ServerDiProva::Scrivi(fd, caso.ripresa(corpo));
                else ServerDiProva::Scrivi(fd, r);
            },
            Firma(corpo, "lista.txt"));
        // Each case must still end with the whole file, marker 1, and only the program's files
        // plus the file and its signature.
        ASSERT_EQ(Scarica(s.Indirizzo()), 0) << Log();
        EXPECT_TRUE(noce::prova::LeggiFile(setup_ / "lista.txt") == corpo);
        EXPECT_EQ(Marcatore(), "1\r\n");
        auto r = s.Richieste();
        ASSERT_EQ(r.size(), caso.richieste);
        EXPECT_EQ(Intestazione(r[0], "Host"), noce::HostServer);
        // The second request must ask for bytes 80000 onward and send If-Range with the "v1" tag,
        // so a changed file is not joined onto the old part.
        EXPECT_EQ(Intestazione(r[1], "Range"), "bytes=80000-");
        EXPECT_EQ(Intestazione(r[1], "If-Range"), "\"v1\"");
        auto attesi = SoloProgramma;
        attesi.insert({"lista.txt", "lista.txt.minisig"});
        EXPECT_EQ(FileInSetup(), attesi);
    }
}

TEST_F(ScaricatoreWine, EveryAnswerThatIsNotTheFileGivesTwoWithinTheTimeLimit) {
    const std::string corpo = Corpo(5000, 'e');
    // Three answers that never deliver the 5000-byte body as announced: a length of 100000
    // followed by silence, a body ended only by the closed connection, and 2500 bytes in 1000-byte
    // chunks with no closing chunk.
    const std::vector<std::pair<const char*, std::string>> casi = {
        {"si ferma a metà", "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + corpo},
        {"finisce con la connessione", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + corpo},
        {"chunked senza l'ultimo", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n" +
                                       Chunked(corpo.substr(0, 2500), 1000, false)},
    };
    for (const auto& [nome, risposta] : casi) {
        SCOPED_TRACE(nome);
        fs::remove(setup_ / "LogScarico.txt");
        ServerDiProva s(
            [&](int, const std::string&, int fd) {
                ServerDiProva::Scrivi(fd, risposta);
                // The first case then stalls; the others hang up.
                if (risposta.find("100000") != std::string::npos) s.Dormi(60s);
            },
            Firma(corpo, "lista.txt"));
        auto prima = std::chrono::steady_clock::now();
        EXPECT_NE(Scarica(s.Indirizzo()), 0);
        // With every attempt cut short, the whole run must stay under 20 seconds, leaving marker 2
        // and no partial file.
        EXPECT_LT(std::chrono::steady_clock::now() - prima, 20s);
        EXPECT_EQ(Marcatore(), "2\r\n") << Log();
        EXPECT_EQ(FileInSetup(), SoloProgramma) << Log();
    }
}

// Wine's WinHTTP waits for its buffer to fill and reads headers without
// end: the downloader's own watch ends each case, whatever WinHTTP does.
TEST_F(ScaricatoreWine, AServerThatNeverFinishesGivesTwoWithinItsTimeLimit) {
    struct Caso {
        const char* nome;
        std::string inizio;
        std::string goccia;              // then this ...
        std::chrono::milliseconds ogni;  // ... this often, for a minute
        const char* nelLog;
        std::vector<std::string> ambiente;
    };
    // A length of 10^9 bytes keeps the body unfinished for the whole minute the server writes.
    const std::string testa = "HTTP/1.1 200 OK\r\nContent-Length: 1000000000\r\n\r\n";
    // One byte every 200 ms is 5 bytes a second, under 1024 in the 1-second window. 64 KiB every
    // 20 ms is about 3.2 MiB a second, never slow, so only the 3-second deadline ends it. A
    // 1000-byte header line every millisecond never ends the headers, so no body data ever
    // arrives.
    const std::vector<Caso> casi = {
        {"goccia a goccia",
         testa,
         "g",
         200ms,
         "meno di 1024 byte al secondo negli ultimi 1 s",
         {"NOCE_SCARICO_FINESTRA_S=1"}},
        {"senza fine",
         testa,
         Corpo(64 * 1024, 'f'),
         20ms,
         "tempo massimo dello scarico superato",
         {"NOCE_SCARICO_SCADENZA_S=3"}},
        {"intestazioni senza fine",
         "HTTP/1.1 200 OK\r\n",
         "X-Ancora: " + std::string(1000, 'a') + "\r\n",
         1ms,
         "nessun dato dal server da 1 s",
         {}},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.nome);
        fs::remove(setup_ / "LogScarico.txt");
        ServerDiProva s(
            [&](int, const std::string&, int fd) {
                ServerDiProva::Scrivi(fd, caso.inizio);
                // Writes for a minute at most, and stops as soon as a write fails because the
                // client has gone.
                for (auto fine = std::chrono::steady_clock::now() + 60s; std::chrono::steady_clock::now() < fine;) {
                    s.Dormi(caso.ogni);
                    if (!ServerDiProva::Scrivi(fd, caso.goccia)) return;
                }
            },
            Firma("mai completo", "lista.txt"));
        auto prima = std::chrono::steady_clock::now();
        EXPECT_NE(Scarica(s.Indirizzo(), "lista.txt", 60s, caso.ambiente), 0);
        EXPECT_LT(std::chrono::steady_clock::now() - prima, 25s);
        EXPECT_EQ(Marcatore(), "2\r\n") << Log();
        EXPECT_EQ(FileInSetup(), SoloProgramma) << Log();
        // Each case must be ended by its own watch, whose message appears in the log.
        EXPECT_NE(Log().find(caso.nelLog), std::string::npos) << Log();
    }
}

// Slow, never silent for a second, above the minimum rate: the watch sees
// each piece as it comes, not when WinHTTP's buffer is full.
TEST_F(ScaricatoreWine, ASlowSteadyServerIsWaitedFor) {
    const std::string corpo = Corpo(8000, 'l');
    ServerDiProva s(
        [&](int, const std::string&, int fd) {
            std::string r = Risposta200(corpo);
            // 500-byte pieces every 200 ms make 2500 bytes a second, above 1024 in any 1-second
            // window and never silent for a second. The 8000-byte body plus headers takes at least
            // 17 pieces, over 3 seconds.
            for (std::size_t i = 0; i < r.size(); i += 500) {
                if (!ServerDiProva::Scrivi(fd, r.substr(i, 500))) return;
                s.Dormi(200ms);
            }
        },
        Firma(corpo, "lista.txt"));
    ASSERT_EQ(Scarica(s.Indirizzo(), "lista.txt", 60s, {"NOCE_SCARICO_FINESTRA_S=1"}), 0) << Log();
    EXPECT_TRUE(noce::prova::LeggiFile(setup_ / "lista.txt") == corpo);
    EXPECT_EQ(Marcatore(), "1\r\n");
    // One request only: the slow server is waited for, not retried.
    EXPECT_EQ(s.Richieste().size(), 1u) << Log();
}

// Only what the publisher signed for the name fetched is stored, whatever
// WinHTTP makes of the body; the signature is fetched first.
TEST_F(ScaricatoreWine, OnlyWhatThePublisherSignedForTheNameArrives) {
    const std::string corpo = Corpo(150000, 'p');
    const std::string buona = Firma(corpo, "lista.txt");
    const noce::prova::ChiaveDiProva altra = noce::prova::NuovaChiave();
    std::string alterato = corpo;
    // Flips the lowest bit of one byte in the middle of the body.
    alterato[70000] ^= 1;
    struct Caso {
        const char* nome;
        std::string firma, file;  // the answers to the two requests
        std::string motivo;       // in the log, after "Scarico fallito: "
    };
    const std::string nonValida = "Firma di lista.txt non valida: ";
    const Caso casi[] = {
        {"un byte cambiato", Risposta200(buona), Risposta200(alterato),
         nonValida + "il contenuto non corrisponde alla firma"},
        {"corpo troncato", Risposta200(buona), Risposta200(corpo.substr(0, 100000)),
         nonValida + "il contenuto non corrisponde alla firma"},
        {"firma mancante", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n", "",
         "Firma di lista.txt non scaricata: risposta HTTP 404 Not Found"},
        {"un'altra chiave", Risposta200(noce::prova::Firmatario{.chiave = &altra}.Firma(corpo, "lista.txt")), "",
         nonValida + "firmata con un'altra chiave (ID " + noce::firma::TestoId(altra.id) + ", attesa " +
             noce::firma::TestoId(noce::prova::ChiaveDemo().id) + ")"},
        {"la firma dell'estrattore", Risposta200(Firma(corpo, "unzip.exe")), "",
         nonValida + "la firma è del file unzip.exe, non di lista.txt"},
        {"firma malformata", Risposta200(buona.substr(0, 200)), "",
         nonValida + "la firma è incompleta: ha 3 delle 4 righe"},
        {"firma troppo grande", Risposta200(buona + std::string(5000, ' ')), "",
         "Firma di lista.txt non scaricata: il file supera 4096 byte"},
        {"firma Ed", Risposta200(noce::prova::Firmatario{.legacy = true}.Firma(corpo, "lista.txt")), "",
         nonValida + "firma nel vecchio formato Ed, senza prehash: non accettata"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        fs::remove(setup_ / "LogScarico.txt");
        ServerDiProva s(
            [&](int n, const std::string&, int fd) { ServerDiProva::Scrivi(fd, n == 0 ? c.firma : c.file); });
        // A refused signature must give exit code exactly 1, and the log must give the reason
        // after "Scarico fallito: ".
        EXPECT_EQ(Scarica(s.Indirizzo()), 1);
        EXPECT_EQ(Marcatore(), "2\r\n");
        EXPECT_NE(Log().find("Scarico fallito: " + c.motivo), std::string::npos) << Log();
        // An empty `file` marks the cases where the signature itself is refused, so the file must
        // never be requested.
        EXPECT_EQ(s.Richieste().size(), c.file.empty() ? 1u : 2u) << "a refused signature stops before the file";
        EXPECT_EQ(FileInSetup(), SoloProgramma) << Log();
    }
}

// WinHTTP takes the chunks off a body and cannot say whether the last one
// came: a body in plain chunks is taken, and its signature tells whether
// it is whole.
TEST_F(ScaricatoreWine, APlainChunkedBodyIsJudgedByItsSignature) {
    const std::string corpo = Corpo(30000, 'c');
    // Connection: close lets the body end with the connection.
    const std::string testa = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
    struct Caso {
        const char* nome;
        std::string risposta;
        bool arriva;
    };
    const Caso casi[] = {
        {"intero", testa + Chunked(corpo, 4096), true},
        // Every byte came, only the closing chunk is missing: it is the file.
        {"senza il pezzo finale", testa + Chunked(corpo, 4096, false), true},
        {"tagliato a metà", testa + Chunked(corpo.substr(0, 12000), 4096, false), false},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        fs::remove(setup_ / "LogScarico.txt");
        // Removed so that a file left by the previous case cannot pass for this one.
        fs::remove(setup_ / "lista.txt");
        fs::remove(setup_ / "lista.txt.minisig");
        ServerDiProva s([&](int, const std::string&, int fd) { ServerDiProva::Scrivi(fd, c.risposta); },
                        Firma(corpo, "lista.txt"));
        if (c.arriva) {
            ASSERT_EQ(Scarica(s.Indirizzo()), 0) << Log();
            EXPECT_TRUE(noce::prova::LeggiFile(setup_ / "lista.txt") == corpo);
            EXPECT_EQ(Marcatore(), "1\r\n");
        } else {
            EXPECT_EQ(Scarica(s.Indirizzo()), 1);
            EXPECT_EQ(Marcatore(), "2\r\n");
            EXPECT_NE(Log().find("Firma di lista.txt non valida: il contenuto non corrisponde alla firma"),
                      std::string::npos)
                << Log();
            EXPECT_EQ(FileInSetup(), SoloProgramma) << Log();
        }
    }
}

// The real server: a file it has not is a 404, tried once; one it has
// comes whole.
TEST_F(ScaricatoreWine, WithNoceServerAMissingFileGivesTwoAndAPresentOneArrives) {
    // setup_ is <prefix>/drive_c/Setup, so the content root is <prefix>/contenuto, outside the
    // Windows drive.
    fs::path radice = setup_.parent_path().parent_path() / "contenuto";
    fs::create_directories(radice / "download");
    // A 1 MiB file with its signature beside it under download/, the path the program asks for.
    const std::string corpo = Corpo(1 << 20, 's');
    std::ofstream(radice / "download" / "lista.txt", std::ios::binary) << corpo;
    std::ofstream(radice / "download" / "lista.txt.minisig", std::ios::binary) << Firma(corpo, "lista.txt");
    noce::prova::ServerNoce server(NOCE_SERVER_PROGRAMMA, radice.string(),
                                   (radice.parent_path() / "server.out").string());
    // Port 0 means the server never printed the port it listens on.
    ASSERT_NE(server.Porta(), 0) << "noce-server printed no port";

    EXPECT_NE(Scarica(server.Indirizzo(), "manca.txt"), 0);
    EXPECT_EQ(Marcatore(), "2\r\n");
    EXPECT_NE(Log().find("risposta HTTP 404"), std::string::npos) << Log();
    // There is no second attempt after a 404: a missing file is not retried.
    EXPECT_EQ(Log().find("Tentativo 2"), std::string::npos) << Log();
    EXPECT_EQ(FileInSetup(), SoloProgramma);

    ASSERT_EQ(Scarica(server.Indirizzo()), 0) << Log();
    EXPECT_TRUE(noce::prova::LeggiFile(setup_ / "lista.txt") == corpo);
    // The signature is kept beside the file exactly as the server sent it.
    EXPECT_EQ(noce::prova::LeggiFile(setup_ / "lista.txt.minisig"), Firma(corpo, "lista.txt"));
    EXPECT_EQ(Marcatore(), "1\r\n");
}

}  // namespace
