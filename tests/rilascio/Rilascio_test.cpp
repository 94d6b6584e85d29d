// The release tool: the install list read against the product folder as the
// installer will read it, the names the extractor would refuse, and an
// archive whose bytes depend on nothing but the folder's names and contents.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "Archivio.h"
#include "ControlloLista.h"
#include "Prodotto.h"
#include "support/FileDiProva.h"

namespace rilascio {
namespace {

namespace fs = std::filesystem;

// Each instance owns a fresh folder under /tmp that the destructor removes with everything in it;
// removal errors are ignored so the destructor never throws.
class Cartella {
public:
    Cartella() {
        char modello[] = "/tmp/noce-rilascio-prova.XXXXXX";
        // mkdtemp overwrites the trailing XXXXXX in place, which is why the template is a writable
        // array and not a string literal.
        radice_ = mkdtemp(modello);
    }
    ~Cartella() {
        std::error_code ec;
        fs::remove_all(radice_, ec);
    }
    // Parent folders are created first, so a nested path such as "Dati/esempio.dat" needs no
    // setup; the default content "x" keeps the file non-empty, and the full host path is returned.
    fs::path Scrivi(const std::string& relativo, const std::string& contenuto = "x") const {
        fs::path p = radice_ / relativo;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << contenuto;
        return p;
    }
    const fs::path& operator()() const { return radice_; }

private:
    fs::path radice_;
};

// The demo's product, as the publisher's folder would hold it.
void ProdottoDemo(const Cartella& c) {
    // Each file holds its own name as content, so no two are alike; fulcro.ttf is here but never
    // in ListaDemo, which TheFontIsAlwaysInstalled depends on.
    for (const char* f : {"noce.exe", "nocebase.dll", "nocegrafica.ocx", "leggimi.txt", "clienti.dat",
                          "Dati/esempio.dat", "fulcro.ttf"})
        c.Scrivi(f, f);
}

// Lines end in CRLF after a title line; each <files> entry is "source,destination", and
// clienti.dat's destination AppPath\Dati\Archivi matches the listed Dati\Archivi, which comes
// after its parent Dati as FolderBeforeItsParent requires.
const std::string ListaDemo =
    "Elenco di installazione\r\n"
    "<directories>\r\nDati\r\nDati\\Archivi\r\n</directories>\r\n"
    "<components>\r\nnocebase.dll\r\nnocegrafica.ocx\r\n</components>\r\n"
    "<files>\r\nnoce.exe,AppPath\r\nleggimi.txt,AppPath\r\nDati\\esempio.dat,AppPath\r\n"
    "clienti.dat,AppPath\\Dati\\Archivi\r\n</files>\r\n";

// Only the first occurrence is replaced; when the pattern is absent the test records a non-fatal
// failure and returns the text unchanged, so a case whose pattern no longer matches fails instead
// of quietly checking the unmodified demo list.
std::string Sostituisci(std::string s, const std::string& da, const std::string& a) {
    auto i = s.find(da);
    EXPECT_NE(i, std::string::npos) << da;
    return i == std::string::npos ? s : s.replace(i, da.size(), a);
}

struct CasoLista {
    const char* nome;
    std::string lista;
    std::vector<std::string> problemi;  // each a part of one line, in order
    // Lets gtest print a failing parameter by its case name instead of dumping the whole list.
    friend void PrintTo(const CasoLista& c, std::ostream* os) { *os << c.nome; }
};

class ControlloLista : public ::testing::TestWithParam<CasoLista> {};

TEST_P(ControlloLista, FindsWhatTheInstallerWouldTripOn) {
    const CasoLista& c = GetParam();
    Cartella prodotto;
    ProdottoDemo(prodotto);
    // The product holds this name in UTF-8, while NamesMatchWithoutCaseAndInWindows1252 lists it
    // as "Gi\xe0.txt", à as a single Windows-1252 byte.
    prodotto.Scrivi("Già.txt");
    const auto trovati = ControllaLista(c.lista, LeggiProdotto(prodotto()));
    // The counts must match first so the loop below stays in range; then each reported problem
    // must contain its expected fragment, in the same order.
    ASSERT_EQ(trovati.size(), c.problemi.size()) << ::testing::PrintToString(trovati);
    for (std::size_t i = 0; i < trovati.size(); ++i)
        EXPECT_NE(trovati[i].find(c.problemi[i]), std::string::npos) << trovati[i];
}

// Builds a <directories> section of n entries D0 to D(n-1); with the demo list's two folders,
// 32765 of them make 32767 folder entries, the limit, and 32766 make the 32768 the last case
// reports.
std::string Cartelle(int n) {
    std::string s = "<directories>\r\n";
    for (int i = 0; i < n; ++i) s += "D" + std::to_string(i) + "\r\n";
    return s + "</directories>\r\n";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ControlloLista,
    ::testing::Values(
        CasoLista{"TheDemoList", ListaDemo, {}},
        CasoLista{"NamesMatchWithoutCaseAndInWindows1252",
                  Sostituisci(Sostituisci(ListaDemo, "noce.exe,AppPath", "NOCE.EXE,AppPath\r\nGi\xe0.txt,AppPath"),
                              "Dati\\esempio.dat", "DATI\\Esempio.DAT"),
                  {}},
        CasoLista{"MissingComponent",
                  Sostituisci(ListaDemo, "nocegrafica.ocx", "nocegrafica2.ocx"),
                  {"<components> \"nocegrafica2.ocx\": manca nella cartella del prodotto"}},
        CasoLista{"MissingFile",
                  Sostituisci(ListaDemo, "leggimi.txt,", "leggimi.doc,"),
                  {"<files> \"leggimi.doc,AppPath\": manca nella cartella del prodotto"}},
        CasoLista{"FileWithoutComma",
                  Sostituisci(ListaDemo, "leggimi.txt,AppPath", "leggimi.txt"),
                  {"<files> \"leggimi.txt\": manca la virgola"}},
        CasoLista{"EmptyComponent",
                  Sostituisci(ListaDemo, "nocebase.dll\r\n", "nocebase.dll\r\n\r\n"),
                  {"<components>: voce vuota"}},
        CasoLista{"FolderBeforeItsParent",
                  Sostituisci(ListaDemo, "Dati\r\nDati\\Archivi\r\n", "Dati\\Archivi\r\nDati\r\n"),
                  {"<directories> \"Dati\\Archivi\": la cartella che la contiene non è elencata prima"}},
        CasoLista{"DestinationNotListed",
                  Sostituisci(ListaDemo, "AppPath\\Dati\\Archivi", "AppPath\\Dati\\Vecchi"),
                  {"<files> \"clienti.dat,AppPath\\Dati\\Vecchi\": la cartella di destinazione non è elencata"}},
        CasoLista{"DestinationOutsideTheProductIsNotJudged",
                  Sostituisci(ListaDemo, "clienti.dat,AppPath\\Dati\\Archivi", "clienti.dat,C:\\Altrove"),
                  {}},
        CasoLista{"SectionNeverClosed",
                  Sostituisci(ListaDemo, "</components>\r\n", ""),
                  {"la sezione <components> non è chiusa da </components>"}},
        CasoLista{"NoSectionAtAll", "noce.exe,AppPath\r\n", {"non è una lista d'installazione"}},
        CasoLista{"NoProgramForTheShortcuts",
                  Sostituisci(ListaDemo, "noce.exe,AppPath", "noce.exe,AppPath\\Dati"),
                  {"nessuna voce \"noce.exe,AppPath\""}},
        CasoLista{"AsManyFoldersAsTheListHolds", Cartelle(32765) + ListaDemo, {}},
        CasoLista{"OneFolderMoreThanTheListHolds",
                  Cartelle(32766) + ListaDemo,
                  {"ha 32768 voci: l'installatore ne legge al massimo 32767"}}));

// The font is in no section of the list, yet its absence from the folder is still the one problem
// found: it is required whatever the list says.
TEST(ControlloLista, TheFontIsAlwaysInstalled) {
    Cartella prodotto;
    ProdottoDemo(prodotto);
    fs::remove(prodotto() / "fulcro.ttf");
    const auto trovati = ControllaLista(ListaDemo, LeggiProdotto(prodotto()));
    ASSERT_EQ(trovati.size(), 1u);
    EXPECT_NE(trovati[0].find("fulcro.ttf manca"), std::string::npos) << trovati[0];
}

// Names that could not reach the customer as they are here.
TEST(CartellaProdotto, RefusesWhatTheArchiveCouldNotCarry) {
    // Each case adds one unacceptable name beside a good noce.exe and must yield exactly one
    // problem containing its fragment.
    struct Caso {
        const char* nome;
        std::function<void(const Cartella&)> prepara;
        std::string problema;
    };
    const std::vector<Caso> casi = {
        {"device name", [](const Cartella& c) { c.Scrivi("Dati/aux.txt"); },
         "Dati/aux.txt: nome riservato a un dispositivo"},
        {"final dot", [](const Cartella& c) { c.Scrivi("nota."); }, "nota.: nome che finisce con un punto"},
        {"backslash", [](const Cartella& c) { c.Scrivi("a\\b.txt"); }, "a\\b.txt: barra rovesciata"},
        {"not UTF-8", [](const Cartella& c) { c.Scrivi("nome\xff.txt"); }, "nome\xff.txt: nome non in UTF-8"},
        {"case twins",
         [](const Cartella& c) {
             // The two names differ only in case, so only the shared prefix "stesso nome di Dati/"
             // is expected, whichever of the pair gets reported.
             c.Scrivi("Dati/LEGGIMI.txt");
             c.Scrivi("Dati/leggimi.TXT");
         },
         "stesso nome di Dati/"},
        {"symbolic link", [](const Cartella& c) { fs::create_symlink("noce.exe", c() / "collegamento.exe"); },
         "collegamento.exe: collegamento simbolico"},
        {"fifo", [](const Cartella& c) { mkfifo((c() / "tubo").c_str(), 0600); }, "tubo: né un file né una cartella"},
    };
    for (const Caso& caso : casi) {
        // A new folder per case keeps the problems of one case out of the next.
        Cartella c;
        c.Scrivi("noce.exe");
        caso.prepara(c);
        const Prodotto p = LeggiProdotto(c());
        ASSERT_EQ(p.problemi.size(), 1u) << caso.nome << ": " << ::testing::PrintToString(p.problemi);
        EXPECT_NE(p.problemi[0].find(caso.problema), std::string::npos) << caso.nome << ": " << p.problemi[0];
    }
    Cartella vuota;
    // An empty folder gives a single problem naming the folder itself.
    EXPECT_EQ(LeggiProdotto(vuota()).problemi, std::vector<std::string>{vuota().string() + ": cartella vuota"});
}

// One entry as read back: ora and giorno are the DOS time and date words, sistema and attributi
// the external attributes; the defaulted == lets whole vectors be compared.
struct VoceLetta {
    std::string nome, contenuto;
    zip_uint16_t ora = 0, giorno = 0;
    zip_uint8_t sistema = 0;
    zip_uint32_t attributi = 0;
    bool operator==(const VoceLetta&) const = default;
};

std::vector<VoceLetta> Leggi(const fs::path& archivio) {
    std::vector<VoceLetta> voci;
    int errore = 0;
    zip_t* z = zip_open(archivio.c_str(), ZIP_RDONLY, &errore);
    EXPECT_NE(z, nullptr) << archivio;
    if (!z) return voci;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        VoceLetta v;
        v.nome = zip_get_name(z, i, 0);
        // For a Unix host the file mode sits in the upper 16 bits of the attributes, matching the
        // modo << 16 built below.
        zip_file_get_external_attributes(z, i, 0, &v.sistema, &v.attributi);
        // The DOS time is in the central directory as written.
        zip_stat_t st;
        zip_stat_index(z, i, 0, &st);
        zip_file_t* f = zip_fopen_index(z, i, 0);
        // Entries of size zero, the folders and clienti.dat, skip the read and keep an empty
        // string.
        std::string dati(st.size, '\0');
        if (f && st.size) zip_fread(f, dati.data(), st.size);
        if (f) zip_fclose(f);
        v.contenuto = dati;
        voci.push_back(v);
    }
    zip_close(z);
    // libzip gives no DOS fields back: read them from the central directory.
    const std::string byte = noce::prova::LeggiFile(archivio);
    std::size_t at = 0;
    for (VoceLetta& v : voci) {
        // Each central directory header starts with PK\1\2 and holds the little-endian
        // modification time at offset 12 and date at 14; searching on from at + 4 pairs the n-th
        // header with the n-th entry.
        at = byte.find(std::string("PK\x01\x02", 4), at);
        if (at == std::string::npos) break;
        v.ora = static_cast<zip_uint16_t>(static_cast<unsigned char>(byte[at + 12]) |
                                          static_cast<unsigned char>(byte[at + 13]) << 8);
        v.giorno = static_cast<zip_uint16_t>(static_cast<unsigned char>(byte[at + 14]) |
                                             static_cast<unsigned char>(byte[at + 15]) << 8);
        at += 4;
    }
    return voci;
}

// "B.txt" and "a.txt" test byte order of names, clienti.dat is empty, "Vuota" is an empty folder
// and noce.exe gets an execute bit.
void Riempi(const Cartella& c) {
    c.Scrivi("noce.exe", std::string(5000, 'N'));
    c.Scrivi("Dati/esempio.dat", "esempio");
    c.Scrivi("Dati/Archivi/clienti.dat", "");
    c.Scrivi("B.txt", "b");
    c.Scrivi("a.txt", "a");
    fs::create_directories(c() / "Vuota");
    // Under umask 077 this gives 0700, under 022 0755, yet both archives must record 0100755.
    fs::permissions(c() / "noce.exe", fs::perms::owner_exec, fs::perm_options::add);
}

TEST(Archivio, SameBytesWhateverTheFolderTheClockAndTheUmask) {
    Cartella uno, due, uscita;
    // The first copy is written under umask 022 and the second under 077, so their file modes
    // differ; the caller's umask is restored afterwards.
    const mode_t prima = umask(022);
    Riempi(uno);
    umask(077);
    Riempi(due);
    umask(prima);
    // The second copy's files are of another day, and its folders were
    // made in another order.
    for (const auto& e : fs::recursive_directory_iterator(due()))
        fs::last_write_time(e.path(), fs::file_time_type::clock::now() - std::chrono::hours(24 * 400));
    // ScriviArchivio returns an empty string on success and the reason otherwise.
    ASSERT_EQ(ScriviArchivio(LeggiProdotto(uno()), uscita() / "uno.zip"), "");
    ASSERT_EQ(ScriviArchivio(LeggiProdotto(due()), uscita() / "due.zip"), "");
    EXPECT_EQ(noce::prova::LeggiFile(uscita() / "uno.zip"), noce::prova::LeggiFile(uscita() / "due.zip"));

    // DOS time keeps the hour in bits 11-15, so 12 << 11 is noon sharp; the date keeps year-1980
    // in bits 9-15, month in 5-8 and day in 0-4, so 1 << 5 | 1 is 1 January 1980.
    const zip_uint16_t mezzogiorno = 12 << 11, primoGennaio1980 = 1 << 5 | 1;
    auto voce = [&](const char* nome, const std::string& contenuto, zip_uint32_t modo) {
        return VoceLetta{nome, contenuto, mezzogiorno, primoGennaio1980, ZIP_OPSYS_UNIX, modo << 16};
    };
    // Entries are expected in byte order, uppercase "B.txt" before "Dati/" and both before
    // "a.txt", with folders as "name/" of mode 040755.
    EXPECT_EQ(Leggi(uscita() / "uno.zip"),
              (std::vector<VoceLetta>{voce("B.txt", "b", 0100644), voce("Dati/", "", 040755),
                                      voce("Dati/Archivi/", "", 040755), voce("Dati/Archivi/clienti.dat", "", 0100644),
                                      voce("Dati/esempio.dat", "esempio", 0100644), voce("Vuota/", "", 040755),
                                      voce("a.txt", "a", 0100644), voce("noce.exe", std::string(5000, 'N'), 0100755)}));
}

TEST(Archivio, TakesTheTimeFromSourceDateEpoch) {
    Cartella c, uscita;
    c.Scrivi("a.txt");
    setenv("SOURCE_DATE_EPOCH", "1700000000", 1);  // 2023-11-14 22:13:20 UTC
    const std::string perche = ScriviArchivio(LeggiProdotto(c()), uscita() / "a.zip");
    // Unset at once so later tests get the fixed default time.
    unsetenv("SOURCE_DATE_EPOCH");
    ASSERT_EQ(perche, "");
    const auto voci = Leggi(uscita() / "a.zip");
    ASSERT_EQ(voci.size(), 1u);
    // Year 2023 is 43 after 1980, giving 43 << 9 | 11 << 5 | 14.
    EXPECT_EQ(voci[0].giorno, (2023 - 1980) << 9 | 11 << 5 | 14);
    // The DOS seconds field counts two-second steps, so 20 seconds is stored as 10.
    EXPECT_EQ(voci[0].ora, 22 << 11 | 13 << 5 | 10);
}

TEST(Archivio, AFileGoneBeforeItIsReadLeavesNoArchive) {
    Cartella c, uscita;
    c.Scrivi("a.txt");
    c.Scrivi("b.txt");
    const Prodotto p = LeggiProdotto(c());
    // The product was read while b.txt existed, so the archive is written from a stale listing.
    fs::remove(c() / "b.txt");
    const std::string perche = ScriviArchivio(p, uscita() / "a.zip");
    EXPECT_NE(perche, "");
    // gtest evaluates the streamed message only on failure, when the folder is not empty and
    // dereferencing its first entry is valid.
    EXPECT_TRUE(fs::is_empty(uscita())) << "left behind: " << fs::directory_iterator(uscita())->path();
}

}  // namespace
}  // namespace rilascio
