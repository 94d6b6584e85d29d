// The extractor on archives made here: names that try to leave the target
// folder or that Windows cannot hold, damaged and hostile entries, files
// already present, sub-folders, modes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include "ZipDiProva.h"
#include "platform/posix/Percorsi.h"
#include "support/DriveDiProva.h"
#include "support/FileDiProva.h"
#include "support/Processi.h"

namespace {

namespace fs = std::filesystem;
using strumenti::CreaZip;
using strumenti::VoceZip;

// Each test gets its own drive and an empty Setup/files. The helpers write Setup/Transito.zip, run
// the extractor with Windows paths on it, and read back what is left under Setup/files. The
// command line names the archive as transito.zip, in lower case, so every run that is expected to
// succeed also requires the name to be found whatever its case.
class Estrattore : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(drive.Host("Setup/files")); }

    // CreaZip is only EXPECTed here, so a failure to build the archive is reported and the
    // extractor still runs. The caller sees the extractor's status, which may come from a stale or
    // missing archive.
    int Estrai(const std::vector<VoceZip>& voci, std::vector<std::string> opzioni = {"-o"}) {
        EXPECT_TRUE(CreaZip(drive.Host("Setup/Transito.zip"), voci));
        return Esegui(opzioni);
    }
    // The command line as the installer writes it (the extractor sees it
    // split and unquoted).
    int Esegui(std::vector<std::string> opzioni = {"-o"}) {
        // The resulting argv is NOCE_UNZIP, then the options, then the archive, -d and the target
        // folder. The defaults give {NOCE_UNZIP, "-o", "C:\\Setup\\transito.zip", "-d",
        // "C:\\Setup\\files"}.
        std::vector<std::string> riga = {NOCE_UNZIP};
        riga.insert(riga.end(), opzioni.begin(), opzioni.end());
        riga.insert(riga.end(), {"C:\\Setup\\transito.zip", "-d", "C:\\Setup\\files"});
        // Standard output is thrown away. Standard error goes to errori.txt, where tests look for
        // words such as "rifiutato". A run still going after 30 seconds is killed and counts as
        // -1.
        return strumenti::Esegui(riga, {}, std::chrono::seconds(30), drive.Host("errori.txt"));
    }
    // Every file and folder under `radice`, with the contents of the files.
    static std::map<std::string, std::string> Albero(const std::string& radice) {
        // Keys are relative paths joined with '/', such as "Setup/files/buono.txt", so that whole
        // trees can be compared as maps.
        std::map<std::string, std::string> a;
        // The iterator does not follow directory links, so a folder reached only through a link
        // has none of its contents listed. A missing `radice` makes the iterator throw.
        for (auto it = fs::recursive_directory_iterator(radice); it != fs::recursive_directory_iterator(); ++it) {
            std::string rel = fs::relative(it->path(), radice);
            // A link, even one to a regular file, is recorded as "<cartella>" rather than read, so
            // its target's contents never enter the map.
            a[rel] = it->is_regular_file() && !it->is_symlink() ? noce::prova::LeggiFile(it->path()) : "<cartella>";
        }
        return a;
    }
    std::map<std::string, std::string> Cartella() const { return Albero(drive.Host("Setup/files")); }

    // `unshare` with namespaces of its own: as root directly, through a user
    // namespace otherwise.
    static std::vector<std::string> Isolato(std::vector<std::string> spazi) {
        // For example, {"-m", "sh"} becomes {"/usr/bin/unshare", "-r", "-m", "sh"} when the test
        // is not root. "-r" maps the user to root inside the new user namespace, so that mount is
        // allowed.
        spazi.insert(spazi.begin(), "/usr/bin/unshare");
        if (geteuid() != 0) spazi.insert(spazi.begin() + 1, "-r");
        return spazi;
    }
    // The extractor run on the archive with the target folder on a fresh
    // tmpfs of `kib` KiB, in a mount namespace that goes with it; what it
    // left there is copied to Setup/copia. 97 when no tmpfs can be mounted.
    int EseguiSuDiscoPiccolo(int kib, const std::string& opzioni = "") {
        // With kib 1024 and opzioni ",nr_inodes=3", the mount options read
        // "size=1024k,nr_inodes=3". In the script, $1 is the target folder and $2 the copy folder.
        // After "shift 2", "$@" is the extractor's own command line. Its status is saved before
        // the copy, so the copy cannot change the result. The copy must happen inside the
        // namespace, because the tmpfs goes away with it.
        const std::string script =
            "mount -t tmpfs -o size=" + std::to_string(kib) + "k" + opzioni +
            " noce \"$1\" || exit 97; "
            "d=$1 c=$2; shift 2; \"$@\"; rc=$?; mkdir -p \"$c\"; cp -a \"$d\"/. \"$c\"; exit $rc";
        // The "sh" after the script becomes $0, so Setup/files and Setup/copia are $1 and $2.
        std::vector<std::string> riga =
            Isolato({"-m", "sh", "-c", script, "sh", drive.Host("Setup/files"), drive.Host("Setup/copia"), NOCE_UNZIP,
                     "-o", "C:\\Setup\\Transito.zip", "-d", "C:\\Setup\\files"});
        // The time limit is twice the usual one, because some cases write or inflate megabytes.
        return strumenti::Esegui(riga, {}, std::chrono::seconds(60), drive.Host("errori.txt"));
    }

    noce::prova::DriveDiProva drive;
};

