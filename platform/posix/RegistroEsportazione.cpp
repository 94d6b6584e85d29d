// The registry export as a whole: key names and their order, the registry
// held in memory, and the reading and writing of the export's text.
#include <algorithm>

#include "RegistroInterno.h"

namespace noce::posix {

namespace {

// The first non-blank line of every export must equal this text exactly; TestoRegistro writes it
// followed by a blank line.
constexpr const char* Intestazione = "Windows Registry Editor Version 5.00";

using registro::Minuscolo;
using registro::UgualeSenzaCaso;

ErroreRuntime ErroreRegistro(const std::string& descrizione) { return ErroreRuntime(err::ErroreAccesso, descrizione); }

struct Radice {
    const char* breve;
    const char* lunga;
};
// Short and long spellings of the roots that NomeChiaveCompleto keeps as they are; HKCR is handled
// apart, since it is redirected.
constexpr Radice Radici[] = {
    {"HKLM", "HKEY_LOCAL_MACHINE"},
    {"HKCU", "HKEY_CURRENT_USER"},
    {"HKU", "HKEY_USERS"},
    {"HKCC", "HKEY_CURRENT_CONFIG"},
};

// Sorting key: "\" below every character, so that a key's sub-keys follow
// it directly ("a", "a\b", "a b").
std::string Ordinamento(const std::string& nome) {
    // Lowercasing makes the order ignore case. Mapping the separator to 0x01 places it below the
    // space (0x20), so "a\x01b" sorts before "a b".
    std::string m = Minuscolo(nome);
    std::replace(m.begin(), m.end(), '\\', '\x01');
    return m;
}

std::string Genitore(const std::string& nome) {
    // Gives an empty string for a root such as "HKEY_USERS", which is what ends Crea's recursion.
    auto p = nome.rfind('\\');
    return p == std::string::npos ? std::string() : nome.substr(0, p);
}

// True for a value line whose data is in hex, the only kind an export
// continues on the next line.
bool ValoreEsadecimale(const std::string& riga) {
    std::size_t i = riga.find_first_not_of(" \t");
    if (i == std::string::npos) return false;
    if (riga[i] == '@') {
        ++i;
    } else if (riga[i] == '"') {
        // Skips the quoted name, stepping over each backslash escape so that an escaped quote does
        // not end it. A name with no closing quote is not a hex value.
        for (++i; i < riga.size() && riga[i] != '"'; ++i)
            if (riga[i] == '\\' && i + 1 < riga.size()) ++i;
        if (i >= riga.size()) return false;
        ++i;
    } else {
        return false;
    }
    i = riga.find_first_not_of(" \t", i);
    if (i == std::string::npos || riga[i] != '=') return false;
    i = riga.find_first_not_of(" \t", i + 1);
    // Matches "hex:" and "hex(2):" alike, in any letter case.
    return i != std::string::npos && Minuscolo(riga.substr(i, 3)) == "hex";
}

}  // namespace

namespace registro {

Registro Registro::DaTesto(const std::string& testo) {
    Registro r;
    for (auto& c : AnalizzaRegistro(testo)) {
        std::string k = Minuscolo(c.nome);
        // indice_ maps each lowercased name to its position in chiavi_. The keys come from a
        // Registro built through Crea, so no two names collide.
        r.indice_[k] = r.chiavi_.size();
        r.chiavi_.push_back(std::move(c));
    }
    return r;
}

ChiaveRegistro* Registro::Trova(const std::string& nome) {
    auto it = indice_.find(Minuscolo(nome));
    // The pointer refers into chiavi_. A later Crea may reallocate that vector and Elimina shifts
    // its elements, so the pointer must not be kept across them.
    return it == indice_.end() ? nullptr : &chiavi_[it->second];
}

ChiaveRegistro& Registro::Crea(const std::string& nome) {
    // An existing key is returned as it is, with its stored spelling of case.
    if (auto* c = Trova(nome)) return *c;
    std::string g = Genitore(nome);
    // Parents are created first. On an empty registry, "HKEY_USERS\a\b" leaves HKEY_USERS, then
    // "...\a", then "...\a\b" in the vector. The recursion may reallocate chiavi_, so no reference
    // is taken before it.
    if (!g.empty()) Crea(g);
    indice_[Minuscolo(nome)] = chiavi_.size();
    chiavi_.push_back({nome, {}});
    return chiavi_.back();
}

bool Registro::Elimina(const std::string& nome) {
    std::string m = Minuscolo(nome);
    std::size_t prima = chiavi_.size();
    std::erase_if(chiavi_, [&](const ChiaveRegistro& c) {
        std::string cm = Minuscolo(c.nome);
        // A key matches when it equals the name or starts with it followed by a backslash.
        // Deleting "...\a" therefore removes "...\a\b" but not "...\ab".
        return cm == m || (cm.size() > m.size() && cm.compare(0, m.size(), m) == 0 && cm[m.size()] == '\\');
    });
    if (chiavi_.size() == prima) return false;
    // Erasing shifts positions, so the whole index is rebuilt.
    indice_.clear();
    for (std::size_t i = 0; i < chiavi_.size(); ++i) indice_[Minuscolo(chiavi_[i].nome)] = i;
    return true;
}

std::vector<std::string> Registro::Sottochiavi(const std::string& nome) {
    std::string m = Minuscolo(nome);
    std::vector<std::string> r;
    for (const auto& c : Ordinate()) {
        std::string cm = Minuscolo(c.nome);
        // Only direct children qualify: after the prefix comes a backslash and no further one. For
        // "X", "X\a" qualifies and "X\a\b" does not. Names keep their stored case and come in
        // export order.
        if (cm.size() > m.size() + 1 && cm.compare(0, m.size(), m) == 0 && cm[m.size()] == '\\' &&
            cm.find('\\', m.size() + 1) == std::string::npos)
            r.push_back(c.nome.substr(m.size() + 1));
    }
    return r;
}

std::vector<ChiaveRegistro> Registro::Ordinate() const {
    std::vector<ChiaveRegistro> r = chiavi_;
    // A stable sort keeps keys that compare equal in their stored order. Ordinamento is recomputed
    // on every comparison.
    std::stable_sort(r.begin(), r.end(), [](const ChiaveRegistro& a, const ChiaveRegistro& b) {
        return Ordinamento(a.nome) < Ordinamento(b.nome);
    });
    return r;
}

void ImpostaIn(ChiaveRegistro& c, const ValoreRegistro& v) {
    // Replacing in place keeps the value's position and the stored case of its name.
    for (auto& e : c.valori) {
        if (UgualeSenzaCaso(e.nome, v.nome)) {
            e.tipo = v.tipo;
            e.dati = v.dati;
            return;
        }
    }
    // The default value comes first, as an export shows it.
    if (v.nome.empty()) c.valori.insert(c.valori.begin(), v);
    else c.valori.push_back(v);
}

}  // namespace registro

// ---- The export format -------------------------------------------------------

std::string NomeChiaveCompleto(const std::string& chiave) {
    std::string c = chiave;
    while (!c.empty() && c.back() == '\\') c.pop_back();
    auto barra = c.find('\\');
    std::string radice = c.substr(0, barra);
    std::string resto = barra == std::string::npos ? "" : c.substr(barra);
    // An empty string is rejected, as is an empty name between separators, such as "HKCU\a\\b".
    // The root is matched without regard to case, and the rest keeps its case.
    if (resto.find("\\\\") != std::string::npos || c.empty())
        throw ErroreRuntime(err::ChiamataNonValida, "Chiave del registro non valida: " + chiave);
    // HKEY_CLASSES_ROOT is a view of the machine's classes: what is
    // written through it lands there, as on Windows for a machine-wide
    // registration.
    if (UgualeSenzaCaso(radice, "HKCR") || UgualeSenzaCaso(radice, "HKEY_CLASSES_ROOT"))
        return "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes" + resto;
    for (const auto& r : Radici)
        if (UgualeSenzaCaso(radice, r.breve) || UgualeSenzaCaso(radice, r.lunga)) return r.lunga + resto;
    throw ErroreRuntime(err::ChiamataNonValida, "Chiave del registro non valida: " + chiave);
}

namespace {

// Logical lines with the number of the line each starts on: CR LF or LF
// ends a line; a hex value continues on the next line after a trailing
// backslash.
std::vector<std::pair<int, std::string>> RigheLogiche(const std::string& testo) {
    std::vector<std::pair<int, std::string>> righe;
    // A UTF-8 byte order mark before the header is skipped.
    std::size_t i = testo.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    int numero = 0;
    std::string corrente;
    int inizioCorrente = 0;
    bool continua = false;
    // The loop also runs with i equal to the size. Text that ends in a newline therefore yields a
    // final empty line, which AnalizzaRegistro skips as blank.
    while (i <= testo.size()) {
        auto fine = testo.find('\n', i);
        std::string r = testo.substr(i, fine == std::string::npos ? std::string::npos : fine - i);
        ++numero;
        if (!r.empty() && r.back() == '\r') r.pop_back();
        if (continua) {
            std::size_t k = r.find_first_not_of(" \t");
            // Leading blanks of a continuation are dropped, so "hex:01,\" followed by "  02" joins
            // into "hex:01,02".
            corrente += k == std::string::npos ? "" : r.substr(k);
        } else {
            corrente = r;
            inizioCorrente = numero;
        }
        // Only hex value lines continue; a quoted string or a key line ending in a backslash stays
        // one line.
        continua = !corrente.empty() && corrente.back() == '\\' && ValoreEsadecimale(corrente);
        if (continua) corrente.pop_back();
        else righe.emplace_back(inizioCorrente, corrente);
        if (fine == std::string::npos) break;
        i = fine + 1;
    }
    // Text that ends inside a continuation still delivers the joined line.
    if (continua) righe.emplace_back(inizioCorrente, corrente);
    return righe;
}

ErroreRuntime ErroreRiga(int riga, const std::string& cosa) {
    return ErroreRegistro("Registro non valido alla riga " + std::to_string(riga) + ": " + cosa);
}

// "[KEY]" creates the key and makes it the current one; "[-KEY]" deletes
// it, and values may not follow.
ChiaveRegistro* LeggiChiave(const std::string& t, int numero, registro::Registro& r) {
    if (t.back() != ']') throw ErroreRiga(numero, "chiave senza \"]\"");
    std::string nome = t.substr(1, t.size() - 2);
    bool elimina = !nome.empty() && nome[0] == '-';
    if (elimina) nome = nome.substr(1);
    try {
        nome = NomeChiaveCompleto(nome);
    } catch (const ErroreRuntime&) {
        throw ErroreRiga(numero, "chiave non valida \"" + nome + "\"");
    }
    // A deletion returns nullptr, so a value line before the next key line fails in LeggiValore.
    if (!elimina) return &r.Crea(nome);
    r.Elimina(nome);
    return nullptr;
}

// '@=DATA' or '"NAME"=DATA' into the current key; DATA "-" deletes the
// value.
void LeggiValore(const std::string& t, int numero, ChiaveRegistro* corrente) {
    if (!corrente) throw ErroreRiga(numero, "valore fuori da una chiave");
    std::string nome;
    std::size_t i;
    if (t[0] == '@') {
        i = 1;
    } else if (t[0] == '"') {
        for (i = 1; i < t.size() && t[i] != '"'; ++i) {
            if (t[i] == '\\' && i + 1 < t.size() && (t[i + 1] == '\\' || t[i + 1] == '"')) ++i;
            nome += t[i];
        }
        if (i >= t.size()) throw ErroreRiga(numero, "nome di valore senza virgolette di chiusura");
        ++i;
    } else {
        throw ErroreRiga(numero, "riga non riconosciuta");
    }
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
    if (i >= t.size() || t[i] != '=') throw ErroreRiga(numero, "manca \"=\"");
    ++i;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
    std::string destra = t.substr(i);
    if (destra == "-") {
        // Deleting a value that is absent is not an error.
        std::erase_if(corrente->valori, [&](const ValoreRegistro& v) { return UgualeSenzaCaso(v.nome, nome); });
        return;
    }
    auto v = registro::DaFormaFile(nome, destra);
    if (!v) throw ErroreRiga(numero, "dati non validi");
    registro::ImpostaIn(*corrente, *v);
}

}  // namespace

std::vector<ChiaveRegistro> AnalizzaRegistro(const std::string& testo) {
    registro::Registro r;
    ChiaveRegistro* corrente = nullptr;
    bool intestazione = false;
    for (auto& [numero, riga] : RigheLogiche(testo)) {
        std::size_t inizio = riga.find_first_not_of(" \t");
        if (inizio == std::string::npos) continue;
        std::string t = riga.substr(inizio);
        while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.pop_back();
        if (!intestazione) {
            // A comment or any other line before the header fails here: the first non-blank line
            // must be the header.
            if (t != Intestazione)
                throw ErroreRiga(numero, "manca l'intestazione \"" + std::string(Intestazione) + "\"");
            intestazione = true;
        } else if (t[0] == '[') {
            corrente = LeggiChiave(t, numero, r);
        } else if (t[0] != ';') {
            LeggiValore(t, numero, corrente);
        }
    }
    if (!intestazione) throw ErroreRiga(1, "file vuoto");
    // Crea may have moved keys in memory; take them by value in export order.
    return r.Ordinate();
}

std::string TestoRegistro(const std::vector<ChiaveRegistro>& chiavi) {
    // Each key is followed by its values and a blank line, all with CR LF endings. The order is
    // the caller's; Salva passes Ordinate().
    std::string out = std::string(Intestazione) + "\r\n\r\n";
    for (const auto& c : chiavi) {
        out += "[" + c.nome + "]\r\n";
        for (const auto& v : c.valori) out += registro::RigaValore(v);
        out += "\r\n";
    }
    return out;
}

}  // namespace noce::posix
