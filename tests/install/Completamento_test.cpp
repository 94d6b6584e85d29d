// The last steps of the run: font, shortcuts, edition marker, completion
// message and clean-up.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

#include "install/AmbienteInstallazione.h"
#include "platform/posix/Registro.h"
#include "support/Processi.h"

namespace noce {
namespace {

namespace fs = std::filesystem;
using prova::AmbienteInstallazione;
using prova::Riquadro;

// The smallest list the run accepts: an empty directories section and one file copied to AppPath,
// with the CR LF line ends the list uses.
const char* const ListaMinima = "<directories>\r\n</directories>\r\n<files>\r\nnoce.exe,AppPath\r\n</files>\r\n";

// A prepared run whose main window draws through the environment's ui. The major version picks the
// font path: 5 copies the font directly, and 6 goes through the batch that also registers it.
struct Corsa : AmbienteInstallazione {
    frmPrincipale form{ui};
    explicit Corsa(std::uint32_t maggiore = 5) {
        form.VersioneSO.dwMajorVersion = maggiore;
        Lista(ListaMinima);
        // noce.exe is the target of the shortcuts, and fulcro.ttf is the font that the font step
        // installs.
        drive.Scrivi("Setup/files/noce.exe", "exe");
        drive.Scrivi("Setup/files/fulcro.ttf", "font TrueType");
    }
    void Esegui() { AmbienteInstallazione::Esegui(form); }
};

// ---- Edition markers ----------------------------------------------------------

struct CasoMarcatori {
    // Shown as the case name by PrintTo and by the suite's name generator.
    const char* nome;
    bool estesa;
    // For the marker fields, nullptr means the file is absent, while "" means it is present and
    // empty.
    const char* ridottoPrima;  // nullptr: absent
    const char* estesaPrima;
    const char* ridottoDopo;
    const char* estesaDopo;
    const char* riga;
    // Without PrintTo, gtest would print the raw bytes of the struct in failure messages.
    friend void PrintTo(const CasoMarcatori& c, std::ostream* os) { *os << c.nome; }
};

class Marcatori : public ::testing::TestWithParam<CasoMarcatori> {};

// Marker files left by earlier installations must end in the state each case expects. This is
// judged after a run that completes with a single information box.
TEST_P(Marcatori, OverEarlierInstallations) {
    const auto& c = GetParam();
    Corsa corsa;
    // The earlier state is written before the run, as left by a previous installation.
    if (c.ridottoPrima) corsa.drive.Scrivi("Noce/ImpostaRidotto.max", c.ridottoPrima);
    if (c.estesaPrima) corsa.drive.Scrivi("Noce/NoceImpostaEstesa.fulcro", c.estesaPrima);
    // The two options are kept exclusive: index 1 chooses the extended edition, and index 0 the
    // basic one.
    corsa.form.optVersione[0].Value = !c.estesa;
    corsa.form.optVersione[1].Value = c.estesa;
    corsa.Esegui();
    // Returns the file's content, or "<assente>" when it is absent, so that an empty marker and a
    // missing marker differ.
    auto stato = [&](const char* nome) -> std::string {
        return corsa.drive.Esiste(std::string("Noce/") + nome) ? corsa.drive.Leggi(std::string("Noce/") + nome)
                                                               : "<assente>";
    };
    EXPECT_EQ(stato("ImpostaRidotto.max"), c.ridottoDopo ? c.ridottoDopo : "<assente>");
    EXPECT_EQ(stato("NoceImpostaEstesa.fulcro"), c.estesaDopo ? c.estesaDopo : "<assente>");
    ASSERT_EQ(corsa.ui.riquadri.size(), 1u);
    EXPECT_EQ(corsa.ui.riquadri[0].icona, Icona::Informazione);
    // The edition's line, once, and never the other edition's.
    auto log = corsa.MessaggiCompleti();
    // The edition's own line appears exactly once. A count of exactly one "Versione " line then
    // rules out the other edition's line.
    EXPECT_EQ(std::count(log.begin(), log.end(), c.riga), 1);
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& m) { return m.starts_with("Versione "); }),
              1);
}