// Every name below points outside Setup/files, or is one Windows cannot hold. Each must be refused
// with status 1 while the harmless entry beside it is still extracted.
TEST_F(Estrattore, EntriesLeavingTheFolderAreRefusedAndTheOthersExtracted) {
    // This is a host path that is absolute and lies outside the drive, written into the archive as
    // it stands.
    const std::string fuoriAssoluto = fs::path(drive.Radice()).parent_path() / "assoluto.txt";
    const std::vector<std::string> nomi = {
        "../fuori.txt",         "..\\fuori.txt",
        "sub/../../fuori.txt",  "sub\\..\\..\\fuori.txt",
        "sub/..\\../fuori.txt", "..",
        fuoriAssoluto,          "\\fuori.txt",
        "c:\\fuori.txt",        "C:/fuori.txt",
        "c:fuori.txt",          "sub\\...\\..\\fuori.txt",
        ".. \\fuori.txt",       "sub\\. .\\fuori.txt",
        "sub/a:b.txt",
    };
    for (const auto& nome : nomi) {
        SCOPED_TRACE(nome);
        // The folder is rebuilt each round, with a sub folder, so that names going through "sub"
        // resolve to an existing folder before climbing out of it.
        fs::remove_all(drive.Host("Setup/files"));
        fs::create_directories(drive.Host("Setup/files/sub"));
        // The whole drive is snapshotted, leaving out the two files the run itself rewrites. Any
        // other change, such as Setup/fuori.txt from "../fuori.txt", then shows up as a
        // difference.
        auto primaFuori = Albero(drive.Radice());
        primaFuori.erase("Setup/Transito.zip");
        primaFuori.erase("errori.txt");
        EXPECT_EQ(Estrai({{nome, "cattivo"}, {"buono.txt", "buono"}}), 1);
        auto dopo = Albero(drive.Radice());
        dopo.erase("Setup/Transito.zip");
        dopo.erase("errori.txt");
        // buono.txt is the only file the run may add.
        dopo.erase("Setup/files/buono.txt");
        EXPECT_EQ(dopo, primaFuori);
        EXPECT_EQ(noce::prova::LeggiFile(drive.Host("Setup/files/buono.txt")), "buono");
        EXPECT_FALSE(fs::exists(fuoriAssoluto));
        // This catches names that climb above the drive's root, which the tree comparison cannot
        // see.
        EXPECT_FALSE(fs::exists(fs::path(drive.Radice()).parent_path() / "fuori.txt"));
        EXPECT_NE(noce::prova::LeggiFile(drive.Host("errori.txt")).find("rifiutato"), std::string::npos);
    }
}

