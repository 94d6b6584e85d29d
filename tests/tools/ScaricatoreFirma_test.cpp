// The downloader keeps only what the publisher signed for the name it
// fetched: the signature comes first and may stop the fetch there, and
// what is checked is the whole file as the rename will deliver it.
#include "ScaricatoreDiProva.h"

namespace {

using namespace strumenti::scarico;
using strumenti::ServerDiProva;

TEST_F(Scaricatore, ASignatureRefusedOnItsOwnStopsTheFetchBeforeTheFile) {
    const std::string corpo = Corpo(5000, 'f');
    struct Caso {
        const char* nome;
        std::string firma;  // the answer to the signature's request
        std::string motivo;
    };
    const std::string buona = Firma(corpo, "unzip.exe");
    const Caso casi[] = {
        {"di un altro file", Risposta200(buona),
         "Firma di lista.txt non valida: la firma è del file unzip.exe, non di lista.txt"},
        {"mancante", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
         "Firma di lista.txt non scaricata: risposta HTTP 404 Not Found"},
        // Neither a length that gives it away nor an end: read up to the bound.
        {"senza fine",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + Chunked(std::string(1 << 20, 'x'), 1000),
         "Firma di lista.txt non scaricata: il file supera 4096 byte"},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.nome);
        ServerDiProva s([&](int n, const std::string&, int fd) {
            ServerDiProva::Scrivi(fd, n == 0 ? caso.firma : Risposta200(corpo));
        });
        std::filesystem::remove(drive.Host("Setup/LogScarico.txt"));
        EXPECT_EQ(Scarica(s), 1);
        EXPECT_EQ(Marcatore(), "2\r\n");
        EXPECT_EQ(s.Richieste().size(), 1u) << "the file was fetched";
        EXPECT_NE(Log().find("Scarico fallito: " + caso.motivo), std::string::npos) << Log();
        EXPECT_EQ(FileInSetup(), (std::set<std::string>{"scaricatore.exe", "scaricoincorso.max", "LogScarico.txt"}));
    }
}

// A server that resumes with the tail of another version under the same
// validator stitches a file nobody signed: the check covers the whole file.
TEST_F(Scaricatore, AResumedFetchIsCheckedAsTheOneFileItBecame) {
    const std::string v1 = Corpo(200000, 'a');
    const std::string v2 = Corpo(200000, 'A');
    for (bool onesto : {false, true}) {
        SCOPED_TRACE(onesto ? "the same version" : "another version's tail");
        ServerDiProva s(
            [&](int n, const std::string& richiesta, int fd) {
                std::string r = Risposta200(v1);
                if (n == 0) ServerDiProva::Scrivi(fd, r.substr(0, r.size() - 120000));
                else ServerDiProva::Scrivi(fd, Risposta206(onesto ? v1 : v2, InizioRange(richiesta)));
            },
            Firma(v1, "lista.txt"));
        EXPECT_EQ(Scarica(s), onesto ? 0 : 1);
        EXPECT_EQ(s.Richieste().size(), 2u);
        if (onesto) {
            EXPECT_TRUE(drive.Leggi("Setup/lista.txt") == v1);
            EXPECT_EQ(drive.Leggi("Setup/lista.txt.minisig"), Firma(v1, "lista.txt"));
            break;
        }
        EXPECT_EQ(Marcatore(), "2\r\n");
        EXPECT_NE(Log().find("Scarico fallito: Firma di lista.txt non valida: il contenuto non corrisponde alla firma"),
                  std::string::npos)
            << Log();
        EXPECT_EQ(FileInSetup(), (std::set<std::string>{"scaricatore.exe", "scaricoincorso.max", "LogScarico.txt"}));
    }
}

}  // namespace
