// REG ADD as a batch file uses it, writing into the machine's registry.
#include <cerrno>
#include <cstdlib>
#include <iostream>

#include "Comandi.h"
#include "platform/posix/Registro.h"
#include "platform/testo/Utf16.h"

namespace noce::comandi {

namespace {

int Sintassi() {
    // Prints the syntax message and returns 1, the exit status the callers pass on.
    std::cerr << "ERRORE: Sintassi o parametro non valido.\nDigitare \"REG ADD /?\" per visualizzare la sintassi."
              << std::endl;
    return 1;
}

std::optional<std::string> Numero(const std::string& d, unsigned long long massimo) {
    // Empty data is stored as "0".
    if (d.empty()) return std::string("0");
    // Only a "0x" or "0X" prefix followed by digits is read as hex. "0x" alone fails as a decimal
    // number.
    bool esa = d.size() > 2 && d[0] == '0' && (d[1] == 'x' || d[1] == 'X');
    std::string cifre = esa ? d.substr(2) : d;
    if (cifre.empty() || cifre.find_first_not_of(esa ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos)
        return std::nullopt;
    errno = 0;
    unsigned long long v = std::strtoull(cifre.c_str(), nullptr, esa ? 16 : 10);
    // The result is decimal text: "0x10" gives "16". For REG_DWORD, "4294967296" is over the limit
    // and is refused.
    if (errno == ERANGE || v > massimo) return std::nullopt;
    return std::to_string(v);
}

std::string Esadecimale(const std::string& byte) {
    static const char* cifre = "0123456789abcdef";
    std::string r;
    for (std::size_t i = 0; i < byte.size(); ++i) {
        if (i) r += ',';
        // Each byte becomes two lower-case hex digits, joined by commas: "\x01\xAB" gives "01,ab".
        r += cifre[static_cast<unsigned char>(byte[i]) >> 4];
        r += cifre[static_cast<unsigned char>(byte[i]) & 15];
    }
    return r;
}

// The data as the registry keeps it for the type, or nothing when the
// text does not fit the type.
std::optional<std::string> Dati(const std::string& tipo, const std::string& d, const std::string& separatore) {
    if (tipo == "REG_DWORD") return Numero(d, 0xFFFFFFFFull);
    if (tipo == "REG_QWORD") return Numero(d, ~0ull);
    if (tipo == "REG_BINARY") {
        // The data must be an even number of hex digits. "0a1B" is grouped as "0a,1B" with its
        // case kept, and empty data gives "".
        if (d.size() % 2 || d.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return std::nullopt;
        std::string r;
        for (std::size_t i = 0; i < d.size(); i += 2) r += (i ? "," : "") + d.substr(i, 2);
        return r;
    }
    if (tipo == "REG_MULTI_SZ") {
        std::string r;
        std::size_t i = 0;
        for (;;) {
            // The separator is never empty here, because /S allows one character and the default
            // is backslash-zero. With "," as the separator, "a,b" becomes "a", a NUL, then "b".
            auto p = d.find(separatore, i);
            r += d.substr(i, p == std::string::npos ? std::string::npos : p - i);
            if (p == std::string::npos) break;
            r += '\0';
            i = p + separatore.size();
        }
        return r;
    }
    // The text is stored as UTF-16LE plus a two-byte terminator, written in hex: "A" gives
    // "41,00,00,00".
    if (tipo == "REG_NONE") return Esadecimale(noce::Utf8AUtf16le(d) + std::string(2, '\0'));
    // REG_SZ and REG_EXPAND_SZ keep the text as it was typed.
    return d;
}

// What REG ADD was asked: the key as written, and the value when one is
// named.
struct OpzioniReg {
    std::string chiave;
    std::optional<std::string> nome, dati, separatore;
    std::string tipo = "REG_SZ";
    // tipoDato records that /T was seen even when its argument was missing, so a second /T is
    // refused.
    bool predefinito = false, forza = false, tipoDato = false;

    // A key alone creates the key; data without a name is the default.
    bool SoloChiave() const { return !nome && !predefinito && !dati && !tipoDato; }
};

// The words after ADD; nothing (after the syntax message) for words REG
// does not take.
std::optional<OpzioniReg> LeggiOpzioni(const std::vector<std::string>& parole) {
    // parole[0] is "ADD", already checked by Reg, and parole[1] is the key.
    if (parole.size() < 2) {
        Sintassi();
        return std::nullopt;
    }
    OpzioniReg o;
    o.chiave = parole[1];
    for (std::size_t i = 2; i < parole.size(); ++i) {
        std::string opzione = Maiuscolo(parole[i]);
        // Taking an argument advances i past it, so the loop does not read that word again as an
        // option. At the end of the words it gives nothing.
        auto argomento = [&]() -> std::optional<std::string> {
            if (i + 1 >= parole.size()) return std::nullopt;
            return parole[++i];
        };
        bool buona = true;
        if (opzione == "/V") {
            // /V and /VE exclude each other and may each appear once; /V with no name after it is
            // refused.
            buona = !o.nome && !o.predefinito && (o.nome = argomento());
        } else if (opzione == "/VE") {
            buona = !o.nome && !o.predefinito;
            o.predefinito = true;
        } else if (opzione == "/T") {
            auto t = argomento();
            buona = t && !o.tipoDato;
            if (buona) o.tipo = Maiuscolo(*t);
            o.tipoDato = true;
        } else if (opzione == "/D") {
            buona = !o.dati && (o.dati = argomento());
        } else if (opzione == "/S") {
            // The separator must be exactly one character, and /S may appear only once.
            buona = !o.separatore && (o.separatore = argomento()) && o.separatore->size() == 1;
        } else if (opzione == "/F") {
            o.forza = true;
        } else {
            // /reg:32 and /reg:64 are accepted and ignored. Any other word, including a stray
            // value, is a syntax error.
            buona = opzione == "/REG:32" || opzione == "/REG:64";
        }
        if (!buona) {
            Sintassi();
            return std::nullopt;
        }
    }
    return o;
}

bool TipoNoto(const std::string& tipo) {
    // Any type outside these seven is refused by Reg before the key is even resolved.
    static const char* tipi[] = {"REG_SZ",    "REG_MULTI_SZ", "REG_EXPAND_SZ", "REG_DWORD",
                                 "REG_QWORD", "REG_BINARY",   "REG_NONE"};
    for (const char* t : tipi)
        if (tipo == t) return true;
    return false;
}

// An existing value is replaced only with /F or a yes at the prompt.
bool Sovrascrivibile(const OpzioniReg& o, const std::string& chiave, const std::string& nome) {
    // No question is asked with /F or when the value does not exist yet.
    if (o.forza || !posix::LeggiValoreRegistro(chiave, nome)) return true;
    auto r = Chiedi("Il valore " + (nome.empty() ? std::string("(Predefinito)") : nome) +
                    " esiste. Sovrascrivere (Sì/No)? ");
    std::string a = r ? Maiuscolo(*r) : "";
    // An answer starting with S or Y, in either case, accepts. End of input or any other answer
    // declines.
    return !a.empty() && (a[0] == 'S' || a[0] == 'Y');
}

// Writes what the options ask; the command's exit status.
int Scrivi(const OpzioniReg& o, const std::string& chiave) {
    // A key alone creates the key and writes no value.
    if (o.SoloChiave()) {
        posix::CreaChiaveRegistro(chiave);
        std::cout << "Operazione completata." << std::endl;
        return 0;
    }
    // With /VE, or with data but no name, the value written is the default one, stored under an
    // empty name.
    std::string nome = o.nome.value_or("");
    auto d = Dati(o.tipo, o.dati.value_or(""), o.separatore.value_or("\\0"));
    if (!d) {
        std::cerr << "ERRORE: Dati non validi per il tipo " << o.tipo << "." << std::endl;
        return 1;
    }
    if (!Sovrascrivibile(o, chiave, nome)) {
        std::cout << "Operazione annullata." << std::endl;
        return 1;
    }
    // The write comes only after the data is checked and any overwrite is confirmed, so refused
    // data never touches an existing value.
    posix::ImpostaValoreRegistro(chiave, {nome, o.tipo, *d});
    std::cout << "Operazione completata." << std::endl;
    return 0;
}

}  // namespace

int Reg(const std::vector<std::string>& parole) {
    // ADD is the only operation, and its case is ignored.
    if (parole.empty() || !UgualeSenzaCaso(parole[0], "ADD")) {
        std::cerr << "ERRORE: Operazione non valida.\nDigitare \"REG /?\" per visualizzare la sintassi." << std::endl;
        return 1;
    }
    auto opzioni = LeggiOpzioni(parole);
    if (!opzioni) return 1;
    if (!TipoNoto(opzioni->tipo)) {
        std::cerr << "ERRORE: Tipo di dati non valido: " << opzioni->tipo << std::endl;
        return 1;
    }
    std::string chiave;
    try {
        // A key text that cannot be resolved gets its own message instead of the generic one.
        chiave = posix::NomeChiaveCompleto(opzioni->chiave);
    } catch (const std::exception&) {
        std::cerr << "ERRORE: Chiave non valida." << std::endl;
        return 1;
    }
    try {
        return Scrivi(*opzioni, chiave);
    } catch (const std::exception& e) {
        // Failures while writing are reported with the console texts from Messaggio.
        std::cerr << "ERRORE: " << Messaggio(e) << std::endl;
        return 1;
    }
}

}  // namespace noce::comandi