// A basic run leaves ImpostaRidotto.max empty, whether it was new or held text, and leaves the
// extended marker untouched. An extended run deletes the basic marker and leaves its own marker
// empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, Marcatori,
    ::testing::Values(CasoMarcatori{"BasicNuova", false, nullptr, nullptr, "", nullptr, "Versione BASIC"},
                      CasoMarcatori{"BasicSopraEstesaLasciaEntrambi", false, nullptr, "x", "", "x", "Versione BASIC"},
                      CasoMarcatori{"BasicSvuotaIlSuo", false, "vecchio", nullptr, "", nullptr, "Versione BASIC"},
                      CasoMarcatori{"EstesaNuova", true, nullptr, nullptr, nullptr, "", "Versione ESTESA"},
                      CasoMarcatori{"EstesaSopraBasicLaToglie", true, "x", nullptr, nullptr, "", "Versione ESTESA"},
                      CasoMarcatori{"EstesaSvuotaIlSuo", true, nullptr, "vecchio", nullptr, "", "Versione ESTESA"}),
    [](const ::testing::TestParamInfo<CasoMarcatori>& i) { return std::string(i.param.nome); });

// ---- Completion message and clean-up -------------------------------------------

const char* const FileDiLavoro[] = {
    "Setup/lista.txt",       "Setup/lista.txt.minisig",      "Setup/unzip.exe",    "Setup/unzip.exe.minisig",
    "Setup/LogScarico.txt",  "Setup/ScaricoInCorso.max",     "Setup/Transito.zip", "Setup/Transito.zip.minisig",
    "Setup/Scaricatore.exe", "Setup/Scaricatore.exe.minisig"};

// Writes each working file with its own path as content. The "Setup/lista.txt" entry is skipped,
// leaving the list written by Corsa as it is.
void PreparaFileDiLavoro(const AmbienteInstallazione& a) {
    for (const char* f : FileDiLavoro)
        if (std::string(f) != "Setup/lista.txt") a.drive.Scrivi(f, f);
}

// After a successful run, Setup must be empty. Links are removed without touching their targets,
// and the completion box comes before the clean-up.
TEST(Pulizia, NothingStays) {
    Corsa corsa;
    PreparaFileDiLavoro(corsa);
    // What an archive brings: sub-folders, nested, with files; and links to
    // a folder and a file outside, whose contents must survive.
    corsa.drive.Scrivi("Setup/files/dati/a.txt", "a");
    // The nested folders check that the removal recurses to any depth.
    corsa.drive.Scrivi("Setup/files/dati/profondo/ancora/b.txt", "b");
    fs::create_directories(corsa.drive.Host("Setup/files/vuota"));
    corsa.drive.Scrivi("Fuori/prezioso.txt", "resta");
    fs::create_directory_symlink(corsa.drive.Host("Fuori"), corsa.drive.Host("Setup/files/collegamento"));
    fs::create_directory_symlink(corsa.drive.Host("Fuori"), corsa.drive.Host("Setup/files/dati/altro"));
    fs::create_symlink(corsa.drive.Host("Fuori/prezioso.txt"), corsa.drive.Host("Setup/files/al-file.txt"));
    // This link points at nothing, so the clean-up must remove the link itself without resolving
    // it.
    fs::create_symlink(corsa.drive.Host("non-esiste"), corsa.drive.Host("Setup/files/dati/spezzato"));

    std::vector<std::string> ordine;
    // The hook runs while the box is open, so it records the order of boxes and checks that the
    // log still exists at that moment.
    corsa.ui.suMsgBox = [&](const Riquadro& r) {
        ordine.push_back(r.testo);
        EXPECT_TRUE(corsa.drive.Esiste("Setup/files/logInstallazione.txt")) << "the box comes before the clean-up";
    };
    corsa.Esegui();
    EXPECT_EQ(ordine, std::vector<std::string>{"Installazione completata.\r\nRiavviare il computer."});
    EXPECT_EQ(corsa.ui.riquadri[0].titolo, "NOCE");
    EXPECT_EQ(corsa.ui.riquadri[0].pulsanti, Pulsanti::OK);
    EXPECT_EQ(corsa.form.lblScritta[2].Caption, "Installazione completata");
    std::vector<std::string> resti;
    // Only the Setup folder itself may remain. Any entry left in it, including the install list,
    // fails the test.
    for (const auto& e : fs::directory_iterator(corsa.drive.Host("Setup"))) resti.push_back(e.path().filename());
    EXPECT_EQ(resti, std::vector<std::string>{}) << "neither working files nor the files folder";
    EXPECT_EQ(corsa.drive.Leggi("Fuori/prezioso.txt"), "resta") << "a link is removed, not followed";
    EXPECT_EQ(corsa.drive.Leggi("Noce/noce.exe"), "exe");
    // File1 saw the plain files of DirFiles, List2 took them over.
    EXPECT_EQ(corsa.form.File1.Path, "C:\\Setup\\files");
    EXPECT_EQ(corsa.form.List2.Elementi, corsa.form.File1.Elementi);
    EXPECT_TRUE(std::find(corsa.form.List2.Elementi.begin(), corsa.form.List2.Elementi.end(), "logInstallazione.txt") !=
                corsa.form.List2.Elementi.end());
}