// What an -o run tells, in the order it happens: each entry it unpacks,
// and a failing one named after the entries before it, though the lines of
// standard output are written a batch at a time.
TEST_F(Estrattore, EachEntryIsToldAndAFailingOneNamedInItsPlace) {
    // A folder named c.txt makes the third entry fail, while the entries around it succeed.
    fs::create_directories(drive.Host("Setup/files/c.txt"));
    ASSERT_TRUE(CreaZip(drive.Host("Setup/Transito.zip"),
                        {{"a.txt", "a", false}, {"b.txt", "b", false}, {"c.txt", "c", false}, {"d.txt", "d", false}}));
    const std::string tutto = drive.Host("uscita.txt");
    // The shell sends standard error into standard output and then execs the extractor ($0 is
    // NOCE_UNZIP). Both streams therefore land in one file, in the order they were written.
    strumenti::Processo p({"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", NOCE_UNZIP, "-o", "C:\\Setup\\transito.zip",
                           "-d", "C:\\Setup\\files"},
                          {}, tutto);
    // A failed entry gives status 2, and the run still goes on to d.txt.
    EXPECT_EQ(p.Attendi(), 2);
    // The error line has to sit between c.txt's and d.txt's lines. That order only holds if the
    // output buffered so far is written out before the error line.
    EXPECT_EQ(noce::prova::LeggiFile(tutto),
              "Archive:  C:\\Setup\\transito.zip\n"
              " extracting: C:\\Setup\\files\\a.txt\n"
              " extracting: C:\\Setup\\files\\b.txt\n"
              " extracting: C:\\Setup\\files\\c.txt\n"
              "unzip: c.txt: c'è una cartella con lo stesso nome\n"
              " extracting: C:\\Setup\\files\\d.txt\n");
    // The folder that blocked the entry is left as it was.
    EXPECT_TRUE(fs::is_directory(drive.Host("Setup/files/c.txt")));
    EXPECT_EQ(noce::prova::LeggiFile(drive.Host("Setup/files/d.txt")), "d");
}

TEST_F(Estrattore, ALinkInTheFolderDoesNotLeadOutside) {
    const fs::path fuori = fs::path(drive.Radice()).parent_path() / "altrove";
    fs::create_directories(fuori);
    // A link inside the target folder points to a folder outside the drive.
    fs::create_directory_symlink(fuori, drive.Host("Setup/files/link"));
    // An entry through the link fails with status 2. The entry beside it still succeeds.
    EXPECT_EQ(Estrai({{"link/x.txt", "cattivo"}, {"buono.txt", "buono"}}), 2);
    EXPECT_TRUE(fs::is_empty(fuori));
    EXPECT_EQ(noce::prova::LeggiFile(drive.Host("Setup/files/buono.txt")), "buono");
}

TEST_F(Estrattore, ADamagedEntryLeavesNothingUnderItsName) {
    struct Caso {
        bool comprimi;
        bool presente;  // an older file of that name is already there
    };
    // These are the four combinations of stored or deflated data and an older file of the same
    // name that is present or absent.
    for (const Caso& caso : {Caso{false, false}, Caso{false, true}, Caso{true, false}, Caso{true, true}}) {
        SCOPED_TRACE(std::string(caso.comprimi ? "deflate" : "store") + (caso.presente ? ", presente" : ""));
        fs::remove_all(drive.Host("Setup/files"));
        fs::create_directories(drive.Host("Setup/files"));
        if (caso.presente) drive.Scrivi("Setup/files/rotto.dat", "vecchio");
        std::string dati;
        // The values vary, so the data does not compress to almost nothing. For example, i = 2
        // gives 15838 % 10007 = 5831. The entry comes to roughly 100 KB.
        for (int i = 0; i < 20000; ++i) dati += std::to_string(i * 7919 % 10007) + ";";
        ASSERT_TRUE(CreaZip(drive.Host("Setup/Transito.zip"),
                            {{"rotto.dat", dati, caso.comprimi}, {"sano.txt", "sano", caso.comprimi}}));
        ASSERT_TRUE(strumenti::DanneggiaPrimaVoce(drive.Host("Setup/Transito.zip")));
        EXPECT_EQ(Esegui(), 2);
        std::map<std::string, std::string> attesa = {{"sano.txt", "sano"}};
        if (caso.presente) attesa["rotto.dat"] = "vecchio";
        // The whole folder is compared. A half-written rotto.dat, or a temporary file under any
        // other name, makes the maps differ. An older rotto.dat has to survive untouched.
        EXPECT_EQ(Cartella(), attesa);  // no temporary file either
    }
}

