// The check every fetched file passes: what it accepts and, for each way a
// signature can be wrong, what it says.
#include <gtest/gtest.h>

#include <functional>

#include "platform/firma/Verifica.h"
#include "support/Firmatario.h"

namespace noce::prova {

namespace {

// The content is 300,008 bytes: 4, then 300,000, then 4. The explicit length 4 keeps the embedded
// NUL in the string. Verdetto therefore feeds it as four pieces of 65,537 bytes and a last piece
// of 37,860.
const std::string Contenuto = std::string("MZ\x90\0", 4) + std::string(300000, 'n') + "fine";

// Inserts "\r" before each "\n". After an insert at i, the "\n" sits at i+1, so i += 2 resumes
// past it. Example: "a\nb\n" finds 1 and becomes "a\r\nb\n", then finds 4 and becomes
// "a\r\nb\r\n", then finds nothing more.
std::string CrLf(std::string s) {
    for (std::size_t i = 0; (i = s.find('\n', i)) != std::string::npos; i += 2) s.insert(i, "\r");
    return s;
}

// The content given in pieces of odd sizes, as the readers hand it over.
std::string Verdetto(const std::string& firma, const std::string& contenuto, const std::string& nome) {
    // The signature and the expected name go in at construction, before any content, which lets
    // Motivo judge the signature alone. The content follows in Aggiungi calls and Esito gives the
    // verdict: an empty string means accepted.
    firma::Verifica v(firma, nome);
    // The piece size 65,537 is odd, so no piece boundary falls on a power of two. std::min trims
    // the last piece. Empty content runs no Aggiungi at all, and Esito is still asked.
    for (std::size_t i = 0; i < contenuto.size(); i += 65537)
        v.Aggiungi(contenuto.data() + i, std::min<std::size_t>(65537, contenuto.size() - i));
    // The verdict covers everything added, so a truncated or extended content changes it.
    return v.Esito();
}

}  // namespace

// The built-in key must be the test signer's demo key. Both the id and the public bytes must
// match.
TEST(Firma, TheBuiltInKeyIsTheDemoKey) {
    const firma::Chiave& k = firma::ChiaveIncorporata();
    EXPECT_EQ(k.id, ChiaveDemo().id);
    // The public key is compared with the demo secret key's bytes from offset 32 onward, for the
    // public key's length.
    EXPECT_TRUE(std::equal(k.pubblica.begin(), k.pubblica.end(), ChiaveDemo().segreta.begin() + 32));
}

// Each case pairs a signature text, a content and the expected name with the exact reason Esito
// must return.
TEST(Firma, AcceptsOnlyThePublishersSignatureOfTheWholeFileForItsName) {
    const std::string buona = Firma(Contenuto, "lista.txt");
    const ChiaveDiProva altra = NuovaChiave();
    std::string alterato = Contenuto;
    // Flipping the lowest bit of byte 150,000 changes one byte inside the run of 'n' and keeps the
    // length. Only the hash can then tell the two contents apart.
    alterato[150000] ^= 1;
    struct Caso {
        const char* nome;
        // The defaults let an accepted case give just its name and signature.
        std::string firma, contenuto = Contenuto, nomeAtteso = "lista.txt";
        std::string motivo = "";  // empty: accepted
    };
    // The ids are rendered by TestoId, the same way the rejection message shows them.
    const std::string altroId = firma::TestoId(altra.id), demoId = firma::TestoId(ChiaveDemo().id);
    // CR LF lines, a missing final newline and trailing blank lines are accepted. The file name
    // must match exactly: a longer name that contains it is refused. Only the first file: field
    // counts. "tre righe" cuts after the newline that ends the third line, found by searching back
    // from before the final newline. "firma globale accorciata" drops four characters and the
    // newline, then puts the newline back. The oversize case adds MassimoFirma newlines, so the
    // whole text is longer than MassimoFirma.
    const Caso casi[] = {
        {"buona", buona},
        {"righe CR LF", CrLf(buona)},
        {"senza l'ultimo a capo", buona.substr(0, buona.size() - 1)},
        {"un byte cambiato", buona, alterato, "lista.txt", "il contenuto non corrisponde alla firma"},
        {"contenuto troncato", buona, Contenuto.substr(0, 299999), "lista.txt",
         "il contenuto non corrisponde alla firma"},
        {"contenuto vuoto", buona, "", "lista.txt", "il contenuto non corrisponde alla firma"},
        {"un byte in più", buona, Contenuto + "x", "lista.txt", "il contenuto non corrisponde alla firma"},
        {"un'altra chiave", Firmatario{.chiave = &altra}.Firma(Contenuto, "lista.txt"), Contenuto, "lista.txt",
         "firmata con un'altra chiave (ID " + altroId + ", attesa " + demoId + ")"},
        {"un'altra chiave con l'ID della nostra",
         [&] {
             // The copy keeps the other key's secret but takes the demo id, so the id check
             // passes.
             ChiaveDiProva finta = altra;
             finta.id = ChiaveDemo().id;
             // The signature now fails only at the global signature check, reported as an altered
             // trusted comment.
             return Firmatario{.chiave = &finta}.Firma(Contenuto, "lista.txt");
         }(),
         Contenuto, "lista.txt", "la firma globale non è valida: il commento fidato è stato alterato"},
        {"un altro file", Firma(Contenuto, "unzip.exe"), Contenuto, "lista.txt",
         "la firma è del file unzip.exe, non di lista.txt"},
        {"un nome che lo contiene", Firma(Contenuto, "lista.txt.bak"), Contenuto, "lista.txt",
         "la firma è del file lista.txt.bak, non di lista.txt"},
        {"il nome nel secondo campo file:",
         Firmatario{.commento = "file:altro.txt\tfile:lista.txt"}.Firma(Contenuto, ""), Contenuto, "lista.txt",
         "la firma è del file altro.txt, non di lista.txt"},
        {"senza file:", Firmatario{.commento = "timestamp:1700000000"}.Firma(Contenuto, ""), Contenuto, "lista.txt",
         "il commento fidato non nomina il file (file:lista.txt)"},
        {"commento alterato", Sostituisci(buona, "timestamp:1700000000", "timestamp:1700000001"), Contenuto,
         "lista.txt", "la firma globale non è valida: il commento fidato è stato alterato"},
        {"nome alterato nel commento", Sostituisci(Firma(Contenuto, "unzip.exe"), "file:unzip.exe", "file:lista.txt"),
         Contenuto, "lista.txt", "la firma globale non è valida: il commento fidato è stato alterato"},
        {"vecchio formato Ed", Firmatario{.legacy = true}.Firma(Contenuto, "lista.txt"), Contenuto, "lista.txt",
         "firma nel vecchio formato Ed, senza prehash: non accettata"},
        {"algoritmo sconosciuto", Sostituisci(buona, "\nRU", "\nRV"), Contenuto, "lista.txt",
         "algoritmo della firma sconosciuto"},
        {"vuota", "", Contenuto, "lista.txt", "il file della firma è vuoto"},
        {"solo righe vuote", "\n\n", Contenuto, "lista.txt", "il file della firma è vuoto"},
        {"troppo grande", buona + std::string(firma::MassimoFirma, '\n'), Contenuto, "lista.txt",
         "il file della firma supera 4096 byte"},
        {"tre righe", buona.substr(0, buona.rfind('\n', buona.size() - 2) + 1), Contenuto, "lista.txt",
         "la firma è incompleta: ha 3 delle 4 righe"},
        {"una riga in più", buona + "altro\n", Contenuto, "lista.txt", "la firma ha righe in più dopo la quarta"},
        {"righe vuote in fondo", buona + "\n\r\n"},
        {"senza commento non fidato", Sostituisci(buona, "untrusted comment: ", ""), Contenuto, "lista.txt",
         "riga 1 della firma non valida: manca \"untrusted comment: \""},
        {"firma non in base64", Sostituisci(buona, "\nRU", "\nR*"), Contenuto, "lista.txt",
         "riga 2 della firma non valida: non è una firma minisign in base64"},
        {"firma accorciata", Sostituisci(buona, "\nRU", "\nR"), Contenuto, "lista.txt",
         "riga 2 della firma non valida: non è una firma minisign in base64"},
        {"senza commento fidato", Sostituisci(buona, "trusted comment: timestamp", "timestamp"), Contenuto, "lista.txt",
         "riga 3 della firma non valida: manca \"trusted comment: \""},
        {"firma globale accorciata", buona.substr(0, buona.size() - 5) + "\n", Contenuto, "lista.txt",
         "riga 4 della firma non valida: non è una firma globale in base64"},
    };
    // Each case is traced under its name, so a failing expectation points at the case.
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(Verdetto(c.firma, c.contenuto, c.nomeAtteso), c.motivo);
    }
}

