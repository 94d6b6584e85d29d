// The whole pipeline with the real programs: INSTALLA fetches the built
// downloader from noce-server over the installer's own request, the cycle
// starts it for the list, the extractor and the archive, unpacks, and hands
// over to the installation run.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

#include "Installatore.h"
#include "support/CartelleDiProva.h"
#include "support/FileDiProva.h"
#include "support/Firmatario.h"
#include "support/ServerNoce.h"

extern char** environ;

namespace noce::prova {

namespace fs = std::filesystem;

namespace {

// The server's content in a folder of the test: the built downloader, the
// demo list, extractor and archive, each with its signature, less what a
// test leaves out, and then touched by the test where it says.
using Ritocco = std::function<void(const fs::path& download)>;
// Builds the server's folder as dove/download. The downloader comes from the build
// (NOCE_SCARICATORE) while its signature comes from the content folder, so that signature must
// match the built program. Each name in `senza` is skipped together with its .minisig. For
// example, senza = {"unzip.exe"} leaves scaricatore.exe, lista.txt and FulcroNoceFiles.zip, each
// with its signature. The function returns `dove` so a caller can hand it straight to ServerNoce.
fs::path Contenuti(const fs::path& dove, const std::vector<std::string>& senza = {}, const Ritocco& ritocco = {}) {
    const fs::path origine = fs::path(NOCE_CONTENUTI_SERVER) / "download";
    fs::create_directories(dove / "download");
    // copy_file with no options fails when the target already exists, so each call needs a fresh
    // `dove`.
    fs::copy_file(NOCE_SCARICATORE, dove / "download/scaricatore.exe");
    fs::copy_file(origine / "scaricatore.exe.minisig", dove / "download/scaricatore.exe.minisig");
    for (const char* nome : {"lista.txt", "unzip.exe", "FulcroNoceFiles.zip"}) {
        // The std::string entries of `senza` compare with the C string by value, so a name must
        // match exactly, case included.
        if (std::find(senza.begin(), senza.end(), nome) != senza.end()) continue;
        fs::copy_file(origine / nome, dove / "download" / nome);
        fs::copy_file(origine / (std::string(nome) + ".minisig"), dove / "download" / (std::string(nome) + ".minisig"));
    }
    // The touch-up runs last, so it sees the final copies and can change, truncate or remove any
    // of them, signatures included.
    if (ritocco) ritocco(dove / "download");
    return dove;
}

// Every file under a folder, by its path below it, with its bytes.
std::map<std::string, std::string> Albero(const fs::path& cartella, const std::string& salvo = "") {
    // Keys are paths relative to `cartella`: cartella/sub/a.txt becomes "sub/a.txt". The map keeps
    // them sorted, so two trees compare equal whatever order the iterator visits them in.
    std::map<std::string, std::string> file;
    for (const auto& e : fs::recursive_directory_iterator(cartella)) {
        // Folders are left out, so an empty subfolder makes no difference to the comparison.
        if (!e.is_regular_file()) continue;
        std::string relativo = fs::relative(e.path(), cartella).string();
        // `salvo` drops one relative path, which the tests use for the log the installer writes
        // into the same folder.
        if (relativo != salvo) file[relativo] = prova::LeggiFile(e.path());
    }
    return file;
}

// What the archive holds, as Info-ZIP unpacks it.
std::map<std::string, std::string> ContenutoArchivio(const fs::path& lavoro) {
    const fs::path riferimento = lavoro / "riferimento";
    fs::create_directories(riferimento);
    // The host's own unzip gives the reference tree: -qq keeps it quiet, -o overwrites and -d
    // names the target. The paths sit in single quotes for the shell.
    std::string comando = "unzip -qq -o '" +
                          (fs::path(NOCE_CONTENUTI_SERVER) / "download/FulcroNoceFiles.zip").string() + "' -d '" +
                          riferimento.string() + "'";
    // EXPECT, not ASSERT, because gtest's ASSERT macros only work in functions returning void.
    EXPECT_EQ(std::system(comando.c_str()), 0);
    return Albero(riferimento);
}

// Members are built in declaration order, and each one needs the one before it. lavoro is the
// folder above the drive's root, so the server's files sit beside the drive, outside it. The
// server is started on those files, and its address is then put under NOCE_SERVER. Reordering the
// fields would use them before they exist.
struct CicloReale {
    explicit CicloReale(const char* relativo, const std::vector<std::string>& senza = {}, const Ritocco& ritocco = {})
        : inst(relativo),
          lavoro(fs::path(inst.drive.Radice()).parent_path()),
          server(NOCE_SERVER_PROGRAMMA, Contenuti(lavoro / "server", senza, ritocco).string(),
                 (lavoro / "server.out").string()),
          variabile("NOCE_SERVER", server.Indirizzo()) {}

