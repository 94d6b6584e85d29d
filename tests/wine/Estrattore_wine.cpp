// The Windows extractor under Wine, on archives made here as for the Linux
// one: the folder on the host is reached through Wine's drive Z:, so what
// it writes is read back directly. Each run is a fresh prefix (esegui.sh).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>

#include "../tools/ZipDiProva.h"
#include "support/FileDiProva.h"
#include "support/Processi.h"

namespace {

namespace fs = std::filesystem;
using strumenti::CreaZip;

// Each test gets a fresh temporary root with an empty files/ folder, which TearDown removes with
// everything the extractor wrote.
class EstrattoreWine : public ::testing::Test {
protected:
    void SetUp() override {
        // A FAIL here stops the test before its body runs.
        if (!fs::exists(NOCE_UNZIP_WIN)) FAIL() << NOCE_UNZIP_WIN << " is missing: run scripts/prepara-windows.sh";
        char modello[] = "/tmp/noce-estrattore-wine-XXXXXX";
        radice = mkdtemp(modello);
        fs::create_directories(radice + "/files");
    }
    void TearDown() override {
        std::error_code ec;
        if (!radice.empty()) fs::remove_all(radice, ec);
    }
    // Maps a host path onto Wine's Z: drive with backslashes, for example "/tmp/x/a.zip" becomes
    // "Z:\tmp\x\a.zip".
    static std::string Windows(const std::string& host) {
        std::string w = "Z:" + host;
        for (char& c : w)
            if (c == '/') c = '\\';
        return w;
    }
    // The extractor on a.zip, with `nomi` (the entries wanted) after it.
    int Esegui(const std::vector<std::string>& nomi = {}) {
        // bash runs the Wine launcher script on the extractor. -o, as in Info-ZIP, overwrites
        // without asking, and -d gives the target folder after any names.
        std::vector<std::string> riga = {"/bin/bash", NOCE_ESEGUI_WINE, NOCE_UNZIP_WIN, "-o",
                                         Windows(radice + "/a.zip")};
        riga.insert(riga.end(), nomi.begin(), nomi.end());
        riga.insert(riga.end(), {"-d", Windows(radice + "/files")});
        // stderr goes to errori.txt, the run is limited to 120 s, and the result is the exit
        // status.
        return strumenti::Esegui(riga, {}, std::chrono::seconds(120), radice + "/errori.txt");
    }
    std::string Errori() const { return noce::prova::LeggiFile(radice + "/errori.txt"); }
    // Every file and folder under files/, with the contents of the files.
    std::map<std::string, std::string> Cartella() const {
        std::map<std::string, std::string> a;
        const fs::path base = radice + "/files";
        // Keys are paths relative to files/, with '/' as on the host. Using a map makes comparison
        // with the expected set exact, so any extra file, such as a leftover temporary one, fails
        // the test.
        for (auto it = fs::recursive_directory_iterator(base); it != fs::recursive_directory_iterator(); ++it)
            a[fs::relative(it->path(), base)] =
                it->is_regular_file() ? noce::prova::LeggiFile(it->path()) : "<cartella>";
        return a;
    }