TEST_F(Estrattore, WithDashOAPresentFileIsReplacedWhateverItsCase) {
    struct Caso {
        std::vector<std::string> opzioni;
        const char* atteso;
    };
    // With -o, the older file gets the new contents. With no option, or with -n, it is kept. All
    // three runs end with status 0.
    for (const Caso& caso : {Caso{{"-o"}, "nuovo"}, Caso{{}, "vecchio"}, Caso{{"-n"}, "vecchio"}}) {
        SCOPED_TRACE(caso.atteso);
        fs::remove_all(drive.Host("Setup/files"));
        drive.Scrivi("Setup/files/LEGGIMI.txt", "vecchio");
        ASSERT_TRUE(CreaZip(drive.Host("Setup/Transito.zip"), {{"leggimi.txt", "nuovo"}}));
        EXPECT_EQ(Esegui(caso.opzioni), 0);
        // The file on disk keeps its upper-case name LEGGIMI.txt even when it is replaced. The
        // entry leggimi.txt is matched to it, and no second file is made.
        EXPECT_EQ(Cartella(), (std::map<std::string, std::string>{{"LEGGIMI.txt", caso.atteso}}));
    }
}

TEST_F(Estrattore, SubfoldersAreMadeAndFoundWhateverTheirCase) {
    fs::create_directories(drive.Host("Setup/files/DATI"));
    // The entries use both kinds of separator and other letter cases for the existing DATI.
    // "Vuota/" is an empty folder entry, and "./radice.txt" starts with a dot component.
    EXPECT_EQ(Estrai({{"Dati\\esempio.dat", "esempio"},
                      {"dati/Archivi/clienti.dat", "clienti"},
                      {"Nuova\\Sotto\\x.txt", "x"},
                      {"Vuota/", ""},
                      {"./radice.txt", "radice"}}),
              0);
    // No folder named Dati or dati is added beside DATI. Nuova and Nuova/Sotto are made on the
    // way. The dot component is dropped.
    EXPECT_EQ(Cartella(), (std::map<std::string, std::string>{{"DATI", "<cartella>"},
                                                              {"DATI/esempio.dat", "esempio"},
                                                              {"DATI/Archivi", "<cartella>"},
                                                              {"DATI/Archivi/clienti.dat", "clienti"},
                                                              {"Nuova", "<cartella>"},
                                                              {"Nuova/Sotto", "<cartella>"},
                                                              {"Nuova/Sotto/x.txt", "x"},
                                                              {"Vuota", "<cartella>"},
                                                              {"radice.txt", "radice"}}));
}

TEST_F(Estrattore, AFileWhereAFolderBelongsStopsOnlyItsEntries) {
    drive.Scrivi("Setup/files/Dati", "un file, non una cartella");
    // The file Dati cannot be a folder. Only Dati/x.txt fails (status 2), and the file keeps its
    // contents.
    EXPECT_EQ(Estrai({{"Dati/x.txt", "x"}, {"altro.txt", "altro"}}), 2);
    EXPECT_EQ(Cartella(),
              (std::map<std::string, std::string>{{"Dati", "un file, non una cartella"}, {"altro.txt", "altro"}}));
}

TEST_F(Estrattore, MissingDestinationFoldersAreMade) {
    ASSERT_TRUE(CreaZip(drive.Host("Setup/Transito.zip"), {{"a.txt", "a"}}));
    // Neither Nuova nor Cartella exists before the run.
    std::vector<std::string> riga = {NOCE_UNZIP, "-o", "C:\\Setup\\Transito.zip", "-d", "C:\\Setup\\Nuova\\Cartella"};
    EXPECT_EQ(strumenti::Esegui(riga), 0);
    EXPECT_EQ(noce::prova::LeggiFile(drive.Host("Setup/Nuova/Cartella/a.txt")), "a");
}

