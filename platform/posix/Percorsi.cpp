/*
 * Translates Windows paths to host paths and back for the emulated machine. PercorsoHost takes the
 * drive letter off, folds the rest with Componenti, then Unisci walks the components from the
 * drive's host folder, each matched through RisolviNome by exact name, by case-insensitive match
 * or by short alias. PercorsoWindows goes the other way, comparing resolved host paths against
 * drive c:'s resolved folder. CartellaDriveC lays out the machine on each call while
 * CartellaDriveCGrezza only computes the folder, so code that only compares paths uses the latter.
 * The remaining functions report the running executable and the command line passed in the
 * environment.
 */
#include "Percorsi.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <vector>

#include "DriveEmulato.h"
#include "ElenchiCartelle.h"
#include "NomiCorti.h"
#include "Processi.h"

namespace noce::posix {

namespace {

std::string Ambiente(const char* nome) {
    const char* v = std::getenv(nome);
    return v ? std::string(v) : std::string();
}

// "a\.\b\..\c" gives [a, c]; a ".." with nothing before it is dropped, so "..\x" gives [x] and a
// path never climbs above its drive root.
std::vector<std::string> Componenti(const std::string& resto) {
    std::vector<std::string> parti;
    std::string corrente;
    for (char c : resto) {
        if (c == '\\' || c == '/') {
            parti.push_back(corrente);
            corrente.clear();
        } else {
            corrente += c;
        }
    }
    parti.push_back(corrente);
    std::vector<std::string> piegate;
    for (auto& p : parti) {
        if (p.empty() || p == ".") continue;
        if (p == "..") {
            if (!piegate.empty()) piegate.pop_back();
            continue;
        }
        piegate.push_back(p);
    }
    return piegate;
}

// The entry of `cartella` that `nome` names: the exact spelling when it
// exists, otherwise the first entry in byte order that matches without
// regard to case, otherwise the entry whose short name it is, otherwise
// `nome` itself (a name still to be created).
std::string RisolviNome(const std::string& cartella, const std::string& nome) {
    // The root is special-cased so that no "//" prefix is formed.
    std::string esatto = cartella == "/" ? "/" + nome : cartella + "/" + nome;
    struct stat st;
    // lstat, not stat, so a symbolic link counts as an existing exact name even when its target is
    // missing.
    if (lstat(esatto.c_str(), &st) == 0) return nome;
    std::string trovato = CercaSenzaMaiuscole(cartella, nome);
    if (trovato.empty()) trovato = CercaAlias(cartella, nome);
    return trovato.empty() ? nome : trovato;
}

std::string Unisci(const std::string& base, const std::vector<std::string>& parti) {
    std::string host = base;
    for (const auto& p : parti) {
        // Each component is matched inside the parent as already resolved, so a case difference at
        // any depth is still found.
        std::string nome = RisolviNome(host, p);
        host = host == "/" ? "/" + nome : host + "/" + nome;
    }
    return host;
}

// The prefix must end at a "/" boundary: "/d/c2" is not inside "/d/c".
bool DentroA(const std::string& percorso, const std::string& radice) {
    if (percorso == radice) return true;
    return percorso.size() > radice.size() && percorso.compare(0, radice.size(), radice) == 0 &&
           percorso[radice.size()] == '/';
}

std::string Reale(const std::string& p) {
    char buf[PATH_MAX];
    // realpath fails on a path that does not exist; the path is then compared as written.
    if (realpath(p.c_str(), buf)) return buf;
    return p;
}

}  // namespace

std::string CartellaDriveCGrezza() {
    // NOCE_DRIVE_C wins, then XDG_DATA_HOME, then HOME's .local/share.
    std::string d = Ambiente("NOCE_DRIVE_C");
    if (d.empty()) {
        std::string dati = Ambiente("XDG_DATA_HOME");
        if (dati.empty()) dati = Ambiente("HOME") + "/.local/share";
        d = dati + "/noce/drive_c";
    }
    while (d.size() > 1 && d.back() == '/') d.pop_back();
    // A relative setting is made absolute against the current folder; if getcwd fails it stays
    // relative.
    if (d.front() != '/') {
        char buf[PATH_MAX];
        if (getcwd(buf, sizeof buf)) d = std::string(buf) + "/" + d;
    }
    return d;
}

std::string CartellaDriveC() {
    std::string d = CartellaDriveCGrezza();
    PreparaMacchina(d);
    return d;
}

}  // namespace noce::posix

namespace noce::sistema {

using namespace posix;

std::string PercorsoHost(const std::string& w) {
    std::string resto = w;
    char unita = 0;
    // The drive letter is lower-cased so "C:" and "c:" take the same branch below.
    if (w.size() >= 2 && w[1] == ':' && std::isalpha(static_cast<unsigned char>(w[0]))) {
        unita = static_cast<char>(std::tolower(static_cast<unsigned char>(w[0])));
        resto = w.substr(2);
    }
    bool assoluto = !resto.empty() && (resto[0] == '\\' || resto[0] == '/');
    if (unita == 0) {
        char buf[PATH_MAX];
        std::string cwd = getcwd(buf, sizeof buf) ? buf : "/";
        if (!assoluto) return Unisci(cwd, Componenti(resto));
        std::string c = CartellaDriveCGrezza();
        // A rooted path without a drive takes the drive of the current folder: with the current
        // folder under drive_c, "\Windows" is C:\Windows.
        unita = DentroA(Reale(cwd), Reale(c)) ? 'c' : 'z';
    }
    if (unita == 'c') return Unisci(CartellaDriveC(), Componenti(resto));
    if (unita == 'z') return Unisci("/", Componenti(resto));
    // Drives that do not exist resolve into a folder that does not exist,
    // so every operation on them fails as on Windows.
    return "/nonexistent-drive-" + std::string(1, unita) + "/" + resto;
}

std::string PercorsoWindows(const std::string& host) {
    std::string c = Reale(CartellaDriveCGrezza());
    std::string h = Reale(host);
    std::string resto;
    std::string unita;
    // With drive c: at /d/c, "/d/c/Windows" gives "C:\Windows" and "/d/c" gives "C:\"; "/tmp/x"
    // gives "Z:\tmp\x".
    if (DentroA(h, c)) {
        unita = "C:";
        resto = h.substr(c.size());
    } else {
        unita = "Z:";
        resto = h;
    }
    std::replace(resto.begin(), resto.end(), '/', '\\');
    if (resto.empty()) resto = "\\";
    return unita + resto;
}

namespace {

std::string Eseguibile() {
    char buf[PATH_MAX];
    // readlink does not terminate the buffer, so its returned length is used; a failure gives "/".
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n <= 0 ? std::string("/") : std::string(buf, static_cast<std::size_t>(n));
}

}  // namespace

std::string CartellaEseguibile() {
    std::string p = Eseguibile();
    auto pos = p.rfind('/');
    // "/prog" gives "/" rather than an empty string.
    return pos == 0 ? "/" : p.substr(0, pos);
}

std::string NomeEseguibile() {
    std::string p = Eseguibile();
    return p.substr(p.rfind('/') + 1);
}

std::optional<std::string> RigaDiComando() {
    // An unset variable gives nullopt, kept apart from one set to an empty line.
    const char* riga = std::getenv(VariabileRigaDiComando);
    if (!riga) return std::nullopt;
    return std::string(riga);
}

}  // namespace noce::sistema