    // Ticks as the timer would, until the cycle reaches `fine` or the
    // program ends; returns the states it passed through.
    std::vector<int> TickFinoA(int fine) {
        // Only changes of state are recorded: a run from 0 to the end gives {1, 2, 3, 4, 5, 6, 7},
        // and a state held for many ticks appears once.
        std::vector<int> passati;
        // 90 seconds bounds the whole run, so a cycle that never reaches `fine` ends the loop
        // instead of hanging the test.
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        // The loop stops on whichever comes first: the program ending (a failed fetch), the target
        // state, or the deadline. Callers then read FaseCiclo or terminato to tell which.
        while (!inst.ui.terminato && inst.form->FaseCiclo != fine && std::chrono::steady_clock::now() < limite) {
            const int prima = inst.form->FaseCiclo;
            inst.Esegui([&] { inst.form->TickCiclo(); });
            // A tick that left the state as it was waits 20 ms, giving the downloader time to
            // write its marker before the next look.
            if (inst.form->FaseCiclo != prima) passati.push_back(inst.form->FaseCiclo);
            else std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return passati;
    }

    // Must stay first among the fields: lavoro reads its drive.
    Installatore inst;
    fs::path lavoro;
    ServerNoce server;
    Variabile variabile;
};

}  // namespace

// The downloader gets its local path unquoted and must take it as written;
// the font batch must name the folder so that the command interpreter,
// reading it in the console's code page, finds it.
TEST(CicloCompleto, FetchesEverythingUnpacksAndInstallsFromAnyFolder) {
    for (std::string relativo : CartelleDiProva()) {
        SCOPED_TRACE(relativo);
        std::replace(relativo.begin(), relativo.end(), '\\', '/');
        CicloReale c(relativo.c_str());
        // A port of 0 would mean the server never started, and every fetch would fail for that
        // reason alone.
        ASSERT_GT(c.server.Porta(), 0);

        // Button 0 is INSTALLA. Its click alone fetches and saves the downloader, before any tick
        // runs.
        c.inst.Esegui([&] { c.inst.form->ImgTasto_Click(0); });
        // On failure the message shown is the text of the last box, which says why the run
        // stopped.
        ASSERT_FALSE(c.inst.ui.terminato) << (c.inst.ui.riquadri.empty() ? "" : c.inst.ui.riquadri.back().testo);
        EXPECT_TRUE(c.inst.Leggi("scaricatore.exe") == prova::LeggiFile(NOCE_SCARICATORE))
            << "the bootstrap saves the program whole";

        // Every state from 1 to 7 is passed in order, so none was skipped for a file already
        // present.
        EXPECT_EQ(c.TickFinoA(7), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
        ASSERT_FALSE(c.inst.ui.terminato) << (c.inst.ui.riquadri.empty() ? "" : c.inst.ui.riquadri.back().testo);
        // A fetch from scratch asks nothing and reports nothing.
        EXPECT_TRUE(c.inst.ui.riquadri.empty());

        const fs::path download = c.lavoro / "server/download";
        EXPECT_TRUE(c.inst.Leggi("lista.txt") == prova::LeggiFile(download / "lista.txt"));
        EXPECT_TRUE(c.inst.Leggi("unzip.exe") == prova::LeggiFile(download / "unzip.exe"));
        // The archive is fetched from the server as FulcroNoceFiles.zip but kept locally as
        // Transito.zip.
        EXPECT_TRUE(c.inst.Leggi("Transito.zip") == prova::LeggiFile(download / "FulcroNoceFiles.zip"));
        // State 6 left in DirFiles what the archive holds, and nothing else.
        EXPECT_EQ(Albero(c.inst.Host("files"), "logInstallazione.txt"), ContenutoArchivio(c.lavoro));

        // The log is Windows-1252: a name beyond it is there as "?".
        const std::string cartella = Cp1252AUtf8(Utf8ACp1252(c.inst.Cartella()));
        // The folder passes through Windows-1252 and back, so a character outside that code page
        // compares as "?" just as the log holds it. Paths are joined with backslashes, and the
        // extractor's command line uses the lowercase names as written.
        const std::vector<std::string> attesi = {
            "Premuto 'Installa'",
            "Avvio richiesta scarico UnZip",
            "Avvio richiesta firma Scaricatore",
            "Verifica firma Scaricatore",
            "Fine scarico Scaricatore",
            "Controlo la presenza del file lista.txt",
            "Avvio scarico lista",
            cartella + "\\scaricatore.exe -download/lista.txt -" + cartella + "\\lista.txt",
            "Controllo la presenza del file unzip",
            "Scarico UnZip",
            "Scarico Zip",
            "\"" + cartella + "\\unzip\" -o \"" + cartella + "\\transito.zip\" -d \"" + cartella + "\\files\"",
        };
        // The whole log, in order: one extra or missing line fails the test.
        EXPECT_EQ(c.inst.Log(), attesi);

        // State 7: the installation run takes over and ends the program.
        c.inst.Esegui([&] { c.inst.form->TickCiclo(); });
        EXPECT_TRUE(c.inst.ui.terminato);
        ASSERT_FALSE(c.inst.ui.riquadri.empty());
        EXPECT_EQ(c.inst.ui.riquadri.back().titolo, "NOCE");
        EXPECT_NE(c.inst.ui.riquadri.back().testo.find("Installazione completata."), std::string::npos)
            << c.inst.ui.riquadri.back().testo;
        EXPECT_TRUE(c.inst.drive.Esiste("Noce/noce.exe"));
        // The font batch found the font where it lay.
        EXPECT_TRUE(c.inst.drive.Leggi("Windows/Fonts/fulcro.ttf") == ContenutoArchivio(c.lavoro)["fulcro.ttf"]);
        // After state 7, the installer's folder holds nothing, downloads included.
        EXPECT_EQ(c.inst.Contenuto(), std::vector<std::string>{}) << "the installer's folder is left empty";
    }
}

// The archive and its valid signature are put in place before the click. Answering No to fetching
// it again skips state 5, giving 1, 2, 3, 4, 6, 7.
TEST(CicloCompleto, AKeptArchiveIsUnpackedWithoutAFetch) {
    CicloReale c("Setup");
    fs::copy_file(fs::path(NOCE_CONTENUTI_SERVER) / "download/FulcroNoceFiles.zip", c.inst.Host("Transito.zip"));
    fs::copy_file(fs::path(NOCE_CONTENUTI_SERVER) / "download/FulcroNoceFiles.zip.minisig",
                  c.inst.Host("Transito.zip.minisig"));
    // The single queued answer is used by the one question asked, the one about the kept archive.
    c.inst.ui.risposte = {vbNo};

    c.inst.Esegui([&] { c.inst.form->ImgTasto_Click(0); });
    EXPECT_EQ(c.TickFinoA(7), (std::vector<int>{1, 2, 3, 4, 6, 7}));
    ASSERT_FALSE(c.inst.ui.terminato);
    // That question is the only box: the list and the extractor are fetched without asking, and
    // nothing fails.
    ASSERT_EQ(c.inst.ui.riquadri.size(), 1u);
    EXPECT_EQ(c.inst.ui.riquadri[0].titolo, "NOCE");
    // State 4 clears the marker the extractor's fetch left. With No, no downloader runs to write a
    // new one.
    EXPECT_FALSE(c.inst.Esiste("scaricoincorso.max")) << "no downloader ran for the archive";
    EXPECT_EQ(Albero(c.inst.Host("files"), "logInstallazione.txt"), ContenutoArchivio(c.lavoro));
    auto log = c.inst.Log();
    // At least four lines, so the indexes below cannot underflow. The last line is not checked
    // here.
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[log.size() - 4], "Scarico Zip");
    EXPECT_EQ(log[log.size() - 3], "Non scarico");
    EXPECT_EQ(log[log.size() - 2], "Verifica firma transito.zip");
}

// A missing file makes the downloader report 2, and the run ends in that fetch's waiting state: 1
// for the list, 3 for the extractor, 5 for the archive.
TEST(CicloCompleto, AFileMissingOnTheServerEndsTheRunWithItsMessage) {
    struct Caso {
        const char* manca;
        int fase;
        const char* messaggio;
    };
    const Caso casi[] = {{"lista.txt", 1, "Errore nello scarico della lista files."},
                         {"unzip.exe", 3, "Errore nello scarico dell'estrattore."},
                         {"FulcroNoceFiles.zip", 5, "Errore nello scarico dell'archivio."}};
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.manca);
        CicloReale c("Setup", {caso.manca});
        c.inst.Esegui([&] { c.inst.form->ImgTasto_Click(0); });
        // The states passed are not checked. The loop ends early because the program terminates.
        c.TickFinoA(7);
        EXPECT_TRUE(c.inst.ui.terminato);
        EXPECT_EQ(c.inst.form->FaseCiclo, caso.fase);
        ASSERT_EQ(c.inst.ui.riquadri.size(), 1u);
        EXPECT_EQ(c.inst.ui.riquadri[0].testo, caso.messaggio);
        EXPECT_EQ(c.inst.ui.riquadri[0].icona, Icona::Stop);
        EXPECT_EQ(c.inst.ui.riquadri[0].titolo, "NOCE Installazione");
        // The downloader's 2 is what the cycle read.
        EXPECT_EQ(c.inst.Leggi("scaricoincorso.max").substr(0, 1), "2");
    }
}