// None of the optional working files exists here. Their absence must not turn into a failure box,
// and the files folder and the list are still removed.
TEST(Pulizia, AbsentWorkFilesAreNoError) {
    Corsa corsa;
    corsa.Esegui();
    ASSERT_EQ(corsa.ui.riquadri.size(), 1u);
    EXPECT_FALSE(corsa.drive.Esiste("Setup/files"));
    EXPECT_FALSE(corsa.drive.Esiste("Setup/Lista.txt"));
}

// Makes a file undeletable, also for root: the immutable attribute, which
// no permission overrides. Cleared again before the drive goes away.
class Immutabile {
public:
    // The attribute is set at construction, and the outcome is kept so the test can skip where
    // setting it fails.
    explicit Immutabile(std::string host) : host_(std::move(host)) { ok_ = Imposta(true); }
    ~Immutabile() {
        // The destructor clears only what was set, leaving a file it never changed alone.
        if (ok_) Imposta(false);
    }
    Immutabile(const Immutabile&) = delete;
    Immutabile& operator=(const Immutabile&) = delete;
    bool Riuscito() const { return ok_; }

private:
    // Sets or clears one flag by reading the current flags and writing them back with only
    // FS_IMMUTABLE_FL changed. Every other attribute bit is kept.
    bool Imposta(bool acceso) {
        // Opens read-only, which is enough for the flag ioctls. A failure to open counts as not
        // done.
        int fd = ::open(host_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return false;
        int flag = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flag) == 0;
        if (ok) {
            flag = acceso ? (flag | FS_IMMUTABLE_FL) : (flag & ~FS_IMMUTABLE_FL);
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flag) == 0;
        }
        ::close(fd);
        // True only when both the read and the write of the flags succeeded.
        return ok;
    }
    std::string host_;
    bool ok_ = false;
};

// A blocked file and the point where the clean-up must stop, shown by which files remain and which
// are already gone.
struct CasoBlocco {
    const char* nome;
    // The path is relative to the drive.
    const char* bloccato;  // below the drive; hidden files need no attribute
    bool immutabile;
    const char* codice;
    std::vector<const char*> restano;  // the clean-up stopped before these
    std::vector<const char*> tolti;    // and after these
    friend void PrintTo(const CasoBlocco& c, std::ostream* os) { *os << c.nome; }
};