    std::string radice;
};

// Traversal with either slash or a drive, and the names Windows cannot
// hold, all refused in one archive; the usable entries around them land,
// "\" taken as a separator.
TEST_F(EstrattoreWine, EntriesLeavingTheFolderOrNamedForDevicesAreRefused) {
    // sub already exists, so "sub\..\..\fuori.txt" would reach above files/ only through the "..".
    fs::create_directories(radice + "/files/sub");
    ASSERT_TRUE(CreaZip(radice + "/a.zip", {{"../fuori.txt", "cattivo"},
                                            {"sub\\..\\..\\fuori.txt", "cattivo"},
                                            {"c:\\fuori.txt", "cattivo"},
                                            {"\\fuori.txt", "cattivo"},
                                            {"CON", "cattivo"},
                                            {"sub\\aux.txt", "cattivo"},
                                            {"nome.", "cattivo"},
                                            {"nome ", "cattivo"},
                                            {"buono.txt", "buono"},
                                            {"sub\\dentro.txt", "dentro"}}));
    // Status 1 means the refused entries did not stop the usable ones.
    EXPECT_EQ(Esegui(), 1);
    EXPECT_EQ(Cartella(), (std::map<std::string, std::string>{
                              {"buono.txt", "buono"}, {"sub", "<cartella>"}, {"sub/dentro.txt", "dentro"}}));
    EXPECT_FALSE(fs::exists(radice + "/fuori.txt"));
    // An absolute "\fuori.txt" must not land at the host's root through Z:.
    EXPECT_FALSE(fs::exists("/fuori.txt"));
    EXPECT_NE(Errori().find("nome riservato a un dispositivo"), std::string::npos) << Errori();
}

TEST_F(EstrattoreWine, ADamagedEntryLeavesTheOlderFileAndNoTemporaryOne) {
    std::ofstream(radice + "/files/rotto.dat") << "vecchio";
    std::string dati;
    // Builds a large entry of varied text for the first entry.
    for (int i = 0; i < 20000; ++i) dati += std::to_string(i * 7919 % 10007) + ";";
    ASSERT_TRUE(CreaZip(radice + "/a.zip", {{"rotto.dat", dati}, {"sano.txt", "sano"}}));
    ASSERT_TRUE(strumenti::DanneggiaPrimaVoce(radice + "/a.zip"));
    // Status 2 with rotto.dat still "vecchio" and only two entries listed shows the old file was
    // kept and no temporary file was left.
    EXPECT_EQ(Esegui(), 2);
    EXPECT_EQ(Cartella(), (std::map<std::string, std::string>{{"rotto.dat", "vecchio"}, {"sano.txt", "sano"}}));
}

// DATI already exists, so "Dati\…" and "dati/…" are expected to land inside it under its existing
// case.
TEST_F(EstrattoreWine, AnArchiveUnpacksIntoSubfoldersReplacingWhatIsThere) {
    fs::create_directories(radice + "/files/DATI");
    std::ofstream(radice + "/files/DATI/esempio.dat") << "vecchio";
    ASSERT_TRUE(CreaZip(radice + "/a.zip", {{"Dati\\esempio.dat", "esempio"},
                                            {"dati/Archivi/clienti.dat", std::string(300000, 'c')},
                                            {"Vuota/", ""},
                                            {"radice.txt", "radice", false}}));
    EXPECT_EQ(Esegui(), 0) << Errori();
    EXPECT_EQ(Cartella(), (std::map<std::string, std::string>{{"DATI", "<cartella>"},
                                                              {"DATI/esempio.dat", "esempio"},
                                                              {"DATI/Archivi", "<cartella>"},
                                                              {"DATI/Archivi/clienti.dat", std::string(300000, 'c')},
                                                              {"Vuota", "<cartella>"},
                                                              {"radice.txt", "radice"}}));
}

// What an -o run tells, in the order it happens, its lines written a batch
// at a time: each entry, and a failing one named in its place.
TEST_F(EstrattoreWine, EachEntryIsToldAndAFailingOneNamedInItsPlace) {
    // A folder named c.txt makes writing the file c.txt fail.
    fs::create_directories(radice + "/files/c.txt");
    ASSERT_TRUE(CreaZip(radice + "/a.zip",
                        {{"a.txt", "a", false}, {"b.txt", "b", false}, {"c.txt", "c", false}, {"d.txt", "d", false}}));
    const std::string a = Windows(radice + "/a.zip"), f = Windows(radice + "/files");
    // sh merges stderr into stdout with exec 2>&1, so both streams land in one file in the order
    // written; "$0" is /bin/bash.
    strumenti::Processo p(
        {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", "/bin/bash", NOCE_ESEGUI_WINE, NOCE_UNZIP_WIN, "-o", a, "-d", f},
        {}, radice + "/uscita.txt");
    EXPECT_EQ(p.Attendi(std::chrono::seconds(120)), 2);
    std::string uscita = noce::prova::LeggiFile(radice + "/uscita.txt");
    // CRs are stripped, so the comparison holds if the Windows program ends its lines with CRLF.
    std::erase(uscita, '\r');
    EXPECT_EQ(uscita,
              "Archive:  " + a + "\n extracting: " + f + "\\a.txt\n extracting: " + f + "\\b.txt\n extracting: " + f +
                  "\\c.txt\nunzip: c.txt: c'è una cartella con lo stesso nome\n" + " extracting: " + f + "\\d.txt\n");
    // d.txt is still written after c.txt failed.
    EXPECT_EQ(noce::prova::LeggiFile(radice + "/files/d.txt"), "d");
}

// The checks that bound what an archive writes, the names asked for, and
// Info-ZIP's statuses.
TEST_F(EstrattoreWine, HostileArchivesAndNamesAskedForEndWithInfoZipStatuses) {
    // Each case prepares a.zip, runs with optional names, and checks the exit status and what
    // remains in files/.
    struct Caso {
        const char* nome;
        std::function<void(const std::string&)> prepara;
        int atteso;
        std::map<std::string, std::string> resta;
        std::vector<std::string> nomi = {};
    };
    // Entry names start with a, b and s, which the wildcard cases below select among.
    auto tre = [](const std::string& p) { CreaZip(p, {{"a1.txt", "a"}, {"b2.txt", "b"}, {"sub\\c3.txt", "c"}}); };
    const std::vector<Caso> casi = {
        {"entries on the same data",
         [](const std::string& p) {
             CreaZip(p, {{"a", std::string(1 << 20, '\0')}});
             strumenti::SovrapponiVoci(p, 50);
         },
         12,
         {}},
        {"an entry inflating past its declared size",
         [](const std::string& p) {
             CreaZip(p, {{"bomba", std::string(8 << 20, '\0')}, {"buono.txt", "buono"}});
             strumenti::DichiaraDimensione(p, 1000);
         },
         2,
         {{"buono.txt", "buono"}}},
        {"declared total beyond the free space",
         [](const std::string& p) {
             std::vector<strumenti::VoceZip> voci;
             for (int i = 0; i < 1000; ++i) voci.push_back({"f" + std::to_string(i), "x"});
             CreaZip(p, voci);
             strumenti::DichiaraDimensione(p, 0xFFFFFF00, true);  // 4 TiB in all
         },
         50,
         {}},
        {"no archive", [](const std::string&) {}, 9, {}},
        {"names with wildcards",
         tre,
         0,
         {{"a1.txt", "a"}, {"sub", "<cartella>"}, {"sub/c3.txt", "c"}},
         {"a?.txt", "sub/[b-d]*"}},
        {"names that match nothing", tre, 11, {}, {"z*", "[!abs]*"}},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        // files/ and a.zip are reset before each case, so no case sees another's output.
        fs::remove_all(radice + "/files");
        fs::create_directories(radice + "/files");
        fs::remove(radice + "/a.zip");
        caso.prepara(radice + "/a.zip");
        // The extractor's stderr is shown beside a wrong status.
        EXPECT_EQ(Esegui(caso.nomi), caso.atteso) << Errori();
        EXPECT_EQ(Cartella(), caso.resta);
    }
}

}  // namespace
