// The three fetch starters with a stand-in downloader that notes how it was
// started: the command lines, the questions and their answers, the
// failure path.
#include <gtest/gtest.h>

#include "Installatore.h"
#include "ProgrammiFinti.h"

namespace noce::prova {

namespace {

// One row per starter drives every test below: `fase` is set on the form before the call,
// `faseDopoNo` is the cycle state expected once the user keeps a present file, and `presente` is
// written to the folder to make the starter ask, spelt with a different case from the command line
// (LISTA.TXT against lista.txt), so presence must be found regardless of case.
struct Avviatore {
    const char* nome;
    void (frmPrincipale::*avvia)();
    std::uint8_t fase;        // the state that calls it
    std::uint8_t faseDopoNo;  // the state after the present file is kept
    std::string riga;         // command line, for the folder "@"
    const char* presente;     // the target, spelt as it may lie on disk
    std::string domanda;
    Icona icona;
    std::string titolo;
    std::string didascalia;  // lblScritta(1) afterwards
    bool rigaNelLog;
    int doEvents;
};

// Replaces each '@' with the folder, resuming the search after the inserted text so an '@' inside
// the folder is left alone: "@\\a -@\\b" with "C:\\Setup" gives "C:\\Setup\\a -C:\\Setup\\b".
std::string Sostituisci(std::string s, const std::string& cartella) {
    for (auto p = s.find('@'); p != std::string::npos; p = s.find('@', p + cartella.size())) s.replace(p, 1, cartella);
    return s;
}

// Only ScaricoLista writes its command line into the log and yields no DoEvents; the other two
// yield once and log nothing on a plain start.
const Avviatore Avviatori[] = {
    {"ScaricoLista", &frmPrincipale::ScaricoLista, 0, 2, "@\\scaricatore.exe -download/lista.txt -@\\lista.txt",
     "LISTA.TXT", "File lista già presente, lo scarico di nuovo?", Icona::Domanda, "NoceInstallazione",
     "INSTALLA per installare NOCE,", true, 0},
    {"ScaricoUnZip", &frmPrincipale::ScaricoUnZip, 2, 4, "@\\scaricatore.exe -download/unzip.exe -@\\unzip.exe",
     "UnZip.exe", "Scompattatore già presente, lo scarico di nuovo?", Icona::Domanda, "NoceInstallazione",
     "Scarico UnZip", false, 1},
    {"ScaricoZip", &frmPrincipale::ScaricoZip, 4, 6,
     "@\\scaricatore.exe -download/FulcroNoceFiles.zip -@\\Transito.zip", "Transito.zip",
     "E' già presente il file transito.zip.\r\nScaricarlo di nuovo?", Icona::Nessuna, "NOCE", "Scarico Archivio Zip",
     false, 1},
};

// Installer folders: a plain one, and one whose blanks would split an
// unquoted path into several arguments.
const std::pair<const char*, std::size_t> Cartelle[] = {{"Setup", 1}, {"Mia Cartella di prova", 4}};

// An installer whose folder holds a fake scaricatore.exe that records each start in `registro`, a
// file beside the drive root and so outside the installer folder that Contenuto lists.
struct Prova {
    explicit Prova(const char* relativo) : inst(relativo), registro(inst.drive.Radice() + "/../avvii.txt") {
        ScriviProgrammaFinto(inst.Host("scaricatore.exe"), registro);
    }
    // Waits for the started children first, so a downloader still running has finished recording
    // before the record is read.
    std::vector<std::vector<std::string>> Avviati() {
        AttendiFigli();
        return Avvii(registro);
    }
    Installatore inst;
    std::string registro;
};

}  // namespace

TEST(Scarichi, StartTheDownloaderWithTheCommandLineToTheCharacter) {
    // `parole` is how many blank-separated words the folder itself has (1 for Setup, 4 for the
    // other), which ParoleDopo is given to split the expected command line.
    for (const auto& [relativo, parole] : Cartelle)
        for (const auto& a : Avviatori) {
            SCOPED_TRACE(std::string(a.nome) + " in " + relativo);
            Prova p(relativo);
            // The starter is entered in the cycle state that would call it.
            p.inst.form->FaseCiclo = a.fase;
            const std::string riga = Sostituisci(a.riga, p.inst.Cartella());

            (p.inst.form.get()->*a.avvia)();

            EXPECT_FALSE(p.inst.ui.terminato);
            // Nothing is present on disk, so no question may be asked.
            EXPECT_TRUE(p.inst.ui.riquadri.empty());
            EXPECT_EQ(p.Avviati(), std::vector<std::vector<std::string>>{ParoleDopo(riga, parole)});
            EXPECT_EQ(p.inst.Log(), a.rigaNelLog ? std::vector<std::string>{riga} : std::vector<std::string>{});
            EXPECT_EQ(p.inst.form->FaseCiclo, a.fase) << "the cycle moves on, not the starter";
            EXPECT_EQ(p.inst.form->lblScritta[1].Caption, a.didascalia);
            EXPECT_EQ(p.inst.ui.doEvents, a.doEvents);
        }
}

// Each starter meets a file already there, once answered Yes and once No.
TEST(Scarichi, AskBeforeFetchingAPresentFileAgain) {
    for (const auto& [relativo, parole] : Cartelle)
        for (const auto& a : Avviatori)
            for (int risposta : {vbYes, vbNo}) {
                SCOPED_TRACE(std::string(a.nome) + " in " + relativo + (risposta == vbYes ? ", Yes" : ", No"));
                Prova p(relativo);
                p.inst.form->FaseCiclo = a.fase;
                p.inst.Scrivi(a.presente, "presente");
                // The queued answer is consumed by the single Yes/No box.
                p.inst.ui.risposte = {risposta};
                const std::string riga = Sostituisci(a.riga, p.inst.Cartella());

                (p.inst.form.get()->*a.avvia)();

                ASSERT_EQ(p.inst.ui.riquadri.size(), 1u);
                const auto& r = p.inst.ui.riquadri[0];
                EXPECT_EQ(r.testo, a.domanda);
                EXPECT_EQ(r.pulsanti, Pulsanti::SiNo);
                EXPECT_EQ(r.icona, a.icona);
                EXPECT_EQ(r.titolo, a.titolo);
                EXPECT_FALSE(p.inst.ui.terminato);
                // Only the archive starter (state 4) deletes the present file before fetching and
                // logs a refusal.
                const bool archivio = a.fase == 4;
                if (risposta == vbYes) {
                    EXPECT_EQ(p.Avviati(), std::vector<std::vector<std::string>>{ParoleDopo(riga, parole)});
                    EXPECT_EQ(p.inst.form->FaseCiclo, a.fase);
                    // The archive is taken away for the new one; the others
                    // stay until the downloader replaces them.
                    EXPECT_EQ(p.inst.Esiste(a.presente), !archivio);
                    EXPECT_EQ(p.inst.Log(), a.rigaNelLog ? std::vector<std::string>{riga} : std::vector<std::string>{});
                } else {
                    // No means no downloader started, the cycle skipped ahead to `faseDopoNo` (two
                    // states on), and the present file left byte for byte.
                    EXPECT_TRUE(p.Avviati().empty());
                    EXPECT_EQ(p.inst.form->FaseCiclo, a.faseDopoNo);
                    EXPECT_EQ(p.inst.Leggi(a.presente), "presente");
                    EXPECT_EQ(p.inst.Log(),
                              archivio ? std::vector<std::string>{"Non scarico"} : std::vector<std::string>{});
                }
            }
}

// Two ways the start fails: no file at all, and a file whose content cannot be executed.
TEST(Scarichi, ADownloaderThatCannotStartEndsTheProgramWithTheStartersNameAndWhy) {
    struct Caso {
        const char* nome;
        const char* scaricatore;  // nullptr: none there
        const char* errore;
    };
    // A server's error page saved under the program's name is no program.
    const Caso casi[] = {{"missing", nullptr, "53. Impossibile trovare il file"},
                         {"an error page", "<html><body>404</body></html>", "193. Applicazione Win32 non valida"}};
    for (const auto& c : casi)
        for (const auto& a : Avviatori) {
            SCOPED_TRACE(std::string(c.nome) + ", " + a.nome);
            // A bare Installatore, so scaricatore.exe exists only when the case writes one.
            Installatore inst;
            if (c.scaricatore) inst.Scrivi("scaricatore.exe", c.scaricatore);
            // Esegui swallows the end of the program, so the assertions after it can still run.
            inst.Esegui([&] { (inst.form.get()->*a.avvia)(); });
            EXPECT_TRUE(inst.ui.terminato);
            ASSERT_EQ(inst.ui.riquadri.size(), 1u);
            EXPECT_EQ(inst.ui.riquadri[0].testo, c.errore);
            EXPECT_EQ(inst.ui.riquadri[0].pulsanti, Pulsanti::OK);
            EXPECT_EQ(inst.ui.riquadri[0].icona, Icona::Nessuna);
            EXPECT_EQ(inst.ui.riquadri[0].titolo, "NoceInstallazione");
            auto log = inst.Log();
            ASSERT_FALSE(log.empty());
            // The last log line joins the starter's name and the error with CR LF.
            EXPECT_EQ(log.back(), std::string(a.nome) + "\r\n" + c.errore);
        }
}

TEST(Scarichi, AnArchiveThatStaysAfterItsDeletionStopsTheRun) {
    // Two spellings of one name on a case-sensitive disk: deleting one
    // leaves the other, which the installer sees as the same file.
    Prova p("Setup");
    // Both spellings coexist on this disk; deleting the one the installer names leaves the other,
    // so the archive still appears present.
    p.inst.Scrivi("transito.zip", "uno");
    p.inst.Scrivi("Transito.zip", "due");
    p.inst.ui.risposte = {vbYes};
    p.inst.Esegui([&] { p.inst.form->ScaricoZip(); });
    EXPECT_TRUE(p.inst.ui.terminato);
    // The first box is the Yes/No question; the second is the stop message.
    ASSERT_EQ(p.inst.ui.riquadri.size(), 2u);
    const auto& r = p.inst.ui.riquadri[1];
    EXPECT_EQ(r.testo, "Non è stato possibile sostituire il file transito.zip.\r\nImpossibile preoseguire.");
    EXPECT_EQ(r.pulsanti, Pulsanti::OK);
    EXPECT_EQ(r.icona, Icona::Stop);
    EXPECT_EQ(r.titolo, "NOCE");
    // The run ends before any downloader starts.
    EXPECT_TRUE(p.Avviati().empty());
}

}  // namespace noce::prova
