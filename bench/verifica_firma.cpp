// Checks a file against the signature beside it (FILE.minisig) as the
// installer checks a kept one, for bench/firma.sh:
//   verifica-firma HOSTPATH NAME
// Exit status 0 when it verified, 1 with the reason on standard error.
#include <cstdio>
#include <string>

#include "download/FileConservato.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "uso: verifica-firma PERCORSO NOME\n");
        return 2;
    }
    // A host path is on drive z:, as the installer sees it.
    std::string percorso = std::string("Z:") + argv[1];
    for (auto& c : percorso)
        if (c == '/') c = '\\';
    try {
        std::string motivo = noce::VerificaConservato(percorso, argv[2]);
        if (motivo.empty()) return 0;
        std::fprintf(stderr, "%s\n", motivo.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    return 1;
}
