// Shortcut files as a .lnk reader sees them, the toolkit call's arguments,
// and CreaLink with its log records and its silent failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "AiutiProcessi.h"
#include "platform/mdlLogInstallazione.h"
#include "platform/mdlSystemInfo.h"
#include "platform/posix/ShellLink.h"
#include "support/DriveDiProva.h"

namespace noce {
namespace {

namespace fs = std::filesystem;

// Reads four bytes starting at pos as a little-endian unsigned value: the loop starts from the
// highest byte and shifts each lower one in, so bytes 4C 00 00 00 give 0x4C. Nothing checks the
// bounds, so callers must make sure pos + 4 <= b.size().
std::uint32_t Legge32(const std::string& b, std::size_t pos) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[pos + i]);
    return v;
}

TEST(ShellLink, LnkinfoReadsTargetFolderAndArguments) {
    prova::DriveDiProva drive;
    drive.Scrivi("noce/noce.exe", std::string(1234, 'x'));
    struct Caso {
        std::string destinazione, argomenti;
        std::string percorso, cartella;  // what lnkinfo must report
    };
    // Each case's last two fields are the text lnkinfo should print for the local path and the
    // working directory. The working directory is the target's folder, which stays "c:\\" with its
    // backslash when the target sits at the root of the drive.
    const Caso casi[] = {
        {"c:\\noce\\noce.exe", "", "c:\\noce\\noce.exe", "c:\\noce"},
        {"c:\\noce\\noce.exe", "-a \"b c\"", "c:\\noce\\noce.exe", "c:\\noce"},
        {"c:\\noce.exe", "", "c:\\noce.exe", "c:\\"},
        {"c:\\Programmi\\Perché\\€ uro.exe", "", "c:\\Programmi\\Perché\\€ uro.exe", "c:\\Programmi\\Perché"},
        {"c:\\x\\日本.exe", "", "c:\\x\\日本.exe", "c:\\x"},  // not in the ANSI code page
    };
    int n = 0;
    for (const auto& c : casi) {
        SCOPED_TRACE(c.destinazione + " " + c.argomenti);
        // Each case gets its own name (link0, link1, …), so no case overwrites an earlier
        // shortcut. The check after the loop reopens link0 by that name.
        std::string nome = "link" + std::to_string(n++);
        // The flag -1 lets an existing shortcut be replaced, and "c:" is the drive used for a
        // target without one. A result of 1 means the file was written.
        ASSERT_EQ(fCreateShellLink("C:\\Users\\Public\\Desktop", nome, c.destinazione, c.argomenti, -1, "c:"), 1);
        // The Windows-style folder passed above is found on the host under the test drive's root,
        // with forward slashes and the ".lnk" extension added.
        std::string host = drive.Host("Users/Public/Desktop/" + nome + ".lnk");
        auto r = prova::Lnkinfo(host);
        ASSERT_EQ(r.codice, 0) << r.uscita << r.errori;
        EXPECT_EQ(prova::CampoLnkinfo(r.uscita, "Local path"), c.percorso) << r.uscita;
        EXPECT_EQ(prova::CampoLnkinfo(r.uscita, "Working directory"), c.cartella);
        // An empty argument string must leave the field out, so the helper returns "<assente>" for
        // it instead of an empty text.
        EXPECT_EQ(prova::CampoLnkinfo(r.uscita, "Command line arguments"),
                  c.argomenti.empty() ? "<assente>" : c.argomenti);
        EXPECT_EQ(prova::CampoLnkinfo(r.uscita, "Drive type"), "Fixed (3)");

        std::string b = prova::LeggiFile(host);
        // Seventy-six bytes are enough for every fixed-offset read below, the highest of which is
        // the four bytes at offset 60. The size also keeps b.size() - 4 from wrapping around.
        ASSERT_GE(b.size(), 76u);
        EXPECT_EQ(Legge32(b, 0), 0x4Cu);
        EXPECT_EQ(b.substr(4, 16), std::string("\x01\x14\x02\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46", 16));
        // The two expected values differ only in bit 0x20, which must be set exactly when the case
        // passes arguments.
        EXPECT_EQ(Legge32(b, 20), c.argomenti.empty() ? 0x92u : 0xB2u);  // LinkFlags
        EXPECT_EQ(Legge32(b, 60), 1u);                                   // SW_SHOWNORMAL
        EXPECT_EQ(Legge32(b, b.size() - 4), 0u);                         // terminal block
    }
    // The target that exists gives its size and a time to the header.
    auto r = prova::Lnkinfo(drive.Host("Users/Public/Desktop/link0.lnk"));
    // Only targets that exist on the drive can give a size and times. noce.exe was written with
    // 1234 bytes, and link0 points at it.
    EXPECT_EQ(prova::CampoLnkinfo(r.uscita, "File size"), "1234 bytes");
    EXPECT_EQ(prova::CampoLnkinfo(r.uscita, "File attribute flags"), "0x00000020");
    EXPECT_NE(prova::CampoLnkinfo(r.uscita, "Modification time"), "Not set (0)");
}

