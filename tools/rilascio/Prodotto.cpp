#include "Prodotto.h"

#include <algorithm>
#include <map>
#include <system_error>

#include "../unzip/NomeVoce.h"
#include "platform/testo/Minuscolo.h"
#include "platform/testo/Utf8.h"

namespace rilascio {

namespace fs = std::filesystem;

namespace {

// Why one component of a name cannot travel in the archive; empty when it can.
std::string ProblemaNome(const std::string& parte) {
    if (!noce::Utf8Valido(parte)) return "nome non in UTF-8";
    // The extractor splits at either slash, as Windows does: a backslash
    // inside a name here would make folders there.
    if (parte.find('\\') != std::string::npos) return "barra rovesciata in un nome";
    return estrattore::LeggiNomeVoce(parte).rifiuto;
}

}  // namespace

Prodotto LeggiProdotto(const fs::path& cartella) {
    Prodotto p;
    std::error_code ec;
    if (!fs::is_directory(cartella, ec)) {
        p.problemi.push_back(cartella.string() + ": non è una cartella");
        return p;
    }
    // Windows keeps one of two names that differ only in case.
    std::map<std::string, std::string> perMinuscolo;
    fs::recursive_directory_iterator it(cartella, ec), fine;
    for (; !ec && it != fine; it.increment(ec)) {
        const fs::directory_entry& e = *it;
        std::error_code ecVoce;  // one entry's trouble is that entry's problem, not the walk's end
        const std::string relativo = e.path().lexically_relative(cartella).generic_string();
        const std::string problema = ProblemaNome(e.path().filename().string());
        if (!problema.empty()) {
            p.problemi.push_back(relativo + ": " + problema);
            if (e.is_directory(ecVoce) && !e.is_symlink(ecVoce)) it.disable_recursion_pending();
            continue;
        }
        const fs::file_status stato = e.symlink_status(ecVoce);
        if (ecVoce) {
            p.problemi.push_back(relativo + ": " + ecVoce.message());
            continue;
        }
        if (fs::is_symlink(stato)) {
            p.problemi.push_back(relativo + ": collegamento simbolico (copiare il file stesso)");
            continue;
        }
        if (!fs::is_regular_file(stato) && !fs::is_directory(stato)) {
            p.problemi.push_back(relativo + ": né un file né una cartella");
            continue;
        }
        auto [gia, nuovo] = perMinuscolo.emplace(noce::MinuscoloNome(relativo), relativo);
        if (!nuovo) {
            p.problemi.push_back(relativo + ": stesso nome di " + gia->second + " per Windows");
            continue;
        }
        VoceProdotto v;
        v.nome = relativo;
        v.percorso = e.path();
        v.cartella = fs::is_directory(stato);
        v.eseguibile = !v.cartella && (stato.permissions() & (fs::perms::owner_exec | fs::perms::group_exec |
                                                              fs::perms::others_exec)) != fs::perms::none;
        p.voci.push_back(std::move(v));
    }
    if (ec) p.problemi.push_back(cartella.string() + ": " + ec.message());
    if (p.voci.empty() && p.problemi.empty()) p.problemi.push_back(cartella.string() + ": cartella vuota");
    std::sort(p.voci.begin(), p.voci.end(),
              [](const VoceProdotto& a, const VoceProdotto& b) { return a.nome < b.nome; });
    return p;
}

}  // namespace rilascio