// A signature that names another file is refused by Motivo right after construction, before any
// content is added. An acceptable one gives "".
TEST(Firma, ASignatureRefusedOnItsOwnIsRefusedBeforeTheFile) {
    // The callers skip fetching and reading the file then.
    firma::Verifica altroFile(Firma(Contenuto, "unzip.exe"), "lista.txt");
    EXPECT_EQ(altroFile.Motivo(), "la firma è del file unzip.exe, non di lista.txt");
    firma::Verifica buona(Firma(Contenuto, "lista.txt"), "lista.txt");
    EXPECT_EQ(buona.Motivo(), "");
    // Descrizione puts the file name and the reason into the sentence shown for a refusal.
    EXPECT_EQ(firma::Descrizione("lista.txt", "perché sì"), "Firma di lista.txt non valida: perché sì");
}

// LeggiChiave reads the two-line public key text and reports the first problem it finds in the
// shared errore string.
TEST(Firma, ReadsMinisignPublicKeys) {
    const std::string chiave =
        "untrusted comment: minisign public key C3EABE83C70F98E6\n"
        "RWTmmA/Hg77qwyRYrIiux6jp3PHpVl96e25xcYeXO9F2bvF53aCV4sYg\n";
    struct Caso {
        const char* nome;
        // An empty error means the text must be read as a key.
        std::string testo, errore = "";  // empty: read
    };
    const Caso casi[] = {
        {"come la scrive minisign", chiave},
        {"CR LF", CrLf(chiave)},
        {"una riga", chiave.substr(0, chiave.find('\n') + 1), "la chiave pubblica deve avere due righe, ne ha 1"},
        {"senza commento", Sostituisci(chiave, "untrusted comment:", "comment:"),
         "riga 1 della chiave pubblica non valida: manca \"untrusted comment: \""},
        {"accorciata", Sostituisci(chiave, "sYg", "sY"),
         "riga 2 della chiave pubblica non valida: non è una chiave minisign in base64"},
        {"non Ed", Sostituisci(chiave, "RWTm", "RVTm"), "algoritmo della chiave pubblica sconosciuto"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        std::string errore;
        // The key comes back as an optional, and the reason is written into errore.
        auto k = firma::LeggiChiave(c.testo, errore);
        EXPECT_EQ(errore, c.errore);
        // The two outputs must agree: a key is returned exactly when errore stays empty.
        EXPECT_EQ(k.has_value(), c.errore.empty());
        if (k) {
            // Every accepted case is the same key in another layout, so the id must always be the
            // one in its comment line.
            EXPECT_EQ(firma::TestoId(k->id), "C3EABE83C70F98E6");
        }
    }
}

}  // namespace noce::prova