// Each case alters the server's copy of a file or of its signature. The run must then stop at that
// fetch, with the downloader's reason in its log.
TEST(CicloCompleto, AFetchWithoutThePublishersSignatureEndsTheRunWithItsMessage) {
    // Written in binary so that the changed bytes reach the file exactly.
    auto scrivi = [](const fs::path& p, const std::string& byte) { std::ofstream(p, std::ios::binary) << byte; };
    auto altera = [&](const fs::path& p) {
        std::string b = prova::LeggiFile(p);
        // Flips the lowest bit of the middle byte, so the size is unchanged and only the content
        // check can tell.
        b[b.size() / 2] ^= 1;
        scrivi(p, b);
    };
    // A second key, so a signature can be well-formed yet come from someone else.
    const ChiaveDiProva altra = NuovaChiave();
    struct Caso {
        const char* nome;
        const char* locale;
        int fase;
        Ritocco ritocco;
        std::string motivo;  // in LogScarico.txt, after "Scarico fallito: "
    };
    const std::string contenuto = "Firma di lista.txt non valida: il contenuto non corrisponde alla firma";
    const Caso casi[] = {
        {"lista con un byte cambiato", "lista.txt", 1, [&](const fs::path& d) { altera(d / "lista.txt"); }, contenuto},
        {"estrattore sostituito", "unzip.exe", 3,
         [&](const fs::path& d) { scrivi(d / "unzip.exe", Installatore::ProgrammaSegnante()); },
         "Firma di unzip.exe non valida: il contenuto non corrisponde alla firma"},
        {"archivio con un byte cambiato", "Transito.zip", 5,
         [&](const fs::path& d) { altera(d / "FulcroNoceFiles.zip"); },
         "Firma di FulcroNoceFiles.zip non valida: il contenuto non corrisponde alla firma"},
        {"archivio troncato", "Transito.zip", 5,
         [&](const fs::path& d) {
             // Half the archive: the signature still parses but no longer matches the content.
             fs::resize_file(d / "FulcroNoceFiles.zip", fs::file_size(d / "FulcroNoceFiles.zip") / 2);
         },
         "Firma di FulcroNoceFiles.zip non valida: il contenuto non corrisponde alla firma"},
        {"firma mancante", "lista.txt", 1, [&](const fs::path& d) { fs::remove(d / "lista.txt.minisig"); },
         "Firma di lista.txt non scaricata: risposta HTTP 404 Not Found"},
        {"un'altra chiave", "unzip.exe", 3,
         [&](const fs::path& d) {
             // Signed with the other key. The expected reason names both key IDs, the found one
             // first.
             scrivi(d / "unzip.exe.minisig",
                    Firmatario{.chiave = &altra}.Firma(prova::LeggiFile(d / "unzip.exe"), "unzip.exe"));
         },
         "Firma di unzip.exe non valida: firmata con un'altra chiave (ID " + firma::TestoId(altra.id) + ", attesa " +
             firma::TestoId(ChiaveDemo().id) + ")"},
        {"il downloader al posto dell'estrattore", "unzip.exe", 3,
         [&](const fs::path& d) {
             // Both files are overwritten with the downloader and its own signature. The signature
             // is genuine, but it names scaricatore.exe, so the check on the file name rejects it.
             fs::copy_file(d / "scaricatore.exe", d / "unzip.exe", fs::copy_options::overwrite_existing);
             fs::copy_file(d / "scaricatore.exe.minisig", d / "unzip.exe.minisig",
                           fs::copy_options::overwrite_existing);
         },
         "Firma di unzip.exe non valida: la firma è del file scaricatore.exe, non di unzip.exe"},
        {"firma malformata", "Transito.zip", 5,
         [&](const fs::path& d) { fs::resize_file(d / "FulcroNoceFiles.zip.minisig", 120); },
         "Firma di FulcroNoceFiles.zip non valida: la firma è incompleta: ha 2 delle 4 righe"},
        {"firma troppo grande", "lista.txt", 1,
         [&](const fs::path& d) { scrivi(d / "lista.txt.minisig", std::string(1 << 20, 'f')); },
         "Firma di lista.txt non scaricata: il file supera 4096 byte"},
        {"firma Ed", "lista.txt", 1,
         [&](const fs::path& d) {
             scrivi(d / "lista.txt.minisig",
                    Firmatario{.legacy = true}.Firma(prova::LeggiFile(d / "lista.txt"), "lista.txt"));
         },
         "Firma di lista.txt non valida: firma nel vecchio formato Ed, senza prehash: non accettata"},
    };
    // Indexed by the waiting state: only 1, 3 and 5 are used, so fase 3 gives "Errore nello
    // scarico dell'estrattore.".
    const char* messaggi[] = {"", "Errore nello scarico della lista files.",
                              "", "Errore nello scarico dell'estrattore.",
                              "", "Errore nello scarico dell'archivio."};
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.nome);
        // Cleared before each case, so the check at the end sees only a mark left by this case's
        // run.
        fs::remove(Installatore::Marca());
        CicloReale c("Setup", {}, caso.ritocco);
        c.inst.Esegui([&] { c.inst.form->ImgTasto_Click(0); });
        c.TickFinoA(7);
        // What the person sees: the cycle's message for that fetch.
        EXPECT_TRUE(c.inst.ui.terminato);
        EXPECT_EQ(c.inst.form->FaseCiclo, caso.fase);
        ASSERT_EQ(c.inst.ui.riquadri.size(), 1u);
        EXPECT_EQ(c.inst.ui.riquadri[0].testo, messaggi[caso.fase]);
        EXPECT_EQ(c.inst.ui.riquadri[0].icona, Icona::Stop);
        EXPECT_EQ(c.inst.ui.riquadri[0].titolo, "NOCE Installazione");
        // The downloader's record says which file and why.
        EXPECT_EQ(c.inst.Leggi("scaricoincorso.max").substr(0, 1), "2");
        // The downloader's log is Windows-1252. Converting it lets the "è" in the expected reasons
        // match.
        const std::string log = Cp1252AUtf8(c.inst.Leggi("LogScarico.txt"));
        EXPECT_NE(log.find("Scarico fallito: " + caso.motivo), std::string::npos) << log;
        // Nothing under its name, nor its signature, nor a part of it.
        EXPECT_FALSE(c.inst.Esiste(caso.locale));
        EXPECT_FALSE(c.inst.Esiste(std::string(caso.locale) + ".minisig"));
        // No partial file ending in .scarico is left behind either.
        for (const auto& nome : c.inst.Contenuto()) EXPECT_EQ(nome.find(".scarico"), std::string::npos) << nome;
        EXPECT_FALSE(fs::exists(Installatore::Marca())) << "something ran";
    }
}

}  // namespace noce::prova
