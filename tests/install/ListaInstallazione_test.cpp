// The install list reader: what one section pass takes from the file.
#include "install/ListaInstallazione.h"

#include <gtest/gtest.h>

#include "install/AmbienteInstallazione.h"

namespace noce {
namespace {

// One row of the table: the list file's raw bytes, the opening and closing marker lines to look
// for, and the entries one read must append, in order.
struct CasoLista {
    const char* nome;
    std::string file;  // bytes on disk
    const char* apertura;
    const char* chiusura;
    std::vector<std::string> voci;
    // Failure output and trace lines then show only the case name, not the raw bytes of the file.
    friend void PrintTo(const CasoLista& c, std::ostream* os) { *os << c.nome; }
};

class ListaInstallazione : public ::testing::TestWithParam<CasoLista> {};

TEST_P(ListaInstallazione, TakesTheEntriesBetweenTheMarkers) {
    const CasoLista& c = GetParam();
    prova::AmbienteInstallazione amb;
    // Before the read, the environment is given the case's bytes as the contents of the list file.
    amb.Lista(c.file);
    Controllo lista;
    LeggiSezioneLista(lista, "C:\\Setup\\Lista.txt", c.apertura, c.chiusura);
    // Entries are compared as exact bytes and in order, so blanks, empty lines and case all count.
    EXPECT_EQ(lista.Elementi, c.voci);

    // Each entry taken is announced by exactly one message, "Metto in lista: " followed by the
    // entry, in the same order; a case with no entries expects no messages at all.
    std::vector<std::string> attesi;
    for (const auto& v : c.voci) attesi.push_back("Metto in lista: " + v);
    EXPECT_EQ(amb.Messaggi(), attesi);
}

// The markers most cases share; the last two cases pass their own pair to show that any section
// can be read, wherever it sits in the file.
const char* const D = "<directories>";
const char* const DC = "</directories>";

// The cases show these rules. A marker is matched only as a whole line with the same case and no
// blanks around it. Lines end at CR LF or at a lone CR, but a lone LF stays inside the line, so
// "SoloLFUnaRiga" is one line with no marker. A closing marker before any opening one is ignored,
// an extra opening marker inside a section is skipped rather than taken, and a later section adds
// to the list. Without a closing marker, entries run to the end of the file. Windows-1252 bytes
// come out as UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListaInstallazione,
    ::testing::Values(
        CasoLista{"Semplice", "<directories>\r\nA\r\nB\\C\r\n</directories>\r\n", D, DC, {"A", "B\\C"}},
        CasoLista{"AperturaConMaiuscola", "<Directories>\r\nA\r\n</directories>\r\n", D, DC, {}},
        CasoLista{"MaiuscoleDentroSonoVoci",
                  "<directories>\r\n<DIRECTORIES>\r\nA\r\n</Directories>\r\n</directories>\r\n",
                  D,
                  DC,
                  {"<DIRECTORIES>", "A", "</Directories>"}},
        CasoLista{"BlankPrimaDellApertura", " <directories>\r\nA\r\n</directories>\r\n", D, DC, {}},
        CasoLista{"BlankDopoLaChiusura",
                  "<directories>\r\nA\r\n</directories> \r\nB\r\n</directories>\r\n",
                  D,
                  DC,
                  {"A", "</directories> ", "B"}},
        CasoLista{"SenzaApertura", "A\r\n</directories>\r\n", D, DC, {}},
        CasoLista{"SenzaChiusuraFinoAllaFine",
                  "<directories>\r\nA\r\n<components>\r\nx.dll\r\n</components>\r\n<files>\r\nf,AppPath\r\n</files>",
                  D,
                  DC,
                  {"A", "<components>", "x.dll", "</components>", "<files>", "f,AppPath", "</files>"}},
        CasoLista{"SecondaAperturaNonEVoce",
                  "<directories>\r\nA\r\n<directories>\r\nB\r\n</directories>\r\nC\r\n",
                  D,
                  DC,
                  {"A", "B"}},
        CasoLista{"ChiusuraFuoriSenzaEffetto",
                  "</directories>\r\n<directories>\r\nA\r\n</directories>\r\n</directories>\r\nZ\r\n",
                  D,
                  DC,
                  {"A"}},
        CasoLista{
            "VociVuoteEBlankRestano", "<directories>\r\n\r\n  \r\n A \r\n</directories>\r\n", D, DC, {"", "  ", " A "}},
        CasoLista{"SoloLFUnaRiga", "<directories>\nA\n</directories>\n", D, DC, {}},
        CasoLista{"LFDentroUnaRiga", "<directories>\r\nA\nB\r\n</directories>\r\n", D, DC, {"A\nB"}},
        CasoLista{"SezioneRipetuta",
                  "<directories>\r\nA\r\n</directories>\r\nfuori\r\n<directories>\r\nB\r\n</directories>\r\n",
                  D,
                  DC,
                  {"A", "B"}},
        CasoLista{"SoloCR", "<directories>\rA\rB\r</directories>\r", D, DC, {"A", "B"}},
        CasoLista{"CRCRLFRigaVuota", "<directories>\r\r\nA\r\n</directories>", D, DC, {"", "A"}},
        CasoLista{"UltimaRigaSenzaTerminatore", "<directories>\r\nA\r\nB", D, DC, {"A", "B"}},
        CasoLista{"FileVuoto", "", D, DC, {}},
        CasoLista{"Windows1252",
                  "<files>\r\nCitt\xE0.txt,AppPath\\\x80uro\r\n</files>\r\n",
                  "<files>",
                  "</files>",
                  {"Citt\xC3\xA0.txt,AppPath\\\xE2\x82\xACuro"}},
        CasoLista{"AltraSezioneInQualsiasiOrdine",
                  "<files>\r\na,b\r\n</files>\r\n<components>\r\nx.ocx\r\n</components>\r\n<directories>\r\nD\r\n"
                  "</directories>\r\n",
                  "<components>",
                  "</components>",
                  {"x.ocx"}}),
    [](const ::testing::TestParamInfo<CasoLista>& i) { return std::string(i.param.nome); });

// The file is read again on each call: the second call sees the new contents, not a copy of the
// first. Both calls reach the same file although the name's letter case differs. Entries are added
// after what the list already holds.
TEST(ListaInstallazione, RereadsTheFileAtEachStepAndAppendsAtTheEnd) {
    prova::AmbienteInstallazione amb;
    Controllo lista;
    lista.AddItem("prima");
    amb.Lista("<directories>\r\nA\r\n</directories>\r\n");
    LeggiSezioneLista(lista, "C:\\Setup\\lista.TXT", D, DC);
    amb.Lista("<directories>\r\nB\r\n</directories>\r\n");
    LeggiSezioneLista(lista, "C:\\Setup\\Lista.txt", D, DC);
    EXPECT_EQ(lista.Elementi, (std::vector<std::string>{"prima", "A", "B"}));
}

// No list is given to the environment, so the file does not exist. The read must throw an
// ErroreRuntime numbered err::FileNonTrovato; FAIL is reached only if it returns normally.
TEST(ListaInstallazione, AMissingListIsAFailure) {
    prova::AmbienteInstallazione amb;
    Controllo lista;
    try {
        LeggiSezioneLista(lista, "C:\\Setup\\Lista.txt", D, DC);
        FAIL() << "a missing list must fail";
    } catch (const ErroreRuntime& e) {
        EXPECT_EQ(e.Numero(), err::FileNonTrovato);
    }
}

}  // namespace
}  // namespace noce
