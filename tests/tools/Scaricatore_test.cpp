// The downloader against servers that misbehave in the ways a real line
// does: dropped connections, stalls, error pages, a file that changes
// between two attempts.
#include <atomic>
#include <thread>

#include "HostServer.h"
#include "ScaricatoreDiProva.h"
#include "support/Comprimi.h"

namespace {

using namespace std::chrono_literals;
using namespace strumenti::scarico;
using strumenti::Intestazione;
using strumenti::Processo;
using strumenti::ServerDiProva;

// ---- Answers that are not the file ---------------------------------------------

struct CasoFallito {
    // Handed to SCOPED_TRACE, so a failed expectation names the case it came from.
    const char* nome;
    std::string risposta;  // sent to every connection
};

// Each case sends the same bytes to every file request, through all attempts; the case passes only
// if the run ends non-zero, the marker reads "2\r\n", and nothing but the program, the marker and
// the log is left in Setup.
TEST_F(Scaricatore, EveryAnswerThatIsNotTheFileGivesTwoAndNoFile) {
    const std::string corpo = Corpo(5000, 'a');
    const std::vector<CasoFallito> casi = {
        {"404 con pagina", "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnon c'e'"},
        {"404 senza corpo", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"},
        {"500", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 3\r\nConnection: close\r\n\r\nerr"},
        {"redirezione", "HTTP/1.1 301 Moved\r\nLocation: /altro\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"},
        {"sempre troncato",
         "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\nConnection: close\r\n\r\n" + corpo.substr(0, 1000)},
        {"chiude subito", ""},
        // Neither a length nor chunks: a normal close could as well be a cut.
        {"finisce con la connessione", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + corpo.substr(0, 2500)},
        {"chunked senza l'ultimo",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + Chunked(corpo.substr(0, 2500), 1000, false)},
        {"lunghezza di venti cifre", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\n" + corpo},
        {"gzip troncato",
         [&] {
             // Halving the gzip stream and declaring the halved size makes the framing complete,
             // so only decompression can find that the file is short.
             std::string z = noce::prova::Gzip(corpo);
             z.resize(z.size() / 2);
             return "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " + std::to_string(z.size()) +
                    "\r\n\r\n" + z;
         }()},
        // A coding nobody asked for cannot be turned back into the file.
        {"codifica sconosciuta", "HTTP/1.1 200 OK\r\nContent-Encoding: br\r\nContent-Length: 5000\r\n\r\n" + corpo},
        {"dati dopo il deflate",
         [&] {
             // The trailing "coda" is counted in Content-Length, so the transfer ends cleanly and
             // only the bytes after the end of the deflate stream can make it fail.
             std::string z = noce::prova::Comprimi(corpo, 15) + "coda";
             return "HTTP/1.1 200 OK\r\nContent-Encoding: deflate\r\nContent-Length: " + std::to_string(z.size()) +
                    "\r\n\r\n" + z;
         }()},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.nome);
        // A new server per case keeps Richieste per case; its signature is the right one for
        // corpo, so any failure comes from the answer alone.
        ServerDiProva s([&](int, const std::string&, int fd) { ServerDiProva::Scrivi(fd, caso.risposta); },
                        Firma(corpo, "lista.txt"));
        EXPECT_NE(Scarica(s), 0);
        // "2\r\n" is the failure value the installer reads; the successful runs below leave
        // "1\r\n".
        EXPECT_EQ(Marcatore(), "2\r\n");
        EXPECT_FALSE(drive.Esiste("Setup/lista.txt"));
        // An exact set: neither the target, its .minisig nor any partial or temporary file may
        // remain.
        EXPECT_EQ(FileInSetup(), (std::set<std::string>{"scaricatore.exe", "scaricoincorso.max", "LogScarico.txt"}));
    }
}

// Ambiente allows three attempts, so a single request proves that a 404 ends the run without
// retrying.
TEST_F(Scaricatore, APermanentErrorIsNotRetried) {
    ServerDiProva s(
        [](int, const std::string&, int fd) {
            ServerDiProva::Scrivi(fd, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        },
        Firma("", "lista.txt"));
    EXPECT_NE(Scarica(s), 0);
    EXPECT_EQ(s.Richieste().size(), 1u);
}

TEST_F(Scaricatore, TheRequestGoesToTheServerWithTheRemoteName) {
    const std::string corpo = Corpo(300, 'x');
    ServerDiProva s([&](int, const std::string&, int fd) { ServerDiProva::Scrivi(fd, Risposta200(corpo)); },
                    Firma(corpo, "FulcroNoceFiles.zip"));
    // The remote name is fetched and stored under a different local name, so the two are checked
    // apart below.
    ASSERT_EQ(Scarica(s, "FulcroNoceFiles.zip", "C:\\Setup\\Transito.zip"), 0);
    auto r = s.Richieste();
    ASSERT_EQ(r.size(), 1u);
    // The "-download/" argument becomes the path of the request line, with the remote name after
    // it.
    EXPECT_EQ(r[0].substr(0, r[0].find("\r\n")), "GET /download/FulcroNoceFiles.zip HTTP/1.1");
    // The Host header is the fixed noce::HostServer, not the loopback address given in
    // NOCE_SERVER.
    EXPECT_EQ(Intestazione(r[0], "Host"), noce::HostServer);
    EXPECT_EQ(drive.Leggi("Setup/Transito.zip"), corpo);
    // Its signature came first, and stays beside it under the local name.
    auto f = s.RichiesteFirma();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].substr(0, f[0].find("\r\n")), "GET /download/FulcroNoceFiles.zip.minisig HTTP/1.1");
    // Stored under the local name, yet its content is still the signature made for the remote
    // name.
    EXPECT_EQ(drive.Leggi("Setup/Transito.zip.minisig"), Firma(corpo, "FulcroNoceFiles.zip"));
    EXPECT_EQ(Marcatore(), "1\r\n");
}

// ---- Broken transfers ----------------------------------------------------------

TEST_F(Scaricatore, ADroppedConnectionResumesWhereItStopped) {
    const std::string corpo = Corpo(200000, 'a');
    ServerDiProva s(
        [&](int n, const std::string& richiesta, int fd) {
            if (n == 0) {
                std::string r = Risposta200(corpo);
                // The whole answer is headers plus 200000 body bytes; cutting 120000 from its end
                // leaves 80000 body bytes held, hence "bytes=80000-" below.
                ServerDiProva::Scrivi(fd, r.substr(0, r.size() - 120000));  // hangs up mid-body
            } else {
                // InizioRange reads the start out of the request's Range header, so the 206 begins
                // exactly where the downloader asked.
                ServerDiProva::Scrivi(fd, Risposta206(corpo, InizioRange(richiesta)));
            }
        },
        Firma(corpo, "lista.txt"));
    ASSERT_EQ(Scarica(s), 0);
    EXPECT_EQ(drive.Leggi("Setup/lista.txt"), corpo);
    EXPECT_EQ(Marcatore(), "1\r\n");
    auto r = s.Richieste();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(Intestazione(r[0], "Range"), "");
    EXPECT_EQ(Intestazione(r[1], "Range"), "bytes=80000-");
    // If-Range repeats the ETag of the first answer, "\"v1\"" being what Risposta200 sends when no
    // ETag is passed.
    EXPECT_EQ(Intestazione(r[1], "If-Range"), "\"v1\"");
    // The log records the offset the resume starts from.
    EXPECT_NE(drive.Leggi("Setup/LogScarico.txt").find("riprendo dal byte 80000"), std::string::npos);
}

struct CasoCambiato {
    const char* nome;
    // What the server answers to the resume request, the file being v2 by then.
    std::function<std::string(const std::string& richiesta, const std::string& v2)> ripresa;
};

TEST_F(Scaricatore, AFileChangedOnTheServerArrivesWholeNotStitched) {
    // The versions differ in length as well as content, so a stitched file could not equal v2 by
    // chance.
    const std::string v1 = Corpo(100000, 'a');
    const std::string v2 = Corpo(120000, 'A');
    const std::vector<CasoCambiato> casi = {
        // A server that honours If-Range sends the new version whole.
        {"If-Range rispettato", [](const std::string&, const std::string& v2) { return Risposta200(v2, "\"v2\""); }},
        // One that ignores it sends the tail of the new version: its new
        // ETag gives it away, and the downloader starts again from zero.
        {"If-Range ignorato",
         [](const std::string& r, const std::string& v2) {
             // A start of zero means a request with no Range: the one made after starting over,
             // which gets v2 whole.
             std::size_t da = InizioRange(r);
             return da ? Risposta206(v2, da, "\"v2\"") : Risposta200(v2, "\"v2\"");
         }},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.nome);
        ServerDiProva s(
            [&](int n, const std::string& richiesta, int fd) {
                if (n == 0) {
                    std::string r = Risposta200(v1);
                    // 50000 bytes of v1 are missing, so the downloader holds 50000 bytes of v1
                    // when it resumes.
                    ServerDiProva::Scrivi(fd, r.substr(0, r.size() - 50000));
                } else {
                    ServerDiProva::Scrivi(fd, caso.ripresa(richiesta, v2));
                }
            },
            Firma(v2, "lista.txt"));
        ASSERT_EQ(Scarica(s), 0);
        EXPECT_TRUE(drive.Leggi("Setup/lista.txt") == v2);
        EXPECT_EQ(Marcatore(), "1\r\n");
        // The resume request still carries v1's validator, whichever way the server treats it.
        EXPECT_EQ(Intestazione(s.Richieste().at(1), "If-Range"), "\"v1\"");
    }
}

TEST_F(Scaricatore, WithoutAValidatorItStartsOverRatherThanResume) {
    const std::string corpo = Corpo(50000, 'k');
    ServerDiProva s(
        [&](int n, const std::string&, int fd) {
            // No ETag in this answer, so there is nothing to send in If-Range.
            std::string r = "HTTP/1.1 200 OK\r\nContent-Length: 50000\r\nConnection: close\r\n\r\n" + corpo;
            // The first answer stops 20000 bytes in, counting the headers.
            ServerDiProva::Scrivi(fd, n == 0 ? r.substr(0, 20000) : r);
        },
        Firma(corpo, "lista.txt"));
    ASSERT_EQ(Scarica(s), 0);
    EXPECT_EQ(drive.Leggi("Setup/lista.txt"), corpo);
    // The second request asks for the whole file again instead of a range.
    EXPECT_EQ(Intestazione(s.Richieste().at(1), "Range"), "");
}

TEST_F(Scaricatore, AStalledServerGivesTwoWithinItsTimeLimit) {
    struct Caso {
        const char* nome;
        std::string inizio;
        std::size_t goccia;              // then this many bytes ...
        std::chrono::milliseconds ogni;  // ... this often, for a minute
        // Requests expected: 3 is every attempt that NOCE_SCARICO_TENTATIVI=3 in Ambiente allows.
        std::size_t richieste;
        // A piece of text that the log must contain for this case.
        const char* nelLog;
        // Extra environment entries appended after those of Ambiente.
        std::vector<std::string> ambiente;
    };
    // A declared length of a billion bytes, so the body never ends within the test.
    const std::string testa = "HTTP/1.1 200 OK\r\nContent-Length: 1000000000\r\n\r\n";
    const std::vector<Caso> casi = {
        {"non risponde", "", 0, 60s, 3, "nessun dato dal server da 1 s", {}},
        {"si ferma a metà", testa + Corpo(3000, 'q'), 0, 60s, 3, "nessun dato dal server da 1 s", {}},
        // Never silent for a second, far too slow over a window of one.
        {"goccia a goccia",
         testa,
         1,
         200ms,
         3,
         "meno di 1024 byte al secondo negli ultimi 1 s",
         {"NOCE_SCARICO_FINESTRA_S=1"}},
        // Fast, and endless: only the deadline ends it, at its first attempt.
        {"senza fine",
         testa,
         64 * 1024,
         20ms,
         1,
         "tempo massimo dello scarico superato",
         {"NOCE_SCARICO_SCADENZA_S=3"}},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.nome);
        ServerDiProva s(
            [&](int, const std::string&, int fd) {
                ServerDiProva::Scrivi(fd, caso.inizio);
                // A minute of pacing: with ogni at 200 ms that is 300 turns, with 60 s a single
                // one.
                for (int i = 0; i < 60000 / caso.ogni.count(); ++i) {
                    s.Dormi(caso.ogni);
                    // A failed write means the downloader has hung up, so the handler returns at
                    // once.
                    if (caso.goccia && !ServerDiProva::Scrivi(fd, Corpo(caso.goccia, 'g'))) return;
                }
            },
            Firma("", "lista.txt"));
        // Removed so that the search below reads only this case's log.
        std::filesystem::remove(drive.Host("Setup/LogScarico.txt"));
        auto prima = std::chrono::steady_clock::now();
        EXPECT_NE(Scarica(s, "lista.txt", "C:\\Setup\\lista.txt", caso.ambiente), 0);
        // Three attempts of a second or two each, and short pauses.
        EXPECT_LT(std::chrono::steady_clock::now() - prima, 12s);
        EXPECT_EQ(Marcatore(), "2\r\n");
        EXPECT_FALSE(drive.Esiste("Setup/lista.txt"));
        EXPECT_EQ(s.Richieste().size(), caso.richieste);
        EXPECT_NE(drive.Leggi("Setup/LogScarico.txt").find(caso.nelLog), std::string::npos);
    }
}