TEST_F(Estrattore, TheExitStatusesAreInfoZips) {
    struct Caso {
        const char* nome;
        std::string contenutoArchivio;  // empty: no archive at all
        std::vector<std::string> riga;  // after the program
        int atteso;
    };
    // A sound archive is built once and kept as bytes. The cases below write it back whole,
    // halved, or not at all.
    std::string zip;
    {
        ASSERT_TRUE(CreaZip(drive.Host("modello.zip"), {{"a.txt", "a"}}));
        zip = noce::prova::LeggiFile(drive.Host("modello.zip"));
    }
    // Status 9 means the archive is missing or unreadable, 10 a bad command line, and 11 that no
    // name pattern matched. Without an extension, C:\Setup\transito still has to find
    // Transito.zip.
    const std::vector<Caso> casi = {
        {"archivio mancante", "", {"-o", "C:\\Setup\\transito.zip", "-d", "C:\\Setup\\files"}, 9},
        {"non è uno zip", "testo qualsiasi", {"-o", "C:\\Setup\\transito.zip", "-d", "C:\\Setup\\files"}, 9},
        {"archivio troncato",
         zip.substr(0, zip.size() / 2),
         {"-o", "C:\\Setup\\transito.zip", "-d", "C:\\Setup\\files"},
         9},
        {"nessun argomento", zip, {}, 10},
        {"opzione sconosciuta", zip, {"-z", "C:\\Setup\\transito.zip"}, 10},
        {"-d senza cartella", zip, {"C:\\Setup\\transito.zip", "-d"}, 10},
        {"nessun nome corrisponde", zip, {"-o", "C:\\Setup\\transito.zip", "b*.txt", "-d", "C:\\Setup\\files"}, 11},
        {"nome che corrisponde", zip, {"-o", "C:\\Setup\\transito.zip", "a*", "-d", "C:\\Setup\\files"}, 0},
        {"senza estensione", zip, {"-o", "C:\\Setup\\transito", "-d", "C:\\Setup\\files"}, 0},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.nome);
        // With no contents given, the case runs with no archive at all.
        fs::remove(drive.Host("Setup/Transito.zip"));
        if (!caso.contenutoArchivio.empty()) drive.Scrivi("Setup/Transito.zip", caso.contenutoArchivio);
        std::vector<std::string> riga = {NOCE_UNZIP};
        riga.insert(riga.end(), caso.riga.begin(), caso.riga.end());
        EXPECT_EQ(strumenti::Esegui(riga), caso.atteso);
    }
}

