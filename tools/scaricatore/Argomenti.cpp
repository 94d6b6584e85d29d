/*
 * Turns the downloader's command line into a Richiesta, and a remote path into a URL.
 * LeggiArgomenti first tries the raw line. FineProgramma finds where the program token ends, and
 * accepts a cut only when the C runtime's split of the rest equals the tail of argv. The first
 * argument after the cut is then the remote name, and the trimmed rest of the line is the local
 * path. Otherwise argv supplies both. Each must start with '-', which is stripped.
 */
#include "Argomenti.h"

#include <algorithm>
#include <vector>

#include "HostServer.h"
#include "platform/Sistema.h"
#include "platform/http/RichiestaHttp.h"
#include "platform/testo/ArgomentiCrt.h"
#include "platform/testo/Minuscolo.h"

namespace scaricatore {

namespace {

bool Vuoto(char c) { return c == ' ' || c == '\t'; }

// A program token as Windows reads it: the file `nome`, or `nome` + ".exe"
// when it has no extension, must be there.
bool NomeIlProgramma(const std::string& nome, const std::string& eseguibile) {
    // The file part follows the last backslash, slash or drive colon. A name with no dot gets
    // ".exe", both for the comparison and for the existence check.
    auto barra = nome.find_last_of("\\/:");
    std::string file = nome.substr(barra == std::string::npos ? 0 : barra + 1);
    std::string conEstensione = file.find('.') == std::string::npos ? file + ".exe" : file;
    if (noce::MinuscoloNome(conEstensione) != noce::MinuscoloNome(eseguibile)) return false;
    return noce::sistema::EsisteFile(conEstensione == file ? nome : nome + ".exe");
}

// Where the arguments start in `riga`: after the program, in double quotes
// or not, its blanks included when it has any. Nothing when no part of the
// line names this program, or what follows is not argv's end.
std::optional<std::size_t> FineProgramma(const std::string& riga, const std::string& eseguibile,
                                         const std::vector<std::string>& argv) {
    auto coda = [&](std::size_t da) {
        auto a = noce::ArgomentiCrt(riga.substr(da));
        // The rest of the line must split into exactly the last a.size() entries of argv, so a cut
        // that leaves extra or different tokens is refused.
        return a.size() <= argv.size() && std::equal(a.begin(), a.end(), argv.end() - static_cast<long>(a.size()));
    };
    // A quoted program ends at the next quote, without checking its name; only the tail has to
    // match.
    if (!riga.empty() && riga[0] == '"') {
        auto chiusa = riga.find('"', 1);
        if (chiusa == std::string::npos || !coda(chiusa + 1)) return std::nullopt;
        return chiusa + 1;
    }
    // Unquoted, each blank and the line's end are candidate ends, tried shortest first. "C:\Doppio
    // Spazio\scaricatore.exe -download/x -C:\y" fails at "C:\Doppio", because "Doppio.exe" is not
    // the program's name, and succeeds after ".exe".
    for (std::size_t fine = 0; fine <= riga.size(); ++fine) {
        if (fine < riga.size() && !Vuoto(riga[fine])) continue;
        if (fine > 0 && !Vuoto(riga[fine - 1]) && NomeIlProgramma(riga.substr(0, fine), eseguibile) && coda(fine))
            return fine;
    }
    return std::nullopt;
}

}  // namespace

std::optional<Richiesta> LeggiArgomenti(int argc, const char* const* argv, const std::optional<std::string>& riga,
                                        const std::string& eseguibile, std::string& errore) {
    // argv[0] is dropped; with argc 0 the list is empty.
    std::vector<std::string> parole(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::optional<std::size_t> inizio;
    if (riga) inizio = FineProgramma(*riga, eseguibile, parole);
    std::string primo, locale;
    if (inizio) {
        std::size_t i = *inizio;
        // ArgomentoCrt moves i past the remote name; a missing argument leaves primo empty.
        primo = noce::ArgomentoCrt(*riga, i).value_or("");
        while (i < riga->size() && Vuoto((*riga)[i])) ++i;
        locale = riga->substr(i);
        while (!locale.empty() && Vuoto(locale.back())) locale.pop_back();
        // A path written in quotes after all: the runtime's reading of it.
        if (locale.find('"') != std::string::npos) {
            std::string unito;
            // Tokens are rejoined with one blank each, so '-"C:\a b"' becomes '-C:\a b'.
            for (const auto& a : noce::ArgomentiCrt(locale)) unito += (unito.empty() ? "" : " ") + a;
            locale = unito;
        }
    } else if (parole.size() >= 2) {
        // Fallback: argv[1] is the remote name and argv[2..] are joined with one blank. Fewer than
        // two words leave both empty, which gives the usage message.
        primo = parole[0];
        locale = parole[1];
        for (std::size_t i = 2; i < parole.size(); ++i) locale += " " + parole[i];
    }
    if (primo.empty() && locale.empty()) {
        errore = "uso: scaricatore.exe -download/NOME -PERCORSO";
        return std::nullopt;
    }
    // Each field needs '-' plus at least one more character.
    if (primo.size() < 2 || primo[0] != '-') {
        errore = "nome remoto non valido: " + primo;
        return std::nullopt;
    }
    if (locale.size() < 2 || locale[0] != '-') {
        errore = "percorso locale non valido: " + locale;
        return std::nullopt;
    }
    Richiesta r;
    r.remoto = primo.substr(1);
    while (!r.remoto.empty() && r.remoto.front() == '/') r.remoto.erase(0, 1);
    r.locale = locale.substr(1);
    if (r.remoto.empty()) {
        errore = "nome remoto vuoto";
        return std::nullopt;
    }
    return r;
}

// Unreserved characters and '/' pass unchanged. Every other byte becomes %XX in upper-case hex: a
// blank gives %20, and the UTF-8 bytes of "è" give %C3%A8.
std::string UrlDi(const std::string& remoto) {
    static const char* esadecimali = "0123456789ABCDEF";
    std::string url = std::string("http://") + noce::HostServer + "/";
    for (unsigned char c : remoto) {
        bool libero = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '.' || c == '_' || c == '~' || c == '/';
        if (libero) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += esadecimali[c >> 4];
            url += esadecimali[c & 15];
        }
    }
    return url;
}

}  // namespace scaricatore