TEST_F(Scaricatore, AnUnreachableServerGivesTwo) {
    int porta;
    {
        // The server is closed at the end of this block, so its port was just in use and now
        // refuses connections.
        ServerDiProva chiuso([](int, const std::string&, int) {});
        porta = chiuso.Porta();
    }
    auto riga = Riga("lista.txt", "C:\\Setup\\lista.txt");
    // Two attempts ten milliseconds apart keep the unreachable case short.
    EXPECT_NE(strumenti::Esegui(riga, {"NOCE_SERVER=127.0.0.1:" + std::to_string(porta), "NOCE_SCARICO_TENTATIVI=2",
                                       "NOCE_SCARICO_PAUSA_MS=10"}),
              0);
    EXPECT_EQ(Marcatore(), "2\r\n");
}

// ---- The marker and the target as the installer sees them -------------------

TEST_F(Scaricatore, TheMarkerAndTheFileAreNeverReadHalfWritten) {
    // 3 << 20 is 3145728 bytes, sent in 64 KiB pieces: 48 pieces at 40 ms each.
    const std::string corpo = Corpo(3 << 20, 'm');
    ServerDiProva s(
        [&](int, const std::string&, int fd) {
            std::string r = Risposta200(corpo);
            // About two seconds of transfer, in small pieces.
            for (std::size_t i = 0; i < r.size(); i += 64 * 1024) {
                if (!ServerDiProva::Scrivi(fd, r.substr(i, 64 * 1024))) return;
                s.Dormi(40ms);
            }
        },
        Firma(corpo, "lista.txt"));
    Processo p(Riga("lista.txt", "C:\\Setup\\lista.txt"), Ambiente(s));
    std::set<std::string> visti;
    bool bersaglioParziale = false;
    for (;;) {
        // Taken before the files are read, so the last pass sees the files as the finished process
        // left them.
        bool finito = p.Finito();
        if (drive.Esiste("Setup/scaricoincorso.max")) visti.insert(Marcatore());
        // Any read of the target that is not the whole file means it was visible half-written.
        if (drive.Esiste("Setup/lista.txt") && drive.Leggi("Setup/lista.txt") != corpo) bersaglioParziale = true;
        if (finito) break;
    }
    EXPECT_FALSE(bersaglioParziale);
    bool progresso = false;
    for (const auto& v : visti) {
        SCOPED_TRACE(v);
        bool valido = v == "0\r\n" || v == "1\r\n";
        // The progress form is "0," followed by the percentage and "\r\n"; five characters is the
        // shortest, as in "0,7\r\n", and stoi stops at the "\r".
        if (v.rfind("0,", 0) == 0 && v.size() >= 5 && v.substr(v.size() - 2) == "\r\n") {
            int pct = std::stoi(v.substr(2));
            // 100 is not a valid progress value; completion is shown only as "1\r\n".
            valido = pct >= 0 && pct < 100;
            progresso = true;
        }
        EXPECT_TRUE(valido);
    }
    // At least one progress marker must have been seen during the transfer.
    EXPECT_TRUE(progresso);
    EXPECT_EQ(Marcatore(), "1\r\n");
}