TEST_F(Estrattore, FilesGetOrdinaryModesUnderTheUmask) {
    struct Caso {
        std::optional<unsigned> modo;  // Unix mode in the archive; none: an MS-DOS entry
        mode_t umask;
        unsigned atteso;
    };
    // Worked examples: 0100777 under umask 022 gives 0755, and 0100600 gives 0644. So an entry
    // with any execute bit gets 0777 less the umask, and one with none gets 0666 less the umask.
    // Setuid is dropped, as 0104750 gives 0755. An MS-DOS entry with no Unix mode gives 0644.
    const std::vector<Caso> casi = {
        {0100777, 022, 0755}, {0100666, 022, 0644}, {0104750, 022, 0755},      {0100600, 022, 0644},
        {0100700, 077, 0700}, {0100644, 027, 0640}, {std::nullopt, 022, 0644},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(std::to_string(caso.modo.value_or(0)) + " umask " + std::to_string(caso.umask));
        fs::remove_all(drive.Host("Setup/files"));
        ASSERT_TRUE(CreaZip(drive.Host("Setup/Transito.zip"), {{"noce.exe", "#!/bin/sh\n"}}));
        int errore = 0;
        zip_t* z = zip_open(drive.Host("Setup/Transito.zip").c_str(), 0, &errore);
        ASSERT_NE(z, nullptr);
        // A Unix mode is stored in the top 16 bits of the external attributes.
        if (caso.modo) zip_file_set_external_attributes(z, 0, 0, ZIP_OPSYS_UNIX, *caso.modo << 16);
        else zip_file_set_external_attributes(z, 0, 0, ZIP_OPSYS_DOS, 0x20);
        ASSERT_EQ(zip_close(z), 0);
        // The child inherits the test's umask when it is spawned. The old umask is restored at
        // once, so later cases and tests keep their own.
        mode_t prima = umask(caso.umask);
        int esito = Esegui();
        umask(prima);
        EXPECT_EQ(esito, 0);
        struct stat st {};
        ASSERT_EQ(stat(drive.Host("Setup/files/noce.exe").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, caso.atteso);
    }
}

TEST_F(Estrattore, NamesWindowsCannotHoldAreRefusedAndTheirLookalikesKept) {
    struct Caso {
        const char* nome;
        bool rifiutato;
    };
    // A device name is refused in any path component and whatever follows its dot, as with
    // "Nul.tar.gz" and "sub/nul.d/x". So are a trailing dot or space and the characters < | ?.
    // Names that only look alike, such as com10, lpt0, CONSOLE and com, are extracted.
    const std::vector<Caso> casi = {
        {"CON", true},
        {"aux.txt", true},
        {"Nul.tar.gz", true},
        {"com1.log", true},
        {"LPT9", true},
        {"prn .txt", true},
        {"sub/CoM3/x.txt", true},
        {"nome.", true},
        {"nome ", true},
        {"sub. \\x.txt", true},
        {"a<b", true},
        {"a|b.txt", true},
        {"chi?.txt", true},
        {"CONSOLE.txt", false},
        {"com10.txt", false},
        {"lpt0.txt", false},
        {"aux_.txt", false},
        {"com.txt", false},
        {".nascosto", false},
        {"a.b.c", false},
        {"sub/nul.d/x", true},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        fs::remove_all(drive.Host("Setup/files"));
        fs::create_directories(drive.Host("Setup/files"));
        // A refused name gives status 1. Either way buono.txt is written.
        EXPECT_EQ(Estrai({{caso.nome, "voce"}, {"buono.txt", "buono"}}), caso.rifiutato ? 1 : 0);
        auto dentro = Cartella();
        // erase returns how many keys went, so this checks that buono.txt was there. Whatever
        // remains is the tested entry.
        EXPECT_EQ(dentro.erase("buono.txt"), 1u);
        EXPECT_EQ(dentro.empty(), caso.rifiutato);
        EXPECT_EQ(noce::prova::LeggiFile(drive.Host("errori.txt")).find("rifiutato") != std::string::npos,
                  caso.rifiutato);
    }
}

// Archives made to write more than they hold, unpacked into a 1 MiB disk:
// each is stopped before it writes more than it declares, or refused before
// anything is written.
TEST_F(Estrattore, HostileArchivesWriteNoMoreThanTheyDeclareAndFit) {
    struct Caso {
        const char* nome;
        // This writes the archive at the path it is given. It may change the archive's bytes after
        // building it.
        std::function<void(const std::string&)> prepara;  // writes the archive
        int atteso;
        const char* messaggio;
        // This is the tree expected in Setup/copia, which is what the extractor left on the tmpfs.
        std::map<std::string, std::string> resta;
        const char* opzioni = "";  // of the tmpfs
    };
    // Three 200 KiB entries fit in 1 MiB. Two 600 KiB ones declare 1200 KiB plus a byte, beyond
    // the free space, so status 50 is expected before anything is written.
    const std::string kib200(200 * 1024, 'x'), kib600(600 * 1024, 'y');
    std::vector<Caso> casi = {
        {"it fits",
         [&](const std::string& p) {
             CreaZip(p, {{"a", kib200}, {"b", kib200}, {"c/d", kib200}});
         },
         0,
         "",
         {{"a", kib200}, {"b", kib200}, {"c", "<cartella>"}, {"c/d", kib200}}},
        {"declared total beyond the free space",
         [&](const std::string& p) {
             CreaZip(p, {{"a", "a"}, {"b", kib600}, {"c", kib600}});
         },
         50,
         "spazio insufficiente",
         {}},
        {"the disk filling up all the same (no inodes left)",
         [&](const std::string& p) {
             // With only three inodes on the tmpfs, the expectation is that a and b are written
             // and the next entry fails. This holds even though the declared total is tiny.
             CreaZip(p, {{"a", "a"}, {"b", "b"}, {"c", "c"}, {"d", "d"}, {"e", "e"}});
         },
         50,
         "scrittura di",
         {{"a", "a"}, {"b", "b"}},
         ",nr_inodes=3"},
        {"an entry inflating past its declared size",
         [&](const std::string& p) {
             // 64 MiB of zeros is declared as 1000 bytes. Inflating past the declared size stops
             // that entry (status 2) and leaves nothing under its name.
             CreaZip(p, {{"bomba", std::string(64 << 20, '\0')}, {"buono.txt", "buono"}});
             strumenti::DichiaraDimensione(p, 1000);
         },
         2,
         "supera la dimensione dichiarata",
         {{"buono.txt", "buono"}}},
        {"2000 entries on the same data",
         [&](const std::string& p) {
             CreaZip(p, {{"a", std::string(1 << 20, '\0')}});
             strumenti::SovrapponiVoci(p, 2000);
         },
         12,
         "condividono i dati",
         {}},
        {"an entry starting inside another's data",
         [&](const std::string& p) {
             // The data is stored, not deflated, so the 200 KiB of a sits plainly in the file for
             // b to be made to start inside it.
             CreaZip(p, {{"a", kib200, false}, {"b", "b", false}});
             strumenti::SovrapponiVoci(p, 0);
         },
         12,
         "condividono i dati",
         {}},
    };
    // The overlap check reads the central directory itself: in its Zip64
    // form too, where a misread size or offset would refuse a sound archive
    // or miss an overlap.
    for (std::size_t i : {0, 5}) {
        // Cases 0 and 5 ("it fits" and the overlap inside another's data) are repeated in Zip64
        // form as cases 6 and 7. The case and its function are copied by value, because push_back
        // may reallocate `casi`.
        Caso zip64 = casi[i];
        zip64.prepara = [prepara = casi[i].prepara](const std::string& p) {
            prepara(p);
            strumenti::InZip64(p);
        };
        casi.push_back(zip64);
    }
    for (const Caso& caso : casi) {
        SCOPED_TRACE(std::string(caso.nome) + (&caso - casi.data() >= 6 ? ", Zip64" : ""));
        // Setup/copia is cleared so that one case's leftovers cannot pass for the next case's. The
        // script makes it again.
        fs::remove_all(drive.Host("Setup/copia"));
        caso.prepara(drive.Host("Setup/Transito.zip"));
        int esito = EseguiSuDiscoPiccolo(1024, caso.opzioni);
        // Status 97 comes from the script's mount line, not from the extractor.
        if (esito == 97) GTEST_SKIP() << "no tmpfs can be mounted here: needs root or user namespaces";
        EXPECT_EQ(esito, caso.atteso);
        EXPECT_NE(noce::prova::LeggiFile(drive.Host("errori.txt")).find(caso.messaggio), std::string::npos);
        EXPECT_EQ(Albero(drive.Host("Setup/copia")), caso.resta);
    }
}

// In a PID namespace of its own the extractor is process 1, so the names of
// its temporary files are known beforehand, and links can wait under them.
TEST_F(Estrattore, ALinkPlantedUnderTheTemporaryNameIsNeverWrittenThrough) {
    const std::string fuori = drive.Host("fuori.txt");
    drive.Scrivi("fuori.txt", "intatto");
    // The four links .unzip-1-0 to .unzip-1-3 all point at fuori.txt. They sit under the names a
    // process 1 would use.
    for (int i = 0; i < 4; ++i) fs::create_symlink(fuori, drive.Host("Setup/files/.unzip-1-" + std::to_string(i)));
    ASSERT_TRUE(CreaZip(drive.Host("Setup/Transito.zip"), {{"a.txt", "nuovo"}}));
    // "-p -f" forks the command into a new PID namespace. When the test is not root, Isolato adds
    // "-r" in front of them.
    std::vector<std::string> riga = Isolato({"-p", "-f"});
    riga.insert(riga.end(), {NOCE_UNZIP, "-o", "C:\\Setup\\Transito.zip", "-d", "C:\\Setup\\files"});
    int esito = strumenti::Esegui(riga, {}, std::chrono::seconds(30), drive.Host("errori.txt"));
    // The test is skipped only when unshare itself complained. Any other failure is checked below.
    if (esito != 0 && noce::prova::LeggiFile(drive.Host("errori.txt")).find("unshare") != std::string::npos)
        GTEST_SKIP() << "no PID namespace here: " << noce::prova::LeggiFile(drive.Host("errori.txt"));
    EXPECT_EQ(esito, 0);
    // fuori.txt keeps its contents, so none of the planted links was written through. a.txt still
    // gets the entry's data.
    EXPECT_EQ(noce::prova::LeggiFile(fuori), "intatto");
    EXPECT_EQ(noce::prova::LeggiFile(drive.Host("Setup/files/a.txt")), "nuovo");
}

}  // namespace