class PuliziaBloccata : public ::testing::TestWithParam<CasoBlocco> {};

TEST_P(PuliziaBloccata, EndsAt119AfterTheMessage) {
    const auto& c = GetParam();
    Corsa corsa;
    PreparaFileDiLavoro(corsa);
    corsa.drive.Scrivi(c.bloccato, "bloccato");
    // blocco is declared after corsa, so it is destroyed first. The attribute is therefore cleared
    // while the drive still exists.
    std::unique_ptr<Immutabile> blocco;
    if (c.immutabile) {
        blocco = std::make_unique<Immutabile>(corsa.drive.Host(c.bloccato));
        // Setting the immutable flag needs file system support and privilege. Without them, the
        // case is skipped rather than failed.
        if (!blocco->Riuscito()) GTEST_SKIP() << "this file system or user cannot make a file immutable";
    }
    corsa.Esegui();
    // The first box is the completion message and the second is the failure. The clean-up
    // therefore runs after the success box.
    ASSERT_EQ(corsa.ui.riquadri.size(), 2u);
    EXPECT_EQ(corsa.ui.riquadri[0].icona, Icona::Informazione);
    EXPECT_EQ(corsa.ui.riquadri[1].icona, Icona::Stop);
    EXPECT_EQ(corsa.ui.riquadri[1].testo,
              std::string("Errore nell'installazione ") + c.codice + "\r\nImpossibile proseguire.");
    for (const char* r : c.restano) EXPECT_TRUE(corsa.drive.Esiste(r)) << r;
    for (const char* t : c.tolti) EXPECT_FALSE(corsa.drive.Esiste(t)) << t;
    // The failure is in the log, even when the clean-up had deleted it
    // already: the record opens a new one rather than be lost.
    auto log = corsa.Messaggi();
    ASSERT_FALSE(log.empty());
    EXPECT_TRUE(log.back().starts_with(std::string("Installazione\r\n") + c.codice + " ")) << log.back();
}

// The first case shows that the working files are removed in the order of FileDiLavoro, up to
// Transito.zip, and that DirFiles is still untouched at that point. The next two show that all
// working files go before the files folder, and that a blocked file keeps its folder. A hidden
// file fails with code 75.119 instead of 70.119, while the other files of DirFiles are gone.
INSTANTIATE_TEST_SUITE_P(Cases, PuliziaBloccata,
                         ::testing::Values(CasoBlocco{"FileDiLavoro",
                                                      "Setup/Transito.zip",
                                                      true,
                                                      "70.119",
                                                      {"Setup/Transito.zip.minisig", "Setup/Scaricatore.exe",
                                                       "Setup/Scaricatore.exe.minisig", "Setup/files/fulcro.ttf"},
                                                      {"Setup/Lista.txt", "Setup/lista.txt.minisig", "Setup/unzip.exe",
                                                       "Setup/unzip.exe.minisig", "Setup/LogScarico.txt",
                                                       "Setup/ScaricoInCorso.max"}},
                                           CasoBlocco{"FileInDirFiles",
                                                      "Setup/files/zz.dat",
                                                      true,
                                                      "70.119",
                                                      {"Setup/files"},
                                                      {"Setup/Scaricatore.exe", "Setup/files/fulcro.ttf"}},
                                           CasoBlocco{"FileInSottocartella",
                                                      "Setup/files/dati/a.dat",
                                                      true,
                                                      "70.119",
                                                      {"Setup/files/dati"},
                                                      {"Setup/files/fulcro.ttf"}},
                                           CasoBlocco{"FileNascosto",
                                                      "Setup/files/.nascosto",
                                                      false,
                                                      "75.119",
                                                      {"Setup/files/.nascosto"},
                                                      {"Setup/files/fulcro.ttf"}}),
                         [](const ::testing::TestParamInfo<CasoBlocco>& i) { return std::string(i.param.nome); });