TEST_F(Scaricatore, ASignalWritesTwoAndRemovesTheTemporaryFile) {
    for (int segnale : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(segnale);
        std::atomic<bool> iniziato{false};
        ServerDiProva s(
            [&](int, const std::string&, int fd) {
                // Announces 100000 body bytes, sends 5000 and then goes silent, so the transfer is
                // caught in progress.
                ServerDiProva::Scrivi(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + Corpo(5000, 's'));
                iniziato = true;
                s.Dormi(60s);
            },
            Firma("", "lista.txt"));
        auto amb = Ambiente(s);
        // A longer stall limit, so that only the signal ends the run.
        amb.push_back("NOCE_SCARICO_STALLO_S=60");
        Processo p(Riga("lista.txt", "C:\\Setup\\lista.txt"), amb);
        // Waits up to five seconds for the server to have sent its first bytes.
        for (int i = 0; i < 1000 && !iniziato; ++i) std::this_thread::sleep_for(5ms);
        // Leaves the downloader time to read those bytes before it is signalled.
        std::this_thread::sleep_for(100ms);
        p.Segnale(segnale);
        // The exit status is 128 plus the signal number: 130 for SIGINT.
        EXPECT_EQ(p.Attendi(10s), 128 + segnale);
        EXPECT_EQ(Marcatore(), "2\r\n");
        EXPECT_EQ(FileInSetup(), (std::set<std::string>{"scaricatore.exe", "scaricoincorso.max", "LogScarico.txt"}));
    }
}

