// The publisher's side of a release, for scripts/rilascio.sh:
//   noce-rilascio controlla PRODOTTO LISTA    what the installer would trip on
//   noce-rilascio archivio PRODOTTO ARCHIVIO  the product archive, reproducible
// Each problem is one line on standard error; the status is 0 when there
// is none, 1 when there is, 2 for a wrong command line.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Archivio.h"
#include "ControlloLista.h"
#include "Prodotto.h"

namespace {

int Uso() {
    std::fputs(
        "uso: noce-rilascio controlla PRODOTTO LISTA\n"
        "     noce-rilascio archivio PRODOTTO ARCHIVIO\n",
        stderr);
    return 2;
}

int Esito(const std::vector<std::string>& problemi) {
    for (const std::string& p : problemi) std::fprintf(stderr, "%s\n", p.c_str());
    return problemi.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return Uso();
    const std::string comando = argv[1];
    // libzip turns an entry's time into the local clock and back: in UTC
    // the round trip is exact whatever zone the machine is in.
    setenv("TZ", "UTC", 1);
    tzset();
    const rilascio::Prodotto prodotto = rilascio::LeggiProdotto(argv[2]);
    if (comando == "controlla") {
        std::ifstream f(argv[3], std::ios::binary);
        if (!f) return Esito({std::string(argv[3]) + ": non si può leggere"});
        std::string testo{std::istreambuf_iterator<char>(f), {}};
        std::vector<std::string> problemi = prodotto.problemi;
        for (std::string& p : rilascio::ControllaLista(testo, prodotto)) problemi.push_back(std::move(p));
        return Esito(problemi);
    }
    if (comando == "archivio") {
        if (!prodotto.problemi.empty()) return Esito(prodotto.problemi);
        const std::string perche = rilascio::ScriviArchivio(prodotto, argv[3]);
        return Esito(perche.empty() ? std::vector<std::string>{} : std::vector<std::string>{perche});
    }
    return Uso();
}