TEST(ShellLink, TheToolkitCallsArgumentsAndResult) {
    prova::DriveDiProva drive;
    const std::string desk = "C:\\Users\\Public\\Desktop";
    // A one-character string holding NUL. The cases append it to check that each text is cut at
    // its first NUL, the way a fixed-buffer caller would pass it.
    const std::string nul(1, '\0');
    struct Caso {
        std::string cartella, nome, destinazione, argomenti;
        long flag;
        std::string unita;
        long risultato;
        std::string file, percorso;  // the shortcut written and its target
        // Only the "-x" case overrides this default, because every other case that succeeds passes
        // no arguments once the text is cut at its NUL.
        std::string argomentiLetti = "<assente>";
    };
    const Caso casi[] = {
        // texts end at their NUL, as the caller passes them
        {desk + nul + "resto", "NOCE", "c:\\noce\\noce.exe", nul, -1, "c:", 1, "Users/Public/Desktop/NOCE.lnk",
         "c:\\noce\\noce.exe"},
        {desk, "Argomenti", "c:\\noce\\noce.exe", "-x" + nul + "resto", -1, "c:", 1,
         "Users/Public/Desktop/Argomenti.lnk", "c:\\noce\\noce.exe", "-x"},
        {desk + "\\", "Barra", "c:\\noce\\noce.exe", "", -1, "c:", 1, "Users/Public/Desktop/Barra.lnk",
         "c:\\noce\\noce.exe"},
        // a target without a drive is on the drive of the last argument
        {desk, "SenzaUnita", "\\noce\\noce.exe", "", -1, "c:", 1, "Users/Public/Desktop/SenzaUnita.lnk",
         "c:\\noce\\noce.exe"},
        {desk, "SenzaUnita2", "\\noce\\noce.exe", "", -1, "", 0, "", ""},
        {desk, "Relativo", "noce.exe", "", -1, "c:", 0, "", ""},
        {desk, "Rete", "\\\\server\\noce.exe", "", -1, "c:", 0, "", ""},
        {desk, "", "c:\\noce\\noce.exe", "", -1, "c:", 0, "", ""},
        {desk, "a\\b", "c:\\noce\\noce.exe", "", -1, "c:", 0, "", ""},
        {desk, "chi?", "c:\\noce\\noce.exe", "", -1, "c:", 0, "", ""},
        {nul, "Vuota", "c:\\noce\\noce.exe", "", -1, "c:", 0, "", ""},
        {"C:\\Manca", "NOCE", "c:\\noce\\noce.exe", "", -1, "c:", 0, "", ""},
        {desk, "Lungo", "c:\\" + std::string(300, 'a') + ".exe", "", -1, "c:", 0, "", ""},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(fCreateShellLink(c.cartella, c.nome, c.destinazione, c.argomenti, c.flag, c.unita), c.risultato);
        // Cases expected to fail name no file, so nothing is read back for them.
        if (c.file.empty()) continue;
        auto r = prova::Lnkinfo(drive.Host(c.file));
        EXPECT_EQ(prova::CampoLnkinfo(r.uscita, "Local path"), c.percorso);
        EXPECT_EQ(prova::CampoLnkinfo(r.uscita, "Command line arguments"), c.argomentiLetti);
    }
    // The case with the missing folder "C:\\Manca" must fail without creating that folder.
    EXPECT_FALSE(drive.Esiste("Manca"));

    // With a zero flag an existing shortcut is kept; otherwise replaced.
    std::string host = drive.Host("Users/Public/Desktop/NOCE.lnk");
    std::ofstream(host, std::ios::binary) << "vecchio";
    // A zero flag means "keep what is there". The call returns 0 and, as the next line checks,
    // leaves the non-shortcut bytes untouched.
    EXPECT_EQ(fCreateShellLink(desk, "NOCE", "c:\\altro.exe", "", 0, "c:"), 0);
    EXPECT_EQ(prova::LeggiFile(host), "vecchio");
    // With -1 the same call replaces the old file, and the new target can be read back.
    EXPECT_EQ(fCreateShellLink(desk, "NOCE", "c:\\altro.exe", "", -1, "c:"), 1);
    EXPECT_EQ(prova::CampoLnkinfo(prova::Lnkinfo(host).uscita, "Local path"), "c:\\altro.exe");
    // After every success, failure and replacement above, the desktop folder may hold only .lnk
    // files.
    for (const auto& e : fs::directory_iterator(drive.Host("Users/Public/Desktop")))
        EXPECT_EQ(e.path().extension(), ".lnk") << e.path();  // nothing half-written left
}