// ---- Command lines -------------------------------------------------------------

// The process layer tells the program its command line as written
// (NOCE_RIGA_DI_COMANDO); without it, or with one that is not this
// program's, the split path is joined with one blank a split.
TEST_F(Scaricatore, APathWithBlanksIsTakenAsWrittenOrJoined) {
    const std::string corpo = Corpo(1000, 'b');
    struct Caso {
        const char* cartellaProgramma;  // under drive c:
        std::vector<std::string> argomenti;
        const char* atteso;     // host path under drive c:
        std::string riga = "";  // NOCE_RIGA_DI_COMANDO, when set
    };
    // With two blanks in the real path, joining the pieces with one blank would be wrong, so the
    // written line is what finds it; a line naming another program is ignored and the pieces are
    // joined with one blank.
    const std::vector<Caso> casi = {
        {"Setup", {"-C:\\Dati", "Utente\\lista.txt"}, "Dati Utente/lista.txt"},
        {"Noce Setup", {"-C:\\Noce", "Setup\\lista.txt"}, "Noce Setup/lista.txt"},
        {"Setup", {"-C:\\Un", "due", "tre\\lista.txt"}, "Un due tre/lista.txt"},
        {"Due  Spazi",
         {"-C:\\Due", "Spazi\\lista.txt"},
         "Due  Spazi/lista.txt",
         "C:\\Due  Spazi\\scaricatore.exe -download/lista.txt -C:\\Due  Spazi\\lista.txt"},
        // Passed on from another program: not this one's line.
        {"Setup",
         {"-C:\\Dati", "Utente\\lista.txt"},
         "Dati Utente/lista.txt",
         "C:\\Altro\\scaricatore.exe -download/lista.txt -C:\\Dati  Utente\\lista.txt"},
    };
    ServerDiProva s([&](int, const std::string&, int fd) { ServerDiProva::Scrivi(fd, Risposta200(corpo)); },
                    Firma(corpo, "lista.txt"));
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.atteso);
        std::string cartella = caso.cartellaProgramma;
        std::filesystem::create_directories(drive.Host(cartella));
        std::filesystem::create_directories(std::filesystem::path(drive.Host(caso.atteso)).parent_path());
        // "Setup" repeats across cases, and copy_file with default options fails if the
        // destination exists.
        if (!drive.Esiste(cartella + "/scaricatore.exe"))
            std::filesystem::copy_file(NOCE_SCARICATORE, drive.Host(cartella + "/scaricatore.exe"));
        std::vector<std::string> riga = {drive.Host(cartella + "/scaricatore.exe"), "-download/lista.txt"};
        riga.insert(riga.end(), caso.argomenti.begin(), caso.argomenti.end());
        auto ambiente = Ambiente(s);
        if (!caso.riga.empty()) ambiente.push_back("NOCE_RIGA_DI_COMANDO=" + caso.riga);
        ASSERT_EQ(strumenti::Esegui(riga, ambiente), 0);
        EXPECT_EQ(drive.Leggi(caso.atteso), corpo);
        // The marker is written in the folder of the program that ran, not in the target's folder.
        EXPECT_EQ(drive.Leggi(cartella + "/scaricoincorso.max"), "1\r\n");
    }
}

