// Value data in the notation of a registry export: quoted strings,
// "dword:", and hex with or without a type number.
#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "../testo/Minuscolo.h"
#include "../testo/Utf16.h"
#include "../testo/Utf8.h"
#include "RegistroInterno.h"

namespace noce::posix::registro {

// This is the case folding behind the index, key deletion and type names alike.
std::string Minuscolo(const std::string& s) { return MinuscoloNome(s); }

namespace {

struct TipoNoto {
    const char* nome;
    int numero;
};
// A type number missing here is written, and read back, as hex(N).
constexpr TipoNoto Tipi[] = {
    {"REG_NONE", 0},
    {"REG_SZ", 1},
    {"REG_EXPAND_SZ", 2},
    {"REG_BINARY", 3},
    {"REG_DWORD", 4},
    {"REG_DWORD_BIG_ENDIAN", 5},
    {"REG_LINK", 6},
    {"REG_MULTI_SZ", 7},
    {"REG_RESOURCE_LIST", 8},
    {"REG_FULL_RESOURCE_DESCRIPTOR", 9},
    {"REG_RESOURCE_REQUIREMENTS_LIST", 10},
    {"REG_QWORD", 11},
};

}  // namespace

std::string NomeTipo(int numero) {
    for (const auto& t : Tipi)
        if (t.numero == numero) return t.nome;
    char b[32];
    // Example: 31 gives "hex(1f)", in lowercase hex, which NumeroTipo parses back to 31.
    std::snprintf(b, sizeof b, "hex(%x)", static_cast<unsigned>(numero));
    return b;
}

std::optional<int> NumeroTipo(const std::string& nome) {
    for (const auto& t : Tipi)
        if (UgualeSenzaCaso(nome, t.nome)) return t.numero;
    // An unnamed type read from a file keeps its number ("hex(1f)").
    std::string m = Minuscolo(nome);
    // Requires at least one character between "hex(" and ")", and at most eight hex digits.
    // "hex()" and "hex(123456789)" are rejected.
    if (m.size() > 5 && m.starts_with("hex(") && m.back() == ')') {
        std::string cifre = m.substr(4, m.size() - 5);
        if (!cifre.empty() && cifre.size() <= 8 && cifre.find_first_not_of("0123456789abcdef") == std::string::npos)
            return static_cast<int>(std::strtoul(cifre.c_str(), nullptr, 16));
    }
    return std::nullopt;
}

namespace {

std::string Virgolettato(const std::string& s) {
    std::string r = "\"";
    for (char c : s) {
        // Only backslash and quote are escaped, the two escapes LeggiValore and DaFormaFile undo.
        // For example, a"b is written as "a\"b".
        if (c == '\\' || c == '"') r += '\\';
        r += c;
    }
    return r + "\"";
}

// Each byte becomes two lowercase digits joined by commas: bytes 0x01 and 0xAB give "01,ab". No
// bytes give an empty string.
std::string EsadecimaleSeparato(const std::string& byte) {
    std::string r;
    char b[4];
    for (std::size_t i = 0; i < byte.size(); ++i) {
        std::snprintf(b, sizeof b, "%02x", static_cast<unsigned char>(byte[i]));
        if (i) r += ',';
        r += b;
    }
    return r;
}

// Parses "01, ab ,2" into bytes 0x01, 0xAB and 0x02: one or two hex digits per byte, with blanks
// allowed around commas. Blank or empty text gives zero bytes. A trailing comma, an empty item or
// three digits give nullopt.
std::optional<std::string> ByteDaEsadecimale(const std::string& testo) {
    std::string byte;
    std::size_t i = 0;
    auto spazio = [](char c) { return c == ' ' || c == '\t'; };
    while (i < testo.size() && spazio(testo[i])) ++i;
    if (i == testo.size()) return byte;
    for (;;) {
        while (i < testo.size() && spazio(testo[i])) ++i;
        std::size_t inizio = i;
        while (i < testo.size() && std::isxdigit(static_cast<unsigned char>(testo[i]))) ++i;
        if (i == inizio || i - inizio > 2) return std::nullopt;
        byte += static_cast<char>(std::strtoul(testo.substr(inizio, i - inizio).c_str(), nullptr, 16));
        while (i < testo.size() && spazio(testo[i])) ++i;
        if (i == testo.size()) return byte;
        if (testo[i] != ',') return std::nullopt;
        ++i;
    }
}

std::optional<std::uint64_t> Decimale(const std::string& s, std::uint64_t massimo) {
    // Accepts plain decimal digits only. Twenty digits cover UINT64_MAX, and ERANGE catches larger
    // twenty-digit numbers.
    if (s.empty() || s.size() > 20 || s.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    errno = 0;
    unsigned long long v = std::strtoull(s.c_str(), nullptr, 10);
    if (errno == ERANGE || v > massimo) return std::nullopt;
    return v;
}

std::string LittleEndian(std::uint64_t v, int n) {
    std::string r;
    // Lowest byte first: (0x0102, 4) gives 02 01 00 00.
    for (int i = 0; i < n; ++i) r += static_cast<char>((v >> (8 * i)) & 0xFF);
    return r;
}

std::uint64_t DaLittleEndian(const std::string& b) {
    std::uint64_t v = 0;
    // Walks from the last byte, so the first byte ends up lowest: 02 01 00 00 gives 0x0102.
    for (std::size_t i = b.size(); i-- > 0;) v = (v << 8) | static_cast<unsigned char>(b[i]);
    return v;
}

}  // namespace

ErroreRuntime DatiNonValidi(const ValoreRegistro& v) {
    return ErroreRuntime(err::ChiamataNonValida,
                         "Dati non validi per il valore " +
                             (v.nome.empty() ? std::string("predefinito") : "\"" + v.nome + "\"") + " di tipo " +
                             v.tipo);
}

std::string FormaFile(const ValoreRegistro& v) {
    auto numero = NumeroTipo(v.tipo);
    if (!numero) throw ErroreRuntime(err::ChiamataNonValida, "Tipo di valore del registro sconosciuto: " + v.tipo);
    std::string byte;
    switch (*numero) {
    case 1:
        // A string with a line break or a NUL cannot stand between quotes on
        // one line; an export writes it as hex(1), so does this.
        // Bytes that are not UTF-8 would make the file itself no text.
        if (v.dati.find_first_of(std::string("\r\n\0", 3)) == std::string::npos && Utf8Valido(v.dati))
            return Virgolettato(v.dati);
        // Encoded as UTF-16LE followed by a two-byte NUL, which DaFormaFile strips again.
        byte = Utf8AUtf16le(v.dati, true) + std::string(2, '\0');
        break;
    case 2:
        byte = Utf8AUtf16le(v.dati, true) + std::string(2, '\0');
        break;
    case 7:
        // A non-empty value is followed by four zero bytes and an empty one by two. DaFormaFile
        // removes up to two trailing NUL characters on reading.
        byte = Utf8AUtf16le(v.dati, true) + std::string(v.dati.empty() ? 2 : 4, '\0');
        break;
    case 4: {
        // The data is decimal text up to 4294967295: "255" gives "dword:000000ff".
        auto n = Decimale(v.dati, 0xFFFFFFFFull);
        if (!n) throw DatiNonValidi(v);
        char b[24];
        std::snprintf(b, sizeof b, "dword:%08" PRIx64, *n);
        return b;
    }
    case 11: {
        auto n = Decimale(v.dati, UINT64_MAX);
        if (!n) throw DatiNonValidi(v);
        // REG_QWORD is decimal text turned into eight little-endian bytes and written with the
        // hex(b) prefix.
        byte = LittleEndian(*n, 8);
        break;
    }
    // Every other type already holds its data as hex byte text, such as "de,ad".
    default: {
        auto b = ByteDaEsadecimale(v.dati);
        if (!b) throw DatiNonValidi(v);
        byte = *b;
    }
    }
    char prefisso[24];
    // Only REG_BINARY uses the bare "hex:" prefix; every other type carries its number, so
    // REG_EXPAND_SZ becomes "hex(2):".
    if (*numero == 3) std::snprintf(prefisso, sizeof prefisso, "hex:");
    else std::snprintf(prefisso, sizeof prefisso, "hex(%x):", static_cast<unsigned>(*numero));
    return std::string(prefisso) + EsadecimaleSeparato(byte);
}

std::optional<ValoreRegistro> DaFormaFile(const std::string& nome, const std::string& rhs) {
    ValoreRegistro v{nome, "", ""};
    if (!rhs.empty() && rhs[0] == '"') {
        std::string s;
        std::size_t i = 1;
        for (; i < rhs.size() && rhs[i] != '"'; ++i) {
            if (rhs[i] == '\\' && i + 1 < rhs.size() && (rhs[i + 1] == '\\' || rhs[i + 1] == '"')) ++i;
            s += rhs[i];
        }
        // The value is invalid if the closing quote is missing or anything but blanks follows it.
        if (i >= rhs.size() || rhs.find_first_not_of(" \t", i + 1) != std::string::npos) return std::nullopt;
        v.tipo = "REG_SZ";
        v.dati = s;
        return v;
    }
    std::string m = Minuscolo(rhs);
    if (m.starts_with("dword:")) {
        // The digits are sliced from the original text, not the lowercased copy. They may be in
        // either case, and trailing blanks are dropped.
        std::string cifre = rhs.substr(6);
        while (!cifre.empty() && (cifre.back() == ' ' || cifre.back() == '\t')) cifre.pop_back();
        if (cifre.empty() || cifre.size() > 8 || cifre.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return std::nullopt;
        v.tipo = "REG_DWORD";
        // The data is stored as decimal: "dword:0000002a" gives "42".
        v.dati = std::to_string(std::strtoul(cifre.c_str(), nullptr, 16));
        return v;
    }
    int numero;
    std::string dati;
    if (m.starts_with("hex:")) {
        numero = 3;
        dati = rhs.substr(4);
    } else if (m.starts_with("hex(")) {
        auto chiusa = m.find("):");
        if (chiusa == std::string::npos) return std::nullopt;
        // The type comes from the "hex(...)" part itself: "hex(2):..." gives 2 and "hex(1f):..."
        // gives 31.
        auto n = NumeroTipo(m.substr(0, chiusa + 1));
        if (!n) return std::nullopt;
        numero = *n;
        dati = rhs.substr(chiusa + 2);
    } else {
        return std::nullopt;
    }
    auto byte = ByteDaEsadecimale(dati);
    if (!byte) return std::nullopt;
    v.tipo = NomeTipo(numero);
    switch (numero) {
    case 1:
    case 2: {
        std::string t = Utf16leAUtf8(*byte, true);
        // Dropping the terminating NUL that FormaFile writes makes a round trip return the
        // original string.
        if (!t.empty() && t.back() == '\0') t.pop_back();
        v.dati = t;
        break;
    }
    case 7: {
        std::string t = Utf16leAUtf8(*byte, true);
        for (int k = 0; k < 2 && !t.empty() && t.back() == '\0'; ++k) t.pop_back();
        v.dati = t;
        break;
    }
    case 4:
        // The byte count must match the type exactly, so "hex(4):01,02" is rejected.
        if (byte->size() != 4) return std::nullopt;
        v.dati = std::to_string(DaLittleEndian(*byte));
        break;
    case 11:
        if (byte->size() != 8) return std::nullopt;
        v.dati = std::to_string(DaLittleEndian(*byte));
        break;
    default:
        // Other types keep normalised hex text: "hex:DE, AD" becomes REG_BINARY "de,ad".
        v.dati = EsadecimaleSeparato(*byte);
    }
    return v;
}

// A value line as regedit writes it: hex data wrapped before column 80
// with a backslash and two blanks on the next line.
std::string RigaValore(const ValoreRegistro& v) {
    std::string sinistra = v.nome.empty() ? "@=" : Virgolettato(v.nome) + "=";
    std::string destra = FormaFile(v);
    // Quoted strings and dwords are never wrapped.
    if (destra.empty() || destra[0] == '"' || destra.starts_with("dword:")) return sinistra + destra + "\r\n";
    std::string riga = sinistra;
    std::string out;
    auto dueP = destra.find(':');
    riga += destra.substr(0, dueP + 1);
    std::string resto = destra.substr(dueP + 1);
    std::size_t i = 0;
    while (i < resto.size()) {
        auto virgola = resto.find(',', i);
        std::string pezzo = resto.substr(i, virgola == std::string::npos ? std::string::npos : virgola - i + 1);
        // A break comes only before an item that ends in a comma, when adding it would take the
        // line past 78 characters. The final item has no comma and is appended without a break.
        if (riga.size() + pezzo.size() > 78 && virgola != std::string::npos) {
            out += riga + "\\\r\n";
            // Continuation lines start with two blanks, which RigheLogiche strips on reading.
            riga = "  ";
        }
        riga += pezzo;
        if (virgola == std::string::npos) break;
        i = virgola + 1;
    }
    return out + riga + "\r\n";
}

}  // namespace noce::posix::registro