// Sets the installer globals that CreaLink reads (files folder, desktop, start-menu programs
// folder, product folder). It clears them again after each test so that no other test sees them.
class Collegamento : public ::testing::Test {
public:
    void SetUp() override {
        // Writing a file inside Setup/files makes that folder exist, because the installation log
        // is written there (see logInstallazione.txt below).
        drive_.Scrivi("Setup/files/.c", "");
        DirFiles = "C:\\Setup\\files";
        // Per the check in BothShortcutsStartTheProduct, these resolve to
        // C:\\Users\\Public\\Desktop and to the ProgramData start-menu Programs folder.
        DeskDir = CartellaSpeciale(25);
        MnuAvvioPrgDir = CartellaSpeciale(23);
        Nocedir = "c:";
    }
    void TearDown() override {
        DirFiles.clear();
        DeskDir.clear();
        MnuAvvioPrgDir.clear();
        Nocedir.clear();
    }
    // The log line CreaLink is expected to write. It names the group folder in lower case as
    // "fulcro", while Gruppo() looks for "Fulcro" on the host.
    std::string Copio() const { return "Copio: " + DeskDir + "\\NOCE.lnk," + MnuAvvioPrgDir + "\\fulcro\\NOCE.lnk"; }
    std::string Gruppo() const { return drive_.Host("ProgramData/Microsoft/Windows/Start Menu/Programs/Fulcro"); }

    prova::DriveDiProva drive_;
};

TEST_F(Collegamento, BothShortcutsStartTheProduct) {
    CreaLink();
    // A full success writes exactly three log messages in this order: start, the copy line and the
    // end line.
    EXPECT_EQ(prova::MessaggiLog(), (std::vector<std::string>{"Creazione del link", Copio(), "Fine creazione link"}));
    EXPECT_EQ(Copio(),
              "Copio: C:\\Users\\Public\\Desktop\\NOCE.lnk,"
              "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\fulcro\\NOCE.lnk");
    EXPECT_TRUE(fs::is_directory(Gruppo()));
    for (const std::string& host : {drive_.Host("Users/Public/Desktop/NOCE.lnk"), Gruppo() + "/NOCE.lnk"}) {
        SCOPED_TRACE(host);
        auto r = prova::Lnkinfo(host);
        ASSERT_EQ(r.codice, 0) << r.errori;
        EXPECT_EQ(prova::CampoLnkinfo(r.uscita, "Local path"), "c:\\noce\\noce.exe");
        EXPECT_EQ(prova::CampoLnkinfo(r.uscita, "Working directory"), "c:\\noce");
    }
    // The group folder was created as "Fulcro" and the copy went into it.
    EXPECT_EQ(
        fs::directory_iterator(drive_.Host("ProgramData/Microsoft/Windows/Start Menu/Programs"))->path().filename(),
        "Fulcro");
}