TEST_F(Scaricatore, AnUnusableCommandLineGivesTwo) {
    // This server never answers, and no request should reach it at all.
    ServerDiProva s([](int, const std::string&, int) {});
    const std::vector<std::vector<std::string>> casi = {
        {},
        {"-download/lista.txt"},
        {"download/lista.txt", "-C:\\Setup\\lista.txt"},
        {"-download/lista.txt", "C:\\Setup\\lista.txt"},
        {"-download/lista.txt", "-C:\\NonCe\\lista.txt"},  // a folder that does not exist
    };
    for (const auto& argomenti : casi) {
        SCOPED_TRACE(argomenti.size());
        // Removed so that each case must write its own "2\r\n".
        std::filesystem::remove(drive.Host("Setup/scaricoincorso.max"));
        std::vector<std::string> riga = {drive.Host("Setup/scaricatore.exe")};
        riga.insert(riga.end(), argomenti.begin(), argomenti.end());
        EXPECT_NE(strumenti::Esegui(riga, Ambiente(s)), 0);
        EXPECT_EQ(Marcatore(), "2\r\n");
    }
    EXPECT_TRUE(s.Richieste().empty());
}

TEST_F(Scaricatore, APresentTargetIsReplacedWhateverItsCase) {
    const std::string corpo = Corpo(2000, 'n');
    // The target already exists under a name that differs only in case.
    drive.Scrivi("Setup/Lista.TXT", "vecchio");
    ServerDiProva s([&](int, const std::string&, int fd) { ServerDiProva::Scrivi(fd, Risposta200(corpo)); },
                    Firma(corpo, "lista.txt"));
    ASSERT_EQ(Scarica(s), 0);
    // The new content lands under the existing name, with its case kept.
    EXPECT_EQ(drive.Leggi("Setup/Lista.TXT"), corpo);
    // A lowercase lista.txt may exist only as the same file, as on a case-insensitive drive, never
    // as a second file beside the old one.
    EXPECT_FALSE(drive.Esiste("Setup/lista.txt") &&
                 !std::filesystem::equivalent(drive.Host("Setup/lista.txt"), drive.Host("Setup/Lista.TXT")));
}

}  // namespace
