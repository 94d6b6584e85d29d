// Short names and the console's code page on the emulated machine.
//
// The alias of a name is made as Windows makes it, without the hashed
// forms it turns to past the fourth alike name: blanks and dots but the
// last taken out, every character a short name cannot hold made "_", the
// first six in upper case, "~" and the name's rank among the names of its
// folder with the same first six and extension, in the order they sort.
#include "NomiCorti.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "../Sistema.h"
#include "../testo/Cp850.h"
#include "../testo/Minuscolo.h"
#include "Percorsi.h"

namespace noce::posix {

namespace {

bool CarattereCorto(unsigned char c) {
    return c < 0x80 && (std::isalnum(c) || (c != 0 && std::strchr("$%'-_@~`!(){}^#&", c)));
}

// At most eight characters, a dot and three, none a short name cannot hold.
bool GiaCorto(const std::string& nome) {
    auto punto = nome.find('.');
    std::string base = nome.substr(0, punto);
    std::string est = punto == std::string::npos ? "" : nome.substr(punto + 1);
    if (base.empty() || base.size() > 8 || est.size() > 3 || est.find('.') != std::string::npos) return false;
    if (punto != std::string::npos && est.empty()) return false;
    auto corti = [](const std::string& s) {
        return std::all_of(s.begin(), s.end(), [](unsigned char c) { return CarattereCorto(c); });
    };
    return corti(base) && corti(est);
}

// Upper case, blanks and dots out, a character a short name cannot hold
// as "_".
std::string Pulito(const std::string& s) {
    std::string r;
    for (std::size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == ' ' || c == '.') continue;
        // A character outside ASCII is one "_" for its whole UTF-8 sequence.
        while (c >= 0x80 && i + 1 < s.size() && (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80) ++i;
        r += CarattereCorto(c) ? static_cast<char>(std::toupper(c)) : '_';
    }
    return r;
}

struct Parti {
    std::string base, est;  // the first six of the base, the first three of the extension
    bool operator==(const Parti&) const = default;
};

Parti Dividi(const std::string& nome) {
    auto punto = nome.rfind('.');
    if (punto == 0 || punto == std::string::npos) punto = nome.size();
    Parti p{Pulito(nome.substr(0, punto)), punto < nome.size() ? Pulito(nome.substr(punto + 1)) : ""};
    if (p.base.empty()) p.base = "_";
    p.base = p.base.substr(0, 6);
    p.est = p.est.substr(0, 3);
    return p;
}

std::vector<std::string> Voci(const std::string& cartella) {
    std::vector<std::string> voci;
    if (DIR* d = opendir(cartella.c_str())) {
        while (dirent* v = readdir(d)) {
            std::string n = v->d_name;
            if (n != "." && n != "..") voci.push_back(n);
        }
        closedir(d);
    }
    std::sort(voci.begin(), voci.end());
    return voci;
}

std::string Alias(const Parti& p, std::size_t numero) {
    std::string n = "~" + std::to_string(numero);
    return p.base.substr(0, 8 - n.size()) + n + (p.est.empty() ? "" : "." + p.est);
}

}  // namespace

std::string NomeCorto(const std::string& cartella, const std::string& nome) {
    if (GiaCorto(nome)) return nome;
    const Parti cercate = Dividi(nome);
    std::size_t numero = 0;
    for (const auto& v : Voci(cartella)) {
        if (GiaCorto(v) || Dividi(v) != cercate) continue;
        ++numero;
        if (v == nome) break;
    }
    return Alias(cercate, numero ? numero : 1);
}

std::string CercaAlias(const std::string& cartella, const std::string& alias) {
    if (alias.find('~') == std::string::npos) return {};
    const std::string cercato = MinuscoloNome(alias);
    std::vector<std::pair<Parti, std::size_t>> contati;
    for (const auto& v : Voci(cartella)) {
        if (GiaCorto(v)) continue;
        Parti p = Dividi(v);
        auto it = std::find_if(contati.begin(), contati.end(), [&](const auto& c) { return c.first == p; });
        std::size_t numero = it == contati.end() ? (contati.emplace_back(p, 1), 1) : ++it->second;
        if (MinuscoloNome(Alias(p, numero)) == cercato) return v;
    }
    return {};
}

}  // namespace noce::posix

namespace noce::sistema {

std::string PercorsoCorto(const std::string& percorso) {
    const std::string host = PercorsoHost(percorso);
    struct stat st;
    if (stat(host.c_str(), &st) != 0) return percorso;
    const std::string lungo = PercorsoWindows(host);  // "C:\..." as the entries are spelt
    std::string corto = lungo.substr(0, 2);
    std::string cartella = PercorsoHost(corto + "\\");
    for (std::size_t i = 3; i < lungo.size();) {
        std::size_t fine = std::min(lungo.find('\\', i), lungo.size());
        const std::string nome = lungo.substr(i, fine - i);
        corto += "\\" + posix::NomeCorto(cartella, nome);
        cartella += (cartella.back() == '/' ? "" : "/") + nome;
        i = fine + 1;
    }
    if (corto.size() == 2 || (!percorso.empty() && (percorso.back() == '\\' || percorso.back() == '/'))) corto += "\\";
    return corto;
}

std::optional<std::string> InCodificaConsole(const std::string& testo) { return Utf8ACp850(testo); }

}  // namespace noce::sistema
