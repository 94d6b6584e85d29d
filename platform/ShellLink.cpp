// What makes a shortcut request one the library honours, the same on every
// platform; each platform writes the file its own way.
#include "ShellLink.h"

namespace noce {

namespace {

std::string FinoAlNul(const std::string& s) { return s.substr(0, s.find('\0')); }

bool NomeValido(const std::string& nome) {
    if (nome.empty() || nome == "." || nome == ".." || nome.back() == ' ' || nome.back() == '.') return false;
    for (unsigned char c : nome)
        if (c < 0x20 || std::string("\\/:*?\"<>|").find(static_cast<char>(c)) != std::string::npos) return false;
    return true;
}

bool DriveLocale(const std::string& p) {
    return p.size() >= 3 && ((p[0] >= 'a' && p[0] <= 'z') || (p[0] >= 'A' && p[0] <= 'Z')) && p[1] == ':' &&
           p[2] == '\\';
}

// Windows keeps paths below MAX_PATH (260 with the terminator).
constexpr std::size_t LunghezzaMassima = 259;

}  // namespace

std::optional<RichiestaLink> LinkRichiesto(const std::string& cartella, const std::string& nome,
                                           const std::string& destinazione, const std::string& argomenti,
                                           const std::string& unita) {
    std::string c = FinoAlNul(cartella), n = FinoAlNul(nome), d = FinoAlNul(destinazione), a = FinoAlNul(argomenti),
                u = FinoAlNul(unita);
    if (c.empty() || !NomeValido(n)) return std::nullopt;
    if (!d.empty() && d[0] == '\\' && (d.size() < 2 || d[1] != '\\') && u.size() == 2 && u[1] == ':') d = u + d;
    if (!DriveLocale(d) || d.size() > LunghezzaMassima || a.size() > 0xFFFF) return std::nullopt;
    return RichiestaLink{c + (c.back() == '\\' ? "" : "\\") + n + ".lnk", d, a};
}

}  // namespace noce