// ---- Font by version ----------------------------------------------------------

TEST(Font, Version5CopiesDirectly) {
    // At major version 5, the font is copied straight into Windows\Fonts and no registry value is
    // written.
    Corsa corsa(5);
    corsa.Esegui();
    EXPECT_EQ(corsa.drive.Leggi("Windows/Fonts/fulcro.ttf"), "font TrueType");
    EXPECT_FALSE(posix::LeggiValoreRegistro("HKLM\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts",
                                            "Fulcro (True Type)"))
        << "no batch below version 6";
}

// A missing font is logged with 53.90, and the run goes on to the shortcuts. No failure box is
// shown.
TEST(Font, Version5PassesOverAMissingFont) {
    Corsa corsa(5);
    fs::remove(corsa.drive.Host("Setup/files/fulcro.ttf"));
    corsa.Esegui();
    const auto log = corsa.MessaggiCompleti();
    ASSERT_EQ(corsa.ui.riquadri.size(), 1u) << "no failure box for the font";
    auto i = std::find(log.begin(), log.end(), "Copio il font in C:\\Windows\\Fonts");
    ASSERT_NE(i, log.end());
    // At least three records are needed from the font line, so that i[1] and i[2] exist.
    ASSERT_GE(log.end() - i, 3);
    EXPECT_EQ(i[1], "Installazione\r\n53.90 Impossibile trovare il file");
    EXPECT_EQ(i[2], "Avvio creazione del link");
}

// At major version 6, the batch copies and registers the font.
TEST(Font, Version6TheBatchInstallsAndRegisters) {
    Corsa corsa(6);
    corsa.Esegui();
    const auto log = corsa.MessaggiCompleti();
    auto i = std::find(log.begin(), log.end(), "Installazione del font");
    ASSERT_NE(i, log.end());
    EXPECT_EQ(i[1], "Installo il font");
    EXPECT_EQ(i[2], "Avvio creazione del link");
    // The clean-up waited for the batch, so both of its effects are there.
    EXPECT_EQ(corsa.drive.Leggi("Windows/Fonts/fulcro.ttf"), "font TrueType");
    auto valore = posix::LeggiValoreRegistro("HKLM\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts",
                                             "Fulcro (True Type)");
    ASSERT_TRUE(valore);
    EXPECT_EQ(valore->tipo, "REG_SZ");
    EXPECT_EQ(valore->dati, "fulcro.ttf");
    // The files folder is gone, so the clean-up ran only after the batch had finished.
    EXPECT_FALSE(corsa.drive.Esiste("Setup/files"));
}

// ---- Shortcuts ----------------------------------------------------------------

TEST(Collegamento, LnkinfoReadsBoth) {
    // Without the reader tool the shortcuts cannot be inspected, so the test is skipped.
    if (!std::filesystem::exists("/usr/bin/lnkinfo")) GTEST_SKIP() << "lnkinfo (liblnk-utils) is not installed";
    Corsa corsa;
    corsa.Esegui();
    // The two shortcuts are the public desktop and the start menu entry.
    for (const char* lnk :
         {"Users/Public/Desktop/NOCE.lnk", "ProgramData/Microsoft/Windows/Start Menu/Programs/Fulcro/NOCE.lnk"}) {
        ASSERT_TRUE(corsa.drive.Esiste(lnk)) << lnk;
        auto esito = prova::Lnkinfo(corsa.drive.Host(lnk));
        // Both output streams are joined, so the target is found in whichever stream the tool
        // writes it to.
        std::string uscita = esito.uscita + esito.errori;
        // The tool shows the target in lower case, so the lower-case path is what is searched for.
        EXPECT_NE(uscita.find("c:\\noce\\noce.exe"), std::string::npos) << lnk << "\n" << uscita;
    }
}

}  // namespace
}  // namespace noce