TEST_F(Collegamento, AnExistingGroupKeepsItsFolderAndGetsTheNewShortcut) {
    fs::create_directories(Gruppo());
    // A stale shortcut and an unrelated file are planted in an existing group folder. The checks
    // after CreaLink show that the shortcut is overwritten with the desktop one and the other file
    // is left alone.
    std::ofstream(Gruppo() + "/NOCE.lnk", std::ios::binary) << "vecchio";
    std::ofstream(Gruppo() + "/altro.txt") << "resta";
    CreaLink();
    EXPECT_EQ(prova::MessaggiLog().back(), "Fine creazione link");
    EXPECT_EQ(prova::LeggiFile(Gruppo() + "/NOCE.lnk"), prova::LeggiFile(drive_.Host("Users/Public/Desktop/NOCE.lnk")));
    EXPECT_EQ(prova::LeggiFile(Gruppo() + "/altro.txt"), "resta");
}

TEST_F(Collegamento, EveryFailureEndsItSilentlyWhereItHappens) {
    struct Caso {
        const char* nome;
        std::function<void(Collegamento&)> prepara;
        // A plain function pointer is enough for the expected logs because those lambdas capture
        // nothing. They take the fixture so that Copio() uses the paths as the preparation changed
        // them.
        std::vector<std::string> (*attesi)(const Collegamento&);
    };
    const Caso casi[] = {
        // a plain file named Fulcro counts as present; the copy then fails
        {"file Fulcro", [](Collegamento& t) { std::ofstream(t.Gruppo()) << "un file"; },
         [](const Collegamento& t) {
             // The log stops after the copy line, and no "Fine creazione link" follows it.
             return std::vector<std::string>{"Creazione del link", t.Copio()};
         }},
        // no desktop: the toolkit's result is not looked at, the copy fails
        {"desktop mancante", [](Collegamento&) { DeskDir = "C:\\Users\\Nessuno\\Desktop"; },
         [](const Collegamento& t) {
             // The desktop shortcut cannot be written into a folder that does not exist, but the
             // run still reaches the copy step and stops there.
             return std::vector<std::string>{"Creazione del link", t.Copio()};
         }},
        // neither desktop nor start menu: the group folder cannot be made
        {"menu mancante",
         [](Collegamento&) {
             // With the start-menu folder missing as well, the run stops before the copy line is
             // logged.
             DeskDir = "C:\\Users\\Nessuno\\Desktop";
             MnuAvvioPrgDir = "C:\\Nessuno\\Programs";
         },
         [](const Collegamento&) { return std::vector<std::string>{"Creazione del link"}; }},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        // Each round starts without the group folder, so a file or folder left by the previous
        // round cannot affect the next one.
        fs::remove_all(Gruppo());
        // Empties the log so that MessaggiLog sees only this round's messages.
        sistema::ScriviTesto(DirFiles + "\\logInstallazione.txt", "");
        c.prepara(*this);
        EXPECT_NO_THROW(CreaLink());
        EXPECT_EQ(prova::MessaggiLog(), c.attesi(*this));
        EXPECT_FALSE(fs::exists(Gruppo() + "/NOCE.lnk"));
        // Runs SetUp again to restore the globals the preparation changed. The drive itself is the
        // same one for all rounds.
        SetUp();
    }
    // A log that cannot be written stops it before anything is made.
    fs::remove(Gruppo());
    // The desktop shortcut from earlier rounds is removed, so the check at the end can only pass
    // if this run wrote nothing.
    fs::remove(drive_.Host("Users/Public/Desktop/NOCE.lnk"));
    // Points the log at a folder that does not exist. CreaLink must then stop before it writes
    // either shortcut or creates the group folder.
    DirFiles = "C:\\Manca\\files";
    EXPECT_NO_THROW(CreaLink());
    EXPECT_FALSE(fs::exists(drive_.Host("Users/Public/Desktop/NOCE.lnk")));
    EXPECT_FALSE(fs::exists(Gruppo()));
}

}  // namespace
}  // namespace noce
